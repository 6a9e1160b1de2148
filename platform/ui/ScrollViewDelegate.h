#pragma once

#include <memory>

namespace ui {

class ScrollView;
class View;

// Optional methods: the defaults answer as if the delegate had not implemented them.
// A table view's delegate derives from this one and receives these calls through the same slot.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    // After every change of the content offset (drag moves, deceleration frames, animations).
    virtual void scrollViewDidScroll(ScrollView&) {}
    // Before the first move of a drag, with the offset it starts from.
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // At the release offset; insets set here decide where the content comes to rest.
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    // At the end of an animated setContentOffset or scrollRectToVisible.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
    // The view to scale when zooming; nullptr means the scroll view does not zoom.
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) { return nullptr; }
    virtual void scrollViewDidZoom(ScrollView&) {}
};

}  // namespace ui
