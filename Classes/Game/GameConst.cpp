/*
 * Gives the shared constants their storage; the four mesh values stay writable because
 * GameManager::initConst overwrites them at start-up.
 */
#include "Game/GameConst.h"

float GameConst::CELL_WIDTH = 10.0F;
float GameConst::CELL_HEIGHT = 10.0F;
float GameConst::OFFSET_X = 0.0F;
float GameConst::OFFSET_Y = 0.0F;
const float GameConst::ZOOM_OUT_MAX = 1.5F;
const keel::Rgb GameConst::COLOR_CIRCLE(33, 97, 230);
const char* const GameConst::UNITY_ADS_ZONE_HEALTH = "rewardedVideoHealth";
const char* const GameConst::UNITY_ADS_ZONE_MONEY = "rewardedVideoMoney";
