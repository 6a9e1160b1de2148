#pragma once

#include <memory>
#include <optional>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"
#include "pullrefresh/PullViewState.h"
#include "pullrefresh/ZELRefreshTableHeaderDelegate.h"

namespace ui {
class Image;
class ScrollView;
}

// The pull-down header of a PullTableView, placed above the content at negative y with the
// list's own height; everything is laid out upwards from its bottom edge. It follows the list's
// drags, triggers a refresh when a drag is let go 65 points or more past the top, holds the top
// inset open at 60 while the refresh runs, and shows how long ago the last refresh was.
class ZELRefreshTableHeaderView : public ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    // Builds the parts and enters the normal state with the default colours.
    static std::shared_ptr<ZELRefreshTableHeaderView> create(ui::Rect frame);
    ZELRefreshTableHeaderView(ui::Rect frame, Private);

    // Rewrites the "... ago" text from the delegate's date and places the status label.
    void refreshLastUpdatedDate();
    // Applies a state's text, arrow and spinner; the same state again repeats its effects.
    void setState(PullViewState state);
    // Nothing for an argument means its default (background, text colour, "blueArrow.png").
    void setBackgroundColor(std::optional<ui::Color> backgroundColor, std::optional<ui::Color> textColor,
                            const std::shared_ptr<ui::Image>& arrowImage);
    using ui::View::setBackgroundColor;

    // --- From the list; the scroll view is always that list ---
    void zelRefreshScrollViewDidScroll(ui::ScrollView& scrollView);
    void startAnimatingWithScrollView(ui::ScrollView& scrollView);
    void zelRefreshScrollViewDidEndDragging(ui::ScrollView& scrollView);
    void zelRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView& scrollView);
    void zelRefreshScrollViewWillBeginDragging(ui::ScrollView& scrollView);

    // --- Delegate (held weakly) ---
    std::shared_ptr<ZELRefreshTableHeaderDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(const std::shared_ptr<ZELRefreshTableHeaderDelegate>& delegate) { _delegate = delegate; }

    // --- For inspection (tests, the renderer) ---
    PullViewState state() const { return _state; }
    bool loading() const { return isLoading; }
    const std::shared_ptr<ui::Label>& lastUpdatedLabel() const { return _lastUpdatedLabel; }
    const std::shared_ptr<ui::Label>& statusLabel() const { return _statusLabel; }
    const std::shared_ptr<ui::Layer>& arrowImage() const { return _arrowImage; }
    const std::shared_ptr<ui::ActivityIndicatorView>& activityView() const { return _activityView; }

private:
    void build();

    std::weak_ptr<ZELRefreshTableHeaderDelegate> _delegate;
    // Starts as pulling, so the first entry into normal counts as a change from pulling.
    PullViewState _state { PullViewStatePulling };
    std::shared_ptr<ui::Label> _lastUpdatedLabel;
    std::shared_ptr<ui::Label> _statusLabel;
    std::shared_ptr<ui::Layer> _arrowImage;
    std::shared_ptr<ui::ActivityIndicatorView> _activityView;
    bool isLoading { false };
};
