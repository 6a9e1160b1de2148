#pragma once

#include <memory>
#include <ostream>
#include <string>

// Pango's own typedef, repeated so that users of Font need no Pango headers.
typedef struct _PangoFontDescription PangoFontDescription;

namespace ui {

// A family, a size in points and a weight. A value: copy it freely.
class Font {
public:
    // The system family draws Chinese; Pango falls back to "Sans" for anything it lacks.
    static constexpr const char* kSystemFamily = "WenQuanYi Micro Hei";
    static constexpr const char* kFallbackFamily = "Sans";
    static constexpr double kDefaultLabelSize = 17;

    static Font systemFontOfSize(double size) { return Font(kSystemFamily, size, false); }
    static Font boldSystemFontOfSize(double size) { return Font(kSystemFamily, size, true); }
    // What a label, a text field and a button's title use until told otherwise.
    static Font defaultLabelFont() { return systemFontOfSize(kDefaultLabelSize); }

    Font() = default;
    Font(std::string familyName, double pointSize, bool bold);

    const std::string& familyName() const { return _familyName; }
    double pointSize() const { return _pointSize; }
    bool isBold() const { return _bold; }
    Font fontWithSize(double size) const { return Font(_familyName, size, _bold); }

    // For the text layout and the renderer. The size is absolute: one point is one unit of the
    // layout's device space, whatever the screen's dots per inch.
    struct PangoDescriptionDeleter {
        void operator()(PangoFontDescription* description) const;
    };
    using PangoDescription = std::unique_ptr<PangoFontDescription, PangoDescriptionDeleter>;
    PangoDescription pangoDescription() const;

    bool operator==(const Font&) const = default;

private:
    std::string _familyName { kSystemFamily };
    double _pointSize { kDefaultLabelSize };
    bool _bold { false };
};

std::ostream& operator<<(std::ostream& os, const Font& font);

}  // namespace ui
