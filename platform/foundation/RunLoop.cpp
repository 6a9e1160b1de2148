/*
 * Queues tasks and runs them on the thread that drives the loop. Posted tasks wait in a deque,
 * delayed ones in a map ordered by deadline and sequence; a second map leads from id to key for
 * cancel, and the two maps must change together. One mutex guards this state and is released while
 * a task runs, so tasks may post, schedule and cancel. A host calls run, or calls runDue itself,
 * guided by nextDeadline and the wake-up function; advanceBy drives a virtual clock instead.
 */
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <chrono>

#include "platform/foundation/RealClock.h"
#include "platform/foundation/VirtualClock.h"

namespace fnd {

RunLoop& RunLoop::main() {
    static RunLoop loop;
    return loop;
}

RunLoop::RunLoop() : _clock(std::make_shared<RealClock>()) {}

void RunLoop::post(Task task) {
    {
        std::lock_guard lock(_mutex);
        _posted.push_back(std::move(task));
    }
    notify();
}

RunLoop::TaskId RunLoop::performAfter(double seconds, Task task) {
    TaskId id;
    {
        std::lock_guard lock(_mutex);
        // A negative delay counts as zero. The sequence number is also the id and breaks ties:
        // keys (5.0, 7) and (5.0, 8) run in that order.
        Key key { _clock->now() + std::max(0.0, seconds), _nextSequence++ };
        id = key.sequence;
        _scheduled.emplace(key, std::make_pair(id, std::move(task)));
        _keysById.emplace(id, key);
    }
    notify();
    return id;
}

void RunLoop::cancel(TaskId id) {
    std::lock_guard lock(_mutex);
    auto found = _keysById.find(id);
    if (found == _keysById.end())
        return;
    _scheduled.erase(found->second);
    _keysById.erase(found);
}

double RunLoop::now() const { return _clock->now(); }

Clock& RunLoop::clock() const { return *_clock; }

void RunLoop::reset(std::shared_ptr<Clock> clock) {
    std::deque<Task> posted;
    std::map<Key, std::pair<TaskId, Task>> scheduled;
    {
        std::lock_guard lock(_mutex);
        posted.swap(_posted);
        scheduled.swap(_scheduled);
        // _nextSequence keeps counting across a reset, so an id from before it cannot cancel a
        // later task.
        _keysById.clear();
        _clock = std::move(clock);
        _stopped = false;
    }
    // The dropped tasks are destroyed here, outside the lock: their captures may post.
}

bool RunLoop::runPosted() {
    std::deque<Task> batch;
    {
        std::lock_guard lock(_mutex);
        // Takes only what is waiting now. Tasks posted by this batch land in the emptied _posted
        // and wait for the next call, so the loop below ends.
        batch.swap(_posted);
    }
    for (auto& task : batch)
        task();
    return !batch.empty();
}

std::optional<std::pair<RunLoop::Key, RunLoop::Task>> RunLoop::takeDue(double limit) {
    std::lock_guard lock(_mutex);
    if (_scheduled.empty() || _scheduled.begin()->first.deadline > limit)
        return std::nullopt;
    auto first = _scheduled.begin();
    // The key is copied and the task moved out before the erase below destroys the entry.
    std::pair<Key, Task> due { first->first, std::move(first->second.second) };
    _keysById.erase(first->second.first);
    _scheduled.erase(first);
    return due;
}

bool RunLoop::runDue() {
    bool ran = runPosted();
    // Only what is due at the start of this turn: a task scheduling for "now" waits for the next.
    const double limit = now();
    std::uint64_t lastSequence;
    {
        std::lock_guard lock(_mutex);
        // Tasks scheduled from here on get this number or a higher one. Where the clock stands
        // still between tasks, this check is what keeps a task that reschedules itself with delay
        // 0 from running again in this turn.
        lastSequence = _nextSequence;
    }
    while (true) {
        std::optional<std::pair<Key, Task>> due;
        {
            std::lock_guard lock(_mutex);
            if (_scheduled.empty())
                break;
            auto first = _scheduled.begin();
            // A task new in this turn sorts behind the older due ones: its deadline is no earlier
            // than limit, and on a tie its sequence is higher. Meeting one at the front therefore
            // ends the turn.
            if (first->first.deadline > limit || first->first.sequence >= lastSequence)
                break;
        }
        due = takeDue(limit);
        // The lock was free for a moment, so another thread may have cancelled the task just seen.
        if (!due)
            break;
        due->second();
        ran = true;
        runPosted();
    }
    return ran;
}

std::optional<double> RunLoop::nextDeadline() const {
    std::lock_guard lock(_mutex);
    if (!_posted.empty())
        return _clock->now();
    if (_scheduled.empty())
        return std::nullopt;
    return _scheduled.begin()->first.deadline;
}

void RunLoop::setWakeUp(std::function<void()> wakeUp) {
    std::lock_guard lock(_mutex);
    _wakeUp = std::move(wakeUp);
}

void RunLoop::notify() {
    std::function<void()> wakeUp;
    {
        std::lock_guard lock(_mutex);
        // Copied so that it is called without the lock and may use the loop itself. Callers must
        // have released _mutex before notify, which locks it again.
        wakeUp = _wakeUp;
    }
    _changed.notify_all();
    if (wakeUp)
        wakeUp();
}

void RunLoop::run() {
    while (true) {
        runDue();
        // Held from these checks until the wait releases it, so a post or stop arriving after
        // runDue is either seen here or wakes the wait.
        std::unique_lock lock(_mutex);
        if (_stopped) {
            // Cleared so that run can be called again. A stop made before run lets it do one turn
            // and return.
            _stopped = false;
            return;
        }
        if (!_posted.empty())
            continue;
        if (_scheduled.empty()) {
            _changed.wait(lock);
            continue;
        }
        const double wait = _scheduled.begin()->first.deadline - _clock->now();
        // Waking early is harmless: the next round runs what is due and works out the wait afresh.
        if (wait > 0)
            _changed.wait_for(lock, std::chrono::duration<double>(wait));
    }
}

void RunLoop::stop() {
    {
        std::lock_guard lock(_mutex);
        _stopped = true;
    }
    notify();
}

void RunLoop::advanceBy(double seconds) {
    auto* clock = dynamic_cast<VirtualClock*>(_clock.get());
    if (!clock)
        return;
    const double target = clock->now() + std::max(0.0, seconds);
    runPosted();
    // There is no sequence check here, unlike in runDue. Advancing from 0 by 10, a task at 3 that
    // schedules another 4 seconds later sees it run at 7, within the same call.
    while (auto due = takeDue(target)) {
        // A task may have moved the clock past this deadline itself, for instance by sleeping, and
        // time must not go back.
        if (due->first.deadline > clock->now())
            clock->setNow(due->first.deadline);
        due->second();
        runPosted();
    }
    if (clock->now() < target)
        clock->setNow(target);
    runPosted();
}

void RunLoop::runUntilIdle() {
    while (runDue()) {
    }
}

std::size_t RunLoop::pendingCount() const {
    std::lock_guard lock(_mutex);
    return _posted.size() + _scheduled.size();
}

void sleepFor(double seconds) { RunLoop::main().clock().sleep(seconds); }

}  // namespace fnd
