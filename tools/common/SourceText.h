// Small helpers the content tools share for reading their line-based sources.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace halyard::tools {

// The text without leading and trailing spaces, tabs and carriage returns.
inline std::string trim(const std::string& s)
{
    const size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) {
        return std::string();
    }
    return s.substr(begin, s.find_last_not_of(" \t\r") - begin + 1);
}

// The words of the text, split at white space.
inline std::vector<std::string> words(const std::string& s)
{
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) {
        out.push_back(w);
    }
    return out;
}

// xorshift32: small, fast and the same numbers on every platform, for what a tool draws or
// plays at random from a fixed seed.
class Xorshift32 {
public:
    explicit Xorshift32(uint32_t seed) : state_(seed != 0 ? seed : 0x9E3779B9U) {}
    uint32_t next()
    {
        state_ ^= state_ << 13U;
        state_ ^= state_ >> 17U;
        state_ ^= state_ << 5U;
        return state_;
    }
    // In [0, 1).
    double unit() { return static_cast<double>(next() & 0xFFFFFFU) / static_cast<double>(0x1000000); }

private:
    uint32_t state_;
};

}  // namespace halyard::tools
