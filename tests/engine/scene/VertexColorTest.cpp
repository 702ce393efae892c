// One tint at one opacity gives the same vertex colour on every kind of node that draws, with
// the premultiplied blend every one of them uses by default. The tint and opacity are picked so
// that truncating the premultiplied channels (200·200/255 = 156.9, 1·200/255 = 0.78) and
// rounding them give different colours; both used to be in use.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "TestPictures.h"
#include "core/Value.h"
#include "render/Texture.h"
#include "scene/BitmapFont.h"
#include "scene/ColorLayer.h"
#include "scene/Label.h"
#include "scene/ParticleSystem.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

namespace keel {
namespace {

const Rgb TINT(200, 1, 255);
constexpr uint8_t OPACITY = 200;
const Rgba EXPECTED(157, 1, 200, 200);  // each channel × 200 / 255, rounded to nearest

Ref<Texture> white()
{
    return Texture::create(test::solidImage(16, 16, Rgba(255, 255, 255, 255)));
}

Ref<Node> tinted(Ref<Node> node)
{
    node->setColor(TINT);
    node->setOpacity(OPACITY);
    return node;
}

Ref<Node> makeLabel()
{
    auto font = BitmapFont::parse(
        "common lineHeight=10 base=8 scaleW=16 scaleH=16 pages=1\npage id=0 file=\"page.png\"\n"
        "char id=65 x=0 y=0 width=6 height=8 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\n",
        "vertex-colour.fnt");
    font->setPageTexture(0, white());
    auto label = Label::create();
    label->setBitmapFont(font);
    label->setString("AA");
    return tinted(label);
}

Ref<Node> makeParticles()
{
    ValueMap d;
    d["maxParticles"] = Value(60);  // over a lifespan of 1 s: one particle a frame
    d["particleLifespan"] = Value(1.0);
    d["duration"] = Value(-1.0);
    d["startParticleSize"] = Value(4.0);
    d["finishParticleSize"] = Value(4.0);
    for (const char* key : {"startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha", "finishColorRed",
                            "finishColorGreen", "finishColorBlue", "finishColorAlpha"}) {
        d[key] = Value(1.0);
    }
    auto particles = ParticleSystem::createWithDictionary(d, "vertex-colour.plist");
    particles->setTexture(white());
    return tinted(particles);
}

struct Kind {
    std::string name;
    std::function<Ref<Node>()> make;
};

TEST(VertexColorTest, EveryNodeKindPremultipliesOneTintAlike)
{
    const Kind kinds[] = {
        {"sprite", [] { return tinted(Sprite::createWithTexture(white())); }},
        {"label", makeLabel},
        {"colour layer",
         [] {
             Ref<Node> layer = ColorLayer::create(Rgba(TINT, OPACITY), 32.0F, 32.0F);
             return layer;
         }},
        {"progress timer",
         [] {
             auto timer = ProgressTimer::create(Sprite::createWithTexture(white()));
             timer->setPercentage(100.0F);
             return tinted(timer);
         }},
        {"particles", makeParticles},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        test::HeadlessApp headless;
        Ref<Node> node = kind.make();
        ASSERT_TRUE(node);
        node->setPosition(100.0F, 100.0F);
        headless.scene()->addChild(node);
        headless.step(3);
        const auto& vertices = headless.app().getLastDrawList().getVertices();
        ASSERT_FALSE(vertices.empty());
        for (const Vertex& vertex : vertices) {
            ASSERT_EQ(vertex.color, EXPECTED);
        }
    }
}

}  // namespace
}  // namespace keel
