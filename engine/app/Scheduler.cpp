/*
 * Each update() first calls the per-frame hooks and then the timers, passing over paused targets.
 * Removal only sets a flag, which lookups and the walk skip, and compact() erases the flagged
 * entries at the end, so call-backs can unschedule without shifting the indices in use. The work
 * queue is separate: other threads post to it under a mutex and the drain runs it. Only the queue
 * is locked, so everything else must stay on one thread.
 */
#include "app/Scheduler.h"

#include <algorithm>

#include "scene/Node.h"

namespace keel {

void Scheduler::scheduleUpdate(Node* target, int priority, bool paused)
{
    for (auto& entry : updates_) {
        if (entry.target == target && !entry.removed) {
            // The entry keeps its order number, so among equal priorities it still runs by when it
            // was first scheduled. The new priority takes effect at the next update(), which sorts
            // before it walks.
            if (entry.priority != priority) {
                entry.priority = priority;
                updatesDirty_ = true;
            }
            return;
        }
    }
    updates_.push_back({target, priority, nextOrder_++, false});
    updatesDirty_ = true;
    if (paused) {
        pausedTargets_.insert(target);
    }
}

void Scheduler::unscheduleUpdate(const Node* target)
{
    for (auto& entry : updates_) {
        if (entry.target == target && !entry.removed) {
            entry.removed = true;
            hasRemoved_ = true;
        }
    }
}

bool Scheduler::isUpdateScheduled(const Node* target) const
{
    return std::any_of(updates_.begin(), updates_.end(),
                       [target](const UpdateEntry& e) { return e.target == target && !e.removed; });
}

Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) const
{
    for (const auto& timer : timers_) {
        if (!timer->removed && timer->target == target && timer->key == key) {
            return timer.get();
        }
    }
    return nullptr;
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key)
{
    // A key names one timer per target: scheduling it again starts it over with the new
    // call-back and timing, keeping its place in the firing order.
    Timer* timer = findTimer(key, target);
    if (timer == nullptr) {
        timers_.push_back(std::make_unique<Timer>());
        timer = timers_.back().get();
        timer->target = target;
        timer->key = key;
    }
    timer->callback = std::move(callback);
    timer->interval = std::max(0.0F, interval);
    timer->delay = std::max(0.0F, delay);
    timer->elapsed = 0.0F;
    timer->repeat = repeat;
    timer->timesRun = 0;
    // Without a delay the first call comes after one full interval, not at once.
    timer->delayDone = timer->delay <= 0.0F;
    if (paused) {
        pausedTargets_.insert(target);
    }
}

void Scheduler::unschedule(const std::string& key, const void* target)
{
    if (Timer* timer = findTimer(key, target)) {
        timer->removed = true;
        hasRemoved_ = true;
    }
}

void Scheduler::unscheduleAllForTarget(const void* target)
{
    for (auto& timer : timers_) {
        if (timer->target == target && !timer->removed) {
            timer->removed = true;
            hasRemoved_ = true;
        }
    }
    unscheduleUpdate(static_cast<const Node*>(target));
    // Targets are known by address, so a pause left behind would also hold back a later object
    // created at the same address.
    pausedTargets_.erase(target);
}

void Scheduler::unscheduleAll()
{
    for (auto& timer : timers_) {
        // Flagged rather than cleared, since a call-back may ask for this while update() is still
        // indexing the vectors.
        timer->removed = true;
    }
    for (auto& entry : updates_) {
        entry.removed = true;
    }
    hasRemoved_ = true;
    pausedTargets_.clear();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const
{
    return findTimer(key, target) != nullptr;
}

void Scheduler::pauseTarget(const void* target)
{
    pausedTargets_.insert(target);
}

void Scheduler::resumeTarget(const void* target)
{
    pausedTargets_.erase(target);
}

bool Scheduler::isTargetPaused(const void* target) const
{
    return pausedTargets_.count(target) > 0;
}

void Scheduler::update(float dt)
{
    if (updatesDirty_) {
        std::stable_sort(updates_.begin(), updates_.end(), [](const UpdateEntry& a, const UpdateEntry& b) {
            return a.priority != b.priority ? a.priority < b.priority : a.order < b.order;
        });
        updatesDirty_ = false;
    }
    // Entries added during the walk wait for the next frame.
    const size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        // Copied because the hook may schedule another update and reallocate the vector. The copy
        // is made when its turn comes, so a removal by an earlier hook is seen.
        const UpdateEntry entry = updates_[i];
        if (entry.removed || pausedTargets_.count(entry.target) > 0) {
            continue;
        }
        entry.target->update(dt);
    }

    // Counted after the hooks ran, so a timer they add is already stepped this frame, while one
    // added by a timer waits for the next.
    const size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        Timer* timer = timers_[i].get();
        if (timer->removed || pausedTargets_.count(timer->target) > 0) {
            continue;
        }
        timer->elapsed += dt;
        float since = 0.0F;
        if (!timer->delayDone) {
            if (timer->elapsed < timer->delay) {
                continue;
            }
            timer->delayDone = true;
            since = timer->elapsed;
            timer->elapsed = 0.0F;
        } else {
            if (timer->elapsed < timer->interval) {
                continue;
            }
            // Fires at most once a frame; the remainder carries so the long-run rate holds, but
            // a long stall (the app in the background) does not turn into a burst of catch-up
            // calls.
            since = timer->elapsed;
            // With an interval of 0.1 and 0.25 elapsed, the call-back gets 0.25 and min(0.15, 0.1)
            // = 0.1 is kept, so it fires again next frame and the other 0.05 is dropped.
            timer->elapsed =
                timer->interval > 0.0F ? std::min(timer->elapsed - timer->interval, timer->interval) : 0.0F;
        }
        ++timer->timesRun;
        // A repeat of 2 gives three calls, as the count first exceeds 2 on the third. Flagging
        // before the call lets the call-back schedule the same key as a fresh timer.
        if (timer->repeat != REPEAT_FOREVER && timer->timesRun > timer->repeat) {
            timer->removed = true;
            hasRemoved_ = true;
        }
        // A copy: the call-back may unschedule or re-schedule its own key.
        const Callback callback = timer->callback;
        callback(since);
    }
    if (hasRemoved_) {
        compact();
    }
}

void Scheduler::compact()
{
    hasRemoved_ = false;
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const UpdateEntry& e) { return e.removed; }),
                   updates_.end());
    timers_.erase(
        std::remove_if(timers_.begin(), timers_.end(), [](const std::unique_ptr<Timer>& t) { return t->removed; }),
        timers_.end());
}

void Scheduler::performInMainThread(std::function<void()> work)
{
    {
        const std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.push_back(std::move(work));
    }
    queued_.notify_all();
}

void Scheduler::drainMainThreadQueue()
{
    // Swapped out so the work runs unlocked: a job that posts more would otherwise deadlock on the
    // mutex. What it posts lands in the emptied queue for the next drain.
    std::deque<std::function<void()>> batch;
    {
        const std::lock_guard<std::mutex> lock(queueMutex_);
        batch.swap(queue_);
    }
    for (auto& work : batch) {
        work();
    }
}

void Scheduler::discardMainThreadQueue()
{
    std::deque<std::function<void()>> dropped;
    {
        const std::lock_guard<std::mutex> lock(queueMutex_);
        dropped.swap(queue_);
    }
    // Destroyed outside the lock: captured objects may post again as they go.
}

size_t Scheduler::pendingMainThreadWork() const
{
    const std::lock_guard<std::mutex> lock(queueMutex_);
    return queue_.size();
}

bool Scheduler::waitForMainThreadWork(std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(queueMutex_);
    // The predicate is checked before waiting, so work already queued returns true at once, and
    // again on each wake-up, so a spurious one goes back to waiting.
    return queued_.wait_for(lock, timeout, [this] { return !queue_.empty(); });
}

}  // namespace keel
