// A fresh, private folder under the system's temporary directory for one test, removed with
// everything in it when the TempDir goes. Paths it hands out are absolute.
#pragma once

#include <string>

namespace keel::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The folder, ending in '/'.
    const std::string& path() const { return path_; }
    // The absolute path of a name inside the folder.
    std::string file(const std::string& name) const { return path_ + name; }
    // Writes a file inside the folder (creating its sub-folders); returns its path.
    std::string write(const std::string& name, const std::string& content) const;

private:
    std::string path_;
};

}  // namespace keel::test
