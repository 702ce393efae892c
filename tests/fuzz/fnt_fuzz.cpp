// Bitmap-font text from arbitrary bytes: the reader must never crash or allocate without
// bound, and a font it accepts must lay out and draw any text without harm.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/Log.h"
#include "render/DrawList.h"
#include "render/Image.h"
#include "scene/BitmapFont.h"
#include "scene/Label.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (keel::setLogEcho(false), true);
    (void)quiet;
    static keel::Ref<keel::Texture> page = [] {
        keel::Image image;
        image.width = 16;
        image.height = 16;
        image.rgba.assign(16U * 16U * 4U, 255);
        return keel::Texture::create(image);
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    keel::Ref<keel::BitmapFont> font = keel::BitmapFont::parse(text, "fuzz input");
    if (!font) {
        return 0;
    }
    for (int i = 0; i < font->getPageCount(); ++i) {
        font->setPageTexture(i, page);
    }
    keel::Ref<keel::Label> label = keel::Label::create();
    label->setBitmapFont(font);
    // The input itself as text too: odd UTF-8, long lines, every glyph it declares.
    label->setString(text.substr(0, 512));
    label->setMaxLineWidth(37.0F);
    label->setAlignment(keel::TextHAlignment::RIGHT, keel::TextVAlignment::CENTER);
    label->setDimensions(100.0F, 50.0F);
    label->setString("The quick brown fox\njumps over\n\nthe lazy dog");
    keel::DrawList list;
    label->draw(list, keel::AffineTransform::identity());
    return 0;
}
