/*
 * Listens for the release of F and flips the battle's speed. install() keeps one shared listener,
 * so calling it again while registered changes nothing; toggle() stores no speed of its own.
 */
#include "FastForward.h"

#include "Battle/ObjectManager.h"
#include "GUI/GUIControl.h"
#include "GUI/GUIManager.h"
#include "Game/GameManager.h"
#include "Game/GameState.h"
#include "app/Application.h"
#include "core/Log.h"

keel::Ref<keel::KeyListener> FastForward::listener;

void FastForward::install()
{
    // A reset engine (tests boot again in one process) has dropped the listener: register anew.
    if (listener && listener->isRegistered()) {
        return;
    }
    listener = keel::KeyListener::create();
    listener->onKeyReleased = [](keel::KeyCode code) {
        if (code == keel::KeyCode::F) {
            toggle();
        }
    };
    keel::Application::getInstance()->getInputDispatcher().addKeyListener(listener.get(), nullptr);
}

bool FastForward::toggle()
{
    const GameState state = GameManager::getInstance()->getState();
    const bool inBattle = state == GameState::PLAYING || state == GameState::PAUSED;
    // A paused battle passes too, provided its HUD is shown.
    if (!inBattle || !GUIManager::getInstance()->guiControl->isShown()) {
        return false;
    }
    ObjectManager* battle = ObjectManager::getInstance();
    // Worked out from the battle's current speed, so the key follows changes made elsewhere.
    const bool fast = battle->getRatioSpeed() != ObjectManager::RATIO_SPEED_FAST;
    battle->changeSpeed(fast);
    keel::log("fast forward %s", fast ? "on" : "off");
    return true;
}
