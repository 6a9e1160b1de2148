/*
 * Lays out the picture-set row by sharing its width among three thumbnails on every layout pass,
 * and connects its outlets by name.
 */
#include "news/rows/CustomCell4.h"

#include "platform/foundation/ClassRegistry.h"

#include <algorithm>

namespace {
constexpr double kMargin = 10;
constexpr double kGap = 6;
}  // namespace

namespace news {

void CustomCell4::awakeFromNib() {}

void CustomCell4::setSelected(bool selected, bool animated) {
    ui::TableViewCell::setSelected(selected, animated);
}

void CustomCell4::layoutSubviews() {
    // Runs first, so that the content view's width read below is the one the base layout leaves.
    ui::TableViewCell::layoutSubviews();
    if (!_myImage1 || !_myImage2 || !_myImage3)
        return;
    // The first thumbnail's top and height are applied to all three.
    const ui::Rect first = _myImage1->frame();
    // At width 320, (320 - 20 - 12) / 3 is 96, with thumbnails at 10, 112 and 214, the last ending
    // 10 short of the edge. Below 32 the difference is negative and the width becomes 0.
    const double width = std::max(0.0, (contentView()->bounds().size.width - 2 * kMargin - 2 * kGap) / 3);
    double x = kMargin;
    for (const auto& thumbnail : { _myImage1, _myImage2, _myImage3 }) {
        thumbnail->setFrame(ui::Rect(x, first.origin.y, width, first.size.height));
        x += width + kGap;
    }
}

bool CustomCell4::setOutlet(const std::string& name, const std::shared_ptr<fnd::Object>& object) {
    if (name == "tv_title")
        return connectOutlet(_tv_title, object);
    if (name == "myImage1")
        return connectOutlet(_myImage1, object);
    if (name == "myImage2")
        return connectOutlet(_myImage2, object);
    if (name == "myImage3")
        return connectOutlet(_myImage3, object);
    return false;
}

namespace {
// Whichever cell a program links can be built from its file.
const bool kRegistered = fnd::registerClass<CustomCell4>("CustomCell4");
}  // namespace

}  // namespace news
