#pragma once

#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

class Image;

// Shows an image placed by the content mode, or plays animationImages. Takes no touches unless
// user interaction is switched on.
//
// Frame animation: startAnimating() plays the frames in order, each for animationDuration / n
// seconds (animationDuration is one pass; 0 means n / 30 s), animationRepeatCount passes (0 =
// without end), then shows image() again. Hiding the view does not stop it.
class ImageView : public View {
public:
    explicit ImageView(Rect frame = {});
    // Sized to the image (in points), at the origin.
    explicit ImageView(std::shared_ptr<Image> image);

    std::string className() const override { return "UIImageView"; }

    std::shared_ptr<Image> image() const { return _image; }
    virtual void setImage(std::shared_ptr<Image> image) { _image = std::move(image); }

    const std::vector<std::shared_ptr<Image>>& animationImages() const { return _animationImages; }
    void setAnimationImages(std::vector<std::shared_ptr<Image>> images);
    double animationDuration() const { return _animationDuration; }
    void setAnimationDuration(double seconds) { _animationDuration = seconds; }
    long animationRepeatCount() const { return _animationRepeatCount; }
    void setAnimationRepeatCount(long count) { _animationRepeatCount = count; }

    void startAnimating();
    void stopAnimating();
    // False again once a counted run has played out.
    bool isAnimating() const;

    // What is shown at the run loop's current time: the animation frame while playing, else the image.
    std::shared_ptr<Image> displayedImage() const;
    // Where displayedImage() is drawn in the bounds, by the content mode (empty with no image).
    Rect imageRect() const;

private:
    double passDuration() const;

    std::shared_ptr<Image> _image;
    std::vector<std::shared_ptr<Image>> _animationImages;
    double _animationDuration { 0 };
    long _animationRepeatCount { 0 };
    std::optional<double> _animationStart;
};

}  // namespace ui
