#include "action/ActionManager.h"

#include <algorithm>
#include <cassert>

#include "scene/Node.h"

namespace keel {

ActionManager::~ActionManager()
{
    removeAllActions();
}

ActionManager::Entry* ActionManager::findEntry(const Node* target) const
{
    const auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    assert(action != nullptr && target != nullptr && "addAction needs an action and a target");
    assert(!action->isRunning() && "this action is already running; run a clone of it instead");
    if (action == nullptr || target == nullptr || action->isRunning()) {
        return;
    }
    Entry* entry = findEntry(target);
    if (entry == nullptr) {
        auto fresh = std::make_unique<Entry>();
        fresh->target = target;
        fresh->paused = paused;
        entry = fresh.get();
        index_[target] = entry;
        entries_.push_back(std::move(fresh));
    }
    // Added during a walk: this pass skips it (see update).
    entry->slots.push_back(Slot{Ref<Action>(action), updating_ ? pass_ : 0});
    ++entry->live;
    action->startWithTarget(target);
}

void ActionManager::removeFromEntry(Entry& entry, size_t index)
{
    Ref<Action> action = std::move(entry.slots[index].action);
    if (!action) {
        return;
    }
    --entry.live;
    action->stop();
    if (updating_) {
        // The slot stays, cleared, so the walk keeps its place; the action may be the one
        // being stepped, so it is let go after the walk, not under its feet.
        needsCompaction_ = true;
        releasedDuringWalk_.push_back(std::move(action));
        return;
    }
    // stop() may have changed the list (a stop hook that removes actions): find the slot again.
    const auto it = std::find_if(entry.slots.begin(), entry.slots.end(), [](const Slot& slot) { return !slot.action; });
    if (it != entry.slots.end()) {
        entry.slots.erase(it);
    }
    // The entry (and its Ref to the node) goes at the end of the next update, never here:
    // the node may be the caller, held by nothing else.
    needsCompaction_ = needsCompaction_ || entry.live == 0;
}

void ActionManager::removeAction(Action* action)
{
    if (action == nullptr || !action->isRunning()) {
        return;
    }
    Entry* entry = findEntry(action->getOriginalTarget());
    if (entry == nullptr) {
        return;
    }
    for (size_t i = 0; i < entry->slots.size(); ++i) {
        if (entry->slots[i].action.get() == action) {
            removeFromEntry(*entry, i);
            break;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    Entry* entry = findEntry(target);
    if (entry == nullptr) {
        return;
    }
    for (size_t i = 0; i < entry->slots.size(); ++i) {
        const Ref<Action>& action = entry->slots[i].action;
        if (action && action->getTag() == tag) {
            removeFromEntry(*entry, i);
            break;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target)
{
    Entry* entry = findEntry(target);
    if (entry == nullptr) {
        return;
    }
    // Backwards, so erasing keeps the indices still to visit valid. A stopped action may
    // remove others: the bound is re-checked every time.
    for (size_t i = entry->slots.size(); i-- > 0;) {
        if (i < entry->slots.size() && entry->slots[i].action && entry->slots[i].action->getTag() == tag) {
            removeFromEntry(*entry, i);
        }
    }
}

void ActionManager::removeActionsOf(Node* target)
{
    Entry* entry = findEntry(target);
    if (entry == nullptr) {
        return;
    }
    for (size_t i = entry->slots.size(); i-- > 0;) {
        if (i < entry->slots.size() && entry->slots[i].action) {
            removeFromEntry(*entry, i);
        }
    }
}

void ActionManager::removeAllActions()
{
    // Stopping an action may start others (a stop hook): go round until nothing is left.
    while (!index_.empty()) {
        std::vector<Ref<Node>> targets;
        targets.reserve(entries_.size());
        for (auto& entry : entries_) {
            if (entry->target) {
                targets.push_back(entry->target);
            }
        }
        for (const Ref<Node>& target : targets) {
            removeActionsOf(target);
        }
        compact();
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const
{
    const Entry* entry = findEntry(target);
    if (entry == nullptr) {
        return nullptr;
    }
    for (const Slot& slot : entry->slots) {
        if (slot.action && slot.action->getTag() == tag) {
            return slot.action.get();
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfTargets() const
{
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const std::unique_ptr<Entry>& entry) { return entry->live > 0; }));
}

size_t ActionManager::countActions(const Node* target) const
{
    const Entry* entry = findEntry(target);
    return entry == nullptr ? 0 : entry->live;
}

size_t ActionManager::countActionsByTag(const Node* target, int tag) const
{
    const Entry* entry = findEntry(target);
    if (entry == nullptr) {
        return 0;
    }
    return static_cast<size_t>(std::count_if(entry->slots.begin(), entry->slots.end(), [tag](const Slot& slot) {
        return slot.action && slot.action->getTag() == tag;
    }));
}

void ActionManager::pauseTarget(Node* target)
{
    if (Entry* entry = findEntry(target)) {
        entry->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target)
{
    if (Entry* entry = findEntry(target)) {
        entry->paused = false;
    }
}

bool ActionManager::isTargetPaused(const Node* target) const
{
    const Entry* entry = findEntry(target);
    return entry != nullptr && entry->paused;
}

void ActionManager::update(float dt)
{
    assert(!updating_ && "ActionManager::update is not re-entrant");
    ++pass_;
    updating_ = true;
    // Entries appended during the walk hold only actions of this pass: they wait anyway.
    const size_t count = entries_.size();
    for (size_t e = 0; e < count; ++e) {
        Entry* entry = entries_[e].get();
        if (entry->paused || entry->live == 0) {
            continue;
        }
        for (size_t i = 0; i < entry->slots.size(); ++i) {
            if (entry->slots[i].addedInPass == pass_) {
                continue;
            }
            // A removal during the walk keeps the action alive until the walk ends.
            Action* action = entry->slots[i].action.get();
            if (action == nullptr) {
                continue;
            }
            action->step(dt);
            // Removed meanwhile (by itself or another), its slot no longer holds it.
            if (i < entry->slots.size() && entry->slots[i].action.get() == action && action->isDone()) {
                removeFromEntry(*entry, i);
            }
            if (entry->paused) {
                break;
            }
        }
    }
    updating_ = false;
    // Released here, once nothing of theirs is on the stack; their release may remove more.
    std::vector<Ref<Action>> released;
    released.swap(releasedDuringWalk_);
    released.clear();
    if (needsCompaction_) {
        compact();
    }
}

void ActionManager::compact()
{
    needsCompaction_ = false;
    std::vector<Ref<Node>> released;  // released last, after the lists are consistent
    for (auto& entry : entries_) {
        auto& slots = entry->slots;
        slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& slot) { return !slot.action; }),
                    slots.end());
        if (slots.empty() && entry->target) {
            index_.erase(entry->target.get());
            released.push_back(std::move(entry->target));
        }
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const std::unique_ptr<Entry>& entry) { return !entry->target; }),
                   entries_.end());
}

}  // namespace keel
