// halyard_fx_sheet <resources dir> <sheet.png> [<effect name>...]: draws every particle effect of the game, as
// the game sets it up and where it sits (on a stand-in enemy, tower or rocket over a ground
// with a line every map cell), at four moments of its life, into one PNG for review (only the named effects when
// names are given). Each
// tile is drawn off-screen by SDL's software renderer, like the game's captures.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../particles/EffectUses.h"
#include "core/Log.h"
#include "io/Files.h"
#include "render/DrawList.h"
#include "render/ImageCodec.h"
#include "render/sdl/OffscreenCapture.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

using halyard::tools::EffectUse;
using keel::ParticleSystem;
using keel::Ref;
using keel::Vec2;

namespace {

constexpr float FRAME = 1.0F / 60.0F;
constexpr float TILE_WIDTH = 150.0F;   // design units
constexpr float TILE_HEIGHT = 110.0F;  // design units
constexpr float TILE_SCALE = 2.0F;     // pixels a design unit
constexpr int LABEL_WIDTH = 230;       // pixels
constexpr int COLUMNS = 4;
constexpr float CELL = 10.0F;  // a map cell at the design width
const keel::Rgba GROUND(52, 66, 46, 255);
const keel::Rgba GRID(64, 80, 57, 255);
const keel::Rgba SHEET(24, 26, 30, 255);

// One tile being simulated: its nodes, and what moves each frame.
struct Tile {
    Ref<keel::Node> root;
    std::function<void(float elapsed)> animate;
};

Ref<keel::Sprite> disc(float diameter, keel::Rgb color)
{
    Ref<keel::Sprite> sprite = keel::Sprite::create("Point.png");
    if (sprite) {
        sprite->setScale(diameter / 16.0F);
        sprite->setColor(color);
    }
    return sprite;
}

// A stand-in walker: a body whose feet are at the node's origin, as the game's walkers stand.
Ref<keel::Node> enemy()
{
    Ref<keel::Node> node = keel::Node::create();
    if (Ref<keel::Sprite> body = disc(24.0F, keel::Rgb(120, 128, 150))) {
        body->setPosition(Vec2(0, 12));
        node->addChild(body);
    }
    return node;
}

// A stand-in tower: its footprint circle (radius in cells × 10).
Ref<keel::Node> tower(float radius)
{
    Ref<keel::Node> node = keel::Node::create();
    if (Ref<keel::Sprite> floor = disc(radius * 2.0F, keel::Rgb(96, 100, 110))) {
        node->addChild(floor);
    }
    if (Ref<keel::Sprite> turret = disc(radius, keel::Rgb(150, 156, 170))) {
        node->addChild(turret);
    }
    return node;
}

Ref<ParticleSystem> effect(const EffectUse& use)
{
    Ref<ParticleSystem> system = ParticleSystem::create(use.file);
    if (!system) {
        return nullptr;
    }
    system->setPositionType(use.position);
    system->setDuration(use.duration);
    system->setRemoveWhenDone(true);
    system->setScale(use.scale);
    return system;
}

// Builds the effect in its setting, in tile units (origin bottom-left).
Tile build(const EffectUse& use, float width, float height)
{
    Tile tile;
    tile.root = keel::Node::create();
    Ref<ParticleSystem> system = effect(use);
    if (!system) {
        return tile;
    }
    keel::Node* root = tile.root.get();
    switch (use.place) {
    case EffectUse::Place::HIT: {
        // Explosions land on a living enemy (its feet at the effect's place), except the
        // death explosion, which replaces it.
        const Vec2 at(width / 2, height / 2 - 10);
        if (std::string(use.file).find("Robot") == std::string::npos) {
            Ref<keel::Node> target = enemy();
            target->setPosition(at);
            root->addChild(target);
        }
        system->setPosition(at);
        root->addChild(system);
        break;
    }
    case EffectUse::Place::ON_ENEMY: {
        // The enemy walks to the right; its effect follows it.
        Ref<keel::Node> walker = enemy();
        walker->addChild(system);
        root->addChild(walker);
        keel::Node* w = walker.get();
        tile.animate = [w, width, height](float elapsed) {
            w->setPosition(Vec2(width / 2 - 20 + 12.0F * elapsed, height / 2 - 20));
        };
        break;
    }
    case EffectUse::Place::ROCKET_TAIL: {
        // A rocket flying to the right and a little up, its tail at its left end.
        Ref<keel::Node> rocket = keel::Node::create();
        rocket->setContentSize(keel::Size(16, 6));
        rocket->setAnchorPoint(Vec2(0.5F, 0.5F));
        Ref<keel::Sprite> body = keel::Sprite::create("WhiteBlank1x1.png");
        if (body) {
            body->setAnchorPoint(Vec2(0, 0));
            body->setScale(16.0F, 6.0F);
            body->setColor(keel::Rgb(200, 200, 205));
            rocket->addChild(body);
        }
        system->setPosition(Vec2(0, 3));
        rocket->addChild(system);
        root->addChild(rocket);
        keel::Node* r = rocket.get();
        tile.animate = [r, width, height](float elapsed) {
            const float t = std::min(elapsed / 0.5F, 1.0F);
            r->setPosition(Vec2(12 + (width - 30) * t, height * (0.3F + 0.4F * t * t)));
            r->setRotation(-std::atan2(0.8F * t * height, width - 30) * 180.0F / 3.14159265F);
        };
        break;
    }
    case EffectUse::Place::TURRET: {
        Ref<keel::Node> coil = tower(16);
        coil->setPosition(Vec2(width / 2, height / 2));
        coil->addChild(system);
        root->addChild(coil);
        break;
    }
    case EffectUse::Place::STREAM: {
        // The turret at the left, the stream 55 units ahead of it, an enemy in range.
        Ref<keel::Node> turret = tower(16);
        turret->setPosition(Vec2(22, height / 2));
        Ref<keel::Node> target = enemy();
        target->setPosition(Vec2(22 + 75, height / 2 - 12));
        root->addChild(target);
        root->addChild(turret);
        system->setPosition(Vec2(55, 0));
        turret->addChild(system);
        break;
    }
    case EffectUse::Place::MUZZLE: {
        // A tank at level 2: two barrels, smoke 10 units past the footprint at ±10.
        Ref<keel::Node> tank = tower(20);
        tank->setPosition(Vec2(30, height / 2));
        root->addChild(tank);
        system->setPosition(Vec2(30, -10));
        tank->addChild(system);
        if (Ref<ParticleSystem> second = effect(use)) {
            second->setPosition(Vec2(30, 10));
            tank->addChild(second);
        }
        break;
    }
    case EffectUse::Place::SCREEN_TOP:
        system->setPosition(Vec2(width / 2, height));
        root->addChild(system);
        break;
    case EffectUse::Place::EYES:
        system->setPosition(Vec2(width / 2 - 20, height / 2 - 10));
        root->addChild(system);
        if (Ref<ParticleSystem> second = effect(use)) {
            second->setPosition(Vec2(width / 2 + 20, height / 2 - 10));
            root->addChild(second);
        }
        break;
    }
    return tile;
}

// Steps every particle system below `node` (the tool has no running scene or scheduler).
void stepSystems(keel::Node* node, float dt)
{
    // Copy first: a finished system removes itself from its parent.
    const std::vector<Ref<keel::Node>> children(node->getChildren().begin(), node->getChildren().end());
    for (const Ref<keel::Node>& child : children) {
        if (auto* system = dynamic_cast<ParticleSystem*>(child.get())) {
            system->update(dt);
        }
        stepSystems(child.get(), dt);
    }
}

keel::Image renderTile(const EffectUse& use, float seconds, float width, float height, float scale)
{
    Tile tile = build(use, width, height);
    for (float t = 0; t < seconds - 1e-4F; t += FRAME) {
        if (tile.animate) {
            tile.animate(t);
        }
        stepSystems(tile.root.get(), FRAME);
    }
    if (tile.animate) {
        tile.animate(seconds);
    }
    keel::DrawList list;
    const Vec2 ground[4] = {{0, 0}, {width, 0}, {0, height}, {width, height}};
    list.addColorQuad(ground, GROUND, keel::BlendFunc::alphaPremultiplied());
    if (use.place != EffectUse::Place::SCREEN_TOP) {
        for (float x = CELL; x < width; x += CELL) {
            list.addLine(Vec2(x, 0), Vec2(x, height), 0.5F, GRID);
        }
        for (float y = CELL; y < height; y += CELL) {
            list.addLine(Vec2(0, y), Vec2(width, y), 0.5F, GRID);
        }
    }
    tile.root->visit(list, keel::AffineTransform::identity(), 255, keel::Rgb::white());
    return keel::OffscreenCapture::render(list, static_cast<int>(std::lround(width * scale)),
                                          static_cast<int>(std::lround(height * scale)), scale, SHEET);
}

// Text in the sheet's font, white on the sheet colour; an empty picture without the font.
keel::Image renderText(const std::vector<std::string>& lines, int width, int height)
{
    keel::DrawList list;
    float y = static_cast<float>(height) - 8.0F;
    for (const std::string& text : lines) {
        Ref<keel::Label> label = keel::Label::createWithBMFont("fonts/font.fnt", text);
        if (!label) {
            break;
        }
        label->setAnchorPoint(Vec2(0, 1));
        label->setScale(text == lines.front() ? 0.8F : 0.6F);
        label->setPosition(Vec2(10, y));
        y -= label->getContentSize().height * label->getScaleY() + 4.0F;
        label->visit(list, keel::AffineTransform::identity(), 255, keel::Rgb::white());
    }
    return keel::OffscreenCapture::render(list, width, height, 1.0F, SHEET);
}

void blit(keel::Image& sheet, const keel::Image& tile, int left, int top)
{
    for (int y = 0; y < tile.height && top + y < sheet.height; ++y) {
        for (int x = 0; x < tile.width && left + x < sheet.width; ++x) {
            const size_t from = (static_cast<size_t>(y) * tile.width + x) * 4U;
            const size_t to = (static_cast<size_t>(top + y) * sheet.width + left + x) * 4U;
            std::copy_n(&tile.rgba[from], 4, &sheet.rgba[to]);
        }
    }
}

std::string secondsText(float s)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f s", static_cast<double>(s));
    return text;
}

// Four moments of an effect's life: across a burst until it has died out, across a rocket's
// flight, or from the first particles to a steady state.
std::vector<float> moments(const EffectUse& use, const ParticleSystem& system)
{
    if (use.place == EffectUse::Place::ROCKET_TAIL) {
        return {0.1F, 0.25F, 0.4F, 0.5F};
    }
    if (use.duration != ParticleSystem::DURATION_INFINITY) {
        // The longest a particle of the burst can live.
        const float end = use.duration + system.getLife() + system.getLifeVariance();
        return {end * 0.08F, end * 0.25F, end * 0.5F, end * 0.8F};
    }
    return {0.1F, 0.3F, 1.0F, 2.5F};
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <resources dir> <sheet.png> [<effect name>...]\n", argv[0]);
        return 2;
    }
    keel::setLogEcho(true);
    keel::Files::getInstance()->setSearchPaths({argv[1]});

    const int tileWidth = static_cast<int>(std::lround(TILE_WIDTH * TILE_SCALE));
    const int tileHeight = static_cast<int>(std::lround(TILE_HEIGHT * TILE_SCALE));
    const int gap = 6;
    const int sheetWidth = LABEL_WIDTH + COLUMNS * (tileWidth + gap);
    // The screen-wide effect gets one picture as wide as the four tiles.
    const float screenScale = static_cast<float>(COLUMNS * (tileWidth + gap) - gap) / 1280.0F;
    const int screenHeight = static_cast<int>(std::lround(720.0F * screenScale));

    struct Row {
        std::vector<keel::Image> pictures;
        keel::Image label;
        int height = 0;
    };
    std::vector<Row> rows;
    bool complete = true;
    for (const EffectUse& use : halyard::tools::effectUses()) {
        Row row;
        Ref<ParticleSystem> probe = ParticleSystem::create(use.file);
        if (!probe) {
            std::fprintf(stderr, "%s: cannot be loaded\n", use.file);
            complete = false;
            continue;
        }
        std::string name = use.file;
        name = name.substr(name.find('/') + 1);
        name = name.substr(0, name.rfind('.'));
        const std::string setting =
            std::string(use.position == ParticleSystem::PositionType::FREE ? "free" : "relative") + ", " +
            (use.duration == ParticleSystem::DURATION_INFINITY ? std::string("forever") : secondsText(use.duration));
        if (argc > 3 && std::find(argv + 3, argv + argc, name) == argv + argc) {
            continue;
        }
        std::vector<std::string> text = {name, setting};
        if (use.place == EffectUse::Place::SCREEN_TOP) {
            const float at = 16.0F;
            row.pictures.push_back(renderTile(use, at, 1280.0F, 720.0F, screenScale));
            text.push_back("the whole screen at " + secondsText(at));
            row.height = screenHeight;
        } else {
            for (const float t : moments(use, *probe)) {
                row.pictures.push_back(renderTile(use, t, TILE_WIDTH, TILE_HEIGHT, TILE_SCALE));
            }
            std::string times = "at";
            for (const float t : moments(use, *probe)) {
                times += " " + secondsText(t);
            }
            text.push_back(times);
            row.height = tileHeight;
        }
        row.label = renderText(text, LABEL_WIDTH, row.height);
        rows.push_back(std::move(row));
    }

    int sheetHeight = gap;
    for (const Row& row : rows) {
        sheetHeight += row.height + gap;
    }
    keel::Image sheet;
    sheet.width = sheetWidth;
    sheet.height = sheetHeight;
    sheet.rgba.resize(static_cast<size_t>(sheetWidth) * sheetHeight * 4U);
    for (size_t i = 0; i < sheet.rgba.size(); i += 4) {
        sheet.rgba[i] = SHEET.r;
        sheet.rgba[i + 1] = SHEET.g;
        sheet.rgba[i + 2] = SHEET.b;
        sheet.rgba[i + 3] = 255;
    }
    int top = gap;
    for (const Row& row : rows) {
        blit(sheet, row.label, 0, top);
        int left = LABEL_WIDTH;
        for (const keel::Image& picture : row.pictures) {
            blit(sheet, picture, left, top);
            left += picture.width + gap;
        }
        top += row.height + gap;
    }
    if (!keel::ImageCodec::savePng(sheet, argv[2])) {
        return 1;
    }
    return complete ? 0 : 1;
}
