/*
 * Walks C++ source text one character at a time, without a full tokenizer, and gathers the
 * contents of its string literals. collect lists the source files of each folder, passes the text
 * of each to scan and keeps the results that begin with the prefix. scan holds no state between
 * calls, so lines are counted from 1 in each text.
 */
#include "CodeNames.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace halyard::tools {

std::vector<CodeNames::Name> CodeNames::scan(const std::string& source, const std::string& file)
{
    std::vector<Name> names;
    int line = 1;
    size_t i = 0;
    const size_t n = source.size();
    while (i < n) {
        const char c = source[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '/' && i + 1 < n && source[i + 1] == '/') {
            while (i < n && source[i] != '\n') {
                ++i;
            }
        } else if (c == '/' && i + 1 < n && source[i + 1] == '*') {
            i += 2;
            while (i < n && !(source[i] == '*' && i + 1 < n && source[i + 1] == '/')) {
                // Newlines inside the comment still count, or later literals would be given too
                // low a line.
                line += source[i] == '\n' ? 1 : 0;
                ++i;
            }
            i += 2;
        } else if (c == 'R' && i + 1 < n && source[i + 1] == '"') {
            // A raw literal R"delimiter( ... )delimiter": kept whole.
            const size_t open = source.find('(', i + 2);
            if (open == std::string::npos) {
                break;
            }
            // For R"x(ab)x" the end to look for is )x" so a plain )" within the text does not
            // close the literal.
            const std::string end = ")" + source.substr(i + 2, open - i - 2) + "\"";
            const size_t close = source.find(end, open + 1);
            const size_t stop = close == std::string::npos ? n : close;
            // Recorded before line moves on, so a literal spanning several lines carries the one
            // it begins on.
            names.push_back({source.substr(open + 1, stop - open - 1), file, line});
            line += static_cast<int>(
                std::count(source.begin() + static_cast<long>(i), source.begin() + static_cast<long>(stop), '\n'));
            i = stop == n ? n : stop + end.size();
        } else if (c == '"' || c == '\'') {
            // An identifier character before a quote is a prefix (u8"", L'') or a digit
            // separator (1'000); only the latter is not a literal.
            if (c == '\'' && i > 0 && std::isxdigit(static_cast<unsigned char>(source[i - 1])) != 0) {
                ++i;
                continue;
            }
            std::string text;
            size_t j = i + 1;
            while (j < n && source[j] != c && source[j] != '\n') {
                // A backslash takes the next character with it, so the escaped quote in "a\"b"
                // does not end the literal.
                if (source[j] == '\\' && j + 1 < n) {
                    text += source[j];
                    ++j;
                }
                text += source[j];
                ++j;
            }
            // A character literal is walked too, though not recorded; otherwise the quote in '"'
            // would open a string.
            if (c == '"') {
                names.push_back({text, file, line});
            }
            i = j + 1;
        } else {
            ++i;
        }
    }
    return names;
}

std::vector<CodeNames::Name> CodeNames::collect(const std::vector<std::string>& folders, const std::string& prefix)
{
    std::vector<Name> names;
    for (const std::string& folder : folders) {
        const fs::path root(folder);
        std::vector<fs::path> files;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            const fs::path& path = it->path();
            if (it->is_regular_file() && (path.extension() == ".cpp" || path.extension() == ".h")) {
                files.push_back(path);
            }
        }
        // Directory iteration has no defined order; sorting gives the same result on each run.
        std::sort(files.begin(), files.end());
        for (const fs::path& path : files) {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            // A folder written "Classes/" has an empty filename, so the parent path supplies
            // "Classes".
            const std::string shown =
                (root.filename().empty() ? root.parent_path().filename() : root.filename()).string() + "/" +
                fs::relative(path, root).generic_string();
            for (Name& name : scan(text.str(), shown)) {
                // An empty prefix compares zero characters and so matches any name.
                if (name.text.compare(0, prefix.size(), prefix) == 0) {
                    names.push_back(std::move(name));
                }
            }
        }
    }
    return names;
}

}  // namespace halyard::tools
