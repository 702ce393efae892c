// A durable store of typed settings under text keys, on SQLite. Every set is one transaction
// that has committed (WAL journal, synchronous=FULL) before it returns: a value that was
// written is never lost, and a process killed in the middle of a write leaves the store as it
// was before or after that write, never damaged. The file is checked (quick_check) when
// opened; a file that SQLite cannot open or read, or that fails the check, is renamed aside
// (path + ".corrupt-<UTC time>") with a log line and replaced by an empty store. Should even
// that fail, the store keeps its values in memory for this run (logged) rather than crash.
// Keys and values only ever reach SQL as bound parameters. Safe to use from any thread.
// Values keep their SQLite type (integer, real, text) and convert on reading as keel::Value
// does, so a stored real read as an int truncates toward zero and stored text parses.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/Value.h"

struct sqlite3;
struct sqlite3_stmt;

namespace keel {

class KeyValueStore {
public:
    // The file name of the engine's own settings store inside the writable directory.
    static constexpr const char* DEFAULT_FILE_NAME = "keel-settings.sqlite";

    // The engine's own settings store, opened on first use in Files' writable directory.
    static KeyValueStore* getInstance();
    // Closes the engine's store (the next getInstance() opens it again); for tests and for
    // platforms that move the writable directory.
    static void closeInstance();

    // Opens (or creates) the store at the path; never fails (see the header comment).
    explicit KeyValueStore(const std::string& path);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Reads give the default when the key is absent.
    bool getBool(const std::string& key, bool defaultValue = false) const;
    int getInt(const std::string& key, int defaultValue = 0) const;
    int64_t getInt64(const std::string& key, int64_t defaultValue = 0) const;
    float getFloat(const std::string& key, float defaultValue = 0.0F) const;
    double getDouble(const std::string& key, double defaultValue = 0.0) const;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    // The stored value as it is (null when absent).
    Value get(const std::string& key) const;
    bool contains(const std::string& key) const { return !get(key).isNull(); }

    // Each returns once the write has committed; false (logged) when it could not be stored.
    bool setBool(const std::string& key, bool value);
    bool setInt(const std::string& key, int value);
    bool setInt64(const std::string& key, int64_t value);
    bool setFloat(const std::string& key, float value);
    bool setDouble(const std::string& key, double value);
    bool setString(const std::string& key, const std::string& value);
    bool remove(const std::string& key);

    const std::string& getPath() const { return path_; }
    // False when the file could not be used and the values live in memory only.
    bool isPersistent() const { return persistent_; }

private:
    bool open(const std::string& file, std::string& why);
    void close();
    bool moveAside(std::string& asidePath);
    bool write(const std::string& key, const Value& value);

    std::string path_;
    bool persistent_ = false;
    mutable std::mutex mutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
};

}  // namespace keel
