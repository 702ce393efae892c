// halyard_balance <halyard program> <resources dir> <out dir> [--jobs N] [--maps FIRST-LAST]
//                 [--no-budget]
//     plays every map in normal and in hard mode with the autoplayer (`halyard --autoplay`), each
//     game a process of its own, N at a time (default: the processors this process may run on),
//     and writes the balance report: <out dir>/balance.md, a table of result, health left, stars,
//     battle time and the budget needed per map and mode, and <out dir>/balance.png, its plot.
//     The exit code is 0 when every map was won in normal mode, 1 otherwise, 2 on a usage or
//     start-up error.
//
// The budget needed: most wins end at full health, which says nothing of how close they were.
// So each map and mode is played again with every tower's price multiplied by 1 / B (as if the
// player kept only the share B of every coin earned), B walked down in steps of 5 % from a win
// to the first loss: the budget needed is the least B won with at every step from 100 % down
// to it (40 %: the money could be cut to 40 % and every cut on the way still won). A map lost
// as it stands is walked up in steps of 10 % to its first win (130 %: it needs 30 % more money
// than the map pays). The games at a budget B run on a copy of the resources whose tower files
// are rewritten (<out dir>/budget/<B>); --no-budget skips them.
//
// What the plot shows: above, per map, how much of the base's health the battle cost (0 % a
// perfect defence, 100 % a loss at the last moment), and for a loss how far short it fell (100 %
// plus the share of waves not reached), normal and hard side by side, the stars of each win
// beneath; below, the budget needed per map and mode, the difficulty curve.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <cairo.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "BudgetWalk.h"

extern char** environ;

namespace {

using halyard::tools::BudgetWalk;

constexpr int MAP_COUNT = 20;
// Budgets are whole steps of 1 / BUDGET_STEPS of the map's money.
constexpr int BUDGET_STEPS = BudgetWalk::FULL;
constexpr int MOST_BUDGET_STEP = BudgetWalk::MOST;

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
    std::string line;               // as printed, or what went wrong
    int budgetStep = BUDGET_STEPS;  // the budget the game is played with, in BUDGET_STEPS
    std::string resources;          // the resources it is played on
    // For the game at the full budget: the least budget step won with, found by the search; 0
    // when not searched, -1 when not won even at the most tried.
    int budgetNeeded = 0;
    // Every budget step played for it (the full budget too): the health left, -1 for a loss.
    std::map<int, int> walked;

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

Running start(const std::string& program, const Game& game, size_t index)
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
    std::vector<const char*> argv = {program.c_str(), "--autoplay", map.c_str(), "--resources", game.resources.c_str()};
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
void playAll(const std::string& program, std::vector<Game>& games, int jobs, bool quiet)
{
    std::vector<Running> running;
    size_t next = 0;
    while (next < games.size() || !running.empty()) {
        while (next < games.size() && static_cast<int>(running.size()) < jobs) {
            Running run = start(program, games[next], next);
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
            if (!quiet) {
                std::printf("%s\n", game.line.c_str());
                std::fflush(stdout);
            }
            it = running.erase(it);
        }
    }
}

std::string budgetPercent(int step)
{
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 100.0 * step / BUDGET_STEPS);
    std::string t = text;
    return t.size() > 2 && t.compare(t.size() - 2, 2, ".0") == 0 ? t.substr(0, t.size() - 2) : t;
}

// The tower file's text with every CostBuild and CostUpgrade multiplied by `factor`, rounded to
// whole coins (the HUD's money is whole). A price is the number between <real> or <integer> and
// the next tag, after its key and any spaces.
std::string scaledPrices(const std::string& text, double factor)
{
    std::string out;
    size_t copied = 0;
    size_t at = 0;
    while ((at = text.find("<key>Cost", at)) != std::string::npos) {
        at += 9;
        size_t p = at;
        for (const char* name : {"Build</key>", "Upgrade</key>"}) {
            if (text.compare(at, std::strlen(name), name) == 0) {
                p = at + std::strlen(name);
            }
        }
        if (p == at) {
            continue;  // another Cost… key
        }
        p = text.find_first_not_of(" \t\r\n", p);
        if (p == std::string::npos) {
            break;
        }
        for (const char* tag : {"<real>", "<integer>"}) {
            if (text.compare(p, std::strlen(tag), tag) == 0) {
                const size_t first = p + std::strlen(tag);
                const size_t last = text.find('<', first);
                if (last == std::string::npos) {
                    break;
                }
                const double price = std::strtod(text.substr(first, last - first).c_str(), nullptr);
                out.append(text, copied, first - copied);
                out += std::to_string(static_cast<long>(std::lround(price * factor)));
                copied = last;
                at = last;
                break;
            }
        }
    }
    out.append(text, copied, std::string::npos);
    return out;
}

// A copy of the resources in which every tower costs BUDGET_STEPS / step times as much: links
// to everything but Config/Tower, whose files are rewritten. Empty when it cannot be made.
std::string budgetResources(const std::string& resources, const std::string& out, int step)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(out) / "budget" / budgetPercent(step);
    std::error_code error;
    if (fs::exists(dir / "Config" / "Tower", error)) {
        return dir.string();  // made earlier in this run
    }
    const fs::path source = fs::absolute(resources, error);
    fs::create_directories(dir / "Config" / "Tower", error);
    for (const auto& entry : fs::directory_iterator(source, error)) {
        if (entry.path().filename() != "Config") {
            fs::create_symlink(entry.path(), dir / entry.path().filename(), error);
        }
    }
    for (const auto& entry : fs::directory_iterator(source / "Config", error)) {
        if (entry.path().filename() != "Tower") {
            fs::create_symlink(entry.path(), dir / "Config" / entry.path().filename(), error);
        }
    }
    const double factor = static_cast<double>(BUDGET_STEPS) / step;
    for (const auto& entry : fs::directory_iterator(source / "Config" / "Tower", error)) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        std::ofstream(dir / "Config" / "Tower" / entry.path().filename()) << scaledPrices(text.str(), factor);
    }
    return error ? std::string() : dir.string();
}

// Finds each full-budget game's least budget by its BudgetWalk. PROBES steps of each walk are
// played per round, as the processes allow.
void searchBudgets(const std::string& program, const std::string& resources, const std::string& out,
                   std::vector<Game>& games, int jobs)
{
    constexpr int PROBES = 2;
    std::vector<BudgetWalk> walks;
    for (Game& g : games) {
        g.walked[BUDGET_STEPS] = g.win ? g.health : -1;
        walks.emplace_back(g.win);
        g.budgetNeeded = walks.back().needed();
    }
    for (int round = 1;; ++round) {
        std::vector<Game> tries;
        std::vector<size_t> of;
        for (size_t i = 0; i < games.size(); ++i) {
            for (const int step : walks[i].next(PROBES)) {
                Game g;
                g.map = games[i].map;
                g.hard = games[i].hard;
                g.budgetStep = step;
                g.resources = budgetResources(resources, out, step);
                if (g.resources.empty()) {
                    std::fprintf(stderr, "halyard_balance: cannot make the resources for budget %s %%\n",
                                 budgetPercent(step).c_str());
                    return;
                }
                tries.push_back(g);
                of.push_back(i);
            }
        }
        if (tries.empty()) {
            break;
        }
        std::printf("budget search, round %d: %zu games\n", round, tries.size());
        std::fflush(stdout);
        playAll(program, tries, jobs, true);
        // The tries of each walk are in its order; those the walk no longer wants are dropped.
        for (size_t k = 0; k < tries.size(); ++k) {
            const Game& t = tries[k];
            Game& g = games[of[k]];
            if (walks[of[k]].record(t.budgetStep, t.win)) {
                g.walked[t.budgetStep] = t.win ? t.health : -1;
                g.budgetNeeded = walks[of[k]].needed();
            }
        }
    }
}

std::string budgetText(const Game& g)
{
    if (g.budgetNeeded == 0) {
        return "";
    }
    if (g.budgetNeeded < 0) {
        return "> " + budgetPercent(MOST_BUDGET_STEP) + " %";
    }
    return budgetPercent(g.budgetNeeded) + " %";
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
        << "health a win cost, or for a loss 100 % plus the share of waves not reached. Budget needed: the\n"
        << "least share of the money the map pays (every tower dearer by its inverse) with which the\n"
        << "autoplayer still wins, and wins at every step of " << budgetPercent(1) << " % above it; above 100 % the\n"
        << "map is lost as it stands and needs that much.\n\n"
        << "| map | mode | result | health left | stars | battle (s) | wave | towers | upgrades | cost | budget "
           "needed |\n"
        << "|---:|---|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const Game& g : games) {
        char row[256];
        if (!g.played) {
            std::snprintf(row, sizeof row, "| %d | %s | %s | | | | | | | | |\n", g.map, modeName(g.hard).c_str(),
                          g.line.c_str());
        } else {
            std::snprintf(row, sizeof row, "| %d | %s | %s | %d/%d | %d | %.0f | %d/%d | %d | %d | %.0f %% | %s |\n",
                          g.map, modeName(g.hard).c_str(), g.win ? "win" : "**loss**", g.health, g.startHealth, g.stars,
                          g.battle, g.wave, g.waves, g.towers, g.upgrades, g.cost() * 100.0, budgetText(g).c_str());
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
    out << "\nNormal: " << normalWins << " of " << games.size() / 2 << " won, " << twoStars
        << " with two stars or more. Hard: " << hardWins << " of " << games.size() / 2 << " won.\n";
    // Hard against normal on each map, and the normal budget's rise from map to map.
    std::map<int, const Game*> normal;
    std::map<int, const Game*> hard;
    for (const Game& g : games) {
        (g.hard ? hard : normal)[g.map] = &g;
    }
    const auto needed = [](const Game* g) { return g->budgetNeeded < 0 ? MOST_BUDGET_STEP + 1 : g->budgetNeeded; };
    // Hard is harder on a map when it needs more budget, or, needing the same, leaves less health
    // at the budget normal needs.
    std::string moreBudget;
    std::string lessHealth;
    std::string notHarder;
    std::string falls;
    std::string hardFalls;
    const Game* before = nullptr;
    const Game* hardBefore = nullptr;
    for (const auto& [map, n] : normal) {
        const Game* h = hard.count(map) != 0 ? hard[map] : nullptr;
        if (h != nullptr && n->budgetNeeded != 0 && h->budgetNeeded != 0) {
            const auto atEdge = h->walked.find(n->budgetNeeded);
            const auto normalEdge = n->walked.find(n->budgetNeeded);
            if (needed(h) > needed(n)) {
                moreBudget += " " + std::to_string(map);
            } else if (atEdge != h->walked.end() && normalEdge != n->walked.end() &&
                       atEdge->second < normalEdge->second) {
                lessHealth += " " + std::to_string(map);
            } else {
                notHarder += " " + std::to_string(map);
            }
        }
        if (before != nullptr && n->budgetNeeded != 0 && before->budgetNeeded != 0 && needed(n) < needed(before)) {
            falls += " " + std::to_string(map);
        }
        before = n;
        if (h != nullptr) {
            if (hardBefore != nullptr && h->budgetNeeded != 0 && hardBefore->budgetNeeded != 0 &&
                needed(h) < needed(hardBefore)) {
                hardFalls += " " + std::to_string(map);
            }
            hardBefore = h;
        }
    }
    if (!moreBudget.empty() || !lessHealth.empty() || !notHarder.empty()) {
        out << "Hard is harder than normal on maps" << (moreBudget.empty() ? " none" : moreBudget)
            << " (more budget needed) and" << (lessHealth.empty() ? " none" : lessHealth)
            << " (the same budget, less health left at it); not on" << (notHarder.empty() ? " any" : notHarder) << ".\n"
            << "The budget needed falls from the map before on" << (falls.empty() ? " none" : falls)
            << " in normal mode and on" << (hardFalls.empty() ? " none" : hardFalls) << " in hard mode.\n";
    }
    return static_cast<bool>(out);
}

// A panel's grid: a labelled line every 25 % from 0 to `lines` quarters, the 100 % one stronger.
template <typename YOf>
void drawPercentLines(cairo_t* cr, int lines, double left, double right, const YOf& yOf)
{
    for (int k = 0; k <= lines; ++k) {
        const double share = k * 0.25;
        cairo_set_source_rgb(cr, k == 4 ? 0.55 : 0.85, k == 4 ? 0.2 : 0.85, k == 4 ? 0.2 : 0.85);
        cairo_set_line_width(cr, k == 4 ? 2 : 1);
        cairo_move_to(cr, left, yOf(share));
        cairo_line_to(cr, right, yOf(share));
        cairo_stroke(cr);
        char label[16];
        std::snprintf(label, sizeof label, "%d %%", static_cast<int>(share * 100));
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_move_to(cr, 10, yOf(share) + 4);
        cairo_show_text(cr, label);
    }
}

// The plot's lower panel: the budget needed per map, normal and hard as lines, from `top` to
// `bottom` (pixels).
void plotBudgets(cairo_t* cr, const std::vector<Game>& games, double left, double width, double top, double bottom)
{
    constexpr double MOST = 1.5;  // budgets above are drawn at the top edge
    const auto yOf = [&](double budget) { return bottom - (bottom - top) * std::min(budget, MOST) / MOST; };
    cairo_set_font_size(cr, 13);
    drawPercentLines(cr, 6, left, left + width, yOf);
    cairo_move_to(cr, left + width - 230, yOf(1.0) - 6);
    cairo_show_text(cr, "above: lost with the map's money");
    const double slot = width / MAP_COUNT;
    for (const bool hard : {false, true}) {
        if (hard) {
            cairo_set_source_rgb(cr, 0.78, 0.2, 0.23);
        } else {
            cairo_set_source_rgb(cr, 0.24, 0.62, 0.29);
        }
        cairo_set_line_width(cr, 2.5);
        bool drawing = false;
        for (const Game& g : games) {
            if (g.hard != hard) {
                continue;
            }
            if (g.budgetNeeded == 0) {
                drawing = false;
                continue;
            }
            const double x = left + slot * g.map + slot / 2;
            const double budget = g.budgetNeeded < 0 ? MOST : static_cast<double>(g.budgetNeeded) / BUDGET_STEPS;
            if (drawing) {
                cairo_line_to(cr, x, yOf(budget));
            } else {
                cairo_move_to(cr, x, yOf(budget));
            }
            drawing = true;
        }
        cairo_stroke(cr);
        for (const Game& g : games) {
            if (g.hard == hard && g.budgetNeeded != 0) {
                const double budget = g.budgetNeeded < 0 ? MOST : static_cast<double>(g.budgetNeeded) / BUDGET_STEPS;
                cairo_arc(cr, left + slot * g.map + slot / 2, yOf(budget), 4, 0, 2 * M_PI);
                cairo_fill(cr);
            }
        }
    }
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    for (int m = 0; m < MAP_COUNT; ++m) {
        const std::string label = std::to_string(m);
        cairo_move_to(cr, left + slot * m + slot / 2 - 4 * static_cast<double>(label.size()), bottom + 22);
        cairo_show_text(cr, label.c_str());
    }
    cairo_set_font_size(cr, 17);
    cairo_move_to(cr, left, top - 14);
    cairo_show_text(cr, "The least share of the map's money it still wins with: normal (green) and hard (red)");
}

// The plot: cost per map, normal and hard side by side, stars beneath; below, the budgets.
bool writePlot(const std::string& path, const std::vector<Game>& games)
{
    const bool budgets = std::any_of(games.begin(), games.end(), [](const Game& g) { return g.budgetNeeded != 0; });
    constexpr int WIDTH = 1200;
    constexpr int COST_HEIGHT = 520;
    constexpr int BUDGET_HEIGHT = 380;
    const int height = COST_HEIGHT + (budgets ? BUDGET_HEIGHT : 0);
    constexpr double LEFT = 70;
    constexpr double RIGHT = 20;
    constexpr double TOP = 50;
    constexpr double BOTTOM = 90;
    constexpr double TOP_COST = 2.0;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, WIDTH, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const double plotWidth = WIDTH - LEFT - RIGHT;
    const double plotHeight = COST_HEIGHT - TOP - BOTTOM;
    const auto yOf = [&](double cost) { return TOP + plotHeight * (1.0 - std::min(cost, TOP_COST) / TOP_COST); };
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 13);
    // Grid: every 25 %, the loss line at 100 % stronger.
    drawPercentLines(cr, 8, LEFT, WIDTH - RIGHT, yOf);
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
        cairo_move_to(cr, LEFT + slot * m + slot / 2 - 4 * static_cast<double>(label.size()),
                      COST_HEIGHT - BOTTOM + 50);
        cairo_show_text(cr, label.c_str());
    }
    cairo_move_to(cr, LEFT + plotWidth / 2 - 20, COST_HEIGHT - 18);
    cairo_show_text(cr, "map");
    if (budgets) {
        plotBudgets(cr, games, LEFT, plotWidth, COST_HEIGHT + 50, height - 40);
    }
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
            "usage: halyard_balance <halyard program> <resources dir> <out dir> [--jobs N] [--maps FIRST-LAST] "
            "[--no-budget]\n");
        return 2;
    }
    const std::string program = argv[1];
    const std::string resources = argv[2];
    const std::string out = argv[3];
    // As many at a time as this process may run on (taskset narrows it), not all the machine has.
    int jobs = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        jobs = std::max(1, CPU_COUNT(&allowed));
    }
    bool budget = true;
    int first = 0;
    int last = MAP_COUNT - 1;
    for (int i = 4; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--jobs" && i + 1 < argc) {
            jobs = std::atoi(argv[++i]);
        } else if (arg == "--no-budget") {
            budget = false;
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
            g.resources = resources;
            games.push_back(g);
        }
    }
    playAll(program, games, jobs, false);
    if (budget) {
        std::filesystem::remove_all(std::filesystem::path(out) / "budget", error);
        searchBudgets(program, resources, out, games, jobs);
        for (const Game& g : games) {
            std::printf("map %d %s: budget needed %s\n", g.map, modeName(g.hard).c_str(), budgetText(g).c_str());
        }
    }
    if (!writeTable(out + "/balance.md", games) || !writePlot(out + "/balance.png", games)) {
        std::fprintf(stderr, "halyard_balance: cannot write the report into \"%s\"\n", out.c_str());
        return 2;
    }
    std::printf("halyard_balance: %s/balance.md and %s/balance.png\n", out.c_str(), out.c_str());
    const bool allNormalWon = std::all_of(games.begin(), games.end(), [](const Game& g) { return g.hard || g.win; });
    return allNormalWon ? 0 : 1;
}
