// The desktop program's command line: what it accepts, and every mistake refused with a line
// that names it.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DesktopOptions.h"
#include "TempDir.h"

namespace {

using Args = std::vector<std::string>;

// Checks parsing alone: paths such as /r and /d are taken as given, and nothing here calls
// checkFolders().
TEST(DesktopOptions, ReadsEveryFlagAndValue)
{
    const DesktopOptions o = DesktopOptions::parse({"--headless", "--frames", "600", "--size", "1024x768", "--capture",
                                                    "/tmp/x.png", "--resources", "/r", "--data", "/d"});
    // Stops at a refused command line and prints the parser's message, as the values below mean
    // nothing then.
    ASSERT_EQ(o.action, DesktopOptions::Action::RUN) << o.error;
    EXPECT_TRUE(o.headless);
    EXPECT_FALSE(o.fullscreen);
    EXPECT_EQ(o.frames, 600);
    EXPECT_EQ(o.width, 1024);
    EXPECT_EQ(o.height, 768);
    EXPECT_EQ(o.capture, "/tmp/x.png");
    EXPECT_EQ(o.resources, "/r");
    EXPECT_EQ(o.dataDir, "/d");

    // 1 is the smallest frame count accepted; the table of mistakes below has 0 refused.
    const DesktopOptions window = DesktopOptions::parse({"--fullscreen", "--frames", "1", "--exit-at-home"});
    ASSERT_EQ(window.action, DesktopOptions::Action::RUN) << window.error;
    EXPECT_TRUE(window.fullscreen);
    EXPECT_FALSE(window.headless);
    EXPECT_EQ(window.frames, 1);
    EXPECT_TRUE(window.exitAtHome);

    // --autoplay turns headless on by itself, and battles stays 0 when --battles is not given.
    const DesktopOptions autoplay = DesktopOptions::parse({"--autoplay", "19", "--hard", "--resources", "/r"});
    ASSERT_EQ(autoplay.action, DesktopOptions::Action::RUN) << autoplay.error;
    EXPECT_EQ(autoplay.autoplayMap, 19);
    EXPECT_TRUE(autoplay.hard);
    EXPECT_TRUE(autoplay.headless);
    EXPECT_EQ(autoplay.battles, 0);
    // --battles stands before the --autoplay it depends on, so the parser can't judge the pair
    // until it has read the whole line. Map 17 is the highest that goes with --battles.
    const DesktopOptions soak = DesktopOptions::parse({"--battles", "100", "--autoplay", "17"});
    ASSERT_EQ(soak.action, DesktopOptions::Action::RUN) << soak.error;
    EXPECT_EQ(soak.battles, 100);
    EXPECT_EQ(soak.autoplayMap, 17);

    // With no arguments frames is -1, a value the command line can't give, so it tells "not given"
    // from any real count.
    const DesktopOptions none = DesktopOptions::parse({});
    EXPECT_EQ(none.action, DesktopOptions::Action::RUN);
    EXPECT_EQ(none.frames, -1);
    EXPECT_EQ(none.width, 1280);
    EXPECT_EQ(none.height, 720);
}

// Help is asked for both alone and after another flag, so an earlier option must not settle the
// action.
TEST(DesktopOptions, HelpAndVersionWinOverEverythingElse)
{
    EXPECT_EQ(DesktopOptions::parse({"--help"}).action, DesktopOptions::Action::HELP);
    EXPECT_EQ(DesktopOptions::parse({"-h"}).action, DesktopOptions::Action::HELP);
    EXPECT_EQ(DesktopOptions::parse({"--headless", "--help"}).action, DesktopOptions::Action::HELP);
    EXPECT_EQ(DesktopOptions::parse({"--version"}).action, DesktopOptions::Action::VERSION);
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // version number free.
    EXPECT_EQ(DesktopOptions::version().rfind("halyard ", 0), 0U);
    // The help names every flag and the keys of the window, the fast-forward key among them.
    const std::string usage = DesktopOptions::usage();
    for (const char* word :
         {"--resources", "--data", "--size", "--fullscreen", "--headless", "--frames", "--capture", "--exit-at-home",
          "--autoplay", "--hard", "--battles", "--help", "--version", "fast-forward", "Escape", "F11"}) {
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    }
}

// Each row pairs a command line with a part of the message it must produce, so the rest of the
// wording may change without breaking the test.
TEST(DesktopOptions, RefusesEveryMistakeWithALineNamingIt)
{
    // The rows for --frames pin a strict reading: "-5", "+5" and " 5" are refused although common
    // number parsers take them, and a number too long for 64 bits is reported as out of range, not
    // as malformed. An empty value counts as a missing one. The limits are tested from just
    // outside: 0 and 1000000001 frames, map 20, map 18 with --battles, and 0 and 100001 battles.
    const struct Case {
        Args args;
        const char* saying;  // a part of the message
    } cases[] = {
        {{"--frames", "text"}, "--frames wants a whole number"},
        {{"--frames", "12abc"}, "--frames wants a whole number"},
        {{"--frames", "-5"}, "--frames wants a whole number"},
        {{"--frames", "+5"}, "--frames wants a whole number"},
        {{"--frames", " 5"}, "--frames wants a whole number"},
        {{"--frames", "0"}, "out of range"},
        {{"--frames", "99999999999999999999999"}, "out of range"},
        {{"--frames", "1000000001"}, "out of range"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", ""}, "--frames needs a value"},
        {{"--size", "1280"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "1280x"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "x720"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "1280x720x3"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "-1280x720"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "1280X720"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "0x720"}, "out of range"},
        {{"--size", "1280x99999999999999999999"}, "out of range"},
        {{"--size", "20000x720"}, "out of range"},
        {{"--capture"}, "--capture needs a value"},
        {{"--resources"}, "--resources needs a value"},
        {{"--data"}, "--data needs a value"},
        {{"--headless", "--headless"}, "--headless is given twice"},
        {{"--frames", "1", "--frames", "2"}, "--frames is given twice"},
        {{"--fullscreen", "--headless"}, "--fullscreen needs a window"},
        {{"--bogus"}, "unknown option \"--bogus\""},
        {{"-x"}, "unknown option \"-x\""},
        {{"stray"}, "unexpected argument \"stray\""},
        {{"--headless", "600"}, "unexpected argument \"600\""},
        {{"--hard"}, "--hard goes with --autoplay"},
        {{"--autoplay", "20"}, "--autoplay wants a map from 0 to 19"},
        {{"--autoplay", "map3"}, "--autoplay wants a map from 0 to 19"},
        {{"--autoplay", "3", "--data", "/d"}, "not with --data"},
        {{"--autoplay", "3", "--frames", "10"}, "not with --frames"},
        {{"--autoplay", "3", "--fullscreen"}, "not with --fullscreen"},
        {{"--battles", "3"}, "--battles goes with --autoplay"},
        {{"--autoplay", "18", "--battles", "3"}, "MAP at most 17"},
        {{"--autoplay", "0", "--battles", "0"}, "--battles wants a number of battles from 1 to 100000"},
        {{"--autoplay", "0", "--battles", "100001"}, "--battles wants a number of battles"},
        {{"--autoplay", "0", "--battles", "-3"}, "--battles wants a number of battles"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) {
            // Brackets keep blanks and empty arguments visible: "--frames" with " 5" prints as
            // [--frames][ 5].
            line += "[" + a + "]";
        }
        const DesktopOptions o = DesktopOptions::parse(c.args);
        EXPECT_EQ(o.action, DesktopOptions::Action::ERROR) << line;
        EXPECT_NE(o.error.find(c.saying), std::string::npos) << line << " said: " << o.error;
    }
}

// A folder that holds the game's content, as far as the program looks.
std::string contentIn(const keel::test::TempDir& dir, const std::string& name)
{
    // These two files are enough for checkFolders() to accept the folder as content; the plist may
    // even be empty.
    dir.write(name + "/Localized_en", "\"KEY\" = \"text\";\n");
    dir.write(name + "/Config/Tower.plist", "");
    return dir.file(name);
}

// parse() accepts every row here, and only checkFolders() looks at the disk. A data folder that
// does not exist yet is accepted, even two levels deep, while a capture file needs a folder that
// is already there.
TEST(DesktopOptions, FoldersAreCheckedBeforeAnythingStarts)
{
    keel::test::TempDir dir;
    const std::string content = contentIn(dir, "content");
    const std::string aFile = dir.write("file.txt", "x");
    // Writing a file is what creates the folder, which then exists but holds no game content.
    dir.write("empty/.keep", "");
    // The rows with "/below" name a path under a plain file, where no folder can be created. The
    // last two name an existing folder as the capture file, with and without a closing slash.
    const struct Case {
        Args args;
        const char* saying;  // empty: accepted
    } cases[] = {
        {{"--resources", content, "--data", dir.file("data")}, ""},
        {{"--resources", content, "--data", dir.file("new/deeper"), "--capture", dir.file("shot.png")}, ""},
        {{"--resources", dir.file("missing")}, "is not a folder"},
        {{"--resources", aFile}, "is not a folder"},
        {{"--resources", dir.file("empty")}, "does not hold the game's content"},
        {{"--resources", content, "--data", aFile}, "--data"},
        {{"--resources", content, "--data", aFile + "/below"}, "cannot be made"},
        {{"--resources", content, "--data", dir.file("d"), "--capture", dir.file("nowhere/shot.png")}, "no folder"},
        {{"--resources", content, "--data", dir.file("d"), "--capture", dir.file("empty")}, "names a folder"},
        {{"--resources", content, "--data", dir.file("d"), "--capture", dir.file("empty/")}, "names a folder"},
    };
    for (const Case& c : cases) {
        DesktopOptions o = DesktopOptions::parse(c.args);
        ASSERT_EQ(o.action, DesktopOptions::Action::RUN) << o.error;
        // The argument is the build tree to fall back on; it does not exist, so it can't stand in
        // for a folder the row names.
        const bool ok = o.checkFolders(dir.file("no-build-tree"));
        const std::string want = c.saying;
        // An empty text expects success and any other expects refusal. args[1] is the value of
        // --resources, which comes first in each row.
        EXPECT_EQ(ok, want.empty()) << c.args[1] << ": " << o.error;
        if (!want.empty()) {
            EXPECT_EQ(o.action, DesktopOptions::Action::ERROR);
            EXPECT_NE(o.error.find(want), std::string::npos) << o.error;
        }
    }
}

// Covers the defaults used when neither --resources nor --data is given, and the refusal when no
// content can be found.
TEST(DesktopOptions, UnnamedFoldersAreFoundAndTheDataFolderMade)
{
    keel::test::TempDir dir;
    const std::string built = contentIn(dir, "built");
    // Not installed beside the test program: the build tree's content; data in SDL's preference
    // path under the user's data folder.
    setenv("XDG_DATA_HOME", dir.file("xdg").c_str(), 1);
    // XDG_DATA_HOME has to be set before checkFolders() runs, because the data path is worked out
    // from it; this also keeps the test out of the user's real data folder.
    DesktopOptions found = DesktopOptions::parse({});
    ASSERT_TRUE(found.checkFolders(built)) << found.error;
    // Both folders come back with a closing slash, though the build tree was passed without one.
    EXPECT_EQ(found.resources, built + "/");
    EXPECT_EQ(found.dataDir, dir.file("xdg/halyard/"));

    // With no content at the fallback either, the message has to point to the option that would
    // name it.
    DesktopOptions nothing = DesktopOptions::parse({});
    EXPECT_FALSE(nothing.checkFolders(dir.file("no-build-tree")));
    EXPECT_NE(nothing.error.find("--resources DIR"), std::string::npos) << nothing.error;
}

}  // namespace
