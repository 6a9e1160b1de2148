#include "news/rows/CustomCell3.h"

#include "platform/foundation/ClassRegistry.h"

namespace news {

void CustomCell3::awakeFromNib() {}

void CustomCell3::setSelected(bool selected, bool animated) {
    ui::TableViewCell::setSelected(selected, animated);
}

bool CustomCell3::setOutlet(const std::string& name, const std::shared_ptr<fnd::Object>& object) {
    if (name == "myImage")
        return connectOutlet(_myImage, object);
    if (name == "nameLabel")
        return connectOutlet(_nameLabel, object);
    if (name == "bgview")
        return connectOutlet(_bgview, object);
    return false;
}

namespace {
// Whichever cell a program links can be built from its file.
const bool kRegistered = fnd::registerClass<CustomCell3>("CustomCell3");
}  // namespace

}  // namespace news
