#include "Battle/ObjectManager.h"

#include "Game/GameManager.h"

ObjectManager* ObjectManager::instance = nullptr;

ObjectManager* ObjectManager::getInstance()
{
    if (instance == nullptr) {
        instance = new ObjectManager();
    }
    return instance;
}

void ObjectManager::initMap(int map)
{
    idMap = map;
    timePlay = 0.0F;
}

void ObjectManager::update(float dt)
{
    for (float* cooldown : {&timeSoundFire, &timeSoundElectricity, &timeSoundRocket, &timeSoundGun}) {
        if (*cooldown > 0.0F) {
            *cooldown -= dt;
        }
    }
    if (GameManager::getInstance()->getState() == GameState::PLAYING) {
        timePlay += dt;
    }
}

void ObjectManager::updateState(GameState state)
{
    lastState = state;
}

void ObjectManager::removeAllEnemy()
{
    for (const keel::Ref<keel::Node>& enemy : listEnemy) {
        enemy->removeFromParent(true);
    }
    listEnemy.clear();
}

void ObjectManager::removeAllTower()
{
    for (const keel::Ref<Tower>& tower : listTower) {
        tower->removeFromParent(true);
    }
    listTower.clear();
}
