// A durable store of typed settings under text keys, on SQLite. Every set is one transaction
// that has committed (WAL journal, synchronous=FULL) before it returns true: a value that was
// written is never lost, and a process killed in the middle of a write leaves the store as it
// was before or after that write, never damaged; setValues writes several keys as one such
// transaction. The file is checked (quick_check) when opened; a file that SQLite cannot open or
// read, or that fails the check, is renamed aside (path + ".corrupt-<UTC time>") with a log line
// and replaced by an empty store.
// A store that cannot be written — a read-only file or folder, a full disk, a lock held
// elsewhere — keeps the run going: what it holds is still read where it can be, and a value
// whose write could not be stored is kept in memory for this run (the set returns false), so
// reads return what was written. Each such fault is logged once, when it begins; the values
// kept in memory are stored with the next write that succeeds.
// Keys and values only ever reach SQL as bound parameters. Safe to use from any thread.
// Values keep their SQLite type (integer, real, text) and convert on reading as keel::Value
// does, so a stored real read as an int truncates toward zero and stored text parses.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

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

    // Each returns true once the write has committed; false when it could not be stored (kept in
    // memory for this run, see the header comment).
    bool setBool(const std::string& key, bool value);
    bool setInt(const std::string& key, int value);
    bool setInt64(const std::string& key, int64_t value);
    bool setFloat(const std::string& key, float value);
    bool setDouble(const std::string& key, double value);
    bool setString(const std::string& key, const std::string& value);
    bool remove(const std::string& key);
    // Writes every pair in one transaction: after a crash either all of them are stored or none.
    // A null value removes its key.
    bool setValues(const std::vector<std::pair<std::string, Value>>& values);

    const std::string& getPath() const { return path_; }
    // False when the file cannot be written (values written this run may live in memory only).
    bool isPersistent() const;

private:
    bool open(const std::string& file, std::string& why);
    bool openReadOnly(std::string& why);
    void close();
    bool moveAside(std::string& asidePath);
    // Stores the pairs, and every value kept in memory, in one transaction; false with the
    // reason when that could not be done (nothing of it is stored then).
    bool commit(const std::vector<std::pair<std::string, Value>>& values, std::string& why);
    bool bindAndStep(const std::string& key, const Value& value, std::string& why);
    bool write(const std::string& key, const Value& value);

    std::string path_;
    bool writable_ = false;  // the file is open for writing
    mutable std::mutex mutex_;
    // Values whose write could not be stored, newest per key (a null value: removed). Reads look
    // here first.
    std::map<std::string, Value> unsaved_;
    mutable bool reportedReadError_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
};

}  // namespace keel
