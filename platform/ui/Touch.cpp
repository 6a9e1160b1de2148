/*
 * Moves a touch along in window coordinates and converts its current and previous points for a
 * given view; a null view yields the window point itself.
 */
#include "platform/ui/Touch.h"

#include "platform/ui/View.h"

namespace ui {

Point Touch::locationInView(const View* view) const {
    return view ? view->convertPointFromView(_location, nullptr) : _location;
}

Point Touch::previousLocationInView(const View* view) const {
    return view ? view->convertPointFromView(_previousLocation, nullptr) : _previousLocation;
}

void Touch::moveTo(Point windowLocation, double timestamp) {
    _previousLocation = _location;
    _location = windowLocation;
    _timestamp = timestamp;
}

}  // namespace ui
