/*
 * Plugs the main run loop into a GLib main context as an event source. Before each poll, prepare
 * turns the loop's next deadline into a timeout; after it, check compares that deadline with the
 * clock again; once either says ready, dispatch runs the due work and then the owner's callback.
 */
#include "platform/desktop/RunLoopSource.h"

#include <cmath>
#include <limits>

#include "platform/foundation/RunLoop.h"

namespace desktop {

struct RunLoopSource::Source {
    // Has to stay the first member: GLib allocates the whole block but hands out a GSource
    // pointer, which is cast back to Source to reach the owner.
    GSource base;
    RunLoopSource* owner;
};


RunLoopSource::RunLoopSource(GMainContext* context, std::function<void()> afterWork)
    : _afterWork(std::move(afterWork)) {
    static GSourceFuncs funcs = { &RunLoopSource::prepare, &RunLoopSource::check, &RunLoopSource::dispatch,
                                  nullptr, nullptr, nullptr };
    _source = g_source_new(&funcs, sizeof(Source));
    reinterpret_cast<Source*>(_source)->owner = this;
    g_source_set_name(_source, "marlune run loop");
    g_source_attach(_source, context);
    fnd::RunLoop::main().setWakeUp([context] { g_main_context_wakeup(context); });
}

RunLoopSource::~RunLoopSource() {
    fnd::RunLoop::main().setWakeUp({});
    g_source_destroy(_source);
    g_source_unref(_source);
}

gboolean RunLoopSource::prepare(GSource*, gint* timeout) {
    auto& loop = fnd::RunLoop::main();
    const auto deadline = loop.nextDeadline();
    if (!deadline) {
        *timeout = -1;
        return FALSE;
    }
    const double wait = *deadline - loop.now();
    if (wait <= 0) {
        *timeout = 0;
        return TRUE;
    }
    // Rounded up: waking a little early would only spin until the deadline.
    const double ms = std::ceil(wait * 1000);
    *timeout = ms >= std::numeric_limits<gint>::max() ? std::numeric_limits<gint>::max() : static_cast<gint>(ms);
    return FALSE;
}

gboolean RunLoopSource::check(GSource*) {
    auto& loop = fnd::RunLoop::main();
    const auto deadline = loop.nextDeadline();
    return deadline && *deadline <= loop.now();
}

gboolean RunLoopSource::dispatch(GSource* source, GSourceFunc, gpointer) {
    auto* owner = reinterpret_cast<Source*>(source)->owner;
    if (fnd::RunLoop::main().runDue() && owner->_afterWork)
        owner->_afterWork();
    // Keeps the source attached for later deadlines; the other return value would remove it after
    // one dispatch.
    return G_SOURCE_CONTINUE;
}

}  // namespace desktop
