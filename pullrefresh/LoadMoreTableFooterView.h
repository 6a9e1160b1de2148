#pragma once

#include <memory>
#include <optional>

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/View.h"
#include "pullrefresh/LoadMoreTableFooterDelegate.h"
#include "pullrefresh/PullViewState.h"

namespace ui {
class Image;
class ScrollView;
}

// The pull-up footer of a PullTableView, kept directly under the content (or under the visible
// area when the content is shorter), laid out from its top edge. It triggers a load-more when a
// drag is let go 65 points or more past the end and, while it runs, holds the bottom inset open:
// 60 points under the content plus the empty space under a short content.
class LoadMoreTableFooterView : public ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    // Builds the parts and enters the normal state with the default colours.
    static std::shared_ptr<LoadMoreTableFooterView> create(ui::Rect frame);
    LoadMoreTableFooterView(ui::Rect frame, Private);

    // d = c - (y + min(b, c)): negative by how far the list is pulled up past its end.
    double scrollViewOffsetFromBottom(const ui::ScrollView& scrollView) const;
    // v = b - min(b, c): the empty space under a content shorter than the list.
    double visibleTableHeightDiffWithBoundsHeight(const ui::ScrollView& scrollView) const;
    // Applies a state's text, arrow and spinner; the same state again repeats its effects.
    void setState(PullViewState state);
    // Nothing for an argument means its default (background, text colour, "blueArrow.png").
    void setBackgroundColor(std::optional<ui::Color> backgroundColor, std::optional<ui::Color> textColor,
                            const std::shared_ptr<ui::Image>& arrowImage);
    using ui::View::setBackgroundColor;

    // --- From the list (every scroll event and every reload); the scroll view is that list ---
    void zelRefreshScrollViewDidScroll(ui::ScrollView& scrollView);
    void startAnimatingWithScrollView(ui::ScrollView& scrollView);
    void zelRefreshScrollViewDidEndDragging(ui::ScrollView& scrollView);
    void zelRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView& scrollView);

    // --- Delegate (held weakly) ---
    std::shared_ptr<LoadMoreTableFooterDelegate> delegate() const { return _delegate.lock(); }
    void setDelegate(const std::shared_ptr<LoadMoreTableFooterDelegate>& delegate) { _delegate = delegate; }

    // --- For inspection (tests, the renderer) ---
    PullViewState state() const { return _state; }
    bool loading() const { return isLoading; }
    const std::shared_ptr<ui::Label>& statusLabel() const { return _statusLabel; }
    const std::shared_ptr<ui::Layer>& arrowImage() const { return _arrowImage; }
    const std::shared_ptr<ui::ActivityIndicatorView>& activityView() const { return _activityView; }

private:
    void build();

    std::weak_ptr<LoadMoreTableFooterDelegate> _delegate;
    // Starts as pulling, so the first entry into normal counts as a change from pulling.
    PullViewState _state { PullViewStatePulling };
    std::shared_ptr<ui::Label> _statusLabel;
    std::shared_ptr<ui::Layer> _arrowImage;
    std::shared_ptr<ui::ActivityIndicatorView> _activityView;
    bool isLoading { false };
};
