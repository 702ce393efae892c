#include "Data/DataEnemy.h"

#include <utility>

#include "Game/GameManager.h"

DataEnemy::DataEnemy(int32_t idIn, EnemyType typeIn, float speedIn, float healthIn, int32_t numFrameIn, float offsetYIn,
                     int32_t moneyIn, std::string imgIn)
    : id(idIn),
      type(typeIn),
      speed(speedIn),
      health(healthIn),
      numFrame(numFrameIn),
      offsetY(offsetYIn),
      money(moneyIn),
      img(std::move(imgIn))
{}

float DataEnemy::getHealth() const
{
    return getHealth(GameManager::getInstance()->isHard);
}

float DataEnemy::getHealth(bool hard) const
{
    if (hard || id <= 1) {
        return health;
    }
    // The factors are applied in double and rounded back to float, except 0.75, which is exact in
    // float and applied there; the rounding matters to the last bit of the health bar.
    double factor = 0.9;
    switch (id) {
    case 2:
    case 3:
    case 7:
    case 8:
    case 9:
        factor = 0.83;
        break;
    case 4:
        return health * 0.75F;
    case 5:
        factor = 0.78;
        break;
    case 6:
    case 10:
        factor = 0.8;
        break;
    default:
        break;
    }
    return static_cast<float>(static_cast<double>(health) * factor);
}
