/*
 * Makes a uniquely named directory with mkdtemp, writes test files below it and deletes the whole
 * tree in the destructor.
 */
#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include <unistd.h>

namespace keel::test {

TempDir::TempDir()
{
    const char* base = std::getenv("TMPDIR");
    // Only an absolute TMPDIR is taken, so path_ is absolute too; an unset, empty or relative one
    // falls back to /tmp.
    std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/halyard-test-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("TempDir: mkdtemp failed for " + pattern);
    }
    path_ = std::string(buffer.data()) + "/";
}

TempDir::~TempDir()
{
    // With an error code, a failed removal does not throw out of the destructor, which would end
    // the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(const std::string& name, const std::string& content) const
{
    const std::filesystem::path target = path_ + name;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) {
        throw std::runtime_error("TempDir: cannot write " + target.string());
    }
    return target.string();
}

}  // namespace keel::test
