/*
 * Builds a cell from a named picture, then applies tint, opacity and size; the picture comes first
 * so that the size stretches it.
 */
#include "Halyard/HCellColor.h"

keel::Ref<HCellColor> HCellColor::create(const keel::Size& size, const keel::Rgba& color, bool point)
{
    keel::Ref<HCellColor> cell = keel::makeObject<HCellColor>();
    if (!cell) {
        return nullptr;
    }
    cell->initWithName(point ? "Point.png" : "WhiteBlank1x1.png");
    cell->setColor(keel::Rgb(color.r, color.g, color.b));
    cell->setOpacity(color.a);
    cell->setWidth(size.width);
    cell->setHeight(size.height);
    return cell;
}
