/*
 * Turns JSON interface descriptions into connected object trees and reads the JSON forms of
 * property values. A load takes the parsed file from a cache or from the bundle, then one
 * NibBuilder creates the objects, sets their properties, nests the views and records the ids.
 * Outlets and actions come after that, since they may refer to objects anywhere in the file, and
 * awakeFromNib comes last. Properties go through a shared registry of setters, which must be
 * filled before the first build. The first error ends the build, and the caller gets an empty list
 * with one message.
 */
#include "platform/ui/Nib.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Control.h"
#include "platform/ui/View.h"

namespace ui {
namespace {

// Members of an object node that are not properties.
const std::set<std::string, std::less<>> kStructureKeys = { "class", "id", "subviews", "outlets", "actions" };

// Setters by key, keys in the order they were first registered: the order properties are applied.
class PropertyRegistry {
public:
    // Created on first use, so setters can be registered even while other static objects are still
    // being initialised.
    static PropertyRegistry& shared() {
        static PropertyRegistry instance;
        return instance;
    }

    void add(const std::string& key, Nib::Setter setter) {
        std::lock_guard lock(_mutex);
        // For a known key emplace changes nothing and returns the existing index; the size passed
        // in is used only for a new key, whose entry is appended right after. Indexes stay valid
        // because entries are never removed.
        auto [it, inserted] = _indexByKey.emplace(key, _entries.size());
        if (inserted)
            _entries.push_back({ key, {} });
        _entries[it->second].setters.push_back(std::move(setter));
    }

    bool knows(const std::string& key) const {
        std::lock_guard lock(_mutex);
        return _indexByKey.count(key) > 0;
    }

    // Calls visit(key, setters) for each registered key, in registration order, until it answers false.
    template <class Visit>
    bool forEach(Visit&& visit) const {
        // The lock is held while visit runs. Visit must not register a new key, because a growing
        // _entries would invalidate this loop.
        std::lock_guard lock(_mutex);
        for (const auto& entry : _entries)
            if (!visit(entry.key, entry.setters))
                return false;
        return true;
    }

private:
    struct Entry {
        std::string key;
        std::vector<Nib::Setter> setters;
    };
    // Recursive because setters run under forEach's lock: one that loads another interface on the
    // same thread comes back into this registry and would otherwise deadlock.
    mutable std::recursive_mutex _mutex;
    std::vector<Entry> _entries;
    std::unordered_map<std::string, std::size_t> _indexByKey;
};

// Parsed files by name.
class TemplateCache {
public:
    static TemplateCache& shared() {
        static TemplateCache instance;
        return instance;
    }
    std::optional<fnd::Json> find(const std::string& name) {
        std::lock_guard lock(_mutex);
        auto found = _templates.find(name);
        // Returns by value, so a clear or store on another thread cannot pull the template away
        // from a build in progress.
        return found == _templates.end() ? std::nullopt : std::optional(found->second);
    }
    void store(const std::string& name, const fnd::Json& parsed) {
        std::lock_guard lock(_mutex);
        // Two threads can both miss and parse the same file; the later store simply replaces the
        // earlier one.
        _templates.insert_or_assign(name, parsed);
    }
    void clear() {
        std::lock_guard lock(_mutex);
        _templates.clear();
    }

private:
    std::mutex _mutex;
    std::map<std::string, fnd::Json> _templates;
};

// Keeps error messages short: a dump of 100 bytes becomes its first 60 followed by "...".
std::string describe(const fnd::Json& value) {
    std::string text = value.dump();
    constexpr std::size_t kLongest = 60;
    return text.size() > kLongest ? text.substr(0, kLongest) + "..." : text;
}

// Builds one file's objects, connects them, and wakes them; stops at the first error.
class NibBuilder {
public:
    // The owner is not owned and may be null, as long as the file has neither owner outlets nor
    // actions. A builder serves a single build, since its lists and ids are not reset.
    explicit NibBuilder(NibOwner* owner) : _owner(owner) {}

    std::optional<Nib::Objects> build(const fnd::Json& root) {
        if (!root.isObject())
            return failed("the file is not a JSON object");
        // An empty list is refused, so a successful load always returns at least one object and an
        // empty result always means failure.
        auto objects = root.member("objects");
        if (!objects || !objects->isArray() || objects->size() == 0)
            return failed("\"objects\" must be a non-empty list");
        // Unknown members are errors rather than ignored, so a misspelt "outlets" does not go
        // unnoticed.
        for (const auto& key : root.keys())
            if (key != "objects" && key != "outlets")
                return failed("unknown top-level member \"" + key + "\"");
        Nib::Objects topLevel;
        std::size_t index = 0;
        for (const auto& node : objects->elements()) {
            auto object = buildObject(node, "objects[" + std::to_string(index++) + "]");
            if (!object)
                return std::nullopt;
            topLevel.push_back(object);
        }
        // All objects exist by now, so ids can be resolved in any direction. Actions are looked up
        // first but attached only after the outlets have succeeded, as attaching has no failure
        // path.
        if (!resolveActions() || !connectObjectOutlets() || !connectOwnerOutlets(root.member("outlets")))
            return std::nullopt;
        attachActions();
        // _built holds parents before their children, so a view wakes before its subviews. By then
        // the outlets and actions of the whole file are in place. Objects that are not views are
        // not woken.
        for (const auto& built : _built)
            if (auto* view = dynamic_cast<View*>(built.object.get()))
                view->awakeFromNib();
        return topLevel;
    }

    const std::string& error() const { return _error; }

private:
    // One entry for each object created, nested ones included. The node is kept for the later
    // outlet and action passes, and the path for their error messages.
    struct Built {
        std::shared_ptr<fnd::Object> object;
        fnd::Json node;
        std::string where;
    };
    struct ResolvedAction {
        std::shared_ptr<Control> control;
        Control::Action method;
        unsigned events;
    };

    // Builds one object with its whole subtree, or returns null with the error recorded. The path
    // grows on the way down: "objects[0]" becomes "objects[0] (UILabel)", and the second child
    // starts from "objects[0] (UILabel).subviews[1]".
    std::shared_ptr<fnd::Object> buildObject(const fnd::Json& node, std::string where) {
        if (!node.isObject())
            return failedObject(where + ": an object must be a JSON object");
        auto className = node.stringMember("class");
        if (!className)
            return failedObject(where + ": no \"class\"");
        where += " (" + *className + ")";
        auto object = fnd::classFromString(*className);
        if (!object)
            return failedObject(where + ": unknown class \"" + *className + "\"");
        // Recorded before the subviews are built, which is what puts parents ahead of children in
        // _built. The conditions below run left to right: id, then properties, then subviews, so a
        // parent is configured before its children are added.
        _built.push_back({ object, node, where });
        if (!registerId(node, object, where) || !applyProperties(*object, node, where) ||
            !buildSubviews(object, node, where))
            return nullptr;
        return object;
    }

    bool registerId(const fnd::Json& node, const std::shared_ptr<fnd::Object>& object, const std::string& where) {
        auto idMember = node.member("id");
        if (!idMember)
            return true;
        auto id = idMember->stringValue();
        if (!id || id->empty())
            return fail(where + ": \"id\" must be a non-empty text");
        // Ids are unique across the whole file, not only among siblings. emplace leaves the first
        // object in place and reports the duplicate.
        if (!_ids.emplace(*id, object).second)
            return fail(where + ": the id \"" + *id + "\" is used twice");
        return true;
    }

    bool applyProperties(fnd::Object& object, const fnd::Json& node, const std::string& where) {
        // Checks all keys before setting anything, so an unknown property leaves the object as it
        // was created.
        for (const auto& key : node.keys())
            if (!kStructureKeys.count(key) && !PropertyRegistry::shared().knows(key))
                return fail(where + ": unknown property \"" + key + "\"");
        // Walks the registry rather than the node, so the order of members in the file has no
        // effect: a setter can rely on keys registered before its own having been applied.
        return PropertyRegistry::shared().forEach([&](const std::string& key, const std::vector<Nib::Setter>& setters) {
            auto value = node.member(key);
            return !value || applyProperty(object, key, *value, setters, where);
        });
    }

    bool applyProperty(fnd::Object& object, const std::string& key, const fnd::Json& value,
                       const std::vector<Nib::Setter>& setters, const std::string& where) {
        // Tries the newest registration first, so a later setter for the same key can take over
        // from an earlier one. No answer means the setter does not handle this object and the next
        // one is asked; false means it does but the value is bad, which ends the search.
        for (auto setter = setters.rbegin(); setter != setters.rend(); ++setter) {
            if (auto applied = (*setter)(object, value))
                return *applied || fail(where + ": bad value for \"" + key + "\": " + describe(value));
        }
        // The key is registered, but no setter accepted an object of this class.
        return fail(where + ": \"" + key + "\" is no property of " + object.className());
    }

    bool buildSubviews(const std::shared_ptr<fnd::Object>& object, const fnd::Json& node, const std::string& where) {
        auto subviews = node.member("subviews");
        if (!subviews)
            return true;
        auto parent = std::dynamic_pointer_cast<View>(object);
        if (!parent)
            return fail(where + ": only views have subviews");
        if (!subviews->isArray())
            return fail(where + ": \"subviews\" must be a list");
        std::size_t index = 0;
        for (const auto& childNode : subviews->elements()) {
            const std::string childWhere = where + ".subviews[" + std::to_string(index++) + "]";
            auto child = buildObject(childNode, childWhere);
            if (!child)
                return false;
            auto childView = std::dynamic_pointer_cast<View>(child);
            if (!childView)
                return fail(childWhere + " (" + childNode.stringMember("class").value_or("") + "): a subview must be a view");
            // The child joins its parent only when its own subtree is complete, and children are
            // added in file order.
            parent->addSubview(childView);
        }
        return true;
    }

    // Serves both the objects' own outlets and the owner's. Each outlet name maps to an id, and
    // the target decides through setOutlet whether it accepts that name and object.
    bool connectOutlets(NibOwner& target, const fnd::Json& outlets, const std::string& where) {
        if (!outlets.isObject())
            return fail(where + ": \"outlets\" must map outlet names to ids");
        for (const auto& name : outlets.keys()) {
            auto id = outlets.stringMember(name);
            if (!id)
                return fail(where + ": the outlet \"" + name + "\" must name an id");
            auto found = _ids.find(*id);
            if (found == _ids.end())
                return fail(where + ": the outlet \"" + name + "\" names no object (\"" + *id + "\")");
            if (!target.setOutlet(name, found->second))
                return fail(where + ": no outlet \"" + name + "\" for a " + found->second->className());
        }
        return true;
    }

    bool connectObjectOutlets() {
        for (const auto& built : _built) {
            auto outlets = built.node.member("outlets");
            if (!outlets)
                continue;
            // An object can have outlets only if its class also implements NibOwner; for others
            // even an empty "outlets" is an error.
            auto* target = dynamic_cast<NibOwner*>(built.object.get());
            if (!target)
                return fail(built.where + ": this class has no outlets");
            if (!connectOutlets(*target, *outlets, built.where))
                return false;
        }
        return true;
    }

    bool connectOwnerOutlets(const std::optional<fnd::Json>& outlets) {
        if (!outlets)
            return true;
        // The member's presence is enough to require an owner, even if it lists no outlets.
        if (!_owner)
            return fail("the file has owner outlets but was loaded without an owner");
        return connectOutlets(*_owner, *outlets, "owner");
    }

    // Every action is looked up before anything is connected, so a missing one connects nothing.
    bool resolveActions() {
        for (const auto& built : _built) {
            auto actions = built.node.member("actions");
            if (actions && !resolveActions(built, *actions))
                return false;
        }
        return true;
    }

    bool resolveActions(const Built& built, const fnd::Json& actions) {
        auto control = std::dynamic_pointer_cast<Control>(built.object);
        if (!control)
            return fail(built.where + ": only controls have actions");
        if (!actions.isArray())
            return fail(built.where + ": \"actions\" must be a list");
        for (const auto& action : actions.elements()) {
            auto name = action.stringMember("action");
            if (!name)
                return fail(built.where + ": an action needs an \"action\" name");
            auto eventMember = action.member("event");
            // Without an "event" the action fires on touch up inside. The result is therefore
            // empty only when the member is present but not recognised, which is why the error
            // below can dereference eventMember.
            auto events = eventMember ? Nib::controlEventValue(*eventMember) : std::optional(unsigned(ControlEventTouchUpInside));
            if (!events)
                return fail(built.where + ": unknown event " + describe(*eventMember) + " for \"" + *name + "\"");
            // Checked for each action, so an empty "actions" list loads without an owner.
            if (!_owner)
                return fail(built.where + ": the action \"" + *name + "\" needs an owner");
            auto method = _owner->actionNamed(*name);
            if (!method)
                return fail(built.where + ": the owner has no action \"" + *name + "\"");
            _actions.push_back({ control, std::move(method), *events });
        }
        return true;
    }

    // Moves the methods out of _actions, so it must run only once per builder.
    void attachActions() {
        for (auto& action : _actions)
            action.control->addTarget(std::move(action.method), action.events);
    }

    // Keeps the first message, which comes from the deepest point of the failure; calls made while
    // unwinding do not overwrite it. It returns false so that callers can report and leave in one
    // statement.
    bool fail(std::string message) {
        if (_error.empty())
            _error = std::move(message);
        return false;
    }
    std::shared_ptr<fnd::Object> failedObject(std::string message) {
        fail(std::move(message));
        return nullptr;
    }
    // Returning nullopt_t lets build use this directly as its empty result.
    std::nullopt_t failed(std::string message) {
        fail(std::move(message));
        return std::nullopt;
    }

    NibOwner* _owner;
    std::string _error;
    std::vector<Built> _built;
    std::vector<ResolvedAction> _actions;
    std::map<std::string, std::shared_ptr<fnd::Object>> _ids;
};

// A caller that passes an error string gets the message there and nothing is logged; otherwise it
// goes to the log. The empty list is the sign of failure.
Nib::Objects report(const std::string& file, const std::string& message, std::string* error) {
    const std::string line = "interface file " + file + ": " + message;
    if (error)
        *error = line;
    else
        fnd::logAlways(line);
    return {};
}

Nib::Objects buildFromTemplate(const std::string& file, const fnd::Json& parsed, NibOwner* owner, std::string* error) {
    NibBuilder builder(owner);
    auto objects = builder.build(parsed);
    if (!objects)
        return report(file, builder.error(), error);
    // Clears a message left over from an earlier load, so an empty string means success.
    if (error)
        error->clear();
    return *objects;
}

std::optional<double> number(const fnd::Json& value) {
    auto n = value.numberValue();
    // Refuses infinities and NaN, so the readers below can compare and round without checking
    // again.
    return n && std::isfinite(*n) ? n : std::nullopt;
}

// The numbers of an array of exactly `count` finite numbers.
std::optional<std::vector<double>> numbers(const fnd::Json& value, std::size_t count) {
    if (!value.isArray() || value.size() != count)
        return std::nullopt;
    std::vector<double> result;
    for (const auto& element : value.elements()) {
        auto n = number(element);
        if (!n)
            return std::nullopt;
        result.push_back(*n);
    }
    return result;
}

// Reads "#RRGGBB" or "#RRGGBBAA"; the caller has already checked the "#". With "#FF800080" the
// pairs give 255, 128, 0 and 128, so alpha is 128 / 255, about 0.5.
std::optional<Color> hexColor(std::string_view text) {
    if (text.size() != 7 && text.size() != 9)
        return std::nullopt;
    // Alpha starts at 255, so the six-digit form is opaque.
    int components[4] = { 0, 0, 0, 255 };
    for (std::size_t i = 0; 1 + 2 * i < text.size(); ++i) {
        int component = 0;
        for (char c : text.substr(1 + 2 * i, 2)) {
            const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : (c >= 'a' && c <= 'f')                                ? c - 'a' + 10
                : (c >= 'A' && c <= 'F')                                ? c - 'A' + 10
                                                                        : -1;
            if (digit < 0)
                return std::nullopt;
            // Shifts the earlier digit up one hex place: "80" gives 8, then 8 * 16 + 0 = 128.
            component = component * 16 + digit;
        }
        components[i] = component;
    }
    return Color::rgb(components[0], components[1], components[2], components[3] / 255.0);
}

bool isUnit(double v) { return v >= 0 && v <= 1; }

}  // namespace

void Nib::registerPropertySetter(const std::string& key, Setter setter) {
    PropertyRegistry::shared().add(key, std::move(setter));
}

void Nib::clearCache() { TemplateCache::shared().clear(); }

Nib::Objects Nib::load(const std::string& name, NibOwner* owner, std::string* error) {
    // Comes before any build, because building looks up class names and property keys by text.
    registerUiClasses();
    if (auto cached = TemplateCache::shared().find(name))
        return buildFromTemplate(name, *cached, owner, error);
    auto path = fnd::Bundle::main().layoutPath(name);
    if (!path)
        return report(name, "not found in the bundle's layouts", error);
    auto bytes = fnd::readFileBytes(*path);
    if (!bytes)
        return report(name, "cannot be read", error);
    auto parsed = fnd::Json::parse(*bytes);
    if (!parsed)
        return report(name, "is not valid JSON", error);
    // Stored once the text has parsed, before the build. A missing or invalid file is therefore
    // looked for again on the next load, while a template that fails to build stays cached until
    // clearCache.
    TemplateCache::shared().store(name, *parsed);
    return buildFromTemplate(name, *parsed, owner, error);
}

// Never touches the cache, so each call parses again. Messages show "(text)" in place of a file
// name.
Nib::Objects Nib::loadFromString(std::string_view json, NibOwner* owner, std::string* error) {
    registerUiClasses();
    auto parsed = fnd::Json::parse(json);
    if (!parsed)
        return report("(text)", "is not valid JSON", error);
    return buildFromTemplate("(text)", *parsed, owner, error);
}

// --- Value readers ---

std::optional<Rect> Nib::rectValue(const fnd::Json& value) {
    auto n = numbers(value, 4);
    // A zero width or height is allowed, a negative one is not. The origin may be negative.
    if (!n || (*n)[2] < 0 || (*n)[3] < 0)
        return std::nullopt;
    return Rect((*n)[0], (*n)[1], (*n)[2], (*n)[3]);
}

// Unlike in a rect, negative numbers are accepted here.
std::optional<Size> Nib::sizeValue(const fnd::Json& value) {
    auto n = numbers(value, 2);
    return n ? std::optional(Size { (*n)[0], (*n)[1] }) : std::nullopt;
}

std::optional<EdgeInsets> Nib::insetsValue(const fnd::Json& value) {
    auto n = numbers(value, 4);
    return n ? std::optional(EdgeInsets { (*n)[0], (*n)[1], (*n)[2], (*n)[3] }) : std::nullopt;
}

// Accepts a text ("#..." or a name), an object with "white" and an optional "alpha", or a list of
// three or four numbers. The kind of JSON value picks the form, and a value that fails its form is
// not tried as another.
std::optional<Color> Nib::colorValue(const fnd::Json& value) {
    if (auto text = value.stringValue()) {
        if (text->starts_with("#"))
            return hexColor(*text);
        return Nib::namedValue<Color>(value, { { "clear", Color::clearColor() }, { "white", Color::whiteColor() },
                                     { "black", Color::blackColor() }, { "gray", Color::grayColor() },
                                     { "lightGray", Color::lightGrayColor() }, { "darkGray", Color::darkGrayColor() } });
    }
    if (value.isObject()) {
        auto white = value.member("white");
        auto alpha = value.member("alpha");
        auto w = white ? number(*white) : std::nullopt;
        auto a = alpha ? number(*alpha) : std::optional(1.0);
        // The member count catches stray names: "white" with a misspelt "alpha" has two members
        // where one is expected, so it is refused instead of being read as opaque.
        if (!w || !a || !isUnit(*w) || !isUnit(*a) || value.size() != (alpha ? 2u : 1u))
            return std::nullopt;
        return Color::white(*w, *a);
    }
    // Anything but four elements is held to exactly three, and numbers refuses whatever is not a
    // list.
    auto n = value.size() == 4 ? numbers(value, 4) : numbers(value, 3);
    if (!n)
        return std::nullopt;
    // The three colour parts must be whole numbers from 0 to 255, while alpha runs from 0 to 1:
    // [255, 128, 0, 0.5] is half-transparent orange.
    for (std::size_t i = 0; i < 3; ++i)
        if ((*n)[i] < 0 || (*n)[i] > 255 || (*n)[i] != std::floor((*n)[i]))
            return std::nullopt;
    const double alpha = n->size() == 4 ? (*n)[3] : 1.0;
    if (!isUnit(alpha))
        return std::nullopt;
    return Color::rgb(int((*n)[0]), int((*n)[1]), int((*n)[2]), alpha);
}

// Both members are optional, so an empty object gives the regular system font at the default label
// size.
std::optional<Font> Nib::fontValue(const fnd::Json& value) {
    if (!value.isObject())
        return std::nullopt;
    auto sizeMember = value.member("size");
    auto boldMember = value.member("bold");
    auto size = sizeMember ? number(*sizeMember) : std::optional(Font::kDefaultLabelSize);
    auto bold = boldMember ? boldMember->boolValue() : std::optional(false);
    // Counts the known members present; a larger object has an unknown one and is refused.
    const std::size_t expected = (sizeMember ? 1 : 0) + (boldMember ? 1 : 0);
    if (!size || *size <= 0 || !bold || value.size() != expected)
        return std::nullopt;
    return *bold ? Font::boldSystemFontOfSize(*size) : Font::systemFontOfSize(*size);
}

std::optional<TextAlignment> Nib::textAlignmentValue(const fnd::Json& value) {
    return Nib::namedValue<TextAlignment>(value, { { "left", TextAlignment::Left }, { "center", TextAlignment::Center },
                                         { "right", TextAlignment::Right } });
}

std::optional<LineBreakMode> Nib::lineBreakModeValue(const fnd::Json& value) {
    return Nib::namedValue<LineBreakMode>(value, { { "wordWrap", LineBreakMode::WordWrap }, { "charWrap", LineBreakMode::CharWrap },
                                         { "clip", LineBreakMode::Clip }, { "truncateHead", LineBreakMode::TruncateHead },
                                         { "truncateTail", LineBreakMode::TruncateTail },
                                         { "truncateMiddle", LineBreakMode::TruncateMiddle } });
}

// Takes either the mask as a whole number from 0 to 63 or a list of flag names. An integer out of
// range fails at once.
std::optional<unsigned> Nib::autoresizingMaskValue(const fnd::Json& value) {
    if (auto n = integerValue(value))
        return *n >= 0 && *n <= 63 ? std::optional(unsigned(*n)) : std::nullopt;
    if (!value.isArray())
        return std::nullopt;
    unsigned mask = AutoresizingNone;
    for (const auto& element : value.elements()) {
        auto bit = Nib::namedValue<unsigned>(element, { { "flexibleLeftMargin", AutoresizingFlexibleLeftMargin },
                                              { "flexibleWidth", AutoresizingFlexibleWidth },
                                              { "flexibleRightMargin", AutoresizingFlexibleRightMargin },
                                              { "flexibleTopMargin", AutoresizingFlexibleTopMargin },
                                              { "flexibleHeight", AutoresizingFlexibleHeight },
                                              { "flexibleBottomMargin", AutoresizingFlexibleBottomMargin } });
        if (!bit)
            return std::nullopt;
        // Flags are combined with OR, so repeating a name changes nothing, and an empty list gives
        // AutoresizingNone.
        mask |= *bit;
    }
    return mask;
}

// An entry in "actions" carries one "event", so the same action on two events takes two entries.
std::optional<unsigned> Nib::controlEventValue(const fnd::Json& value) {
    return Nib::namedValue<unsigned>(value, { { "touchDown", ControlEventTouchDown },
                                    { "touchDownRepeat", ControlEventTouchDownRepeat },
                                    { "touchDragInside", ControlEventTouchDragInside },
                                    { "touchDragOutside", ControlEventTouchDragOutside },
                                    { "touchDragEnter", ControlEventTouchDragEnter },
                                    { "touchDragExit", ControlEventTouchDragExit },
                                    { "touchUpInside", ControlEventTouchUpInside },
                                    { "touchUpOutside", ControlEventTouchUpOutside },
                                    { "touchCancel", ControlEventTouchCancel },
                                    { "valueChanged", ControlEventValueChanged },
                                    { "editingDidBegin", ControlEventEditingDidBegin },
                                    { "editingChanged", ControlEventEditingChanged },
                                    { "editingDidEnd", ControlEventEditingDidEnd },
                                    { "editingDidEndOnExit", ControlEventEditingDidEndOnExit } });
}

// Names one state at a time, matched exactly and with case; combined states have no name here.
std::optional<unsigned> Nib::controlStateValue(std::string_view name) {
    if (name == "normal")
        return ControlStateNormal;
    if (name == "highlighted")
        return ControlStateHighlighted;
    if (name == "selected")
        return ControlStateSelected;
    if (name == "disabled")
        return ControlStateDisabled;
    return std::nullopt;
}

std::optional<long> Nib::integerValue(const fnd::Json& value) {
    auto n = number(value);
    constexpr double kLimit = 9.0e15;  // well inside both long and exact doubles
    // A whole number written as 3.0 passes and 3.5 does not. The range is checked before the cast
    // because converting a double that does not fit into long is undefined behaviour.
    if (!n || *n != std::floor(*n) || std::fabs(*n) > kLimit)
        return std::nullopt;
    return static_cast<long>(*n);
}

}  // namespace ui
