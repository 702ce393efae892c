#include "render/TextureCache.h"

#include <cassert>

#include "app/Application.h"
#include "core/Log.h"
#include "io/Files.h"

namespace keel {

TextureCache* TextureCache::getInstance()
{
    // Never destroyed: the worker may still be waiting when the process ends.
    static TextureCache* instance = new TextureCache();
    return instance;
}

void TextureCache::setContentKeyPart(int index, uint32_t value)
{
    assert(index >= 0 && index < 4 && "the content key has four parts, 0 to 3");
    if (index < 0 || index >= 4) {
        return;
    }
    keyParts_[static_cast<size_t>(index)] = value;
    key_ = keyParts_;
}

void TextureCache::setContentKey(const PvrCcz::Key& key)
{
    keyParts_ = key;
    key_ = key;
}

std::string TextureCache::resolve(const std::string& name)
{
    if (name.empty()) {
        return {};
    }
    return Files::getInstance()->fullPath(name);
}

Ref<Texture> TextureCache::load(const std::string& fullPath, const std::string& name,
                                const std::optional<PvrCcz::Key>& key)
{
    // Files caps the size and logs a missing or unreadable file.
    const Files::Bytes bytes = Files::getInstance()->readBytes(fullPath);
    if (bytes.empty()) {
        return nullptr;
    }
    Image image = PvrCcz::isPvrCcz(bytes.data(), bytes.size()) ? PvrCcz::read(bytes.data(), bytes.size(), name, key)
                                                               : ImageCodec::decode(bytes.data(), bytes.size(), name);
    if (!image.isValid()) {
        return nullptr;
    }
    // Premultiplied here, on the calling thread, so the main thread only takes it over.
    return Texture::create(std::move(image), fullPath);
}

Texture* TextureCache::addImage(const std::string& name)
{
    if (Texture* cached = findTexture(name)) {
        return cached;
    }
    const std::string fullPath = resolve(name);
    if (fullPath.empty()) {
        log("TextureCache: no picture \"%s\"", name.c_str());
        return nullptr;
    }
    Ref<Texture> texture;
    std::unique_lock<std::mutex> lock(mutex_);
    const auto decoding = decoding_.find(fullPath);
    if (decoding != decoding_.end()) {
        // Being read in the background: that picture, not a second decoding (a bad file has
        // been named in the log by then).
        Decoding& entry = decoding->second;
        decoded_.wait(lock, [&entry] { return entry.done; });
        texture = entry.texture;
        lock.unlock();
        if (!texture) {
            return nullptr;
        }
        textures_[fullPath] = texture;
        return texture.get();
    }
    lock.unlock();
    texture = load(fullPath, name, key_);
    if (!texture) {
        return nullptr;
    }
    textures_[fullPath] = texture;
    return texture.get();
}

void TextureCache::addTexture(const Ref<Texture>& texture, const std::string& key)
{
    if (texture == nullptr || key.empty()) {
        return;
    }
    textures_[key] = texture;
}

void TextureCache::loadAsync(const std::string& name, Completion completion)
{
    Job job;
    job.name = name;
    job.key = key_;
    if (Texture* cached = findTexture(name)) {
        job.fullPath = cached->getKey();
        job.cached = cached;
    } else {
        job.fullPath = resolve(name);
        if (job.fullPath.empty()) {
            log("TextureCache: no picture \"%s\"", name.c_str());
        }
    }
    job.completion = std::move(completion);
    ++pending_;
    startWorker();
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!job.cached && !job.fullPath.empty()) {
            ++decoding_[job.fullPath].requests;
        }
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void TextureCache::startWorker()
{
    if (!worker_.joinable()) {
        worker_ = std::thread([this] { workerLoop(); });
    }
}

void TextureCache::workerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return !jobs_.empty(); });
            job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
        }
        const bool decoded = !job.cached && !job.fullPath.empty();
        Ref<Texture> texture = std::move(job.cached);
        if (decoded) {
            std::unique_lock<std::mutex> lock(mutex_);
            Decoding& entry = decoding_[job.fullPath];
            if (entry.done) {
                texture = entry.texture;  // an earlier request for the same file read it
            } else {
                lock.unlock();
                texture = load(job.fullPath, job.name, job.key);
                lock.lock();
                Decoding& read = decoding_[job.fullPath];
                read.done = true;
                read.texture = texture;
            }
            decoded_.notify_all();
        }
        // Everything but the decoding happens on the main thread, in request order.
        Application::getInstance()->getScheduler().performInMainThread(
            [this, path = std::move(job.fullPath), decoded, texture = std::move(texture),
             completion = std::move(job.completion)]() mutable {
                deliver(path, decoded, std::move(texture), std::move(completion));
            });
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            busy_ = false;
        }
        idle_.notify_all();
    }
}

void TextureCache::deliver(const std::string& fullPath, bool decoded, Ref<Texture> texture, Completion completion)
{
    if (pending_ > 0) {
        --pending_;
    }
    if (decoded) {
        const std::lock_guard<std::mutex> lock(mutex_);
        const auto entry = decoding_.find(fullPath);
        // At most one request left: this was the last (none: it was asked for before a reset).
        if (entry != decoding_.end() && entry->second.requests <= 1) {
            decoding_.erase(entry);
        } else if (entry != decoding_.end()) {
            --entry->second.requests;
        }
    }
    if (texture) {
        // A load of the same file that finished first (or a synchronous one) wins.
        const auto found = textures_.find(fullPath);
        if (found != textures_.end()) {
            texture = found->second;
        } else {
            textures_.emplace(fullPath, texture);
            prepareSoon(texture);
        }
    }
    if (completion) {
        completion(texture.get());
    }
}

void TextureCache::prepareSoon(const Ref<Texture>& texture)
{
    // A picture loaded ahead is about to be shown: its upload belongs to the wait, not to the
    // frame that first draws it. One a frame, from the next frame on, so that the frame now
    // being made (the first one of a window, say) is not held up by them.
    Backend* backend = Application::getInstance()->getBackend();
    if (backend == nullptr || !backend->drawsPixels()) {
        return;
    }
    toPrepare_.push_back(texture);
    if (toPrepare_.size() == 1) {
        Application::getInstance()->getScheduler().performInMainThread([this] { prepareNext(); });
    }
}

void TextureCache::prepareNext()
{
    if (toPrepare_.empty()) {
        return;
    }
    const Ref<Texture> texture = std::move(toPrepare_.front());
    toPrepare_.pop_front();
    if (Backend* backend = Application::getInstance()->getBackend()) {
        backend->prepareTexture(texture.get());
    }
    if (!toPrepare_.empty()) {
        Application::getInstance()->getScheduler().performInMainThread([this] { prepareNext(); });
    }
}

void TextureCache::waitForWorker()
{
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

Texture* TextureCache::findTexture(const std::string& name) const
{
    auto found = textures_.find(name);
    if (found == textures_.end()) {
        const std::string fullPath = resolve(name);
        if (fullPath.empty() || fullPath == name) {
            return nullptr;
        }
        found = textures_.find(fullPath);
        if (found == textures_.end()) {
            return nullptr;
        }
    }
    return found->second.get();
}

void TextureCache::removeTexture(Texture* texture)
{
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.get() == texture) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeTextureNamed(const std::string& name)
{
    if (textures_.erase(name) == 0) {
        const std::string fullPath = resolve(name);
        if (!fullPath.empty()) {
            textures_.erase(fullPath);
        }
    }
}

void TextureCache::removeAllTextures()
{
    textures_.clear();
}

void TextureCache::reset()
{
    waitForWorker();
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        decoding_.clear();  // their deliveries, still queued, are dropped with the application's
    }
    toPrepare_.clear();
    textures_.clear();
    key_.reset();
    keyParts_ = PvrCcz::Key{};
}

void TextureCache::purgeUnused()
{
    for (auto it = textures_.begin(); it != textures_.end();) {
        // The cache's own Ref is the only one: no sprite, frame or call-back uses it.
        if (it->second->getReferenceCount() == 1) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace keel
