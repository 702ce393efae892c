/*
 * Turns names into paths, reads whole files up to a size cap, and replaces files in one step. Each
 * read goes through readFile(), which resolves the name with fullPath(), opens it and lets
 * readWhole() fill the buffer; the text and property-list forms are built on that. Writes resolve
 * their path first, then go by a temporary file and a rename. One mutex guards the search paths,
 * the writable directory and the read cap; it is not held while files are read or written.
 */
#include "io/Files.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Log.h"
#include "io/PlistReader.h"

namespace keel {

namespace {

bool isAbsolute(const std::string& name)
{
    return !name.empty() && name[0] == '/';
}

// A relative folder is taken from the working directory now, so that a full path made from
// it is absolute and reads back as itself rather than being searched for again.
std::string absoluteFolder(const std::string& dir)
{
    if (isAbsolute(dir)) {
        return dir;
    }
    std::string cwd(4096, '\0');
    if (::getcwd(cwd.data(), cwd.size()) == nullptr) {
        return dir;
    }
    // getcwd() ends its text with a zero byte; the rest of the 4096 bytes is cut off here, so
    // "/opt/app" and "data" give "/opt/app/data".
    cwd.resize(std::strlen(cwd.c_str()));
    return cwd + "/" + dir;
}

// An empty text stays empty: a lone "/" would mean the root folder, and an empty writableDir_
// stands for "not chosen yet".
std::string withTrailingSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

bool isRegularFile(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string defaultWritableDir()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && xdg[0] == '/') {
        return withTrailingSlash(xdg) + "halyard/";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return withTrailingSlash(home) + ".local/share/halyard/";
    }
    // No home at all (a bare service account): the temporary directory still works.
    return "/tmp/halyard/";
}

// Reads at most limit + 1 bytes so an over-long file (or an endless device) is noticed
// without reading it all.
bool readWhole(int fd, size_t limit, Files::Bytes& out, bool& tooLarge)
{
    tooLarge = false;
    struct stat info {};
    // Checked on the open descriptor, so the very file being read is tested, not whatever the path
    // names by now. errno is set by hand because a successful fstat() leaves no error for
    // readFile() to log.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        errno = EINVAL;
        return false;
    }
    if (static_cast<uint64_t>(info.st_size) > limit) {
        tooLarge = true;
        return false;
    }
    // A 10-byte file fills the buffer on the first read; it then grows to 4106, the next read
    // returns 0 and the last resize brings it back to 10.
    out.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    for (;;) {
        if (got == out.size()) {
            if (got > limit) {
                tooLarge = true;
                return false;
            }
            // The file may have grown since fstat: keep reading in small steps.
            out.resize(got + 4096U);
        }
        const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<size_t>(n);
    }
    if (got > limit) {
        tooLarge = true;
        return false;
    }
    out.resize(got);
    return true;
}

bool writeAll(int fd, const uint8_t* data, size_t size)
{
    // write() may take only part of the data, so the pointer and the remaining size move on by
    // what it took.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

std::string parentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

Files* Files::getInstance()
{
    static Files* instance = new Files();  // never destroyed: workers may still read at exit
    return instance;
}

// Splits the name at both kinds of slash and refuses it when one whole part is "..": "a/../b" and
// "a\..\b" fail, while "a..b" passes.
bool Files::isSafeRelativeName(const std::string& name)
{
    if (name.empty() || isAbsolute(name)) {
        return false;
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) {
            end = name.size();
        }
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

void Files::setSearchPaths(const std::vector<std::string>& paths)
{
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_.clear();
    for (const std::string& path : paths) {
        if (!path.empty()) {
            searchPaths_.push_back(withTrailingSlash(absoluteFolder(path)));
        }
    }
}

void Files::addSearchPath(const std::string& path, bool front)
{
    if (path.empty()) {
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string dir = withTrailingSlash(absoluteFolder(path));
    // Folders are compared as text after the slash is added, so "/data" and "/data/" count as one.
    // A known folder keeps its place even when `front` is set.
    for (const std::string& known : searchPaths_) {
        if (known == dir) {
            return;
        }
    }
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), dir);
    } else {
        searchPaths_.push_back(dir);
    }
}

std::vector<std::string> Files::getSearchPaths() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

std::string Files::fullPath(const std::string& name) const
{
    if (name.empty()) {
        return {};
    }
    if (isAbsolute(name)) {
        return isRegularFile(name) ? name : std::string();
    }
    if (!isSafeRelativeName(name)) {
        return {};
    }
    // getSearchPaths() hands out a copy, so the lock is not held while the disk is asked. The
    // first folder that has the file wins, so an earlier folder overrides a later one.
    for (const std::string& dir : getSearchPaths()) {
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) {
            return candidate;
        }
    }
    return {};
}

void Files::setMaxReadSize(size_t bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    maxReadSize_ = bytes;
}

size_t Files::getMaxReadSize() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return maxReadSize_;
}

bool Files::readFile(const std::string& name, const char* what, Bytes& out) const
{
    const std::string path = fullPath(name);
    if (path.empty()) {
        // fullPath() is empty both for a refused name and for a missing file; this test only picks
        // the log line.
        if (!isAbsolute(name) && !isSafeRelativeName(name)) {
            log("Files: refused %s \"%s\": a relative name must not climb out with \"..\"", what, name.c_str());
        } else {
            log("Files: cannot read %s \"%s\": no such file", what, name.c_str());
        }
        return false;
    }
    // Non-blocking: a name swapped for a fifo after the check must not hang the reader.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        log("Files: cannot read %s \"%s\": %s", what, path.c_str(), std::strerror(errno));
        return false;
    }
    bool tooLarge = false;
    const size_t limit = getMaxReadSize();
    const bool ok = readWhole(fd, limit, out, tooLarge);
    // Saved before close() and log(), either of which may change errno.
    const int readError = errno;
    ::close(fd);
    if (tooLarge) {
        log("Files: refused %s \"%s\": larger than the read limit of %zu bytes", what, path.c_str(), limit);
        // The buffer may already hold part of the file; callers that ignore the result must see it
        // empty.
        out.clear();
        return false;
    }
    if (!ok) {
        log("Files: cannot read %s \"%s\": %s", what, path.c_str(), std::strerror(readError));
        out.clear();
        return false;
    }
    return true;
}

Files::Bytes Files::readBytes(const std::string& name) const
{
    Bytes bytes;
    readFile(name, "file", bytes);
    return bytes;
}

std::string Files::readText(const std::string& name) const
{
    const Bytes bytes = readBytes(name);
    return std::string(bytes.begin(), bytes.end());
}

bool Files::readPlistChecked(const std::string& name, Value& out) const
{
    // Cleared first, so that a file that cannot be read leaves a null value rather than the
    // caller's old one.
    out = Value();
    Bytes bytes;
    if (!readFile(name, "property list", bytes)) {
        return false;
    }
    return PlistReader::parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), fullPath(name), out);
}

Value Files::readPlist(const std::string& name) const
{
    Value root;
    readPlistChecked(name, root);
    return root;
}

ValueMap Files::readValueMap(const std::string& name) const
{
    Value root;
    if (!readPlistChecked(name, root)) {
        return {};
    }
    if (root.getType() != Value::Type::MAP) {
        log("Files: property list \"%s\" has no dictionary at its root", name.c_str());
        return {};
    }
    return std::move(root.asValueMap());
}

ValueVector Files::readValueVector(const std::string& name) const
{
    Value root;
    if (!readPlistChecked(name, root)) {
        return {};
    }
    if (root.getType() != Value::Type::VECTOR) {
        log("Files: property list \"%s\" has no array at its root", name.c_str());
        return {};
    }
    return std::move(root.asValueVector());
}

std::string Files::getWritableDir() const
{
    std::string dir;
    {
        // The lock covers only the choice of the path. The folder is made outside it, and on each
        // call, so one deleted during the run comes back.
        std::lock_guard<std::mutex> lock(mutex_);
        if (writableDir_.empty()) {
            writableDir_ = defaultWritableDir();
        }
        dir = writableDir_;
    }
    if (!createDirectories(dir)) {
        log("Files: cannot create the writable directory \"%s\"", dir.c_str());
    }
    return dir;
}

void Files::setWritableDir(const std::string& dir)
{
    std::lock_guard<std::mutex> lock(mutex_);
    writableDir_ = withTrailingSlash(dir);
}

bool Files::createDirectories(const std::string& dir)
{
    if (dir.empty()) {
        return false;
    }
    std::string partial;
    size_t start = 0;
    while (start < dir.size()) {
        size_t end = dir.find('/', start);
        if (end == std::string::npos) {
            end = dir.size();
        }
        // "/a/b/" is walked as "" (skipped), "/a" and "/a/b"; a parent must exist before mkdir()
        // can make its child.
        partial = dir.substr(0, end);
        if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
        start = end + 1;
    }
    // EEXIST is also what mkdir() reports when a plain file has the name, so the end result is
    // looked at once more.
    struct stat info {};
    return ::stat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Files::resolveWritePath(const std::string& path) const
{
    if (isAbsolute(path)) {
        return path;
    }
    if (!isSafeRelativeName(path)) {
        log("Files: refused to write \"%s\": a relative name must not climb out with \"..\"", path.c_str());
        return {};
    }
    return getWritableDir() + path;
}

bool Files::writeAtomically(const std::string& path, const void* data, size_t size) const
{
    const std::string target = resolveWritePath(path);
    if (target.empty()) {
        return false;
    }
    const std::string dir = parentOf(target);
    if (!createDirectories(dir)) {
        log("Files: cannot write \"%s\": cannot create its directory", target.c_str());
        return false;
    }
    // Process id and counter keep two writers of the same target, in one process or several, from
    // sharing a temporary file; O_EXCL fails rather than reuse a leftover one.
    static std::atomic<unsigned> counter{0};
    const std::string temp = target + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("Files: cannot write \"%s\": %s", target.c_str(), std::strerror(errno));
        return false;
    }
    // Flushed before the rename: otherwise a power loss could leave the new name on content that
    // never reached the disk.
    bool ok = writeAll(fd, static_cast<const uint8_t*>(data), size) && ::fsync(fd) == 0;
    int error = errno;
    // close() can report a late write error, which counts too; an earlier error is kept, as it is
    // the cause.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    // The temporary file lies in the same folder as the target, hence on the same file system,
    // which rename() needs to swap it in one step.
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        log("Files: cannot write \"%s\": %s", target.c_str(), std::strerror(error));
        return false;
    }
    // The rename itself is durable only once the directory is flushed.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // By now the new content is in place, so a folder that cannot be opened or flushed does not
    // make the write fail.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

void Files::reset()
{
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_.clear();
    // With this empty, the next getWritableDir() works out the default from the environment again.
    writableDir_.clear();
    maxReadSize_ = DEFAULT_MAX_READ_SIZE;
}

}  // namespace keel
