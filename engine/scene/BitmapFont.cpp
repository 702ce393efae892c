/*
 * Reads a bitmap font from text, loads its page pictures, and answers glyph and kerning lookups.
 * The text is taken line by line: each line is split into a tag and key/value pairs, and its
 * numbers are range-checked before they reach the font's tables. Checks that span several lines,
 * such as a glyph's page existing, wait until the whole text is read. Loading by file name goes
 * through a process-wide table, which receives a font only after its text has been accepted and
 * its page textures attached, so callers asking for the same name share one object.
 */
#include "scene/BitmapFont.h"

#include <cerrno>
#include <cstdlib>

#include "core/Log.h"
#include "io/Files.h"
#include "render/TextureCache.h"

namespace keel {

namespace {

struct Pair {
    std::string key;
    std::string value;
};

// Splits "tag key=value key="quoted value" ..." into the tag and its pairs.
bool splitLine(const std::string& line, std::string& tag, std::vector<Pair>& pairs)
{
    size_t i = 0;
    const size_t n = line.size();
    const auto skipSpace = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
    };
    skipSpace();
    const size_t tagStart = i;
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
        ++i;
    }
    // The tag is stored before any pair is read, so it is valid even when the split fails.
    // parseText relies on this to tell a broken common or page line, which refuses the font, from
    // one it can skip.
    tag = line.substr(tagStart, i - tagStart);
    pairs.clear();
    while (true) {
        skipSpace();
        // A blank line ends here too, giving an empty tag and no pairs, which parseText passes
        // over without counting it as bad.
        if (i >= n) {
            return true;
        }
        const size_t keyStart = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') {
            ++i;
        }
        if (i >= n || line[i] != '=') {
            return false;
        }
        Pair pair;
        pair.key = line.substr(keyStart, i - keyStart);
        ++i;
        if (i < n && line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                return false;
            }
            // For file="a b.png" the opening quote is at 5 and the closing one at 13, so 7
            // characters are taken, the space included, and reading resumes at 14. There is no
            // escape for a quote inside a value.
            pair.value = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const size_t valueStart = i;
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                ++i;
            }
            pair.value = line.substr(valueStart, i - valueStart);
        }
        pairs.push_back(std::move(pair));
    }
}

// When a key is repeated, the first one wins. The returned pointer refers into the vector, so it
// is valid only until the pairs are refilled for the next line.
const std::string* find(const std::vector<Pair>& pairs, const char* key)
{
    for (const Pair& p : pairs) {
        if (p.key == key) {
            return &p.value;
        }
    }
    return nullptr;
}

// A whole decimal integer within [low, high]; anything else is unreadable.
bool readInt(const std::vector<Pair>& pairs, const char* key, long low, long high, long& out)
{
    const std::string* text = find(pairs, key);
    if (text == nullptr || text->empty() || text->size() > 12) {
        return false;
    }
    // strtol sets errno on overflow but does not clear it on success, so a value left by an
    // earlier call would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text->c_str(), &end, 10);
    if (errno != 0 || end == text->c_str() || *end != '\0' || value < low || value > high) {
        return false;
    }
    // The output is written only on success, so a caller's initial value survives a failure.
    out = value;
    return true;
}

// An absent key succeeds and leaves the caller's default in place; a key that is present but
// unreadable or out of range still fails.
bool readOptionalInt(const std::vector<Pair>& pairs, const char* key, long low, long high, long& out)
{
    return find(pairs, key) == nullptr || readInt(pairs, key, low, high, out);
}

// Page pictures lie in the font's folder or below it.
bool isSafePageName(const std::string& name)
{
    if (name.empty() || name.size() > 255 || name[0] == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos || name.find(':') != std::string::npos) {
        return false;
    }
    size_t start = 0;
    // Walks the name one folder at a time. "a/../b.png" is refused at its second part, while
    // "..a.png" passes because only a part that is exactly two dots counts. A trailing slash gives
    // one last empty part, which is why start may equal the size.
    while (start <= name.size()) {
        const size_t slash = name.find('/', start);
        const size_t end = slash == std::string::npos ? name.size() : slash;
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) {
            return false;
        }
        if (slash == std::string::npos) {
            break;
        }
        start = slash + 1;
    }
    return true;
}

// Packs an ordered pair into one map key: 65 then 86 gives 65 * 2^32 + 86 = 279172874326, and 86
// then 65 gives another key. The cast must come before the shift, as shifting a 32-bit value by 32
// is undefined.
uint64_t pairKey(uint32_t first, uint32_t second)
{
    return (static_cast<uint64_t>(first) << 32U) | second;
}

// Fonts read from files, by the name they were asked for. Main thread only.
std::unordered_map<std::string, Ref<BitmapFont>>& loadedFonts()
{
    static auto* fonts = new std::unordered_map<std::string, Ref<BitmapFont>>();  // never destroyed
    return *fonts;
}

}  // namespace

Ref<BitmapFont> BitmapFont::parse(const std::string& text, const std::string& source)
{
    Ref<BitmapFont> font(new BitmapFont());
    // Set before parsing because parseText names the source in its log lines.
    font->source_ = source;
    if (!font->parseText(text)) {
        return nullptr;
    }
    return font;
}

Ref<BitmapFont> BitmapFont::create(const std::string& fontFile)
{
    auto& fonts = loadedFonts();
    // The key is the name exactly as passed, so two spellings of one path are read and kept as two
    // fonts.
    const auto found = fonts.find(fontFile);
    if (found != fonts.end()) {
        return found->second;
    }
    if (!Files::getInstance()->exists(fontFile)) {
        log("BitmapFont: no font file \"%s\"", fontFile.c_str());
        return nullptr;
    }
    const std::string text = Files::getInstance()->readText(fontFile);
    Ref<BitmapFont> font = parse(text, fontFile);
    // No log here, as parseText has already given the reason.
    if (!font) {
        return nullptr;
    }
    const size_t slash = fontFile.rfind('/');
    // Keeps the slash: "fonts/ui.fnt" gives "fonts/", and a name without a slash gives an empty
    // prefix, so page names are used as they are.
    const std::string folder = slash == std::string::npos ? std::string() : fontFile.substr(0, slash + 1);
    for (int page = 0; page < font->getPageCount(); ++page) {
        const std::string path = folder + font->getPageFile(page);
        Texture* texture = TextureCache::getInstance()->addImage(path);
        if (texture == nullptr) {
            log("BitmapFont: \"%s\": page picture \"%s\" cannot be loaded", fontFile.c_str(), path.c_str());
            return nullptr;
        }
        font->setPageTexture(page, texture);
    }
    // Stored last, so a failed load leaves nothing behind and the next request for that name tries
    // again from the file.
    fonts[fontFile] = font;
    return font;
}

void BitmapFont::removeAllFonts()
{
    // A later create() reads the file again and makes a new object, separate from the one that
    // existing labels still hold.
    loadedFonts().clear();
}

bool BitmapFont::parseText(const std::string& text)
{
    const char* src = source_.c_str();
    if (text.size() > MAX_TEXT_SIZE) {
        log("BitmapFont: \"%s\" is too large (%zu bytes)", src, text.size());
        return false;
    }
    constexpr long PIX = MAX_PIXELS;
    bool haveCommon = false;
    // Stands when the common line gives no page count, so at least page 0 is then required.
    long declaredPages = 1;
    size_t badLines = 0;
    std::string tag;
    std::vector<Pair> pairs;
    size_t lineStart = 0;
    int lineNumber = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos) {
            // The last line may lack a newline. lineStart then becomes size + 1, which ends the
            // loop.
            lineEnd = text.size();
        }
        const std::string line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        ++lineNumber;
        if (!splitLine(line, tag, pairs)) {
            // Metrics and pages affect the whole font, so damage there is fatal, while other
            // unreadable lines cost only themselves.
            if (tag == "common" || tag == "page") {
                log("BitmapFont: \"%s\" line %d: unreadable %s line", src, lineNumber, tag.c_str());
                return false;
            }
            ++badLines;
            continue;
        }
        if (tag == "common") {
            long lineHeight = 0;
            long base = 0;
            if (!readInt(pairs, "lineHeight", 1, PIX, lineHeight) || !readOptionalInt(pairs, "base", -PIX, PIX, base) ||
                !readOptionalInt(pairs, "pages", 1, MAX_PAGES, declaredPages)) {
                log("BitmapFont: \"%s\" line %d: bad common line", src, lineNumber);
                return false;
            }
            lineHeight_ = static_cast<float>(lineHeight);
            base_ = static_cast<float>(base);
            haveCommon = true;
        } else if (tag == "page") {
            long id = 0;
            const std::string* file = find(pairs, "file");
            if (!readInt(pairs, "id", 0, MAX_PAGES - 1, id) || file == nullptr || !isSafePageName(*file)) {
                log("BitmapFont: \"%s\" line %d: bad page line", src, lineNumber);
                return false;
            }
            // Page lines may come in any order, so the list grows to fit the id. With only id=2
            // given, entries 0 and 1 stay empty and the check after the loop refuses the font.
            if (pageFiles_.size() <= static_cast<size_t>(id)) {
                pageFiles_.resize(static_cast<size_t>(id) + 1);
            }
            pageFiles_[static_cast<size_t>(id)] = *file;
        } else if (tag == "char") {
            long id = 0;
            long x = 0;
            long y = 0;
            long w = 0;
            long h = 0;
            long xo = 0;
            long yo = 0;
            long xa = 0;
            long page = 0;
            if (!readInt(pairs, "id", 0, 0x10FFFF, id) || !readInt(pairs, "x", 0, PIX, x) ||
                !readInt(pairs, "y", 0, PIX, y) || !readInt(pairs, "width", 0, PIX, w) ||
                !readInt(pairs, "height", 0, PIX, h) || !readOptionalInt(pairs, "xoffset", -PIX, PIX, xo) ||
                !readOptionalInt(pairs, "yoffset", -PIX, PIX, yo) ||
                !readOptionalInt(pairs, "xadvance", -PIX, PIX, xa) ||
                !readOptionalInt(pairs, "page", 0, MAX_PAGES - 1, page)) {
                ++badLines;
                continue;
            }
            // Only a new id counts against the cap. A repeated id replaces the earlier glyph, so
            // it is still accepted when the table is full.
            if (glyphs_.size() >= MAX_GLYPHS && glyphs_.count(static_cast<uint32_t>(id)) == 0) {
                log("BitmapFont: \"%s\" has more than %zu glyphs", src, MAX_GLYPHS);
                return false;
            }
            Glyph glyph;
            glyph.rect =
                Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
            glyph.xOffset = static_cast<float>(xo);
            glyph.yOffset = static_cast<float>(yo);
            glyph.xAdvance = static_cast<float>(xa);
            glyph.page = static_cast<int>(page);
            glyphs_[static_cast<uint32_t>(id)] = glyph;
        } else if (tag == "kerning") {
            long first = 0;
            long second = 0;
            long amount = 0;
            if (!readInt(pairs, "first", 0, 0x10FFFF, first) || !readInt(pairs, "second", 0, 0x10FFFF, second) ||
                !readInt(pairs, "amount", -PIX, PIX, amount)) {
                ++badLines;
                continue;
            }
            if (kernings_.size() >= MAX_KERNINGS) {
                log("BitmapFont: \"%s\" has more than %zu kernings", src, MAX_KERNINGS);
                return false;
            }
            kernings_[pairKey(static_cast<uint32_t>(first), static_cast<uint32_t>(second))] =
                static_cast<float>(amount);
        }
        // info, chars, kernings and unknown tags carry nothing a label needs.
    }
    if (!haveCommon) {
        log("BitmapFont: \"%s\" has no common line", src);
        return false;
    }
    // Makes declared pages without a page line show up as empty entries. With pages=2 and only
    // page 0 listed, entry 1 is empty and the font is refused. Accepted file names are never
    // empty, so an empty entry can only mean a gap.
    if (pageFiles_.size() < static_cast<size_t>(declaredPages)) {
        pageFiles_.resize(static_cast<size_t>(declaredPages));
    }
    for (size_t i = 0; i < pageFiles_.size(); ++i) {
        if (pageFiles_[i].empty()) {
            log("BitmapFont: \"%s\" lacks page %zu", src, i);
            return false;
        }
    }
    // Done after all lines because a char line may come before the page line it refers to.
    for (const auto& [id, glyph] : glyphs_) {
        if (static_cast<size_t>(glyph.page) >= pageFiles_.size()) {
            log("BitmapFont: \"%s\": glyph %u is on page %d, which is not declared", src, id, glyph.page);
            return false;
        }
    }
    if (badLines > 0) {
        log("BitmapFont: \"%s\": %zu unreadable lines skipped", src, badLines);
    }
    // Gives each page a null texture slot. Both texture accessors check their index against this
    // size, so a texture cannot be attached before this point.
    pageTextures_.resize(pageFiles_.size());
    return true;
}

// The pointer refers into the font's own table, so it is valid only as long as the font is kept
// alive.
const BitmapFont::Glyph* BitmapFont::getGlyph(uint32_t codePoint) const
{
    const auto it = glyphs_.find(codePoint);
    return it == glyphs_.end() ? nullptr : &it->second;
}

float BitmapFont::getKerning(uint32_t first, uint32_t second) const
{
    if (kernings_.empty()) {
        return 0.0F;
    }
    const auto it = kernings_.find(pairKey(first, second));
    return it == kernings_.end() ? 0.0F : it->second;
}

void BitmapFont::setPageTexture(int page, const Ref<Texture>& texture)
{
    if (page < 0 || static_cast<size_t>(page) >= pageTextures_.size()) {
        return;
    }
    pageTextures_[static_cast<size_t>(page)] = texture;
}

Texture* BitmapFont::getPageTexture(int page) const
{
    if (page < 0 || static_cast<size_t>(page) >= pageTextures_.size()) {
        return nullptr;
    }
    return pageTextures_[static_cast<size_t>(page)].get();
}

// Asking uses up the report, so call it only when there is something to log. The flag belongs to
// the font, so labels sharing one font share a single report, and it is mutable because labels ask
// through a const method.
bool BitmapFont::takeMissingGlyphReport() const
{
    if (missingGlyphReported_) {
        return false;
    }
    missingGlyphReported_ = true;
    return true;
}

}  // namespace keel
