#pragma once

#include <memory>
#include <string>

#include "news/rows/CustomCell.h"

namespace news {

// Picture-set row: the set's title over its three thumbnails.
class CustomCell4 : public ui::TableViewCell {
public:
    using ui::TableViewCell::TableViewCell;
    using ui::TableViewCell::setSelected;

    std::string className() const override { return "CustomCell4"; }

    const std::shared_ptr<ui::Label>& tv_title() const { return _tv_title; }
    void setTv_title(std::shared_ptr<ui::Label> label) { _tv_title = std::move(label); }
    const std::shared_ptr<ui::ImageView>& myImage1() const { return _myImage1; }
    void setMyImage1(std::shared_ptr<ui::ImageView> view) { _myImage1 = std::move(view); }
    const std::shared_ptr<ui::ImageView>& myImage2() const { return _myImage2; }
    void setMyImage2(std::shared_ptr<ui::ImageView> view) { _myImage2 = std::move(view); }
    const std::shared_ptr<ui::ImageView>& myImage3() const { return _myImage3; }
    void setMyImage3(std::shared_ptr<ui::ImageView> view) { _myImage3 = std::move(view); }

    void awakeFromNib() override;
    void setSelected(bool selected, bool animated) override;
    bool setOutlet(const std::string& name, const std::shared_ptr<fnd::Object>& object) override;
    // Keeps the three thumbnails equally wide at any row width, which autoresizing alone
    // cannot share out in thirds.
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> _tv_title;
    std::shared_ptr<ui::ImageView> _myImage1;
    std::shared_ptr<ui::ImageView> _myImage2;
    std::shared_ptr<ui::ImageView> _myImage3;
};

}  // namespace news
