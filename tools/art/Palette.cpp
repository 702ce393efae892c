/*
 * Reads a text of named colours into a lookup table and does arithmetic on colours. Loading hands
 * the whole file to the parser, which checks each line by itself, collects a message for every bad
 * one and carries on, so one run reports them all. Lookups that fail are recorded instead of
 * stopping the drawing.
 */
#include "Palette.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace halyard::tools {

namespace {

// Reads two hex digits from `at` as 0 … 1: "80" gives 128 / 255, about 0.502. The caller must make
// sure both characters exist. On a bad digit `out` is left alone.
bool hexByte(const std::string& s, size_t at, double& out)
{
    unsigned value = 0;
    for (size_t i = at; i < at + 2; ++i) {
        const char c = s[i];
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return false;
        }
        value = value * 16U + digit;
    }
    out = value / 255.0;
    return true;
}

}  // namespace

// Moves each channel by a share of its distance to white or black: 0.5 becomes 0.59 at 0.18 and
// 0.325 at -0.35. Alpha is kept.
Colour Colour::shade(double amount) const
{
    const double t = std::clamp(amount, -1.0, 1.0);
    if (t >= 0) {
        return {r + (1 - r) * t, g + (1 - g) * t, b + (1 - b) * t, a};
    }
    return {r * (1 + t), g * (1 + t), b * (1 + t), a};
}

// Alpha is blended too, and t is not clamped: 0 gives this colour, 1 the other.
Colour Colour::mix(const Colour& other, double t) const
{
    return {r + (other.r - r) * t, g + (other.g - g) * t, b + (other.b - b) * t, a + (other.a - a) * t};
}

bool Palette::load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors_.push_back(path + ": cannot be read");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), path);
}

// Colours and errors from earlier calls are kept, so one earlier error makes later calls return
// false as well.
bool Palette::parse(const std::string& text, const std::string& file)
{
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // A line starting with "#" is a comment; after the colour, "#" starts one too.
        std::istringstream line(raw.find('#') == 0 ? std::string() : raw);
        std::string name;
        std::string hex;
        std::string extra;
        line >> name >> hex;
        if (name.empty()) {
            continue;
        }
        if (line >> extra && extra[0] != '#') {
            errors_.push_back(file + ":" + std::to_string(number) + ": expected \"<name> #rrggbb\"");
            continue;
        }
        Colour c;
        // The length test must come first, as it keeps hexByte within the string. With six digits
        // c.a stays at its default of 1.
        const bool ok = (hex.size() == 7 || hex.size() == 9) && hex[0] == '#' && hexByte(hex, 1, c.r) &&
                        hexByte(hex, 3, c.g) && hexByte(hex, 5, c.b) && (hex.size() == 7 || hexByte(hex, 7, c.a));
        if (!ok) {
            errors_.push_back(file + ":" + std::to_string(number) + ": colour \"" + hex +
                              "\" must be #rrggbb or #rrggbbaa");
            continue;
        }
        if (colours_.count(name) != 0) {
            errors_.push_back(file + ":" + std::to_string(number) + ": \"" + name + "\" is given twice");
            continue;
        }
        colours_[name] = c;
    }
    return errors_.empty();
}

Colour Palette::get(const std::string& name) const
{
    const auto it = colours_.find(name);
    if (it == colours_.end()) {
        // missing_ is mutable so that this const lookup can note the name.
        missing_.insert(name);
        return {1, 0, 1, 1};
    }
    return it->second;
}

}  // namespace halyard::tools
