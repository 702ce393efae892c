// Reading content by name and writing the program's own files.
// A relative name is looked up in the search paths in order and resolves to the first path
// that has it; an absolute path is used as it stands. A relative name with a ".." part is
// refused (logged, treated as missing): names come from content and from the network and
// must never reach files outside the search paths. Reads are capped in size, so a huge or
// endless file is refused with a log line instead of filling memory. Missing or unreadable
// files give an empty result and one log line naming the file; nothing throws.
// Safe to call from any thread (textures are read on a worker thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "core/Value.h"

namespace keel {

class Files {
public:
    using Bytes = std::vector<uint8_t>;

    // 64 MiB: far above any content file, far below what would hurt a phone.
    static constexpr size_t DEFAULT_MAX_READ_SIZE = 64U * 1024U * 1024U;

    static Files* getInstance();

    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;

    // --- search paths ----------------------------------------------------------------
    // Directories searched in order for relative names; each is kept with a trailing '/'.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> getSearchPaths() const;

    // The full path of a regular file: the first search path that has the relative name, or
    // an absolute path that exists. Empty when there is none (no log: asking is not an error).
    std::string fullPath(const std::string& name) const;
    bool exists(const std::string& name) const { return !fullPath(name).empty(); }

    // --- reading ---------------------------------------------------------------------
    // The whole file; empty (with a log line) when missing, unreadable or over the cap.
    Bytes readBytes(const std::string& name) const;
    std::string readText(const std::string& name) const;
    void setMaxReadSize(size_t bytes);
    size_t getMaxReadSize() const;

    // A property list read into a value; null / empty when the file is missing or bad, or
    // (for the map and vector forms) when its root is of another type. Each failure is logged.
    Value readPlist(const std::string& name) const;
    ValueMap readValueMap(const std::string& name) const;
    ValueVector readValueVector(const std::string& name) const;

    // --- writing ---------------------------------------------------------------------
    // Where the program may write, ending in '/', created on first use. On the desktop it is
    // $XDG_DATA_HOME/halyard/ or ~/.local/share/halyard/ unless the platform (or a test) set
    // another one.
    std::string getWritableDir() const;
    void setWritableDir(const std::string& dir);

    // Writes a whole file so that readers see either the old or the new content, never a
    // part: a temporary file beside it is written, flushed to disk and renamed over it.
    // A relative path is taken under the writable directory (and refused if it climbs out).
    // False, with a log line, when anything fails; the old file is then left as it was.
    bool writeAtomically(const std::string& path, const void* data, size_t size) const;
    bool writeAtomically(const std::string& path, const std::string& data) const
    {
        return writeAtomically(path, data.data(), data.size());
    }

    // Creates a directory and its parents; true when it exists afterwards.
    static bool createDirectories(const std::string& dir);
    // True when the name is relative and has no ".." part (safe to join under a directory).
    static bool isSafeRelativeName(const std::string& name);

    // Forgets search paths, the writable directory and the read cap; for tests.
    void reset();

private:
    Files() = default;

    // Reads a whole file; false with one log line (naming the file as `what`) on failure.
    bool readFile(const std::string& name, const char* what, Bytes& out) const;
    bool readPlistChecked(const std::string& name, Value& out) const;
    std::string resolveWritePath(const std::string& path) const;

    mutable std::mutex mutex_;
    std::vector<std::string> searchPaths_;
    mutable std::string writableDir_;
    size_t maxReadSize_ = DEFAULT_MAX_READ_SIZE;
};

}  // namespace keel
