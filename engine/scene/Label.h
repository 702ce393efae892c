// A text drawn with a bitmap font: one quad per visible glyph, batched by font page. Lines
// break at '\n' and, when a maximum line width is set, at the last space that keeps a line
// within it (a single word wider than that stays whole on its own line). Lines are aligned
// left, centred or right within the widest line (or within the set dimensions' width); with
// dimensions taller than the text, the block sits at the top, middle or bottom. The content
// size is the text block's (the dimensions where set); the anchor is the centre. Glyphs the
// font lacks are skipped, with one log line per font. Colour and opacity tint every glyph.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/DrawList.h"
#include "scene/BitmapFont.h"
#include "scene/Node.h"

namespace keel {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Node {
public:
    Label() = default;
    Label(TextHAlignment hAlignment, TextVAlignment vAlignment);

    static Ref<Label> create();
    // A label on a font file (see BitmapFont::create); null when the font cannot be used.
    // `maxLineWidth` 0 means no wrapping.
    static Ref<Label> createWithBMFont(const std::string& fontFile, const std::string& text,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT, float maxLineWidth = 0.0F,
                                       const Vec2& imageOffset = Vec2());
    bool init() override;

    // Switches to the font of that file; false (keeping the current font) when it cannot be used.
    bool setFontFile(const std::string& fontFile, const Vec2& imageOffset = Vec2());
    const std::string& getBMFontFilePath() const { return fontFile_; }

    // The font to draw with; glyph rectangles are moved by `imageOffset` pixels in the page
    // (for a font placed inside a bigger picture). False for a null font.
    bool setBitmapFont(const Ref<BitmapFont>& font, const Vec2& imageOffset = Vec2());
    BitmapFont* getBitmapFont() const { return font_.get(); }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    void setAlignment(TextHAlignment hAlignment);
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment);
    void setVerticalAlignment(TextVAlignment vAlignment);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }

    // 0: no wrapping.
    void setMaxLineWidth(float width);
    float getMaxLineWidth() const { return maxLineWidth_; }
    // A fixed box for the text (0 in a dimension: as large as the text). A set width also
    // wraps when no maximum line width is set.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return dimensions_; }

    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    // How many lines the text takes, and how many glyph quads it draws.
    int getStringNumLines() const { return lineCount_; }
    size_t getGlyphQuadCount() const { return quads_.size(); }

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

private:
    struct GlyphQuad {
        Vertex corners[4];  // node space, white
        int page = 0;
    };

    // Lays the glyphs out again; every setter that changes the text's shape calls it.
    void layout();
    float measure(const std::u32string& line) const;
    void wrapInto(const std::u32string& paragraph, float limit, std::vector<std::u32string>& lines) const;

    Ref<BitmapFont> font_;
    std::string fontFile_;
    Vec2 imageOffset_;
    std::string text_;
    TextHAlignment hAlignment_ = TextHAlignment::LEFT;
    TextVAlignment vAlignment_ = TextVAlignment::TOP;
    float maxLineWidth_ = 0.0F;
    Size dimensions_;
    BlendFunc blend_ = BlendFunc::alphaPremultiplied();

    int lineCount_ = 0;
    std::vector<GlyphQuad> quads_;
};

}  // namespace keel
