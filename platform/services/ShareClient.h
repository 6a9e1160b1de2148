#pragma once

#include "platform/services/ChatPayload.h"
#include "platform/services/Outbox.h"
#include "platform/services/ShareSheetDelegate.h"
#include "platform/services/ShareTarget.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {
class Image;
class ViewController;
}

namespace svc {

class ShareSheet;

// Stand-in for the hosted social-sharing service's client. Shares go to the outbox
// (<data folder>/outbox/shares.jsonl, and share.endpoint when set). Create instances with
// std::make_shared: an open share sheet refers back to its client weakly.
class ShareClient : public std::enable_shared_from_this<ShareClient> {
public:
    static ShareClient& shared();

    ShareClient();

    void setAppKey(std::string key);
    const std::string& appKey() const { return _appKey; }

    // The chat service's registration; its secret is kept for the service and never written.
    void registerChatApp(std::string appId, std::string appSecret, std::string homePageUrl);
    const std::string& chatAppId() const { return _chatAppId; }
    const std::string& chatHomePageUrl() const { return _chatHomePageUrl; }
    bool isChatRegistered() const { return !_chatAppId.empty() && !_chatAppSecret.empty(); }

    // Hides from the sheet every named target whose app is not installed (share.installed),
    // in the order named. Each call replaces the previous list.
    void hideNotInstalledTargets(const std::vector<std::string>& names);
    const std::vector<ShareTarget>& hiddenTargets() const { return _hiddenTargets; }
    // The known, not hidden targets among `names`, in the order given.
    std::vector<ShareTarget> visibleTargets(const std::vector<std::string>& names) const;

    // The default share data of the next sheet: link and title of the chat and moments posts.
    ChatPayload& chatSessionData() { return _chatSessionData; }
    ChatPayload& chatTimelineData() { return _chatTimelineData; }
    std::optional<ChatPayload> payloadFor(ShareTarget target) const;

    // Hands one share to the service. True when it reached the outbox file.
    bool post(ShareTarget target, const std::string& appKey, const std::string& text, const std::string& imageName);
    Outbox::Entry entryFor(ShareTarget target, const std::string& appKey, const std::string& text,
                           const std::string& imageName) const;

    // True only for a URL whose scheme this client registered: the chat app id, or "mrl" and
    // the app key. Never logs the URL.
    bool handleOpenURL(std::string_view url) const;

    // Slides the share sheet up over the window that shows the presenter (else the key window):
    // the text, the image, a button for each target named that is known and not hidden, in the
    // order given, and a cancel button. While a sheet is up, another request is ignored.
    // Nothing when there is no window.
    std::shared_ptr<ShareSheet> presentSheet(const std::shared_ptr<ui::ViewController>& presenter,
                                             const std::string& appKey, const std::string& text,
                                             const std::shared_ptr<ui::Image>& image,
                                             const std::vector<std::string>& targets,
                                             const std::shared_ptr<ShareSheetDelegate>& delegate);
    // The sheet on screen, unless it is already closing.
    std::shared_ptr<ShareSheet> openSheet() const;

    Outbox& outbox() { return _outbox; }

private:
    std::vector<std::string> registeredSchemes() const;

    std::string _appKey;
    std::string _chatAppId;
    std::string _chatAppSecret;
    std::string _chatHomePageUrl;
    std::vector<ShareTarget> _hiddenTargets;
    ChatPayload _chatSessionData;
    ChatPayload _chatTimelineData;
    Outbox _outbox { "shares.jsonl" };
    std::weak_ptr<ShareSheet> _openSheet;
};

}  // namespace svc
