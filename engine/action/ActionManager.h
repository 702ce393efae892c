// Runs the actions of every node. One per Application; stepped once a frame by the
// scheduler. Holds a Ref to each target node and each action while it runs; a node's
// actions are paused while the node is paused or out of the running scene.
// Actions may add or remove actions (their own included) while being stepped.
#pragma once

#include <cstddef>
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

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();

    // The first running action with the tag, or null. Not owned by the caller.
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    size_t getNumberOfRunningActionsByTag(const Node* target, int tag) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Entry {
        Ref<Node> target;
        // Slots of removed actions are cleared while the entry is stepped and compacted after.
        std::vector<Ref<Action>> actions;
        bool paused = false;
    };

    Entry* findEntry(const Node* target) const;
    void removeFromEntry(Entry& entry, size_t index);
    void compact();

    // Entries in the order their targets got their first action, so nodes run in a stable order.
    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const Node*, Entry*> index_;
    Entry* steppingEntry_ = nullptr;
    bool needsCompaction_ = false;
};

}  // namespace keel
