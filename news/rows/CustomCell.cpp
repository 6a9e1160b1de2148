/*
 * Gives the thumbnail row its outlets and makes the row cell classes known by name. While an
 * interface file is built, setOutlet receives each object with its outlet name and stores it in
 * the matching member.
 */
#include "news/rows/CustomCell.h"

#include "platform/foundation/ClassRegistry.h"
#include "news/rows/CustomCell2.h"
#include "news/rows/CustomCell3.h"
#include "news/rows/CustomCell4.h"

namespace news {

void CustomCell::awakeFromNib() {}

void CustomCell::setSelected(bool selected, bool animated) {
    ui::TableViewCell::setSelected(selected, animated);
}

// The names must match those in the interface file. A known name returns connectOutlet's result,
// an unknown one false.
bool CustomCell::setOutlet(const std::string& name, const std::shared_ptr<fnd::Object>& object) {
    if (name == "myImage")
        return connectOutlet(_myImage, object);
    if (name == "nameLabel")
        return connectOutlet(_nameLabel, object);
    if (name == "decLabel")
        return connectOutlet(_decLabel, object);
    if (name == "timeLabel")
        return connectOutlet(_timeLabel, object);
    return false;
}

void registerRowCells() {
    // The initialiser of a local static runs on the first call alone, which is what makes repeated
    // calls harmless.
    static const bool registered = fnd::registerClass<CustomCell>("CustomCell") &&
                                   fnd::registerClass<CustomCell2>("CustomCell2") &&
                                   fnd::registerClass<CustomCell3>("CustomCell3") &&
                                   fnd::registerClass<CustomCell4>("CustomCell4");
    (void)registered;
}

namespace {
// Whichever cell a program links can be built from its file.
const bool kRegistered = fnd::registerClass<CustomCell>("CustomCell");
}  // namespace

}  // namespace news
