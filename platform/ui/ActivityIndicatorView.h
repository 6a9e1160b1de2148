#pragma once

#include "platform/ui/View.h"

namespace ui {

// Values as the platform numbers them.
enum class ActivityIndicatorViewStyle { WhiteLarge = 0, White = 1, Gray = 2 };

// A spinner. Hidden while stopped unless hidesWhenStopped is switched off; the renderer turns its
// spokes from animationStartTime() at kSpinPeriod a turn.
class ActivityIndicatorView : public View {
public:
    static constexpr double kSpinPeriod = 1.0;
    static constexpr int kSpokes = 12;

    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);
    explicit ActivityIndicatorView(Rect frame);

    std::string className() const override { return "UIActivityIndicatorView"; }

    ActivityIndicatorViewStyle activityIndicatorViewStyle() const { return _style; }
    void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style);
    // Gray for the gray style, white otherwise, unless set.
    Color color() const;
    void setColor(std::optional<Color> color) { _color = color; }

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return _animating; }
    bool hidesWhenStopped() const { return _hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);

    // Run-loop time of the last start.
    double animationStartTime() const { return _startTime; }
    // The spoke drawn brightest at `time`.
    int leadingSpokeAt(double time) const;

    static Size sizeForStyle(ActivityIndicatorViewStyle style);

private:
    ActivityIndicatorViewStyle _style { ActivityIndicatorViewStyle::White };
    std::optional<Color> _color;
    bool _animating { false };
    bool _hidesWhenStopped { true };
    double _startTime { 0 };
};

}  // namespace ui
