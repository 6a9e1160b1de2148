#pragma once

#include <glib.h>

#include <functional>

namespace desktop {

// Runs the main run loop's posted work, timers and delayed calls from a GLib main context,
// each when it falls due: the source's timeout is the loop's next deadline, and posting from any
// thread wakes the context. Nothing is polled while nothing is due.
class RunLoopSource {
public:
    // `afterWork` runs after every dispatch that ran something.
    RunLoopSource(GMainContext* context, std::function<void()> afterWork);
    ~RunLoopSource();
    RunLoopSource(const RunLoopSource&) = delete;
    RunLoopSource& operator=(const RunLoopSource&) = delete;

private:
    struct Source;
    static gboolean prepare(GSource* source, gint* timeout);
    static gboolean check(GSource* source);
    static gboolean dispatch(GSource* source, GSourceFunc, gpointer);

    GSource* _source { nullptr };
    std::function<void()> _afterWork;
};

}  // namespace desktop
