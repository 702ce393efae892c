#include "action/ActionManager.h"

#include <algorithm>
#include <cassert>

#include "scene/Node.h"

namespace keel {

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Entry* ActionManager::findEntry(const Node* target) const
{
    const auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused)
{
    assert(action != nullptr && target != nullptr && "addAction needs an action and a target");
    if (action == nullptr || target == nullptr) {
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
    const Ref<Action> keep(action);
    entry->actions.push_back(keep);
    action->startWithTarget(target);
}

void ActionManager::removeFromEntry(Entry& entry, size_t index)
{
    Ref<Action> action = std::move(entry.actions[index]);
    if (&entry == steppingEntry_) {
        needsCompaction_ = true;  // slot stays, cleared, so the stepping loop keeps its place
    } else {
        entry.actions.erase(entry.actions.begin() + static_cast<std::ptrdiff_t>(index));
    }
    if (entry.actions.empty() ||
        std::all_of(entry.actions.begin(), entry.actions.end(), [](const Ref<Action>& a) { return !a; })) {
        needsCompaction_ = true;
    }
    if (action) {
        action->stop();
    }
}

void ActionManager::removeAction(Action* action)
{
    if (action == nullptr) {
        return;
    }
    for (auto& entry : entries_) {
        for (size_t i = 0; i < entry->actions.size(); ++i) {
            if (entry->actions[i].get() == action) {
                removeFromEntry(*entry, i);
                return;
            }
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target)
{
    Entry* entry = findEntry(target);
    if (entry == nullptr) {
        return;
    }
    for (size_t i = 0; i < entry->actions.size(); ++i) {
        if (entry->actions[i] && entry->actions[i]->getTag() == tag) {
            removeFromEntry(*entry, i);
            return;
        }
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target)
{
    Entry* entry = findEntry(target);
    if (entry == nullptr) {
        return;
    }
    for (size_t i = entry->actions.size(); i-- > 0;) {
        if (i < entry->actions.size() && entry->actions[i] && entry->actions[i]->getTag() == tag) {
            removeFromEntry(*entry, i);
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target)
{
    Entry* entry = findEntry(target);
    if (entry == nullptr) {
        return;
    }
    // Stop in reverse so erasing keeps earlier indices valid.
    for (size_t i = entry->actions.size(); i-- > 0;) {
        if (i < entry->actions.size() && entry->actions[i]) {
            removeFromEntry(*entry, i);
        }
    }
    needsCompaction_ = true;
    if (steppingEntry_ == nullptr) {
        compact();
    }
}

void ActionManager::removeAllActions()
{
    while (!entries_.empty()) {
        std::vector<const Node*> targets;
        targets.reserve(entries_.size());
        for (auto& entry : entries_) {
            targets.push_back(entry->target.get());
        }
        for (const Node* t : targets) {
            removeAllActionsFromTarget(const_cast<Node*>(t));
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
    for (const auto& action : entry->actions) {
        if (action && action->getTag() == tag) {
            return action.get();
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const
{
    const Entry* entry = findEntry(target);
    if (entry == nullptr) {
        return 0;
    }
    return static_cast<size_t>(
        std::count_if(entry->actions.begin(), entry->actions.end(), [](const Ref<Action>& a) { return bool(a); }));
}

size_t ActionManager::getNumberOfRunningActionsByTag(const Node* target, int tag) const
{
    const Entry* entry = findEntry(target);
    if (entry == nullptr) {
        return 0;
    }
    return static_cast<size_t>(std::count_if(entry->actions.begin(), entry->actions.end(),
                                             [tag](const Ref<Action>& a) { return a && a->getTag() == tag; }));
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
    // Entries added during the walk are appended and wait for the next frame.
    const size_t count = entries_.size();
    for (size_t e = 0; e < count; ++e) {
        Entry* entry = entries_[e].get();
        if (entry->paused) {
            continue;
        }
        steppingEntry_ = entry;
        // Actions added during the walk of this entry start stepping next frame.
        const size_t actionCount = entry->actions.size();
        for (size_t i = 0; i < actionCount && i < entry->actions.size(); ++i) {
            const Ref<Action> action = entry->actions[i];  // kept alive across the step
            if (!action) {
                continue;
            }
            action->step(dt);
            if (action->isDone() && i < entry->actions.size() && entry->actions[i] == action) {
                removeFromEntry(*entry, i);
            }
            if (entry->paused) {
                break;
            }
        }
        steppingEntry_ = nullptr;
    }
    if (needsCompaction_) {
        compact();
    }
}

void ActionManager::compact()
{
    needsCompaction_ = false;
    std::vector<Ref<Node>> released;  // released last, after the lists are consistent
    for (auto& entry : entries_) {
        auto& actions = entry->actions;
        actions.erase(std::remove_if(actions.begin(), actions.end(), [](const Ref<Action>& a) { return !a; }),
                      actions.end());
        if (actions.empty()) {
            index_.erase(entry->target.get());
            released.push_back(std::move(entry->target));
        }
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const std::unique_ptr<Entry>& entry) { return !entry->target; }),
                   entries_.end());
}

}  // namespace keel
