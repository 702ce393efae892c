// The fixture of the flow screens' tests: the game launched as the launcher does (BootedGame),
// with the stand-in pictures of ScreenContent.h searched first, in a 16:9 or a 4:3 window, and
// helpers to touch components where the player sees them and to read what they show.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "../Game/BootedGame.h"
#include "Halyard/HContainer.h"
#include "ScreenContent.h"
#include "io/Files.h"
#include "scene/Node.h"

class FlowScreens : public BootedGame {
protected:
    void SetUp() override
    {
        BootedGame::SetUp();
        flow_test::writeScreenContent(pictures, HALYARD_RESOURCES);
        keel::Files::getInstance()->setSearchPaths({pictures.path(), sounds.path(), HALYARD_RESOURCES});
    }

    // A window of that many pixels; 1024 × 768 gives the 4:3 visible size 1280 × 960.
    void useWindow(int width, int height)
    {
        headless.app().resizeWindow(keel::Size(static_cast<float>(width), static_cast<float>(height)));
    }

    keel::Size visible() { return headless.app().getView().getVisibleSize(); }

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
            count += e.call == keel::RecordingAudioBackend::Call::PLAY_EFFECT && e.file == effect
                         ? 1U
                         : 0U;
        }
        return count;
    }

    keel::test::TempDir pictures;
};
