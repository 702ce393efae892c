// Runs the actions of every node. One per Application; stepped once a frame, before the
// scheduler. Holds a Ref to each target node and each action while it runs, so a node with
// running actions lives until they end or are removed (cleanup removes them); a node's
// actions are paused while the node is paused or out of the running scene.
//
// Stepping order: nodes in the order they got their first action, and each node's actions
// in the order they were run. Actions may add or remove actions (their own included, and
// other nodes') while being stepped; an action added during the walk takes its first step
// in the next frame, so every action's first step counts time that began after it started.
// A finished action is stopped and released in the step that finished it. The manager lets
// go of a node whose last action ended at the end of the next update, never inside a call
// that the node itself may have made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "action/Action.h"
#include "core/Ref.h"

namespace keel {

class Node;

class ActionManager {
public:
    ActionManager() = default;
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
    ~ActionManager();

    // Starts the action on the target. An action runs on one target at a time: running one
    // that is already running is a programmer's mistake (clone it instead).
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    // The first action with the tag on the target.
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeActionsOf(Node* target);
    void removeAllActions();

    // The first running action with the tag, or null. Not owned by the caller.
    Action* getActionByTag(int tag, const Node* target) const;
    size_t countActions(const Node* target) const;
    size_t countActionsByTag(const Node* target, int tag) const;
    // Nodes that have running actions.
    size_t getNumberOfTargets() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Slot {
        Ref<Action> action;  // null once removed during a walk; compacted afterwards
        uint64_t addedInPass = 0;
    };
    struct Entry {
        Ref<Node> target;  // null once the entry is dropped
        std::vector<Slot> slots;
        size_t live = 0;  // slots that hold an action
        bool paused = false;
    };

    Entry* findEntry(const Node* target) const;
    void removeFromEntry(Entry& entry, size_t index);
    void compact();

    // Entries in the order their targets got their first action, so nodes run in a stable order.
    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, Entry*> index_;
    std::vector<Ref<Action>> releasedDuringWalk_;  // removed while stepping; let go after the walk
    uint64_t pass_ = 0;                            // counts update() calls
    bool updating_ = false;                        // inside update(): removals clear slots instead of erasing them
    bool needsCompaction_ = false;
};

}  // namespace keel
