#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/foundation/Clock.h"

namespace fnd {

// The main thread's event loop. It keeps what is due and when; who waits for it (the GLib host,
// the headless host, a test advancing virtual time) is outside.
class RunLoop {
public:
    using Task = std::function<void()>;
    using TaskId = std::uint64_t;

    static RunLoop& main();

    RunLoop();

    // Callable from any thread; runs on the loop's next turn, in the order posted.
    void post(Task task);
    // One-shot delayed call; equal deadlines run in the order scheduled, never before the deadline.
    TaskId performAfter(double seconds, Task task);
    // Cancelling an id that already ran or was cancelled does nothing.
    void cancel(TaskId id);

    double now() const;
    Clock& clock() const;
    // Drops everything pending and runs on the given clock from now on (tests, start-up).
    void reset(std::shared_ptr<Clock> clock);

    // --- Driving the loop ---
    // Runs posted tasks and everything due at the current time. Returns whether anything ran.
    bool runDue();
    // The earliest time something is due: now when posted work waits; nothing when idle.
    std::optional<double> nextDeadline() const;
    // Called from any thread whenever work is posted or an earlier deadline appears.
    void setWakeUp(std::function<void()> wakeUp);
    // Real-clock loop for hosts without an event loop of their own; returns after stop().
    void run();
    void stop();

    // --- Virtual clock (tests) ---
    // Moves virtual time forward, running everything that falls due in time order, including what
    // those tasks schedule within the window.
    void advanceBy(double seconds);
    // Runs posted work and whatever is due now, until nothing is left at this instant.
    void runUntilIdle();
    std::size_t pendingCount() const;

private:
    struct Key {
        double deadline;
        std::uint64_t sequence;
        bool operator<(const Key& other) const {
            return deadline < other.deadline || (deadline == other.deadline && sequence < other.sequence);
        }
    };

    bool runPosted();
    std::optional<std::pair<Key, Task>> takeDue(double limit);
    void notify();

    std::shared_ptr<Clock> _clock;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Task> _posted;
    std::map<Key, std::pair<TaskId, Task>> _scheduled;
    std::map<TaskId, Key> _keysById;
    std::uint64_t _nextSequence { 1 };
    std::function<void()> _wakeUp;
    bool _stopped { false };
};

// Blocks the main thread: no timer, delayed call or animation runs meanwhile.
void sleepFor(double seconds);

}  // namespace fnd
