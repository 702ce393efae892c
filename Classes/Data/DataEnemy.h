// One kind of enemy, as read from its configuration file. Immutable after construction and
// shared by every enemy of that kind; the only computed value is the health, which normal mode
// lowers by a factor that depends on the kind.
#pragma once

#include <cstdint>
#include <string>

#include "Data/EnemyType.h"
#include "core/Object.h"

class DataEnemy : public keel::Object {
public:
    DataEnemy(int32_t id, EnemyType type, float speed, float health, int32_t numFrame, float offsetY, int32_t money,
              std::string img);

    int32_t getId() const { return id; }
    EnemyType getType() const { return type; }
    // Movement speed factor given to the enemy's path movement.
    float getSpeed() const { return speed; }
    // Health in the mode of the battle being started (GameManager's isHard, read at the moment
    // of the call, so enemies made after the mode changes get the new value).
    float getHealth() const;
    // Health in the given mode: hard keeps it whole, normal scales it by the kind's factor.
    float getHealth(bool hard) const;
    int32_t getNumFrame() const { return numFrame; }
    float getOffsetY() const { return offsetY; }
    // Bounty paid when the enemy is killed.
    int32_t getMoney() const { return money; }
    // Base name of the walking animation's frames (frame i is img + i + ".png").
    const std::string& getImg() const { return img; }

private:
    const int32_t id;
    const EnemyType type;
    const float speed;
    const float health;
    const int32_t numFrame;
    const float offsetY;
    const int32_t money;
    const std::string img;
};
