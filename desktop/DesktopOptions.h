// The command line of the desktop program, read strictly: every flag is known, every value is
// whole and in range, nothing is given twice and no flag is given where it cannot work. A
// mistake leaves `action` at ERROR with one line saying what is wrong; nothing is guessed.
// Reading touches nothing; checkFolders() then looks at the file system (the resources folder
// must hold the game's content, the data folder must be a folder or creatable, the capture's
// folder must exist).
#pragma once

#include <string>
#include <vector>

class DesktopOptions {
public:
    enum class Action { RUN, HELP, VERSION, ERROR };

    // The largest number of frames and window side accepted; beyond them a number is refused,
    // never clamped.
    static constexpr long MAX_FRAMES = 1000000000L;
    static constexpr int MAX_SIDE = 16384;
    static constexpr int MAP_COUNT = 20;
    static constexpr int MAX_BATTLES = 100000;

    // The arguments after the program's name.
    static DesktopOptions parse(const std::vector<std::string>& args);
    // What --help prints: every flag and the keys of the window.
    static std::string usage();
    static std::string version();

    // Fills in the folders left unnamed (resources beside the installed program or in the
    // build tree, data in SDL's preference path) and checks every folder and file named.
    // False with `error` set when one is unusable.
    bool checkFolders(const std::string& builtResources);

    Action action = Action::RUN;
    std::string error;  // for ERROR: what is wrong, one line without the program's name

    bool headless = false;
    bool fullscreen = false;
    bool exitAtHome = false;  // quit once the world map is shown (start-up checks and timing)
    long frames = -1;         // frames to run, then quit; -1 until the game quits
    int width = 1280;
    int height = 720;
    std::string resources;  // empty: found by checkFolders
    std::string dataDir;    // empty: SDL's preference path
    std::string capture;    // PNG of the last frame, drawn off-screen
    int autoplayMap = -1;   // --autoplay MAP: play that map by itself, headless
    bool hard = false;      // --hard with --autoplay
    int battles = 0;        // --battles N with --autoplay: the soak, N battles in one process
};
