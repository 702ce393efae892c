// The game's sound files as empty stand-ins in a folder searched before the content, for tests
// that play sound into the recording backend (which never decodes what it is given).
#pragma once

#include <string>

#include "TempDir.h"
#include "io/Files.h"

inline void useStandInSounds(const keel::test::TempDir& folder, const std::string& resources)
{
    for (const char* name : {"Audio/BackgroundMusic.mp3", "Audio/Home.mp3", "Audio/MachineGun.mp3", "Audio/Rocket.mp3",
                             "Audio/Electricity.mp3", "Audio/Fire.mp3", "Audio/Tank.mp3", "Audio/Upgrade.wav",
                             "Audio/BtnPlay.wav", "Audio/BtnTouch.wav", "Audio/Beep.wav",
                             "Audio/OpenDoor.wav", "Audio/MissionComplete.mp3", "Audio/Defeat.wav"}) {
        folder.write(name, "stand-in");
    }
    keel::Files::getInstance()->setSearchPaths({folder.path(), resources});
}
