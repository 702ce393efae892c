/*
 * Pins down how texts are looked up in "Localized_en", a file of lines such as "key" = "text"; and
 * what happens to lines that stray from that form. The first lookup reads the file and later ones
 * answer from the table it filled, and the two can differ for duplicates and empty texts. For that
 * reason many tests ask for the same key twice. A key without a text is answered with the key
 * itself. The file must be written before the first lookup, since a filled table is not read
 * again.
 */
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "Halyard/Utility/HLocalizedString.h"
#include "HeadlessApp.h"

namespace {

// Each case runs in a process of its own, so the table is filled from the case's file.
class LocalizedFixture : public ::testing::Test {
protected:
    // May be called again in the middle of a test to replace the file, which shows whether a later
    // lookup still reads it.
    void writeFile(const std::string& content)
    {
        folder.write("Localized_en", content);
        headless.useResources(folder.path());
    }

    keel::test::TempDir folder;
    keel::test::HeadlessApp headless;
};

struct LineCase {
    const char* name;
    const char* file;
    const char* key;
    // Equal to the key where the line is expected to define nothing for it.
    const char* expected;
};

// Names the case in test listings.
void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class HLocalizedStringLineTest : public LocalizedFixture, public ::testing::WithParamInterface<LineCase> {};

TEST_P(HLocalizedStringLineTest, FirstAndLaterLookupsAgree)
{
    const LineCase& c = GetParam();
    writeFile(c.file);
    EXPECT_EQ(HLocalizedString(c.key, ""), c.expected) << c.name;
    // The second argument is only a note and must not affect the answer, so a different one is
    // passed here.
    EXPECT_EQ(HLocalizedString(c.key, "a note for translators"), c.expected) << c.name << " (from the table)";
}

// In these literals \n ends a line of the file, while \\n puts a backslash and an n into it, the
// escape that the lookup expands. An unquoted key loses its last character, so A= x is stored
// under the empty key and "A" stays undefined. A line is split at its first equals sign, which
// lets a text contain more of them.
INSTANTIATE_TEST_SUITE_P(
    Lines, HLocalizedStringLineTest,
    ::testing::Values(LineCase{"canonical", "\"A\" = \"x\";\n", "A", "x"},
                      LineCase{"no space before equals", "\"A\"= \"x\";\n", "A", "x"},
                      LineCase{"bare key loses its last character", "A= x\n\"B\" = \"y\";\n", "", "x"},
                      LineCase{"bare key stays undefined", "A= x\n\"B\" = \"y\";\n", "A", "A"},
                      LineCase{"semicolon inside quotes", "KEY = \"a;b\";\n", "KEY", "a;b"},
                      LineCase{"several semicolons", "KEY = \"a\";;;\n", "KEY", "a"},
                      LineCase{"spaces before the final semicolon stay", "KEY = a b ;\n", "KEY", "a b "},
                      LineCase{"comment line ignored", "/* \"A\" = \"x\"; */\n\"B\" = \"y\";\n", "A", "A"},
                      LineCase{"trailing line comment cut at the quote", "\"A\" = \"x\"; // note\n", "A", "x"},
                      LineCase{"leading spaces and tabs", "  \t\"KEY\" = \"Some text\";\n", "KEY", "Some text"},
                      LineCase{"line break escape", "\"K\" = \"Line one\\nLine two\";\n", "K", "Line one\nLine two"},
                      LineCase{"carriage return after the quote", "\"A\" = \"x\";\r\n\"B\" = \"y\";\r\n", "B", "y"},
                      LineCase{"no final line feed", "\"A\" = \"x\";", "A", "x"},
                      LineCase{"between comment lines an entry still loads",
                               "/* start of a comment\n\"A\" = \"inside\";\nend of it */\n", "A", "inside"},
                      LineCase{"keys are case-sensitive", "\"a\" = \"lower\";\n", "A", "A"},
                      LineCase{"line without equals ignored", "just words\n\"A\" = \"x\";\n", "just words",
                               "just words"},
                      LineCase{"text with an equals sign", "\"EQ\" = \"1 + 1 = 2\";\n", "EQ", "1 + 1 = 2"}));

// A long text of escapes (and of lone backslashes between them) expands in one pass: 8 MB of
// them take milliseconds, where expanding in place took minutes.
TEST_F(LocalizedFixture, LongTextsOfEscapesExpandInOnePass)
{
    std::string escapes;
    for (int i = 0; i < 1 << 20; ++i) {
        // In the file each unit is six characters: \n, then two backslashes, then n and x. Reading
        // from the left, \n becomes a line feed, the next backslash is kept because no n follows
        // it, and the one after it forms another \n. A doubled backslash is therefore not an
        // escape of its own.
        escapes += "\\n\\\\nx";
    }
    writeFile("\"LONG\" = \"" + escapes + "\";\n\"B\" = \"b\";\n");
    std::string expected;
    for (int i = 0; i < 1 << 20; ++i) {
        expected += "\n\\\nx";
    }
    EXPECT_EQ(HLocalizedString("LONG", ""), expected);
    EXPECT_EQ(HLocalizedString("LONG", ""), expected);
    // The entry after the long one must still be found, so the long text did not swallow the rest
    // of the file.
    EXPECT_EQ(HLocalizedString("B", ""), "b");
}

TEST_F(LocalizedFixture, FirstLookupAnswersTheLastDuplicateLaterOnesTheFirst)
{
    writeFile("\"A\" = \"first\";\n\"B\" = \"b\";\n\"A\" = \"second\";\n");
    // While the file is being read the last match wins, but the table keeps the first entry it got
    // for a key. The third lookup shows that the answer then stays the same.
    EXPECT_EQ(HLocalizedString("A", ""), "second");
    EXPECT_EQ(HLocalizedString("A", ""), "first");
    EXPECT_EQ(HLocalizedString("A", ""), "first");
}

TEST_F(LocalizedFixture, EmptyTextIsMissingOnlyOnTheFirstLookup)
{
    writeFile("\"EMPTY\" = \"\";\n\"B\" = \"b\";\n");
    // On the first lookup an empty text cannot be told from no text, so the key comes back. The
    // table does hold the entry, so the next lookup returns the empty text.
    EXPECT_EQ(HLocalizedString("EMPTY", ""), "EMPTY");
    EXPECT_EQ(HLocalizedString("EMPTY", ""), "");
}

TEST_F(LocalizedFixture, UndefinedKeyIsReturnedAlways)
{
    writeFile("\"A\" = \"x\";\n");
    EXPECT_EQ(HLocalizedString("NOPE", ""), "NOPE");
    EXPECT_EQ(HLocalizedString("NOPE", ""), "NOPE");
    // Lookups that found nothing still filled the table, and defined keys are answered as usual.
    EXPECT_EQ(HLocalizedString("A", ""), "x");
}

TEST_F(LocalizedFixture, TableIsNotChangedByEditsAfterItWasFilled)
{
    writeFile("\"A\" = \"old\";\n");
    EXPECT_EQ(HLocalizedString("A", ""), "old");
    writeFile("\"A\" = \"new\";\n");
    EXPECT_EQ(HLocalizedString("A", ""), "old");
}

TEST_F(LocalizedFixture, MissingFileGivesKeysWithOneLogLine)
{
    // Nothing has been written, so the app looks into an empty folder.
    headless.useResources(folder.path());
    EXPECT_EQ(HLocalizedString("MESSAGE_RATE", ""), "MESSAGE_RATE");
    EXPECT_EQ(HLocalizedString("TITLE_ANNOUNCEMENT", ""), "TITLE_ANNOUNCEMENT");
    EXPECT_EQ(headless.log().count("\"Localized_en\" not found"), 1U);
}

TEST_F(LocalizedFixture, GarbledFileGivesKeysWithOneLogLineAndIsReadAgain)
{
    const char garbled[] = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR binary junk";
    // The data contains zero bytes, so the length is passed explicitly, less the literal's closing
    // zero. Without it the string would end at the first zero byte.
    writeFile(std::string(garbled, sizeof(garbled) - 1));
    EXPECT_EQ(HLocalizedString("A", ""), "A");
    EXPECT_EQ(HLocalizedString("A", ""), "A");
    EXPECT_EQ(headless.log().count("\"Localized_en\" has no entries"), 1U);
    // A file without usable entries leaves the table empty, so the next lookup reads it again.
    writeFile("\"A\" = \"now there\";\n");
    EXPECT_EQ(HLocalizedString("A", ""), "now there");
}

// The shipped file has a text for every key the game looks up.
TEST(LocalizedContent, EveryKeyTheGameUsesHasAText)
{
    keel::test::HeadlessApp headless(1280, 720, HALYARD_RESOURCES);
    // The list is kept by hand: a key that is not in it goes unchecked.
    const char* keys[] = {"MESSAGE_CONFIRM_EXIT_GAME",
                          "TITLE_ANNOUNCEMENT",
                          "MESSAGE_RATE",
                          "LINK_FANPAGE",
                          "MESSAGE_SHARE",
                          "LINK_MORE_GAMES_ANDROID",
                          "LABEL_DAMAGE",
                          "LABEL_SLOWDOWN",
                          "INFO_TOWER_0",
                          "INFO_TOWER_1",
                          "INFO_TOWER_2",
                          "INFO_TOWER_3",
                          "INFO_TOWER_4",
                          "INFO_TOWER_5",
                          "GAME_NAME_ANDROID",
                          "ANDROID_PACKET_ID",
                          "LINK_SHARE_ANDROID",
                          "ANDROID_CONNECTION_PATH",
                          "ANDROID_LEADERBOARD_ID"};
    for (const char* key : keys) {
        const std::string text = HLocalizedString(key, "");
        EXPECT_FALSE(text.empty()) << key;
        // An undefined key is returned unchanged, so a text equal to its key means the entry is
        // missing. The check for an empty text is needed as well, because an empty entry comes
        // back empty once the table is filled.
        EXPECT_NE(text, key) << key;
    }
    EXPECT_EQ(HLocalizedString("GAME_NAME_ANDROID", ""), "Halyard");
    const std::string share = HLocalizedString("MESSAGE_SHARE", "");
    // A text that lost one of these markers would leave nothing to put the score, level or game
    // name into.
    for (const char* placeholder : {"@score", "@level", "@game"}) {
        EXPECT_NE(share.find(placeholder), std::string::npos) << placeholder;
    }
    EXPECT_NE(HLocalizedString("LINK_SHARE_ANDROID", "").find("@packetId"), std::string::npos);
    const std::string path = HLocalizedString("ANDROID_CONNECTION_PATH", "");
    EXPECT_EQ(path.back(), '/');
}

}  // namespace
