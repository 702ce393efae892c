/*
 * Reads a line-based text list of pictures into entries that can be looked up by name, and
 * collects its complaints as messages instead of stopping at the first. The load method reads the
 * whole file and hands the text to parse, which clears earlier results, splits each line into
 * words and expands numbered ranges into one entry per combination. Entries stay in listing order,
 * with a map from name to index beside them. The accessors on an entry interpret its raw parameter
 * strings only when asked, so a badly formed number there shows up as a fallback or an empty list,
 * not as a parse error.
 */
#include "Manifest.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace halyard::tools {

namespace {

std::vector<std::string> words(const std::string& s)
{
    std::vector<std::string> out;
    std::istringstream in(s);
    std::string w;
    while (in >> w) {
        out.push_back(w);
    }
    return out;
}

// The nine-character limit keeps the value within a 32-bit int, so the cast cannot overflow. The
// whole string must be consumed: "12" passes, "12a" fails. On failure out may already have been
// overwritten, so use it only after a true result.
bool parseInt(const std::string& s, int& out)
{
    if (s.empty() || s.size() > 9) {
        return false;
    }
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    out = static_cast<int>(v);
    return end == s.c_str() + s.size();
}

std::string replaceAll(std::string s, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains the pattern is
    // not expanded again. The pattern must not be empty, or the loop would never end.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) {
        s.replace(at, from.size(), to);
    }
    return s;
}

// One "{var=first..last}" of a name.
struct Range {
    // The name between "{" and "=", by which later uses such as "{i}" refer to the range.
    std::string var;
    std::string spelled;  // the whole "{...}" as written
    int first = 0;
    int last = 0;
};

// Finds the ranges of a name; false (with `why`) when one is malformed.
bool findRanges(const std::string& name, std::vector<Range>& ranges, std::string& why)
{
    // For "gun_{i=1..3}" the inner text is "i=1..3", which gives var "i", first 1 and last 3. Both
    // ends are included.
    for (size_t open = name.find('{'); open != std::string::npos; open = name.find('{', open + 1)) {
        const size_t close = name.find('}', open);
        if (close == std::string::npos) {
            why = "\"{\" without \"}\" in \"" + name + "\"";
            return false;
        }
        const std::string inner = name.substr(open + 1, close - open - 1);
        const size_t eq = inner.find('=');
        if (eq == std::string::npos) {
            continue;  // a use of a range named earlier in the name
        }
        const size_t dots = inner.find("..", eq);
        Range r;
        r.var = inner.substr(0, eq);
        r.spelled = name.substr(open, close - open + 1);
        // The test for missing dots must come before the substr calls that compute with that
        // position. The span limit allows at most 1000 values per range.
        if (r.var.empty() || dots == std::string::npos || !parseInt(inner.substr(eq + 1, dots - eq - 1), r.first) ||
            !parseInt(inner.substr(dots + 2), r.last) || r.last < r.first || r.last - r.first > 999) {
            why = "range \"" + r.spelled + "\" must read {name=first..last} with first <= last";
            return false;
        }
        if (std::any_of(ranges.begin(), ranges.end(), [&](const Range& o) { return o.var == r.var; })) {
            why = "range \"" + r.var + "\" given twice";
            return false;
        }
        ranges.push_back(r);
    }
    if (ranges.size() > 2) {
        why = "at most two ranges in a name";
        return false;
    }
    return true;
}

}  // namespace

std::string ManifestEntry::text(const std::string& key, const std::string& fallback) const
{
    const auto it = params.find(key);
    return it == params.end() ? fallback : it->second;
}

std::string ManifestEntry::label(const std::string& key, const std::string& fallback) const
{
    std::string s = text(key, fallback);
    // Parameters are split at whitespace, so a value cannot hold a space; an underscore stands in
    // for it.
    std::replace(s.begin(), s.end(), '_', ' ');
    return s;
}

int ManifestEntry::integer(const std::string& key, int fallback) const
{
    int v = 0;
    return parseInt(text(key), v) ? v : fallback;
}

// One unreadable part discards the whole list: "1,x,3" and "1,,3" both give an empty result, so
// callers never see a partial list.
std::vector<float> ManifestEntry::numbers(const std::string& key) const
{
    std::vector<float> out;
    std::istringstream in(text(key));
    std::string part;
    while (std::getline(in, part, ',')) {
        char* end = nullptr;
        const float v = std::strtof(part.c_str(), &end);
        if (part.empty() || end != part.c_str() + part.size()) {
            return {};
        }
        out.push_back(v);
    }
    return out;
}

bool Manifest::load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        file_ = path;
        error(0, "cannot be read");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), path);
}

void Manifest::error(int line, const std::string& message)
{
    errors_.push_back(file_ + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + message);
}

bool Manifest::parse(const std::string& text, const std::string& file)
{
    file_ = file;
    entries_.clear();
    byName_.clear();
    errors_.clear();
    bool inSection = false;
    std::string sheet;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // A "#" starts a comment anywhere in the line, even inside a word, so no name or value can
        // contain one.
        const size_t hash = raw.find('#');
        const std::vector<std::string> w = words(hash == std::string::npos ? raw : raw.substr(0, hash));
        if (w.empty()) {
            continue;
        }
        if (w[0] == "sheet" || w[0] == "file") {
            if ((w[0] == "sheet" && w.size() != 2) || (w[0] == "file" && w.size() != 1)) {
                error(number, "expected \"sheet <name>\" or \"file\"");
                continue;
            }
            // An empty sheet name marks pictures listed under "file". That is why inSection is
            // tracked separately: an empty name alone could not tell "file" from no section yet.
            sheet = w[0] == "sheet" ? w[1] : std::string();
            inSection = true;
            continue;
        }
        if (!inSection) {
            error(number, "a picture before any \"sheet\" or \"file\" line");
            continue;
        }
        if (w.size() < 3) {
            error(number, "expected \"<name> <width>x<height> <recipe> [key=value ...]\"");
            continue;
        }
        const size_t x = w[1].find('x');
        int width = 0;
        int height = 0;
        if (x == std::string::npos || !parseInt(w[1].substr(0, x), width) || !parseInt(w[1].substr(x + 1), height) ||
            width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE) {
            error(number, "size \"" + w[1] + "\" must be <width>x<height>, each 1 to " + std::to_string(MAX_SIDE));
            continue;
        }
        std::vector<Range> ranges;
        std::string why;
        if (!findRanges(w[0], ranges, why)) {
            error(number, why);
            continue;
        }
        std::map<std::string, std::string> params;
        bool paramsOk = true;
        for (size_t i = 3; i < w.size(); ++i) {
            const size_t eq = w[i].find('=');
            if (eq == std::string::npos || eq == 0) {
                error(number, "parameter \"" + w[i] + "\" must be key=value");
                paramsOk = false;
                break;
            }
            // The split is at the first "=", so a value may contain more of them. A key repeated
            // on the line keeps its last value.
            params[w[i].substr(0, eq)] = w[i].substr(eq + 1);
        }
        if (!paramsOk) {
            continue;
        }
        // Every combination of the ranges' values, the first range outermost.
        const int outer = ranges.empty() ? 1 : ranges[0].last - ranges[0].first + 1;
        // A missing range counts as one pass, so a plain name yields exactly one entry.
        // "a{i=1..2}_{j=0..2}" yields 2 x 3 = 6, in the order a1_0, a1_1, a1_2, a2_0 and so on.
        const int inner = ranges.size() < 2 ? 1 : ranges[1].last - ranges[1].first + 1;
        for (int a = 0; a < outer; ++a) {
            for (int b = 0; b < inner; ++b) {
                // Replaces both the full spelling and the short "{var}" form with the current
                // value. With i at 2, the name "gun_{i=1..3}" becomes "gun_2" and a parameter
                // "level={i}" becomes "level=2".
                auto expand = [&](std::string s) {
                    for (size_t r = 0; r < ranges.size(); ++r) {
                        const int value = (r == 0 ? a : b) + ranges[r].first;
                        s = replaceAll(s, ranges[r].spelled, std::to_string(value));
                        s = replaceAll(s, "{" + ranges[r].var + "}", std::to_string(value));
                    }
                    return s;
                };
                ManifestEntry e;
                e.name = expand(w[0]);
                e.width = width;
                e.height = height;
                e.sheet = sheet;
                e.recipe = w[2];
                e.line = number;
                for (const auto& [key, value] : params) {
                    e.params[key] = expand(value);
                }
                // A brace left after expansion means the name refers to a range it never declared.
                if (e.name.find_first_of("{}") != std::string::npos) {
                    error(number, "\"" + e.name + "\" uses a range the name does not define");
                    continue;
                }
                // The first entry of a name wins. Ranges can also collide within one line, in
                // which case the message cites that same line.
                if (byName_.count(e.name) != 0) {
                    error(number, "\"" + e.name + "\" is already listed on line " +
                                      std::to_string(entries_[byName_[e.name]].line));
                    continue;
                }
                // The index is taken before the push, so it is the new entry's position, and the
                // name is read before the entry is moved from. Indices stay valid when the vector
                // reallocates, where pointers would not.
                byName_[e.name] = entries_.size();
                entries_.push_back(std::move(e));
            }
        }
    }
    // False means at least one line was rejected; the valid entries are still kept.
    return errors_.empty();
}

const ManifestEntry* Manifest::find(const std::string& name) const
{
    const auto it = byName_.find(name);
    // The pointer refers into entries_, so it must not be used after another parse. An unknown
    // name gives null.
    return it == byName_.end() ? nullptr : &entries_[it->second];
}

std::vector<std::string> Manifest::sheets() const
{
    std::vector<std::string> out;
    for (const ManifestEntry& e : entries_) {
        // Sheets come out in order of first appearance, once each even if a section is reopened;
        // pictures without a sheet add nothing.
        if (!e.sheet.empty() && std::find(out.begin(), out.end(), e.sheet) == out.end()) {
            out.push_back(e.sheet);
        }
    }
    return out;
}

}  // namespace halyard::tools
