// The fixture of the flow screens' tests: the game launched as the launcher does (BootedGame),
// with the stand-in pictures of ScreenContent.h searched first, in a 16:9 or a 4:3 window, and
// helpers to touch components where the player sees them and to read what they show.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "../Game/BootedGame.h"
#include "Halyard/HContainer.h"
#include "Platform/CrossPlatform.h"
#include "RecordingDevice.h"
#include "ScreenContent.h"
#include "io/Files.h"
#include "render/TextureCache.h"
#include "scene/Node.h"
#include "scene/Sprite.h"
#include "scene/SpriteFrameCache.h"

class FlowScreens : public BootedGame {
protected:
    void SetUp() override
    {
        BootedGame::SetUp();
        flow_test::writeScreenContent(pictures, HALYARD_RESOURCES);
        keel::Files::getInstance()->setSearchPaths({pictures.path(), HALYARD_RESOURCES});
        auto owned = std::make_unique<RecordingDevice>();
        device = owned.get();
        CrossPlatform::setConnection(std::move(owned));
    }

    // A window of that many pixels; 1024 × 768 gives the 4:3 visible size 1280 × 960.
    void useWindow(int width, int height)
    {
        headless.app().resizeWindow(keel::Size(static_cast<float>(width), static_cast<float>(height)));
    }

    keel::Size visible() { return headless.app().getView().getVisibleSize(); }

    // Plays the map as the map-information bar's play button does: the home screens go, the
    // doors close, the battle is built when loading completes and the doors open.
    void playMap(int map)
    {
        game()->gotoMap(map);
        ASSERT_TRUE(stepUntil([this]() { return !gui()->guiLoadingMap->isShown(); }));
    }

    // The centre of the node's bounding box in world (design) units.
    static keel::Vec2 worldCentre(const keel::Node* node)
    {
        const keel::Rect box = node->getBoundingBox();
        const keel::Vec2 centre(box.origin.x + box.size.width / 2.0F, box.origin.y + box.size.height / 2.0F);
        return node->getParent() != nullptr ? node->getParent()->convertToWorldSpace(centre) : centre;
    }

    // A tap where the player sees the node, `offset` design units from its centre.
    void tapNode(const keel::Node* node, const keel::Vec2& offset = keel::Vec2())
    {
        headless.tapDesign(worldCentre(node) + offset);
    }

    // The texts of the container's labels, in the order added.
    static std::vector<std::string> labelTexts(const HContainer* container)
    {
        std::vector<std::string> texts;
        for (const auto& label : container->getLabels()) {
            texts.push_back(label->getString());
        }
        return texts;
    }

    // How many times the audio engine was asked to play this effect.
    size_t timesPlayed(const std::string& effect)
    {
        size_t count = 0;
        for (const auto& e : recorder->getEvents()) {
            count += e.call == keel::RecordingAudioBackend::Call::PLAY_EFFECT && e.file == effect ? 1U : 0U;
        }
        return count;
    }

    // What was played and stopped since the last look, which forgets it: "effect <file>",
    // "music <file> loop|once", "stop music", "stop effects".
    std::vector<std::string> heard()
    {
        using Call = keel::RecordingAudioBackend::Call;
        std::vector<std::string> lines;
        for (const auto& e : recorder->getEvents()) {
            switch (e.call) {
            case Call::PLAY_EFFECT:
                lines.push_back("effect " + e.file);
                break;
            case Call::PLAY_MUSIC:
                lines.push_back("music " + e.file + (e.params.loop ? " loop" : " once"));
                break;
            case Call::STOP_MUSIC:
                lines.emplace_back("stop music");
                break;
            case Call::STOP_ALL_EFFECTS:
                lines.emplace_back("stop effects");
                break;
            default:
                break;
            }
        }
        recorder->clear();
        return lines;
    }

    static bool showsPicture(const keel::Sprite* sprite, const std::string& name)
    {
        return flow_test::showsPicture(sprite, name);
    }

    // The tags of the container's images that are visible now.
    static std::set<int> visibleTags(const HContainer* container)
    {
        std::set<int> tags;
        for (const auto& image : container->getImages()) {
            if (image->isVisible()) {
                tags.insert(image->tag);
            }
        }
        return tags;
    }

    keel::test::TempDir pictures;
    RecordingDevice* device = nullptr;  // owned by CrossPlatform
};
