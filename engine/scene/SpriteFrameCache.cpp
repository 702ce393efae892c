/*
 * Turns sheet dictionaries into shared frames and keeps two tables in step: frames by name, each
 * with the sheet that added it, and the names added by each sheet. The addSheet overloads settle
 * the texture, read the file and pass the dictionary on; each entry is then parsed, checked by
 * SpriteFrame::create and stored through insertFrame. The sheet table also answers whether a sheet
 * is loaded, so removal has to clear both sides. A sheet counts as added when at least one frame
 * was stored.
 */
#include "scene/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>

#include "core/Log.h"
#include "io/Files.h"
#include "render/TextureCache.h"

namespace keel {

namespace {

// Reads exactly `count` numbers out of a text such as "{{1,2},{3,4}}" or "{5,6}". Anything
// else in the text than braces, commas, spaces and the numbers makes it unreadable.
bool parseNumbers(const std::string& text, float* out, int count)
{
    // Longer text is refused before any of it is scanned.
    if (text.size() > 256) {
        return false;
    }
    const char* p = text.c_str();
    int found = 0;
    while (*p != '\0') {
        const char ch = *p;
        if (ch == '{' || ch == '}' || ch == ',' || ch == ' ' || ch == '\t') {
            ++p;
            continue;
        }
        char* end = nullptr;
        // strtod also accepts words such as "inf" and "nan", hence the finite test. When no number
        // starts here it leaves end at p. Testing found before the write keeps out within count:
        // "{1,2,3}" read as a pair fails at the 3.
        const double number = std::strtod(p, &end);
        if (end == p || found >= count || !std::isfinite(number) || std::fabs(number) > 1e6) {
            return false;
        }
        out[found++] = static_cast<float>(number);
        p = end;
    }
    // Too few numbers fail as well, and by then out may be partly filled, so the callers pass a
    // local array.
    return found == count;
}

bool readRect(const Value& value, Rect& out)
{
    float n[4];
    if (value.getType() != Value::Type::STRING || !parseNumbers(value.asString(), n, 4)) {
        return false;
    }
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

// Both results are written together or not at all.
bool readPair(const Value& value, float& first, float& second)
{
    float n[2];
    if (value.getType() != Value::Type::STRING || !parseNumbers(value.asString(), n, 2)) {
        return false;
    }
    first = n[0];
    second = n[1];
    return true;
}

// On a missing or unusable number out keeps its value; readEntry relies on this for its optional
// keys.
bool readNumber(const ValueMap& entry, const char* key, float& out)
{
    const auto it = entry.find(key);
    if (it == entry.end() || !it->second.isNumber()) {
        return false;
    }
    const double number = it->second.asDouble();
    if (!std::isfinite(number) || std::fabs(number) > 1e6) {
        return false;
    }
    out = static_cast<float>(number);
    return true;
}

// An absent key gives the null value, so callers can test the type without a separate lookup. A
// found value is a reference into the map and lives no longer than it does.
const Value& member(const ValueMap& map, const char* key)
{
    const auto it = map.find(key);
    return it == map.end() ? Value::null() : it->second;
}

// One entry in whichever layout it uses. False when it is not a readable frame.
struct FrameGeometry {
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

// The layout is chosen by which key is present, textureRect first, then frame, then the plain
// numbers. On failure g may be half filled, and the caller drops it.
bool readEntry(const ValueMap& entry, FrameGeometry& g)
{
    if (entry.count("textureRect") != 0) {
        float w = 0.0F;
        float h = 0.0F;
        // In this layout all three texts are required.
        if (!readRect(member(entry, "textureRect"), g.rect) ||
            !readPair(member(entry, "spriteOffset"), g.offset.x, g.offset.y) ||
            !readPair(member(entry, "spriteSourceSize"), w, h)) {
            return false;
        }
        g.originalSize = Size(w, h);
        g.rotated = member(entry, "textureRotated").asBool();
        // An unusable alias is passed over without rejecting the entry.
        for (const Value& alias : member(entry, "aliases").asValueVector()) {
            if (alias.getType() == Value::Type::STRING && !alias.asString().empty()) {
                g.aliases.push_back(alias.asString());
            }
        }
        return true;
    }
    if (entry.count("frame") != 0) {
        float w = 0.0F;
        float h = 0.0F;
        if (!readRect(member(entry, "frame"), g.rect)) {
            return false;
        }
        // Offset and source size may be left out of the simplest sheets.
        if (entry.count("offset") != 0 && !readPair(member(entry, "offset"), g.offset.x, g.offset.y)) {
            return false;
        }
        // No source size means an untrimmed picture; one that is present but unreadable rejects
        // the entry.
        if (entry.count("sourceSize") != 0) {
            if (!readPair(member(entry, "sourceSize"), w, h)) {
                return false;
            }
            g.originalSize = Size(w, h);
        } else {
            g.originalSize = g.rect.size;
        }
        g.rotated = member(entry, "rotated").asBool();
        return true;
    }
    float x = 0.0F;
    float y = 0.0F;
    float w = 0.0F;
    float h = 0.0F;
    if (!readNumber(entry, "x", x) || !readNumber(entry, "y", y) || !readNumber(entry, "width", w) ||
        !readNumber(entry, "height", h)) {
        return false;
    }
    g.rect = Rect(x, y, w, h);
    // The results are ignored because these keys are optional: a failed read leaves the offset at
    // its default and the original size at w by h.
    readNumber(entry, "offsetX", g.offset.x);
    readNumber(entry, "offsetY", g.offset.y);
    float ow = w;
    float oh = h;
    readNumber(entry, "originalWidth", ow);
    readNumber(entry, "originalHeight", oh);
    // A negative original size counts by its magnitude, so -64 becomes 64. A negative width or
    // height stays negative and is refused later by SpriteFrame::init.
    g.originalSize = Size(std::fabs(ow), std::fabs(oh));
    return true;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance()
{
    static SpriteFrameCache* instance = new SpriteFrameCache();  // never destroyed
    return instance;
}

void SpriteFrameCache::insertFrame(const std::string& name, SpriteFrame* frame, const std::string& sheetName)
{
    // Replacing an entry also replaces its sheet name, while the earlier sheet's list keeps the
    // name. removeSheet compares the two to spare the newer frame.
    frames_[name] = Entry{frame, sheetName};
    if (!sheetName.empty()) {
        sheets_[sheetName].push_back(name);
    }
}

size_t SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& sheet, Texture* texture,
                                                       const std::string& sheetName)
{
    if (texture == nullptr) {
        log("SpriteFrameCache: no texture for sheet \"%s\"", sheetName.c_str());
        return 0;
    }
    const Value& frames = member(sheet, "frames");
    if (frames.getType() != Value::Type::MAP) {
        log("SpriteFrameCache: sheet \"%s\" has no frames dictionary", sheetName.c_str());
        return 0;
    }
    size_t added = 0;
    for (const auto& [name, value] : frames.asValueMap()) {
        // A new geometry for each entry keeps one entry's offset or aliases from leaking into the
        // next.
        FrameGeometry geometry;
        if (name.empty() || value.getType() != Value::Type::MAP || !readEntry(value.asValueMap(), geometry)) {
            log("SpriteFrameCache: sheet \"%s\": bad frame entry \"%s\" skipped", sheetName.c_str(), name.c_str());
            continue;
        }
        Ref<SpriteFrame> frame =
            SpriteFrame::create(texture, geometry.rect, geometry.rotated, geometry.offset, geometry.originalSize);
        if (!frame) {
            log("SpriteFrameCache: sheet \"%s\": frame \"%s\" does not fit its texture, skipped", sheetName.c_str(),
                name.c_str());
            continue;
        }
        insertFrame(name, frame, sheetName);
        // Aliases share the one frame object and are not counted: an entry with two aliases stores
        // three names but adds 1 to the result.
        for (const std::string& alias : geometry.aliases) {
            insertFrame(alias, frame, sheetName);
        }
        ++added;
    }
    return added;
}

bool SpriteFrameCache::addSheet(const std::string& sheetFile)
{
    if (isSheetLoaded(sheetFile)) {
        return true;
    }
    const ValueMap sheet = Files::getInstance()->readValueMap(sheetFile);
    if (sheet.empty()) {
        if (Files::getInstance()->exists(sheetFile)) {
            log("SpriteFrameCache: sheet \"%s\" is empty", sheetFile.c_str());
        }
        return false;  // otherwise the reader logged why
    }
    // The texture lies beside the sheet; its name comes from the metadata, or from the sheet's.
    const size_t slash = sheetFile.rfind('/');
    // The folder keeps its slash, so "ui/icons.plist" gives "ui/" and a bare file name gives an
    // empty folder.
    const std::string folder = slash == std::string::npos ? std::string() : sheetFile.substr(0, slash + 1);
    std::string textureName = member(member(sheet, "metadata").asValueMap(), "textureFileName").asString();
    if (textureName.empty()) {
        textureName = member(member(sheet, "metadata").asValueMap(), "realTextureFileName").asString();
    }
    std::string texturePath;
    if (textureName.empty()) {
        // A dot before the last slash belongs to a folder, not to an extension: "ui/icons.plist"
        // becomes "ui/icons.png", but "v1.2/icons" becomes "v1.2/icons.png".
        const size_t dot = sheetFile.rfind('.');
        texturePath =
            (dot == std::string::npos || (slash != std::string::npos && dot < slash) ? sheetFile
                                                                                     : sheetFile.substr(0, dot)) +
            ".png";
    } else if (Files::isSafeRelativeName(textureName)) {
        texturePath = folder + textureName;
    } else {
        // The name is data from the sheet, so a refused one ends the whole call instead of falling
        // back to the sheet's own name.
        log("SpriteFrameCache: sheet \"%s\" names texture \"%s\", which is refused", sheetFile.c_str(),
            textureName.c_str());
        return false;
    }
    Texture* texture = TextureCache::getInstance()->addImage(texturePath);
    if (texture == nullptr) {
        log("SpriteFrameCache: no texture \"%s\" for sheet \"%s\"", texturePath.c_str(), sheetFile.c_str());
        return false;
    }
    return addSpriteFramesWithDictionary(sheet, texture, sheetFile) > 0;
}

bool SpriteFrameCache::addSheet(const std::string& sheetFile, const std::string& textureFile)
{
    if (isSheetLoaded(sheetFile)) {
        return true;
    }
    // The texture comes first, so without it the sheet is not read at all.
    Texture* texture = TextureCache::getInstance()->addImage(textureFile);
    if (texture == nullptr) {
        log("SpriteFrameCache: no texture \"%s\" for sheet \"%s\"", textureFile.c_str(), sheetFile.c_str());
        return false;
    }
    return addSheet(sheetFile, texture);
}

bool SpriteFrameCache::addSheet(const std::string& sheetFile, Texture* texture)
{
    if (isSheetLoaded(sheetFile)) {
        return true;
    }
    const ValueMap sheet = Files::getInstance()->readValueMap(sheetFile);
    if (sheet.empty()) {
        if (Files::getInstance()->exists(sheetFile)) {
            log("SpriteFrameCache: sheet \"%s\" is empty", sheetFile.c_str());
        }
        return false;  // otherwise the reader logged why
    }
    return addSpriteFramesWithDictionary(sheet, texture, sheetFile) > 0;
}

bool SpriteFrameCache::isSheetLoaded(const std::string& sheetFile) const
{
    // This asks whether the sheet has a name list, not whether its frames are still there. After
    // removeFrame the sheet still counts as loaded, and addSheet brings the frame back only once
    // removeSheet has run.
    return sheets_.count(sheetFile) != 0;
}

void SpriteFrameCache::addSpriteFrame(const Ref<SpriteFrame>& frame, const std::string& name)
{
    if (frame == nullptr) {
        return;
    }
    // The empty sheet name keeps the frame out of the sheet lists, so removing a sheet leaves it
    // alone.
    insertFrame(name, frame, std::string());
}

SpriteFrame* SpriteFrameCache::findFrame(const std::string& name) const
{
    const auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.frame.get();
}

void SpriteFrameCache::removeFrame(const std::string& name)
{
    // The name stays in its sheet's list; removeSheet copes with names it no longer finds.
    frames_.erase(name);
}

void SpriteFrameCache::removeSheet(const std::string& sheetFile)
{
    const auto sheet = sheets_.find(sheetFile);
    if (sheet == sheets_.end()) {
        return;
    }
    for (const std::string& name : sheet->second) {
        const auto it = frames_.find(name);
        // A frame replaced since by another sheet (or by hand) stays.
        if (it != frames_.end() && it->second.sheet == sheetFile) {
            frames_.erase(it);
        }
    }
    // The list goes last, because the loop above walks it.
    sheets_.erase(sheet);
}

void SpriteFrameCache::removeAllFrames()
{
    // Both tables must go together: with a sheet's list left behind, addSheet would answer true
    // and add no frames.
    frames_.clear();
    sheets_.clear();
}

}  // namespace keel
