/*
 * Builds the gallery in code and keeps three pictures turning through three image views. The
 * joined texts are split into maps keyed by position, which setImage and showCaption read by
 * index. When a page move ends, reloadImage turns the scroll offset into a new index and refills
 * the views around it, then the outer view returns to its centre page. The page dots and the
 * caption follow the same index.
 */
#include "news/gallery/VTScrollViewController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Strings.h"
#include "platform/media/ImageLoader.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Transition.h"

namespace news {
namespace {

constexpr const char* kPlaceholder = "na_mini.fw.png";
constexpr long kOuterTag = 0;
// Zoom views carry tags 1 to 3 and their pictures 4 to 6, so a picture's tag is its zoom view's
// plus 3.
constexpr long kImageTagOffset = 3;
constexpr double kCloseSeconds = 0.3;

ui::Size screenSize() { return ui::Screen::mainScreen().bounds().size; }

// Parts first, first + step, ... of `text` under the keys "0", "1", "2"; parts beyond the
// text are left out, so a short input leaves its keys empty.
std::map<std::string, std::string> partsByKey(const std::string& text, std::size_t first, std::size_t step, int count) {
    const auto parts = fnd::componentsSeparatedBy(text, "|");
    std::map<std::string, std::string> result;
    for (int key = 0; key < count; ++key) {
        const std::size_t part = first + step * static_cast<std::size_t>(key);
        if (part < parts.size())
            result[std::to_string(key)] = parts[part];
    }
    return result;
}

}  // namespace

// The order matters: the outer scroll view must exist before zoom views are added to it, and
// setDefaultImage comes last because it uses the maps, the image views, the page control and the
// label. _first_pan must be 0 by then for reloadImage to take its first step.
void VTScrollViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    _first_pan = 0;
    loadImageData();
    addScrollView();
    addImageViews();
    addPageControl();
    addLabel();
    addBackBtn();
    setDefaultImage();
}

void VTScrollViewController::loadImageData() {
    // "a|b|c|d|e|f" gives "0": b, "1": d, "2": f; the parts between are the ones the picture-set
    // row shows as thumbnails.
    _imageData = partsByKey(_show_link, 1, 2, 3);
    imageNameArray = partsByKey(_show_subtitle, 0, 1, 3);
    // Stays 3 even when the texts have fewer parts; valueFor then yields "" for the absent ones.
    _imageCount = 3;
}

void VTScrollViewController::addScrollView() {
    const auto size = screenSize();
    _scrollView = ui::View::create<ui::ScrollView>(ui::Rect(0, 0, size.width, size.height));
    _scrollView->setBackgroundColor(ui::Color::rgb(0, 0, 0, 1));
    _scrollView->setDelegate(*this);
    _scrollView->setContentSize(ui::Size(3 * size.width, size.height));
    // The gallery opens on the left page, which holds picture 0; the centre becomes the resting
    // page after the first swipe.
    _scrollView->setContentOffset(ui::Point(0, 0), false);
    _scrollView->setPagingEnabled(true);
    _scrollView->setTag(kOuterTag);
    _scrollView->setShowsHorizontalScrollIndicator(false);
    view()->addSubview(_scrollView);
}

std::shared_ptr<ui::ScrollView> VTScrollViewController::makeZoomView(double x, long tag) {
    const auto size = screenSize();
    auto zoomView = ui::View::create<ui::ScrollView>(ui::Rect(x, 0, size.width, size.height));
    zoomView->setMaximumZoomScale(2.0);
    zoomView->setMinimumZoomScale(0.5);
    zoomView->setTag(tag);
    zoomView->setDelegate(*this);
    // With its own scrolling off, a zoom view leaves drags to the outer paging view.
    zoomView->setScrollEnabled(false);
    _scrollView->addSubview(zoomView);
    return zoomView;
}

std::shared_ptr<ui::ImageView> VTScrollViewController::addImageView(ui::ScrollView& zoomView, long tag) {
    const auto size = screenSize();
    auto imageView = ui::View::create<ui::ImageView>(ui::Rect(0, 0, size.width, size.height));
    imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    imageView->setTag(tag);
    imageView->setUserInteractionEnabled(true);
    imageView->setMultipleTouchEnabled(true);
    zoomView.addSubview(imageView);
    return imageView;
}

void VTScrollViewController::addImageViews() {
    const double width = screenSize().width;
    // Pages sit at 0, one and two screen widths. Each pair of tags (1 and 4, 2 and 5, 3 and 6)
    // must keep the offset that viewForZoomingInScrollView searches by.
    _scv_left = makeZoomView(0, 1);
    _scv_left->setMultipleTouchEnabled(true);
    _scv_center = makeZoomView(width, 2);
    _scv_right = makeZoomView(2 * width, 3);
    _leftImageView = addImageView(*_scv_left, 4);
    _centerImageView = addImageView(*_scv_center, 5);
    _rightImageView = addImageView(*_scv_right, 6);
}

void VTScrollViewController::addPageControl() {
    const auto size = screenSize();
    _pageControl = ui::View::create<ui::PageControl>();
    const auto dots = ui::PageControl::sizeForNumberOfPages(_imageCount);
    _pageControl->setBounds(ui::Rect(0, 0, dots.width, dots.height));
    // 65 above the bottom edge puts the dots' centre 15 above the top of the back button.
    _pageControl->setCenter(ui::Point(size.width * 0.5, size.height - 65));
    _pageControl->setPageIndicatorTintColor(ui::Color::rgb(193, 219, 249, 1));
    _pageControl->setCurrentPageIndicatorTintColor(ui::Color::rgb(0, 150, 255, 1));
    _pageControl->setNumberOfPages(_imageCount);
    _pageControl->setCurrentPage(_currentImageIndex);
    view()->addSubview(_pageControl);
}

void VTScrollViewController::addLabel() {
    // No height yet: showCaption sets the final frame once there is a text to measure.
    _label = ui::View::create<ui::Label>(ui::Rect(10, 10, screenSize().width - 20, 0));
    _label->setTextAlignment(ui::TextAlignment::Left);
    _label->setTextColor(ui::Color::white(1.0, 1.0));
    _label->setNumberOfLines(0);
    _label->setBackgroundColor(ui::Color::white(1.0, 0.15));
    view()->addSubview(_label);
}

void VTScrollViewController::addBackBtn() {
    const auto size = screenSize();
    _backbtn = ui::View::create<ui::Button>(ui::Rect(10, size.height - 50, size.width - 20, 50));
    _backbtn->setTitle("返 回", ui::ControlStateNormal);
    _backbtn->setBackgroundColor(ui::Color::white(1.0, 0.3));
    _backbtn->addTarget(std::static_pointer_cast<VTScrollViewController>(sharedController()),
                        &VTScrollViewController::back, ui::ControlEventTouchUpInside);
    view()->addSubview(_backbtn);
}

void VTScrollViewController::setDefaultImage() {
    setImage(_leftImageView, 0);
    setImage(_centerImageView, 1);
    setImage(_rightImageView, 2);
    _currentImageIndex = 0;
    _pageControl->setCurrentPage(0);
    showCaption(0);
    // With _first_pan 0 this moves the index from 0 to 1 and puts pictures 0, 1, 2 left, centre
    // and right, as they already are. The left page is still the visible one, so caption and dots
    // stay at 0.
    reloadImage();
}

void VTScrollViewController::reloadImage() {
    const double x = _scrollView->contentOffset().x;
    const double width = screenSize().width;
    const int n = _imageCount;
    // Right of the centre page means one picture on: from index 2, (2 + 1) % 3 is 0. The very
    // first call counts as such a step whatever the offset.
    if (x > width || _first_pan == 0) {
        _currentImageIndex = (_currentImageIndex + 1) % n;
        _first_pan = 1;
    } else if (x < width) {
        // Adding n keeps the remainder from going negative: from index 0, (0 + 3 - 1) % 3 is 2. At
        // exactly one width neither branch runs, which is right for the first swipe, as the index
        // is already 1 when the centre page is reached.
        _currentImageIndex = (_currentImageIndex + n - 1) % n;
        _first_pan = 1;
    }
    // The views are about to show other pictures, so a zoom made on the previous one must not
    // carry over.
    _scv_left->setZoomScale(1.0, false);
    _scv_right->setZoomScale(1.0, false);
    _scv_center->setZoomScale(1.0, false);
    setImage(_centerImageView, _currentImageIndex);
    setImage(_leftImageView, (_currentImageIndex + n - 1) % n);
    setImage(_rightImageView, (_currentImageIndex + 1) % n);
    fnd::log("gallery page ", _currentImageIndex, " offset ", x);
}

std::shared_ptr<ui::View> VTScrollViewController::viewForZoomingInScrollView(ui::ScrollView& scrollView) {
    const long tag = scrollView.tag();
    // The outer view gets no zoom target, so it pages without zooming.
    if (tag == kOuterTag)
        return nullptr;
    // Found by tag rather than by position: zoom view 2 yields the subview tagged 5.
    for (const auto& subview : scrollView.subviews())
        if (subview->tag() == tag + kImageTagOffset)
            return subview;
    return nullptr;
}

void VTScrollViewController::scrollViewDidEndDecelerating(ui::ScrollView& /*scrollView*/) {
    // Must run before the offset is reset, since it reads the direction from it. After it the
    // centre view holds the picture just swiped to, so the unanimated jump back shows the same
    // picture.
    reloadImage();
    _scrollView->setContentOffset(ui::Point(screenSize().width, 0), false);
    _pageControl->setCurrentPage(_currentImageIndex);
    showCaption(_currentImageIndex);
}

void VTScrollViewController::back(ui::Control& /*sender*/) {
    // The push transition supplies the movement, hence the dismissal without animation.
    ui::Transition::pushOnWindowOf(*view(), ui::Transition::Subtype::FromLeft, kCloseSeconds);
    dismissViewControllerAnimated(false);
}

std::string VTScrollViewController::imageAddressShownBy(const ui::ImageView& imageView) const {
    auto found = _addressShown.find(&imageView);
    return found == _addressShown.end() ? std::string() : found->second;
}

void VTScrollViewController::setImage(const std::shared_ptr<ui::ImageView>& imageView, int index) {
    const std::string address = valueFor(_imageData, index);
    // Keyed by the view's raw pointer; the controller's own members keep the three views alive. An
    // absent picture is recorded as "".
    _addressShown[imageView.get()] = address;
    media::setImage(imageView, address, ui::Image::imageNamed(kPlaceholder));
}

void VTScrollViewController::showCaption(int index) {
    _label->setTextColor(ui::Color::white(1.0, 1.0));
    // Set before measuring, because the height is computed from the label's own text.
    _label->setText(valueFor(imageNameArray, index));
    const double width = screenSize().width;
    // Unbounded height: a long caption grows the label downward as far as it needs.
    const double height = ui::measureText(_label->text().value_or(""), _label->font(), view()->bounds().size.width - 20);
    _label->setFrame(ui::Rect(10, 30, width - 20, height));
}

std::string VTScrollViewController::valueFor(const std::map<std::string, std::string>& values, int index) {
    auto found = values.find(std::to_string(index));
    return found == values.end() ? std::string() : found->second;
}

}  // namespace news
