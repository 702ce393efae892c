/*
 * Turns a UTF-8 string into positioned glyph quads and draws them. Setters that affect the text's
 * shape store their value and run the layout, which decodes the text, breaks it into lines,
 * measures them, sets the content size and caches quads in node space. Drawing only transforms and
 * tints those cached quads, so moving or recolouring a label needs no new layout. Measuring and
 * placing step the pen in the same way and must be changed together, or alignment and wrapping
 * drift from what is drawn.
 */
#include "scene/Label.h"

#include <algorithm>

#include "core/Log.h"

namespace keel {

namespace {

// UTF-8 to code points; a malformed sequence becomes U+FFFD so it is skipped like any glyph
// the font lacks.
std::u32string decodeUtf8(const std::string& text)
{
    std::u32string out;
    // A code point takes at least one byte, so the byte count is a sufficient upper bound.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (byte < 0x80) {
            cp = byte;
        } else if ((byte & 0xE0U) == 0xC0U) {
            extra = 1;
            cp = byte & 0x1FU;
        } else if ((byte & 0xF0U) == 0xE0U) {
            extra = 2;
            cp = byte & 0x0FU;
        } else if ((byte & 0xF8U) == 0xF0U) {
            extra = 3;
            cp = byte & 0x07U;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (extra > 0 && i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back(0xFFFD);  // cut off at the end
            break;
        }
        bool good = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0U) != 0x80U) {
                good = false;
                break;
            }
            // Each following byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC.
            cp = (cp << 6U) | (next & 0x3FU);
        }
        if (!good) {
            out.push_back(0xFFFD);
            // Steps over the lead byte alone, so the byte that broke the sequence is read afresh:
            // C3 41 gives U+FFFD and then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace

Label::Label(TextHAlignment hAlignment, TextVAlignment vAlignment) : hAlignment_(hAlignment), vAlignment_(vAlignment) {}

Ref<Label> Label::create()
{
    return makeObject<Label>();
}

Ref<Label> Label::createWithBMFont(const std::string& fontFile, const std::string& text, TextHAlignment hAlignment,
                                   float maxLineWidth, const Vec2& imageOffset)
{
    Ref<Label> label = create();
    // The font goes first and the text last, so the setters in between lay out an empty string and
    // the glyphs are placed once.
    if (!label->setFontFile(fontFile, imageOffset)) {
        return nullptr;
    }
    label->setAlignment(hAlignment);
    label->setMaxLineWidth(maxLineWidth);
    label->setString(text);
    return label;
}

bool Label::setFontFile(const std::string& fontFile, const Vec2& imageOffset)
{
    Ref<BitmapFont> font = BitmapFont::create(fontFile);
    if (!font) {
        return false;  // the font logged why
    }
    // Reached only with a usable font, so a failed switch leaves the old font and its path as they
    // were.
    fontFile_ = fontFile;
    return setBitmapFont(font, imageOffset);
}

bool Label::init()
{
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5F, 0.5F));
    return true;
}

bool Label::setBitmapFont(const Ref<BitmapFont>& font, const Vec2& imageOffset)
{
    if (font == nullptr) {
        log("Label: no bitmap font");
        return false;
    }
    font_ = font;
    imageOffset_ = imageOffset;
    // Runs even if the font is the one already set, so calling this again picks up page textures
    // attached since the last layout.
    layout();
    return true;
}

void Label::setString(const std::string& text)
{
    if (text == text_) {
        return;
    }
    text_ = text;
    layout();
}

void Label::setAlignment(TextHAlignment hAlignment)
{
    setHorizontalAlignment(hAlignment);
}

// The other alignment setters all end here, so the check for an unchanged value and the new layout
// live in one place.
void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment)
{
    if (hAlignment == hAlignment_ && vAlignment == vAlignment_) {
        return;
    }
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    layout();
}

void Label::setHorizontalAlignment(TextHAlignment hAlignment)
{
    setAlignment(hAlignment, vAlignment_);
}

void Label::setVerticalAlignment(TextVAlignment vAlignment)
{
    setAlignment(hAlignment_, vAlignment);
}

void Label::setMaxLineWidth(float width)
{
    const float clean = width > 0.0F ? width : 0.0F;  // also turns NaN into "no wrapping"
    if (clean == maxLineWidth_) {
        return;
    }
    maxLineWidth_ = clean;
    layout();
}

void Label::setDimensions(float width, float height)
{
    // Negative and NaN sizes fail the comparison and become 0, which means "as large as the text".
    const Size clean(width > 0.0F ? width : 0.0F, height > 0.0F ? height : 0.0F);
    if (clean == dimensions_) {
        return;
    }
    dimensions_ = clean;
    layout();
}

// Needs a font; layout() returns early without one. A glyph the font lacks takes no width and does
// not become the previous one, so kerning applies between its neighbours.
float Label::measure(const std::u32string& line) const
{
    float pen = 0.0F;
    float right = 0.0F;
    uint32_t previous = 0;
    for (const char32_t cp : line) {
        const BitmapFont::Glyph* glyph = font_->getGlyph(cp);
        if (glyph == nullptr) {
            continue;
        }
        pen += font_->getKerning(previous, cp);
        right = std::max(right, pen + glyph->xOffset + glyph->rect.size.width);
        pen += glyph->xAdvance;
        previous = cp;
    }
    // The last glyph's picture may reach past its advance: offset 1, width 10 and advance 9 end at
    // 11, not 9. When the advance is larger, as after a space, the pen position counts.
    return std::max(pen, right);
}

// Adds at least one line even for an empty paragraph, so blank lines in the text keep their
// height.
void Label::wrapInto(const std::u32string& paragraph, float limit, std::vector<std::u32string>& lines) const
{
    if (limit <= 0.0F) {
        lines.push_back(paragraph);
        return;
    }
    std::u32string current;
    bool started = false;
    size_t start = 0;
    while (start <= paragraph.size()) {
        size_t space = paragraph.find(U' ', start);
        if (space == std::u32string::npos) {
            space = paragraph.size();
        }
        const std::u32string word = paragraph.substr(start, space - start);
        std::u32string candidate = started ? current : std::u32string();
        if (started) {
            candidate += U' ';
        }
        candidate += word;
        // The candidate is measured whole, so the space and its kerning count. With limit 100, "aa
        // bb" at 90 and "aa bb cc" at 140, "aa bb" is emitted and "cc" starts the next line
        // without the space. The first word is taken unmeasured, so a too-wide word cannot cause
        // an empty line before it.
        if (started && measure(candidate) > limit) {
            lines.push_back(current);
            current = word;
        } else {
            current = std::move(candidate);
        }
        started = true;
        start = space + 1;
    }
    lines.push_back(current);
}

void Label::layout()
{
    // Cleared before the early return, so a label without a font has no quads or lines left over.
    quads_.clear();
    lineCount_ = 0;
    if (!font_) {
        setContentSize(dimensions_);
        return;
    }
    std::vector<std::u32string> lines;
    if (!text_.empty()) {
        const std::u32string all = decodeUtf8(text_);
        // An explicit maximum line width wins over the box width; if both are 0 only newlines
        // break the text.
        const float limit = maxLineWidth_ > 0.0F ? maxLineWidth_ : dimensions_.width;
        size_t start = 0;
        // The bound includes the size itself, so text ending in a newline gets a final empty line.
        while (start <= all.size()) {
            size_t newline = all.find(U'\n', start);
            if (newline == std::u32string::npos) {
                newline = all.size();
            }
            wrapInto(all.substr(start, newline - start), limit, lines);
            start = newline + 1;
        }
    }
    lineCount_ = static_cast<int>(lines.size());

    std::vector<float> widths;
    float widest = 0.0F;
    bool missing = false;
    for (const std::u32string& line : lines) {
        widths.push_back(measure(line));
        widest = std::max(widest, widths.back());
        for (const char32_t cp : line) {
            // Lines split at '\n' only, so text with CRLF endings keeps its '\r'; it is skipped
            // without counting as a missing glyph.
            if (font_->getGlyph(cp) == nullptr && cp != U'\r') {
                missing = true;
            }
        }
    }
    // The order matters: the call uses up the font's one report, so it must run only when a glyph
    // is really missing.
    if (missing && font_->takeMissingGlyphReport()) {
        log("Label: font \"%s\" lacks glyphs of \"%s\"; they are skipped", font_->getSource().c_str(), text_.c_str());
    }

    const float lineHeight = font_->getLineHeight();
    const float textHeight = lineHeight * static_cast<float>(lines.size());
    const float boxWidth = dimensions_.width > 0.0F ? dimensions_.width : widest;
    const float boxHeight = dimensions_.height > 0.0F ? dimensions_.height : textHeight;
    setContentSize(Size(boxWidth, boxHeight));

    // With a box 100 high and text 40 high, the first line's top is at 100 for TOP, 70 for CENTER
    // (30 left on either side) and 40 for BOTTOM.
    float top = boxHeight;  // top edge of the first line, y up
    if (vAlignment_ == TextVAlignment::CENTER) {
        top = (boxHeight + textHeight) / 2.0F;
    } else if (vAlignment_ == TextVAlignment::BOTTOM) {
        top = textHeight;
    }

    for (size_t li = 0; li < lines.size(); ++li) {
        // In a box 100 wide, a line of 60 starts at 0, 20 or 40 for left, centred or right.
        float pen = 0.0F;
        if (hAlignment_ == TextHAlignment::CENTER) {
            pen = (boxWidth - widths[li]) / 2.0F;
        } else if (hAlignment_ == TextHAlignment::RIGHT) {
            pen = boxWidth - widths[li];
        }
        const float lineTop = top - lineHeight * static_cast<float>(li);
        uint32_t previous = 0;
        for (const char32_t cp : lines[li]) {
            const BitmapFont::Glyph* glyph = font_->getGlyph(cp);
            if (glyph == nullptr) {
                continue;
            }
            pen += font_->getKerning(previous, cp);
            previous = cp;
            const Rect& r = glyph->rect;
            Texture* page = font_->getPageTexture(glyph->page);
            // A glyph without area, or whose page has no texture, gets no quad but still moves the
            // pen.
            if (r.size.width > 0.0F && r.size.height > 0.0F && page != nullptr) {
                const float x0 = pen + glyph->xOffset;
                // Glyph offsets run down from the line's top while node space runs up: lineTop 40,
                // offset 5 and height 20 give y1 = 35 and y0 = 15.
                const float y1 = lineTop - glyph->yOffset;
                const float x1 = x0 + r.size.width;
                const float y0 = y1 - r.size.height;
                const Size pageSize = page->getContentSize();
                // Pixels become fractions of the whole page picture: x 64 with image offset 128
                // and width 32 on a page 512 wide gives 192/512 = 0.375 to 224/512 = 0.4375.
                const float left = (r.origin.x + imageOffset_.x) / pageSize.width;
                const float right = (r.origin.x + imageOffset_.x + r.size.width) / pageSize.width;
                const float topV = (r.origin.y + imageOffset_.y) / pageSize.height;
                const float bottomV = (r.origin.y + imageOffset_.y + r.size.height) / pageSize.height;
                GlyphQuad quad;
                quad.page = glyph->page;
                // Corners go bottom-left, bottom-right, top-left, top-right. The page's y runs
                // down, so the lower corners take the larger v.
                quad.corners[0] = Vertex{Vec2(x0, y0), Rgba(), left, bottomV};
                quad.corners[1] = Vertex{Vec2(x1, y0), Rgba(), right, bottomV};
                quad.corners[2] = Vertex{Vec2(x0, y1), Rgba(), left, topV};
                quad.corners[3] = Vertex{Vec2(x1, y1), Rgba(), right, topV};
                quads_.push_back(quad);
            }
            pen += glyph->xAdvance;
        }
    }
}

void Label::draw(DrawList& list, const AffineTransform& nodeToWorld)
{
    const uint8_t alpha = getVisitOpacity();
    if (font_ && alpha > 0) {
        const Rgba color = vertexColor(getVisitColor(), alpha, blend_);
        for (const GlyphQuad& glyph : quads_) {
            Vertex quad[4];
            for (int i = 0; i < 4; ++i) {
                // Works on a copy, as the cached corners must stay in node space for the next
                // draw.
                quad[i] = glyph.corners[i];
                quad[i].position = nodeToWorld.apply(quad[i].position);
                quad[i].color = color;
            }
            list.addQuad(font_->getPageTexture(glyph.page), blend_, quad);
        }
    }
    Node::draw(list, nodeToWorld);
}

}  // namespace keel
