/*
 * Keeps the figures of a running battle on screen and turns the player's touches into towers,
 * pauses and purchases. showGUI reads the map's data, builds the tower buttons from listWeapon and
 * then fills the counters; the setters store a value and redraw what depends on it, so other code
 * should change money or health through them. A touch is tried as a tower drag first, then as a
 * press on a component, then as a pick of a placed tower. While isDragging is set, the finger in
 * dragTouch owns the drag, and drop, cancel and hiding all end in finishDrag. The tutorial flag
 * narrows what touches may do, and a timer started by showGUI hands out pending rewards step by
 * step.
 */
#include "GUI/GUIControl.h"

#include <algorithm>
#include <string>

#include "Battle/ObjectManager.h"
#include "Data/DataManager.h"
#include "GUI/GUIManager.h"
#include "Game/GameConst.h"
#include "Game/GameManager.h"
#include "Halyard/HLayerMgr.h"
#include "Halyard/Utility/HUtility.h"
#include "Platform/CrossPlatform.h"
#include "action/FadeOut.h"
#include "action/MoveTo.h"
#include "action/RepeatForever.h"
#include "action/Sequence.h"
#include "core/Log.h"
#include "event/Touch.h"
#include "scene/ParticleSystem.h"

namespace {

constexpr const char* FONT = "fonts/font.fnt";
constexpr const char* FONT_WAVE = "fonts/font_wave.fnt";
constexpr const char* SOUND_TOUCH = "Audio/BtnTouch.wav";
constexpr const char* SOUND_BEEP = "Audio/Beep.wav";
// Stored flag, read with a default of true: the tutorial runs until endTutorial writes false.
constexpr const char* TUTORIAL_KEY = "CanShowTutorial";
constexpr const char* UPDATE_TIME_KEY = "updateTime";

// Green marks the player's money and a cost that can be paid; red marks a cost out of reach, low
// health or a spot where the dragged tower cannot stand.
const keel::Rgb GREEN(0, 255, 0);
const keel::Rgb RED(255, 0, 0);
const keel::Rgb WHITE(255, 255, 255);

// The snow over the battlefield: endless, slightly enlarged (128/99) to cover the width. It falls
// only over the snowy maps, the tundra's (15 to 19, the last of the pictures' four themes).
constexpr float SNOW_SCALE = 1.2929293F;
constexpr int FIRST_SNOWY_MAP = 15;
constexpr int LAST_SNOWY_MAP = 19;

// The drag point: up to 150 units left of the finger, pushed up to 100 units towards the top
// or bottom edge.
constexpr float DRAG_SHIFT_X = 300.0F;
// Caps the sideways shift. The uncapped shift would reach -300 at the left edge; the cap takes
// over once the finger is left of three quarters of the width.
constexpr float DRAG_SHIFT_X_MIN = -150.0F;
constexpr float DRAG_SHIFT_Y = 100.0F;

// Tower buttons fill the bottom bar from the right edge leftwards.
constexpr float TOWER_BUTTON_GAP = 8.0F;
constexpr float TOWER_BUTTON_MARGIN = 65.0F;

void playSound(const char* file)
{
    HUtility::playSound(file, false, 1.0F);
}

GameState gameState()
{
    return GameManager::getInstance()->getState();
}

// Sizes a circle picture to a radius in cells.
void scaleCircle(HImage* circle, float radiusCells)
{
    // The scale is the wanted diameter over the picture's own width. If a cell were 50 units wide,
    // a radius of 1.5 cells on a 200 unit picture would give 2 * 1.5 * 50 / 200 = 0.75. A picture
    // without width keeps its scale, which avoids a division by zero.
    const float width = circle->getContentSize().width;
    if (width > 0.0F) {
        circle->setScale(2.0F * radiusCells * GameConst::CELL_WIDTH / width);
    }
}

}  // namespace

// --- building --------------------------------------------------------------------------------

void GUIControl::initGUI()
{
    snow = keel::ParticleSystem::create("Particle/Snow_Effect.plist");
    // The effect is optional: snow stays null if it cannot be created, so every later use tests it
    // first.
    if (snow) {
        snow->setRemoveWhenDone(true);
        snow->setDuration(keel::ParticleSystem::DURATION_INFINITY);
        snow->setScale(SNOW_SCALE);
        addChild(snow);
    } else {
        keel::log("GUIControl: no snow effect");
    }

    imgTop = addImage("GUI/GUIControl/HeadBg.png", 0);
    imgTop->touchEnabled = false;
    imgBottom = addImage("GUI/GUIControl/BottomBg.png", 0);
    imgBottom->touchEnabled = false;
    // The two panels have no member of their own. Their tags serve to find them again for layout
    // and to recognise a press in onTouchImage.
    addImage("GUI/GUIControl/MoneyBg.png", TAG_MONEY);
    addImage("GUI/GUIControl/HealthBg.png", TAG_HEALTH);
    imgWavePanel = addImage("GUI/GUIControl/NextWaveBg.png", 0);
    imgWavePanel->touchEnabled = false;

    btnPlay = addImage("GUI/GUIControl/BtnPlay.png", TAG_PLAY);
    btnPause = addImage("GUI/GUIControl/BtnPause.png", TAG_PAUSE);
    btnSetting = addImage("GUI/GUIControl/BtnSetting.png", TAG_SETTING);
    for (HImage* button : {btnPlay, btnPause, btnSetting}) {
        button->pressEffect = true;
    }
    // The play and pause buttons share one spot, so exactly one may be visible. The play picture
    // stands for a running battle, not for an offer to start one.
    isPlaying = true;
    btnPlay->setVisible(true);
    btnPause->setVisible(false);

    lblMoney = addLabel("000", 0, FONT);
    lblMoney->setColor(GREEN);
    lblMoney->setScale(6.0F / 7.0F);
    lblHealth = addLabel("000", 0, FONT);
    lblHealth->setScale(5.0F / 7.0F);
    lblWave = addLabel("000", 0, FONT_WAVE);
    lblWave->setAlignment(keel::TextHAlignment::CENTER);
    lblCountdown = addLabel("000", 0, FONT);
    lblCountdown->setScale(0.8F);
    lblMoney->touchEnabled = false;
    lblHealth->touchEnabled = false;

    // Replaces the placeholder texts through the ordinary setters, so the labels must exist by
    // now. numWave is set before setCurWave because the wave label prints both numbers.
    setMoney(0);
    numWave = 0;
    setCurWave(0);
    setCountdown(0.0F);

    dragContainer = HContainer::create();
    dragContainer->setVisible(false);
    // Layer 4 moves and scales with the ground, so the dragged tower and its circles appear at the
    // size they will have once built.
    HLayerMgr::getInstance()->getLayer(4)->addChild(dragContainer, 1);
    imgCircleFloor = dragContainer->addImage("Tower/CircleFloor.png", 0);
    // Starts without a picture; onTouchBegan loads the one of the chosen kind at each drag.
    // imgDragTower is a plain pointer and relies on the container to keep the image alive after
    // this local reference ends.
    keel::Ref<HImage> dragTower = HImage::create();
    dragContainer->addImage(dragTower);
    imgDragTower = dragTower;
    imgCircleRange = dragContainer->addImage("Tower/CircleRange.png", 0);
    for (HImage* part : {imgCircleFloor, imgDragTower, imgCircleRange}) {
        part->touchEnabled = false;  // the holder shows the drag; it takes no touches
    }
}

void GUIControl::updateOrientationChanged()
{
    // Everything hangs from the top or stands on the bottom of the visible area, whose height
    // follows the window's shape.
    const keel::Size visible = HUtility::getVisibleSize();
    const float vw = visible.width;
    const float vh = visible.height;
    if (snow) {
        snow->setPosition(vw / 2.0F, vh);
    }
    imgTop->setPosition(vw / 2.0F, vh - imgTop->getHeight() / 2.0F);
    imgBottom->setPosition(vw / 2.0F, imgBottom->getHeight() / 2.0F);
    HImage* moneyPanel = getImage(TAG_MONEY);
    moneyPanel->setPosition(287.5F, vh - moneyPanel->getHeight() / 2.0F - 2.0F);
    HImage* healthPanel = getImage(TAG_HEALTH);
    healthPanel->setPosition(436.5F, vh - healthPanel->getHeight() / 2.0F - 2.0F);
    imgWavePanel->setPosition(925.5F, vh - imgWavePanel->getHeight() / 2.0F - 2.0F);
    btnPlay->setPosition(btnPlay->getWidth() / 2.0F + 20.0F, btnPlay->getHeight() / 2.0F);
    // Copies the place of btnPlay, so it has to come after btnPlay is positioned.
    btnPause->setPosition(btnPlay->getPosition());
    btnSetting->setPosition(vw - btnSetting->getWidth() / 2.0F, vh - btnSetting->getHeight() / 2.0F);
    // The labels are offset from their panels and from the top bar, so those must be placed first
    // or the texts would land at the old positions.
    lblMoney->setPosition(moneyPanel->getPosition() + keel::Vec2(8.0F, -8.0F));
    lblHealth->setPosition(healthPanel->getPosition() + keel::Vec2(8.0F, -18.0F));
    lblWave->setPosition(vw / 2.0F, imgTop->getPositionY() + 4.0F);
    lblCountdown->setPosition(imgWavePanel->getPosition() + keel::Vec2(0.0F, -8.0F));
    if (lblTutorial) {
        lblTutorial->setPosition(vw - 10.0F, 100.0F);
    }
}

void GUIControl::showGUI(int map)
{
    // A reward left over from an earlier battle must not carry over: it would be paid into the new
    // one, and onTouchBegan refuses touches while a bonus is pending.
    bonusHealth = 0;
    bonusMoney = 0;
    HUtility::stopPlayBackgroundMusic();
    HUtility::playBackgroundMusic("Audio/BackgroundMusic.mp3", true);
    loseCount = 0;
    isPlaying = true;
    ObjectManager::getInstance()->changeSpeed(false);  // every battle starts at normal speed

    const DataMap* dataMap = DataManager::getInstance()->getDataMap(map);
    // An unknown map gives an empty list, hence no tower buttons; initData then sets money, health
    // and wave count to zero.
    listWeapon = dataMap != nullptr ? dataMap->getListWeapon() : std::vector<int32_t>();

    HBaseGUI::showGUI(nullptr);
    if (snow) {
        // Elsewhere the snow neither shows nor runs.
        const bool snowy = map >= FIRST_SNOWY_MAP && map <= LAST_SNOWY_MAP;
        snow->setVisible(snowy);
        if (snowy) {
            snow->resume();
        } else {
            snow->pause();
        }
    }
    // Repeated here because isPlaying was reset above while the buttons may still show the paused
    // state of the last battle.
    btnPlay->setVisible(isPlaying);
    btnPause->setVisible(!isPlaying);

    // removeImage takes the button out of the HUD's components, not out of listBtnTower, so the
    // loop can run over the list; its references keep the buttons alive until the clear below.
    for (const keel::Ref<HImage>& button : listBtnTower) {
        removeImage(button);
    }
    listBtnTower.clear();
    for (size_t i = 0; i < listWeapon.size(); ++i) {
        addTowerButton(i);
    }

    // Comes after the buttons are built, because setMoney inside it also sets their opacity and
    // the colour of their costs.
    initData(map);

    isTutorial = false;
    HLayer* cover = HLayerMgr::getInstance()->getLayer(3);
    // Any map but the first drops the hand and text that an unfinished tutorial may have left on
    // layer 3. With imgHand null, setVisibleHand does nothing.
    if (map != 0) {
        if (imgHand) {
            cover->removeChild(imgHand, true);
            imgHand = nullptr;
        }
        if (lblTutorial) {
            cover->removeChild(lblTutorial, true);
            lblTutorial = nullptr;
        }
    } else {
        isTutorial = CrossPlatform::getBoolForKey(TUTORIAL_KEY, true);
        if (isTutorial) {
            // The hand and text may survive from an earlier, unfinished showing of the first map;
            // they are then reused instead of being added a second time.
            if (!imgHand) {
                imgHand = HImage::create("GUI/GUIControl/hand.png");
                imgHand->setAnchorPoint(keel::Vec2(1.0F, 0.5F));
                imgHand->touchEnabled = false;
                cover->addChild(imgHand);
            }
            if (!lblTutorial) {
                lblTutorial = HLabel::createWithBMFont("label tutorial", FONT, keel::TextHAlignment::RIGHT, 0, {});
                if (lblTutorial) {
                    lblTutorial->setAnchorPoint(keel::Vec2(1.0F, 0.0F));
                    lblTutorial->setPosition(HUtility::getVisibleSize().width - 10.0F, 100.0F);
                    lblTutorial->setScale(2.0F);
                    cover->addChild(lblTutorial);
                }
            }
            // Both stay hidden for now; they appear when setVisibleHand is called with a step,
            // after the opening zoom.
            imgHand->setVisible(false);
            if (lblTutorial) {
                lblTutorial->setVisible(false);
            }
            GUIManager::getInstance()->guiBackground->setEnableScroll(false);
            // Dims the second tower, since the tutorial accepts only kind 0. This must follow
            // initData, whose setMoney would otherwise overwrite the opacity. A map with a single
            // tower has no such button, hence the test.
            if (HImage* second = getImage(TAG_TOWER + 1)) {
                second->setOpacity(DIMMED);
            }
        }
    }

    if (!isTutorial) {
        // A tutorial left unfinished on the first map must not keep another map locked.
        GUIManager::getInstance()->guiBackground->setEnableScroll(true);
    }

    // The tick runs for as long as the schedule lasts and changes nothing while both bonuses are
    // zero.
    schedule([this](float dt) { updateTime(dt); }, PAYOUT_INTERVAL, UPDATE_TIME_KEY);
}

// Adds the button for listWeapon[index]. The tag follows the index, not the tower kind: the first
// button is always TAG_TOWER, whichever kind it builds.
void GUIControl::addTowerButton(size_t index)
{
    const int kind = listWeapon[index];
    HImage* button = addImage(("GUI/GUIControl/BtnTower" + std::to_string(kind) + ".png").c_str(),
                              TAG_TOWER + static_cast<int>(index));
    const float w = button->getWidth();
    const float h = button->getHeight();
    const float vw = HUtility::getVisibleSize().width;
    // Counts from the right edge to the button's centre. With a visible width of 1280 and buttons
    // 100 wide, index 0 lies at 1280 - (0 + 50 + 65) = 1165 and index 1 at 1280 - (108 + 50 + 65)
    // = 1057, which leaves a gap of 8.
    button->setPosition(vw - (static_cast<float>(index) * (w + TOWER_BUTTON_GAP) + w / 2.0F + TOWER_BUTTON_MARGIN),
                        h / 2.0F);
    // Without data for the kind the button gets no cost label. It still appears, but setMoney
    // keeps it dimmed and onTouchBegan refuses to drag from it.
    if (const DataTower* data = DataManager::getInstance()->getDataTower(kind, 0)) {
        keel::Ref<HLabel> cost =
            HLabel::createWithBMFont(HUtility::toString(data->getCostBuild()), FONT, keel::TextHAlignment::LEFT, 0, {});
        if (cost) {
            cost->setScale(0.7F);
            cost->setTag(TAG_COST_LABEL);
            cost->setPosition(w / 2.0F, h + 8.0F);
            button->addChild(cost);
        }
    } else {
        keel::log("GUIControl: no tower %d (\"%s\")", kind, DataManager::towerFileName(kind, 0).c_str());
    }
    // Added even when the tower data is missing, so that listBtnTower[i] and listWeapon[i] always
    // describe the same tower; setMoney and onTouchBegan pair them by index.
    listBtnTower.emplace_back(button);
}

void GUIControl::onHideGUI()
{
    // What belongs to the battle leaves with the HUD: the tutorial hand and text (on layer 3),
    // a tower being dragged (on layer 4) and the upgrade panel of a touched tower.
    setVisibleHand(false, 0, keel::Vec2());
    if (isDragging) {
        finishDrag();  // the finger's end will not come once the HUD is gone; nothing is built
    }
    GUIUpgradeTower* panel = GUIManager::getInstance()->guiUpgradeTower;
    if (panel->isShown()) {
        panel->hideGUI(false);
    }
}

void GUIControl::initData(int map)
{
    const DataMap* dataMap = DataManager::getInstance()->getDataMap(map);
    setMoney(dataMap != nullptr ? dataMap->getMoney() : 0);
    setHealth(dataMap != nullptr ? dataMap->getHealth() : 0, true);
    // Must precede setCurWave, which prints the total next to the current wave.
    numWave = dataMap != nullptr ? dataMap->getNumWave() : 0;
    setCurWave(1);
}

// --- counters --------------------------------------------------------------------------------

void GUIControl::setMoney(int value)
{
    money = value;
    if (lblMoney != nullptr) {
        lblMoney->setString("$" + HUtility::standardizeNumber(value));
    }
    // Bounded by both lists because showGUI refills listWeapon before it rebuilds the buttons, so
    // their lengths can differ in between.
    for (size_t i = 0; i < listBtnTower.size() && i < listWeapon.size(); ++i) {
        const DataTower* data = DataManager::getInstance()->getDataTower(listWeapon[i], 0);
        // The same comparison as in onTouchBegan, so a bright button is one the player can pay
        // for. Money equal to the cost is enough: 50 buys a tower that costs 50. A kind without
        // data counts as unaffordable.
        const bool affordable = data != nullptr && !(static_cast<float>(money) < data->getCostBuild());
        HImage* button = listBtnTower[i];
        button->setOpacity(affordable ? 255 : DIMMED);
        if (keel::Node* cost = button->getChildByTag(TAG_COST_LABEL)) {
            cost->setColor(affordable ? GREEN : RED);
        }
    }
}

void GUIControl::setHealth(int value, bool beep)
{
    health = value;
    if (lblHealth == nullptr) {
        return;  // not built yet: only the counter
    }
    lblHealth->setString(HUtility::toString(value));
    // With the limit at 4, health 5 is still white and silent, while 4 turns red and beeps if the
    // caller asks for it. The white branch also undoes the red after health is regained.
    if (health > HEALTH_LOW) {
        lblHealth->setColor(WHITE);
        return;
    }
    if (beep) {
        playSound(SOUND_BEEP);
    }
    lblHealth->setColor(RED);
    GUIGetHealth* offer = GUIManager::getInstance()->guiGetHealth;
    // The offer of extra health appears only after at least two losses since the last win or
    // showGUI, and not a second time while it is already open.
    if (!offer->isShown() && loseCount > 1) {
        offer->showGUI();
    }
}

void GUIControl::setCurWave(int wave)
{
    curWave = wave;
    if (lblWave != nullptr) {
        lblWave->setString("WAVE\n" + HUtility::toString(curWave) + "/" + HUtility::toString(numWave));
    }
}

void GUIControl::setCountdown(float seconds)
{
    const int whole = static_cast<int>(seconds);
    // Compared before countdown is overwritten, so that a beep marks a new whole second rather
    // than each call: 4.9 after 5.0 beeps, 4.8 after 4.9 does not.
    const bool changed = whole != countdown;
    countdown = whole;
    if (lblCountdown == nullptr) {
        return;
    }
    const GameState state = gameState();
    // Below one second the truncated value is 0 and the text falls through to the state words. A
    // won or lost battle shows its word even if seconds remain.
    if (countdown >= 1 && (state == GameState::PLAYING || state == GameState::PAUSED)) {
        lblCountdown->setString("DEFENSE IN " + HUtility::toString(countdown) + "s");
        if (countdown <= COUNTDOWN_BEEPS && changed) {
            playSound(SOUND_BEEP);  // the last four seconds beep once each
        }
        return;
    }
    switch (state) {
    case GameState::WIN:
        lblCountdown->setString("WIN");
        break;
    case GameState::LOSE:
        lblCountdown->setString("LOSE");
        break;
    default:
        lblCountdown->setString("DEFENDING");
        break;
    }
}

// Brings the HUD in line with a new battle state. The countdown text is chosen from GameManager's
// state, not from this parameter, so GameManager must already hold the new state when this is
// called.
void GUIControl::updateState(GameState state)
{
    switch (state) {
    case GameState::PLAYING:
        isPlaying = true;
        break;
    case GameState::PAUSED:
        isPlaying = false;
        break;
    case GameState::LOSE: {
        // Counts towards the health offer in setHealth; a win resets it. An offer still open is
        // closed, as the battle it was meant for is over.
        ++loseCount;
        GUIGetHealth* offer = GUIManager::getInstance()->guiGetHealth;
        if (offer->isShown()) {
            offer->hideGUI(false);
        }
        break;
    }
    case GameState::WIN:
        loseCount = 0;
        break;
    case GameState::NONE:
        break;
    }
    if (btnPlay != nullptr) {
        btnPlay->setVisible(isPlaying);
        btnPause->setVisible(!isPlaying);
    }
    // Passes the stored seconds back in to rewrite the text for the new state. The value is
    // unchanged, so this never beeps.
    setCountdown(static_cast<float>(countdown));
}

void GUIControl::updateTime(float /*dt*/)
{
    GameManager* game = GameManager::getInstance();
    // One health point per tick: a bonus of 3 takes three ticks, 1.5 s. setHealth is told not to
    // beep because the payout sounds its own beep just below.
    if (bonusHealth >= 1) {
        --bonusHealth;
        setHealth(health + 1, false);
        playSound(SOUND_BEEP);
        // A battle that is paused during the payout resumes with the last point paid; any other
        // state, such as a lost battle, is left alone.
        if (bonusHealth == 0 && game->getState() == GameState::PAUSED) {
            game->setState(GameState::PLAYING);
        }
    }
    // Pays in steps of 10, so a bonus of 100 takes ten ticks, 5 s. The end is tested with <=
    // because an amount that is not a multiple of the step passes below zero.
    if (bonusMoney >= 1) {
        bonusMoney -= PAYOUT_MONEY_STEP;
        setMoney(money + PAYOUT_MONEY_STEP);
        playSound(SOUND_BEEP);
        if (bonusMoney <= 0 && game->getState() == GameState::PAUSED) {
            game->setState(GameState::PLAYING);
        }
    }
}

// --- tutorial --------------------------------------------------------------------------------

void GUIControl::setVisibleHand(bool visible, int step, const keel::Vec2& point)
{
    // No hand means no tutorial, which lets callers such as onHideGUI call this without checking.
    if (!imgHand) {
        return;
    }
    imgHand->setVisible(visible);
    if (lblTutorial) {
        lblTutorial->setVisible(visible);
    }
    if (!visible) {
        // The actions repeat forever, so hiding has to stop them or they would go on running
        // unseen.
        imgHand->stopAllActions();
        if (lblTutorial) {
            lblTutorial->stopAllActions();
        }
        return;
    }
    imgHand->setAnchorPoint(keel::Vec2(1.0F, 1.0F));
    imgHand->stopAllActions();  // one sweep at a time
    std::string text;
    // Step 0 shows the drag itself: the hand glides from the first tower button to the middle of
    // the screen in 2 s, jumps back with a move of zero length and starts again. Without a button
    // it starts from where it stands.
    if (step == 0) {
        const keel::Size visibleSize = HUtility::getVisibleSize();
        keel::Vec2 start = imgHand->getPosition();
        if (const HImage* first = getImage(TAG_TOWER)) {
            start = first->getPosition();
        }
        imgHand->setPosition(start);
        imgHand->runAction(keel::RepeatForever::create(keel::Sequence::create(
            keel::MoveTo::create(2.0F, keel::Vec2(visibleSize.width / 2.0F, visibleSize.height / 2.0F)),
            keel::MoveTo::create(0.0F, start))));
        text = "Drag out towers";
    } else {
        // Later steps point at a fixed spot: the hand bobs 20 units up and back, one second per
        // cycle. The point must be in world space, because layer 3 does not follow the ground.
        imgHand->setPosition(point);
        imgHand->runAction(keel::RepeatForever::create(keel::Sequence::create(
            keel::MoveTo::create(0.5F, point + keel::Vec2(0.0F, 20.0F)), keel::MoveTo::create(0.5F, point))));
        text = step == 1 ? "Touch here to upgrade" : "Upgrade now!";
    }
    if (lblTutorial) {
        lblTutorial->setString(text);
        lblTutorial->stopAllActions();
        // A fade stopped halfway would leave the text partly transparent, so full opacity is
        // restored before the new blink of one second out and one second in.
        lblTutorial->setOpacity(255);
        keel::Ref<keel::FadeOut> fade = keel::FadeOut::create(1.0F);
        lblTutorial->runAction(keel::RepeatForever::create(keel::Sequence::create(fade, fade->reverse())));
    }
    imgHand->setLocalZOrder(2);
}

void GUIControl::endTutorial()
{
    // Makes repeated calls harmless, and keeps a call outside the tutorial from touching the
    // stored flag, the scrolling or the button.
    if (!isTutorial) {
        return;
    }
    isTutorial = false;
    CrossPlatform::setBoolForKey(TUTORIAL_KEY, false);
    HLayer* cover = HLayerMgr::getInstance()->getLayer(3);
    if (imgHand) {
        cover->removeChild(imgHand, true);
        imgHand = nullptr;
    }
    if (lblTutorial) {
        cover->removeChild(lblTutorial, true);
        lblTutorial = nullptr;
    }
    GUIManager::getInstance()->guiBackground->setEnableScroll(true);
    if (HImage* second = getImage(TAG_TOWER + 1)) {
        second->setOpacity(255);
    }
}

// --- buttons ---------------------------------------------------------------------------------

void GUIControl::onTouchImage(HImage* image, keel::Touch* /*touch*/)
{
    // During the tutorial no component reacts to a press, so the player can neither pause nor open
    // the settings or an advertisement.
    if (isTutorial) {
        return;
    }
    GameManager* game = GameManager::getInstance();
    switch (image->tag) {
    case TAG_PLAY:
    case TAG_PAUSE:
        playSound(SOUND_TOUCH);
        // After a win or a loss the press only makes its sound; isPlaying must not flip when there
        // is no battle to pause or resume.
        if (game->getState() == GameState::PLAYING || game->getState() == GameState::PAUSED) {
            isPlaying = !isPlaying;
            game->setState(isPlaying ? GameState::PLAYING : GameState::PAUSED);
        }
        break;
    case TAG_SETTING:
        playSound(SOUND_TOUCH);
        GUIManager::getInstance()->guiSetting->showGUI(false);
        break;
    case TAG_MONEY:
    case TAG_HEALTH: {
        playSound(SOUND_TOUCH);
        const bool forMoney = image->tag == TAG_MONEY;
        game->showRewardedAd(forMoney ? GameConst::UNITY_ADS_ZONE_MONEY : GameConst::UNITY_ADS_ZONE_HEALTH,
                             forMoney ? 1 : 2);
        CrossPlatform::logGoogleAnalytic("Click Ads", forMoney ? "Money" : "Health", "");
        break;
    }
    default:
        break;  // the bars and the tower buttons (drag sources)
    }
}

// --- touches ---------------------------------------------------------------------------------

keel::Vec2 GUIControl::dragPoint(const keel::Vec2& location)
{
    const keel::Size visible = HUtility::getVisibleSize();
    // The shift fades out towards the right edge, so the ground there stays within reach. At a
    // width of 1280, a finger at x = 1280 gives 0, at 1120 it gives -160 * 600 / 1280 = -75, and
    // from 960 leftwards it stays at -150.
    const float dx = std::max((location.x - visible.width) * DRAG_SHIFT_X * 2.0F / visible.width, DRAG_SHIFT_X_MIN);
    // Zero at mid-height and growing towards both edges: at a height of 720, y = 720 gives +100, y
    // = 180 gives -50 and y = 0 gives -100.
    const float dy = (location.y - visible.height / 2.0F) * DRAG_SHIFT_Y * 2.0F / visible.height;
    return {location.x + dx, location.y + dy};
}

keel::Vec2 GUIControl::dropPoint(const keel::Vec2& location) const
{
    // Layer 1 follows the ground's scroll and zoom, so converting into its space yields map
    // coordinates. Layer 4 follows the ground in the same way, which is why onTouchMoved can place
    // the drag holder with this result.
    return HLayerMgr::getInstance()->getLayer(1)->convertToNodeSpace(dragPoint(location));
}

bool GUIControl::canBuildAt(const keel::Vec2& point) const
{
    ObjectManager* objects = ObjectManager::getInstance();
    const DataMap* dataMap = DataManager::getInstance()->getDataMap(objects->getIdMap());
    if (dataMap == nullptr) {
        return false;  // no map, no ground to build on
    }
    // The map is asked in cells, the overlap test in map units. selectedTowerSize is in cells, so
    // it goes to the first as it is and to the second multiplied by the cell width.
    const keel::Vec2 cell(point.x / GameConst::CELL_WIDTH, point.y / GameConst::CELL_HEIGHT);
    return dataMap->isBuildableCircle(cell, selectedTowerSize) &&
           !objects->isOverlapTower(selectedTowerSize * GameConst::CELL_WIDTH, point);
}

void GUIControl::tintDragCircles(const keel::Rgb& color)
{
    imgCircleFloor->setColor(color);
    imgCircleRange->setColor(color);
}

void GUIControl::setTowerButtonsVisible(bool visible)
{
    for (const keel::Ref<HImage>& button : listBtnTower) {
        button->setVisible(visible);
    }
}

bool GUIControl::onTouchBegan(keel::Touch* touch)
{
    // Comes before everything else, so no drag, button or tower pick can interfere with the
    // counters while updateTime is still paying.
    if (bonusHealth > 0 || bonusMoney > 0) {
        return false;  // nothing while a reward is paid out
    }
    // One drag at a time: another finger meanwhile is routed like any touch.
    if (gameState() == GameState::PLAYING && !isDragging && isVisible()) {
        // The buttons are children of the HUD, so the touch is brought into the HUD's space before
        // it is compared with them.
        const keel::Vec2 p = convertToNodeSpace(touch->getLocation());
        for (size_t i = 0; i < listBtnTower.size() && i < listWeapon.size(); ++i) {
            if (!HUtility::detectTouchOnNode(listBtnTower[i], p, keel::Size())) {
                continue;
            }
            selectedTowerId = listWeapon[i];
            const DataTower* data = DataManager::getInstance()->getDataTower(selectedTowerId, 0);
            if (data == nullptr || static_cast<float>(money) < data->getCostBuild() ||
                (isTutorial && selectedTowerId != 0)) {
                return false;  // refused: the touch goes on to what lies below
            }
            // Remembered for the whole drag: canBuildAt tests with this size, and the drop builds
            // selectedTowerId.
            selectedTowerSize = data->getSize();
            scaleCircle(imgCircleFloor, selectedTowerSize);
            scaleCircle(imgCircleRange, data->getRange());
            tintDragCircles(GameConst::COLOR_CIRCLE);
            imgDragTower->initWithName(data->getImg().c_str());

            const keel::Vec2 shift(selectedTowerSize * GameConst::CELL_WIDTH,
                                   selectedTowerSize * GameConst::CELL_HEIGHT);
            dragContainer->setVisible(true);
            dragContainer->setPosition(
                HLayerMgr::getInstance()->getLayer(4)->convertToNodeSpace(dragPoint(touch->getLocation()) + shift));

            isDragging = true;
            // Moves, ends and cancels are matched against this id, so a second finger cannot steer
            // or finish the drag.
            dragTouch = touch->getId();
            GUIManager::getInstance()->guiBackground->setMeshVisible(true);
            setTowerButtonsVisible(false);
            ObjectManager* objects = ObjectManager::getInstance();
            // The footprints of the towers already placed show which ground is taken; their range
            // circles are hidden.
            objects->showTowerCircleSize(true);
            objects->showTowerCircleRange(false);
            return true;
        }
    }
    if (HBaseGUI::onTouchBegan(touch)) {
        return true;
    }
    return selectTower(touch);
}

bool GUIControl::selectTower(keel::Touch* touch)
{
    ObjectManager* objects = ObjectManager::getInstance();
    // Outside the tutorial the old selection is cleared first, so a touch on empty ground closes
    // the panel and hides the circles. During the tutorial the panel stays open.
    if (!isTutorial) {
        objects->showTowerCircleSize(false);
        objects->showTowerCircleRange(false);
        GUIManager::getInstance()->guiUpgradeTower->hideGUI(false);
    }
    // A copy: opening the panel must not be disturbed by the list changing.
    const std::vector<keel::Ref<Tower>> towers = objects->listTower;
    for (const keel::Ref<Tower>& tower : towers) {
        if (tower->imgCircleSize == nullptr) {
            continue;
        }
        // Tested whether the circle shows or not.
        const keel::Vec2 p = tower->convertToNodeSpace(touch->getLocation());
        // The circle's bounding box is in the tower's own space, hence the conversion above. The
        // test uses the whole rectangle, corners included, and the first match in the list wins
        // where towers lie close together.
        if (tower->imgCircleSize->getBoundingBox().containsPoint(p)) {
            GUIManager::getInstance()->guiUpgradeTower->showGUI(tower);
            tower->showCircleRange(true);
            tower->showCircleSize(true);
            return true;
        }
    }
    return false;
}

void GUIControl::onTouchMoved(keel::Touch* touch)
{
    if (!isDragging || touch->getId() != dragTouch) {
        HBaseGUI::onTouchMoved(touch);
        return;
    }
    const keel::Vec2 q = dropPoint(touch->getLocation());
    // No (size, size) shift here, unlike the start: the tower steps onto the drop point.
    dragContainer->setPosition(q);
    tintDragCircles(canBuildAt(q) ? GameConst::COLOR_CIRCLE : RED);
}

void GUIControl::onTouchEnded(keel::Touch* touch)
{
    if (!isDragging || touch->getId() != dragTouch) {
        HBaseGUI::onTouchEnded(touch);
        return;
    }
    // Worked out afresh from the final position, as the finger may have ended elsewhere than at
    // the last move.
    const keel::Vec2 q = dropPoint(touch->getLocation());
    if (canBuildAt(q)) {
        ObjectManager* objects = ObjectManager::getInstance();
        objects->showTowerCircleSize(false);
        objects->showTowerCircleRange(false);
        objects->createTower(selectedTowerId, 0, q);
        const DataTower* data = DataManager::getInstance()->getDataTower(selectedTowerId, 0);
        // The cost is a float and the result is truncated: 100 minus 32.5 leaves 67. Going through
        // setMoney also dims the buttons that are no longer affordable.
        setMoney(static_cast<int>(static_cast<float>(money) - (data != nullptr ? data->getCostBuild() : 0.0F)));
        if (isTutorial) {
            // The first tower placed moves the tutorial to its next step, with the hand at the new
            // tower. The map point is converted to world space as setVisibleHand expects.
            setVisibleHand(true, 1, HLayerMgr::getInstance()->getLayer(1)->convertToWorldSpace(q));
        }
    }
    // After a refused drop the placed towers' footprints stay shown until the next touch.
    finishDrag();
}

void GUIControl::onTouchCancelled(keel::Touch* touch)
{
    if (isDragging && touch->getId() == dragTouch) {
        finishDrag();  // not a drop: nothing is built
        return;
    }
    HBaseGUI::onTouchCancelled(touch);
}

// Only hides the holder, which is reused by the next drag. It needs no touch, so onHideGUI can
// call it when the finger's end will never arrive.
void GUIControl::finishDrag()
{
    dragContainer->setVisible(false);
    isDragging = false;
    dragTouch = -1;
    GUIManager::getInstance()->guiBackground->setMeshVisible(false);
    setTowerButtonsVisible(true);
}
