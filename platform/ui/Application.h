#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ApplicationDelegate.h"
#include "platform/ui/Host.h"
#include "platform/ui/Responder.h"

namespace ui {

class Window;

enum class ApplicationState { Active, Inactive, Background };

// The running application: its delegate, its host and its key window. One per process.
class Application : public Responder {
public:
    static Application& sharedApplication();
    // A fresh shared application with no delegate, host or window (ApplicationMain, tests).
    static void resetSharedApplication();

    std::string className() const override { return "UIApplication"; }

    std::shared_ptr<ApplicationDelegate> delegate() const { return _delegate; }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { _delegate = std::move(delegate); }
    // Nothing until a host is set (ApplicationMain sets one).
    Host* host() const { return _host.get(); }
    void setHost(std::shared_ptr<Host> host) { _host = std::move(host); }

    // The window last made key and visible, while someone keeps it.
    std::shared_ptr<Window> keyWindow() const { return _keyWindow.lock(); }
    void setKeyWindow(const std::shared_ptr<Window>& window) { _keyWindow = window; }

    ApplicationState applicationState() const { return _state; }
    const std::vector<std::string>& arguments() const { return _arguments; }

    // --- From the host: callable from any thread; each reaches the delegate on the main loop ---
    // `answered` gets the delegate's answer (false without a delegate).
    void deliverOpenURL(std::string url, std::optional<std::string> sourceApplication,
                        std::optional<std::string> annotation, std::function<void(bool)> answered = {});
    void deliverWillResignActive();
    void deliverDidEnterBackground();
    void deliverWillEnterForeground();
    void deliverDidBecomeActive();

    // Ends the host's loop; applicationWillTerminate follows when ApplicationMain returns.
    void terminate();

private:
    friend int ApplicationMain(int, char**, std::string_view, std::shared_ptr<Host>);
    using DelegateCall = std::function<void(ApplicationDelegate&, Application&)>;
    void postToDelegate(std::optional<ApplicationState> newState, DelegateCall call);
    void finishLaunching();

    std::shared_ptr<ApplicationDelegate> _delegate;
    std::shared_ptr<Host> _host;
    std::weak_ptr<Window> _keyWindow;
    ApplicationState _state { ApplicationState::Inactive };
    std::vector<std::string> _arguments;
};

// Creates the shared application and the delegate of the registered class delegateClassName,
// calls its didFinishLaunchingWithOptions in the first turn of the main loop, and runs the loop
// through the host (the default host when none is given). Returns the host's exit code, or 1
// when no ApplicationDelegate is registered under that name.
int ApplicationMain(int argc, char** argv, std::string_view delegateClassName, std::shared_ptr<Host> host = nullptr);

}  // namespace ui
