/*
 * Works out which picture to show from the time elapsed since startAnimating(), read from the main
 * run loop's clock. No timer advances frames: isAnimating(), displayedImage() and imageRect()
 * compute their answer on each call. Changing the duration, repeat count or images therefore
 * affects a run already in progress.
 */
#include "platform/ui/ImageView.h"

#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"

namespace ui {

namespace {

double now() { return fnd::RunLoop::main().now(); }

}  // namespace

ImageView::ImageView(Rect frame) : View(frame) { setUserInteractionEnabled(false); }

// The size is read before the pointer is moved into the member; a null image gives an empty frame.
ImageView::ImageView(std::shared_ptr<Image> image)
    : ImageView(image ? Rect(Point {}, image->size()) : Rect {}) {
    _image = std::move(image);
}

void ImageView::setAnimationImages(std::vector<std::shared_ptr<Image>> images) {
    _animationImages = std::move(images);
    if (_animationImages.empty())
        _animationStart.reset();
}

double ImageView::passDuration() const {
    if (_animationDuration > 0)
        return _animationDuration;
    // 15 images with no duration set make a pass of 0.5 s.
    return static_cast<double>(_animationImages.size()) / 30.0;
}

void ImageView::startAnimating() {
    if (_animationImages.empty())
        return;
    // Starting again while playing starts the run over.
    _animationStart = now();
    const double passes = _animationRepeatCount > 0 ? static_cast<double>(_animationRepeatCount) : Animation::forever;
    Animator::noteBusyUntil(*_animationStart + passDuration() * passes);
}

void ImageView::stopAnimating() { _animationStart.reset(); }

bool ImageView::isAnimating() const {
    if (!_animationStart || _animationImages.empty())
        return false;
    if (_animationRepeatCount <= 0)
        return true;
    // The tolerance lets a query at the computed end count as finished despite rounding error.
    const double runLength = passDuration() * static_cast<double>(_animationRepeatCount);
    return now() - *_animationStart < runLength - kAnimationTimeTolerance;
}

std::shared_ptr<Image> ImageView::displayedImage() const {
    if (!isAnimating())
        return _image;
    // isAnimating() has established that a start time is set and the list is not empty, so the
    // division and index are valid.
    const double frameTime = passDuration() / static_cast<double>(_animationImages.size());
    // The tolerance keeps a query on a frame boundary from rounding down to the previous frame.
    // With 4 images over 2 s, 2.6 s is frame 5, which wraps to index 1.
    const double frames = std::floor((now() - *_animationStart) / frameTime + kAnimationTimeTolerance);
    const auto index = static_cast<std::size_t>(std::fmod(frames, static_cast<double>(_animationImages.size())));
    return _animationImages[index];
}

Rect ImageView::imageRect() const {
    auto shown = displayedImage();
    if (!shown)
        return {};
    return fitRect(shown->size(), bounds(), contentMode());
}

}  // namespace ui
