/*
 * Declares the headline row's cell, whose picture, title and band are connected by name through
 * setOutlet. The cell does not stack them itself: the code that fills the row brings band and
 * title to the front.
 */
#pragma once

#include <memory>
#include <string>

#include "news/rows/CustomCell.h"

namespace news {

// Headline row: a full-width picture with a dark band (bgview) and the title over it.
class CustomCell3 : public ui::TableViewCell {
public:
    using ui::TableViewCell::TableViewCell;
    using ui::TableViewCell::setSelected;

    // The same text under which the class is registered.
    std::string className() const override { return "CustomCell3"; }

    const std::shared_ptr<ui::ImageView>& myImage() const { return _myImage; }
    void setMyImage(std::shared_ptr<ui::ImageView> view) { _myImage = std::move(view); }
    const std::shared_ptr<ui::Label>& nameLabel() const { return _nameLabel; }
    void setNameLabel(std::shared_ptr<ui::Label> label) { _nameLabel = std::move(label); }
    // Held as a plain view, since it is just moved in the stacking order: over the picture, under
    // the title.
    const std::shared_ptr<ui::View>& bgview() const { return _bgview; }
    void setBgview(std::shared_ptr<ui::View> view) { _bgview = std::move(view); }

    void awakeFromNib() override;
    void setSelected(bool selected, bool animated) override;
    bool setOutlet(const std::string& name, const std::shared_ptr<fnd::Object>& object) override;

private:
    std::shared_ptr<ui::ImageView> _myImage;
    std::shared_ptr<ui::Label> _nameLabel;
    std::shared_ptr<ui::View> _bgview;
};

}  // namespace news
