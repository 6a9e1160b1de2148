/*
 * Makes font values with a usable family and size, and turns them into Pango font descriptions for
 * layout and drawing.
 */
#include "platform/ui/Font.h"

#include <pango/pango.h>

#include <cmath>

namespace ui {

// An empty family becomes the system one; a zero, negative, infinite or NaN size becomes 17.
Font::Font(std::string familyName, double pointSize, bool bold)
    : _familyName(familyName.empty() ? std::string(kSystemFamily) : std::move(familyName))
    , _pointSize(std::isfinite(pointSize) && pointSize > 0 ? pointSize : kDefaultLabelSize)
    , _bold(bold) {}

void Font::PangoDescriptionDeleter::operator()(PangoFontDescription* description) const {
    pango_font_description_free(description);
}

// The caller owns the result. Pango tries the comma-separated families in order and takes sizes in
// units of 1/PANGO_SCALE, hence the multiplication.
Font::PangoDescription Font::pangoDescription() const {
    PangoDescription description(pango_font_description_new());
    const std::string families = _familyName + "," + kFallbackFamily;
    pango_font_description_set_family(description.get(), families.c_str());
    pango_font_description_set_weight(description.get(), _bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_absolute_size(description.get(), _pointSize * PANGO_SCALE);
    return description;
}

std::ostream& operator<<(std::ostream& os, const Font& font) {
    return os << "Font(" << font.familyName() << ", " << font.pointSize() << (font.isBold() ? ", bold)" : ")");
}

}  // namespace ui
