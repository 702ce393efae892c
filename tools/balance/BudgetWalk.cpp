/*
 * Keeps the walk as a position and a direction: next() lists the steps ahead without moving,
 * record() advances by exactly one and ends the walk by setting the direction to 0.
 */
#include "BudgetWalk.h"

namespace halyard::tools {

namespace {

bool inRange(int step)
{
    return step >= BudgetWalk::LEAST && step <= BudgetWalk::MOST;
}

}  // namespace

BudgetWalk::BudgetWalk(bool wonAtFull) : direction(wonAtFull ? -1 : UP), neededStep(wonAtFull ? FULL : NOT_WON)
{
    if (!inRange(last + direction)) {
        direction = 0;
    }
}

std::vector<int> BudgetWalk::next(int count) const
{
    std::vector<int> steps;
    for (int k = 1; k <= count && direction != 0 && inRange(last + k * direction); ++k) {
        steps.push_back(last + k * direction);
    }
    return steps;
}

bool BudgetWalk::record(int step, bool won)
{
    if (direction == 0 || step != last + direction) {
        return false;
    }
    last = step;
    const bool goingDown = direction < 0;
    if (won) {
        // A loss leaves this alone: wins at 19 and 18, then a loss at 17, give 18.
        neededStep = step;
    }
    // Down goes on while it wins, up while it loses, neither beyond the budgets tried.
    if (won != goingDown || !inRange(last + direction)) {
        direction = 0;
    }
    return true;
}

}  // namespace halyard::tools
