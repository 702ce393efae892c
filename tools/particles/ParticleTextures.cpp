/*
 * Draws a particle picture from a recipe as a square RGBA image held in memory. draw() picks the
 * shape function by the recipe's kind; that function reads its settings, works out its geometry
 * and passes fill() a shading function, which fill() calls once per pixel. Shapes work in
 * coordinates from -1 to 1, so a recipe keeps its proportions at any size. The seeded shapes take
 * their random numbers before fill() starts, so the order of those draws, not the pixel loop,
 * decides the picture. Adding a kind means changing both kinds() and draw().
 */
#include "ParticleTextures.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <functional>

#include "../common/SourceText.h"

namespace halyard::tools {

namespace {

constexpr double PI = 3.14159265358979323846;

// Random shapes from a fixed seed.
class Random {
public:
    explicit Random(uint32_t seed) : generator_(seed) {}
    double next() { return generator_.unit(); }
    // Uses up one number of the sequence: between(0.15, 0.42) gives 0.285 when next() gives 0.5.
    // Adding, dropping or reordering calls changes what later calls get, and so the picture a seed
    // makes.
    double between(double low, double high) { return low + (high - low) * next(); }

private:
    // Held by value, so a shape that makes its own Random starts afresh from its seed, whatever
    // was drawn before it.
    Xorshift32 generator_;
};

struct Point {
    double x = 0;
    double y = 0;
};

// A missing name silently gives the fallback, so a name misspelt here would ignore the designer's
// value without any message.
double setting(const ParticleTextures::Recipe& recipe, const char* name, double fallback)
{
    const auto it = recipe.settings.find(name);
    return it == recipe.settings.end() ? fallback : it->second;
}

// Falls from 1 at the centre to 0 at the rim, so no shape is cut by the square's edge.
double rimFade(double r)
{
    // The max matters in the corners, where r reaches about 1.41: 1 - r² is -1 there, and squaring
    // it would make the corner opaque again.
    const double t = std::max(0.0, 1.0 - r * r);
    return t * t;
}

double distanceToSegment(const Point& p, const Point& a, const Point& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // t is where p projects onto the line, 0 at a and 1 at b; clamping it makes points beyond an
    // end measure to that end. A segment of no length takes t = 0, which avoids dividing by zero
    // and gives the distance to a.
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x + t * dx - p.x;
    const double ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

double distanceToSegments(const Point& p, const std::vector<std::pair<Point, Point>>& segments)
{
    // Also the result for an empty list: far larger than any distance in the picture, so nothing
    // would be drawn.
    double best = 1e9;
    for (const auto& [a, b] : segments) {
        best = std::min(best, distanceToSegment(p, a, b));
    }
    return best;
}

// Fills an image from a function of the pixel centre in [-1, 1]² (y up) that gives
// (luminance, alpha).
keel::Image fill(int size, const std::function<std::pair<double, double>(const Point&)>& shade)
{
    keel::Image image;
    image.width = size;
    image.height = size;
    image.rgba.assign(static_cast<size_t>(size) * static_cast<size_t>(size) * 4U, 0);
    for (int row = 0; row < size; ++row) {
        for (int column = 0; column < size; ++column) {
            // The half steps to the pixel's centre and keeps the picture symmetric: at size 4 the
            // columns fall on -0.75, -0.25, 0.25 and 0.75. Row 0 is the top, hence the flipped y.
            const Point p{(column + 0.5) / size * 2.0 - 1.0, 1.0 - (row + 0.5) / size * 2.0};
            const auto [luminance, alpha] = shade(p);
            const size_t at = (static_cast<size_t>(row) * static_cast<size_t>(size) + static_cast<size_t>(column)) * 4U;
            // Shades may stray outside 0 to 1; without the clamp the cast could wrap round. Rounds
            // to nearest, so 0.5 becomes 128.
            const auto byte = [](double v) {
                return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
            };
            image.rgba[at] = image.rgba[at + 1] = image.rgba[at + 2] = byte(luminance);
            image.rgba[at + 3] = byte(alpha);
        }
    }
    return image;
}

// A soft round glow; `core` adds a small bright centre.
keel::Image glow(const ParticleTextures::Recipe& recipe)
{
    // The floor keeps the divisor of the exponent below away from zero.
    const double softness = std::max(0.05, setting(recipe, "softness", 0.45));
    const double core = std::max(0.0, setting(recipe, "core", 0.0));
    return fill(recipe.size, [&](const Point& p) {
        const double r = std::hypot(p.x, p.y);
        const double body = std::exp(-r * r / (2 * softness * softness));
        const double centre = core * std::exp(-r * r / (2 * 0.015));
        // Dividing by 1 + core / 2 dims the body so that the centre stands out: with core 1 the
        // middle is 2 / 1.5, capped at 1, while the body alone is scaled to two thirds.
        return std::make_pair(1.0, std::min(1.0, (body + centre) / (1.0 + core * 0.5)) * rimFade(r));
    });
}

// A bright point with thin rays.
keel::Image spark(const ParticleTextures::Recipe& recipe)
{
    const double rays = std::max(2.0, setting(recipe, "rays", 4));
    const double sharpness = std::max(1.0, setting(recipe, "sharpness", 10));
    const double core = setting(recipe, "core", 0.35);
    return fill(recipe.size, [&](const Point& p) {
        const double r = std::hypot(p.x, p.y);
        const double angle = std::atan2(p.y, p.x);
        // The cosine peaks `rays` times round the circle: 4 rays point at 0, 90, 180 and 270
        // degrees, and a higher sharpness narrows them. Capping r at 1 keeps the base of the
        // second power from going negative in the corners, where the exponent 1.6 would give NaN.
        const double ray =
            std::pow(std::fabs(std::cos(rays * angle / 2.0)), sharpness) * std::pow(1.0 - std::min(r, 1.0), 1.6);
        const double centre = std::exp(-r * r / (2 * core * core * 0.25));
        return std::make_pair(1.0, std::min(1.0, ray + centre) * rimFade(r));
    });
}

// A puff of smoke or flame: overlapping soft lumps with a fine grain, lightly shaded.
keel::Image puff(const ParticleTextures::Recipe& recipe)
{
    Random random(static_cast<uint32_t>(setting(recipe, "seed", 1)));
    const int lumps = std::clamp(static_cast<int>(setting(recipe, "lumps", 7)), 1, 32);
    const double grain = std::clamp(setting(recipe, "grain", 0.25), 0.0, 1.0);
    struct Lump {
        Point centre;
        double radius;
    };
    std::vector<Lump> shape;
    for (int i = 0; i < lumps; ++i) {
        const double angle = random.between(0, 2 * PI);
        // The first lump sits at the centre so that the puff has no hole there. It draws no
        // distance, so it uses two random numbers where the others use three.
        const double distance = i == 0 ? 0.0 : random.between(0.15, 0.42);
        shape.push_back({{distance * std::cos(angle), distance * std::sin(angle)}, random.between(0.26, 0.42)});
    }
    // Value noise on a 9 × 9 lattice, smoothly interpolated.
    constexpr int LATTICE = 9;
    // Filled after the lumps from the same generator, so changing `lumps` changes the grain as
    // well, even with the same seed.
    std::vector<double> lattice(LATTICE * LATTICE);
    for (double& v : lattice) {
        v = random.next();
    }
    const auto noise = [&](const Point& p) {
        const double gx = (p.x + 1.0) / 2.0 * (LATTICE - 1);
        const double gy = (p.y + 1.0) / 2.0 * (LATTICE - 1);
        // Stops at 7 so that x0 + 1 is still on the lattice. For p.x = 0.3, gx is 5.2, giving x0 =
        // 5, fx = 0.2 and a smoothed weight sx of 0.104.
        const int x0 = std::clamp(static_cast<int>(gx), 0, LATTICE - 2);
        const int y0 = std::clamp(static_cast<int>(gy), 0, LATTICE - 2);
        const double fx = gx - x0;
        const double fy = gy - y0;
        const double sx = fx * fx * (3 - 2 * fx);
        const double sy = fy * fy * (3 - 2 * fy);
        const auto at = [&](int x, int y) {
            return lattice[static_cast<size_t>(y) * LATTICE + static_cast<size_t>(x)];
        };
        // `top` is the lattice row with the smaller y, which lies lower in the picture because y
        // points up.
        const double top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
        const double bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
        return top + (bottom - top) * sy;
    };
    return fill(recipe.size, [&](const Point& p) {
        double density = 0;
        for (const Lump& lump : shape) {
            const double d = std::hypot(p.x - lump.centre.x, p.y - lump.centre.y) / lump.radius;
            density += std::exp(-d * d * 1.6);
        }
        const double n = noise(p);
        // Overlapping lumps are capped before the grain is applied, so the grain still shows in
        // the thickest part. It can only thin the puff: at 0.25 the factor runs from 0.75 to 1.
        density = std::min(1.0, density * 0.75) * (1.0 - grain + grain * n);
        const double r = std::hypot(p.x, p.y);
        return std::make_pair(0.8 + 0.2 * n, density * rimFade(r));
    });
}

// A six-armed (or `arms`-armed) snow crystal with side branches.
keel::Image flake(const ParticleTextures::Recipe& recipe)
{
    const int arms = std::clamp(static_cast<int>(setting(recipe, "arms", 6)), 3, 12);
    const double width = setting(recipe, "width", 0.07);
    std::vector<std::pair<Point, Point>> segments;
    for (int i = 0; i < arms; ++i) {
        // The quarter turn points the first arm straight up.
        const double a = 2 * PI * i / arms + PI / 2;
        const Point tip{0.82 * std::cos(a), 0.82 * std::sin(a)};
        segments.push_back({{0, 0}, tip});
        // Two pairs of branches per arm, the outer pair shorter. With the arm itself that is 5
        // segments, so 30 for six arms, and every pixel is measured against all of them.
        for (const double along : {0.38, 0.62}) {
            const Point base{along * std::cos(a), along * std::sin(a)};
            const double length = along < 0.5 ? 0.26 : 0.18;
            for (const double side : {-1.0, 1.0}) {
                const double b = a + side * PI / 3.2;
                segments.push_back({base, {base.x + length * std::cos(b), base.y + length * std::sin(b)}});
            }
        }
    }
    const double pixel = 2.0 / recipe.size;
    return fill(recipe.size, [&](const Point& p) {
        const double d = distanceToSegments(p, segments);
        // Softens the edge over one pixel: the value is 0.5 where d is half the width, and reaches
        // 1 and 0 half a pixel to either side.
        const double line = std::clamp((width / 2 - d) / pixel + 0.5, 0.0, 1.0);
        const double halo = 0.35 * std::exp(-d * d / (2 * 0.05 * 0.05));
        // Scaling r by 0.9 weakens the fade so the arms keep their tips: at 0.82 from the centre
        // the factor is about 0.21 instead of 0.11.
        return std::make_pair(1.0, std::min(1.0, line + halo) * rimFade(std::hypot(p.x, p.y) * 0.9));
    });
}

// An angular splinter: a random polygon around the centre with a bright edge.
keel::Image shard(const ParticleTextures::Recipe& recipe)
{
    Random random(static_cast<uint32_t>(setting(recipe, "seed", 1)));
    const int corners = std::clamp(static_cast<int>(setting(recipe, "corners", 5)), 3, 9);
    std::vector<Point> polygon;
    for (int i = 0; i < corners; ++i) {
        // A corner moves at most a quarter of a step, so neighbours stay at least half a step
        // apart and keep their order round the centre; the outline cannot cross itself.
        const double a = 2 * PI * (i + random.between(-0.25, 0.25)) / corners;
        const double r = random.between(0.45, 0.9);
        polygon.push_back({r * std::cos(a), r * std::sin(a)});
    }
    const auto inside = [&](const Point& p) {
        bool in = false;
        // Counts the edges crossed by a ray from p towards +x; an odd count means inside. j starts
        // at the last corner, which closes the polygon.
        for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
            const Point& a = polygon[i];
            const Point& b = polygon[j];
            // The first test is false for a level edge, so the division by b.y - a.y is not
            // reached when that is zero.
            if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
                in = !in;
            }
        }
        return in;
    };
    constexpr int SAMPLES = 4;
    const double pixel = 2.0 / recipe.size;
    return fill(recipe.size, [&](const Point& p) {
        int covered = 0;
        for (int sy = 0; sy < SAMPLES; ++sy) {
            for (int sx = 0; sx < SAMPLES; ++sx) {
                const Point q{p.x + ((sx + 0.5) / SAMPLES - 0.5) * pixel, p.y + ((sy + 0.5) / SAMPLES - 0.5) * pixel};
                covered += inside(q) ? 1 : 0;
            }
        }
        // Lit from the top left: a little lighter there.
        const double light = 0.75 + 0.25 * std::clamp(0.5 - 0.5 * (p.x - p.y), 0.0, 1.0);
        // No rim fade is needed, since corners reach at most 0.9 from the centre. Alpha moves in
        // sixteenths: 8 samples covered give 0.5.
        return std::make_pair(light, static_cast<double>(covered) / (SAMPLES * SAMPLES));
    });
}

// A small jagged discharge: a zigzag through the centre with short forks, inside a glow.
keel::Image bolt(const ParticleTextures::Recipe& recipe)
{
    Random random(static_cast<uint32_t>(setting(recipe, "seed", 1)));
    const int forks = std::clamp(static_cast<int>(setting(recipe, "forks", 2)), 0, 6);
    const double width = setting(recipe, "width", 0.06);
    std::vector<std::pair<Point, Point>> segments;
    // Midpoint displacement between two points on the rim, like a bolt drawn in the battle.
    std::function<void(const Point&, const Point&, double)> zigzag = [&](const Point& a, const Point& b, double kink) {
        // The kink halves at each level: 0.6 falls below 0.06 after four halvings, making 16
        // segments, and a fork's 0.25 after three, making 8.
        if (kink < 0.06) {
            segments.push_back({a, b});
            return;
        }
        const Point m{(a.x + b.x) / 2 + random.between(-0.5, 0.5) * kink,
                      (a.y + b.y) / 2 + random.between(-0.5, 0.5) * kink};
        zigzag(a, m, kink / 2);
        zigzag(m, b, kink / 2);
    };
    // Half a turn covers every direction, because the bolt runs both ways from the centre.
    const double a = random.between(0, PI);
    zigzag({-0.8 * std::cos(a), -0.8 * std::sin(a)}, {0.8 * std::cos(a), 0.8 * std::sin(a)}, 0.6);
    for (int i = 0; i < forks && !segments.empty(); ++i) {
        // Starts at the end point of a segment already drawn, which may belong to an earlier fork.
        const Point& from = segments[static_cast<size_t>(random.next() * static_cast<double>(segments.size()))].second;
        const double b = random.between(0, 2 * PI);
        zigzag(from, {from.x + 0.45 * std::cos(b), from.y + 0.45 * std::sin(b)}, 0.25);
    }
    const double pixel = 2.0 / recipe.size;
    return fill(recipe.size, [&](const Point& p) {
        const double d = distanceToSegments(p, segments);
        const double line = std::clamp((width / 2 - d) / pixel + 0.5, 0.0, 1.0);
        const double halo = 0.45 * std::exp(-d * d / (2 * 0.08 * 0.08));
        return std::make_pair(1.0, std::min(1.0, line + halo) * rimFade(std::hypot(p.x, p.y)));
    });
}

}  // namespace

const std::map<std::string, std::vector<std::string>>& ParticleTextures::kinds()
{
    // The setting names must match those the shape functions pass to setting(). The size is absent
    // because it is a field of the recipe.
    static const std::map<std::string, std::vector<std::string>> all = {
        {"glow", {"softness", "core"}}, {"spark", {"rays", "sharpness", "core"}}, {"puff", {"seed", "lumps", "grain"}},
        {"flake", {"arms", "width"}},   {"shard", {"seed", "corners"}},           {"bolt", {"seed", "forks", "width"}},
    };
    return all;
}

keel::Image ParticleTextures::draw(const Recipe& recipe)
{
    if (recipe.kind == "glow") {
        return glow(recipe);
    }
    if (recipe.kind == "spark") {
        return spark(recipe);
    }
    if (recipe.kind == "puff") {
        return puff(recipe);
    }
    if (recipe.kind == "flake") {
        return flake(recipe);
    }
    if (recipe.kind == "shard") {
        return shard(recipe);
    }
    // With asserts compiled out, any other kind is drawn as a bolt, so callers must check the kind
    // against kinds() first.
    assert(recipe.kind == "bolt" && "draw only a kind that kinds() lists");
    return bolt(recipe);
}

}  // namespace halyard::tools
