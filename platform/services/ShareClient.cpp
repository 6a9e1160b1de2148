/*
 * Holds the app registrations and share defaults, decides which targets a sheet offers, and turns
 * a chosen target into an outbox entry. Presenting a sheet filters the targets, finds a window and
 * passes the sheet a weak reference to this client; the sheet later calls back into post with what
 * the user chose. The client in turn keeps only a weak reference to the open sheet, so neither
 * keeps the other alive. It also decides whether an opened URL belongs to a registered scheme.
 */
#include "platform/services/ShareClient.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/Url.h"
#include "platform/services/ShareSheet.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace svc {

namespace {

constexpr std::string_view kAppKeySchemePrefix = "mrl";

bool contains(const std::vector<std::string>& list, std::string_view item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

ShareClient& ShareClient::shared() {
    // Has to be owned by a shared_ptr: weak_from_this would otherwise be empty, and a sheet would
    // find no client to post through.
    static const auto client = std::make_shared<ShareClient>();
    return *client;
}

ShareClient::ShareClient() = default;

void ShareClient::setAppKey(std::string key) { _appKey = std::move(key); }

void ShareClient::registerChatApp(std::string appId, std::string appSecret, std::string homePageUrl) {
    _chatAppId = std::move(appId);
    _chatAppSecret = std::move(appSecret);
    _chatHomePageUrl = std::move(homePageUrl);
}

void ShareClient::hideNotInstalledTargets(const std::vector<std::string>& names) {
    const auto installed = fnd::Settings::current().shareInstalled();
    // Cleared first, so an empty list of names unhides everything.
    _hiddenTargets.clear();
    for (const auto target : shareTargetsNamed(names))
        if (!contains(installed, shareTargetName(target)))
            _hiddenTargets.push_back(target);
}

std::vector<ShareTarget> ShareClient::visibleTargets(const std::vector<std::string>& names) const {
    auto targets = shareTargetsNamed(names);
    std::erase_if(targets, [this](ShareTarget target) {
        return std::find(_hiddenTargets.begin(), _hiddenTargets.end(), target) != _hiddenTargets.end();
    });
    return targets;
}

std::optional<ChatPayload> ShareClient::payloadFor(ShareTarget target) const {
    if (target == ShareTarget::wxsession)
        return _chatSessionData;
    if (target == ShareTarget::wxtimeline)
        return _chatTimelineData;
    return std::nullopt;
}

Outbox::Entry ShareClient::entryFor(ShareTarget target, const std::string& appKey, const std::string& text,
                                    const std::string& imageName) const {
    Outbox::Entry entry;
    entry["target"] = shareTargetName(target);
    entry["text"] = text;
    // Only the two chat targets have a payload, so entries for the others carry no link or title
    // member. The entry type keeps insertion order, which makes the order of these assignments the
    // order of members in the written line.
    if (const auto payload = payloadFor(target)) {
        entry["link"] = payload->link;
        entry["title"] = payload->title;
    }
    entry["image"] = imageName;
    entry["app_key"] = appKey;
    entry["time"] = Outbox::timestamp(fnd::Date::now());
    return entry;
}

bool ShareClient::post(ShareTarget target, const std::string& appKey, const std::string& text, const std::string& imageName) {
    // The endpoint is looked up for each share, and without one the share is only written to the
    // file.
    return _outbox.deliver(entryFor(target, appKey, text, imageName), fnd::Settings::current().shareEndpoint());
}

std::vector<std::string> ShareClient::registeredSchemes() const {
    std::vector<std::string> schemes;
    if (!_chatAppId.empty())
        schemes.push_back(fnd::asciiLowercased(_chatAppId));
    // Schemes are case-insensitive, so both are kept in lower case: an app key of "12AB" registers
    // "mrl12ab". An empty key registers nothing, which keeps a bare "mrl" from matching.
    if (!_appKey.empty())
        schemes.push_back(fnd::asciiLowercased(std::string(kAppKeySchemePrefix) + _appKey));
    return schemes;
}

bool ShareClient::handleOpenURL(std::string_view url) const {
    const auto parsed = fnd::Url::parse(url);
    const bool handled = parsed && contains(registeredSchemes(), parsed->scheme());
    fnd::log("reopen URL ", handled ? "handled" : "not handled");
    return handled;
}

std::shared_ptr<ShareSheet> ShareClient::openSheet() const {
    auto sheet = _openSheet.lock();
    // A sheet sliding out counts as gone, so a new one can be presented before the old one has
    // left the window.
    return sheet && !sheet->isClosing() ? sheet : nullptr;
}

std::shared_ptr<ShareSheet> ShareClient::presentSheet(const std::shared_ptr<ui::ViewController>& presenter,
                                                      const std::string& appKey, const std::string& text,
                                                      const std::shared_ptr<ui::Image>& image,
                                                      const std::vector<std::string>& targets,
                                                      const std::shared_ptr<ShareSheetDelegate>& delegate) {
    if (openSheet())
        return nullptr;
    auto window = presenter ? presenter->view()->window() : nullptr;
    if (!window)
        window = ui::Application::sharedApplication().keyWindow();
    if (!window) {
        fnd::log("share sheet: no window to show it in");
        return nullptr;
    }
    // The target list is fixed here; hiding targets later does not change a sheet already created.
    auto sheet = ShareSheet::create(window, { appKey, text, image, visibleTargets(targets) }, weak_from_this(), delegate);
    _openSheet = sheet;
    sheet->show();
    return sheet;
}

}  // namespace svc
