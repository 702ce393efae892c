#include "net/WorkerPool.h"

#include <algorithm>
#include <cstdlib>
#include <set>

namespace keel {

namespace {

// Pools alive now, shut down by an exit handler. The registry is built before the handler is
// registered, so it outlives the handler.
struct PoolRegistry {
    std::mutex mutex;
    std::set<WorkerPool*> pools;
};

PoolRegistry& registry()
{
    static auto* pools = new PoolRegistry();  // never destroyed: the exit handler reads it
    return *pools;
}

void shutDownAllPools()
{
    std::set<WorkerPool*> pools;
    {
        const std::lock_guard<std::mutex> lock(registry().mutex);
        pools = registry().pools;
    }
    for (WorkerPool* pool : pools) {
        pool->shutdown();
    }
}

void registerPool(WorkerPool* pool)
{
    static const bool handlerInstalled = [] {
        registry();
        std::atexit(shutDownAllPools);
        return true;
    }();
    (void)handlerInstalled;
    const std::lock_guard<std::mutex> lock(registry().mutex);
    registry().pools.insert(pool);
}

void unregisterPool(WorkerPool* pool)
{
    const std::lock_guard<std::mutex> lock(registry().mutex);
    registry().pools.erase(pool);
}

}  // namespace

WorkerPool::WorkerPool(size_t maxThreads, size_t maxQueued)
    : maxThreads_(std::max<size_t>(1, maxThreads)), maxQueued_(std::max<size_t>(1, maxQueued))
{
    registerPool(this);
}

WorkerPool::~WorkerPool()
{
    unregisterPool(this);
    shutdown();
}

bool WorkerPool::post(std::function<void()> job)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopping_.load() || jobs_.size() >= maxQueued_) {
        return false;
    }
    jobs_.push_back(std::move(job));
    if (idle_ == 0 && threads_.size() < maxThreads_) {
        threads_.emplace_back([this] { workerLoop(); });
    }
    lock.unlock();
    wake_.notify_one();
    return true;
}

void WorkerPool::shutdown()
{
    std::vector<std::thread> threads;
    std::deque<std::function<void()>> dropped;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_.store(true);
        threads.swap(threads_);
        dropped.swap(jobs_);
    }
    wake_.notify_all();
    for (auto& thread : threads) {
        if (thread.get_id() == std::this_thread::get_id()) {
            thread.detach();  // a job shutting down its own pool: it returns on its own
        } else if (thread.joinable()) {
            thread.join();
        }
    }
    // `dropped` is destroyed here, outside the lock: releasing a job may release objects.
}

void WorkerPool::workerLoop()
{
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(lock, [this] { return stopping_.load() || !jobs_.empty(); });
        --idle_;
        if (stopping_.load()) {
            return;
        }
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
    }
}

}  // namespace keel
