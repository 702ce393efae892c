// A bitmap font read from the BMFont text format (".fnt", or the same text under ".txt"):
// "common" (line height, base, pages), "page" (picture file per page), "char" (where each
// glyph sits in its page and how it advances) and "kerning" lines; other lines are ignored.
// The reader trusts nothing: caps on the text's size, the number of glyphs, kernings and
// pages, on every number and on page file names (relative, never climbing out of the font's
// folder). A font without a usable "common" line or with a glyph on a page that is not
// declared is refused as a whole (null and one log line naming the source); a single bad
// "char" or "kerning" line is skipped with a log line. A font is immutable once read, except
// that its page textures are attached after reading.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Object.h"
#include "core/Rect.h"
#include "core/Ref.h"
#include "render/Texture.h"

namespace keel {

class BitmapFont : public Object {
public:
    static constexpr size_t MAX_TEXT_SIZE = 4U * 1024U * 1024U;
    static constexpr size_t MAX_GLYPHS = 65536;
    static constexpr size_t MAX_KERNINGS = 262144;
    static constexpr int MAX_PAGES = 16;
    // Largest coordinate, size, offset or advance a line may give, in pixels.
    static constexpr int MAX_PIXELS = 8192;

    struct Glyph {
        Rect rect;             // in its page, pixels, y down from the top-left corner
        float xOffset = 0.0F;  // from the pen to the glyph's left edge
        float yOffset = 0.0F;  // from the line's top down to the glyph's top edge
        float xAdvance = 0.0F;
        int page = 0;
    };

    // Reads a font from its text; page textures are not loaded. `source` names it in log lines.
    static Ref<BitmapFont> parse(const std::string& text, const std::string& source);
    // Reads the font file and loads its page pictures from beside it through the texture
    // cache; null (with a log line) when the file or any page cannot be used. Fonts are kept
    // by name, so a second label with the same font shares it.
    static Ref<BitmapFont> create(const std::string& fontFile);
    // Forgets the fonts kept by name (labels keep theirs).
    static void removeAllFonts();

    float getLineHeight() const { return lineHeight_; }
    float getBase() const { return base_; }
    const std::string& getSource() const { return source_; }
    // Null for a code point the font does not have.
    const Glyph* getGlyph(uint32_t codePoint) const;
    size_t getGlyphCount() const { return glyphs_.size(); }
    // Extra advance between a pair of code points (0 for most pairs).
    float getKerning(uint32_t first, uint32_t second) const;

    int getPageCount() const { return static_cast<int>(pageFiles_.size()); }
    const std::string& getPageFile(int page) const { return pageFiles_.at(static_cast<size_t>(page)); }
    // Textures of the pages; not set by parse(). A null page draws nothing.
    void setPageTexture(int page, const Ref<Texture>& texture);
    Texture* getPageTexture(int page) const;

    // True the first time it is asked: labels log a missing glyph once per font, not per letter.
    bool takeMissingGlyphReport() const;

private:
    bool parseText(const std::string& text);

    std::string source_;
    float lineHeight_ = 0.0F;
    float base_ = 0.0F;
    std::vector<std::string> pageFiles_;
    std::vector<Ref<Texture>> pageTextures_;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    std::unordered_map<uint64_t, float> kernings_;
    mutable bool missingGlyphReported_ = false;
};

}  // namespace keel
