// The lint's reading of the code: string literals with their line, skipping comments and
// character literals, and the files of a folder named from that folder.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CodeNames.h"
#include "TempDir.h"

using halyard::tools::CodeNames;

namespace {

// Turns each name into "file:line text", so one vector comparison checks the text, the line, the
// order and the count of the names at once.
std::vector<std::string> shown(const std::vector<CodeNames::Name>& names)
{
    std::vector<std::string> out;
    for (const CodeNames::Name& n : names) {
        out.push_back(n.file + ":" + std::to_string(n.line) + " " + n.text);
    }
    return out;
}

TEST(CodeNamesTest, FindsEveryLiteralOnItsLineAndNothingInComments)
{
    const std::string source =
        "// \"Audio/InALineComment.wav\"\n"                                   // 1
        "play(\"Audio/One.wav\"); /* \"Audio/InABlock.wav\"\n"                // 2
        "   still \"in the block\" */ play(\"Audio/Two.wav\");\n"             // 3
        "char q = '\"'; int big = 1'000'000; char e = '\\'';\n"               // 4
        "show(\"a \\\"quoted\\\" word\", \"Particle/Fire_Effect.plist\");\n"  // 5
        "auto raw = R\"x(Audio/Raw.wav\n"                                     // 6
        "second line)x\"; run(\"Audio/After.mp3\");\n";                       // 7
    EXPECT_EQ(shown(CodeNames::scan(source, "Game.cpp")),
              (std::vector<std::string>{"Game.cpp:2 Audio/One.wav", "Game.cpp:3 Audio/Two.wav",
                                        "Game.cpp:5 a \\\"quoted\\\" word", "Game.cpp:5 Particle/Fire_Effect.plist",
                                        "Game.cpp:6 Audio/Raw.wav\nsecond line", "Game.cpp:7 Audio/After.mp3"}));
}

TEST(CodeNamesTest, CollectsTheSourcesOfAFolderInOrderAndFiltersByPrefix)
{
    keel::test::TempDir dir;
    dir.write("Classes/Game/B.cpp", "x(\"Audio/B.wav\");\ny(\"Other\");\n");
    dir.write("Classes/A.h", "\n\nz(\"Audio/A.wav\");\n");
    dir.write("Classes/notes.txt", "\"Audio/NotCode.wav\"\n");
    // B.cpp is written first, but A.h must come first.
    EXPECT_EQ(shown(CodeNames::collect({dir.file("Classes")}, "Audio/")),
              (std::vector<std::string>{"Classes/A.h:3 Audio/A.wav", "Classes/Game/B.cpp:1 Audio/B.wav"}));
    // Without a prefix all three literals count, "Other" too.
    EXPECT_EQ(CodeNames::collect({dir.file("Classes/")}).size(), 3U) << "a trailing slash names the same folder";
}

}  // namespace
