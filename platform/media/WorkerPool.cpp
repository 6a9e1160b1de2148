/*
 * Runs tasks from two queues on a fixed set of threads that the first submit starts. One mutex
 * guards the queues, the counters and the stop flag, and is released while a task runs. Waiting
 * threads wake for work or for shutdown, and waitUntilIdle wakes when nothing is queued or
 * running.
 */
#include "platform/media/WorkerPool.h"

#include <algorithm>
#include <chrono>

namespace media {

// At least two threads, so one is left for local work: 4 threads allow 3 downloads, and a request
// for 1 gives 2 threads and 1 download.
WorkerPool::WorkerPool(std::size_t threads)
    : _threads(std::max<std::size_t>(threads, 2)), _maxNetwork(_threads - 1) {}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        // Queued tasks are dropped unrun; those already running are waited for by the joins.
        _local.clear();
        _network.clear();
    }
    _wake.notify_all();
    for (auto& worker : _workers)
        worker.join();
}

void WorkerPool::submit(Lane lane, Task task) {
    {
        std::lock_guard lock(_mutex);
        if (_stopping)
            return;
        startLocked();
        (lane == Lane::local ? _local : _network).push_back(std::move(task));
    }
    _wake.notify_one();
}

bool WorkerPool::waitUntilIdle(double seconds) {
    std::unique_lock lock(_mutex);
    return _idle.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return isIdleLocked(); });
}

std::size_t WorkerPool::threadCount() const {
    std::lock_guard lock(_mutex);
    return _workers.size();
}

void WorkerPool::startLocked() {
    while (_workers.size() < _threads)
        _workers.emplace_back([this] { work(); });
}

bool WorkerPool::canTakeLocked() const {
    return !_local.empty() || (!_network.empty() && _runningNetwork < _maxNetwork);
}

bool WorkerPool::isIdleLocked() const {
    return _running == 0 && _local.empty() && _network.empty();
}

void WorkerPool::work() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || canTakeLocked(); });
        if (_stopping)
            return;
        // The wait has just held under this lock, so an empty local queue means a download is
        // queued and below its limit.
        const bool network = _local.empty();
        auto& queue = network ? _network : _local;
        Task task = std::move(queue.front());
        queue.pop_front();
        ++_running;
        _runningNetwork += network ? 1 : 0;
        lock.unlock();
        try {
            task();
        } catch (...) {
            // A task's failure (out of memory, a file-system error) costs only that picture.
        }
        // Frees what the task captured outside the lock and before it counts as finished.
        task = nullptr;
        lock.lock();
        --_running;
        _runningNetwork -= network ? 1 : 0;
        if (network)
            _wake.notify_one();
        if (isIdleLocked())
            _idle.notify_all();
    }
}

}  // namespace media
