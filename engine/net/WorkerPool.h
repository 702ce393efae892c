// A few background threads that run queued jobs in order of arrival. Threads start on demand
// (a program that never uses the network starts none), the queue is bounded, and shutdown()
// raises the stop flag (jobs that honour it end early), drops what is still queued and joins
// every thread. Every pool still alive at process exit is shut down then, so no worker
// outlives the state it touches. Internal to engine/net.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace keel {

class WorkerPool {
public:
    WorkerPool(size_t maxThreads, size_t maxQueued);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues a job; false (and the job is dropped) when the queue is full or the pool is
    // shut down.
    bool post(std::function<void()> job);
    // Idempotent; waits for running jobs to return.
    void shutdown();
    bool isShutDown() const { return stopping_.load(); }
    // Raised by shutdown(); long jobs poll it.
    const std::atomic<bool>& stopFlag() const { return stopping_; }

private:
    void workerLoop();

    const size_t maxThreads_;
    const size_t maxQueued_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    size_t idle_ = 0;
};

}  // namespace keel
