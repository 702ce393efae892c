// A test fixture that starts the game as the launcher does: the headless engine on the
// generated content, the delegate's launch (view, MainScene and its scene, the game manager's
// start), sound into a recording backend, and frames until the splash hands over to the world
// map.
#pragma once

#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "GUI/GUIManager.h"
#include "Game/GameManager.h"
#include "HeadlessApp.h"
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioBackend.h"

class BootedGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        recorder = keel::AudioEngine::getInstance()->useRecordingBackend();
        headless.app().setDelegate(&delegate);
    }

    // Launches the game; with `finishSplash` frames are stepped until the splash has loaded.
    void boot(bool finishSplash = true)
    {
        ASSERT_TRUE(delegate.onLaunched());
        if (finishSplash) {
            ASSERT_TRUE(stepUntil([this]() { return !gui()->guiSplash->isShown(); }));
        }
    }

    // Steps frames until `done`, for at most a generous number of frames. Each frame first waits
    // for the background picture loads asked for so far (HeadlessApp::step), so a load takes no
    // game time however busy the machine, and a loading screen never gives up waiting at 70 %.
    template <class Condition>
    bool stepUntil(Condition done)
    {
        for (int frame = 0; frame < 5000 && !done(); ++frame) {
            headless.step();
        }
        return done();
    }

    GameManager* game() { return GameManager::getInstance(); }
    GUIManager* gui() { return GUIManager::getInstance(); }

    keel::test::HeadlessApp headless{1280, 720, HALYARD_RESOURCES};
    AppDelegate delegate;
    keel::RecordingAudioBackend* recorder = nullptr;
};
