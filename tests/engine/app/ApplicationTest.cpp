/*
 * Checks the application's life cycle: launching, going to the background and back, stopping the
 * frame loop, running until quit, broken frame times, changing scenes and starting afresh after
 * another fixture. A delegate that journals its calls shows what the application told it and in
 * which order, and two small backends refuse to open or follow a scripted clock. Some tests step
 * frames by hand through the fixture, while the two that call run leave the loop to the
 * application, so something inside the loop has to call quit for them to end.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "ProbeNode.h"
#include "TickAction.h"
#include "app/Application.h"
#include "app/ApplicationDelegate.h"
#include "render/headless/HeadlessBackend.h"
#include "scene/Scene.h"

namespace keel {
namespace {

// Writes every call the application makes into a journal; what launching does is up to
// the test.
class RecordingDelegate : public ApplicationDelegate {
public:
    // Tests may append entries of their own, so that one list shows the order of delegate calls
    // and other events.
    std::vector<std::string> calls;
    // Succeeds unless a test replaces it. It is called without a check, so it must not be left
    // empty; the two hooks below may be, as they are tested before the call.
    std::function<bool()> launched = [] { return true; };
    std::function<void()> background;
    std::function<void()> foreground;

    void onSurfaceAttributes(SurfaceAttributes& attributes) override
    {
        calls.emplace_back("surface");
        // A value the launch test reads back from the application, to show that the delegate's
        // change was kept.
        attributes.depth = 16;
    }
    bool onLaunched() override
    {
        // Noted before the hook runs, so the entry is there even when launching then reports
        // failure.
        calls.emplace_back("launched");
        return launched();
    }
    void onEnterBackground() override
    {
        calls.emplace_back("background");
        if (background) {
            background();
        }
    }
    void onEnterForeground() override
    {
        calls.emplace_back("foreground");
        if (foreground) {
            foreground();
        }
    }
};

class RefusingBackend : public HeadlessBackend {
public:
    // Fails as if no window could be had; the launch must then stop before the delegate's
    // onLaunched.
    bool open(const std::string& /*title*/, const Size& /*windowPixels*/) override { return false; }
};

struct LaunchCase {
    const char* name;
    bool withDelegate;
    bool backendOpens;
    bool delegateSucceeds;
    bool expected;
    const char* expectedCalls;  // the delegate's calls, comma-separated
    const char* expectedLog;    // a line that must be logged, or empty
};

TEST(ApplicationTest, LaunchAsksForTheSurfaceOpensTheWindowAndCallsTheDelegate)
{
    // The expected calls show how far each launch got: without a window the delegate is asked for
    // the surface but not told that it launched, and without a delegate nothing is called.
    const LaunchCase cases[] = {
        {"normal launch", true, true, true, true, "surface,launched", ""},
        {"delegate gives up", true, true, false, false, "surface,launched", "did not finish launching"},
        {"no window", true, false, true, false, "surface", "could not open the window"},
        {"no delegate", false, true, true, false, "", "no delegate"},
    };
    for (const LaunchCase& c : cases) {
        test::HeadlessApp headless;
        Application& app = headless.app();
        RecordingDelegate delegate;
        delegate.launched = [&] { return c.delegateSucceeds; };
        RefusingBackend refusing;
        // The other cases keep the backend the fixture came with.
        if (!c.backendOpens) {
            app.setBackend(&refusing);
        }
        if (c.withDelegate) {
            app.setDelegate(&delegate);
        }
        EXPECT_EQ(app.launch("Halyard", Size(1920, 1080)), c.expected) << c.name;
        std::string calls;
        for (const auto& call : delegate.calls) {
            calls += (calls.empty() ? "" : ",") + call;
        }
        EXPECT_EQ(calls, c.expectedCalls) << c.name;
        // The line must appear exactly once, so a failure reported twice would fail the case too.
        if (*c.expectedLog != '\0') {
            EXPECT_EQ(headless.log().count(c.expectedLog), 1U) << c.name;
        }
        if (c.withDelegate) {
            // Asked before the window opens, kept for the backend to read.
            EXPECT_EQ(app.getSurfaceAttributes().depth, 16) << c.name;
            // Holds for the failing launches as well: size and title are in the view even when the
            // window does not open or the delegate gives up.
            EXPECT_EQ(app.getView().getFrameSize(), Size(1920, 1080)) << c.name;
            EXPECT_EQ(app.getView().getTitle(), "Halyard") << c.name;
        }
    }
}

TEST(ApplicationTest, BackgroundAndForegroundReachTheDelegateOnceEach)
{
    test::HeadlessApp headless;
    Application& app = headless.app();
    RecordingDelegate delegate;
    app.setDelegate(&delegate);
    // What the game does: stop the frame loop in the background, start it on return.
    delegate.background = [&app] { app.stopAnimation(); };
    delegate.foreground = [&app] { app.startAnimation(); };

    app.enterBackground();
    app.enterBackground();  // platforms may repeat themselves
    EXPECT_TRUE(app.isInBackground());
    EXPECT_FALSE(app.isAnimationRunning());
    const uint64_t frames = app.getFrameCount();
    headless.step(5);
    EXPECT_EQ(app.getFrameCount(), frames);

    app.enterForeground();
    app.enterForeground();
    EXPECT_FALSE(app.isInBackground());
    headless.step(5);
    EXPECT_EQ(app.getFrameCount(), frames + 5);
    // Each change was reported twice but may reach the delegate only once, in this order.
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"background", "foreground"}));
}

TEST(ApplicationTest, GoingToTheBackgroundCancelsFingersBeforeTellingTheDelegate)
{
    test::HeadlessApp headless;
    Application& app = headless.app();
    RecordingDelegate delegate;
    app.setDelegate(&delegate);
    auto node = Node::create();
    headless.scene()->addChild(node);
    auto listener = TouchListener::create();
    // Returning true claims the finger, so that its later end or cancellation comes to this
    // listener.
    listener->onBegan = [](Touch*) { return true; };
    listener->onEnded = [&delegate](Touch*) { delegate.calls.emplace_back("ended"); };
    listener->onCancelled = [&delegate](Touch* t) {
        delegate.calls.emplace_back("cancelled " + std::to_string(t->getId()));
    };
    app.getInputDispatcher().addTouchListener(listener, node);
    headless.touchDown(Vec2(100, 100), 0);
    headless.touchDown(Vec2(200, 100), 1);
    app.enterBackground();
    headless.touchUp(Vec2(100, 100), 0);  // the platform's late release of a finger already cancelled
    // Two cancellations and the background call. A fourth entry would mean that the late release
    // still got through as an end. The two fingers may be cancelled in either order, so they are
    // searched for, while the background call must be last.
    ASSERT_EQ(delegate.calls.size(), 3U);
    EXPECT_EQ(delegate.calls.back(), "background");
    EXPECT_NE(std::find(delegate.calls.begin(), delegate.calls.end(), "cancelled 0"), delegate.calls.end());
    EXPECT_NE(std::find(delegate.calls.begin(), delegate.calls.end(), "cancelled 1"), delegate.calls.end());
}

TEST(ApplicationTest, AStoppedFrameLoopNeitherUpdatesNorDrawsButDrainsTheQueue)
{
    test::ProbeNode::Journal journal;
    test::HeadlessApp headless;
    Application& app = headless.app();
    auto* backend = static_cast<HeadlessBackend*>(app.getBackend());
    auto node = test::ProbeNode::create("n", &journal);
    headless.scene()->addChild(node);
    node->scheduleUpdate();
    auto action = test::TickAction::create();
    node->runAction(action);
    int timer = 0;
    node->schedule([&timer](float) { ++timer; }, 0.0F, "timer");
    // One normal frame first, so that the counts start from 1 and a loop that had not been running
    // at all cannot pass for a stopped one.
    headless.step();
    ASSERT_EQ(node->updates, 1);
    const size_t presented = backend->getPresentedFrames();
    const double time = app.getTotalTime();

    app.stopAnimation();
    // Drops the draw entry of the first frame; otherwise the check for an empty journal would
    // fail.
    journal.clear();
    int drained = 0;
    app.getScheduler().performInMainThread([&drained] { ++drained; });
    // Ten steps with the loop stopped still run the queued work, and only once; updates, timers,
    // actions, drawing and the total time all stand still.
    headless.step(10);
    EXPECT_EQ(drained, 1);
    EXPECT_EQ(node->updates, 1);
    EXPECT_EQ(timer, 1);
    EXPECT_EQ(action->steps, 1);
    EXPECT_TRUE(journal.empty()) << "nothing drawn";
    EXPECT_EQ(backend->getPresentedFrames(), presented);
    EXPECT_EQ(app.getTotalTime(), time);

    app.startAnimation();
    // Exactly one more of each: the ten stopped steps are not made up for after the restart.
    headless.step();
    EXPECT_EQ(node->updates, 2);
    EXPECT_EQ(timer, 2);
    EXPECT_EQ(action->steps, 2);
    EXPECT_EQ(test::journalOf(journal, "draw:"), "n");
    EXPECT_EQ(backend->getPresentedFrames(), presented + 1);
}

TEST(ApplicationTest, RunStepsHeadlessFramesAtTheIntervalUntilQuitAndReturnsTheCode)
{
    struct Case {
        const char* name;
        double interval;
        int quitAfterFrames;
        int exitCode;
    };
    const Case cases[] = {
        {"sixty a second", 1.0 / 60.0, 10, 3},
        {"thirty a second", 1.0 / 30.0, 4, 0},
        {"quit at once", 1.0 / 60.0, 1, 7},
    };
    for (const Case& c : cases) {
        test::HeadlessApp headless;
        Application& app = headless.app();
        RecordingDelegate delegate;
        std::vector<float> dts;
        Ref<Scene> scene;
        // Everything is set up inside the launch call, as a game would do it, so the interval and
        // scene chosen here have to be in force once run begins.
        delegate.launched = [&] {
            app.setAnimationInterval(c.interval);
            app.getView().setDesignResolutionSize(1280, 720, ResolutionPolicy::FIXED_WIDTH);
            scene = Scene::create();
            scene->schedule(
                [&](float dt) {
                    dts.push_back(dt);
                    // Quits from inside a frame. That frame is still completed and counted, but no
                    // other follows, so the number of frame times and the frame count both equal
                    // quitAfterFrames.
                    if (static_cast<int>(dts.size()) == c.quitAfterFrames) {
                        app.quit(c.exitCode);
                    }
                },
                0.0F, "frames");
            app.runWithScene(scene);
            return true;
        };
        app.setDelegate(&delegate);
        ASSERT_TRUE(app.launch("Halyard", Size(1280, 720))) << c.name;
        EXPECT_EQ(app.run(), c.exitCode) << c.name;
        EXPECT_EQ(static_cast<int>(dts.size()), c.quitAfterFrames) << c.name;
        EXPECT_EQ(app.getFrameCount(), static_cast<uint64_t>(c.quitAfterFrames)) << c.name;
        for (float dt : dts) {
            EXPECT_NEAR(dt, c.interval, 1e-6) << c.name;
        }
        EXPECT_TRUE(app.isQuitRequested()) << c.name;
        EXPECT_EQ(app.getExitCode(), c.exitCode) << c.name;
    }
}

// A window-like backend on a scripted clock: each poll moves the clock by the next step of
// the script; the last poll asks the application to quit, as a closed window does.
class ScriptedBackend : public Backend {
public:
    // Seconds by which each poll moves the clock. The list's length is also the number of frames
    // that run before the quit.
    std::vector<double> steps;
    size_t polls = 0;
    bool closed = false;

    bool open(const std::string& /*title*/, const Size& /*windowPixels*/) override { return true; }
    void close() override { closed = true; }
    void pollEvents(Application& app) override
    {
        // The script is used up: ask to quit and leave the clock alone. Five steps therefore make
        // six polls but only five frames.
        if (polls == steps.size()) {
            app.quit(4);
            return;
        }
        clock_ += steps[polls++];
    }
    void present(const DrawList& /*list*/, Application& /*app*/) override {}
    double now() const override { return clock_; }
    bool isRealTime() const override { return true; }

private:
    // Starts away from zero, so a frame time has to come from the difference between two readings
    // and not from the reading itself.
    double clock_ = 100.0;
};

TEST(ApplicationTest, RunClampsAStalledFrameAndStopsWhenTheWindowCloses)
{
    test::HeadlessApp headless;
    Application& app = headless.app();
    ScriptedBackend backend;
    const double frame = 1.0 / 60.0;
    // Two normal frames, a five-second stall (a debugger, a dragged window), two more.
    backend.steps = {frame, frame, 5.0, frame, frame};
    app.setBackend(&backend);
    std::vector<float> dts;
    headless.scene()->schedule([&dts](float dt) { dts.push_back(dt); }, 0.0F, "frames");
    EXPECT_EQ(app.run(), 4);
    ASSERT_EQ(dts.size(), 5U) << "the quitting poll steps no frame";
    // The five-second step must come out as one ordinary frame of 1/60 s, not merely as a shorter
    // stall, so all five frames are held to the same value.
    for (float dt : dts) {
        EXPECT_NEAR(dt, frame, 1e-6) << "a stall must not fling everything across the map";
    }
    EXPECT_TRUE(backend.closed);
}

TEST(ApplicationTest, ABrokenFrameTimeStepsNoTime)
{
    // NaN needs a case of its own: comparisons with it are false, so a plain test for negative
    // values would let it through.
    const float broken[] = {-1.0F, -1e-3F, std::nanf(""), INFINITY};
    for (float dt : broken) {
        test::HeadlessApp headless;
        auto node = Node::create();
        headless.scene()->addChild(node);
        int calls = 0;
        node->schedule([&calls](float) { ++calls; }, 0.5F, "payout");
        auto action = test::TickAction::create();
        node->runAction(action);
        // 0.4 s at 1/60 s is 24 frames; the broken one makes 25 steps, while the elapsed time
        // stays at 0.4 s.
        headless.advance(0.4F);
        headless.step(1, dt);
        EXPECT_EQ(action->steps, 25) << dt << ": the frame still runs";
        EXPECT_NEAR(action->elapsed, 0.4F, 1e-4) << dt;
        EXPECT_NEAR(headless.app().getTotalTime(), 0.4, 1e-4) << dt;
        // Brings the total to 0.501 s, the extra millisecond carrying it past 0.5 s despite
        // rounding. Had NaN entered the timer's count, it would never reach its interval; had
        // infinity, it would have run already.
        headless.advance(0.1F + 1e-3F);
        EXPECT_EQ(calls, 1) << dt << ": the timer neither ran early nor was set back";
    }
}

TEST(ApplicationTest, NonsenseFrameIntervalsAreIgnored)
{
    test::HeadlessApp headless;
    Application& app = headless.app();
    EXPECT_DOUBLE_EQ(app.getAnimationInterval(), 1.0 / 60.0);
    // Zero and negative values leave the last good interval in place, and a good one given
    // afterwards is still taken.
    app.setAnimationInterval(0.0);
    app.setAnimationInterval(-1.0);
    EXPECT_DOUBLE_EQ(app.getAnimationInterval(), 1.0 / 60.0);
    app.setAnimationInterval(1.0 / 30.0);
    EXPECT_DOUBLE_EQ(app.getAnimationInterval(), 1.0 / 30.0);
}

TEST(ApplicationTest, RunningAnotherSceneCleansTheOldOneUp)
{
    test::ProbeNode::Journal journal;
    test::HeadlessApp headless;
    Application& app = headless.app();
    auto first = Scene::create();
    auto child = test::ProbeNode::create("child", &journal);
    first->addChild(child);
    app.runWithScene(first);
    EXPECT_TRUE(child->isRunning());
    child->scheduleUpdate();
    // Both the old scene and its child are still held by the test, so the cleanup checked below
    // comes from the change of scene and not from the nodes being destroyed.
    app.runWithScene(Scene::create());
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(test::journalOf(journal, "cleanup:"), "child");
    EXPECT_FALSE(app.getScheduler().isUpdateScheduled(child));
}

TEST(ApplicationTest, ResetBetweenFixturesStartsFromScratch)
{
    // Lives outside the block, because work left in the queue could still write to it after the
    // first fixture is gone.
    bool staleWorkRan = false;
    {
        // A size other than the default 1280 × 720, so that a size carried over would show. The
        // lines that follow likewise move each setting away from the default checked later.
        test::HeadlessApp first(1024, 768);
        Application& app = first.app();
        RecordingDelegate delegate;
        app.setDelegate(&delegate);
        app.setAnimationInterval(1.0 / 30.0);
        app.stopAnimation();
        app.enterBackground();
        app.quit(9);
        auto node = Node::create();
        first.scene()->addChild(node);
        node->schedule([](float) {}, 0.0F, "timer");
        auto listener = TouchListener::create();
        listener->onBegan = [](Touch*) { return true; };
        app.getInputDispatcher().addTouchListener(listener, node);
        // The finger is left down and the queued work below is not run, so the first fixture ends
        // with both still open.
        first.touchDown(Vec2(10, 10));
        app.getScheduler().performInMainThread([&staleWorkRan] { staleWorkRan = true; });
    }
    test::HeadlessApp second;
    Application& app = second.app();
    // The delegate was a local of the block and no longer exists, so a pointer kept to it would
    // dangle.
    EXPECT_EQ(app.getDelegate(), nullptr);
    EXPECT_EQ(app.getFrameCount(), 0U);
    EXPECT_TRUE(app.isAnimationRunning());
    EXPECT_FALSE(app.isInBackground());
    EXPECT_FALSE(app.isQuitRequested());
    EXPECT_EQ(app.getExitCode(), 0);
    EXPECT_DOUBLE_EQ(app.getAnimationInterval(), 1.0 / 60.0);
    EXPECT_EQ(app.getView().getFrameSize(), Size(1280, 720));
    EXPECT_EQ(app.getInputDispatcher().getTouchListenerCount(), 0U);
    EXPECT_EQ(app.getScheduler().pendingMainThreadWork(), 0U);
    EXPECT_EQ(app.getRunningScene(), second.scene());
    // A step drains the queue, so work left behind by the first fixture would run here and set the
    // flag.
    second.step();
    EXPECT_FALSE(staleWorkRan);
    EXPECT_EQ(app.getFrameCount(), 1U);
}

}  // namespace
}  // namespace keel
