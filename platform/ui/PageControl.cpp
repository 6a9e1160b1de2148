/*
 * Keeps a page count and a current page clamped to it, and derives the dot row's geometry from the
 * count.
 */
#include "platform/ui/PageControl.h"

#include <algorithm>

namespace ui {

void PageControl::setNumberOfPages(long pages) {
    _numberOfPages = std::max(pages, 0L);
    // Clamps the current page again: going from 5 pages to 2 moves page 4 to page 1.
    setCurrentPage(_currentPage);
}

void PageControl::setCurrentPage(long page) {
    // With no pages the inner max keeps the upper bound at 0, since std::clamp needs low <= high.
    _currentPage = std::clamp(page, 0L, std::max(_numberOfPages - 1, 0L));
}

Size PageControl::sizeForNumberOfPages(long pages) {
    if (pages <= 0)
        return { 0, kHeight };
    const auto count = static_cast<double>(pages);
    // Three pages give 3 * 7 + 2 * 9 = 39 points.
    return { count * kDotDiameter + (count - 1) * kDotSpacing, kHeight };
}

Rect PageControl::indicatorRect(long page) const {
    const Rect b = bounds();
    const double rowWidth = sizeForNumberOfPages(_numberOfPages).width;
    const double x = b.midX() - rowWidth / 2 + static_cast<double>(page) * (kDotDiameter + kDotSpacing);
    return Rect(x, b.midY() - kDotDiameter / 2, kDotDiameter, kDotDiameter);
}

bool PageControl::showsIndicators() const {
    return _numberOfPages > 1 || (_numberOfPages == 1 && !_hidesForSinglePage);
}

}  // namespace ui
