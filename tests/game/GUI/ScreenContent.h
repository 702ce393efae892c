// Stand-in pictures for the flow screens' tests: every picture the splash, loading, world-map,
// map-information, result and dialog screens name, as one-coloured PNGs of fixed sizes, each in
// a colour of its own so a capture shows which picture lies where, and the title font
// "fonts/font_game-export.txt" (a copy of the game's "fonts/font.fnt"). The folder is searched
// before the generated content.
#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "TestPictures.h"
#include "core/Color.h"
#include "render/ImageCodec.h"

namespace flow_test {

struct StandInPicture {
    std::string name;
    int width;
    int height;
};

inline std::vector<StandInPicture> standInPictures()
{
    std::vector<StandInPicture> pictures = {
        {"GUISplash/Loading.jpg", 1280, 960},
        {"GUISplash/loading_bg.png", 600, 40},
        {"GUISplash/loading_full.png", 580, 28},
        {"GUI/GUILoadingMap/door_1.png", 668, 720},
        {"GUI/GUILoadingMap/door_2.png", 668, 720},
        {"GUI/GUILoadingMap/loading.png", 80, 80},
        {"GUI/GUIWin/bg.png", 64, 64},
        {"GUI/GUIWin/win_0.png", 900, 200},
        {"GUI/GUIWin/win_1.png", 900, 200},
        {"GUI/GUIWin/star_1_over.png", 110, 104},
        {"GUI/GUIWin/star_1.png", 110, 104},
        {"GUI/GUIWin/btn_home.png", 120, 110},
        {"GUI/GUIWin/btn_share.png", 120, 90},
        {"GUI/GUIWin/btn_rate.png", 120, 90},
        {"GUI/GUIWin/btn_next.png", 120, 110},
        {"GUI/GUILose/lose_0.png", 900, 200},
        {"GUI/GUILose/lose_1.png", 900, 200},
        {"GUI/GUILose/LOSE.png", 420, 150},
        {"GUI/GUILose/btn_replay.png", 120, 110},
        {"GUI/GUISetting/dialog.png", 640, 560},
        {"GUI/GUISetting/btn_resume.png", 220, 90},
        {"GUI/GUISetting/btn_restart.png", 220, 90},
        {"GUI/GUISetting/btn_on.png", 100, 60},
        {"GUI/GUISetting/btn_off.png", 100, 60},
        {"GUI/GUISetting/btn_getmoney.png", 220, 90},
        {"GUI/GUISetting/btn_gethealth.png", 220, 90},
        {"GUI/GUISetting/btn_exit.png", 220, 90},
        {"GUI/GUISetting/btn_close.png", 70, 70},
        {"GUI/GUISetting/btn_feedback.png", 220, 90},
        {"GUI/GUISetting/btn_fanpage.png", 220, 90},
        {"GUI/GUISetting/btn_ok.png", 180, 80},
        {"GUI/GUIRate/dialog_bg.png", 700, 460},
        {"GUI/GUIRate/btn_later.png", 180, 80},
        {"GUI/GUIRate/btn_cancel.png", 180, 80},
        {"GUI/GUIGetHealth/bg.png", 300, 120},
        {"GUI/GUIGetHealth/btn_ok.png", 160, 60},
        {"GUI/GUIMoneyHealthTutorial/popup_new_2.png", 520, 200},
        {"GUI/GUIMoneyHealthTutorial/arrow.png", 60, 70},
        {"GUI/GUIMoneyHealthTutorial/btn_next_new.png", 150, 60},
        {"Map/bg.jpg", 2800, 960},
        {"GUI/GUIHome/ruler.png", 1280, 40},
        {"GUI/GUIHome/bar1.png", 480, 80},
        {"GUI/GUIHome/btn_moregame_1.png", 100, 100},
        {"GUI/GUIHome/btn_seting_select.png", 90, 90},
        {"GUI/GUIHome/select_stage.png", 60, 80},
        {"GUI/GUIMapInfo/bar2.png", 1280, 150},
        {"GUI/GUIMapInfo/btn_normal.png", 140, 50},
        {"GUI/GUIMapInfo/btn_hard.png", 140, 50},
        {"GUI/GUIMapInfo/lock_gun.png", 90, 90},
    };
    for (int i = 0; i < 5; ++i) {
        pictures.push_back({"GUI/GUIWin/circle_" + std::to_string(i) + ".png", 600 - 80 * i, 600 - 80 * i});
        pictures.push_back({"GUI/GUIWin/misson_complete_" + std::to_string(i) + ".png", 500, 120});
    }
    for (int i = 0; i < 20; ++i) {
        pictures.push_back({"GUI/GUIHome/" + std::to_string(i) + ".png", 90, 90});
        pictures.push_back({"GUI/GUIHome/" + std::to_string(i) + "_.png", 90, 90});
        pictures.push_back({"Map/MiniMap/map_mini_" + std::to_string(i) + ".jpg", 200, 130});
    }
    for (int i = 0; i < 8; ++i) {
        pictures.push_back({"GUI/GUIHome/select_" + std::to_string(i) + ".png", 160, 160});
    }
    for (int i = 0; i < 4; ++i) {
        pictures.push_back({"GUI/GUIHome/star_" + std::to_string(i) + ".png", 100, 40});
    }
    for (int i = 0; i < 6; ++i) {
        pictures.push_back({"GUI/GUIControl/BtnTower" + std::to_string(i) + ".png", 90, 90});
    }
    // Smaller than the play button's touch area, so the area shows in tests.
    pictures.push_back({"GUI/GUIMapInfo/btn_play_0.png", 240, 100});
    pictures.push_back({"GUI/GUIMapInfo/btn_play_1.png", 240, 100});
    return pictures;
}

// A colour of its own for each picture name (opaque, never black or white).
inline keel::Rgba pictureColor(const std::string& name)
{
    uint32_t hash = 2166136261U;
    for (const char c : name) {
        hash = (hash ^ static_cast<uint8_t>(c)) * 16777619U;
    }
    return keel::Rgba(static_cast<uint8_t>(40 + hash % 176), static_cast<uint8_t>(40 + (hash >> 8) % 176),
                      static_cast<uint8_t>(40 + (hash >> 16) % 176), 255);
}

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Writes every stand-in picture and the title font into `dir`; `resources` is where the game's
// own font is copied from.
inline void writeScreenContent(const keel::test::TempDir& dir, const std::string& resources)
{
    for (const StandInPicture& p : standInPictures()) {
        dir.write(p.name, "");
        ASSERT_TRUE(keel::ImageCodec::savePng(keel::test::solidImage(p.width, p.height, pictureColor(p.name)),
                                              dir.file(p.name)))
            << p.name;
    }
    dir.write("fonts/font_game-export.txt", readBytes(resources + "/fonts/font.fnt"));
    dir.write("fonts/font.png", readBytes(resources + "/fonts/font.png"));
}

}  // namespace flow_test
