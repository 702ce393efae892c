// A test fixture that starts the game as the launcher does: the headless engine on the
// generated content, the delegate's launch (view, MainScene and its scene, the game manager's
// start), sound into a recording backend, and one frame so that the splash hands over to the
// world map.
#pragma once

#include <gtest/gtest.h>

#include "../StandInSounds.h"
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
        useStandInSounds(sounds, HALYARD_RESOURCES);
        headless.app().setDelegate(&delegate);
    }

    // Launches the game; with `finishSplash` the splash's frame is stepped too.
    void boot(bool finishSplash = true)
    {
        ASSERT_TRUE(delegate.onLaunched());
        if (finishSplash) {
            headless.step();
        }
    }

    GameManager* game() { return GameManager::getInstance(); }
    GUIManager* gui() { return GUIManager::getInstance(); }

    keel::test::HeadlessApp headless{1280, 720, HALYARD_RESOURCES};
    keel::test::TempDir sounds;
    AppDelegate delegate;
    keel::RecordingAudioBackend* recorder = nullptr;
};
