// A test fixture that starts the game as the launcher does: the headless engine on the
// generated content, the delegate's launch (view, MainScene and its scene, the game manager's
// start), sound into a recording backend, and frames until the splash hands over to the world
// map.
#pragma once

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "GUI/GUIManager.h"
#include "Game/GameManager.h"
#include "HeadlessApp.h"
#include "audio/AudioEngine.h"
#include "audio/RecordingAudioBackend.h"
#include "render/TextureCache.h"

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

    // Steps frames (background loads complete through the main-thread queue) until `done`, for
    // at most a generous number of frames.
    template <class Condition>
    bool stepUntil(Condition done)
    {
        for (int frame = 0; frame < 5000 && !done(); ++frame) {
            headless.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    // The same, but every background load queued so far is finished before each frame, so a
    // load takes no game time however busy the machine: for tests whose outcome depends on
    // the pictures arriving before a loading screen gives up waiting at 70 %.
    template <class Condition>
    bool stepUntilLoaded(Condition done)
    {
        for (int frame = 0; frame < 5000 && !done(); ++frame) {
            keel::TextureCache::getInstance()->waitForWorker();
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
