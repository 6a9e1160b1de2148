#pragma once

#include <memory>

#include "platform/ui/PanGestureRecognizer.h"

namespace ui {

class ScrollView;

// The pan a scroll view drags with: refuses a drag along an axis its scroll view cannot move
// on (so an ancestor's pan takes it), and tells the scroll view when a finger comes down and
// when the last one has gone, so a tap stops and resumes deceleration.
class ScrollPanGestureRecognizer : public PanGestureRecognizer {
public:
    bool isTracking() const { return _tracking; }

protected:
    bool shouldBeginWithTranslation(Point translation) override;
    void touchesBegan(const TouchSet& touches) override;
    void reset() override;

private:
    std::shared_ptr<ScrollView> scrollView() const;

    bool _tracking { false };
};

}  // namespace ui
