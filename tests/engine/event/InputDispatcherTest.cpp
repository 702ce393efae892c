/*
 * Sends synthetic touches and keys through a headless app and checks who hears them, in what
 * order, and what happens when the scene or the listeners change in between. A typical test builds
 * a few nodes, registers listeners that append "name:phase" to a shared journal, drives the
 * fingers, and compares the journal with an expected string. Nodes are added to the scene in a
 * deliberate order, because among siblings of equal z the one added last is asked first. The key
 * tests work the same way, with layers that collect key codes in place of a journal.
 */
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "HeadlessApp.h"
#include "event/InputDispatcher.h"
#include "scene/Layer.h"
#include "scene/Node.h"

namespace keel {
namespace {

using Journal = std::vector<std::string>;

// The comma depends on whether anything has been written yet, so {"a:began", "a:ended"} becomes
// "a:began,a:ended" and an empty journal gives an empty string. A whole run can then be compared
// and printed as one value.
std::string joined(const Journal& journal)
{
    std::string out;
    for (const auto& line : journal) {
        out += (out.empty() ? "" : ",") + line;
    }
    return out;
}

// A listener that writes "name:phase" for each call and claims (or declines) every finger.
Ref<TouchListener> recorder(Journal& journal, const std::string& name, bool claims, bool swallows)
{
    auto l = TouchListener::create();
    l->setSwallowTouches(swallows);
    // The journal is captured by reference and has to outlive the listener's calls. The name is
    // copied, because callers pass literals and the temporary string made from them is gone once
    // recorder() returns.
    l->onBegan = [&journal, name, claims](Touch*) {
        journal.push_back(name + ":began");
        // The answer decides who gets the rest of the finger: moved, ended and cancelled go to
        // listeners that returned true here.
        return claims;
    };
    l->onMoved = [&journal, name](Touch*) { journal.push_back(name + ":moved"); };
    l->onEnded = [&journal, name](Touch*) { journal.push_back(name + ":ended"); };
    l->onCancelled = [&journal, name](Touch*) { journal.push_back(name + ":cancelled"); };
    return l;
}

// --- priority ----------------------------------------------------------------------------

struct NodeSpec {
    // Serves as the key in the node map and as the journal name, so it must be unique within a
    // case and free of ':', where the test cuts the name off.
    const char* name;
    const char* parent;  // "" for the scene
    int z;
};

struct PriorityCase {
    const char* name;
    // A parent must stand before its children, since the loop looks it up among the nodes already
    // made.
    std::vector<NodeSpec> nodes;  // added in this order; each gets a listener
    // Pairs of name and priority. Lower numbers are asked earlier; negative ones come before the
    // listeners bound to nodes and positive ones after them.
    std::vector<std::pair<const char*, int>> fixed;
    const char* expected;  // order of began calls (no listener claims)
};

// Since no listener claims the finger, a single tap passes through all of them and the journal
// shows the complete order. The expected order is the drawing order reversed: in "z ties by
// insertion" a and c have z 1 and b has 0, so drawing goes b, a, c and asking goes c, a, b.
TEST(InputDispatcherTest, TheNodeDrawnOnTopIsAskedFirst)
{
    const PriorityCase cases[] = {
        {"siblings by insertion", {{"a", "", 0}, {"b", "", 0}, {"c", "", 0}}, {}, "c,b,a"},
        {"siblings by z", {{"a", "", 2}, {"b", "", 1}, {"c", "", 0}}, {}, "a,b,c"},
        {"z ties by insertion", {{"a", "", 1}, {"b", "", 0}, {"c", "", 1}}, {}, "c,a,b"},
        // A child is drawn after its parent, so it is asked before it; a negative child is
        // drawn before its parent and asked after it.
        {"child over parent", {{"p", "", 0}, {"p1", "p", 0}, {"pNeg", "p", -1}}, {}, "p1,p,pNeg"},
        // Nesting: everything under a higher sibling comes before the lower sibling's tree.
        {"nested parents",
         {{"low", "", 0}, {"lowChild", "low", 100}, {"high", "", 1}, {"highChild", "high", -100}},
         {},
         "high,highChild,lowChild,low"},
        {"fixed priorities around the graph",
         {{"a", "", 0}, {"b", "", 0}},
         {{"late", 5}, {"first", -10}, {"second", -1}, {"later", 9}},
         "first,second,b,a,late,later"},
    };
    for (const PriorityCase& c : cases) {
        // A new app for each row keeps nodes and listeners of one case from showing up in the
        // next.
        test::HeadlessApp headless;
        auto& dispatcher = headless.app().getInputDispatcher();
        Journal journal;
        std::map<std::string, Ref<Node>> nodes;
        for (const NodeSpec& entry : c.nodes) {
            auto node = Node::create();
            // at() throws for a parent that was not listed earlier, where operator[] would quietly
            // add an empty entry and the next line would call through it.
            Node* parent = *entry.parent == '\0' ? headless.scene() : nodes.at(entry.parent).get();
            parent->addChild(node, entry.z);
            nodes[entry.name] = node;
            // These listeners decline but are set to swallow. The finger still reaches the next
            // one, so swallowing has an effect only together with a claim.
            dispatcher.addTouchListener(recorder(journal, entry.name, false, true), node);
        }
        for (const auto& [name, priority] : c.fixed) {
            dispatcher.addTouchListenerWithFixedPriority(recorder(journal, name, false, true), priority);
        }
        headless.tap(Vec2(50, 50));
        std::string began;
        for (const auto& line : journal) {
            // Keeps the part before the colon: "highChild:began" adds "highChild". Phases need no
            // filtering, because listeners that declined the finger hear nothing after began.
            began += (began.empty() ? "" : ",") + line.substr(0, line.find(':'));
        }
        EXPECT_EQ(began, c.expected) << c.name;

        // Reordering takes effect at the next touch.
        if (nodes.count("a") > 0 && nodes.count("b") > 0 && c.fixed.empty()) {
            journal.clear();
            // The largest z in the rows that get here is 2, so 50 puts a on top of its siblings.
            // Nothing is registered again, so the dispatcher has to notice the new z by itself.
            nodes["a"]->setLocalZOrder(50);
            headless.tap(Vec2(50, 50));
            // front() on an empty vector is undefined, so the test stops here if nothing was
            // recorded.
            ASSERT_FALSE(journal.empty()) << c.name;
            EXPECT_EQ(journal.front(), "a:began") << c.name;
        }
    }
}

// --- claiming and swallowing ----------------------------------------------------------------

struct ClaimCase {
    const char* name;
    // What top returns from onBegan. Bottom claims and swallows in all rows, so the rows differ
    // through top alone.
    bool topClaims;
    // Matters only if top also claims: the declining row has it set to true and bottom is asked
    // all the same.
    bool topSwallows;
    const char* expected;
};

// Both nodes have the same z and top is added last, so top is asked first. Where both claim, a
// phase goes to both before the next one starts, which is why the third row alternates top and
// bottom instead of listing all of top's calls first.
TEST(InputDispatcherTest, SwallowedTouchesStopAndDeclinedOnesGoOn)
{
    const ClaimCase cases[] = {
        {"claimed and swallowed", true, true, "top:began,top:moved,top:ended"},
        {"declined goes on", false, true, "top:began,bottom:began,bottom:moved,bottom:ended"},
        {"claimed without swallowing: both", true, false,
         "top:began,bottom:began,top:moved,bottom:moved,top:ended,bottom:ended"},
    };
    for (const ClaimCase& c : cases) {
        test::HeadlessApp headless;
        auto& dispatcher = headless.app().getInputDispatcher();
        Journal journal;
        auto bottom = Node::create();
        auto top = Node::create();
        headless.scene()->addChild(bottom);
        headless.scene()->addChild(top);
        dispatcher.addTouchListener(recorder(journal, "bottom", true, true), bottom);
        dispatcher.addTouchListener(recorder(journal, "top", c.topClaims, c.topSwallows), top);
        headless.touchDown(Vec2(10, 10));
        headless.touchMove(Vec2(20, 20));
        headless.touchUp(Vec2(30, 30));
        EXPECT_EQ(joined(journal), c.expected) << c.name;
    }
}

TEST(InputDispatcherTest, PhasesCarryLocationsInDesignUnits)
{
    test::HeadlessApp headless(1920, 1080);  // 1.5 pixels per unit
    auto& dispatcher = headless.app().getInputDispatcher();
    auto node = Node::create();
    headless.scene()->addChild(node);
    std::vector<std::string> phases;
    std::vector<Vec2> locations;
    Vec2 start;
    Vec2 delta;
    auto l = TouchListener::create();
    l->setSwallowTouches(true);
    l->onBegan = [&](Touch* t) {
        phases.emplace_back("began");
        locations.push_back(t->getLocation());
        return true;
    };
    l->onMoved = [&](Touch* t) {
        phases.emplace_back("moved");
        locations.push_back(t->getLocation());
        delta = t->getDelta();
    };
    l->onEnded = [&](Touch* t) {
        phases.emplace_back("ended");
        locations.push_back(t->getLocation());
        // Read at the end of the press, after a move, to show that the start location stays where
        // the finger went down.
        start = t->getStartLocation();
    };
    // Records no location, which is why five phases go with four locations.
    l->onCancelled = [&](Touch*) { phases.emplace_back("cancelled"); };
    dispatcher.addTouchListener(l, node);

    headless.touchMove(Vec2(5, 5));  // a finger nobody saw go down: ignored
    headless.touchDown(Vec2(0, 1080));
    headless.touchMove(Vec2(150, 930));
    headless.touchUp(Vec2(300, 780));
    headless.touchUp(Vec2(300, 780));  // a second end of the same finger: ignored
    // A second press after a finished one begins anew. It has neither a move nor an end, so delta
    // and start keep the values from the first press for the checks below.
    headless.touchDown(Vec2(15, 1065));
    headless.touchCancel(Vec2(15, 1065));
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "moved", "ended", "began", "cancelled"}));
    // Guards the indexing that follows; a shorter vector would be read out of bounds.
    ASSERT_EQ(locations.size(), 4U);
    EXPECT_EQ(locations[0], Vec2(0, 0));
    EXPECT_EQ(locations[1], Vec2(100, 100));
    EXPECT_EQ(locations[2], Vec2(200, 200));
    EXPECT_EQ(delta, Vec2(100, 100));
    EXPECT_EQ(start, Vec2(0, 0));
}

// --- who is asked --------------------------------------------------------------------------

enum class Blocker { INVISIBLE, INVISIBLE_PARENT, PAUSED, NOT_RUNNING, DISABLED, REMOVED_NODE, NONE };

// One way of taking top out of the running, and the journal that should result.
struct SkipCase {
    const char* name;
    Blocker blocker;
    const char* expected;  // who gets the touch
};

// Both listeners claim and swallow, so exactly one of them should get the tap: top while it may be
// asked, bottom once something blocks it. The journal therefore shows both that top was skipped
// and that the finger went on.
TEST(InputDispatcherTest, ListenersOfHiddenPausedOrAbsentNodesAreSkipped)
{
    const SkipCase cases[] = {
        {"unblocked", Blocker::NONE, "top:began,top:ended"},
        {"invisible node", Blocker::INVISIBLE, "bottom:began,bottom:ended"},
        {"invisible ancestor", Blocker::INVISIBLE_PARENT, "bottom:began,bottom:ended"},
        {"paused node", Blocker::PAUSED, "bottom:began,bottom:ended"},
        {"node out of the scene", Blocker::NOT_RUNNING, "bottom:began,bottom:ended"},
        {"disabled listener", Blocker::DISABLED, "bottom:began,bottom:ended"},
        {"node removed with cleanup", Blocker::REMOVED_NODE, "bottom:began,bottom:ended"},
    };
    for (const SkipCase& c : cases) {
        test::HeadlessApp headless;
        auto& dispatcher = headless.app().getInputDispatcher();
        Journal journal;
        auto bottom = Node::create();
        // Sits between the scene and top, so that a block can also be put on an ancestor instead
        // of on the node itself.
        auto holder = Node::create();
        auto top = Node::create();
        headless.scene()->addChild(bottom);
        headless.scene()->addChild(holder);
        holder->addChild(top);
        dispatcher.addTouchListener(recorder(journal, "bottom", true, true), bottom);
        auto topListener = recorder(journal, "top", true, true);
        dispatcher.addTouchListener(topListener, top);
        // The block is applied after registration, so the dispatcher must look at the state of
        // node and listener when the finger comes down, not when the listener was added.
        switch (c.blocker) {
        case Blocker::INVISIBLE:
            top->setVisible(false);
            break;
        case Blocker::INVISIBLE_PARENT:
            holder->setVisible(false);
            break;
        case Blocker::PAUSED:
            top->pause();
            break;
        case Blocker::NOT_RUNNING:
            // Takes top out of the scene through its parent and without cleanup, so the listener
            // stays registered and can work again once holder is back.
            holder->removeFromParent(false);
            break;
        case Blocker::DISABLED:
            topListener->setEnabled(false);
            break;
        case Blocker::REMOVED_NODE:
            // With cleanup the registration goes too. The test still holds topListener, so it can
            // be asked about that at the end.
            top->removeFromParent(true);
            break;
        case Blocker::NONE:
            break;
        }
        headless.tap(Vec2(10, 10));
        EXPECT_EQ(joined(journal), c.expected) << c.name;

        // Undoing the block brings the listener back (except after cleanup, which drops it).
        if (c.blocker == Blocker::INVISIBLE || c.blocker == Blocker::PAUSED || c.blocker == Blocker::NOT_RUNNING) {
            // Both calls are made whichever of the three blocks was applied, so they have to do no
            // harm on a node that is already visible or not paused.
            top->setVisible(true);
            top->resume();
            if (holder->getParent() == nullptr) {
                // Added again, holder becomes the last child of the scene and so lies above
                // bottom, as before.
                headless.scene()->addChild(holder);
            }
            // The journal still holds bottom's calls from the blocked tap.
            journal.clear();
            headless.tap(Vec2(10, 10));
            EXPECT_EQ(joined(journal), "top:began,top:ended") << c.name;
        }
        if (c.blocker == Blocker::REMOVED_NODE) {
            EXPECT_FALSE(topListener->isRegistered()) << c.name;
        }
    }
}

// --- changes from inside call-backs ----------------------------------------------------------

TEST(InputDispatcherTest, ListenersAddedOrRemovedInsideCallbacks)
{
    test::HeadlessApp headless;
    auto& dispatcher = headless.app().getInputDispatcher();
    Journal journal;
    auto low = Node::create();
    auto mid = Node::create();
    auto high = Node::create();
    auto newcomer = Node::create();
    headless.scene()->addChild(low);
    headless.scene()->addChild(mid);
    headless.scene()->addChild(high);
    headless.scene()->addChild(newcomer);  // drawn on top of all
    // None of the listeners here swallow, so a name missing from the journal comes from a removal
    // or a pending addition, not from a finger stopped higher up.
    auto lowListener = recorder(journal, "low", true, false);
    auto midListener = recorder(journal, "mid", false, false);
    auto highListener = recorder(journal, "high", true, false);
    dispatcher.addTouchListener(lowListener, low);
    dispatcher.addTouchListener(midListener, mid);
    // high removes mid as the first finger begins and adds a listener on the top node.
    highListener->onBegan = [&](Touch*) {
        journal.emplace_back("high:began");
        // Makes the swap happen once, even if high were asked again.
        if (midListener->isRegistered()) {
            dispatcher.removeTouchListener(midListener);
            // The new node is on top, so this listener would come first in the order, yet it must
            // not be asked for the finger that is being offered right now.
            dispatcher.addTouchListener(recorder(journal, "newcomer", false, false), newcomer);
        }
        return true;
    };
    // ...and low, a claimer, takes high out as the finger moves.
    lowListener->onMoved = [&](Touch*) {
        journal.emplace_back("low:moved");
        // Runs on both moves. The second time high is already out, so removing a listener that is
        // not registered has to be harmless.
        dispatcher.removeTouchListener(highListener);
    };
    dispatcher.addTouchListener(highListener, high);

    headless.touchDown(Vec2(10, 10));
    // Mid stood between high and low in the order, so the removal has to take effect within the
    // round already under way.
    EXPECT_EQ(joined(journal), "high:began,low:began") << "mid was removed before its turn; the newcomer waits";
    journal.clear();
    headless.touchMove(Vec2(20, 20));  // high is asked first and still hears this move
    headless.touchMove(Vec2(30, 30));
    headless.touchUp(Vec2(30, 30));
    // High had claimed this finger but hears neither ended nor cancelled after its removal. Losing
    // the registration drops the claim without a call.
    EXPECT_EQ(joined(journal), "high:moved,low:moved,low:moved,low:ended");
    journal.clear();
    headless.tap(Vec2(10, 10));
    // The addition has taken effect by now: newcomer is asked first, declines, and the finger goes
    // on to low.
    EXPECT_EQ(joined(journal), "newcomer:began,low:began,low:ended");
}

// The removal happens while the dispatcher is calling this very listener. The claim has to go with
// it, so that the second move and the end find nobody to call.
TEST(InputDispatcherTest, AListenerRemovingItselfHearsNothingMore)
{
    test::HeadlessApp headless;
    auto& dispatcher = headless.app().getInputDispatcher();
    Journal journal;
    auto node = Node::create();
    headless.scene()->addChild(node);
    auto l = recorder(journal, "l", true, true);
    // Replaces the recorder's handler and captures the listener variable by reference; a captured
    // copy would make the listener hold a reference to itself.
    l->onMoved = [&](Touch*) {
        journal.emplace_back("l:moved");
        dispatcher.removeTouchListener(l);
    };
    dispatcher.addTouchListener(l, node);
    headless.touchDown(Vec2(1, 1));
    headless.touchMove(Vec2(2, 2));
    headless.touchMove(Vec2(3, 3));
    headless.touchUp(Vec2(3, 3));
    EXPECT_EQ(joined(journal), "l:began,l:moved");
    // The removal must also be complete in the dispatcher's own count, not just silence the
    // listener.
    EXPECT_EQ(dispatcher.getTouchListenerCount(), 0U);
}

// The game's container pattern: a fresh swallowing listener made on every entry into the
// scene, bound to the layer's own handlers; cleanup drops it.
class EntryContainer : public Layer {
public:
    int began = 0;
    int ended = 0;
    // Whether onTouchBegan takes the finger; the test sets it to false so that a leftover listener
    // would be asked too.
    bool claims = true;

    // Registers a new listener on each entry and does not remove the one from an earlier entry.
    // Keeping the number at one is left to cleanup and to the dispatcher.
    void onEnter() override
    {
        auto listener = TouchListener::create();
        listener->setSwallowTouches(true);
        // Captures a plain pointer, so the container must live as long as this listener can be
        // called.
        listener->onBegan = [this](Touch* t) { return onTouchBegan(t); };
        listener->onEnded = [this](Touch* t) { onTouchEnded(t); };
        // Comes before Layer::onEnter(), so registering must not depend on anything the base class
        // sets up during entry.
        Application::getInstance()->getInputDispatcher().addTouchListener(listener, this);
        Layer::onEnter();
    }
    bool onTouchBegan(Touch* /*touch*/) override
    {
        ++began;
        return claims;
    }
    void onTouchEnded(Touch* /*touch*/) override { ++ended; }
};

// Three rounds of entering and leaving. If old listeners piled up, the count would go 1, 2, 3 and
// a single tap would raise began by more than one.
TEST(InputDispatcherTest, AListenerMadeOnEveryEntryStaysSingle)
{
    struct Case {
        const char* name;
        bool cleanupOnRemoval;
    };
    const Case cases[] = {{"hidden with cleanup", true}, {"removed without cleanup", false}};
    for (const Case& c : cases) {
        test::HeadlessApp headless;
        auto& dispatcher = headless.app().getInputDispatcher();
        auto container = makeObject<EntryContainer>();
        container->claims = false;  // declining lets a second live listener show itself
        for (int round = 0; round < 3; ++round) {
            headless.scene()->addChild(container);
            EXPECT_EQ(dispatcher.getTouchListenerCountForTarget(container), 1U) << c.name;
            // Starts each round from zero, so the value after the tap is the number of listeners
            // asked in this round.
            container->began = 0;
            headless.tap(Vec2(10, 10));
            EXPECT_EQ(container->began, 1) << c.name << " round " << round;
            container->removeFromParent(c.cleanupOnRemoval);
            // Without cleanup the registration survives outside the scene, and the next entry must
            // still end with one listener, not two.
            EXPECT_EQ(dispatcher.getTouchListenerCountForTarget(container), c.cleanupOnRemoval ? 0U : 1U) << c.name;
            // The same container is tapped for while it is out of the scene; began must stay at
            // the 1 from the tap before.
            headless.tap(Vec2(10, 10));
            EXPECT_EQ(container->began, 1) << c.name << ": not asked while out of the scene";
        }
    }
}

// --- several fingers ------------------------------------------------------------------------

TEST(InputDispatcherTest, ASecondFingerIsOfferedAfreshWhileTheFirstIsHeld)
{
    test::HeadlessApp headless;
    auto& dispatcher = headless.app().getInputDispatcher();
    auto bottom = Node::create();
    auto top = Node::create();
    headless.scene()->addChild(bottom);
    headless.scene()->addChild(top);
    // top claims only the first finger it is offered while it has one pending, like a
    // button whose press has not ended; the second finger goes on to bottom.
    Journal journal;
    // Id of the finger top is holding, or -1 for none. Ids start at 0 here, so zero has to count
    // as held.
    int pending = -1;
    auto topListener = TouchListener::create();
    topListener->setSwallowTouches(true);
    topListener->onBegan = [&](Touch* t) {
        journal.push_back("top:began " + std::to_string(t->getId()));
        if (pending >= 0) {
            return false;
        }
        pending = t->getId();
        return true;
    };
    topListener->onEnded = [&](Touch* t) {
        journal.push_back("top:ended " + std::to_string(t->getId()));
        pending = -1;
    };
    auto bottomListener = TouchListener::create();
    bottomListener->setSwallowTouches(true);
    bottomListener->onBegan = [&](Touch* t) {
        journal.push_back("bottom:began " + std::to_string(t->getId()));
        return true;
    };
    bottomListener->onEnded = [&](Touch* t) { journal.push_back("bottom:ended " + std::to_string(t->getId())); };
    dispatcher.addTouchListener(bottomListener, bottom);
    dispatcher.addTouchListener(topListener, top);

    // Finger 0 is claimed by top. Finger 1 is offered to top all the same, declined, and taken by
    // bottom. The ends come in the opposite order, and each goes to the listener that claimed that
    // id.
    headless.touchDown(Vec2(10, 10), 0);
    headless.touchDown(Vec2(500, 300), 1);
    headless.touchUp(Vec2(500, 300), 1);
    headless.touchUp(Vec2(10, 10), 0);
    EXPECT_EQ(joined(journal), "top:began 0,top:began 1,bottom:began 1,bottom:ended 1,top:ended 0");

    // The same id going down again without an end: the old press is cancelled first.
    journal.clear();
    bool cancelled = false;
    // Clearing pending here is what lets top claim the second press.
    topListener->onCancelled = [&](Touch*) {
        cancelled = true;
        pending = -1;
    };
    headless.touchDown(Vec2(10, 10), 4);
    headless.touchDown(Vec2(10, 10), 4);
    EXPECT_TRUE(cancelled);
    // Shows the order of the two calls. Had began come before the cancel, top would have declined
    // with 4 still pending, and the cancel would then have left -1.
    EXPECT_EQ(pending, 4);
}

// One listener holds two fingers and gets one cancelled call for each. After that the dispatcher
// no longer knows either finger, so the late move and the late end go nowhere.
TEST(InputDispatcherTest, CancelAllTouchesEndsEveryFingerAsCancelled)
{
    test::HeadlessApp headless;
    auto& dispatcher = headless.app().getInputDispatcher();
    Journal journal;
    auto node = Node::create();
    headless.scene()->addChild(node);
    dispatcher.addTouchListener(recorder(journal, "l", true, true), node);
    headless.touchDown(Vec2(1, 1), 0);
    headless.touchDown(Vec2(2, 2), 1);
    dispatcher.cancelAllTouches();
    headless.touchMove(Vec2(3, 3), 0);
    headless.touchUp(Vec2(3, 3), 1);
    EXPECT_EQ(joined(journal), "l:began,l:began,l:cancelled,l:cancelled");
}

// --- keys ----------------------------------------------------------------------------------

class KeyLayer : public Layer {
public:
    // Codes are kept as plain numbers, so they can be compared with the literal 6 that the BACK
    // key must arrive as.
    std::vector<int> released;
    std::vector<int> pressed;
    void onKeyReleased(KeyCode code) override { released.push_back(static_cast<int>(code)); }
    void onKeyPressed(KeyCode code) override { pressed.push_back(static_cast<int>(code)); }
};

// The first layer turns its keyboard on before it enters the scene and the second one after, so
// registration has to work in either order. Unlike a swallowed touch, a key reaches both layers.
TEST(InputDispatcherTest, KeyReleasesReachRunningLayersWithBackAsSix)
{
    test::HeadlessApp headless;
    auto& dispatcher = headless.app().getInputDispatcher();
    auto first = makeObject<KeyLayer>();
    auto second = makeObject<KeyLayer>();
    first->setKeyboardEnabled(true);
    headless.scene()->addChild(first);
    headless.scene()->addChild(second);
    second->setKeyboardEnabled(true);
    second->setKeyboardEnabled(true);  // once is enough
    EXPECT_EQ(dispatcher.getKeyListenerCount(), 2U);

    headless.keyPress(KeyCode::BACK);
    headless.keyRelease(KeyCode::BACK);
    EXPECT_EQ(first->released, std::vector<int>{6});
    EXPECT_EQ(second->released, std::vector<int>{6});
    EXPECT_EQ(first->pressed, std::vector<int>{6});

    struct Case {
        const char* name;
        std::function<void()> block;
        std::function<void()> unblock;
    };
    // All rows share one app and one pair of layers, so each unblock must restore the state that
    // the next row starts from.
    const Case cases[] = {
        {"paused", [&] { first->pause(); }, [&] { first->resume(); }},
        {"out of the scene", [&] { first->removeFromParent(false); }, [&] { headless.scene()->addChild(first); }},
        {"keyboard off", [&] { first->setKeyboardEnabled(false); }, [&] { first->setKeyboardEnabled(true); }},
        // Cleanup drops the listener; the layer's keyboard switch brings it back on entry.
        {"cleaned up", [&] { first->removeFromParent(true); }, [&] { headless.scene()->addChild(first); }},
    };
    for (const Case& c : cases) {
        first->released.clear();
        second->released.clear();
        c.block();
        headless.keyRelease(KeyCode::BACK);
        EXPECT_TRUE(first->released.empty()) << c.name;
        // The other layer still hears the key, so the block touches the first layer alone.
        EXPECT_EQ(second->released, std::vector<int>{6}) << c.name;
        c.unblock();
        // A different key from the one sent during the block. The exact comparison below would
        // fail if the blocked BACK had been stored and delivered late.
        headless.keyRelease(KeyCode::ENTER);
        EXPECT_EQ(first->released, std::vector<int>{static_cast<int>(KeyCode::ENTER)}) << c.name;
        // Back to two after each way of blocking: coming back must neither lose a listener nor
        // register a second one.
        EXPECT_EQ(dispatcher.getKeyListenerCount(), 2U) << c.name;
    }
}

}  // namespace
}  // namespace keel
