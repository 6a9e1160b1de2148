#pragma once

// Interface files: resources/layouts/NAME.json, one JSON object.
//
//   {
//     "objects": [                                  top-level objects, returned in this order
//       { "class": "UIView",                        a registered class name (fnd::registerClass)
//         "id": "root",                             optional; what outlets point at
//         "frame": [0, 0, 375, 667],                every other member is a property (below)
//         "backgroundColor": "#ffffff",
//         "subviews": [ { "class": "UILabel", ... } ],         views only, back to front
//         "outlets": { "nameLabel": "title" },      the object's own outlets: it must be a NibOwner
//         "actions": [ { "event": "touchUpInside", "action": "btn_back:" } ]   controls; to the owner
//       }
//     ],
//     "outlets": { "view": "root", "ed_search": "field" }      the owner's outlets
//   }
//
// Outlets name objects by id, at any depth of the file. An action's event defaults to
// touchUpInside; the owner's actionNamed gives the method. Properties are applied in the order
// the classes registered them (frame first), not in file order. Values:
//   frame [x, y, w, h] · colours "#rrggbb", "#rrggbbaa", a name ("clear", "white", "black",
//   "gray", "lightGray", "darkGray"), [r, g, b] or [r, g, b, alpha] with 0-255 and alpha 0-1,
//   or {"white": w, "alpha": a} · font {"size": 17, "bold": false} · textAlignment "left",
//   "center", "right" · lineBreakMode "wordWrap", "charWrap", "clip", "truncateHead",
//   "truncateTail", "truncateMiddle" · autoresizingMask a list of "flexibleLeftMargin",
//   "flexibleWidth", "flexibleRightMargin", "flexibleTopMargin", "flexibleHeight",
//   "flexibleBottomMargin", or the mask as a number · image and backgroundImage a bundle image
//   name · contentMode the platform's names ("scaleToFill", "scaleAspectFit", "scaleAspectFill",
//   "center", "top", "topLeft", ...) · button title, titleColor, image, backgroundImage: one value for the normal state, or
//   {"normal": v, "highlighted": v, "selected": v, "disabled": v}.
// The property list of each class is in UiClasses.cpp; classes outside ui add theirs with
// Nib::registerProperty (a table cell's "reuseIdentifier", a web view's "scalesPageToFit").
//
// A load builds every object and applies its properties, looks up every action, connects the
// objects' outlets, then the owner's, attaches the actions, and last calls awakeFromNib on every
// view built, in file order (each view before its subviews).
//
// Each file is parsed once; every load builds fresh objects from the parsed template. A missing
// file, an unknown class or property, a bad value, a dangling outlet or a missing action fails
// the whole load: nothing is returned and the error says where.

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/NibOwner.h"
#include "platform/ui/TextMeasure.h"

namespace ui {

class Nib {
public:
    using Objects = std::vector<std::shared_ptr<fnd::Object>>;

    // The owner is not kept: it only receives outlets and gives actions during the call. With
    // no `error` to fill, a failure is written to the log for everyone to see.
    static Objects load(const std::string& name, NibOwner* owner, std::string* error = nullptr);
    static Objects loadFromString(std::string_view json, NibOwner* owner, std::string* error = nullptr);
    // Forgets parsed files (tests that rewrite a file).
    static void clearCache();

    // A property setter for objects of class T and its subclasses; false for a value it cannot
    // take. A later registration of the same key for a more derived class is tried first.
    template <class T>
    static void registerProperty(const std::string& key, std::function<bool(T&, const fnd::Json&)> setter) {
        registerPropertySetter(key, [setter = std::move(setter)](fnd::Object& object, const fnd::Json& value) {
            auto* typed = dynamic_cast<T*>(&object);
            return typed ? std::optional(setter(*typed, value)) : std::nullopt;
        });
    }

    // The common case: `read` turns the value into an optional argument for `set`; a Json
    // member reader (&fnd::Json::boolValue) will do.
    template <class T, class Value, class Reader>
    static void registerProperty(const std::string& key, Reader read, void (T::*set)(Value)) {
        registerProperty<T>(key, std::function<bool(T&, const fnd::Json&)>([read, set](T& object, const fnd::Json& json) {
            auto value = std::invoke(read, json);
            if (value)
                (object.*set)(*value);
            return value.has_value();
        }));
    }

    // Readers for property values, shared with the setters of other classes.
    static std::optional<Rect> rectValue(const fnd::Json& value);
    static std::optional<Size> sizeValue(const fnd::Json& value);
    // [top, left, bottom, right].
    static std::optional<EdgeInsets> insetsValue(const fnd::Json& value);
    static std::optional<Color> colorValue(const fnd::Json& value);
    static std::optional<Font> fontValue(const fnd::Json& value);
    static std::optional<TextAlignment> textAlignmentValue(const fnd::Json& value);
    static std::optional<LineBreakMode> lineBreakModeValue(const fnd::Json& value);
    static std::optional<unsigned> autoresizingMaskValue(const fnd::Json& value);
    static std::optional<unsigned> controlEventValue(const fnd::Json& value);
    // ControlState bits for "normal", "highlighted", "selected", "disabled".
    static std::optional<unsigned> controlStateValue(std::string_view name);
    // A whole number that fits the type; nothing for fractions and strings.
    static std::optional<long> integerValue(const fnd::Json& value);
    // The value paired with the text's name: namedValue<Style>(json, {{"gray", Style::Gray}, ...}).
    template <class T>
    static std::optional<T> namedValue(const fnd::Json& value, std::initializer_list<std::pair<std::string_view, T>> names) {
        auto text = value.stringValue();
        if (text)
            for (const auto& [name, result] : names)
                if (*text == name)
                    return result;
        return std::nullopt;
    }

    // Answers nothing when the object is not of the setter's class.
    using Setter = std::function<std::optional<bool>(fnd::Object&, const fnd::Json&)>;
    static void registerPropertySetter(const std::string& key, Setter setter);
};

// Registers the ui classes and their interface-file properties; idempotent. The loader calls it
// before its first load, so no registration depends on the linker keeping a static initialiser.
void registerUiClasses();

}  // namespace ui
