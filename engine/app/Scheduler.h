// Time-driven call-backs of the main thread: per-frame updates of nodes, interval timers,
// once-after-delay timers, and the queue through which worker threads hand completions to
// the main thread. Targets are identified by address and never owned: a node unschedules
// itself on cleanup and destruction. Call-backs may schedule and unschedule freely,
// their own timer included.
#pragma once

#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace keel {

class Node;

class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr unsigned REPEAT_FOREVER = UINT_MAX - 1;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls target->update(dt) every frame; lower priority runs first, then by when scheduled.
    void scheduleUpdate(Node* target, int priority, bool paused);
    void unscheduleUpdate(const Node* target);
    bool isUpdateScheduled(const Node* target) const;

    // Runs the call-back after `delay` seconds and then every `interval` seconds (0: every
    // frame), `repeat` more times after the first (REPEAT_FOREVER: until unscheduled). The
    // call-back gets the time since it last ran. Scheduling a key that the target already has
    // replaces that timer (call-back, interval, repeat and delay) and starts its clock over.
    // An interval shorter than a frame fires once a frame.
    void schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, const void* target);
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    bool isScheduled(const std::string& key, const void* target) const;

    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    // Runs the update hooks (by priority) and then the timers (in scheduling order).
    void update(float dt);

    // Thread-safe: queues work for the main thread's next drain.
    void performInMainThread(std::function<void()> work);
    // Runs everything queued so far, in order; work queued meanwhile waits for the next drain.
    void drainMainThreadQueue();
    // Drops everything queued without running it (an engine reset between tests).
    void discardMainThreadQueue();
    size_t pendingMainThreadWork() const;
    // Blocks until work is queued or `timeout` has passed; whether work is waiting. For loops
    // that step frames while a transfer runs: they wake when its completion is posted.
    bool waitForMainThreadWork(std::chrono::milliseconds timeout) const;

private:
    struct UpdateEntry {
        Node* target = nullptr;
        int priority = 0;
        uint64_t order = 0;
        bool removed = false;
    };
    struct Timer {
        Callback callback;
        const void* target = nullptr;
        std::string key;
        float interval = 0.0F;
        float delay = 0.0F;
        float elapsed = 0.0F;
        unsigned repeat = 0;
        unsigned timesRun = 0;
        bool delayDone = false;
        bool removed = false;
    };

    Timer* findTimer(const std::string& key, const void* target) const;
    void compact();

    std::vector<UpdateEntry> updates_;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::unordered_set<const void*> pausedTargets_;
    uint64_t nextOrder_ = 0;
    bool updatesDirty_ = false;
    bool hasRemoved_ = false;

    mutable std::mutex queueMutex_;
    mutable std::condition_variable queued_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace keel
