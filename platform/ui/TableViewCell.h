#pragma once

#include <memory>
#include <string>

#include "platform/ui/Geometry.h"
#include "platform/ui/NibOwner.h"
#include "platform/ui/View.h"

namespace ui {

enum class TableViewCellSelectionStyle { None, Default };

// A row of a table. Its content lives in contentView(), a view of class
// "UITableViewCellContentView" that always covers the cell; a view added to the cell itself
// (by code or by an interface file's "subviews") is moved into the content view, so touch
// filters that look for the content view see every row's content the same way.
//
// A cell built from an interface file takes its reuse identifier from the file's
// "reuseIdentifier" property. Subclasses with outlets override NibOwner::setOutlet.
class TableViewCell : public View, public NibOwner {
public:
    explicit TableViewCell(Rect frame = {});
    explicit TableViewCell(std::string reuseIdentifier);
    ~TableViewCell() override;

    std::string className() const override { return "UITableViewCell"; }

    std::shared_ptr<View> contentView();

    // Empty for a cell the table may not reuse.
    const std::string& reuseIdentifier() const { return _reuseIdentifier; }
    void setReuseIdentifier(std::string identifier) { _reuseIdentifier = std::move(identifier); }

    TableViewCellSelectionStyle selectionStyle() const { return _selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { _selectionStyle = style; }
    bool isSelected() const { return _selected; }
    void setSelected(bool selected) { setSelected(selected, false); }
    // The table calls this when its selection changes; subclasses that override it call the base.
    virtual void setSelected(bool selected, bool animated);
    // Selected with a selection style that shows: what the renderer highlights.
    bool showsSelection() const { return _selected && _selectionStyle != TableViewCellSelectionStyle::None; }

    // Where the separator under the row is drawn (left and right insets from the cell's edges).
    EdgeInsets separatorInset() const { return _separatorInset; }
    void setSeparatorInset(const EdgeInsets& inset) { _separatorInset = inset; }
    EdgeInsets layoutMargins() const { return _layoutMargins; }
    void setLayoutMargins(const EdgeInsets& margins) { _layoutMargins = margins; }

    // Nothing a cell relies on happens here; cells from interface files may override it freely.
    void awakeFromNib() override {}
    void layoutSubviews() override;

protected:
    void didAddSubview(View& subview) override;

private:
    std::shared_ptr<View> _contentView;
    std::string _reuseIdentifier;
    TableViewCellSelectionStyle _selectionStyle { TableViewCellSelectionStyle::Default };
    bool _selected { false };
    EdgeInsets _separatorInset { 0, 15, 0, 0 };
    EdgeInsets _layoutMargins { 8, 8, 8, 8 };
};

}  // namespace ui
