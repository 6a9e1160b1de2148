#pragma once

#include <memory>
#include <optional>
#include <string>

#include "news/rows/CustomCell.h"

namespace news {

// Text row: title, summary and date from "CustomCell2". The text properties keep their own
// copies and write a label only when the text changes, so a reused row given the same text
// leaves its label alone.
class CustomCell2 : public ui::TableViewCell {
public:
    using ui::TableViewCell::TableViewCell;
    using ui::TableViewCell::setSelected;

    std::string className() const override { return "CustomCell2"; }

    const std::optional<std::string>& name() const { return name_; }
    void setName(const std::optional<std::string>& text);
    const std::optional<std::string>& dec() const { return dec_; }
    void setDec(const std::optional<std::string>& text);
    const std::optional<std::string>& time() const { return time_; }
    void setTime(const std::optional<std::string>& text);

    const std::shared_ptr<ui::Label>& nameLabel() const { return _nameLabel; }
    void setNameLabel(std::shared_ptr<ui::Label> label) { _nameLabel = std::move(label); }
    const std::shared_ptr<ui::Label>& decLabel() const { return _decLabel; }
    void setDecLabel(std::shared_ptr<ui::Label> label) { _decLabel = std::move(label); }
    const std::shared_ptr<ui::Label>& timeLabel() const { return _timeLabel; }
    void setTimeLabel(std::shared_ptr<ui::Label> label) { _timeLabel = std::move(label); }

    void awakeFromNib() override;
    void setSelected(bool selected, bool animated) override;
    bool setOutlet(const std::string& name, const std::shared_ptr<fnd::Object>& object) override;

private:
    // nil never equals anything, so clearing always writes.
    static void writeIfChanged(std::optional<std::string>& stored, const std::optional<std::string>& text,
                               const std::shared_ptr<ui::Label>& label);

    std::optional<std::string> name_;
    std::optional<std::string> dec_;
    std::optional<std::string> time_;
    std::shared_ptr<ui::Label> _nameLabel;
    std::shared_ptr<ui::Label> _decLabel;
    std::shared_ptr<ui::Label> _timeLabel;
};

}  // namespace news
