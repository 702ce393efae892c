/*
 * Strikes a chain of enemies within one call, then keeps that chain for the drawing.
 * fireToSingleTarget picks the chain, hurts it and starts timeLightning, which update counts down.
 * The draw hook reads the list and, once the time is over, only raises chainRunOut; the next
 * update empties the list, so it never changes during a draw.
 */
#include "Battle/ElectricityTower.h"

#include <algorithm>

#include "Battle/BattleParticles.h"
#include "Battle/ObjectManager.h"
#include "Battle/TowerShots.h"
#include "Data/DataTower.h"
#include "Game/GameConst.h"
#include "Game/GameManager.h"
#include "core/SeedSequence.h"

namespace {

// Larger than any distance on the battlefield.
constexpr float FAR_AWAY = 32767.0F;

}  // namespace

keel::Ref<ElectricityTower> ElectricityTower::create(DataTower* record)
{
    return keel::makeObject<ElectricityTower>(record);
}

bool ElectricityTower::init(DataTower* record)
{
    if (!Tower::init(record)) {
        return false;
    }
    effLightning = battle::makeEffect("Particle/Lightning.plist", keel::ParticleSystem::PositionType::RELATIVE,
                                      keel::ParticleSystem::DURATION_INFINITY, false);
    if (effLightning) {
        effLightning->setPosition(0.0F, 0.0F);
        nodeEff->addChild(effLightning);
    }
    nodeEff->setVisible(false);
    timeLightning = 0.0F;
    // Towers built together must not flicker alike: each draws its kinks from a seed of its own.
    boltRandom.seed(keel::nextSeed());
    // The hook captures a bare pointer to the tower, so it must not run after the tower is gone.
    commandDraw = [this](keel::DrawList& list, const keel::AffineTransform& nodeToWorld) {
        drawChain(list, nodeToWorld);
    };
    setDrawHook(commandDraw);
    return true;
}

void ElectricityTower::update(float dt)
{
    if (chainRunOut) {
        listLightning.clear();
        chainRunOut = false;
    }
    Tower::update(dt);
    if (timeLightning > 0.0F) {
        timeLightning -= dt;
    }
    nodeEff->setVisible(hasEnemyInRange);
    // Runs every frame with either value, not only when enemies come or go.
    enableSoundShoot(hasEnemyInRange);
}

Enemy* ElectricityTower::findNearestEnemy(const Enemy* from, const EnemyList& list, float reach)
{
    if (from == nullptr) {
        return nullptr;
    }
    float best = FAR_AWAY;
    Enemy* chosen = nullptr;
    for (const keel::Ref<Enemy>& enemy : list) {
        if (enemy.get() == from) {
            continue;
        }
        const float d = enemy->getPosition().distance(from->getPosition());
        // The limit shrinks as nearer enemies turn up: with reach 100 and distances 120, 80, 60,
        // 60, the first is passed over, 80 is taken, then the first 60.
        if (d < best && d <= reach) {
            chosen = enemy;
            best = d;
        }
    }
    return chosen;
}

void ElectricityTower::fireToSingleTarget(keel::Node* /*node*/, Enemy* enemy, int /*barrel*/)
{
    if (enemy == nullptr) {
        return;
    }
    timeLightning = dataTower->getFireTime();
    // A mark left by the previous chain would make the next update empty this new one.
    chainRunOut = false;
    listLightning.clear();
    listLightning.emplace_back(enemy);
    // The first enemy stays a candidate, so the chain may come back to it and strike it twice.
    EnemyList candidates = ObjectManager::getInstance()->listEnemy;
    const float reach = dataTower->getDistanceAffect() * GameConst::CELL_WIDTH;
    Enemy* current = enemy;
    for (int jump = 0; jump < NUM_JUMP; ++jump) {
        const keel::Ref<Enemy> next = findNearestEnemy(current, candidates, reach);
        if (!next) {
            break;  // from here on every jump would find nobody
        }
        // Bounds the repeats: with only A and B near and the shot at A, the chain becomes A, B, A,
        // and then no candidate is left.
        candidates.erase(std::find(candidates.begin(), candidates.end(), next));
        listLightning.push_back(next);
        current = next;
    }
    // A copy: a strike may kill, and the chain stays as it was for the drawing.
    const EnemyList chain = listLightning;
    for (const keel::Ref<Enemy>& struck : chain) {
        // An enemy that stands in the chain twice may have died at its first strike.
        if (struck->isDead) {
            continue;
        }
        struck->setHealth(struck->getHealth() - getDamage());
        struck->setEffLightningVisible(true);
        // setHealth stops at zero, so 30 health less 50 damage arrives here as exactly 0.
        if (struck->getHealth() <= 0.0F) {
            struck->die();
        }
    }
}

void ElectricityTower::drawLighting(keel::DrawList& list, float width, const keel::Vec2& start, const keel::Vec2& end,
                                    float kink)
{
    // From 50 the kink goes to 25, 12.5, 6.25 and 3.125, which is under 5: four halvings.
    if (kink < KINK_MIN) {
        list.addLine(start, end, width, COLOR_LIGHTNING);
        return;
    }
    // Two uniform numbers in [0, 1), x first.
    const float r1 = static_cast<float>(boltRandom() >> 8U) / 16777216.0F;
    // The upper 24 of 32 bits fit a float exactly, so the quotient cannot round up to 1.
    const float r2 = static_cast<float>(boltRandom() >> 8U) / 16777216.0F;
    // Each coordinate shifts by at most half the kink, 25 units either way at 50.
    const keel::Vec2 middle((start.x + end.x) / 2.0F + (r1 - 0.5F) * kink,
                            (start.y + end.y) / 2.0F + (r2 - 0.5F) * kink);
    // Both halves draw from one generator, so swapping these calls gives another bolt for the same
    // seed.
    drawLighting(list, width, middle, end, kink / 2.0F);
    drawLighting(list, width, start, middle, kink / 2.0F);
}

void ElectricityTower::drawChain(keel::DrawList& list, const keel::AffineTransform& /*nodeToWorld*/)
{
    if (GameManager::getInstance()->getState() != GameState::PLAYING) {
        return;  // the chain is kept for when the battle goes on
    }
    const keel::Node* battlefield = getParent();
    if (battlefield == nullptr) {
        return;
    }
    const float c = GameConst::CELL_WIDTH;
    // Tower and enemy positions are both converted as coordinates of the tower's parent.
    keel::Vec2 from = battlefield->convertToWorldSpace(getPosition());
    for (size_t i = 0; i < listLightning.size(); ++i) {
        const Enemy* struck = listLightning[i];
        if (struck == nullptr || struck->isDead) {
            break;
        }
        const keel::Vec2 to = battlefield->convertToWorldSpace(struck->getPosition());
        drawLighting(list, i == 0 ? c : c / 2.0F, from, to, KINK_START);
        from = to;
    }
    // Tested after the drawing, so a chain whose time ran out in one long frame can still show
    // once.
    if (timeLightning <= 0.0F) {
        chainRunOut = true;
    }
}

void ElectricityTower::enableSoundShoot(bool enable)
{
    ObjectManager* objects = ObjectManager::getInstance();
    if (enable) {
        battle::startSharedSound("Audio/Electricity.mp3", TIME_SOUND_ELECTRICITY, objects->timeSoundElectricity,
                                 soundId);
    } else {
        // The cooldown belongs to the object manager and is shared, while soundId is this tower's
        // own.
        battle::stopSharedSound(objects->timeSoundElectricity, soundId);
    }
}

void ElectricityTower::finishFire(keel::Node* /*node*/, Enemy* /*enemy*/) {}

void ElectricityTower::cleanAll()
{
    enableSoundShoot(false);
    listLightning.clear();
    Tower::cleanAll();
}
