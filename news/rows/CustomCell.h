#pragma once

#include <memory>
#include <string>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace news {

// Thumbnail row: picture, title, summary and date, all from "CustomCell".
class CustomCell : public ui::TableViewCell {
public:
    using ui::TableViewCell::TableViewCell;
    using ui::TableViewCell::setSelected;

    std::string className() const override { return "CustomCell"; }

    const std::shared_ptr<ui::ImageView>& myImage() const { return _myImage; }
    void setMyImage(std::shared_ptr<ui::ImageView> view) { _myImage = std::move(view); }
    const std::shared_ptr<ui::Label>& nameLabel() const { return _nameLabel; }
    void setNameLabel(std::shared_ptr<ui::Label> label) { _nameLabel = std::move(label); }
    const std::shared_ptr<ui::Label>& decLabel() const { return _decLabel; }
    void setDecLabel(std::shared_ptr<ui::Label> label) { _decLabel = std::move(label); }
    const std::shared_ptr<ui::Label>& timeLabel() const { return _timeLabel; }
    void setTimeLabel(std::shared_ptr<ui::Label> label) { _timeLabel = std::move(label); }

    // The interface file builds everything; the base's set-up is deliberately skipped.
    void awakeFromNib() override;
    void setSelected(bool selected, bool animated) override;
    bool setOutlet(const std::string& name, const std::shared_ptr<fnd::Object>& object) override;

private:
    std::shared_ptr<ui::ImageView> _myImage;
    std::shared_ptr<ui::Label> _nameLabel;
    std::shared_ptr<ui::Label> _decLabel;
    std::shared_ptr<ui::Label> _timeLabel;
};

// Registers the four row cell classes so interface files can build them; idempotent. Each
// cell also registers itself when its code is linked; call this where none may be.
void registerRowCells();

}  // namespace news
