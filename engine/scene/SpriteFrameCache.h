// The process-wide table of sprite frames by name, filled from sheet property lists (the
// common texture-atlas layout: a "frames" dictionary of entries, and "metadata" naming the
// texture). Entries in any of the usual layouts are understood: x/y/width/height/offsetX/
// offsetY/originalWidth/originalHeight numbers; frame/offset/rotated/sourceColorRect/
// sourceSize texts; and textureRect/spriteOffset/textureRotated/spriteSourceSize (with
// aliases). The cache remembers which sheet added which frame, so a sheet can be removed as
// a whole. A missing sheet adds nothing; a bad entry is skipped; each gives one log line.
// A later frame of the same name replaces the earlier one. Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Ref.h"
#include "core/Value.h"
#include "scene/SpriteFrame.h"

namespace keel {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;

    // Adds every good entry of a sheet already read into `sheet`, on `texture`, remembered
    // under `sheetName`. Returns how many frames were added (0 when the texture is null or
    // the sheet has no "frames" dictionary).
    size_t addSpriteFramesWithDictionary(const ValueMap& sheet, Texture* texture, const std::string& sheetName);
    // Reads the sheet file; the texture is the one its metadata names (looked up beside the
    // sheet), or the sheet's name with ".png" when it names none. False when nothing could be
    // added. Adding a sheet that is already loaded does nothing and answers true.
    bool addSheet(const std::string& sheetFile);
    bool addSheet(const std::string& sheetFile, const std::string& textureFile);
    bool addSheet(const std::string& sheetFile, Texture* texture);
    bool isSheetLoaded(const std::string& sheetFile) const;

    // Adds one frame under a name (not tied to any sheet). A null frame is ignored.
    void addSpriteFrame(const Ref<SpriteFrame>& frame, const std::string& name);
    // The frame, or null when the cache has none by that name (asking is not an error).
    // Not owned by the caller: hold a Ref to keep it past its removal.
    SpriteFrame* findFrame(const std::string& name) const;

    void removeFrame(const std::string& name);
    // Removes the frames the sheet added (those not replaced since by another sheet).
    void removeSheet(const std::string& sheetFile);
    void removeAllFrames();
    size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    SpriteFrameCache() = default;
    void insertFrame(const std::string& name, SpriteFrame* frame, const std::string& sheetName);

    struct Entry {
        Ref<SpriteFrame> frame;
        std::string sheet;  // empty for frames added one by one
    };
    std::unordered_map<std::string, Entry> frames_;
    // Sheet name → the frame names it added.
    std::unordered_map<std::string, std::vector<std::string>> sheets_;
};

}  // namespace keel
