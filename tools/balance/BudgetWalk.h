// The walk that finds the budget a map needs: the map is played with every tower's price
// multiplied by 1 / B, B in whole steps of 1 / FULL of the map's money. From a win at the full
// budget B walks down one step at a time to the first loss, and the budget needed is the last
// step won: every step above it won too, so a lucky win below a loss does not count. From a loss
// at the full budget B walks up UP steps at a time to the first win, which is the budget needed.
// The walk only decides; the caller plays the games, several steps ahead at a time if it likes,
// and hands back their results in the walk's order.
#pragma once

#include <vector>

namespace halyard::tools {

class BudgetWalk {
public:
    static constexpr int FULL = 20;  // the full budget, in steps (5 % a step)
    static constexpr int UP = 2;     // the steps of a walk up from a loss (10 %)
    static constexpr int LEAST = 1;  // the least budget tried
    static constexpr int MOST = 40;  // the most tried (200 %): beyond it the map is simply lost
    static constexpr int NOT_WON = -1;

    explicit BudgetWalk(bool wonAtFull);

    // The budgets to play next, at most `count`, in the walk's order; none once it is done.
    std::vector<int> next(int count) const;
    // Takes the result of the budget next() gave first. Returns false and changes nothing for
    // any other budget, and once the walk is done (a later step of the same round, after the
    // walk ended, is simply not wanted).
    bool record(int step, bool won);
    bool done() const { return direction == 0; }
    // The least budget won with so far as above; NOT_WON while no budget was won with.
    int needed() const { return neededStep; }

private:
    int last = FULL;  // the last step taken into the walk
    int direction;    // -1 down from a win, +UP up from a loss, 0 done
    int neededStep;
};

}  // namespace halyard::tools
