/*
 * Keeps one content view filling the cell and moves other views added to the cell into it, with
 * layout and subview handling both going through contentView(), which creates that view on demand.
 */
#include "platform/ui/TableViewCell.h"

namespace ui {
namespace {

class TableViewCellContentView : public View {
public:
    using View::View;
    std::string className() const override { return "UITableViewCellContentView"; }
};

}  // namespace

TableViewCell::TableViewCell(Rect frame) : View(frame) {}

TableViewCell::TableViewCell(std::string reuseIdentifier) : _reuseIdentifier(std::move(reuseIdentifier)) {}

TableViewCell::~TableViewCell() = default;

// Made on first use: a view can only take subviews once a shared_ptr owns it.
std::shared_ptr<View> TableViewCell::contentView() {
    if (!_contentView) {
        // Assigned before the insert, so a didAddSubview call for this view finds it set and
        // doesn't create another.
        _contentView = View::create<TableViewCellContentView>(bounds());
        _contentView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        insertSubviewAtIndex(_contentView, 0);
    }
    return _contentView;
}

void TableViewCell::setSelected(bool selected, bool /*animated*/) { _selected = selected; }

void TableViewCell::layoutSubviews() { contentView()->setFrame(bounds()); }

void TableViewCell::didAddSubview(View& subview) {
    auto content = contentView();
    // The content view itself must stay a direct child of the cell.
    if (&subview != content.get())
        content->addSubview(subview.sharedView());
}

}  // namespace ui
