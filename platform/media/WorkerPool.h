#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace media {

// The loader's own threads, started on first use. Two lanes: quick local work (disk reads and
// decoding) is taken first, and downloads may never occupy every thread, so a disk hit is not
// stuck behind slow servers.
class WorkerPool {
public:
    using Task = std::function<void()>;
    enum class Lane { local, network };

    static constexpr std::size_t defaultThreads = 4;

    explicit WorkerPool(std::size_t threads = defaultThreads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void submit(Lane lane, Task task);
    // Waits until no task is queued or running; false when that did not happen in time.
    bool waitUntilIdle(double seconds);
    std::size_t threadCount() const;

private:
    void startLocked();
    void work();
    bool canTakeLocked() const;
    bool isIdleLocked() const;

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<Task> _local;
    std::deque<Task> _network;
    std::size_t _threads;
    std::size_t _maxNetwork;
    std::size_t _running { 0 };
    std::size_t _runningNetwork { 0 };
    bool _stopping { false };
    std::vector<std::thread> _workers;
};

}  // namespace media
