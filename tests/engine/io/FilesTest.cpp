// Files: search-path resolution, refusal of names that climb out, capped reads, the writable
// directory and atomic writes, and property lists read by name.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "HeadlessApp.h"
#include "TempDir.h"
#include "core/Log.h"
#include "io/Files.h"

namespace keel {
namespace {

// Two folders on the search path, in a fixed order, and a third that is not on it. The file
// "shared.txt" is in both with different text, so its content tells which folder was used;
// "only/second.txt" exists in the second alone.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        first_.write("shared.txt", "first");
        second_.write("shared.txt", "second");
        second_.write("only/second.txt", "deep");
        // Catches a check that refuses names merely containing two dots instead of names with ".."
        // as a whole path component.
        first_.write("..dots", "a name that only starts with dots");
        Files::getInstance()->setSearchPaths({first_.path(), second_.path()});
    }

    // Declared first, so the app exists before the folders and goes after them. Files is one
    // shared object, and the app is what keeps settings from leaking into the next test.
    test::HeadlessApp app_;
    test::TempDir first_;
    test::TempDir second_;
    // Not on the search path after SetUp, so files here are reached by absolute path unless a test
    // adds the folder.
    test::TempDir outside_;
    Files* files_ = Files::getInstance();
};

struct ResolveCase {
    // Becomes part of the test name, so it must be unique and made of characters gtest accepts
    // there.
    const char* name;
    std::string request;   // relative name, or "@" + a name inside `outside_` for an absolute path
    std::string expected;  // "1:" / "2:" / "@" prefix + name inside that folder, or empty for none
};

// FilesTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class FilesResolveTest : public FilesTest, public ::testing::WithParamInterface<ResolveCase> {};

// Each row checks fullPath() and exists() together, since the two must agree on whether a name can
// be found.
TEST_P(FilesResolveTest, FindsTheFirstSearchPathThatHasTheName)
{
    outside_.write("abs.txt", "absolute");
    // Turns the table's shorthand into a real path, as the folders get their names at run time:
    // "2:only/second.txt" becomes that file in second_, and "@abs.txt" the one in outside_.
    const auto expand = [this](const std::string& pattern) -> std::string {
        if (pattern.empty()) {
            return {};
        }
        if (pattern[0] == '@') {
            return outside_.file(pattern.substr(1));
        }
        return (pattern[0] == '1' ? first_ : second_).file(pattern.substr(2));
    };
    // Also fine for the empty request: operator[] at the size of a std::string gives the
    // terminating null character, which is not '@'.
    const std::string request = GetParam().request[0] == '@' ? expand(GetParam().request) : GetParam().request;
    EXPECT_EQ(files_->fullPath(request), expand(GetParam().expected));
    EXPECT_EQ(files_->exists(request), !GetParam().expected.empty());
}

// Several refused names would lead to something real if they were followed: "only/../shared.txt"
// ends at a file in the second folder. They must be turned down for the way they are written, and
// backslashes count as separators for that.
INSTANTIATE_TEST_SUITE_P(Names, FilesResolveTest,
                         ::testing::Values(ResolveCase{"FirstPathWins", "shared.txt", "1:shared.txt"},
                                           ResolveCase{"LaterPathWhenFirstLacksIt", "only/second.txt",
                                                       "2:only/second.txt"},
                                           ResolveCase{"Missing", "missing.txt", ""}, ResolveCase{"Empty", "", ""},
                                           ResolveCase{"DirectoryIsNotAFile", "only", ""},
                                           ResolveCase{"AbsolutePassesThrough", "@abs.txt", "@abs.txt"},
                                           ResolveCase{"AbsoluteMissing", "@nothing.txt", ""},
                                           ResolveCase{"DotsInsideANameAreFine", "..dots", "1:..dots"},
                                           ResolveCase{"ClimbingIsRefused", "../shared.txt", ""},
                                           ResolveCase{"ClimbingInTheMiddleIsRefused", "only/../shared.txt", ""},
                                           ResolveCase{"BackslashClimbingIsRefused", "only\\..\\shared.txt", ""},
                                           ResolveCase{"ClimbingAtTheEndIsRefused", "only/..", ""}),
                         [](const ::testing::TestParamInfo<ResolveCase>& p) { return std::string(p.param.name); });

TEST_F(FilesTest, ClimbingOutIsRefusedEvenWhereTheTargetExists)
{
    // A content or network name must not reach a file beside the search path.
    const std::string sibling = std::filesystem::path(first_.path()).parent_path().filename().string();
    // Climbs out of the search folder and comes back to a "shared.txt" that exists, so a missing
    // file cannot be the reason for the empty result.
    const std::string climbing = "../" + sibling + "/shared.txt";
    LogCapture log;
    EXPECT_EQ(files_->fullPath(climbing), "");
    EXPECT_TRUE(files_->readBytes(climbing).empty());
    // Two calls were made, yet the name is to be logged once.
    EXPECT_EQ(log.count(climbing), 1U);
    EXPECT_TRUE(log.contains("\"..\""));
}

// Textures are read on a worker while the main thread may change the search paths.
TEST_F(FilesTest, ReadsFromWorkersWhileSearchPathsChange)
{
    std::atomic<bool> stop{false};
    // Wrong reads are counted in the workers and checked once on the main thread after they have
    // finished.
    std::atomic<int> wrong{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t) {
        // The readers capture locals and the fixture by reference, so they must be joined before
        // this test returns.
        readers.emplace_back([&] {
            while (!stop) {
                const std::string text = files_->readText("shared.txt");
                // Either text is right, depending on the order in force at that moment. Anything
                // else, such as an empty string, means a reader met a half-changed list.
                if (text != "first" && text != "second") {
                    ++wrong;
                }
            }
        });
    }
    for (int i = 0; i < 2000; ++i) {
        // Both lists contain both folders in opposite order, so the file can be found at every
        // step of the loop.
        files_->setSearchPaths(i % 2 == 0 ? std::vector<std::string>{second_.path(), first_.path()}
                                          : std::vector<std::string>{first_.path(), second_.path()});
        files_->addSearchPath(outside_.path());
    }
    // Must come before the joins, which would otherwise wait forever on readers that are still
    // looping.
    stop = true;
    for (std::thread& reader : readers) {
        reader.join();
    }
    EXPECT_EQ(wrong, 0);
}

// Paths are stored with a closing slash, so "/a/" is recognised as the "/a" already there. The
// true argument puts "/z" in front, while "/c" goes to the end. None of these folders has to
// exist.
TEST_F(FilesTest, SearchPathsKeepOrderAndSkipDuplicates)
{
    files_->setSearchPaths({"/a", "/b/"});
    files_->addSearchPath("/c");
    files_->addSearchPath("/z", true);
    files_->addSearchPath("/a/");
    files_->addSearchPath("");
    EXPECT_EQ(files_->getSearchPaths(), (std::vector<std::string>{"/z/", "/a/", "/b/", "/c/"}));
}

TEST_F(FilesTest, ARelativeSearchPathGivesFullPathsThatReadBack)
{
    // Textures and fonts are read by the full path the search found; from a folder given
    // relative to the working directory that path must not be searched for a second time.
    const std::string relative = std::filesystem::relative(second_.path()).string();
    // With an absolute path here the rest of the test would pass without showing anything.
    ASSERT_NE(relative[0], '/');
    // A relative form may itself climb with "..", which is refused in a requested name but has to
    // work in a search path.
    files_->setSearchPaths({relative});
    const std::string found = files_->fullPath("only/second.txt");
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(files_->readText(found), "deep");
    // Repeats the check for a folder that comes in through addSearchPath(), starting from an empty
    // list so that the second folder alone can answer.
    files_->setSearchPaths({});
    files_->addSearchPath(relative);
    EXPECT_EQ(files_->readText(files_->fullPath("shared.txt")), "second");
}

TEST_F(FilesTest, ReadsBytesExactly)
{
    // The explicit length of 6 is needed: built from the literal alone, the string would end at
    // the null byte and hold just "a". The bytes also cover line endings and a value that is not
    // valid text.
    const std::string bytes("a\0b\r\n\xFF", 6);
    first_.write("bin.dat", bytes);
    const Files::Bytes read = files_->readBytes("bin.dat");
    EXPECT_EQ(std::string(read.begin(), read.end()), bytes);
    EXPECT_EQ(files_->readText("bin.dat"), bytes);
    EXPECT_EQ(files_->readText("only/second.txt"), "deep");
    first_.write("empty.txt", "");
    LogCapture log;
    EXPECT_TRUE(files_->readBytes("empty.txt").empty());
    EXPECT_TRUE(log.lines().empty());  // an empty file is not an error
}

TEST_F(FilesTest, MissingFileLogsItsName)
{
    LogCapture log;
    EXPECT_TRUE(files_->readBytes("Config/none.plist").empty());
    EXPECT_EQ(files_->readText("Config/none.plist"), "");
    // One mention from each of the two reads, so neither way of reading fails silently.
    EXPECT_EQ(log.count("Config/none.plist"), 2U);
}

// The cap is inclusive: 100 bytes are read in full, while 101 give nothing at all, not the first
// 100.
TEST_F(FilesTest, FilesOverTheReadCapAreRefused)
{
    files_->setMaxReadSize(100);
    first_.write("at-cap.txt", std::string(100, 'x'));
    first_.write("over-cap.txt", std::string(101, 'x'));
    LogCapture log;
    EXPECT_EQ(files_->readBytes("at-cap.txt").size(), 100U);
    EXPECT_TRUE(files_->readBytes("over-cap.txt").empty());
    // Checked before the property list is read, as that read is refused too and could add to the
    // log.
    EXPECT_EQ(log.lines().size(), 1U);
    EXPECT_TRUE(log.contains("over-cap.txt"));
    EXPECT_TRUE(files_->readValueMap("over-cap.txt").empty());
}

// A device never comes to an end and a fifo may never begin, so both have to be recognised by
// their type before any read. If that broke, the test would more likely hang than fail.
TEST_F(FilesTest, DevicesAreNotRead)
{
    LogCapture log;
    EXPECT_FALSE(files_->exists("/dev/zero"));
    EXPECT_TRUE(files_->readBytes("/dev/zero").empty());
    EXPECT_TRUE(log.contains("/dev/zero"));
    // A fifo with no writer would block a plain open forever.
    ASSERT_EQ(::mkfifo(first_.file("pipe").c_str(), 0600), 0);
    EXPECT_FALSE(files_->exists("pipe"));
    EXPECT_TRUE(files_->readBytes("pipe").empty());
    // The same fifo by its absolute path, which does not go through the search folders.
    EXPECT_TRUE(files_->readBytes(first_.file("pipe")).empty());
}

// Setting the directory touches nothing on disk; asking for it creates it. Two levels are missing
// here, so the parent has to be made as well, and the result comes back with a closing slash.
TEST_F(FilesTest, WritableDirIsCreatedOnDemand)
{
    const std::string dir = outside_.file("deeper/still");
    files_->setWritableDir(dir);
    EXPECT_FALSE(std::filesystem::exists(dir));
    EXPECT_EQ(files_->getWritableDir(), dir + "/");
    EXPECT_TRUE(std::filesystem::is_directory(dir));
}

struct DefaultDirCase {
    const char* name;
    // Names a folder inside the test's root, or a literal value if it starts with "!".
    const char* xdg;   // nullptr: unset
    const char* home;  // nullptr: unset
    const char* expected;
};

// Has no HeadlessApp, which would set a writable directory of its own and hide the default this
// test is about.
class FilesDefaultDirTest : public ::testing::TestWithParam<DefaultDirCase> {};

TEST_P(FilesDefaultDirTest, FollowsTheDesktopConvention)
{
    test::TempDir root;
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied at once, because changing the environment may invalidate what getenv() returned. The
    // old pointers serve later just to tell unset from set.
    const std::string savedXdg = oldXdg != nullptr ? oldXdg : "";
    const std::string savedHome = oldHome != nullptr ? oldHome : "";
    const auto set = [&root](const char* variable, const char* value) {
        if (value == nullptr) {
            ::unsetenv(variable);
        } else {
            // "!" marks a value to set literally; others are folders inside `root`.
            ::setenv(variable, (value[0] == '!' ? std::string(value + 1) : root.file(value)).c_str(), 1);
        }
    };
    set("XDG_DATA_HOME", GetParam().xdg);
    set("HOME", GetParam().home);
    // Drops any directory set earlier, so that the next question is answered from the environment
    // prepared above.
    Files::getInstance()->reset();
    const std::string dir = Files::getInstance()->getWritableDir();
    // A failed EXPECT carries on, so the variables are still put back at the end; an ASSERT would
    // return with them changed.
    EXPECT_EQ(dir, root.file(GetParam().expected));
    EXPECT_TRUE(std::filesystem::is_directory(dir));
    // Forgets the directory inside root, which is about to be deleted.
    Files::getInstance()->reset();
    set("XDG_DATA_HOME", oldXdg != nullptr ? ("!" + savedXdg).c_str() : nullptr);
    set("HOME", oldHome != nullptr ? ("!" + savedHome).c_str() : nullptr);
}

// In the first row both variables are set, so XDG_DATA_HOME has to win over HOME. In the last it
// holds the relative path "relative" and is passed over as if it were unset.
INSTANTIATE_TEST_SUITE_P(
    Environment, FilesDefaultDirTest,
    ::testing::Values(DefaultDirCase{"XdgDataHome", "data", "home", "data/halyard/"},
                      DefaultDirCase{"HomeWhenXdgUnset", nullptr, "home", "home/.local/share/halyard/"},
                      DefaultDirCase{"RelativeXdgIsIgnored", "!relative", "home", "home/.local/share/halyard/"}),
    [](const ::testing::TestParamInfo<DefaultDirCase>& p) { return std::string(p.param.name); });

// The folder "saves" does not exist beforehand, so the first write has to create it, and the
// second has to replace a file that is there.
TEST_F(FilesTest, WritesAtomicallyAndLeavesNoTemporaryFiles)
{
    const std::string target = outside_.file("saves/state.plist");
    ASSERT_TRUE(files_->writeAtomically(target, "one"));
    // Seven bytes with a null in the middle; treated as a C string, only "two" would arrive.
    ASSERT_TRUE(files_->writeAtomically(target, std::string("two\0two", 7)));
    EXPECT_EQ(files_->readText(target), std::string("two\0two", 7));
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(outside_.file("saves"))) {
        (void)entry;
        ++entries;
    }
    // Just the target itself: a temporary file left by either write would raise the count.
    EXPECT_EQ(entries, 1U);
}

// A relative target is placed under the writable directory, with missing folders created. Climbing
// is refused for writes as it is for reads.
TEST_F(FilesTest, RelativeWritesLandInTheWritableDir)
{
    ASSERT_TRUE(files_->writeAtomically("pictures/shot.png", "png"));
    EXPECT_EQ(files_->readText(app_.writableDir() + "pictures/shot.png"), "png");
    LogCapture log;
    EXPECT_FALSE(files_->writeAtomically("../escape.txt", "x"));
    EXPECT_TRUE(log.contains("../escape.txt"));
    // The writable directory ends in a slash, so the first parent_path() removes just that, and
    // the second reaches the folder where "../escape.txt" would have landed.
    EXPECT_FALSE(
        std::filesystem::exists(std::filesystem::path(app_.writableDir()).parent_path().parent_path() / "escape.txt"));
}

TEST_F(FilesTest, FailedWriteKeepsWhatWasThere)
{
    // A directory in the way: the rename fails, nothing is replaced, no temporary file stays.
    std::filesystem::create_directories(outside_.file("blocked/inner"));
    LogCapture log;
    EXPECT_FALSE(files_->writeAtomically(outside_.file("blocked"), "data"));
    EXPECT_TRUE(std::filesystem::is_directory(outside_.file("blocked/inner")));
    EXPECT_EQ(log.count(outside_.file("blocked")), 1U);
    // A file in the way of the directory.
    outside_.write("plain", "keep");
    // The parent of the target is an ordinary file, so no directory can be made there, and that
    // file must keep its content.
    EXPECT_FALSE(files_->writeAtomically(outside_.file("plain/child.txt"), "data"));
    EXPECT_EQ(files_->readText(outside_.file("plain")), "keep");
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(outside_.path())) {
        (void)entry;
        ++entries;
    }
    // The two entries are "blocked" and "plain". A temporary file left beside either target would
    // be a third.
    EXPECT_EQ(entries, 2U);
}

TEST_F(FilesTest, ReadsPropertyListsByName)
{
    first_.write("Config/map.plist", "<plist><dict><key>NumWave</key><integer>3</integer></dict></plist>");
    first_.write("Config/list.plist", "<plist><array><string>a</string></array></plist>");
    EXPECT_EQ(files_->readValueMap("Config/map.plist")["NumWave"].asInt(), 3);
    EXPECT_EQ(files_->readValueVector("Config/list.plist"), (ValueVector{Value("a")}));
    // readPlist() returns the root as it is, whatever its type, where the two calls above ask for
    // a particular one.
    EXPECT_EQ(files_->readPlist("Config/list.plist").getType(), Value::Type::VECTOR);
}

struct PlistFileCase {
    const char* name;
    const char* content;  // nullptr: no file at all
    // Chooses the reading call: true for readValueMap(), false for readValueVector().
    bool wantMap;
    // Part of the log line that tells this kind of failure from the others.
    const char* logged;
};

class FilesPlistFailureTest : public FilesTest, public ::testing::WithParamInterface<PlistFileCase> {};

// Whatever is wrong with the file, the caller gets an empty container and the log gets one line
// with the file's name and the reason.
TEST_P(FilesPlistFailureTest, BadFilesGiveEmptyResultsAndOneLineNamingTheFile)
{
    if (GetParam().content != nullptr) {
        first_.write("Config/bad.plist", GetParam().content);
    }
    LogCapture log;
    if (GetParam().wantMap) {
        EXPECT_TRUE(files_->readValueMap("Config/bad.plist").empty());
    } else {
        EXPECT_TRUE(files_->readValueVector("Config/bad.plist").empty());
    }
    // Stops the test if the log is empty, since the message below reads its first line.
    ASSERT_EQ(log.lines().size(), 1U);
    EXPECT_TRUE(log.contains("Config/bad.plist"));
    EXPECT_TRUE(log.contains(GetParam().logged)) << log.lines()[0];
}

// The last three rows are well-formed lists whose root is not of the wanted type. They need a
// message of their own, distinct from the one for files that cannot be parsed.
INSTANTIATE_TEST_SUITE_P(
    Files, FilesPlistFailureTest,
    ::testing::Values(PlistFileCase{"Missing", nullptr, true, "no such file"},
                      PlistFileCase{"Empty", "", true, "empty"},
                      PlistFileCase{"Truncated", "<plist><dict><key>Health</key><integer>2", true, "not a valid"},
                      PlistFileCase{"NotAPlist", "PNG\x89 binary", true, "not a valid"},
                      PlistFileCase{"ArrayWhereMapWanted", "<plist><array/></plist>", true, "no dictionary"},
                      PlistFileCase{"MapWhereArrayWanted", "<plist><dict/></plist>", false, "no array"},
                      PlistFileCase{"EmptyPlistWhereMapWanted", "<plist/>", true, "no dictionary"}),
    [](const ::testing::TestParamInfo<PlistFileCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace keel

namespace keel {
namespace {

// The fixture other tests stand on: content from the folder it is given, writes into a
// private folder that goes with it, and nothing left set for the next fixture.
TEST(HeadlessAppFilesTest, ResourcesAndAPrivateWritableDir)
{
    // Lives outside the block, so the path is still known after the app has gone.
    std::string writable;
    {
        test::HeadlessApp app(1280, 720, HALYARD_TEST_FIXTURES);
        writable = app.writableDir();
        EXPECT_EQ(Files::getInstance()->getWritableDir(), writable);
        EXPECT_EQ(Files::getInstance()->readValueMap("plist/AllTypes.plist")["Health"].asInt(), 20);
        ASSERT_TRUE(Files::getInstance()->writeAtomically("note.txt", "x"));
        EXPECT_TRUE(std::filesystem::exists(writable + "note.txt"));
        // Replaces the resource folder instead of adding to it: the fixture's list is no longer
        // found, while the note just written is.
        app.useResources(writable);
        EXPECT_FALSE(Files::getInstance()->exists("plist/AllTypes.plist"));
        EXPECT_TRUE(Files::getInstance()->exists("note.txt"));
    }
    // The app has been destroyed by now, and must have taken its folder and its search paths with
    // it.
    EXPECT_FALSE(std::filesystem::exists(writable));
    EXPECT_TRUE(Files::getInstance()->getSearchPaths().empty());
    test::HeadlessApp next;
    // A folder of its own for each app, so files written by one test cannot turn up in another.
    EXPECT_NE(next.writableDir(), writable);
    EXPECT_FALSE(Files::getInstance()->exists("plist/AllTypes.plist"));
}

}  // namespace
}  // namespace keel
