/*
 * Turns text sources of "key: value" lines into the game's particle files: one source lists
 * textures to draw as PNG images, and each other one describes an effect that becomes an emitter
 * list. load() reads the textures first, because an effect may name only a texture found there,
 * and keeps the results in memory as a map from relative file name to bytes. Errors are gathered
 * with file and line across all sources, and a single one empties that map. write() then makes the
 * resources' particle folder match the map, deleting files that are not in it, so it has to follow
 * a successful load().
 */
#include "ParticleCompiler.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "../common/SourceText.h"
#include "io/PlistWriter.h"
#include "render/ImageCodec.h"
#include "scene/ParticleSystem.h"

namespace fs = std::filesystem;
using keel::Value;
using keel::ValueMap;

namespace halyard::tools {

namespace {

// Serves both as the start of each output's name and as the folder write() cleans up, so the two
// must stay the same.
constexpr const char* FOLDER = "Particle/";
constexpr const char* TEXTURES = "textures.txt";
// Largest magnitude a number of an effect may have (the engine refuses larger ones).
constexpr double MAX_MAGNITUDE = 1e5;

bool parseNumber(const std::string& text, double& out)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it can't use, so the end pointer must reach the end of
    // the text: "12px" is refused, not read as 12. It also accepts "nan" and "inf", which isfinite
    // turns away. On failure out keeps its old value.
    if (end != text.c_str() + text.size() || !std::isfinite(v) || std::fabs(v) > MAX_MAGNITUDE) {
        return false;
    }
    out = v;
    return true;
}

// "a b c" → numbers; false unless exactly `count` numbers.
bool parseNumbers(const std::string& text, size_t count, std::vector<double>& out)
{
    // On false, out may already hold the numbers before the bad one, so callers must not use it
    // then.
    const std::vector<std::string> w = words(text);
    if (w.size() != count) {
        return false;
    }
    out.resize(count);
    for (size_t i = 0; i < count; ++i) {
        if (!parseNumber(w[i], out[i])) {
            return false;
        }
    }
    return true;
}

// Splits "value ± variance" (or "+-"); the variance is empty when not given.
void splitVariance(const std::string& text, std::string& value, std::string& variance)
{
    size_t at = text.find("\xC2\xB1");  // ±
    // The sign takes two bytes in UTF-8 and "+-" is two characters, so one width serves both. "90
    // ± 15" gives "90" and "15".
    size_t width = 2;
    if (at == std::string::npos) {
        at = text.find("+-");
    }
    if (at == std::string::npos) {
        value = trim(text);
        variance.clear();
        return;
    }
    value = trim(text.substr(0, at));
    variance = trim(text.substr(at + width));
    // The "?" put in below does not parse as a number, so the caller reports an error; left empty,
    // the text would pass as a value without variance.
    if (variance.empty()) {
        variance = "?";  // a sign with nothing after it is a mistake
    }
}

bool isName(const std::string& s)
{
    // These names become file names in the output folder, so separators, dots and spaces are kept
    // out. isalnum is undefined for negative values, hence the cast for bytes above 127.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
    });
}

// How a key of an effect source is written and where it lands in the emitter's list.
enum class Shape {
    NUMBER,   // "n" or "n ± v" → key (and key + "Variance")
    PAIR,     // "x y" → key + "x", key + "y"
    COLOR,    // "r g b a [± r g b a]" → key + Red/Green/Blue/Alpha (+ key + "Variance" ...)
    CHOICE,   // a word from a list → a number
    TEXTURE,  // a texture of textures.txt
};

// One row drives both the check and the output of a source key. The range holds for NUMBER, PAIR
// and COLOR values; the CHOICE and TEXTURE rows carry zeros there because loadEffect tests those
// values itself.
struct Key {
    const char* name;   // in the source
    const char* plist;  // in the emitter's list
    Shape shape;
    double low;
    double high;
    const char* variancePlist;  // NUMBER: the variance's key (null: none allowed)
};

// clang-format off
const Key KEYS[] = {
    {"texture", "textureFileName", Shape::TEXTURE, 0, 0, nullptr},
    {"blend", "blend", Shape::CHOICE, 0, 0, nullptr},
    {"mode", "emitterType", Shape::CHOICE, 0, 0, nullptr},
    {"position", "positionType", Shape::CHOICE, 0, 0, nullptr},
    {"duration", "duration", Shape::CHOICE, 0, 0, nullptr},
    {"particles", "maxParticles", Shape::NUMBER, 1, keel::ParticleSystem::MAX_PARTICLES, nullptr},
    {"rate", "rate", Shape::NUMBER, 0.1, 100000, nullptr},
    {"life", "particleLifespan", Shape::NUMBER, 0.01, 60, "particleLifespanVariance"},
    {"angle", "angle", Shape::NUMBER, -720, 720, "angleVariance"},
    {"speed", "speed", Shape::NUMBER, -5000, 5000, "speedVariance"},
    {"gravity", "gravity", Shape::PAIR, -5000, 5000, nullptr},
    {"radialAccel", "radialAcceleration", Shape::NUMBER, -5000, 5000, "radialAccelVariance"},
    {"tangentialAccel", "tangentialAcceleration", Shape::NUMBER, -5000, 5000, "tangentialAccelVariance"},
    {"spread", "sourcePositionVariance", Shape::PAIR, 0, 5000, nullptr},
    {"startSize", "startParticleSize", Shape::NUMBER, 0, 2000, "startParticleSizeVariance"},
    {"endSize", "finishParticleSize", Shape::NUMBER, 0, 2000, "finishParticleSizeVariance"},
    {"startColor", "startColor", Shape::COLOR, 0, 1, nullptr},
    {"endColor", "finishColor", Shape::COLOR, 0, 1, nullptr},
    {"startSpin", "rotationStart", Shape::NUMBER, -3600, 3600, "rotationStartVariance"},
    {"endSpin", "rotationEnd", Shape::NUMBER, -3600, 3600, "rotationEndVariance"},
    {"startRadius", "maxRadius", Shape::NUMBER, 0, 5000, "maxRadiusVariance"},
    {"endRadius", "minRadius", Shape::NUMBER, 0, 5000, "minRadiusVariance"},
    {"rotatePerSecond", "rotatePerSecond", Shape::NUMBER, -3600, 3600, "rotatePerSecondVariance"},
};
// clang-format on

const Key* findKey(const std::string& name)
{
    for (const Key& k : KEYS) {
        if (name == k.name) {
            return &k;
        }
    }
    // Null means an unknown key, which loadEffect reports.
    return nullptr;
}

// Keys every effect must state: the rest fall back to the engine's defaults.
const char* const REQUIRED[] = {"texture", "blend",     "position",   "duration",
                                "life",    "startSize", "startColor", "endColor"};

}  // namespace

void ParticleCompiler::error(const Line& line, const std::string& message)
{
    errors_.push_back(line.file + ":" + std::to_string(line.number) + ": " + message);
}

// Reads a source into its key and value pairs. Malformed lines are reported and left out, so the
// callers see only lines in which both parts are present and can go on finding further errors.
std::vector<ParticleCompiler::Line> ParticleCompiler::readLines(const std::string& path)
{
    std::vector<Line> lines;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors_.push_back(path + ": cannot be read");
        return lines;
    }
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Counted before comments and blank lines are dropped, so the number matches the line in
        // an editor.
        ++number;
        // A "#" starts a comment anywhere in a line, so a value can't contain one.
        const size_t hash = text.find('#');
        if (hash != std::string::npos) {
            text.erase(hash);
        }
        text = trim(text);
        if (text.empty()) {
            continue;
        }
        Line line{path, number, std::string(), std::string()};
        // The first colon divides the line; later ones stay in the value.
        const size_t colon = text.find(':');
        if (colon == std::string::npos) {
            error(line, "expected \"key: value\"");
            continue;
        }
        line.key = trim(text.substr(0, colon));
        line.value = trim(text.substr(colon + 1));
        if (line.key.empty() || line.value.empty()) {
            error(line, "expected \"key: value\"");
            continue;
        }
        lines.push_back(line);
    }
    return lines;
}

// Loads all or nothing: false leaves no outputs, and the reasons are in errors_. Starting from
// cleared members lets it be called again with another folder.
bool ParticleCompiler::load(const std::string& sourceDir)
{
    errors_.clear();
    outputs_.clear();
    textures_.clear();
    const size_t before = errors_.size();
    // The result is not needed here, since a failure shows in errors_. The effects are still read
    // after one, so a single run reports the mistakes of all sources.
    loadTextures(sourceDir + "/" + TEXTURES);
    std::vector<fs::path> sources;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(sourceDir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt" && entry.path().filename() != TEXTURES) {
            sources.push_back(entry.path());
        }
    }
    // A folder that can't be opened sets ec and gives an empty loop. Testing ec again below keeps
    // that case from also being reported as having no sources.
    if (ec) {
        errors_.push_back(sourceDir + ": cannot be listed");
    }
    // Directory order is unspecified; sorting makes the errors come in the same order on each run.
    std::sort(sources.begin(), sources.end());
    if (sources.empty() && !ec) {
        errors_.push_back(sourceDir + ": no effect sources");
    }
    for (const fs::path& source : sources) {
        // The file name is the effect's name: "Snow_Effect.txt" becomes
        // "Particle/Snow_Effect.plist".
        const std::string name = source.stem().string();
        if (!isName(name)) {
            errors_.push_back(source.string() + ": an effect's file name must be letters, digits, '_' or '-'");
            continue;
        }
        loadEffect(source.string(), name);
    }
    if (errors_.size() != before) {
        outputs_.clear();
        return false;
    }
    return true;
}

// Fills textures_ with the recipes that parse and draws them only when the whole list is good.
// Each line reads as a kind, a size and then pairs of setting and number.
bool ParticleCompiler::loadTextures(const std::string& path)
{
    const size_t before = errors_.size();
    for (const Line& line : readLines(path)) {
        if (!isName(line.key)) {
            error(line, "texture name \"" + line.key + "\" must be letters, digits, '_' or '-'");
            continue;
        }
        if (textures_.count(line.key) != 0) {
            error(line, "texture \"" + line.key + "\" is drawn twice");
            continue;
        }
        const std::vector<std::string> w = words(line.value);
        const auto& kinds = ParticleTextures::kinds();
        // readLines passes on no empty value, which is why the first word can be read without a
        // size check.
        const auto kind = kinds.find(w[0]);
        if (kind == kinds.end()) {
            std::string known;
            for (const auto& k : kinds) {
                known += (known.empty() ? "" : ", ") + k.first;
            }
            error(line, "unknown texture kind \"" + w[0] + "\" (known: " + known + ")");
            continue;
        }
        ParticleTextures::Recipe recipe;
        recipe.kind = w[0];
        double size = 0;
        // The word count is tested first, so w[1] is read only when it exists. The size is parsed
        // as a double and compared with its floor: 64 passes, 64.5 is refused instead of being cut
        // to 64.
        if (w.size() < 2 || !parseNumber(w[1], size) || size != std::floor(size) || size < ParticleTextures::MIN_SIZE ||
            size > ParticleTextures::MAX_SIZE) {
            error(line, "expected \"<kind> <size in pixels, " + std::to_string(ParticleTextures::MIN_SIZE) + " to " +
                            std::to_string(ParticleTextures::MAX_SIZE) + "> [<setting> <number>]...\"");
            continue;
        }
        recipe.size = static_cast<int>(size);
        bool good = true;
        // Words 2 and 3 form the first pair, 4 and 5 the next. The loop ends at the first bad
        // pair, so a line gives one error.
        for (size_t i = 2; i < w.size() && good; i += 2) {
            const auto& allowed = kind->second;
            if (std::find(allowed.begin(), allowed.end(), w[i]) == allowed.end()) {
                error(line, "a " + recipe.kind + " texture has no setting \"" + w[i] + "\"");
                // The check on i + 1 catches a setting at the end of the line with no number.
                // Indexing the map creates the entry even if the parse then fails, which does no
                // harm because such a recipe is not stored. A setting given twice keeps its last
                // number.
                good = false;
            } else if (i + 1 >= w.size() || !parseNumber(w[i + 1], recipe.settings[w[i]])) {
                error(line, "setting \"" + w[i] + "\" needs a number");
                good = false;
            }
        }
        if (good) {
            textures_[line.key] = recipe;
        }
    }
    // The recipes read so far stay in textures_ on failure, so effects that use them don't raise
    // errors of their own.
    if (errors_.size() != before) {
        return false;
    }
    for (const auto& [name, recipe] : textures_) {
        const std::vector<uint8_t> png = keel::ImageCodec::encodePng(ParticleTextures::draw(recipe));
        // The string is only a byte container here; it lets images and text lists share one output
        // map.
        outputs_[std::string(FOLDER) + name + ".png"] = std::string(png.begin(), png.end());
    }
    return true;
}

// Checks one effect source and adds its emitter list to the outputs. Lines may come in any order,
// so whatever depends on several keys (missing keys, the rate) is settled after the loop.
bool ParticleCompiler::loadEffect(const std::string& path, const std::string& name)
{
    const size_t before = errors_.size();
    ValueMap emitter;
    std::set<std::string> seen;
    double life = 0;
    double rate = 0;
    Line firstLine{path, 1, std::string(), std::string()};
    const std::vector<Line> lines = readLines(path);
    for (const Line& line : lines) {
        const Key* key = findKey(line.key);
        if (key == nullptr) {
            error(line, "unknown key \"" + line.key + "\"");
            continue;
        }
        // The key is noted before its value is checked, so a required key with a bad value is
        // reported for the value and not as missing too.
        if (!seen.insert(line.key).second) {
            error(line, "\"" + line.key + "\" is given twice");
            continue;
        }
        // Both ends are included, so a color channel may be exactly 0 or 1.
        const auto inRange = [&](double v) { return v >= key->low && v <= key->high; };
        const auto rangeText = [&]() {
            std::ostringstream out;
            out << key->low << " to " << key->high;
            return out.str();
        };
        switch (key->shape) {
        case Shape::TEXTURE:
            if (textures_.count(line.value) == 0) {
                error(line, "texture \"" + line.value + "\" is not drawn by " + TEXTURES);
            } else {
                // Written without a folder, because the image is put beside the emitter list.
                emitter[key->plist] = Value(line.value + ".png");
            }
            break;
        case Shape::CHOICE: {
            const std::string& v = line.value;
            if (line.key == "blend") {
                if (v != "additive" && v != "alpha") {
                    error(line, "blend is \"additive\" or \"alpha\"");
                    break;
                }
                // One source key becomes two output keys. Both choices weight the new color by its
                // alpha; "additive" then keeps all of what is behind it, while "alpha" keeps only
                // the remaining share: at alpha 0.25, three quarters.
                emitter["blendFuncSource"] = Value(static_cast<int>(keel::BlendFunc::SRC_ALPHA));
                emitter["blendFuncDestination"] = Value(
                    static_cast<int>(v == "additive" ? keel::BlendFunc::ONE : keel::BlendFunc::ONE_MINUS_SRC_ALPHA));
            } else if (line.key == "mode") {
                if (v != "gravity" && v != "radius") {
                    error(line, "mode is \"gravity\" or \"radius\"");
                    break;
                }
                emitter[key->plist] = Value(v == "radius" ? 1.0 : 0.0);
            } else if (line.key == "position") {
                if (v != "free" && v != "relative" && v != "grouped") {
                    error(line, "position is \"free\", \"relative\" or \"grouped\"");
                    break;
                }
                emitter[key->plist] = Value(v == "free" ? 0.0 : (v == "relative" ? 1.0 : 2.0));
            } else {  // duration
                double seconds = 0;
                if (v == "forever") {
                    // The engine's own constant marks an endless effect; the seconds below must be
                    // above 0 and at most 3600, so they can't be written as a negative or zero
                    // duration.
                    emitter[key->plist] = Value(static_cast<double>(keel::ParticleSystem::DURATION_INFINITY));
                } else if (parseNumber(v, seconds) && seconds > 0 && seconds <= 3600) {
                    emitter[key->plist] = Value(seconds);
                } else {
                    error(line, "duration is \"forever\" or seconds above 0");
                }
            }
            break;
        }
        case Shape::NUMBER: {
            std::string valueText;
            std::string varianceText;
            splitVariance(line.value, valueText, varianceText);
            double value = 0;
            double variance = 0;
            // "same" stands for the engine's special value, which makes particles end at the size
            // they started with. It is taken over without the range check that ordinary sizes go
            // through.
            if (line.key == "endSize" && valueText == "same") {
                value = keel::ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE;
            } else if (!parseNumber(valueText, value) || !inRange(value)) {
                error(line, "\"" + line.key + "\" needs a number from " + rangeText());
                break;
            }
            // An empty text means no variance was given, and variance stays 0.
            if (!varianceText.empty()) {
                if (key->variancePlist == nullptr) {
                    error(line, "\"" + line.key + "\" takes no variance");
                    break;
                }
                // The variance is not held to the key's range, only to 0 or more and the general
                // limit on magnitude.
                if (!parseNumber(varianceText, variance) || variance < 0) {
                    error(line, "the variance of \"" + line.key + "\" needs a number of 0 or more");
                    break;
                }
            }
            if (line.key == "particles" && value != std::floor(value)) {
                error(line, "\"particles\" needs a whole number");
                break;
            }
            if (line.key == "life") {
                // Kept for the conversion of "rate" after the loop.
                life = value;
                // Keeps the shortest possible life above zero: 1 ± 0.4 gives 0.6 to 1.4, while 0.5
                // ± 0.5 could reach 0 and is refused.
                if (variance >= value) {
                    error(line, "the variance of \"life\" must be below the life itself");
                    break;
                }
            }
            // Leaves before the value is stored, so the table's output name for "rate" does not
            // reach the emitter list.
            if (line.key == "rate") {
                rate = value;
                break;  // becomes maxParticles below
            }
            emitter[key->plist] = Value(value);
            // Written even when it is 0, so the list states the variance for each key that can
            // have one.
            if (key->variancePlist != nullptr) {
                emitter[key->variancePlist] = Value(variance);
            }
            break;
        }
        case Shape::PAIR: {
            std::vector<double> xy;
            if (!parseNumbers(line.value, 2, xy) || !inRange(xy[0]) || !inRange(xy[1])) {
                error(line, "\"" + line.key + "\" needs two numbers (x y) from " + rangeText());
                break;
            }
            // The output key is the table's name plus the axis: "gravity: 0 -200" gives gravityx 0
            // and gravityy -200.
            emitter[std::string(key->plist) + "x"] = Value(xy[0]);
            emitter[std::string(key->plist) + "y"] = Value(xy[1]);
            break;
        }
        case Shape::COLOR: {
            std::string valueText;
            std::string varianceText;
            splitVariance(line.value, valueText, varianceText);
            std::vector<double> rgba;
            // Starts as zeros, so a color without a variance writes four zero variances.
            // parseNumbers replaces them only when a variance is given, and it then needs all four
            // channels.
            std::vector<double> spread{0, 0, 0, 0};
            if (!parseNumbers(valueText, 4, rgba) || !std::all_of(rgba.begin(), rgba.end(), inRange) ||
                (!varianceText.empty() &&
                 (!parseNumbers(varianceText, 4, spread) || !std::all_of(spread.begin(), spread.end(), inRange)))) {
                error(line, "\"" + line.key + "\" needs red green blue alpha from 0 to 1, optionally \"± r g b a\"");
                break;
            }
            static const char* const CHANNELS[] = {"Red", "Green", "Blue", "Alpha"};
            for (size_t i = 0; i < 4; ++i) {
                emitter[std::string(key->plist) + CHANNELS[i]] = Value(rgba[i]);
                // The channel goes after "Variance", giving names such as "startColorVarianceRed".
                emitter[std::string(key->plist) + "Variance" + CHANNELS[i]] = Value(spread[i]);
            }
            break;
        }
        }
    }
    if (!lines.empty()) {
        firstLine = lines.front();
    }
    for (const char* required : REQUIRED) {
        if (seen.count(required) == 0) {
            error(firstLine, std::string("\"") + required + "\" is missing");
        }
    }
    // Equal answers mean both keys or neither. Both would set maxParticles in conflicting ways,
    // and neither would leave it unset.
    if ((seen.count("particles") != 0) == (seen.count("rate") != 0)) {
        // life is still 0 when its line is missing or unreadable; that already has its own error,
        // so the conversion is skipped.
        error(firstLine, "give either \"particles\" (the most alive at once) or \"rate\" (emitted a second)");
    } else if (seen.count("rate") != 0 && life > 0) {
        // The engine emits maxParticles / lifespan a second.
        const double particles = std::max(1.0, std::round(rate * life));
        if (particles > keel::ParticleSystem::MAX_PARTICLES) {
            error(firstLine, "rate × life is more particles than the engine keeps");
        }
        emitter["maxParticles"] = Value(particles);
    }
    // Compared with the count at entry, so errors in other sources don't keep this one from being
    // compiled; load() discards the outputs in the end.
    if (errors_.size() != before) {
        return false;
    }
    emitter["configName"] = Value(name);
    outputs_[std::string(FOLDER) + name + ".plist"] = keel::PlistWriter::write(Value(std::move(emitter)));
    return true;
}

// Brings the particle folder in line with the loaded outputs. A file that fails does not stop the
// others; the result is false if any could not be written or renamed.
bool ParticleCompiler::write(const std::string& resourcesDir) const
{
    if (outputs_.empty()) {
        return false;  // nothing loaded: never empty the folder
    }
    bool ok = true;
    const fs::path folder = fs::path(resourcesDir) / FOLDER;
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const auto& [name, bytes] : outputs_) {
        const fs::path target = fs::path(resourcesDir) / name;
        std::ifstream existing(target, std::ios::binary);
        if (existing) {
            std::ostringstream old;
            old << existing.rdbuf();
            // A file with the same bytes is left untouched, so its modification time does not
            // change and tools that go by it see no new content.
            if (old.str() == bytes) {
                continue;
            }
        }
        // The bytes go to a file beside the target, which is then renamed over it, so a failed
        // write leaves the old file in place. The inner block matters: it closes the stream, and
        // with that flushes it, before the rename.
        const fs::path temp = target.string() + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out << bytes;
            if (!out) {
                ok = false;
                continue;
            }
        }
        fs::rename(temp, target, ec);
        ok = ok && !ec;
    }
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string relative = std::string(FOLDER) + entry.path().filename().string();
        // Removes outputs of effects and textures that no longer have a source, and leftover
        // ".tmp" files. Anything placed in this folder by hand goes too; subfolders stay.
        if (entry.is_regular_file() && outputs_.count(relative) == 0) {
            fs::remove(entry.path(), ec);
        }
    }
    return ok;
}

}  // namespace halyard::tools
