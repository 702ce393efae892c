/*
 * Draws a rectangle of one colour behind whatever the base layer draws. The shorter init forms
 * fill in defaults and pass on to the longest one: no colour means fully transparent black, and no
 * size means the view's visible size at that moment. Colour and opacity are stored on the node.
 */
#include "scene/ColorLayer.h"

#include "app/Application.h"

namespace keel {

Ref<ColorLayer> ColorLayer::create(const Rgba& color)
{
    return makeObject<ColorLayer>(color);
}

Ref<ColorLayer> ColorLayer::create(const Rgba& color, float width, float height)
{
    return makeObject<ColorLayer>(color, width, height);
}

bool ColorLayer::init()
{
    return init(Rgba(0, 0, 0, 0));
}

bool ColorLayer::init(const Rgba& color)
{
    const Size visible = Application::getInstance()->getView().getVisibleSize();
    return init(color, visible.width, visible.height);
}

bool ColorLayer::init(const Rgba& color, float width, float height)
{
    if (!Layer::init()) {
        return false;
    }
    setColor(Rgb(color.r, color.g, color.b));
    setOpacity(color.a);
    setContentSize(Size(width, height));
    return true;
}

void ColorLayer::draw(DrawList& list, const AffineTransform& nodeToWorld)
{
    const Size& size = getContentSize();
    const uint8_t alpha = getVisitOpacity();
    if (alpha > 0 && size.width > 0.0F && size.height > 0.0F) {
        // Each corner is transformed separately, so a rotated or skewed layer keeps its shape.
        const Vec2 corners[4] = {nodeToWorld.apply(Vec2(0.0F, 0.0F)), nodeToWorld.apply(Vec2(size.width, 0.0F)),
                                 nodeToWorld.apply(Vec2(0.0F, size.height)),
                                 nodeToWorld.apply(Vec2(size.width, size.height))};
        list.addColorQuad(corners, vertexColor(getVisitColor(), alpha, blend_), blend_);
    }
    // Runs even when the fill is transparent or has no area.
    Layer::draw(list, nodeToWorld);
}

}  // namespace keel
