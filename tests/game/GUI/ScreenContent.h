// The content of the flow screens' tests: the generated pictures, with stand-ins at the
// manifest's sizes (StandInPictures.h) for those the content lacks yet, and while it lacks the
// title font "fonts/font_game-export.txt", a copy of the game's "fonts/font.fnt" under that
// name, and while it lacks the lose screen's flame, a small fire effect. The folder is searched before the generated
// content.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../StandInPictures.h"
#include "TempDir.h"
#include "render/TextureCache.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

namespace flow_test {

// Every picture the flow screens name (manifest names).
inline std::vector<std::string> flowPictureNames()
{
    std::vector<std::string> names = {
        "GUISplash/Loading.jpg",
        "GUISplash/loading_bg.png",
        "GUISplash/loading_full.png",
        "GUI/GUILoadingMap/door_1.png",
        "GUI/GUILoadingMap/door_2.png",
        "GUI/GUILoadingMap/loading.png",
        "GUI/GUIWin/bg.png",
        "GUI/GUIWin/win_0.png",
        "GUI/GUIWin/win_1.png",
        "GUI/GUIWin/star_1_over.png",
        "GUI/GUIWin/star_1.png",
        "GUI/GUIWin/btn_home.png",
        "GUI/GUIWin/btn_share.png",
        "GUI/GUIWin/btn_rate.png",
        "GUI/GUIWin/btn_next.png",
        "GUI/GUILose/lose_0.png",
        "GUI/GUILose/lose_1.png",
        "GUI/GUILose/LOSE.png",
        "GUI/GUILose/btn_replay.png",
        "GUI/GUISetting/dialog.png",
        "GUI/GUISetting/btn_resume.png",
        "GUI/GUISetting/btn_restart.png",
        "GUI/GUISetting/btn_on.png",
        "GUI/GUISetting/btn_off.png",
        "GUI/GUISetting/btn_getmoney.png",
        "GUI/GUISetting/btn_gethealth.png",
        "GUI/GUISetting/btn_exit.png",
        "GUI/GUISetting/btn_close.png",
        "GUI/GUISetting/btn_feedback.png",
        "GUI/GUISetting/btn_fanpage.png",
        "GUI/GUISetting/btn_ok.png",
        "GUI/GUIRate/dialog_bg.png",
        "GUI/GUIRate/btn_later.png",
        "GUI/GUIRate/btn_cancel.png",
        "GUI/GUIGetHealth/bg.png",
        "GUI/GUIGetHealth/btn_ok.png",
        "GUI/GUIMoneyHealthTutorial/popup_new_2.png",
        "GUI/GUIMoneyHealthTutorial/arrow.png",
        "GUI/GUIMoneyHealthTutorial/btn_next_new.png",
        "Map/bg.jpg",
        "GUI/GUIHome/ruler.png",
        "GUI/GUIHome/bar1.png",
        "GUI/GUIHome/btn_moregame_1.png",
        "GUI/GUIHome/btn_seting_select.png",
        "GUI/GUIHome/select_stage.png",
        "GUI/GUIMapInfo/bar2.png",
        "GUI/GUIMapInfo/btn_normal.png",
        "GUI/GUIMapInfo/btn_hard.png",
        "GUI/GUIMapInfo/lock_gun.png",
        "GUI/GUIMapInfo/btn_play_0.png",
        "GUI/GUIMapInfo/btn_play_1.png",
    };
    for (int i = 0; i < 5; ++i) {
        names.push_back("GUI/GUIWin/circle_" + std::to_string(i) + ".png");
        names.push_back("GUI/GUIWin/misson_complete_" + std::to_string(i) + ".png");
    }
    for (int i = 0; i < 20; ++i) {
        names.push_back("GUI/GUIHome/" + std::to_string(i) + ".png");
        names.push_back("GUI/GUIHome/" + std::to_string(i) + "_.png");
        names.push_back("Map/MiniMap/map_mini_" + std::to_string(i) + ".jpg");
    }
    for (int i = 0; i < 8; ++i) {
        names.push_back("GUI/GUIHome/select_" + std::to_string(i) + ".png");
    }
    for (int i = 0; i < 4; ++i) {
        names.push_back("GUI/GUIHome/star_" + std::to_string(i) + ".png");
    }
    for (int i = 0; i < 6; ++i) {
        names.push_back("GUI/GUIControl/BtnTower" + std::to_string(i) + ".png");
    }
    return names;
}

// Whether the sprite shows the picture of that name (a frame of a loaded sheet, else the file).
inline bool showsPicture(const keel::Sprite* sprite, const std::string& name)
{
    if (const keel::SpriteFrame* frame = keel::SpriteFrameCache::getInstance()->findFrame(name)) {
        return sprite->showsFrame(frame);
    }
    const keel::Texture* texture = keel::TextureCache::getInstance()->findTexture(name);
    return texture != nullptr && sprite->getTexture() == texture;
}

inline std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Writes a stand-in at the manifest's size for every flow picture the content lacks, and the
// title font while the content lacks it; `resources` is the generated content.
inline void writeScreenContent(const keel::test::TempDir& dir, const std::string& resources)
{
    halyard_test::writeStandInPictures(dir, flowPictureNames());
    if (!std::filesystem::exists(resources + "/Particle/EyeFire.plist")) {
        dir.write("Particle/EyeFire.plist",
                  readBytes(std::string(HALYARD_TEST_FIXTURES) + "/fuzz/particle/fire.plist"));
    }
    if (!std::filesystem::exists(resources + "/fonts/font_game-export.txt")) {
        dir.write("fonts/font_game-export.txt", readBytes(resources + "/fonts/font.fnt"));
        dir.write("fonts/font.png", readBytes(resources + "/fonts/font.png"));
    }
}

}  // namespace flow_test
