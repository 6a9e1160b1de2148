/*
 * Builds the sheet's views, slides the panel in and out, and reports how the sheet ended. create
 * makes the view and fills in its content before build lays out the preview, the target rows and
 * the cancel row; show then adds it to the window and animates it in. A tap leads to choose or
 * cancel, and both end in close, which lets only the first of them through by way of the closing
 * flag. The client, the delegate and the window are held weakly and looked up at the moment of
 * use.
 */
#include "platform/services/ShareSheet.h"

#include "platform/services/ShareClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace svc {

namespace {

constexpr double kPadding = 12;
constexpr double kPreviewSide = 60;
constexpr double kRowHeight = 44;
constexpr double kCancelGap = 8;
constexpr double kTextFontSize = 14;
constexpr double kButtonFontSize = 17;
constexpr int kTextLines = 3;
constexpr const char* kCancelTitle = "取消";

const ui::Color kPanelColor = ui::Color::white(0.94);
const ui::Color kRowColor = ui::Color::whiteColor();
const ui::Color kTitleColor = ui::Color::white(0.2);

}  // namespace

std::shared_ptr<ShareSheet> ShareSheet::create(const std::shared_ptr<ui::Window>& window, Content content,
                                               std::weak_ptr<ShareClient> client,
                                               std::weak_ptr<ShareSheetDelegate> delegate) {
    auto sheet = View::create<ShareSheet>(window->bounds());
    sheet->_content = std::move(content);
    sheet->_client = std::move(client);
    sheet->_delegate = std::move(delegate);
    sheet->_window = window;
    // Comes after the fields are set because the panel's height depends on the number of targets,
    // and outside the constructor because the button actions need a shared pointer to the sheet.
    sheet->build();
    return sheet;
}

ShareSheet::ShareSheet(ui::Rect frame) : View(frame) {
    setBackgroundColor(ui::Color::clearColor());
    setOpaque(false);
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
}

void ShareSheet::build() {
    _backdrop = View::create(bounds());
    // The dimming is in the colour's own alpha, which leaves the view's alpha free to run from 0
    // to 1 in the animations.
    _backdrop->setBackgroundColor(ui::Color::white(0, kDimmedAlpha));
    _backdrop->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    addSubview(_backdrop);

    _panel = View::create(hiddenPanelFrame());
    _panel->setBackgroundColor(kPanelColor);
    // The flexible top margin keeps the panel at the bottom edge when the sheet changes height.
    _panel->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    addSubview(_panel);

    addPreview();
    // Rows start below the preview, at 12 * 2 + 60 = 84. With three targets they sit at 84, 128
    // and 172, and the cancel button at 216 + 8 = 224. panelHeight repeats this sum, so a change
    // to the layout has to be made in both.
    double y = kPadding * 2 + kPreviewSide;
    // The sheet owns its buttons and they own these actions, so a strong reference here would be a
    // cycle that keeps the sheet alive for good.
    std::weak_ptr<ShareSheet> weakSelf = std::static_pointer_cast<ShareSheet>(sharedView());
    for (const auto target : _content.targets) {
        _targetButtons.push_back(addRowButton(std::string(shareTargetDisplayName(target)), y, [weakSelf, target] {
            if (auto self = weakSelf.lock())
                self->choose(target);
        }));
        y += kRowHeight;
    }
    _cancelButton = addRowButton(kCancelTitle, y + kCancelGap, [weakSelf] {
        if (auto self = weakSelf.lock())
            self->cancel();
    });
}

void ShareSheet::addPreview() {
    const double width = bounds().size.width;
    _imageView = View::create<ui::ImageView>(ui::Rect(kPadding, kPadding, kPreviewSide, kPreviewSide));
    _imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    _imageView->setImage(_content.image);
    _panel->addSubview(_imageView);

    const double textX = kPadding * 2 + kPreviewSide;
    // The label takes what is left beside the image: on a width of 320 it starts at 84 and is 320
    // - 84 - 12 = 224 wide.
    _textLabel = View::create<ui::Label>(ui::Rect(textX, kPadding, width - textX - kPadding, kPreviewSide));
    _textLabel->setText(_content.text);
    _textLabel->setFont(ui::Font::systemFontOfSize(kTextFontSize));
    _textLabel->setTextColor(kTitleColor);
    _textLabel->setNumberOfLines(kTextLines);
    _textLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    _panel->addSubview(_textLabel);
}

std::shared_ptr<ui::Button> ShareSheet::addRowButton(const std::string& title, double y, const std::function<void()>& action) {
    // Half a point short of the row height, so a thin line of the panel's colour shows between
    // rows.
    auto button = View::create<ui::Button>(ui::Rect(0, y, bounds().size.width, kRowHeight - 0.5));
    button->setBackgroundColor(kRowColor);
    button->setTitle(title);
    button->setTitleColor(kTitleColor);
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(kButtonFontSize));
    button->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    button->addTarget([action](ui::Control&) { action(); }, ui::ControlEventTouchUpInside);
    _panel->addSubview(button);
    return button;
}

double ShareSheet::panelHeight() const {
    const auto rows = static_cast<double>(_content.targets.size());
    return kPadding * 2 + kPreviewSide + rows * kRowHeight + kCancelGap + kRowHeight;
}

ui::Rect ShareSheet::shownPanelFrame() const {
    const auto size = bounds().size;
    // With three targets the panel is 268 high, so in a sheet 480 high it rests at 212 and slides
    // in from 480.
    return ui::Rect(0, size.height - panelHeight(), size.width, panelHeight());
}

ui::Rect ShareSheet::hiddenPanelFrame() const {
    const auto size = bounds().size;
    return ui::Rect(0, size.height, size.width, panelHeight());
}

void ShareSheet::show() {
    const auto window = _window.lock();
    if (!window)
        return;
    window->addPresentedView(sharedView());
    // The backdrop has to start clear for the fade to be seen; build has already placed the panel
    // below the bottom edge.
    _backdrop->setAlpha(0);
    View::animate(kSlideDuration, [this] {
        _backdrop->setAlpha(1);
        _panel->setFrame(shownPanelFrame());
    });
}

void ShareSheet::choose(ShareTarget target) {
    if (_closing)
        return;
    if (auto client = _client.lock())
        client->post(target, _content.appKey, _content.text,
                     _content.image ? _content.image->name().value_or("") : std::string());
    close([target](ShareSheetDelegate& delegate) { delegate.didFinishShare(target); });
}

void ShareSheet::cancel() {
    if (_closing)
        return;
    close([](ShareSheetDelegate& delegate) { delegate.didCancelShare(); });
}

void ShareSheet::close(std::function<void(ShareSheetDelegate&)> tell) {
    // Still taking touches while it slides out, so none reach the page beneath.
    _closing = true;
    // Held by the completion block, so the sheet outlives its slide even when nobody else keeps
    // it.
    auto self = std::static_pointer_cast<ShareSheet>(sharedView());
    View::animate(kSlideDuration, [this] {
        _backdrop->setAlpha(0);
        _panel->setFrame(hiddenPanelFrame());
    }, [self, tell = std::move(tell)] {
        // The sheet leaves the window before anyone is told, so onClosed and then the delegate run
        // with it already gone.
        if (auto window = self->_window.lock())
            window->removePresentedView(self);
        if (self->onClosed)
            self->onClosed();
        if (auto delegate = self->_delegate.lock())
            tell(*delegate);
    });
}

}  // namespace svc
