#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace ui {

// A drag: begins once its touches' centroid has moved more than kBeginDistance points from where
// they came down, then reports changes until the last touch lifts.
class PanGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kBeginDistance = 10;

    std::string className() const override { return "UIPanGestureRecognizer"; }

    // Cumulative since the touch came down (so it already holds the first 10 points at Began),
    // converted to the view's coordinates as a vector.
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second over the last moves, in the view's coordinates.
    Point velocityInView(const View* view) const;

protected:
    // Asked once, when the drag passes kBeginDistance, with the translation in this recognizer's
    // view. False fails the recognizer: a scroll view's pan refuses a drag along an axis in which
    // it cannot scroll, so an ancestor's recognizer takes it.
    virtual bool shouldBeginWithTranslation(Point /*translation*/) { return true; }

    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void reset() override;

private:
    Point windowTranslation() const { return centroid() - _origin; }
    void keepTranslationAcross();
    void sample();

    // Window point at which the translation is zero.
    Point _origin;
    Point _lastCentroid;
    MotionSamples _samples;
};

}  // namespace ui
