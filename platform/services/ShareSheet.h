#pragma once

#include "platform/services/ShareSheetDelegate.h"
#include "platform/services/ShareTarget.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class Button;
class Image;
class ImageView;
class Label;
class Window;
}

namespace svc {

class ShareClient;

// The share sheet: an overlay on a window's presentation layer (like an alert, so no controller
// appears or disappears under it) that dims the window and slides a panel up from the bottom,
// with the text, the image, one button per target and a cancel button.
class ShareSheet : public ui::View {
public:
    struct Content {
        std::string appKey;
        std::string text;
        std::shared_ptr<ui::Image> image;
        std::vector<ShareTarget> targets;
    };

    static constexpr double kSlideDuration = 0.25;
    static constexpr double kDimmedAlpha = 0.4;

    // Built to cover `window`; show() puts it there.
    static std::shared_ptr<ShareSheet> create(const std::shared_ptr<ui::Window>& window, Content content,
                                              std::weak_ptr<ShareClient> client,
                                              std::weak_ptr<ShareSheetDelegate> delegate);
    explicit ShareSheet(ui::Rect frame);

    std::string className() const override { return "ShareSheet"; }

    void show();
    // Hands the post to the client, then closes. Ignored once the sheet is closing.
    void choose(ShareTarget target);
    void cancel();
    bool isClosing() const { return _closing; }
    // Runs when the sheet has left the window.
    std::function<void()> onClosed;

    const Content& content() const { return _content; }
    const std::vector<std::shared_ptr<ui::Button>>& targetButtons() const { return _targetButtons; }
    const std::shared_ptr<ui::Button>& cancelButton() const { return _cancelButton; }
    const std::shared_ptr<ui::View>& panel() const { return _panel; }
    const std::shared_ptr<ui::View>& backdrop() const { return _backdrop; }
    const std::shared_ptr<ui::Label>& textLabel() const { return _textLabel; }
    const std::shared_ptr<ui::ImageView>& imageView() const { return _imageView; }

private:
    void build();
    void addPreview();
    std::shared_ptr<ui::Button> addRowButton(const std::string& title, double y, const std::function<void()>& action);
    double panelHeight() const;
    ui::Rect shownPanelFrame() const;
    ui::Rect hiddenPanelFrame() const;
    void close(std::function<void(ShareSheetDelegate&)> tell);

    Content _content;
    std::weak_ptr<ShareClient> _client;
    std::weak_ptr<ShareSheetDelegate> _delegate;
    std::weak_ptr<ui::Window> _window;
    std::shared_ptr<ui::View> _backdrop;
    std::shared_ptr<ui::View> _panel;
    std::shared_ptr<ui::Label> _textLabel;
    std::shared_ptr<ui::ImageView> _imageView;
    std::vector<std::shared_ptr<ui::Button>> _targetButtons;
    std::shared_ptr<ui::Button> _cancelButton;
    bool _closing { false };
};

}  // namespace svc
