#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"

namespace ui {

class Application;

using LaunchOptions = std::map<std::string, std::string>;

// The app's own object behind ApplicationMain, created by its registered class name. Every
// callback runs on the main thread; the defaults do nothing.
class ApplicationDelegate : public fnd::Object {
public:
    std::string className() const override { return "UIResponder"; }

    // In the first turn of the main loop.
    virtual bool didFinishLaunchingWithOptions(Application& application, const LaunchOptions& options) {
        (void)application;
        (void)options;
        return true;
    }
    // A URL another program asked this one to open, as that program wrote it (not checked).
    virtual bool openURL(Application& application, const std::string& url,
                         const std::optional<std::string>& sourceApplication,
                         const std::optional<std::string>& annotation) {
        (void)application;
        (void)url;
        (void)sourceApplication;
        (void)annotation;
        return false;
    }
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
};

}  // namespace ui
