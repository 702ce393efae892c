/*
 * Keeps settings as key and value pairs in one SQLite table and falls back to memory when the file
 * cannot be written. The constructor settles how the file is used: writable, read-only or not at
 * all. Reads look in unsaved_ first and then in the file; each setter ends in setValues(), which
 * stores a batch in one transaction through commit() or, if that fails, puts it in unsaved_. The
 * next commit that succeeds writes those kept values as well. mutex_ covers the statements and
 * unsaved_ during reads and writes; a second mutex guards the shared instance.
 */
#include "io/KeyValueStore.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <thread>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Log.h"
#include "io/Files.h"

namespace keel {

namespace {

std::mutex& instanceMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::unique_ptr<KeyValueStore>& instanceSlot()
{
    static std::unique_ptr<KeyValueStore>* slot = new std::unique_ptr<KeyValueStore>();  // never destroyed
    return *slot;
}

bool pathExists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string parentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return {};
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string utcStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    ::gmtime_r(&now, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &parts);
    return buffer;
}

// Runs one statement without results; false with the reason on failure.
bool exec(sqlite3* db, const char* sql, std::string& why)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        why = message != nullptr ? message : sqlite3_errmsg(db);
        sqlite3_free(message);
        return false;
    }
    return true;
}

// The first column of the first row of a query, as text.
bool queryText(sqlite3* db, const char* sql, std::string& out, std::string& why)
{
    // A query without a row succeeds and leaves `out` as it was, so callers compare the text with
    // what they expect.
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return false;
    }
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        out = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    } else if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
        return false;
    }
    sqlite3_finalize(stmt);
    return true;
}

// A path as the path part of an SQLite file: URI ("%", "?" and "#" escaped).
std::string uriPath(const std::string& path)
{
    // "a#1%.db" becomes "a%231%25.db"; unescaped, "#" or "?" would end the path early.
    std::string out;
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char hex[] = "0123456789ABCDEF";
            out += '%';
            out += hex[static_cast<unsigned char>(c) >> 4U];
            out += hex[static_cast<unsigned char>(c) & 0x0FU];
        } else {
            out += c;
        }
    }
    return out;
}

// Text and blob both come back as a string with the byte count SQLite gives, so zero bytes inside
// survive. NULL becomes a null Value, which the typed getters treat as a missing key.
Value columnValue(sqlite3_stmt* stmt)
{
    switch (sqlite3_column_type(stmt, 0)) {
    case SQLITE_INTEGER:
        return Value(static_cast<int64_t>(sqlite3_column_int64(stmt, 0)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(stmt, 0));
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const void* data = sqlite3_column_blob(stmt, 0);
        const int size = sqlite3_column_bytes(stmt, 0);
        return Value(std::string(static_cast<const char*>(data), data != nullptr ? static_cast<size_t>(size) : 0U));
    }
    default:
        return {};
    }
}

}  // namespace

// The path is worked out only when the slot is empty, so a writable directory changed later has no
// effect until closeInstance(). Holding the lock throughout keeps two threads from opening two
// stores.
KeyValueStore* KeyValueStore::getInstance()
{
    std::lock_guard<std::mutex> lock(instanceMutex());
    std::unique_ptr<KeyValueStore>& slot = instanceSlot();
    if (!slot) {
        slot = std::make_unique<KeyValueStore>(Files::getInstance()->getWritableDir() + DEFAULT_FILE_NAME);
    }
    return slot.get();
}

// Pointers from getInstance() are dead after this; the next getInstance() opens a new store.
// Values still in unsaved_ are not written on the way out.
void KeyValueStore::closeInstance()
{
    std::lock_guard<std::mutex> lock(instanceMutex());
    instanceSlot().reset();
}

// Tries in order: open for writing, again while a lock is held elsewhere; move an unusable file
// aside and start empty; read the file without writing; and last, run from memory alone. That last
// case leaves no connection and no statements, which get() and commit() allow for.
KeyValueStore::KeyValueStore(const std::string& path) : path_(path)
{
    const std::string dir = parentOf(path_);
    if (!dir.empty()) {
        Files::createDirectories(dir);
    }
    // Two processes opening a new store at once contend for the lock that switching to WAL
    // takes, and SQLite does not always wait for that one: a short retry covers it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string why;
    bool locked = false;
    for (;;) {
        if (open(path_, why)) {
            writable_ = sqlite3_db_readonly(db_, "main") == 0;
            if (!writable_) {
                log("KeyValueStore: store \"%s\" is read-only; it is read as it is and values written this run are "
                    "kept in memory",
                    path_.c_str());
            }
            return;
        }
        // A lock held elsewhere says nothing about the file: it is never a reason to move it.
        const int code = db_ != nullptr ? (sqlite3_errcode(db_) & 0xFF) : SQLITE_CANTOPEN;
        locked = code == SQLITE_BUSY || code == SQLITE_LOCKED;
        close();
        if (!locked || std::chrono::steady_clock::now() >= giveUp) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string aside;
    // Renaming needs a writable folder. In a read-only one it fails and leaves the store where it
    // is, for openReadOnly() below to read.
    if (!locked && moveAside(aside)) {
        log("KeyValueStore: store \"%s\" is unreadable (%s); moved it aside to \"%s\" and started an empty store",
            path_.c_str(), why.c_str(), aside.c_str());
        std::string again;
        if (open(path_, again)) {
            writable_ = sqlite3_db_readonly(db_, "main") == 0;
            return;
        }
        why = again;
        close();
    }
    // A sound file that cannot be written where it lies (a read-only folder) is still read.
    std::string readOnly;
    if (!locked && openReadOnly(readOnly)) {
        log("KeyValueStore: cannot write to store \"%s\" (%s); it is read as it is and values written this run are "
            "kept in memory",
            path_.c_str(), why.c_str());
        return;
    }
    close();
    log("KeyValueStore: cannot use store \"%s\" (%s); settings are kept in memory for this run", path_.c_str(),
        why.c_str());
}

KeyValueStore::~KeyValueStore()
{
    close();
}

// On failure db_ may still hold a handle, from which the constructor reads the error code, so the
// caller must call close() before the next try.
bool KeyValueStore::open(const std::string& file, std::string& why)
{
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(file.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
        why = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another process (a tool, a second copy) may hold the lock for a moment.
    sqlite3_busy_timeout(db_, 5000);
    std::string mode;
    if (!queryText(db_, "PRAGMA journal_mode=WAL", mode, why)) {
        return false;
    }
    if (mode != "wal") {
        why = "journal mode " + mode + " instead of wal";
        return false;
    }
    // In WAL mode FULL syncs the log at each commit, so a committed value outlives a power loss.
    if (!exec(db_, "PRAGMA synchronous=FULL", why)) {
        return false;
    }
    std::string check;
    if (!queryText(db_, "PRAGMA quick_check", check, why)) {
        return false;
    }
    if (check != "ok") {
        why = "quick_check: " + check;
        return false;
    }
    // A file SQLite could only open for reading already has its table (or holds nothing).
    if (sqlite3_db_readonly(db_, "main") == 0 &&
        !exec(db_, "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID", why)) {
        return false;
    }
    if (sqlite3_prepare_v2(db_, "SELECT value FROM entries WHERE key = ?1", -1, &select_, nullptr) != SQLITE_OK) {
        // A read-only file without the table is an empty store.
        if (sqlite3_db_readonly(db_, "main") != 0) {
            return true;
        }
        why = sqlite3_errmsg(db_);
        return false;
    }
    if (sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO entries (key, value) VALUES (?1, ?2)", -1, &upsert_, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM entries WHERE key = ?1", -1, &delete_, nullptr) != SQLITE_OK) {
        // Read-only: only reading was asked for.
        if (sqlite3_db_readonly(db_, "main") != 0) {
            return true;
        }
        why = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

// Opens the store for reading only: as a plain read-only connection (which reads the
// write-ahead log too) and, where even that needs files the folder cannot take, as an
// immutable file.
bool KeyValueStore::openReadOnly(std::string& why)
{
    // immutable=1 promises SQLite that nothing changes the file, so it takes no locks and needs no
    // files beside it; the plain open is therefore tried first.
    const std::string immutable = "file:" + uriPath(path_) + "?immutable=1";
    for (const std::string& name : {path_, immutable}) {
        close();
        const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX | SQLITE_OPEN_URI;
        if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            why = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
            continue;
        }
        sqlite3_extended_result_codes(db_, 1);
        std::string check;
        if (!queryText(db_, "PRAGMA quick_check", check, why) || check != "ok") {
            continue;
        }
        if (sqlite3_prepare_v2(db_, "SELECT value FROM entries WHERE key = ?1", -1, &select_, nullptr) != SQLITE_OK) {
            select_ = nullptr;  // no table yet: an empty store
        }
        return true;
    }
    close();
    return false;
}

void KeyValueStore::close()
{
    // Statements go before the connection they belong to; finalizing a null one does nothing. With
    // the pointers nulled, close() can be called again, as the constructor and openReadOnly() do.
    sqlite3_finalize(select_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(delete_);
    select_ = nullptr;
    upsert_ = nullptr;
    delete_ = nullptr;
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

// Renames the store and its write-ahead log aside (kept for a later look, never deleted);
// the shared-memory index is only a cache and goes.
bool KeyValueStore::moveAside(std::string& asidePath)
{
    if (!pathExists(path_)) {
        return false;  // nothing to move: the failure lies elsewhere (the folder, the disk)
    }
    const std::string base = path_ + ".corrupt-" + utcStamp();
    asidePath = base;
    // Two moves within one second get the same stamp; a "-1", "-2" and so on keeps the earlier
    // copy from being overwritten.
    for (int n = 1; pathExists(asidePath) && n < 1000; ++n) {
        asidePath = base + "-" + std::to_string(n);
    }
    if (::rename(path_.c_str(), asidePath.c_str()) != 0) {
        return false;
    }
    // SQLite finds a log by the name of its database plus "-wal", so the log must follow the file;
    // left behind, it would lie beside the new empty store.
    const std::string wal = path_ + "-wal";
    if (pathExists(wal)) {
        ::rename(wal.c_str(), (asidePath + "-wal").c_str());
    }
    ::unlink((path_ + "-shm").c_str());
    return true;
}

bool KeyValueStore::isPersistent() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return writable_ && unsaved_.empty();
}

Value KeyValueStore::get(const std::string& key) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Newer than the file, so asked first. A removal that could not be written is kept as a null
    // Value, which hides the old value in the file.
    if (const auto kept = unsaved_.find(key); kept != unsaved_.end()) {
        return kept->second;
    }
    if (select_ == nullptr) {
        return {};
    }
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    Value value;
    const int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) {
        value = columnValue(select_);
    } else if (rc != SQLITE_DONE && !reportedReadError_) {
        // Once: a store that fails to read would otherwise say so on every read of every frame.
        log("KeyValueStore: cannot read \"%s\" from \"%s\": %s", key.c_str(), path_.c_str(), sqlite3_errmsg(db_));
        reportedReadError_ = true;
    }
    // Without the reset the statement would hold its read open and refuse the next binding.
    // `value` is taken before it, as the column data does not outlast it.
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return value;
}

// A bool is stored as an integer, so it comes back as an integer Value and asBool() converts it.
// The default is for a null result only, not for values of another type.
bool KeyValueStore::getBool(const std::string& key, bool defaultValue) const
{
    const Value v = get(key);
    return v.isNull() ? defaultValue : v.asBool();
}

int KeyValueStore::getInt(const std::string& key, int defaultValue) const
{
    const Value v = get(key);
    return v.isNull() ? defaultValue : v.asInt();
}

int64_t KeyValueStore::getInt64(const std::string& key, int64_t defaultValue) const
{
    const Value v = get(key);
    return v.isNull() ? defaultValue : v.asInt64();
}

float KeyValueStore::getFloat(const std::string& key, float defaultValue) const
{
    const Value v = get(key);
    return v.isNull() ? defaultValue : v.asFloat();
}

double KeyValueStore::getDouble(const std::string& key, double defaultValue) const
{
    const Value v = get(key);
    return v.isNull() ? defaultValue : v.asDouble();
}

std::string KeyValueStore::getString(const std::string& key, const std::string& defaultValue) const
{
    const Value v = get(key);
    return v.isNull() ? defaultValue : v.asString();
}

bool KeyValueStore::bindAndStep(const std::string& key, const Value& value, std::string& why)
{
    // Null means "remove": the delete statement has no second parameter, so only the key is bound.
    sqlite3_stmt* stmt = value.isNull() ? delete_ : upsert_;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    // The value column has no declared type, so SQLite keeps what is bound: the number 1 returns
    // as an integer, the text "1" as text.
    switch (value.getType()) {
    case Value::Type::INTEGER:
    case Value::Type::BOOLEAN:
        sqlite3_bind_int64(stmt, 2, value.asInt64());
        break;
    case Value::Type::FLOAT:
    case Value::Type::DOUBLE:
        sqlite3_bind_double(stmt, 2, value.asDouble());
        break;
    case Value::Type::STRING: {
        const std::string text = value.asString();
        sqlite3_bind_text(stmt, 2, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        break;
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

bool KeyValueStore::commit(const std::vector<std::pair<std::string, Value>>& values, std::string& why)
{
    if (db_ == nullptr || !writable_ || upsert_ == nullptr || delete_ == nullptr) {
        why = "not open for writing";
        return false;
    }
    // Takes the write lock up front, so a busy store fails here before anything is changed, after
    // waiting up to the busy timeout.
    if (!exec(db_, "BEGIN IMMEDIATE", why)) {
        return false;
    }
    // After the first failure the && skips the rest, so `why` keeps the first reason and nothing
    // is committed. With a=1 in unsaved_ and a=2 in `values`, 1 is written, then 2, and 2 is what
    // stays.
    bool stored = true;
    // What is kept in memory first, so that the newer values of this write win.
    for (const auto& [key, value] : unsaved_) {
        stored = stored && bindAndStep(key, value, why);
    }
    for (const auto& [key, value] : values) {
        stored = stored && bindAndStep(key, value, why);
    }
    if (stored && exec(db_, "COMMIT", why)) {
        return true;
    }
    // A failed COMMIT ends here as well. The rollback may itself fail if SQLite has already undone
    // the transaction; its message goes to `ignored` so the real reason survives.
    std::string ignored;
    exec(db_, "ROLLBACK", ignored);
    return false;
}

// False does not mean lost: the values can be read from memory in this run, and the next write
// tries them again.
bool KeyValueStore::setValues(const std::vector<std::pair<std::string, Value>>& values)
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::string why;
    if (commit(values, why)) {
        if (!unsaved_.empty()) {
            log("KeyValueStore: \"%s\" can be written again; the %zu values kept in memory are stored", path_.c_str(),
                unsaved_.size());
            unsaved_.clear();
        }
        return true;
    }
    // One line when the trouble begins (a store read-only from the start said so when opened).
    if (unsaved_.empty() && writable_) {
        log("KeyValueStore: cannot write to \"%s\" (%s); values written from now on are kept in memory for this run "
            "until a write succeeds",
            path_.c_str(), why.c_str());
    }
    for (const auto& [key, value] : values) {
        // A repeated key keeps its last value, as it would in the table; null entries stay, to be
        // carried out as removals later.
        unsaved_[key] = value;
    }
    return false;
}

bool KeyValueStore::write(const std::string& key, const Value& value)
{
    return setValues({{key, value}});
}

bool KeyValueStore::setBool(const std::string& key, bool value)
{
    return write(key, Value(value));
}
bool KeyValueStore::setInt(const std::string& key, int value)
{
    return write(key, Value(value));
}
bool KeyValueStore::setInt64(const std::string& key, int64_t value)
{
    return write(key, Value(value));
}
bool KeyValueStore::setFloat(const std::string& key, float value)
{
    return write(key, Value(value));
}
bool KeyValueStore::setDouble(const std::string& key, double value)
{
    return write(key, Value(value));
}
bool KeyValueStore::setString(const std::string& key, const std::string& value)
{
    return write(key, Value(value));
}
// Removing a key that is not there succeeds too, since a DELETE that matches no row still ends
// with SQLITE_DONE.
bool KeyValueStore::remove(const std::string& key)
{
    return write(key, Value());
}

}  // namespace keel
