// The ui classes in the class registry, and the interface-file properties of each.

#include <functional>
#include <mutex>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Log.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Nib.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/WebView.h"

namespace ui {
namespace {

using fnd::Json;

// Adapts a plain setter on T to Nib's property table: the lambda reads the JSON value as an
// optional, and the setter is kept as a member pointer. numberProperty, integerProperty and
// textProperty follow the same pattern with other readers.
template <class T>
void boolProperty(const std::string& key, void (T::*set)(bool)) {
    Nib::registerProperty<T>(key, [](const Json& json) { return json.boolValue(); }, set);
}

template <class T>
void numberProperty(const std::string& key, void (T::*set)(double)) {
    Nib::registerProperty<T>(key, [](const Json& json) { return json.numberValue(); }, set);
}

// Integer is deduced from the setter, so the same helper serves setters that take different
// integer types. Nib::integerValue decides what counts as an integer, and the cast only picks the
// setter's type.
template <class T, class Integer>
void integerProperty(const std::string& key, void (T::*set)(Integer)) {
    Nib::registerProperty<T>(key, [](const Json& json) {
        auto n = Nib::integerValue(json);
        // The explicit std::optional gives both branches of the conditional a common type; a bare
        // cast result beside std::nullopt would not compile.
        return n ? std::optional(static_cast<Integer>(*n)) : std::nullopt;
    }, set);
}

// Text is deduced from the setter's parameter, so it may differ from the exact type the reader
// returns, for example by being a reference.
template <class T, class Text>
void textProperty(const std::string& key, void (T::*set)(Text)) {
    Nib::registerProperty<T>(key, [](const Json& json) { return json.stringValue(); }, set);
}

// For setters that take "no colour" too; the file always names one.
std::optional<std::optional<Color>> optionalColor(const Json& json) {
    // Two layers of optional carry two answers: the outer says whether the JSON could be read, the
    // inner is what the setter receives. Without this check an unreadable colour would come out as
    // a filled outer optional around an empty inner one, and the setter would be told to remove
    // the colour.
    auto color = Nib::colorValue(json);
    if (!color)
        return std::nullopt;
    return std::optional<std::optional<Color>>(std::in_place, *color);
}

// A bundle image by name. A missing image shows nothing, as it would in code; the log says so.
std::optional<std::shared_ptr<Image>> bundleImage(const Json& json) {
    // Only a value that is not a string counts as unreadable here. A string that names no image is
    // still a successful read.
    auto name = json.stringValue();
    if (!name)
        return std::nullopt;
    auto image = Image::imageNamed(*name);
    if (!image)
        fnd::log("interface file: no image named ", *name);
    // A null image is wrapped in a filled optional, so the setter runs with null and replaces
    // whatever image was there.
    return image;
}

// Turns a mode's name into its enumerator by position, comparing exactly and with case. An unknown
// name or a value that is not a string gives nullopt.
std::optional<ContentMode> contentModeValue(const Json& json) {
    auto text = json.stringValue();
    if (!text)
        return std::nullopt;
    // The order must match the enumerators of ContentMode, because the index is cast straight to
    // the enum. "center" is found at index 4 and becomes ContentMode(4); adding or moving a name
    // on one side alone would shift every later mode.
    static const char* const kNames[] = { "scaleToFill", "scaleAspectFit", "scaleAspectFill", "redraw", "center",
                                          "top", "bottom", "left", "right", "topLeft", "topRight", "bottomLeft",
                                          "bottomRight" };
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        if (*text == kNames[i])
            return static_cast<ContentMode>(i);
    return std::nullopt;
}

// A view property that lives on the view's layer.
template <class Reader, class Value>
void layerProperty(const std::string& key, Reader read, void (Layer::*set)(Value)) {
    // Registered for View, since the interface file names the view and not its layer. The lambda
    // both reads and applies the value, and its result tells whether the value could be read.
    Nib::registerProperty<View>(key, [read, set](View& view, const Json& json) {
        // std::invoke accepts a member function such as &Json::numberValue as well as a free
        // function such as Nib::colorValue.
        auto value = std::invoke(read, json);
        // The layer is touched only after a successful read. View::layer() creates the layer on
        // first use, so an unreadable value does not make one.
        if (value)
            (view.layer().*set)(*value);
        return value.has_value();
    });
}

// One value for the normal state, or {"normal": v, "highlighted": v, ...}.
template <class Value, class Reader>
void perStateProperty(const std::string& key, Reader read, void (Button::*set)(Value, unsigned)) {
    // Decides first whether the JSON is a table of states, then runs the same loop for both forms.
    // {"normal": "Go", "highlighted": "Going"} has two keys that both name states, so the setter
    // is called twice; a plain "Go" becomes a single entry for the normal state.
    Nib::registerProperty<Button>(key, [read, set](Button& button, const Json& json) {
        std::vector<std::pair<unsigned, Json>> values;
        for (const auto& name : json.keys())
            if (auto state = Nib::controlStateValue(name))
                values.emplace_back(*state, *json.member(name));
        // Every key must name a state. With one other key among them, the counts differ (1 of 2,
        // say) and the whole object goes to the reader as one value, which also lets a value that
        // is itself an object be used directly. The test for empty keeps {} out, where 0 == 0
        // would otherwise report success without setting anything.
        const bool perState = json.isObject() && !values.empty() && values.size() == json.size();
        if (!perState)
            values = { { ControlStateNormal, json } };
        // Stops at the first unreadable value and reports failure; states already handled keep
        // what they were given.
        for (const auto& [state, value] : values) {
            auto parsed = read(value);
            if (!parsed)
                return false;
            (button.*set)(*parsed, state);
        }
        return true;
    });
}

void registerViewProperties() {
    Nib::registerProperty<View>("frame", Nib::rectValue, &View::setFrame);
    Nib::registerProperty<View>("backgroundColor", optionalColor, &View::setBackgroundColor);
    integerProperty<View>("tag", &View::setTag);
    boolProperty<View>("hidden", &View::setHidden);
    numberProperty<View>("alpha", &View::setAlpha);
    boolProperty<View>("opaque", &View::setOpaque);
    boolProperty<View>("userInteractionEnabled", &View::setUserInteractionEnabled);
    boolProperty<View>("multipleTouchEnabled", &View::setMultipleTouchEnabled);
    boolProperty<View>("clipsToBounds", &View::setClipsToBounds);
    Nib::registerProperty<View>("autoresizingMask", Nib::autoresizingMaskValue, &View::setAutoresizingMask);
    boolProperty<View>("autoresizesSubviews", &View::setAutoresizesSubviews);
    // These setters belong to Layer, so they go through layerProperty and reach the layer by way
    // of the view.
    layerProperty("cornerRadius", &Json::numberValue, &Layer::setCornerRadius);
    layerProperty("borderWidth", &Json::numberValue, &Layer::setBorderWidth);
    layerProperty("borderColor", Nib::colorValue, &Layer::setBorderColor);
}

void registerImageViewProperties() {
    // Keyed to View, because the setter is View's, although images are its main use.
    Nib::registerProperty<View>("contentMode", contentModeValue, &View::setContentMode);
    Nib::registerProperty<ImageView>("image", bundleImage, &ImageView::setImage);
}

void registerButtonProperties() {
    // Value is spelled out so that it matches the setter's first parameter: the reader yields a
    // string, which converts to the optional the setter takes.
    perStateProperty<std::optional<std::string>>("title", [](const Json& json) { return json.stringValue(); },
                                                  &Button::setTitle);
    perStateProperty<std::optional<Color>>("titleColor", optionalColor, &Button::setTitleColor);
    perStateProperty<std::shared_ptr<Image>>("image", bundleImage, &Button::setImage);
    perStateProperty<std::shared_ptr<Image>>("backgroundImage", bundleImage, &Button::setBackgroundImage);
    // There is one font for all states, set on the title label, so this does not use
    // perStateProperty.
    Nib::registerProperty<Button>("font", [](Button& button, const Json& json) {
        auto font = Nib::fontValue(json);
        if (font)
            button.titleLabel()->setFont(*font);
        return font.has_value();
    });
}

void registerControlProperties() {
    boolProperty<Control>("enabled", &Control::setEnabled);
    boolProperty<Control>("selected", &Control::setSelected);
}

void registerLabelProperties() {
    textProperty<Label>("text", &Label::setText);
    Nib::registerProperty<Label>("font", Nib::fontValue, &Label::setFont);
    Nib::registerProperty<Label>("textColor", Nib::colorValue, &Label::setTextColor);
    Nib::registerProperty<Label>("textAlignment", Nib::textAlignmentValue, &Label::setTextAlignment);
    integerProperty<Label>("numberOfLines", &Label::setNumberOfLines);
    Nib::registerProperty<Label>("lineBreakMode", Nib::lineBreakModeValue, &Label::setLineBreakMode);
    // Uses optionalColor where textColor uses Nib::colorValue, because this setter also accepts
    // "no colour".
    Nib::registerProperty<Label>("shadowColor", optionalColor, &Label::setShadowColor);
    Nib::registerProperty<Label>("shadowOffset", Nib::sizeValue, &Label::setShadowOffset);
}

void registerTextFieldProperties() {
    textProperty<TextField>("text", &TextField::setText);
    textProperty<TextField>("placeholder", &TextField::setPlaceholder);
    Nib::registerProperty<TextField>("font", Nib::fontValue, &TextField::setFont);
    Nib::registerProperty<TextField>("textColor", Nib::colorValue, &TextField::setTextColor);
    Nib::registerProperty<TextField>("textAlignment", Nib::textAlignmentValue, &TextField::setTextAlignment);
    // Each name is paired with its enumerator, so unlike contentModeValue this does not depend on
    // the order of the enum.
    Nib::registerProperty<TextField>("borderStyle", [](const Json& json) {
        return Nib::namedValue<TextBorderStyle>(json, { { "none", TextBorderStyle::None }, { "line", TextBorderStyle::Line },
                                                        { "bezel", TextBorderStyle::Bezel },
                                                        { "roundedRect", TextBorderStyle::RoundedRect } });
    }, &TextField::setBorderStyle);
    boolProperty<TextField>("clearsOnBeginEditing", &TextField::setClearsOnBeginEditing);
}

void registerActivityIndicatorProperties() {
    Nib::registerProperty<ActivityIndicatorView>("style", [](const Json& json) {
        return Nib::namedValue<ActivityIndicatorViewStyle>(json, { { "gray", ActivityIndicatorViewStyle::Gray },
                                                                   { "white", ActivityIndicatorViewStyle::White },
                                                                   { "whiteLarge", ActivityIndicatorViewStyle::WhiteLarge } });
    }, &ActivityIndicatorView::setActivityIndicatorViewStyle);
    Nib::registerProperty<ActivityIndicatorView>("color", optionalColor, &ActivityIndicatorView::setColor);
    boolProperty<ActivityIndicatorView>("hidesWhenStopped", &ActivityIndicatorView::setHidesWhenStopped);
    // Only true has an effect. False is accepted as a valid value but does not stop anything; a
    // value that is not a boolean is reported as unreadable.
    Nib::registerProperty<ActivityIndicatorView>("animating", [](ActivityIndicatorView& view, const Json& json) {
        auto animating = json.boolValue();
        if (animating && *animating)
            view.startAnimating();
        return animating.has_value();
    });
}

void registerPageControlProperties() {
    // Pages before the current page, which is kept within them.
    integerProperty<PageControl>("numberOfPages", &PageControl::setNumberOfPages);
    integerProperty<PageControl>("currentPage", &PageControl::setCurrentPage);
    boolProperty<PageControl>("hidesForSinglePage", &PageControl::setHidesForSinglePage);
    Nib::registerProperty<PageControl>("pageIndicatorTintColor", Nib::colorValue, &PageControl::setPageIndicatorTintColor);
    Nib::registerProperty<PageControl>("currentPageIndicatorTintColor", Nib::colorValue,
                          &PageControl::setCurrentPageIndicatorTintColor);
}

void registerClasses() {
    // The string is the name used for lookup in the registry and differs from the C++ name; for
    // View it equals what className() returns.
    fnd::registerClass<View>("UIView");
    fnd::registerClass<Control>("UIControl");
    fnd::registerClass<Label>("UILabel");
    fnd::registerClass<ImageView>("UIImageView");
    fnd::registerClass<Button>("UIButton");
    fnd::registerClass<TextField>("UITextField");
    fnd::registerClass<ActivityIndicatorView>("UIActivityIndicatorView");
    fnd::registerClass<PageControl>("UIPageControl");
}

}  // namespace

void registerUiClasses() {
    // Repeated calls do nothing, and a concurrent caller waits until the first has finished, so on
    // return the registrations are complete. If one throws, the flag stays unset and the next call
    // starts again from the top.
    static std::once_flag once;
    std::call_once(once, [] {
        registerClasses();
        registerViewProperties();
        registerControlProperties();
        registerImageViewProperties();
        registerButtonProperties();
        registerLabelProperties();
        registerTextFieldProperties();
        registerActivityIndicatorProperties();
        registerPageControlProperties();
        // Scroll, table and web views have registration functions of their own, which run under
        // the same flag.
        registerScrollViewClass();
        // A page's interface file may hold a table before any table registers a cell file.
        registerTableViewClasses();
        registerWebViewClass();
    });
}

}  // namespace ui
