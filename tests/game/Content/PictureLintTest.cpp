// The picture lint passes on the generated resources and, on a small world of one sheet and a
// few files, reports each missing or misplaced picture with the file and the name that asks
// for it.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PictureLint.h"
#include "TempDir.h"

namespace {

// Puts each line on its own row of a failure message, so a failing test shows the whole list and
// not just how many there are; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines) {
        all += l + "\n";
    }
    return all;
}

TEST(PictureLintTest, TheGeneratedPicturesAreSound)
{
    // The lint takes the resource root, the source directories to search and the manifest's path.
    // Here they are the real ones, so a failure points at the game's content or code and not at
    // this test.
    halyard::tools::PictureLint lint(HALYARD_RESOURCES, {std::string(HALYARD_SOURCE_DIR) + "/Classes"},
                                     std::string(HALYARD_SOURCE_DIR) + "/content/art/pictures.txt");
    const std::vector<std::string> violations = lint.run();
    EXPECT_TRUE(violations.empty()) << joined(violations);
}

// A sheet plist with the given frames (name, width, height).
std::string sheet(const std::vector<std::tuple<std::string, int, int>>& frames, const std::string& texture)
{
    // The XML is joined by hand and nothing is escaped, so a frame name must not hold characters
    // such as & or <. Every frame sits at 0,0 and they overlap; only names, sizes and the
    // texture's name differ between frames and sheets.
    std::string s = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (const auto& [name, w, h] : frames) {
        // A 32 by 18 picture gives "{32,18}", used both inside the frame rectangle
        // "{{0,0},{32,18}}" and as the source size, so the two agree.
        const std::string size = "{" + std::to_string(w) + "," + std::to_string(h) + "}";
        s += "<key>" + name + "</key><dict><key>frame</key><string>{{0,0}," + size +
             "}</string><key>sourceSize</key><string>" + size + "</string></dict>";
    }
    s += "</dict><key>metadata</key><dict><key>textureFileName</key><string>" + texture +
         "</string></dict></dict></plist>\n";
    return s;
}

// The sound world: a Graphic sheet, an enemy sheet, a font with its page, a tower record,
// an enemy record, code that names pictures and a family, and the manifest that lists them.
struct World {
    // The resources and the sources lie under separate roots because the lint is given them
    // separately. Each World writes its own files, so a fault put into one does not carry over to
    // the next test.
    keel::test::TempDir resources;
    keel::test::TempDir source;

    World()
    {
        // The ring's frames run from circle_0 to circle_4 without a gap because GUIWin.cpp below
        // builds their names from a number. A fault that rewrites this sheet has to repeat every
        // other frame, or it would cause more than one violation.
        resources.write("PackContent/Graphic.plist", sheet({{"GUI/GUIWin/bg.png", 32, 18},
                                                            {"GUI/GUIWin/circle_0.png", 8, 8},
                                                            {"GUI/GUIWin/circle_1.png", 8, 8},
                                                            {"GUI/GUIWin/circle_2.png", 8, 8},
                                                            {"GUI/GUIWin/circle_3.png", 8, 8},
                                                            {"GUI/GUIWin/circle_4.png", 8, 8},
                                                            {"Tower/Tower0/Tower0_0.png", 56, 56}},
                                                           "Graphic.pvr.ccz"));
        resources.write("PackContent/Graphic.pvr.ccz", "texture");
        // The two frames match the NumFrame of 2 in Config/Enemy/Enemy0.plist below; change one
        // and the other must follow.
        resources.write("PackContent/Enemy0.plist",
                        sheet({{"Enemy0_0.png", 36, 36}, {"Enemy0_1.png", 36, 36}}, "Enemy0.pvr.ccz"));
        resources.write("PackContent/Enemy0.pvr.ccz", "texture");
        // The page is named without a directory and is looked up beside the font, so it has to be
        // written as fonts/font_game-export.png.
        resources.write("fonts/font_game-export.txt",
                        "common lineHeight=40 base=30\npage id=0 file=\"font_game-export.png\"\n");
        resources.write("fonts/font_game-export.png", "page");
        resources.write("Config/Tower/Tower0_0.plist",
                        "<plist><dict><key>Img</key><string>Tower/Tower0/Tower0_0.png</string></dict></plist>");
        // Img is a prefix here, not a whole name: with NumFrame 2 it stands for Enemy0_0.png and
        // Enemy0_1.png. The frames must be in the sheet that shares the record's name,
        // PackContent/Enemy0.plist.
        resources.write("Config/Enemy/Enemy0.plist",
                        "<plist><dict><key>Img</key><string>Enemy0_</string>"
                        "<key>NumFrame</key><integer>2</integer></dict></plist>");
        // The first line names a picture that exists nowhere, so the world is only sound if the
        // lint skips comments. The others cover a full name, a name built round a number, and a
        // file that is not in a sheet.
        source.write("Classes/GUI/GUIWin.cpp",
                     "// \"GUI/GUIWin/commented_out.png\" is not read\n"
                     "auto bg = \"GUI/GUIWin/bg.png\";\n"
                     "auto ring = std::string(\"GUI/GUIWin/circle_\") + std::to_string(i) + \".png\";\n"
                     "auto font = \"fonts/font_game-export.txt\";\n");
        // A "sheet" line applies to the pictures listed after it. Only one of the sheet's seven
        // frames is listed, so a frame missing from the manifest does not count as a violation.
        source.write("content/art/pictures.txt", "sheet PackContent/Graphic\nGUI/GUIWin/bg.png 32x18 backdrop\n");
    }

    std::vector<std::string> lint() const
    {
        // A new lint is built on each call and reads the files as they are then, so a fault may be
        // applied to a World that already exists.
        halyard::tools::PictureLint lint(resources.path(), {source.file("Classes")},
                                         source.file("content/art/pictures.txt"));
        return lint.run();
    }
};

TEST(PictureLintTest, TheSmallWorldIsSound)
{
    World world;
    // The second run happens only on failure, since gtest does not evaluate the streamed message
    // when the check holds.
    EXPECT_TRUE(world.lint().empty()) << joined(world.lint());
}

struct Fault {
    const char* name;
    // Turns a sound World into one with a single fault, by adding a file or writing an existing
    // one again in full.
    std::function<void(World&)> apply;
    const char* expected;  // the one violation contains this
};

// Lets gtest print the fault's name; without it the parameter would be shown as raw bytes.
void PrintTo(const Fault& f, std::ostream* os)
{
    *os << f.name;
}

class PictureLintFaultTest : public ::testing::TestWithParam<Fault> {};

TEST_P(PictureLintFaultTest, IsReportedWithTheFileAndTheName)
{
    World world;
    GetParam().apply(world);
    const std::vector<std::string> violations = world.lint();
    // Exactly one violation also proves that a fault sets off no follow-up reports. It has to be
    // an ASSERT, because the next line reads the first element.
    ASSERT_EQ(violations.size(), 1U) << joined(violations);
    EXPECT_NE(violations[0].find(GetParam().expected), std::string::npos) << violations[0];
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PictureLintFaultTest,
    ::testing::Values(
        Fault{"CodeNamesAMissingPicture",
              [](World& w) { w.source.write("Classes/GUI/GUILose.cpp", "auto p = \"GUI/GUILose/LOSE.png\";\n"); },
              "Classes/GUI/GUILose.cpp:1: \"GUI/GUILose/LOSE.png\": no sheet frame or file"},
        Fault{"AFamilyMemberIsMissing",
              [](World& w) {
                  // Only circle_3 is left out. Since circle_4 is still there, the family has a
                  // hole in its middle rather than a shorter run.
                  w.resources.write("PackContent/Graphic.plist", sheet({{"GUI/GUIWin/bg.png", 32, 18},
                                                                        {"GUI/GUIWin/circle_0.png", 8, 8},
                                                                        {"GUI/GUIWin/circle_1.png", 8, 8},
                                                                        {"GUI/GUIWin/circle_2.png", 8, 8},
                                                                        {"GUI/GUIWin/circle_4.png", 8, 8},
                                                                        {"Tower/Tower0/Tower0_0.png", 56, 56}},
                                                                       "Graphic.pvr.ccz"));
              },
              "\"GUI/GUIWin/circle_3.png\""},
        Fault{"ATowerRecordNamesAMissingPicture",
              [](World& w) {
                  // Adds a second record and uses the key ImgFloor, so the lint must check more
                  // keys than Img and name the right one in its report.
                  w.resources.write("Config/Tower/Tower0_1.plist",
                                    "<plist><dict><key>ImgFloor</key><string>Tower/Tower0/Floor0_1.png</string>"
                                    "</dict></plist>");
              },
              "Config/Tower/Tower0_1.plist: ImgFloor: \"Tower/Tower0/Floor0_1.png\""},
        Fault{"AnEnemyHasMoreFramesThanItsSheet",
              [](World& w) {
                  // Frames count from zero: of the three asked for, 0 and 1 are in the sheet, so
                  // the report is about frame 2.
                  w.resources.write("Config/Enemy/Enemy0.plist",
                                    "<plist><dict><key>Img</key><string>Enemy0_</string>"
                                    "<key>NumFrame</key><integer>3</integer></dict></plist>");
              },
              "\"Enemy0_2.png\": frame 2 of 3 is not in PackContent/Enemy0.plist"},
        Fault{"AnEnemyFrameSitsInAnotherSheet",
              [](World& w) {
                  // The new sheet names Enemy0's texture because that file exists; a missing one
                  // would add a second violation.
                  w.resources.write("PackContent/Enemy1.plist", sheet({{"Enemy1_0.png", 36, 36}}, "Enemy0.pvr.ccz"));
                  // Enemy0_0.png does exist, but in Enemy0's sheet. Finding the name somewhere is
                  // not enough for an enemy: it must be in the sheet of its own record.
                  w.resources.write("Config/Enemy/Enemy1.plist",
                                    "<plist><dict><key>Img</key><string>Enemy0_</string>"
                                    "<key>NumFrame</key><integer>1</integer></dict></plist>");
              },
              "Config/Enemy/Enemy1.plist: Img: \"Enemy0_0.png\": frame 0 of 1 is not in PackContent/Enemy1.plist"},
        Fault{"AFontLacksItsPage",
              [](World& w) { w.resources.write("fonts/font_game-export.txt", "page id=0 file=\"other.png\"\n"); },
              "its page \"fonts/other.png\" is missing"},
        Fault{"ASheetNamesATextureThatIsNotThere",
              [](World& w) {
                  // Both frames are repeated so that Enemy0's record still finds them and only the
                  // texture's name is wrong.
                  w.resources.write("PackContent/Enemy0.plist",
                                    sheet({{"Enemy0_0.png", 36, 36}, {"Enemy0_1.png", 36, 36}}, "Gone.pvr.ccz"));
              },
              "PackContent/Enemy0.plist: metadata.textureFileName: names \"Gone.pvr.ccz\""},
        Fault{"TheManifestGivesAnotherSize",
              [](World& w) {
                  w.source.write("content/art/pictures.txt",
                                 "sheet PackContent/Graphic\n\nGUI/GUIWin/bg.png 32x20 x\n");
              },
              "pictures.txt:3: GUI/GUIWin/bg.png: is 32x18, not 32x20"},
        Fault{"TheManifestPutsAPictureInAnotherSheet",
              [](World& w) {
                  // There is no Loading sheet in this world, yet one report is expected: the
                  // picture's, not another for the sheet.
                  w.source.write("content/art/pictures.txt", "sheet PackContent/Loading\nGUI/GUIWin/bg.png 32x18 x\n");
              },
              "is in PackContent/Graphic.plist, not in PackContent/Loading.plist"}));

}  // namespace
