/*
 * Checks when scheduled work runs, mostly by stepping a headless application frame by frame and
 * counting or listing the calls. Node timers and per-frame updates follow their node: they wait
 * while it is paused or outside the scene and are lost when it is cleaned up. Work posted from
 * other threads goes through a separate queue, which the main thread drains at the start of a
 * frame, before the timers. Tests that compare times advance their own clock just before each
 * step, so a callback reads the time at the end of its frame.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "ProbeNode.h"
#include "app/Scheduler.h"
#include "scene/Node.h"

namespace keel {
namespace {

TEST(SchedulerTest, PerFrameUpdatesRunByPriorityThenBySchedulingOrder)
{
    // The nodes are given a pointer to this journal, so it is declared first and therefore
    // destroyed last.
    test::ProbeNode::Journal journal;
    test::HeadlessApp headless;
    const std::pair<const char*, int> nodes[] = {{"late", 5}, {"earlyA", -3}, {"midA", 0}, {"midB", 0}, {"earlyB", -3}};
    std::vector<Ref<test::ProbeNode>> made;
    for (const auto& [name, priority] : nodes) {
        made.push_back(test::ProbeNode::create(name, &journal));
        headless.scene()->addChild(made.back());
        made.back()->scheduleUpdate(priority);
    }
    headless.step();
    EXPECT_EQ(test::journalOf(journal, "update:"), "earlyA,earlyB,midA,midB,late");

    // Scheduling again with another priority moves the node; it is still updated once.
    journal.clear();
    // made[0] is "late", which ran last at priority 5. Lower numbers run first, so -10 puts it
    // ahead of the two nodes at -3.
    made[0]->scheduleUpdate(-10);
    headless.step();
    EXPECT_EQ(test::journalOf(journal, "update:"), "late,earlyA,earlyB,midA,midB");
}

// expectedCalls is the upper limit, and one call fewer is accepted. The 7 fps row shows why the
// remainder matters: 0.5 s is 3.5 frames, so the calls must alternate between 4 and 3 frames apart
// to reach 20 in 70 frames. A timer that restarted from zero would fire every 4 frames, 17 times
// in all.
struct IntervalCase {
    const char* name;
    float interval;
    float dt;
    float seconds;
    int expectedCalls;
};

TEST(SchedulerTest, IntervalCallbacksKeepTheirRateOverManyFrames)
{
    // The HUD pays out every 0.5 s whatever the frame rate; the remainder of each interval
    // carries into the next, so the count over a long run is what the clock says.
    const IntervalCase cases[] = {
        {"payout at 60 fps", 0.5F, 1.0F / 60.0F, 10.0F, 20},
        {"payout at 30 fps", 0.5F, 1.0F / 30.0F, 10.0F, 20},
        {"payout at uneven 7 fps", 0.5F, 1.0F / 7.0F, 10.0F, 20},
        {"payout over ten minutes", 0.5F, 1.0F / 60.0F, 600.0F, 1200},
        {"every frame", 0.0F, 1.0F / 60.0F, 1.0F, 60},
        // Shorter than a frame: once a frame, never a burst.
        {"faster than frames", 0.001F, 1.0F / 60.0F, 1.0F, 60},
    };
    for (const IntervalCase& c : cases) {
        test::HeadlessApp headless;
        auto node = Node::create();
        headless.scene()->addChild(node);
        int calls = 0;
        // Negative means "not called yet"; the clock itself never goes below zero.
        float firstAt = -1.0F;
        // A double, because the ten-minute row adds up 36000 frames and a float sum would drift.
        double clock = 0.0;
        std::vector<float> gaps;
        node->schedule(
            [&](float since) {
                ++calls;
                gaps.push_back(since);
                if (firstAt < 0.0F) {
                    firstAt = static_cast<float>(clock);
                }
            },
            c.interval, "payout");
        // Rounded, since the division may land just under a whole number and a plain cast would
        // then lose a frame.
        const int frames = static_cast<int>(std::lround(c.seconds / c.dt));
        for (int i = 0; i < frames; ++i) {
            clock += c.dt;
            headless.step(1, c.dt);
        }
        // Float time may put the last call one frame past the end of the run.
        EXPECT_GE(calls, c.expectedCalls - 1) << c.name;
        EXPECT_LE(calls, c.expectedCalls) << c.name;
        // Never before a full interval has passed.
        EXPECT_GE(firstAt + 1e-4F, std::max(c.interval, c.dt)) << c.name;
        // The value passed to the callback includes the carried remainder. At 7 fps the first call
        // comes at 4/7 = 0.571 s and leaves 0.071 s; three more frames add 0.429 s, which makes
        // 0.5 s. The bare time between those two calls would fail this check.
        for (float since : gaps) {
            EXPECT_GE(since + 1e-4F, c.interval) << c.name;
        }
    }
}

TEST(SchedulerTest, ALongStallFiresOnceAndTheRhythmResumes)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    headless.scene()->addChild(node);
    int calls = 0;
    node->schedule([&calls](float) { ++calls; }, 0.5F, "payout");
    // Ten intervals fit into this frame, yet one call is made. The counts below then rise by one
    // per half second, so the other nine are not owed later.
    headless.step(1, 5.0F);  // five seconds in one frame (the app was away)
    EXPECT_EQ(calls, 1);
    headless.advance(0.5F);
    EXPECT_EQ(calls, 2);
    headless.advance(0.5F);
    EXPECT_EQ(calls, 3);
}

struct RepeatCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    float seconds;
    int expectedCalls;
    float expectedFirstAt;
};

TEST(SchedulerTest, OnceAfterDelayAndRepeatCounts)
{
    const RepeatCase cases[] = {
        // repeat counts the calls after the first.
        {"once after delay", 0.0F, 0, 1.0F, 5.0F, 1, 1.0F},
        {"once at the next frame", 0.0F, 0, 0.0F, 5.0F, 1, 1.0F / 60.0F},
        {"three calls", 0.25F, 2, 0.5F, 5.0F, 3, 0.5F},
        {"repeat with no delay", 0.5F, 3, 0.0F, 5.0F, 4, 0.5F},
        {"forever", 0.5F, Scheduler::REPEAT_FOREVER, 0.5F, 5.0F, 10, 0.5F},
    };
    for (const RepeatCase& c : cases) {
        test::HeadlessApp headless;
        auto node = Node::create();
        headless.scene()->addChild(node);
        int calls = 0;
        float firstAt = -1.0F;
        float clock = 0.0F;
        node->schedule(
            [&](float) {
                if (calls++ == 0) {
                    firstAt = clock;
                }
            },
            c.interval, c.repeat, c.delay, "timer");
        const int frames = static_cast<int>(std::lround(c.seconds * 60.0F));
        for (int i = 0; i < frames; ++i) {
            clock += test::HeadlessApp::FRAME;
            headless.step();
        }
        // A counted timer must match exactly. The endless one has its tenth call due right at the
        // end of the 5 s run, where rounding may push it past the last frame.
        EXPECT_NEAR(calls, c.expectedCalls, c.repeat == Scheduler::REPEAT_FOREVER ? 1 : 0) << c.name;
        EXPECT_NEAR(firstAt, c.expectedFirstAt, 1.5F / 60.0F) << c.name;
        // A timer that has used up its repeats gives up its key by itself, without an unschedule
        // call.
        EXPECT_EQ(node->isScheduled("timer"), c.repeat == Scheduler::REPEAT_FOREVER) << c.name;
    }
}

TEST(SchedulerTest, SchedulingAKeyAgainReplacesTheTimerAndRestartsIt)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    headless.scene()->addChild(node);
    std::vector<std::string> calls;
    node->scheduleOnce([&calls](float) { calls.emplace_back("old"); }, 1.0F, "finish");
    headless.advance(0.6F);
    node->scheduleOnce([&calls](float) { calls.emplace_back("new"); }, 1.0F, "finish");
    headless.advance(0.6F);  // 1.2 s after the first: the old timer would have fired
    EXPECT_TRUE(calls.empty());
    // Now 1.1 s after the second scheduling, so the replacement has passed its full second. Its
    // clock started at zero and did not inherit the 0.6 s already waited.
    headless.advance(0.5F);
    EXPECT_EQ(calls, std::vector<std::string>{"new"});
    headless.advance(2.0F);
    EXPECT_EQ(calls.size(), 1U);

    // The same key on another target is another timer.
    auto other = Node::create();
    headless.scene()->addChild(other);
    node->schedule([&calls](float) { calls.emplace_back("a"); }, 0.0F, "shared");
    other->schedule([&calls](float) { calls.emplace_back("b"); }, 0.0F, "shared");
    calls.clear();
    headless.step();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
}

// All these timers have interval 0, so each is due in every frame and the walk visits them in
// scheduling order: self, killer, victim. That order is what lets killer remove a timer whose turn
// is still to come.
TEST(SchedulerTest, CallbacksMayUnscheduleAndScheduleDuringTheWalk)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    headless.scene()->addChild(node);
    std::vector<std::string> calls;
    int selfCalls = 0;
    node->schedule(
        [&](float) {
            calls.emplace_back("self");
            if (++selfCalls == 3) {
                node->unschedule("self");
            }
        },
        0.0F, "self");
    node->schedule(
        [&](float) {
            calls.emplace_back("killer");
            node->unschedule("victim");  // later in this same walk
            node->schedule([&calls](float) { calls.emplace_back("newborn"); }, 0.0F, "newborn");
        },
        0.0F, "killer");
    node->schedule([&calls](float) { calls.emplace_back("victim"); }, 0.0F, "victim");

    headless.step();
    // The victim was removed before its turn; the newborn waits for the next frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "killer"}));
    calls.clear();
    // These are frames 2 to 4. "self" fires in 2 and 3, removing itself on its third call overall.
    // "killer" schedules "newborn" again in each of them, and replacing a timer that already
    // exists does not cost it its turn in that frame, hence three calls.
    headless.step(3);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "self"), 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "newborn"), 3);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "victim"), 0);
    EXPECT_FALSE(node->isScheduled("self"));
}

// PAUSE leaves the node in the scene, EXIT takes it out but keeps its timers, and CLEANUP takes it
// out and drops them.
enum class Interruption { PAUSE, EXIT, CLEANUP };

struct InterruptionCase {
    const char* name;
    Interruption how;
    bool comesBack;  // resumes after resume() / entering again
};

TEST(SchedulerTest, TimersAndUpdatesArePausedOrRemovedWithTheirNode)
{
    const InterruptionCase cases[] = {
        {"paused node", Interruption::PAUSE, true},
        {"node out of the scene", Interruption::EXIT, true},
        {"cleaned-up node", Interruption::CLEANUP, false},
    };
    for (const InterruptionCase& c : cases) {
        test::ProbeNode::Journal journal;
        test::HeadlessApp headless;
        auto node = test::ProbeNode::create("n", &journal);
        headless.scene()->addChild(node);
        int calls = 0;
        node->schedule([&calls](float) { ++calls; }, 0.5F, "payout");
        node->scheduleUpdate();
        headless.advance(0.3F);  // 0.3 s of the first interval used
        // The updates from the first 0.3 s are counted already, so later checks compare with this
        // number and not with zero.
        const int updatesBefore = node->updates;

        switch (c.how) {
        case Interruption::PAUSE:
            node->pause();
            break;
        case Interruption::EXIT:
            node->removeFromParent(false);
            break;
        case Interruption::CLEANUP:
            node->removeFromParent(true);
            break;
        }
        // Long enough for four intervals, so a timer that kept running would show up in the count.
        headless.advance(2.0F);
        EXPECT_EQ(calls, 0) << c.name;
        EXPECT_EQ(node->updates, updatesBefore) << c.name;

        if (c.how == Interruption::PAUSE) {
            node->resume();
        } else {
            headless.scene()->addChild(node);
        }
        // A paused timer's clock stood still: 0.2 s more completes its first interval.
        headless.advance(0.2F + 1.0F / 120.0F);
        EXPECT_EQ(calls, c.comesBack ? 1 : 0) << c.name;
        EXPECT_EQ(node->updates > updatesBefore, c.comesBack) << c.name;
    }
}

TEST(SchedulerTest, ANodeScheduledBeforeEnteringWaitsForTheScene)
{
    test::HeadlessApp headless;
    auto node = Node::create();
    int calls = 0;
    // Scheduling is accepted while the node has no parent, but the timer stays idle. The three
    // frames before it enters are not made up afterwards, so the total is 3 and not 6.
    node->schedule([&calls](float) { ++calls; }, 0.0F, "tick");
    headless.step(3);
    EXPECT_EQ(calls, 0);
    headless.scene()->addChild(node);
    headless.step(3);
    EXPECT_EQ(calls, 3);
}

TEST(SchedulerTest, MainThreadQueueTakesWorkFromManyThreadsAndRunsItInOrderNextFrame)
{
    test::HeadlessApp headless;
    Scheduler& scheduler = headless.app().getScheduler();
    constexpr int THREADS = 6;
    constexpr int PER_THREAD = 500;
    const std::thread::id mainThread = std::this_thread::get_id();
    // No lock is needed: workers only post the lambdas that write here, and those run inside
    // step(), after the workers have been joined.
    std::vector<std::pair<int, int>> ran;  // (thread, sequence), touched by the main thread only
    std::atomic<int> offMain{0};
    // Holds the workers back until all of them have been created, so that their posts overlap and
    // really compete for the queue.
    std::atomic<bool> go{false};

    std::vector<std::thread> workers;
    for (int t = 0; t < THREADS; ++t) {
        workers.emplace_back([&, t] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (int i = 0; i < PER_THREAD; ++i) {
                // t and i are captured by value because the lambda runs long after this loop has
                // moved on. The other captures are locals of the test, which outlive the step that
                // drains the queue.
                scheduler.performInMainThread([&, t, i] {
                    if (std::this_thread::get_id() != mainThread) {
                        ++offMain;
                    }
                    ran.emplace_back(t, i);
                });
            }
        });
    }
    go = true;
    for (auto& w : workers) {
        w.join();
    }
    EXPECT_TRUE(ran.empty()) << "nothing runs until the main thread drains";
    EXPECT_EQ(scheduler.pendingMainThreadWork(), static_cast<size_t>(THREADS * PER_THREAD));

    headless.step();
    ASSERT_EQ(ran.size(), static_cast<size_t>(THREADS * PER_THREAD));
    EXPECT_EQ(offMain.load(), 0);
    // Each thread's work runs in the order it was posted.
    std::vector<int> next(THREADS, 0);
    // Threads may interleave in any way; only the order within one thread is fixed. next[t] holds
    // the sequence number expected from thread t.
    for (const auto& [t, i] : ran) {
        EXPECT_EQ(i, next[t]) << "thread " << t;
        next[t] = i + 1;
    }
}

TEST(SchedulerTest, AWaitForMainThreadWorkWakesWhenAWorkerPostsAndTimesOutOtherwise)
{
    test::HeadlessApp headless;
    Scheduler& scheduler = headless.app().getScheduler();
    EXPECT_FALSE(scheduler.waitForMainThreadWork(std::chrono::milliseconds(1)));

    // It does not matter which side is first: if the worker posts before the wait begins, the wait
    // finds the work already queued.
    std::thread worker([&scheduler] { scheduler.performInMainThread([] {}); });
    // Far longer than any machine takes to post: the wait ends when the work is queued.
    EXPECT_TRUE(scheduler.waitForMainThreadWork(std::chrono::minutes(2)));
    worker.join();
    // Waiting only reports that work is there. It stays queued until a frame drains it, which is
    // why the next wait succeeds as well.
    EXPECT_EQ(scheduler.pendingMainThreadWork(), 1U);
    // Work already waiting answers at once.
    EXPECT_TRUE(scheduler.waitForMainThreadWork(std::chrono::milliseconds(0)));
    headless.step();
    EXPECT_FALSE(scheduler.waitForMainThreadWork(std::chrono::milliseconds(0)));
}

TEST(SchedulerTest, QueueDrainsFirstInTheFrameAndWorkPostedByWorkWaits)
{
    test::HeadlessApp headless;
    Scheduler& scheduler = headless.app().getScheduler();
    auto node = Node::create();
    headless.scene()->addChild(node);
    std::vector<std::string> order;
    node->schedule([&order](float) { order.emplace_back("timer"); }, 0.0F, "tick");
    // Work posted during a drain is left for the next frame, so work that keeps posting more of
    // itself cannot hold a frame open for ever.
    scheduler.performInMainThread([&] {
        order.emplace_back("work");
        scheduler.performInMainThread([&order] { order.emplace_back("posted by work"); });
    });
    headless.step();
    EXPECT_EQ(order, (std::vector<std::string>{"work", "timer"}));
    order.clear();

    // A stopped frame loop still drains the queue.
    headless.app().stopAnimation();
    // The timer is still scheduled, but with the animation stopped it gets no turn, so "timer" is
    // absent from the list.
    headless.step();
    EXPECT_EQ(order, std::vector<std::string>{"posted by work"});
}

}  // namespace
}  // namespace keel
