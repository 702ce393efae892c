// The settings store on a real SQLite file: typed round trips, defaults, durability across
// processes and across SIGKILL in the middle of writes, and damaged files set aside.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "HeadlessApp.h"
#include "TempDir.h"
#include "core/Log.h"
#include "io/Files.h"
#include "io/KeyValueStore.h"

namespace keel {
namespace {

// Matches on a substring of the name, so whatever follows ".corrupt-" may vary, and a directory
// counts as well as a file. The listing is not recursive and its order is unspecified, so callers
// look only at the size or emptiness of the result.
std::vector<std::string> asideFiles(const test::TempDir& dir)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name.find(".corrupt-") != std::string::npos) {
            found.push_back(name);
        }
    }
    return found;
}

// Every typed setter, with values at the edges, written and read back in a fresh open.
void writeEdgeValues(KeyValueStore& store)
{
    // A failed ASSERT_TRUE returns from this helper only, so the calling test carries on with its
    // next statement.
    ASSERT_TRUE(store.setBool("CanPlaySound", false));
    ASSERT_TRUE(store.setBool("CanPlayBackgroundMusic", true));
    ASSERT_TRUE(store.setInt("Level", 19));
    ASSERT_TRUE(store.setInt("Min", std::numeric_limits<int>::min()));
    ASSERT_TRUE(store.setInt("Max", std::numeric_limits<int>::max()));
    // Needs more than 32 bits, so narrowing anywhere on the way to the file and back would change
    // it.
    ASSERT_TRUE(store.setInt64("Wide", -9000000000123LL));
    // Has no exact binary form, but widening a float to double and narrowing it again gives the
    // same float, so the reader can demand exact equality.
    ASSERT_TRUE(store.setFloat("Tenth", 0.1F));
    // Takes up to 17 significant decimal digits to reproduce, so a store that went through shorter
    // text would fail the exact comparison.
    ASSERT_TRUE(store.setDouble("Third", 1.0 / 3.0));
    ASSERT_TRUE(store.setString("Empty", ""));
    // Would end the SQL literal early if the value were pasted into a statement instead of bound.
    ASSERT_TRUE(store.setString("Quote", "it's \"quoted\"; DROP TABLE entries; --"));
    // The explicit length is needed: built from the literal alone, the string would stop at the
    // NUL and hold just "a".
    ASSERT_TRUE(store.setString("Bytes", std::string("a\0b", 3)));
    // Here the key carries the awkward characters: quotes, a LIKE wildcard and something shaped
    // like a bound parameter.
    ASSERT_TRUE(store.setString("key with 'quotes', % and ?1", "\xE2\x82\xAC"));
}

void expectEdgeValues(const KeyValueStore& store)
{
    // The defaults passed for the two booleans are the opposite of what was stored, so a lost key
    // cannot pass as a correct read.
    EXPECT_FALSE(store.getBool("CanPlaySound", true));
    EXPECT_TRUE(store.getBool("CanPlayBackgroundMusic", false));
    EXPECT_EQ(store.getInt("Level", -1), 19);
    // With no default given, an absent key reads as 0, which differs from both limits.
    EXPECT_EQ(store.getInt("Min"), std::numeric_limits<int>::min());
    EXPECT_EQ(store.getInt("Max"), std::numeric_limits<int>::max());
    EXPECT_EQ(store.getInt64("Wide"), -9000000000123LL);
    EXPECT_EQ(store.getFloat("Tenth"), 0.1F);
    EXPECT_EQ(store.getDouble("Third"), 1.0 / 3.0);
    // The non-empty default tells a stored empty string from a missing key.
    EXPECT_EQ(store.getString("Empty", "default"), "");
    EXPECT_EQ(store.getString("Quote"), "it's \"quoted\"; DROP TABLE entries; --");
    EXPECT_EQ(store.getString("Bytes"), std::string("a\0b", 3));
    EXPECT_EQ(store.getString("key with 'quotes', % and ?1"), "\xE2\x82\xAC");
}

TEST(KeyValueStoreTest, TypedValuesSurviveReopening)
{
    test::TempDir dir;
    {
        // The inner scope destroys this store before the second one opens, so the second read has
        // to come from the file.
        KeyValueStore store(dir.file("settings.sqlite"));
        EXPECT_TRUE(store.isPersistent());
        writeEdgeValues(store);
        // Reading through the writing instance first separates a broken set or get from a value
        // that was not persisted.
        expectEdgeValues(store);
    }
    KeyValueStore again(dir.file("settings.sqlite"));
    expectEdgeValues(again);
}

TEST(KeyValueStoreTest, AbsentKeysGiveTheDefault)
{
    test::TempDir dir;
    KeyValueStore store(dir.file("settings.sqlite"));
    EXPECT_TRUE(store.getBool("none", true));
    EXPECT_FALSE(store.getBool("none"));
    EXPECT_EQ(store.getInt("none", 7), 7);
    EXPECT_EQ(store.getInt("none"), 0);
    EXPECT_EQ(store.getInt64("none", -3), -3);
    EXPECT_EQ(store.getFloat("none", 1.5F), 1.5F);
    EXPECT_EQ(store.getDouble("none", 2.5), 2.5);
    EXPECT_EQ(store.getString("none", "fallback"), "fallback");
    // The untyped get has no default to return, so absence shows as a null Value.
    EXPECT_TRUE(store.get("none").isNull());
    EXPECT_FALSE(store.contains("none"));
}

// One stored value and what the four typed getters must make of it. The type inside `stored`
// selects the setter used, and `name` becomes the test's suffix, so it has to be unique and
// alphanumeric.
struct ConversionCase {
    const char* name;
    Value stored;
    int asInt;
    double asDouble;
    bool asBool;
    const char* asString;
};

class KeyValueStoreConversionTest : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(KeyValueStoreConversionTest, ReadsAcrossTypesAsValuesDo)
{
    test::TempDir dir;
    KeyValueStore store(dir.file("settings.sqlite"));
    const Value& v = GetParam().stored;
    switch (v.getType()) {
    case Value::Type::STRING:
        ASSERT_TRUE(store.setString("k", v.asString()));
        break;
    case Value::Type::DOUBLE:
        ASSERT_TRUE(store.setDouble("k", v.asDouble()));
        break;
    case Value::Type::BOOLEAN:
        ASSERT_TRUE(store.setBool("k", v.asBool()));
        break;
    // Integers land here: Value(3) goes through setInt64 and is then read back with getInt.
    default:
        ASSERT_TRUE(store.setInt64("k", v.asInt64()));
        break;
    }
    // A present key never falls back to the default, whatever its text.
    EXPECT_EQ(store.getInt("k", 99), GetParam().asInt);
    // Compares within a few units in the last place, not bit for bit.
    EXPECT_DOUBLE_EQ(store.getDouble("k", 99.0), GetParam().asDouble);
    // The default is the negation of the expected result, so falling back to it fails in either
    // direction.
    EXPECT_EQ(store.getBool("k", !GetParam().asBool), GetParam().asBool);
    EXPECT_EQ(store.getString("k", "default"), GetParam().asString);
}

// Truncation is toward zero: -12.9 must read as -12, where rounding down would give -13. Text that
// is not a number reads as 0 and false instead of yielding the caller's default, and a stored true
// reads as the string "1".
INSTANTIATE_TEST_SUITE_P(Values, KeyValueStoreConversionTest,
                         ::testing::Values(ConversionCase{"RealTruncates", Value(12.9), 12, 12.9, true, "12.9"},
                                           ConversionCase{"NegativeRealTruncates", Value(-12.9), -12, -12.9, true,
                                                          "-12.9"},
                                           ConversionCase{"TextParses", Value("42"), 42, 42.0, true, "42"},
                                           ConversionCase{"TextNotANumber", Value("abc"), 0, 0.0, false, "abc"},
                                           ConversionCase{"EmptyText", Value(""), 0, 0.0, false, ""},
                                           ConversionCase{"Integer", Value(3), 3, 3.0, true, "3"},
                                           ConversionCase{"Bool", Value(true), 1, 1.0, true, "1"}),
                         [](const ::testing::TestParamInfo<ConversionCase>& p) { return std::string(p.param.name); });

TEST(KeyValueStoreTest, OverwriteAndRemove)
{
    test::TempDir dir;
    KeyValueStore store(dir.file("settings.sqlite"));
    ASSERT_TRUE(store.setInt("Score3", 10));
    ASSERT_TRUE(store.setInt("Score3", 25));
    EXPECT_EQ(store.getInt("Score3"), 25);
    // Changes the type as well as the value, so the key must not stay tied to the type it was
    // first written with.
    ASSERT_TRUE(store.setString("Score3", "text now"));
    EXPECT_EQ(store.getString("Score3"), "text now");
    ASSERT_TRUE(store.remove("Score3"));
    EXPECT_EQ(store.getInt("Score3", -1), -1);
    // Removing a key that does not exist counts as success.
    EXPECT_TRUE(store.remove("never-there"));
}

TEST(KeyValueStoreTest, UsesWriteAheadLogging)
{
    test::TempDir dir;
    {
        // Opened and closed at once, just to create the file. WAL mode is recorded in the database
        // file itself, so a later connection can see it.
        KeyValueStore store(dir.file("settings.sqlite"));
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("settings.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // The text belongs to the statement, so it has to be compared before sqlite3_finalize releases
    // it.
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST(KeyValueStoreTest, ValuesWrittenByAnotherProcessAreRead)
{
    test::TempDir dir;
    const std::string path = dir.file("settings.sqlite");
    // Forks before any store is open, because an SQLite connection must not be carried across a
    // fork. Parent and child each open their own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        KeyValueStore store(path);
        // Assertion failures here are recorded only in the child's copy of the test state, so the
        // exit code has to carry them to the parent.
        writeEdgeValues(store);
        // Leave without closing or flushing anything: what returned must already be durable.
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    KeyValueStore store(path);
    expectEdgeValues(store);
}

// A child writes key i = i, and after each write returns reports i through a pipe; it is
// killed with SIGKILL at a moment of the parent's choosing, most likely inside a write.
TEST(KeyValueStoreTest, SigkillDuringWritesLosesNothingThatReturned)
{
    test::TempDir dir;
    const std::string path = dir.file("settings.sqlite");
    // First index the coming round writes. The rounds share one file, so keys accumulate and later
    // rounds recheck earlier ones.
    int next = 0;
    for (int round = 0; round < 4; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child keeps only the write end and the parent only the read end. If the parent kept
        // its copy of the write end, the draining loop after the kill would never see end of file
        // and would block.
        if (child == 0) {
            ::close(fds[0]);
            KeyValueStore store(path);
            // Has no exit condition: the child leaves by _exit or by the signal, so it never runs
            // on into the parent's part of the test.
            for (int i = next;; ++i) {
                // String lengths cycle from 0 to 199, so index 200 is stored as an empty string
                // again and row sizes keep varying.
                if (!store.setInt("k" + std::to_string(i), i) ||
                    !store.setString("s" + std::to_string(i), std::string(static_cast<size_t>(i % 200), 'x'))) {
                    ::_exit(3);
                }
                // Sent only after both sets have returned, so a report of i vouches for both k<i>
                // and s<i>. A write this small to a pipe is atomic, so the parent does not get
                // half a number.
                if (::write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
                    ::_exit(4);
                }
            }
        }
        ::close(fds[1]);
        // Moves the kill to a different point in each round. Round 0 waits for index 40; if that
        // is also the last report, next is 41 and round 1 waits for 41 + 40 + 37 = 118.
        const int stopAfter = next + 40 + round * 37;
        int last = -1;
        int reported = 0;
        // Also ends if the child exits early, since read then returns 0; the signal check below
        // turns that into a failure.
        while (last < stopAfter &&
               ::read(fds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported)) {
            last = reported;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        // Reaping comes before draining, so the writer is certainly gone and no further report can
        // arrive.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Exit code 3 means a set was refused and 4 that the pipe write failed. The raw wait
        // status is printed, in which exit code 3 normally shows as 768.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with " << status;
        // Reports already in the pipe when the child died also count.
        while (::read(fds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported)) {
            last = reported;
        }
        ::close(fds[0]);
        ASSERT_GE(last, stopAfter);

        // Must exist before the store so that it catches what opening logs. Recovering from a
        // killed writer has to be silent.
        LogCapture log;
        KeyValueStore store(path);
        EXPECT_TRUE(store.isPersistent());
        EXPECT_TRUE(log.lines().empty()) << log.lines()[0];
        // Starts at 0 rather than at this round's first index, so values that survived earlier
        // kills are checked again.
        for (int i = 0; i <= last; ++i) {
            ASSERT_EQ(store.getInt("k" + std::to_string(i), -1), i) << "round " << round;
            // The default "?" keeps a lost row apart from the rows whose stored string is empty.
            ASSERT_EQ(store.getString("s" + std::to_string(i), "?"), std::string(static_cast<size_t>(i % 200), 'x'));
        }
        // The write in flight at the kill is there whole or not at all.
        const int inFlight = store.getInt("k" + std::to_string(last + 1), -1);
        EXPECT_TRUE(inFlight == -1 || inFlight == last + 1);
        // The next round writes that key again with the same value, so it does not matter whether
        // it made it to the file.
        next = last + 1;
    }
}

// The game and a tool (or two copies of the game) may write the same file at once: the lock
// is waited for, and no write is refused or lost.
TEST(KeyValueStoreTest, TwoProcessesWritingAtOnceLoseNothing)
{
    test::TempDir dir;
    const std::string path = dir.file("settings.sqlite");
    constexpr int WRITES = 150;
    std::vector<pid_t> children;
    for (const char* prefix : {"a", "b"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The parent has not created the file, so the two children may also race to create it
            // and its table.
            KeyValueStore store(path);
            for (int i = 0; i < WRITES; ++i) {
                // The keys of the two writers never overlap (a0 to a149 and b0 to b149), so a
                // missing key is a lost write and not an overwrite.
                if (!store.setInt(prefix + std::to_string(i), i)) {
                    ::_exit(1);
                }
            }
            ::_exit(store.isPersistent() ? 0 : 2);
        }
        // Waiting is left to a second loop. Waiting here would let the first writer finish before
        // the second started.
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Status 1 from a child means a refused set, 2 that its store had fallen back to memory.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    KeyValueStore store(path);
    for (int i = 0; i < WRITES; ++i) {
        ASSERT_EQ(store.getInt("a" + std::to_string(i), -1), i);
        ASSERT_EQ(store.getInt("b" + std::to_string(i), -1), i);
    }
}

// A store locked by another process for longer than the wait is healthy: it must be left
// where it is (values in memory for this run), never moved aside as if it were damaged.
TEST(KeyValueStoreTest, StoreLockedElsewhereIsNotSetAside)
{
    test::TempDir dir;
    const std::string path = dir.file("settings.sqlite");
    {
        KeyValueStore store(path);
        ASSERT_TRUE(store.setInt("Level", 7));
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    // In WAL mode BEGIN EXCLUSIVE alone still admits readers; the exclusive locking mode shuts
    // them out too. The uncommitted 8 would show up in the last check if it ever leaked into the
    // file.
    ASSERT_EQ(sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; UPDATE entries SET value = 8;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        LogCapture log;
        KeyValueStore blocked(path);
        EXPECT_FALSE(blocked.isPersistent());
        EXPECT_TRUE(log.contains("in memory"));
        EXPECT_FALSE(log.contains("moved it aside"));
    }
    EXPECT_TRUE(asideFiles(dir).empty());
    ASSERT_EQ(sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    // In exclusive locking mode the lock outlives the transaction, so ROLLBACK is not enough: the
    // connection has to close before the store can open normally.
    sqlite3_close(holder);
    KeyValueStore store(path);
    EXPECT_TRUE(store.isPersistent());
    EXPECT_EQ(store.getInt("Level"), 7);
}

TEST(KeyValueStoreTest, ThreadsMayShareOneStore)
{
    test::TempDir dir;
    KeyValueStore store(dir.file("settings.sqlite"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // `t` is captured by value because the loop changes it while threads run. The store is
        // captured by reference, which holds because the threads are joined before it goes out of
        // scope.
        threads.emplace_back([&store, t] {
            for (int i = 0; i < 50; ++i) {
                const std::string key = "t" + std::to_string(t) + "_" + std::to_string(i);
                // Results are ignored here and checked after the join. The get is there so that
                // reads run alongside the other threads' writes.
                store.setInt(key, i);
                store.getInt(key);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < 50; ++i) {
            ASSERT_EQ(store.getInt("t" + std::to_string(t) + "_" + std::to_string(i), -1), i);
        }
    }
}

// Writes 23,000 bytes without an SQLite header, so the file is rejected as not being a database
// rather than taken for an empty one.
void garbage(const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 1000; ++i) {
        out << "this is not a database ";
    }
}

// A real store with many pages, then damaged in place.
void damaged(const std::string& path, bool truncate)
{
    {
        // The scope closes the store before the size is read: closing the last connection moves
        // the write-ahead log into the main file, which is the file damaged below.
        KeyValueStore store(path);
        // About 120,000 bytes of values, which keeps the file far above the 8192 bytes subtracted
        // below; a smaller file would make that unsigned subtraction wrap.
        for (int i = 0; i < 400; ++i) {
            store.setString("key" + std::to_string(i), std::string(300, static_cast<char>('a' + i % 26)));
        }
    }
    const auto size = std::filesystem::file_size(path);
    if (truncate) {
        // Keeps the header but cuts the file in mid-page, so the page count it records no longer
        // matches the length.
        std::filesystem::resize_file(path, size / 2 + 100);
        return;
    }
    // Both in and out are needed: opening with out alone would empty the file first.
    std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
    // Leaves the first and last 4096 bytes and the length untouched, so the header still looks
    // valid. In a 163,840-byte file the noise covers offsets 4096 up to 159,744.
    const std::string noise(static_cast<size_t>(size) - 8192, '\xA5');
    file.seekp(4096);
    file.write(noise.data(), static_cast<std::streamsize>(noise.size()));
}

struct CorruptCase {
    const char* name;
    // A plain function pointer, so `garbage` fits directly, while `damaged` needs a captureless
    // lambda to supply its second argument.
    void (*make)(const std::string& path);
};

class KeyValueStoreCorruptTest : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(KeyValueStoreCorruptTest, DamagedFileIsSetAsideAndTheStoreStartsEmpty)
{
    test::TempDir dir;
    const std::string path = dir.file("settings.sqlite");
    GetParam().make(path);
    {
        LogCapture log;
        KeyValueStore store(path);
        // One line for the whole recovery, even where the damage lies beyond the header.
        ASSERT_EQ(log.lines().size(), 1U);
        EXPECT_TRUE(log.contains(path));
        EXPECT_TRUE(log.contains("moved it aside"));
        EXPECT_TRUE(store.isPersistent());
        // The overwritten and truncated stores did hold key1, so getting the default shows that
        // the replacement starts empty and salvages nothing.
        EXPECT_EQ(store.getString("key1", "default"), "default");
        ASSERT_TRUE(store.setInt("Level", 4));
    }
    // Exactly one entry was set aside; in the directory case that entry is the directory itself.
    EXPECT_EQ(asideFiles(dir).size(), 1U);
    LogCapture log;
    // The replacement must be an ordinary healthy file: it opens without a log line and still has
    // what was written after the recovery.
    KeyValueStore reopened(path);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(reopened.getInt("Level"), 4);
}

INSTANTIATE_TEST_SUITE_P(
    Files, KeyValueStoreCorruptTest,
    ::testing::Values(CorruptCase{"Garbage", garbage},
                      CorruptCase{"PagesOverwritten", [](const std::string& p) { damaged(p, false); }},
                      CorruptCase{"Truncated", [](const std::string& p) { damaged(p, true); }},
                      CorruptCase{"DirectoryInTheWay",
                                  [](const std::string& p) { std::filesystem::create_directories(p + "/inner"); }}),
    [](const ::testing::TestParamInfo<CorruptCase>& p) { return std::string(p.param.name); });

TEST(KeyValueStoreTest, UnusableLocationFallsBackToMemory)
{
    test::TempDir dir;
    // A regular file stands where the path needs a folder. Opening then fails for any user,
    // whereas permission bits would not stop root.
    dir.write("plain-file", "in the way");
    LogCapture log;
    KeyValueStore store(dir.file("plain-file/settings.sqlite"));
    EXPECT_FALSE(store.isPersistent());
    EXPECT_TRUE(log.contains("plain-file/settings.sqlite"));
    EXPECT_TRUE(log.contains("in memory"));
    EXPECT_EQ(log.lines().size(), 1U);
    // Not stored, so the set says false; the value is kept for this run all the same.
    EXPECT_FALSE(store.setBool("CanPlaySound", false));
    // The default is true, so the false can only come from the value kept in memory.
    EXPECT_FALSE(store.getBool("CanPlaySound", true));
    EXPECT_EQ(log.lines().size(), 1U);
    EXPECT_EQ(std::filesystem::file_size(dir.file("plain-file")), 10U);  // nothing was moved or overwritten
}

// A store that exists but cannot be written where it lies. Each case prepares the folder with
// a store holding Level 4 (and leaves the folder as the player's system would), then an
// unprivileged child opens it: one log line naming the file, the old values are read, and what
// the run writes reads back for the rest of the run without another line. The file itself is
// left as it was.
struct ReadOnlyCase {
    const char* name;
    // Runs inside the unprivileged child, just before the store is opened.
    void (*prepare)(const test::TempDir& dir, const std::string& path);
    const char* logged;  // the log line says this
};

// Found by GoogleTest through argument lookup. Without it a parameter is printed as raw bytes,
// pointers included, which differ from run to run.
void PrintTo(const ReadOnlyCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeyValueStoreReadOnlyTest : public ::testing::TestWithParam<ReadOnlyCase> {};

TEST_P(KeyValueStoreReadOnlyTest, ReadsWhatIsThereAndKeepsNewValuesInMemory)
{
    const ReadOnlyCase& c = GetParam();
    test::TempDir dir;
    const std::string path = dir.file("settings.sqlite");
    {
        // Closed before the permissions change, so both values are in the main file by then.
        KeyValueStore store(path);
        ASSERT_TRUE(store.setInt("Level", 4));
        ASSERT_TRUE(store.setString("Score3", "12"));
    }
    // Has to come before the child starts, because the cases change modes there and only an owner
    // or root may do that.
    test::giveToChild(dir.path());
    // The checks run unprivileged because root ignores the permission bits these cases rely on.
    EXPECT_TRUE(test::runInChild(
        [&]() {
            c.prepare(dir, path);
            LogCapture log;
            KeyValueStore store(path);
            EXPECT_FALSE(store.isPersistent());
            // An ASSERT, because the message two lines below indexes the first line.
            ASSERT_EQ(log.lines().size(), 1U);
            EXPECT_TRUE(log.contains(path));
            EXPECT_TRUE(log.contains(c.logged)) << log.lines()[0];
            EXPECT_EQ(store.getInt("Level"), 4);
            EXPECT_EQ(store.getString("Score3"), "12");
            EXPECT_FALSE(store.setInt("Level", 5));
            // A null Value in a group removes its key. Score3 is still in the file as "12", so the
            // removal kept in memory has to hide it from contains.
            EXPECT_FALSE(store.setValues({{"Score4", Value(9)}, {"Score3", Value()}}));
            EXPECT_EQ(store.getInt("Level"), 5);
            EXPECT_EQ(store.getInt("Score4"), 9);
            EXPECT_FALSE(store.contains("Score3"));
            EXPECT_EQ(log.lines().size(), 1U) << log.lines().back();
            ::chmod(dir.path().c_str(), 0755);
        },
        test::ChildOptions::asUnprivileged()));
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(path.c_str(), 0644);
    // The modes are restored by now, so this is a normal open. Level is 4 and not 5, Score3 is
    // back, and Score4 was never stored.
    KeyValueStore reopened(path);
    EXPECT_EQ(reopened.getInt("Level"), 4);
    EXPECT_EQ(reopened.getString("Score3"), "12");
    EXPECT_FALSE(reopened.contains("Score4"));
}

// A writable file in a read-only folder still cannot be written, since WAL mode has to create its
// -wal and -shm files beside it. That is why both folder cases expect a different message from the
// file-only case.
INSTANTIATE_TEST_SUITE_P(
    Faults, KeyValueStoreReadOnlyTest,
    ::testing::Values(ReadOnlyCase{"ReadOnlyFile",
                                   [](const test::TempDir&, const std::string& p) { ::chmod(p.c_str(), 0444); },
                                   "is read-only"},
                      ReadOnlyCase{"ReadOnlyFolder",
                                   [](const test::TempDir& d, const std::string&) { ::chmod(d.path().c_str(), 0555); },
                                   "cannot write to store"},
                      ReadOnlyCase{"ReadOnlyFileAndFolder",
                                   [](const test::TempDir& d, const std::string& p) {
                                       ::chmod(p.c_str(), 0444);
                                       ::chmod(d.path().c_str(), 0555);
                                   },
                                   "cannot write to store"}),
    [](const ::testing::TestParamInfo<ReadOnlyCase>& p) { return std::string(p.param.name); });

// Values that only reached the write-ahead log (the writer was killed before any checkpoint)
// are read when the store, its log and its folder have since become read-only.
TEST(KeyValueStoreTest, ReadOnlyFolderStillReadsTheWriteAheadLog)
{
    test::TempDir dir;
    const std::string path = dir.file("settings.sqlite");
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        KeyValueStore store(path);
        // Dying by SIGKILL skips the destructor, so no closing checkpoint runs and the log file
        // stays. A refused set ends in SIGTERM instead, which the parent tells apart.
        const bool stored = store.setInt("Level", 6) && store.setInt("Star2", 3);
        ::kill(::getpid(), stored ? SIGKILL : SIGTERM);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    // Checks the premise: without a leftover log the rest would only repeat the plain read-only
    // case.
    ASSERT_TRUE(std::filesystem::exists(path + "-wal"));
    test::giveToChild(dir.path());
    EXPECT_TRUE(test::runInChild(
        [&]() {
            // The -shm index is made read-only too, so the reader has to manage without updating
            // it.
            for (const std::string& file : {path, path + "-wal", path + "-shm"}) {
                ::chmod(file.c_str(), 0444);
            }
            ::chmod(dir.path().c_str(), 0555);
            LogCapture log;
            KeyValueStore store(path);
            EXPECT_EQ(store.getInt("Level"), 6);
            EXPECT_EQ(store.getInt("Star2"), 3);
            EXPECT_EQ(log.lines().size(), 1U);
            ::chmod(dir.path().c_str(), 0755);
        },
        test::ChildOptions::asUnprivileged()));
}

// A full disk, made by a file-size limit: writes fail from some point on. From there values are
// kept in memory (one log line), every value whose set returned true is in the file, and once the
// disk has room again the next write stores everything kept in memory as well.
TEST(KeyValueStoreTest, FullDiskKeepsValuesInMemoryUntilAWriteSucceeds)
{
    test::TempDir dir;
    const std::string path = dir.file("settings.sqlite");
    {
        KeyValueStore store(path);
        ASSERT_TRUE(store.setInt("Level", 1));
    }
    // Count of leading keys whose set returned true in the child, rebuilt from the pipe because
    // the child's variables are lost to the parent.
    int stored = 0;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    EXPECT_TRUE(test::runInChild(
        [&]() {
            LogCapture log;
            KeyValueStore store(path);
            int firstFailure = -1;
            // 400 values of 500 bytes make 200,000 bytes against a limit of 49,152, so the limit
            // is reached well before the loop ends.
            for (int i = 0; i < 400; ++i) {
                const bool ok =
                    store.setString("k" + std::to_string(i), std::string(500, static_cast<char>('a' + i % 26)));
                // Only successes before the first failure are reported. That is at most 400 small
                // integers, which fit in the pipe, so the child does not block although the parent
                // reads only afterwards.
                if (ok && firstFailure < 0) {
                    ::write(fds[1], &i, sizeof i);
                } else if (!ok && firstFailure < 0) {
                    firstFailure = i;
                }
            }
            ASSERT_GE(firstFailure, 0) << "the limit never bit";
            ASSERT_EQ(log.lines().size(), 1U);
            EXPECT_TRUE(log.contains(path) && log.contains("kept in memory")) << log.lines()[0];
            // Covers both sides of the failure: early keys come from the file, later ones from
            // memory, and the caller sees no difference.
            for (int i = 0; i < 400; ++i) {
                ASSERT_EQ(store.getString("k" + std::to_string(i)), std::string(500, static_cast<char>('a' + i % 26)));
            }
            EXPECT_FALSE(store.isPersistent());
            // Room again: the next write stores it and everything kept in memory.
            test::setMaxFileBytes(-1);
            // A single successful set also writes the backlog, after which the store counts as
            // persistent again.
            EXPECT_TRUE(store.setInt("Level", 2));
            EXPECT_TRUE(store.isPersistent());
            // Two lines in total: one for the first failure and one for the recovery, however many
            // sets failed in between.
            EXPECT_EQ(log.lines().size(), 2U);
            EXPECT_TRUE(log.contains("can be written again"));
        },
        test::ChildOptions::withMaxFileBytes(48 * 1024)));
    ::close(fds[1]);
    int reported = 0;
    while (::read(fds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported)) {
        // Reports are indices from 0, so a last report of 80 means 81 stored values.
        stored = reported + 1;
    }
    ::close(fds[0]);
    EXPECT_GT(stored, 0);
    KeyValueStore reopened(path);
    EXPECT_EQ(reopened.getInt("Level"), 2);
    // Includes the keys whose own set returned false; they reached the file with the later write
    // of Level.
    for (int i = 0; i < 400; ++i) {
        ASSERT_EQ(reopened.getString("k" + std::to_string(i)), std::string(500, static_cast<char>('a' + i % 26)));
    }
}

// Several keys as one transaction: a writer killed at any moment leaves all of a group or none.
TEST(KeyValueStoreTest, SigkillDuringAGroupOfWritesLeavesAllOrNone)
{
    test::TempDir dir;
    const std::string path = dir.file("settings.sqlite");
    for (int round = 0; round < 4; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            KeyValueStore store(path);
            // Continues from the stored level. In the first round the key is absent and reads as
            // 0, so writing starts at 1.
            for (int i = store.getInt("Level") + 1;; ++i) {
                // Score and Star are computed from Level, so a mixture of two groups shows: level
                // 30 goes with 210 and 2, level 31 with 217 and 3.
                if (!store.setValues({{"Level", Value(i)}, {"Score", Value(i * 7)}, {"Star", Value(i % 4)}})) {
                    ::_exit(3);
                }
                if (::write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
                    ::_exit(4);
                }
            }
        }
        ::close(fds[1]);
        int last = -1;
        int reported = 0;
        // The threshold rises by 30 a round because levels carry on from the previous one. As
        // `last` starts at -1, at least one report is awaited before the kill.
        while (last < 30 * (round + 1) &&
               ::read(fds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported)) {
            last = reported;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        while (::read(fds[0], &reported, sizeof reported) == static_cast<ssize_t>(sizeof reported)) {
            last = reported;
        }
        ::close(fds[0]);
        KeyValueStore store(path);
        const int level = store.getInt("Level");
        // One past the last report is allowed: the group may have been committed just before the
        // kill, without its report being sent.
        EXPECT_TRUE(level == last || level == last + 1) << level << " after " << last;
        EXPECT_EQ(store.getInt("Score"), level * 7);
        EXPECT_EQ(store.getInt("Star"), level % 4);
    }
}

TEST(KeyValueStoreTest, EngineStoreLivesInTheWritableDir)
{
    test::HeadlessApp app;
    ASSERT_TRUE(KeyValueStore::getInstance()->setBool("CanPlayBackgroundMusic", false));
    EXPECT_EQ(KeyValueStore::getInstance()->getPath(), app.writableDir() + KeyValueStore::DEFAULT_FILE_NAME);
    EXPECT_TRUE(std::filesystem::exists(app.writableDir() + KeyValueStore::DEFAULT_FILE_NAME));
    // Drops the shared instance so that the next getInstance has to open the file again. The
    // opposite default then shows whether the value came from there.
    KeyValueStore::closeInstance();
    EXPECT_FALSE(KeyValueStore::getInstance()->getBool("CanPlayBackgroundMusic", true));
}

}  // namespace
}  // namespace keel
