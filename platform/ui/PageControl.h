#pragma once

#include "platform/ui/Control.h"

namespace ui {

// A row of page dots, for display only: taps change nothing (no tap moves the current page,
// and no value-changed action is sent).
class PageControl : public Control {
public:
    static constexpr double kDotDiameter = 7;
    static constexpr double kDotSpacing = 9;
    static constexpr double kHeight = 37;

    using Control::Control;
    std::string className() const override { return "UIPageControl"; }

    long numberOfPages() const { return _numberOfPages; }
    void setNumberOfPages(long pages);
    // Kept within 0 ..< numberOfPages.
    long currentPage() const { return _currentPage; }
    void setCurrentPage(long page);
    bool hidesForSinglePage() const { return _hidesForSinglePage; }
    void setHidesForSinglePage(bool hides) { _hidesForSinglePage = hides; }

    Color pageIndicatorTintColor() const { return _pageIndicatorTintColor; }
    void setPageIndicatorTintColor(Color color) { _pageIndicatorTintColor = color; }
    Color currentPageIndicatorTintColor() const { return _currentPageIndicatorTintColor; }
    void setCurrentPageIndicatorTintColor(Color color) { _currentPageIndicatorTintColor = color; }

    // The dots side by side at kDotSpacing, and the control's standard height.
    static Size sizeForNumberOfPages(long pages);
    // Where the renderer draws dot `page`: the row is centred in the bounds.
    Rect indicatorRect(long page) const;
    // False when hidesForSinglePage hides a single dot, or there are no pages.
    bool showsIndicators() const;

private:
    long _numberOfPages { 0 };
    long _currentPage { 0 };
    bool _hidesForSinglePage { false };
    Color _pageIndicatorTintColor { Color::white(1, 0.2) };
    Color _currentPageIndicatorTintColor { Color::whiteColor() };
};

}  // namespace ui
