#pragma once

#include <optional>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/GestureRecognizer.h"

namespace ui {

// Recognized when the required number of taps lift without any finger moving more than
// kAllowableMovement points; each next tap must come down within kMaximumTapInterval of the last
// lift and kMaximumTapDistance of it (the touch's tapCount says so), or counting starts again.
class TapGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kAllowableMovement = 10;
    static constexpr double kMaximumTapInterval = 0.35;
    static constexpr double kMaximumTapDistance = 20;

    ~TapGestureRecognizer() override;
    std::string className() const override { return "UITapGestureRecognizer"; }

    int numberOfTapsRequired() const { return _tapsRequired; }
    void setNumberOfTapsRequired(int taps) { _tapsRequired = std::max(1, taps); }
    std::size_t numberOfTouchesRequired() const { return _touchesRequired; }
    void setNumberOfTouchesRequired(std::size_t touches) { _touchesRequired = std::max<std::size_t>(1, touches); }

protected:
    void touchesBegan(const TouchSet& touches) override;
    void touchesMoved(const TouchSet& touches) override;
    void touchesEnded(const TouchSet& touches) override;
    void reset() override;
    bool awaitsNextTouch() const override { return _tapsSoFar > 0; }

private:
    void waitForNextTap();
    void cancelWait();

    int _tapsRequired { 1 };
    std::size_t _touchesRequired { 1 };
    int _tapsSoFar { 0 };
    std::size_t _mostTouches { 0 };
    Point _start;
    std::optional<fnd::RunLoop::TaskId> _wait;
};

}  // namespace ui
