/*
 * Stores the row's three texts beside its labels and sends each setter through one comparison, so
 * an unchanged text costs no label write. The stored copies know just what came through the
 * setters, not a text written straight to a label.
 */
#include "news/rows/CustomCell2.h"

#include "platform/foundation/ClassRegistry.h"

namespace news {

void CustomCell2::setName(const std::optional<std::string>& text) { writeIfChanged(name_, text, _nameLabel); }

void CustomCell2::setDec(const std::optional<std::string>& text) { writeIfChanged(dec_, text, _decLabel); }

void CustomCell2::setTime(const std::optional<std::string>& text) { writeIfChanged(time_, text, _timeLabel); }

void CustomCell2::writeIfChanged(std::optional<std::string>& stored, const std::optional<std::string>& text,
                                 const std::shared_ptr<ui::Label>& label) {
    // With "A" stored, "A" returns here and "B" goes on; an empty optional on either side also
    // goes on, even when both are empty.
    if (text && stored && *text == *stored)
        return;
    stored = text;
    // The text is kept even when no label is connected.
    if (label)
        label->setText(stored);
}

void CustomCell2::awakeFromNib() {}

void CustomCell2::setSelected(bool selected, bool animated) {
    ui::TableViewCell::setSelected(selected, animated);
}

bool CustomCell2::setOutlet(const std::string& name, const std::shared_ptr<fnd::Object>& object) {
    if (name == "nameLabel")
        return connectOutlet(_nameLabel, object);
    if (name == "decLabel")
        return connectOutlet(_decLabel, object);
    if (name == "timeLabel")
        return connectOutlet(_timeLabel, object);
    return false;
}

namespace {
// Whichever cell a program links can be built from its file.
const bool kRegistered = fnd::registerClass<CustomCell2>("CustomCell2");
}  // namespace

}  // namespace news
