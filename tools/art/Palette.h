// The named colours of the pictures (content/art/palette.txt): "<name> #rrggbb" or
// "#rrggbbaa" per line, "#" after a blank starts a comment. A recipe that asks for a colour
// the palette lacks gets magenta and the name is remembered, so the tool can fail before it
// writes anything.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace halyard::tools {

struct Colour {
    double r = 0;  // 0 … 1, straight (not premultiplied)
    double g = 0;
    double b = 0;
    double a = 1;

    Colour withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // Towards white (amount > 0) or black (amount < 0), 0 … 1.
    Colour shade(double amount) const;
    Colour mix(const Colour& other, double t) const;
};

class Palette {
public:
    bool load(const std::string& path);
    bool parse(const std::string& text, const std::string& file);
    const std::vector<std::string>& errors() const { return errors_; }

    // The colour of that name; magenta (and remembered in missing()) when there is none.
    Colour get(const std::string& name) const;
    bool has(const std::string& name) const { return colours_.count(name) != 0; }
    const std::set<std::string>& missing() const { return missing_; }

private:
    std::map<std::string, Colour> colours_;
    mutable std::set<std::string> missing_;
    std::vector<std::string> errors_;
};

}  // namespace halyard::tools
