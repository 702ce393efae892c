/*
 * Turns the command line into checked settings in two stages. parse() works on the strings alone:
 * it walks the arguments once, storing values as it goes, then tests how the options combine, and
 * returns at the first mistake. checkFolders() runs on that result, filling in paths left empty
 * and testing them on disk. Both report through the same action and error fields, so the caller
 * prints a mistake in one place. The helpers in the unnamed namespace hold the number rules for
 * the first stage and the path rules for the second.
 */
#include "DesktopOptions.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>

#include <SDL.h>
#include <sys/stat.h>

#include "AutoPlayer.h"
#include "io/Files.h"

namespace {

// stat() follows symbolic links, so a link to a folder counts as one. A path that cannot be
// examined reads as false.
bool isFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// An empty path stays empty: a slash added to it would name the root folder.
std::string withSlash(std::string dir)
{
    if (!dir.empty() && dir.back() != '/') {
        dir += '/';
    }
    return dir;
}

// A whole decimal number (digits only, checked by the caller) from lowest to highest; false
// when it lies outside, however many digits it has.
bool readWhole(const std::string& digits, long lowest, long highest, long& out)
{
    if (digits.size() > 18) {
        return false;  // eighteen digits still fit a long; more is out of range whatever they say
    }
    // Builds the number digit by digit: "720" goes 7, 72, 720. `out` is written only on success,
    // so a refused number leaves the caller's default alone.
    long value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
    }
    if (value < lowest || value > highest) {
        return false;
    }
    out = value;
    return true;
}

bool allDigits(const std::string& text)
{
    // Without this test the loop would accept an empty string, which readWhole() would then read
    // as 0.
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// The resources beside an installed program: <prefix>/bin/halyard reads <prefix>/share/halyard/Resources.
std::string installedResources()
{
    // SDL allocates the returned string and leaves it to the caller, so the pointer carries
    // SDL_free as its deleter.
    const std::unique_ptr<char, decltype(&SDL_free)> base(SDL_GetBasePath(), &SDL_free);
    if (!base) {
        return "";
    }
    // SDL's base path ends in a separator, so the relative part is joined on directly.
    return std::string(base.get()) + "../share/halyard/Resources/";
}

// Recognises a resources folder by two entries: Localized_en, of whatever kind, and Config, which
// must be a folder.
bool holdsContent(const std::string& dir)
{
    return exists(withSlash(dir) + "Localized_en") && isFolder(withSlash(dir) + "Config");
}

}  // namespace

DesktopOptions DesktopOptions::parse(const std::vector<std::string>& args)
{
    DesktopOptions options;
    std::set<std::string> seen;
    // Returns a copy of the options by value. Settings read before the mistake stay in it, so
    // callers must look at the action first.
    auto fail = [&options](const std::string& message) {
        options.action = Action::ERROR;
        options.error = message;
        return options;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help and version end the walk at once: "--help --bogus" shows the help, while "--bogus
        // --help" is an error.
        if (arg == "--help" || arg == "-h") {
            options.action = Action::HELP;
            return options;
        }
        if (arg == "--version") {
            options.action = Action::VERSION;
            return options;
        }
        // An option must be listed in one of these sets to be accepted, and needs its own branch
        // below: the last branch of each chain takes whatever is left, --exit-at-home for flags
        // and --data for valued options.
        static const std::set<std::string> flags = {"--headless", "--fullscreen", "--exit-at-home", "--hard"};
        static const std::set<std::string> valued = {"--frames", "--size",     "--capture", "--resources",
                                                     "--data",   "--autoplay", "--battles"};
        const bool isFlag = flags.count(arg) != 0;
        const bool isValued = valued.count(arg) != 0;
        if (!isFlag && !isValued) {
            // rfind with position 0 looks at the first character only, so this tells a mistyped
            // option from a stray word.
            return fail(arg.rfind('-', 0) == 0 ? "unknown option \"" + arg + "\" (see --help)"
                                               : "unexpected argument \"" + arg + "\" (see --help)");
        }
        // Keyed by option name, so repeating an option fails even with the same value. The set is
        // also read after the loop to learn what was really typed.
        if (!seen.insert(arg).second) {
            return fail(arg + " is given twice");
        }
        if (isFlag) {
            if (arg == "--headless") {
                options.headless = true;
            } else if (arg == "--fullscreen") {
                options.fullscreen = true;
            } else if (arg == "--hard") {
                options.hard = true;
            } else {
                options.exitAtHome = true;
            }
            continue;
        }
        // An empty value is refused because an empty path field means "not given" in
        // checkFolders() and main().
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            return fail(arg + " needs a value (see --help)");
        }
        // Advancing i consumes the value, so the loop does not read it again as an option.
        const std::string& value = args[++i];
        if (arg == "--frames") {
            if (!allDigits(value)) {
                return fail("--frames wants a whole number of frames, not \"" + value + "\"");
            }
            if (!readWhole(value, 1, MAX_FRAMES, options.frames)) {
                return fail("--frames " + value + " is out of range: 1 to " + std::to_string(MAX_FRAMES));
            }
        } else if (arg == "--size") {
            // Splits at the first x: "1280x720" gives "1280" and "720". With "1280x720x2" the
            // second part is "720x2", which fails the digit test, and with no x both parts are
            // empty and fail too.
            const size_t x = value.find('x');
            const std::string w = x == std::string::npos ? "" : value.substr(0, x);
            const std::string h = x == std::string::npos ? "" : value.substr(x + 1);
            if (!allDigits(w) || !allDigits(h)) {
                return fail("--size wants WIDTHxHEIGHT in pixels, for example 1280x720, not \"" + value + "\"");
            }
            // Both sides are read into locals first, so width and height change together or not at
            // all.
            long width = 0;
            long height = 0;
            if (!readWhole(w, 1, MAX_SIDE, width) || !readWhole(h, 1, MAX_SIDE, height)) {
                return fail("--size " + value + " is out of range: each side 1 to " + std::to_string(MAX_SIDE));
            }
            options.width = static_cast<int>(width);
            options.height = static_cast<int>(height);
        } else if (arg == "--autoplay") {
            long map = -1;
            if (!allDigits(value) || !readWhole(value, 0, MAP_COUNT - 1, map)) {
                return fail("--autoplay wants a map from 0 to " + std::to_string(MAP_COUNT - 1) + ", not \"" + value +
                            "\"");
            }
            options.autoplayMap = static_cast<int>(map);
        } else if (arg == "--battles") {
            long battles = 0;
            if (!allDigits(value) || !readWhole(value, 1, MAX_BATTLES, battles)) {
                return fail("--battles wants a number of battles from 1 to " + std::to_string(MAX_BATTLES) +
                            ", not \"" + value + "\"");
            }
            options.battles = static_cast<int>(battles);
        } else if (arg == "--capture") {
            // Paths are stored as typed; checkFolders() tests them later.
            options.capture = value;
        } else if (arg == "--resources") {
            options.resources = value;
        } else {
            options.dataDir = value;
        }
    }
    // Combinations are tested after the loop so that order does not matter: "--hard --autoplay 3"
    // and "--autoplay 3 --hard" both pass. A negative autoplayMap means the option was not given,
    // since map 0 is valid.
    if (options.hard && options.autoplayMap < 0) {
        return fail("--hard goes with --autoplay MAP");
    }
    if (options.battles > 0 && options.autoplayMap < 0) {
        return fail("--battles goes with --autoplay MAP");
    }
    // The last map of the run must exist too. The help text's limit of 17 fits a run of three
    // maps: 20 - 3 = 17, which plays 17, 18 and 19.
    if (options.battles > 0 && options.autoplayMap > MAP_COUNT - AutoPlayer::SOAK_MAPS) {
        return fail("--battles plays maps MAP to MAP + " + std::to_string(AutoPlayer::SOAK_MAPS - 1) +
                    ": MAP at most " + std::to_string(MAP_COUNT - AutoPlayer::SOAK_MAPS));
    }
    if (options.autoplayMap >= 0) {
        // The autoplayer plays headless as fast as the machine allows, on a data folder of its own.
        for (const char* other : {"--fullscreen", "--size", "--frames", "--capture", "--exit-at-home", "--data"}) {
            // Asks the set and not the fields: "--size 1280x720" equals the defaults and would
            // otherwise go unnoticed.
            if (seen.count(other) != 0) {
                return fail(
                    std::string("--autoplay plays headless to the end of the battle, on progress of its own: not "
                                "with ") +
                    other);
            }
        }
        options.headless = true;
    }
    if (options.fullscreen && options.headless) {
        return fail("--fullscreen needs a window: it cannot go with --headless");
    }
    return options;
}

bool DesktopOptions::checkFolders(const std::string& builtResources)
{
    // Returns false so that each check can report and leave in one statement.
    auto fail = [this](const std::string& message) {
        action = Action::ERROR;
        error = message;
        return false;
    };
    if (resources.empty()) {
        // Installed first, so an installed program never reads a build tree it came from.
        const std::string installed = installedResources();
        // The empty test matters: holdsContent("") would look in the current folder.
        resources = !installed.empty() && holdsContent(installed) ? installed : builtResources;
        if (!holdsContent(resources)) {
            return fail("the game's content is not installed beside the program nor in \"" + builtResources +
                        "\": name it with --resources DIR");
        }
    } else if (!isFolder(resources)) {
        return fail("--resources \"" + resources + "\" is not a folder");
    } else if (!holdsContent(resources)) {
        return fail("--resources \"" + resources + "\" does not hold the game's content (no Localized_en and Config)");
    }
    // Added after the checks, so the messages quote the folder as it was typed.
    resources = withSlash(resources);

    // Leaving here skips the data and capture checks; parse() has already refused --data and
    // --capture together with --autoplay.
    if (autoplayMap >= 0) {
        return true;  // the autoplayer keeps its progress in a temporary folder of its own
    }
    if (dataDir.empty()) {
        // SDL creates this folder itself, so only a folder named with --data goes through
        // createDirectories().
        const std::unique_ptr<char, decltype(&SDL_free)> pref(SDL_GetPrefPath("", "halyard"), &SDL_free);
        if (!pref) {
            return fail(std::string("no data folder: SDL found no place for it (") + SDL_GetError() +
                        "); name one with --data DIR");
        }
        dataDir = pref.get();
    } else if (exists(dataDir) && !isFolder(dataDir)) {
        // Tested before creating anything, so a plain file in the way gets its own message.
        return fail("--data \"" + dataDir + "\" is not a folder");
    } else if (!keel::Files::createDirectories(withSlash(dataDir))) {
        return fail("--data \"" + dataDir + "\" cannot be made (" + std::strerror(errno) + ")");
    }
    dataDir = withSlash(dataDir);

    if (!capture.empty()) {
        const size_t slash = capture.rfind('/');
        // Keeps the slash, so "/last.png" gives "/" and not an empty path; "shots/last.png" gives
        // "shots/", and a bare "last.png" gives the current folder.
        const std::string folder = slash == std::string::npos ? "." : capture.substr(0, slash + 1);
        if (capture.back() == '/' || isFolder(capture)) {
            return fail("--capture \"" + capture + "\" names a folder, not a file");
        }
        if (!isFolder(folder)) {
            return fail("--capture \"" + capture + "\": there is no folder \"" + folder + "\"");
        }
    }
    return true;
}

std::string DesktopOptions::usage()
{
    // The map ranges, the default size and the MAP+2 span are written out by hand here, so they
    // must be changed along with the constants and defaults they repeat.
    return "usage: halyard [options]\n"
           "\n"
           "Halyard, a tower-defence game: hold off the waves on 20 maps, by mouse or touch.\n"
           "\n"
           "Options:\n"
           "  --resources DIR   the game's content (default: installed beside the program)\n"
           "  --data DIR        where progress and settings are kept (default: the user's data\n"
           "                    folder, ~/.local/share/halyard/)\n"
           "  --size WxH        window size in pixels (default 1280x720)\n"
           "  --fullscreen      start in full screen\n"
           "  --headless        run without a window and without sound, frames of 1/60 s\n"
           "  --frames N        stop after N frames\n"
           "  --capture FILE    save the last frame as a PNG, drawn off-screen\n"
           "  --exit-at-home    quit as soon as the world map is shown\n"
           "  --autoplay MAP    play map MAP (0-19) by itself, headless, through the touches a\n"
           "                    player sends, and print the result (exit 0 for a win)\n"
           "  --hard            with --autoplay: play the map in hard mode\n"
           "  --battles N       with --autoplay: N battles back to back in one process over\n"
           "                    maps MAP to MAP+2 (MAP 0-17), won and lost, going on by the\n"
           "                    win and lose screens' buttons; prints the memory after each\n"
           "  --help            show this and exit\n"
           "  --version         show the version and exit\n"
           "\n"
           "Keys in the window:\n"
           "  mouse             the finger: drag towers, touch to upgrade or sell, drag the map\n"
           "  wheel             zoom the battlefield or the world map\n"
           "  F                 fast-forward the battle, F again for normal speed\n"
           "  Escape            back (asks before quitting)\n"
           "  F11, Alt+Enter    full screen on and off\n";
}

std::string DesktopOptions::version()
{
    // Starting from a std::string makes each + a concatenation. The newline is included because
    // main() prints with fputs, which adds none.
    return std::string("halyard ") + HALYARD_VERSION + "\n";
}
