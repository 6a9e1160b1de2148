// The news page as the data source and delegate of its category lists.
#include "news/feed/MainAppViewController.h"

#include "news/article/DetailViewController.h"
#include "news/feed/RowKind.h"
#include "news/gallery/VTScrollViewController.h"
#include "news/rows/CustomCell.h"
#include "news/rows/CustomCell2.h"
#include "news/rows/CustomCell3.h"
#include "news/rows/CustomCell4.h"
#include "platform/foundation/Strings.h"
#include "platform/media/ImageLoader.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Nib.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Transition.h"
#include "platform/ui/Window.h"

namespace {

constexpr const char* kPlaceholder = "na_mini.fw.jpg";
constexpr const char* kOfflineTitle = "温馨提示";
constexpr const char* kOfflineMessage = "您的设备网络有问题，请解决后重新打开应用！";
constexpr const char* kOfflineButton = "好的";
constexpr float kWideFrom = 750;
constexpr float kWidestAbove = 1500;
constexpr double kOpenSeconds = 0.5;

enum class WidthClass { Narrow, Wide, Widest };

// Both limits belong to Wide: 749 is Narrow, 750 and 1500 are Wide, 1501 is Widest.
WidthClass widthClass(float realsize) {
    if (realsize < kWideFrom)
        return WidthClass::Narrow;
    return realsize <= kWidestAbove ? WidthClass::Wide : WidthClass::Widest;
}

// One row's values, read anew from the store on every call.
struct RowValues {
    std::string title;
    std::string article;
    // The server's text as an integer; values outside RowKind are kept and handled by the default
    // cases below.
    std::int32_t kind { 0 };
    std::string dateText;
    std::string img;
    // May be "" or the word "null"; headlinePicture then falls back to img.
    std::string imgBig;
    std::string link;
    std::string columnId;
};

// A missing key, a negative row or a row past the end gives "", so a list shorter than its
// neighbours does no harm. The result refers into the dictionary or to the static empty string;
// copy it if the store may change.
const std::string& valueAt(const NewsDictionary& dictionary, const std::string& key, long row) {
    static const std::string empty;
    auto entry = dictionary.find(key);
    if (entry == dictionary.end() || row < 0 || static_cast<std::size_t>(row) >= entry->second.size())
        return empty;
    return entry->second[static_cast<std::size_t>(row)];
}

// "day time" becomes "day". Without a space, find returns npos and substr keeps the whole text.
std::string dateTextOf(const std::string& inTime) { return inTime.substr(0, inTime.find(' ')); }

// The row's kind alone: a height needs no other value.
std::int32_t kindAt(const NewsListStore& store, long category, long row) {
    return fnd::intValue(valueAt(store.dic_type, NewsListStore::key(static_cast<std::int32_t>(category)), row));
}

RowValues readRow(const NewsListStore& store, long category, long row) {
    const std::string key = NewsListStore::key(static_cast<std::int32_t>(category));
    // Filled by position, so the order must follow the fields of RowValues. The values are copies
    // and outlive a change of the store.
    return { valueAt(store.dic_title, key, row),
             valueAt(store.dic_article, key, row),
             kindAt(store, category, row),
             dateTextOf(valueAt(store.dic_in_time, key, row)),
             valueAt(store.dic_img, key, row),
             valueAt(store.dic_imgbig, key, row),
             valueAt(store.dic_link, key, row),
             valueAt(store.dic_column, key, row) };
}

// The helpers from here on accept a null view, so a cell whose outlet is not connected is filled
// as far as it can be.
void setPicture(const std::shared_ptr<ui::ImageView>& view, const std::string& address) {
    if (view)
        media::setImage(view, address, ui::Image::imageNamed(kPlaceholder));
}

void setLabel(const std::shared_ptr<ui::Label>& label, const std::string& text) {
    if (label)
        label->setText(text);
}

// A view that is null or has no parent is left alone.
void bringToFront(const std::shared_ptr<ui::View>& view) {
    if (auto parent = view ? view->superview() : nullptr)
        parent->bringSubviewToFront(view);
}

void sendToBack(const std::shared_ptr<ui::View>& view) {
    if (auto parent = view ? view->superview() : nullptr)
        parent->sendSubviewToBack(view);
}

std::string headlinePicture(const RowValues& row) {
    // parseNewsReply already turns a JSON null into ""; the comparison catches the word "null"
    // sent as a string.
    return row.imgBig.empty() || row.imgBig == "null" ? row.img : row.imgBig;
}

// Part `index` of a picture set's img; none when the set is shorter, so the placeholder stays.
std::string pictureSetPart(const std::vector<std::string>& parts, std::size_t index) {
    return index < parts.size() ? parts[index] : std::string();
}

void fillThumbnail(news::CustomCell& cell, const RowValues& row) {
    setPicture(cell.myImage(), row.img);
    setLabel(cell.nameLabel(), row.title);
    setLabel(cell.decLabel(), row.article);
    setLabel(cell.timeLabel(), row.dateText);
}

// Writes the labels directly and bypasses the cell's stored texts, so each fill reaches the
// labels.
void fillText(news::CustomCell2& cell, const RowValues& row) {
    setLabel(cell.nameLabel(), row.title);
    setLabel(cell.decLabel(), row.article);
    setLabel(cell.timeLabel(), row.dateText);
}

void fillHeadline(news::CustomCell3& cell, const RowValues& row) {
    setPicture(cell.myImage(), headlinePicture(row));
    setLabel(cell.nameLabel(), row.title);
    // The band goes up first and the title after it, which leaves the title on top; the other way
    // round the band would cover it. The picture ends up behind both.
    bringToFront(cell.bgview());
    bringToFront(cell.nameLabel());
    sendToBack(cell.myImage());
}

void fillPictureSet(news::CustomCell4& cell, const RowValues& row) {
    // Thumbnails are the even parts: "a|b|c|d|e|f" shows a, c and e here, while the gallery opened
    // from the row takes b, d and f from the same text.
    const auto parts = fnd::componentsSeparatedBy(row.img, "|");
    setPicture(cell.myImage1(), pictureSetPart(parts, 0));
    setPicture(cell.myImage2(), pictureSetPart(parts, 2));
    setPicture(cell.myImage3(), pictureSetPart(parts, 4));
    setLabel(cell.tv_title(), row.title);
}

// A picture set on the widest screens: title and date only, the summary as the file gives it.
void fillPictureSetAsText(news::CustomCell2& cell, const RowValues& row) {
    setLabel(cell.nameLabel(), row.title);
    setLabel(cell.timeLabel(), row.dateText);
}

// A file can hold other objects too, so the first one that is a table cell is taken; null when
// there is none.
std::shared_ptr<ui::TableViewCell> firstCellOf(const std::string& nibName) {
    for (const auto& object : ui::Nib::load(nibName, nullptr))
        if (auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(object))
            return cell;
    return nullptr;
}

// Must choose the same form as fillCell for each kind and width. If the two disagree, the cast in
// fillAs fails and the cell keeps the contents of its file.
const char* nibNameFor(std::int32_t kind, WidthClass width) {
    switch (static_cast<RowKind>(kind)) {
    case RowKind::Thumbnail:
        return "CustomCell";
    case RowKind::Headline:
        return "CustomCell3";
    case RowKind::PictureSet:
        // The widest screens show a set as a text row, without its thumbnails.
        return width == WidthClass::Widest ? "CustomCell2" : "CustomCell4";
    default:  // the text row, and the form given to kinds that have none
        return "CustomCell2";
    }
}

// Writes the row's outlets when the cell is of the form's class; another class is left as is.
template <class Cell, class Fill>
void fillAs(ui::TableViewCell& cell, const RowValues& row, Fill fill) {
    if (auto* typed = dynamic_cast<Cell*>(&cell))
        fill(*typed, row);
}

// The class asked for in each case is the one nibNameFor loads for that kind and width.
void fillCell(ui::TableViewCell& cell, const RowValues& row, WidthClass width) {
    switch (static_cast<RowKind>(row.kind)) {
    case RowKind::Thumbnail:
        return fillAs<news::CustomCell>(cell, row, fillThumbnail);
    case RowKind::Headline:
        return fillAs<news::CustomCell3>(cell, row, fillHeadline);
    case RowKind::PictureSet:
        if (width == WidthClass::Widest)
            return fillAs<news::CustomCell2>(cell, row, fillPictureSetAsText);
        return fillAs<news::CustomCell4>(cell, row, fillPictureSet);
    default:
        return fillAs<news::CustomCell2>(cell, row, fillText);
    }
}

// Chosen from kind and width alone, never from the text: a headline at realsize 800 is Wide and
// gets 226. A new row form needs a case here as well as in nibNameFor and fillCell.
double rowHeight(std::int32_t kind, WidthClass width) {
    const auto pick = [width](double narrow, double wide, double widest) {
        return width == WidthClass::Narrow ? narrow : width == WidthClass::Wide ? wide : widest;
    };
    switch (static_cast<RowKind>(kind)) {
    case RowKind::Thumbnail:
        return pick(108, 108, 114);
    case RowKind::Text:
        // The same at every width, unlike the other known kinds.
        return 99;
    case RowKind::Headline:
        return pick(200, 226, 370);
    case RowKind::PictureSet:
        // 94 goes with the text form that sets take on the widest screens; 114 and 125 belong to
        // the form with thumbnails.
        return pick(114, 125, 94);
    // Kinds without a form of their own are drawn with the text row's cell, but get 100 instead of
    // 99.
    default:
        return 100;
    }
}

// The joined texts are handed over whole and split when the gallery's view loads, so they must be
// set before it is presented.
std::shared_ptr<ui::ViewController> galleryFor(const RowValues& row, const std::string& title) {
    auto gallery = std::make_shared<news::VTScrollViewController>();
    gallery->setShow_link(row.img);
    gallery->setShow_title(title);
    gallery->setShow_subtitle(row.article);
    return gallery;
}

}  // namespace

long MainAppViewController::numberOfSectionsInTableView(ui::TableView&) { return 1; }

long MainAppViewController::numberOfRowsInSection(ui::TableView& tableView, long) {
    // A table's tag is its category number; the other methods here find their rows the same way,
    // so each list needs its tag set to its category.
    return static_cast<long>(store.rowCount(static_cast<std::int32_t>(tableView.tag())));
}

std::shared_ptr<ui::TableViewCell> MainAppViewController::cellForRowAtIndexPath(ui::TableView& tableView,
                                                                              const ui::IndexPath& indexPath) {
    const RowValues row = readRow(store, tableView.tag(), indexPath.row);
    const WidthClass width = widthClass(realsize);
    // The identifier holds the kind, such as "Cell3" for a picture set, so a waiting cell is
    // reused for rows of the same kind. When none waits, one is built from the interface file.
    auto cell = tableView.dequeueReusableCellWithIdentifier("Cell" + std::to_string(row.kind));
    if (!cell)
        cell = firstCellOf(nibNameFor(row.kind, width));
    // A reused cell still shows its former row, so filling is done for new and reused cells alike.
    // When no cell could be built, null is returned.
    if (cell)
        fillCell(*cell, row, width);
    return cell;
}

std::optional<double> MainAppViewController::heightForRowAtIndexPath(ui::TableView& tableView,
                                                                     const ui::IndexPath& indexPath) {
    // Uses the same kind and width class as cellForRowAtIndexPath, which keeps the height in step
    // with the form drawn.
    return rowHeight(kindAt(store, tableView.tag(), indexPath.row), widthClass(realsize));
}

void MainAppViewController::willDisplayCell(ui::TableView&, ui::TableViewCell& cell, const ui::IndexPath&) {
    // Both are zeroed so that neither the inset nor the margins hold the separator back from the
    // row's edge.
    cell.setSeparatorInset({});
    cell.setLayoutMargins({});
}

void MainAppViewController::didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) {
    // Offline, the tap ends with the alert, and the pass_ members keep the values of the row
    // opened before.
    if (!_isConnected) {
        ui::AlertView::create(kOfflineTitle, kOfflineMessage, {}, kOfflineButton)->show();
        return;
    }
    const RowValues row = readRow(store, tableView.tag(), indexPath.row);
    // Set for a picture set as well as for an article, so they describe the last opened row in
    // either case.
    pass_link = row.link;
    pass_title = row.title;
    pass_col = row.columnId;
    std::shared_ptr<ui::ViewController> next;
    if (row.kind == static_cast<std::int32_t>(RowKind::PictureSet)) {
        next = galleryFor(row, pass_title);
    } else {
        auto article = std::make_shared<DetailViewController>();
        // In column 4 the link "a|b" becomes "a*b". The change is made in pass_link itself, so the
        // member and the article page hold the same text.
        if (pass_col == "4")
            pass_link = fnd::replaceAll(pass_link, "|", "*");
        article->setNewsLink(pass_link);
        article->setNewsTitle(pass_title);
        article->setNewsCol(pass_col);
        next = article;
    }
    // Put on the window before the page is presented without animation, so the movement seen is
    // the transition's, from the right; the gallery's back button plays the reverse, from the
    // left.
    ui::Transition::pushOnWindowOf(*view(), ui::Transition::Subtype::FromRight, kOpenSeconds);
    presentViewController(next, false);
    auto window = view()->window();
    if (auto root = window ? window->rootViewController() : nullptr)
        root->dismissViewControllerAnimated(false);
}
