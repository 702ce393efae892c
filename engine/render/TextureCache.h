// The textures of the game by name: loaded once, kept until removed, shared by every sprite.
// A name resolves to a full path (the texture's key) through Files' search paths.
// Pictures are PNG, JPEG (by content) or ".pvr.ccz" containers (by their magic), the latter
// read with the content key set once at start-up.
//
// Loading is synchronous (addImage) or asynchronous (loadAsync): the file is read and
// decoded on the cache's one worker thread, and the completion is delivered on the main
// thread through the scheduler's main-thread queue, in request order. Every request gets
// exactly one completion: a missing or bad file completes with null. The cache itself is
// touched only on the main thread; the worker only reads files and decodes. A file is decoded
// once however often it is asked for: a background request, or addImage, of a file that a
// background load is reading takes that load's picture (addImage waits for it), so pictures
// may be asked for ahead of their use (before the window opens, say) at no cost.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/Ref.h"
#include "render/ImageCodec.h"
#include "render/PvrCcz.h"
#include "render/Texture.h"

namespace keel {

class TextureCache {
public:
    // Gets the texture, or null when it could not be loaded. Not owned by the caller.
    using Completion = std::function<void(Texture* texture)>;

    static TextureCache* getInstance();

    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The 128-bit content key of encrypted ".pvr.ccz" files, one 32-bit part at a time
    // (index 0 to 3); set once at start-up, before the first encrypted load.
    void setContentKeyPart(int index, uint32_t value);
    void setContentKey(const PvrCcz::Key& key);

    // Loads (or finds) the texture now. Null, with a log line, for a missing or bad file.
    // Not owned by the caller; the cache keeps it.
    Texture* addImage(const std::string& name);
    // Adds a texture made elsewhere under a key (a render target, a decoded sheet).
    void addTexture(const Ref<Texture>& texture, const std::string& key);
    // Loads in the background; the completion runs on the main thread in a later frame,
    // also when the texture is already cached (never from inside this call).
    void loadAsync(const std::string& name, Completion completion);

    // Cached texture for a name or full path, or null. Not owned by the caller.
    Texture* findTexture(const std::string& name) const;
    void removeTexture(Texture* texture);
    void removeTextureNamed(const std::string& name);
    void removeAllTextures();
    // Drops the textures nothing but the cache holds.
    void purgeUnused();
    size_t getTextureCount() const { return textures_.size(); }
    // Requests handed to the worker whose completions have not run yet.
    size_t getPendingCount() const { return pending_; }

    // Blocks until the worker has finished every queued load (its completions are then
    // waiting in the main-thread queue). For tests and shutdown.
    void waitForWorker();

    // Waits for the worker, then forgets every texture and the content key; for tests that
    // run one after another in a process.
    void reset();

    // Where a name is found (the texture's key); empty when nowhere.
    static std::string resolve(const std::string& name);
    // Reads and decodes a file on any thread; null for a missing or bad file.
    static Ref<Texture> load(const std::string& fullPath, const std::string& name,
                             const std::optional<PvrCcz::Key>& key);

private:
    struct Job {
        std::string name;
        std::string fullPath;
        std::optional<PvrCcz::Key> key;
        Ref<Texture> cached;  // already in the cache: only the completion is queued
        Completion completion;
    };
    // A file that background requests are reading, until the last of them is delivered.
    struct Decoding {
        size_t requests = 0;  // background requests for it not yet delivered
        bool done = false;    // read and decoded (the texture null when it could not be)
        Ref<Texture> texture;
    };

    TextureCache() = default;
    ~TextureCache() = default;
    void startWorker();
    void workerLoop();
    void deliver(const std::string& fullPath, bool decoded, Ref<Texture> texture, Completion completion);
    // Has the backend upload a picture that arrived from the background, in a coming frame.
    void prepareSoon(const Ref<Texture>& texture);
    void prepareNext();

    std::unordered_map<std::string, Ref<Texture>> textures_;  // full path → texture
    std::optional<PvrCcz::Key> key_;
    PvrCcz::Key keyParts_{};
    size_t pending_ = 0;
    std::deque<Ref<Texture>> toPrepare_;  // arrived from the background, to upload one a frame

    // Shared with the worker.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    std::unordered_map<std::string, Decoding> decoding_;  // full path → its background load
    std::condition_variable decoded_;
    bool busy_ = false;
    std::thread worker_;
};

}  // namespace keel
