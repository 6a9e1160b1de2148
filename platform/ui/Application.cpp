/*
 * Holds the shared Application, runs its launch and shutdown, and passes application events to its
 * delegate. ApplicationMain looks up the delegate class, makes a fresh application, posts
 * finishLaunching and stays in the host's run; terminate asks the host to stop. The deliver
 * methods post to the main run loop and hold the application only weakly, so the delegate hears of
 * an event in a later turn, not inside the call.
 */
#include "platform/ui/Application.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

std::shared_ptr<Application>& sharedSlot() {
    static std::shared_ptr<Application> application = std::make_shared<Application>();
    return application;
}

}  // namespace

Application& Application::sharedApplication() { return *sharedSlot(); }

// References returned by sharedApplication before this do not keep the old application alive; a
// shared pointer, such as the one in ApplicationMain, does.
void Application::resetSharedApplication() { sharedSlot() = std::make_shared<Application>(); }

void Application::postToDelegate(std::optional<ApplicationState> newState, DelegateCall call) {
    // Bound to this application: a reset before the turn comes drops the call.
    std::weak_ptr<Responder> weak = weak_from_this();
    fnd::RunLoop::main().post([weak, newState, call = std::move(call)] {
        auto strong = std::static_pointer_cast<Application>(weak.lock());
        if (!strong)
            return;
        // The state changes first, so the delegate already reads the new one, and it changes even
        // when no delegate is set.
        if (newState)
            strong->_state = *newState;
        if (auto delegate = strong->_delegate)
            call(*delegate, *strong);
    });
}

void Application::deliverOpenURL(std::string url, std::optional<std::string> sourceApplication,
                                 std::optional<std::string> annotation, std::function<void(bool)> answered) {
    std::weak_ptr<Responder> weak = weak_from_this();
    fnd::RunLoop::main().post([weak, url = std::move(url), sourceApplication = std::move(sourceApplication),
                               annotation = std::move(annotation), answered = std::move(answered)] {
        auto strong = std::static_pointer_cast<Application>(weak.lock());
        bool handled = false;
        if (strong && strong->_delegate)
            handled = strong->_delegate->openURL(*strong, url, sourceApplication, annotation);
        // Called with false when the application is gone or has no delegate, so the sender still
        // gets an answer.
        if (answered)
            answered(handled);
    });
}

void Application::deliverWillResignActive() {
    postToDelegate(ApplicationState::Inactive, [](auto& d, auto& a) { d.applicationWillResignActive(a); });
}

void Application::deliverDidEnterBackground() {
    postToDelegate(ApplicationState::Background, [](auto& d, auto& a) { d.applicationDidEnterBackground(a); });
}

void Application::deliverWillEnterForeground() {
    postToDelegate(ApplicationState::Inactive, [](auto& d, auto& a) { d.applicationWillEnterForeground(a); });
}

void Application::deliverDidBecomeActive() {
    postToDelegate(ApplicationState::Active, [](auto& d, auto& a) { d.applicationDidBecomeActive(a); });
}

void Application::terminate() {
    if (_host)
        _host->stop();
}

// Launch and activation in one turn, before anything the launch posted.
void Application::finishLaunching() {
    if (_delegate)
        _delegate->didFinishLaunchingWithOptions(*this, {});
    // Set between the two calls: the launch call still sees the earlier state, the activation call
    // sees Active.
    _state = ApplicationState::Active;
    if (_delegate)
        _delegate->applicationDidBecomeActive(*this);
}

int ApplicationMain(int argc, char** argv, std::string_view delegateClassName, std::shared_ptr<Host> host) {
    auto delegate = std::dynamic_pointer_cast<ApplicationDelegate>(fnd::classFromString(delegateClassName));
    // A class that is not an ApplicationDelegate also ends up null here. Returning before the
    // reset leaves the shared application as it was.
    if (!delegate) {
        fnd::logAlways("ApplicationMain: no application delegate class named \"" + std::string(delegateClassName) +
                       "\"");
        return 1;
    }
    Application::resetSharedApplication();
    auto application = sharedSlot();
    // A null argv gives no arguments, and a null entry becomes an empty string so that later
    // positions do not shift.
    for (int i = 0; argv && i < argc; ++i)
        application->_arguments.emplace_back(argv[i] ? argv[i] : "");
    application->setDelegate(delegate);
    application->setHost(host ? std::move(host) : Host::makeDefault());
    // Queued before the host runs; the captured pointer keeps this application alive for its
    // launch even if the shared one is reset first.
    fnd::RunLoop::main().post([application] { application->finishLaunching(); });
    const int code = application->_host->run(*application);
    delegate->applicationWillTerminate(*application);
    return code;
}

}  // namespace ui
