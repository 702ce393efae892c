// halyard_balance <halyard program> <resources dir> <out dir> [--jobs N] [--maps FIRST-LAST]
//     plays every map in normal and in hard mode with the autoplayer (`halyard --autoplay`), each
//     game a process of its own, N at a time (default: the processors there are), and writes
//     the balance report: <out dir>/balance.md, a table of result, health left, stars and
//     battle time per map and mode, and <out dir>/balance.png, its plot. The exit code is 0
//     when every map was won in normal mode, 1 otherwise, 2 on a usage or start-up error.
//
// What the plot shows: per map, how much of the base's health the battle cost (0 % a perfect
// defence, 100 % a loss at the last moment), and for a loss how far short it fell (100 % plus
// the share of waves not reached), normal and hard side by side, the stars of each win beneath.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <cairo.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int MAP_COUNT = 20;

struct Game {
    int map = 0;
    bool hard = false;
    // Filled from the autoplayer's line.
    bool played = false;
    bool win = false;
    int health = 0;
    int startHealth = 0;
    int stars = 0;
    double battle = 0.0;
    int wave = 0;
    int waves = 0;
    int towers = 0;
    int upgrades = 0;
    std::string line;  // as printed, or what went wrong

    // How much the battle cost: the share of health lost for a win, 1 + the share of waves not
    // reached for a loss.
    double cost() const
    {
        if (!played) {
            return 0.0;
        }
        if (win) {
            return startHealth > 0 ? 1.0 - static_cast<double>(health) / startHealth : 0.0;
        }
        return 1.0 + (waves > 0 ? 1.0 - static_cast<double>(wave) / waves : 1.0);
    }
};

struct Running {
    pid_t pid = 0;
    int output = -1;  // read end of the child's standard output
    size_t game = 0;
    std::string text;
};

bool readLine(Game& game, const std::string& text)
{
    // "map %d %s: %s, health %d/%d, stars %d, battle %lf s, wave %d/%d, towers %d, upgrades %d"
    const size_t at = text.rfind("map ");
    if (at == std::string::npos) {
        return false;
    }
    int map = 0;
    char mode[16] = {};
    char result[16] = {};
    const int read = std::sscanf(text.c_str() + at,
                                 "map %d %15[a-z]: %15[a-z], health %d/%d, stars %d, battle %lf s, wave %d/%d, "
                                 "towers %d, upgrades %d",
                                 &map, mode, result, &game.health, &game.startHealth, &game.stars, &game.battle,
                                 &game.wave, &game.waves, &game.towers, &game.upgrades);
    if (read != 11 || map != game.map || (std::strcmp(mode, "hard") == 0) != game.hard) {
        return false;
    }
    game.played = std::strcmp(result, "unfinished") != 0;
    game.win = std::strcmp(result, "win") == 0;
    game.line = text.substr(at, text.find('\n', at) - at);
    return true;
}

Running start(const std::string& program, const std::string& resources, const Game& game, size_t index)
{
    Running run;
    run.game = index;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const std::string map = std::to_string(game.map);
    std::vector<const char*> argv = {program.c_str(), "--autoplay", map.c_str(), "--resources", resources.c_str()};
    if (game.hard) {
        argv.push_back("--hard");
    }
    argv.push_back(nullptr);
    if (posix_spawn(&run.pid, program.c_str(), &actions, nullptr, const_cast<char* const*>(argv.data()), environ) !=
        0) {
        run.pid = 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    run.output = pipeEnds[0];
    return run;
}

// Plays every game, `jobs` processes at a time.
void playAll(const std::string& program, const std::string& resources, std::vector<Game>& games, int jobs)
{
    std::vector<Running> running;
    size_t next = 0;
    while (next < games.size() || !running.empty()) {
        while (next < games.size() && static_cast<int>(running.size()) < jobs) {
            Running run = start(program, resources, games[next], next);
            if (run.pid == 0) {
                games[next].line = "could not start " + program;
            } else {
                running.push_back(run);
            }
            ++next;
        }
        if (running.empty()) {
            continue;
        }
        // Reads whatever a child has written; the one that closes its output has ended.
        fd_set readable;
        FD_ZERO(&readable);
        int highest = -1;
        for (const Running& run : running) {
            FD_SET(run.output, &readable);
            highest = std::max(highest, run.output);
        }
        if (select(highest + 1, &readable, nullptr, nullptr, nullptr) < 0 && errno != EINTR) {
            break;
        }
        for (auto it = running.begin(); it != running.end();) {
            if (!FD_ISSET(it->output, &readable)) {
                ++it;
                continue;
            }
            char buffer[4096];
            const ssize_t got = read(it->output, buffer, sizeof buffer);
            if (got > 0) {
                it->text.append(buffer, static_cast<size_t>(got));
                ++it;
                continue;
            }
            close(it->output);
            int status = 0;
            waitpid(it->pid, &status, 0);
            Game& game = games[it->game];
            if (!readLine(game, it->text)) {
                game.line = "no result (exit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")";
            }
            std::printf("%s\n", game.line.c_str());
            std::fflush(stdout);
            it = running.erase(it);
        }
    }
}

std::string modeName(bool hard)
{
    return hard ? "hard" : "normal";
}

bool writeTable(const std::string& path, const std::vector<Game>& games)
{
    std::ofstream out(path);
    out << "# Balance: every map played by the autoplayer\n\n"
        << "Made by `halyard_balance` from `halyard --autoplay MAP [--hard]`. Cost: the share of the base's\n"
        << "health a win cost, or for a loss 100 % plus the share of waves not reached.\n\n"
        << "| map | mode | result | health left | stars | battle (s) | wave | towers | upgrades | cost |\n"
        << "|---:|---|---|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const Game& g : games) {
        char row[256];
        if (!g.played) {
            std::snprintf(row, sizeof row, "| %d | %s | %s | | | | | | | |\n", g.map, modeName(g.hard).c_str(),
                          g.line.c_str());
        } else {
            std::snprintf(row, sizeof row, "| %d | %s | %s | %d/%d | %d | %.0f | %d/%d | %d | %d | %.0f %% |\n", g.map,
                          modeName(g.hard).c_str(), g.win ? "win" : "**loss**", g.health, g.startHealth, g.stars,
                          g.battle, g.wave, g.waves, g.towers, g.upgrades, g.cost() * 100.0);
        }
        out << row;
    }
    int normalWins = 0;
    int hardWins = 0;
    int twoStars = 0;
    for (const Game& g : games) {
        (g.hard ? hardWins : normalWins) += g.win ? 1 : 0;
        twoStars += !g.hard && g.win && g.stars >= 2 ? 1 : 0;
    }
    out << "\nNormal: " << normalWins << " of " << MAP_COUNT << " won, " << twoStars
        << " with two stars or more. Hard: " << hardWins << " of " << MAP_COUNT << " won.\n";
    return static_cast<bool>(out);
}

// The plot: cost per map, normal and hard side by side, stars beneath.
bool writePlot(const std::string& path, const std::vector<Game>& games)
{
    constexpr int WIDTH = 1200;
    constexpr int HEIGHT = 520;
    constexpr double LEFT = 70;
    constexpr double RIGHT = 20;
    constexpr double TOP = 50;
    constexpr double BOTTOM = 90;
    constexpr double TOP_COST = 2.0;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, WIDTH, HEIGHT);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const double plotWidth = WIDTH - LEFT - RIGHT;
    const double plotHeight = HEIGHT - TOP - BOTTOM;
    const auto yOf = [&](double cost) { return TOP + plotHeight * (1.0 - std::min(cost, TOP_COST) / TOP_COST); };
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 13);
    // Grid: every 25 %, the loss line at 100 % stronger.
    for (int k = 0; k <= 8; ++k) {
        const double cost = k * 0.25;
        cairo_set_source_rgb(cr, k == 4 ? 0.55 : 0.85, k == 4 ? 0.2 : 0.85, k == 4 ? 0.2 : 0.85);
        cairo_set_line_width(cr, k == 4 ? 2 : 1);
        cairo_move_to(cr, LEFT, yOf(cost));
        cairo_line_to(cr, WIDTH - RIGHT, yOf(cost));
        cairo_stroke(cr);
        char label[16];
        std::snprintf(label, sizeof label, "%d %%", static_cast<int>(cost * 100));
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_move_to(cr, 10, yOf(cost) + 4);
        cairo_show_text(cr, label);
    }
    cairo_move_to(cr, LEFT + plotWidth - 190, yOf(1.0) - 6);
    cairo_show_text(cr, "above: lost battles");
    const double slot = plotWidth / MAP_COUNT;
    for (const Game& g : games) {
        const double x = LEFT + slot * g.map + slot * (g.hard ? 0.52 : 0.12);
        const double w = slot * 0.36;
        if (g.played) {
            const double y = yOf(std::max(g.cost(), 0.01));
            if (g.hard) {
                cairo_set_source_rgb(cr, 0.78, 0.2, 0.23);
            } else {
                cairo_set_source_rgb(cr, 0.24, 0.62, 0.29);
            }
            cairo_rectangle(cr, x, y, w, yOf(0) - y);
            cairo_fill(cr);
        }
        // Stars of a win beneath the bars: one small square each.
        for (int s = 0; s < (g.win ? g.stars : 0); ++s) {
            cairo_set_source_rgb(cr, 0.96, 0.76, 0.26);
            cairo_rectangle(cr, x + w / 2 - 3, yOf(0) + 8 + s * 9, 6, 6);
            cairo_fill(cr);
        }
    }
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    for (int m = 0; m < MAP_COUNT; ++m) {
        const std::string label = std::to_string(m);
        cairo_move_to(cr, LEFT + slot * m + slot / 2 - 4 * static_cast<double>(label.size()), HEIGHT - BOTTOM + 50);
        cairo_show_text(cr, label.c_str());
    }
    cairo_move_to(cr, LEFT + plotWidth / 2 - 20, HEIGHT - 18);
    cairo_show_text(cr, "map");
    cairo_set_font_size(cr, 17);
    cairo_move_to(cr, LEFT, 30);
    cairo_show_text(cr, "What each battle cost the autoplayer: normal (green) and hard (red); stars beneath");
    cairo_destroy(cr);
    const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(
            stderr,
            "usage: halyard_balance <halyard program> <resources dir> <out dir> [--jobs N] [--maps FIRST-LAST]\n");
        return 2;
    }
    const std::string program = argv[1];
    const std::string resources = argv[2];
    const std::string out = argv[3];
    int jobs = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    int first = 0;
    int last = MAP_COUNT - 1;
    for (int i = 4; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--jobs" && i + 1 < argc) {
            jobs = std::atoi(argv[++i]);
        } else if (arg == "--maps" && i + 1 < argc && std::sscanf(argv[++i], "%d-%d", &first, &last) == 2 &&
                   first >= 0 && first <= last && last < MAP_COUNT) {
        } else {
            std::fprintf(stderr, "halyard_balance: unknown or bad argument \"%s\"\n", arg.c_str());
            return 2;
        }
    }
    if (jobs < 1 || access(program.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "halyard_balance: cannot run \"%s\" or no jobs\n", program.c_str());
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(out, error);
    std::vector<Game> games;
    for (int m = first; m <= last; ++m) {
        for (const bool hard : {false, true}) {
            Game g;
            g.map = m;
            g.hard = hard;
            games.push_back(g);
        }
    }
    playAll(program, resources, games, jobs);
    if (!writeTable(out + "/balance.md", games) || !writePlot(out + "/balance.png", games)) {
        std::fprintf(stderr, "halyard_balance: cannot write the report into \"%s\"\n", out.c_str());
        return 2;
    }
    std::printf("halyard_balance: %s/balance.md and %s/balance.png\n", out.c_str(), out.c_str());
    const bool allNormalWon = std::all_of(games.begin(), games.end(), [](const Game& g) { return g.hard || g.win; });
    return allNormalWon ? 0 : 1;
}
