// The balance report's walk to the budget a map needs, played against outcomes given as a
// function of the budget, as the report plays it: a few steps ahead per round.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "BudgetWalk.h"

using halyard::tools::BudgetWalk;

namespace {

struct Walked {
    int needed = 0;
    std::vector<int> taken;  // the steps the walk took, in order
    int played = 0;          // every game played, those the walk dropped too
};

// Plays the walk to its end, `probes` steps per round; each round's results are handed back in
// the order next() gave them, as the report does after playing them in parallel.
Walked walk(const std::function<bool(int)>& wins, int probes)
{
    Walked out;
    BudgetWalk w(wins(BudgetWalk::FULL));
    for (int round = 0; round < 100 && !w.done(); ++round) {
        const std::vector<int> steps = w.next(probes);
        EXPECT_FALSE(steps.empty()) << "a walk not done offers nothing to play";
        if (steps.empty()) {
            break;
        }
        for (const int step : steps) {
            ++out.played;
            if (w.record(step, wins(step))) {
                out.taken.push_back(step);
            }
        }
    }
    EXPECT_TRUE(w.done());
    EXPECT_TRUE(w.next(probes).empty());
    out.needed = w.needed();
    return out;
}

std::vector<int> range(int from, int to, int by)
{
    std::vector<int> steps;
    for (int s = from; by < 0 ? s >= to : s <= to; s += by) {
        steps.push_back(s);
    }
    return steps;
}

TEST(BudgetWalkTest, FindsTheLeastBudgetWonWithEveryStepAboveItWon)
{
    struct Case {
        const char* name;
        std::function<bool(int)> wins;  // of the budget, in steps of 5 %
        int needed;
        std::vector<int> taken;
    };
    const std::vector<Case> cases = {
        {"won down to 35 %", [](int s) { return s >= 7; }, 7, range(19, 6, -1)},
        // A lucky win below a loss does not count: the walk stops at the first loss.
        {"won at 35 %, lost at 40 and 45 %, won from 50 %", [](int s) { return s >= 10 || s == 7; }, 10,
         range(19, 9, -1)},
        {"won at 100 % only", [](int s) { return s >= 20; }, 20, {19}},
        {"won at every budget, down to the least tried", [](int) { return true; }, BudgetWalk::LEAST,
         range(19, BudgetWalk::LEAST, -1)},
        // Lost as it stands: up in steps of 10 % to the first win.
        {"lost at 100 %, won from 130 %", [](int s) { return s >= 26; }, 26, {22, 24, 26}},
        {"lost at 100 %, won from 125 %: the next step up", [](int s) { return s >= 25; }, 26, {22, 24, 26}},
        // An unlucky loss at the full budget walks up even when 95 % would win.
        {"lost at 100 % alone", [](int s) { return s != 20; }, 22, {22}},
        {"lost up to the most tried, won just above it", [](int s) { return s > BudgetWalk::MOST; },
         BudgetWalk::NOT_WON, range(22, BudgetWalk::MOST, BudgetWalk::UP)},
        {"lost at 100 %, won only at the most tried", [](int s) { return s >= BudgetWalk::MOST; }, BudgetWalk::MOST,
         range(22, BudgetWalk::MOST, BudgetWalk::UP)},
    };
    for (const Case& c : cases) {
        for (const int probes : {1, 2, 3}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(probes) + " a round");
            const Walked w = walk(c.wins, probes);
            EXPECT_EQ(w.needed, c.needed);
            EXPECT_EQ(w.taken, c.taken);
            // Steps played ahead past the walk's end are dropped, never more than a round's.
            EXPECT_GE(w.played, static_cast<int>(c.taken.size()));
            EXPECT_LT(w.played, static_cast<int>(c.taken.size()) + probes);
        }
    }
}

TEST(BudgetWalkTest, TakesOnlyTheStepItAskedForNext)
{
    BudgetWalk down(true);
    EXPECT_EQ(down.next(3), (std::vector<int>{19, 18, 17}));
    EXPECT_FALSE(down.record(18, false)) << "a step ahead of the next";
    EXPECT_FALSE(down.record(20, true)) << "the full budget, already played";
    EXPECT_EQ(down.needed(), 20);
    EXPECT_TRUE(down.record(19, true));
    EXPECT_EQ(down.needed(), 19);
    EXPECT_TRUE(down.record(18, false));
    EXPECT_TRUE(down.done());
    EXPECT_FALSE(down.record(17, true)) << "a step played ahead after the walk ended";
    EXPECT_EQ(down.needed(), 19);

    BudgetWalk up(false);
    EXPECT_EQ(up.next(2), (std::vector<int>{22, 24}));
    EXPECT_FALSE(up.record(21, true)) << "up goes in steps of 10 %";
    EXPECT_EQ(up.needed(), BudgetWalk::NOT_WON);
}

}  // namespace
