/*
 * Builds the cells that show table items and fills them from the item they are given. An item
 * makes its cell under its own reuse identifier; afterwards setObject runs for each row the cell
 * is used for, and layoutSubviews places the parts. Because cells are reused, each setObject has
 * to write all that it shows, including the blank case, or content of the previous row would stay
 * visible.
 */
#include "platform/ui/TableItems.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PropertyForms.h"
#include "platform/ui/TableView.h"
#include "platform/ui/URLImageView.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Fits the fixed frames in TableSubtitleItemCell::layoutSubviews: the title spans 10 to 32 and the
// subtitle 34 to 52.
constexpr double kSubtitleRowHeight = 64;
constexpr double kPictureSide = 50;

}  // namespace

// --- cells ---

void TableItemCell::setObject(const Ref<TableItem>& item) {
    m_object = item;
    if (textLabel())
        textLabel()->setText(item ? item->text : std::string());
    // The mark appears when a tap can lead somewhere, through a path or an action. A null item
    // gets no mark.
    setAccessoryType(item && (!item->urlPath.empty() || item->action) ? TableViewCellAccessoryType::DisclosureIndicator
                                                                       : TableViewCellAccessoryType::None);
    setNeedsLayout();
}

void TableItemCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    // TableView calls this when a cell is taken out of the pool, not when it goes in, so a waiting
    // cell holds its last item until then.
    m_object = nullptr;
}

Ref<TableTextItemCell> TableTextItemCell::create(std::string identifier) {
    auto cell = makeRef<TableTextItemCell>(std::move(identifier));
    cell->setUp();
    return cell;
}

Ref<TableSubtitleItemCell> TableSubtitleItemCell::create(std::string identifier) {
    auto cell = makeRef<TableSubtitleItemCell>(std::move(identifier));
    cell->setUp();
    cell->m_picture = URLImageView::create();
    cell->m_picture->setContentMode(ContentMode::ScaleAspectFill);
    cell->m_picture->setClipsToBounds(true);
    cell->contentView()->addSubview(cell->m_picture);
    return cell;
}

void TableSubtitleItemCell::setObject(const Ref<TableItem>& item) {
    TableItemCell::setObject(item);
    // An item of another kind casts to null, and the cell then shows only the title with an empty
    // subtitle and no picture.
    auto subtitleItem = std::dynamic_pointer_cast<TableSubtitleItem>(item);
    detailTextLabel()->setText(subtitleItem ? subtitleItem->subtitle : std::string());
    m_picture->setDefaultImage(subtitleItem ? subtitleItem->defaultImage : nullptr);
    m_picture->setUrlPath(subtitleItem ? subtitleItem->imageURL : std::string());
    // The hidden flag also steers layoutSubviews, which gives the picture's room to the texts. The
    // base setObject has already asked for that new layout.
    m_picture->setHidden(!subtitleItem || (subtitleItem->imageURL.empty() && !subtitleItem->defaultImage));
}

void TableSubtitleItemCell::layoutSubviews() {
    TableItemCell::layoutSubviews();
    const gfx::Rect content = contentView()->bounds();
    // For a content area of 320 by 64 with a picture, the picture stands at 10, 7 and left becomes
    // 70, so the texts are 240 wide. Without a picture left stays 10 and they are 300 wide.
    double left = 10;
    if (!m_picture->isHidden()) {
        m_picture->setFrame({left, std::floor((content.size.height - kPictureSide) / 2), kPictureSide, kPictureSide});
        left += kPictureSide + 10;
    }
    const double width = std::max(0.0, content.size.width - left - 10);
    textLabel()->setFrame({left, 10, width, 22});
    detailTextLabel()->setFrame({left, 34, width, 18});
}

Ref<TableMoreButtonCell> TableMoreButtonCell::create(std::string identifier) {
    auto cell = makeRef<TableMoreButtonCell>(std::move(identifier));
    cell->setUp();
    cell->m_indicator = ActivityIndicatorView::create(ActivityIndicatorViewStyle::Gray);
    cell->m_indicator->setHidesWhenStopped(true);
    cell->contentView()->addSubview(cell->m_indicator);
    cell->textLabel()->setTextAlignment(TextAlignment::Center);
    return cell;
}

void TableMoreButtonCell::setObject(const Ref<TableItem>& item) {
    TableItemCell::setObject(item);
    // Comes after the base call, which would give a button with an action a disclosure mark.
    setAccessoryType(TableViewCellAccessoryType::None);
    auto more = std::dynamic_pointer_cast<TableMoreButton>(item);
    // isLoading is read only at this point, so a change of the flag on a shown row needs another
    // setObject to start or stop the spinner.
    if (more && more->isLoading)
        m_indicator->startAnimating();
    else
        m_indicator->stopAnimating();
}

void TableMoreButtonCell::layoutSubviews() {
    TableItemCell::layoutSubviews();
    const gfx::Rect content = contentView()->bounds();
    m_indicator->sizeToFit();
    const gfx::Size spinner = m_indicator->frame().size;
    m_indicator->setFrame({20, std::floor((content.size.height - spinner.height) / 2), spinner.width, spinner.height});
    // The same inset on both sides keeps the text centred in the cell while leaving room for the
    // spinner at the left.
    textLabel()->setFrame(content.inset(50, 0));
}

// --- items ---

void TableItem::describeClass(rt::ClassDescription<TableItem>& d) {
    // The action is not described, so it has to be set from code.
    d.add("text", &TableItem::text).add("urlPath", &TableItem::urlPath);
}

// A plain item shares the text cell class but pools its cells under its own identifier. A subclass
// that overrides only cellIdentifier gets the same treatment.
Ref<TableItemCell> TableItem::makeCell() const { return TableTextItemCell::create(cellIdentifier()); }

double TableItem::rowHeight(double) const { return TableView::kDefaultRowHeight; }

Ref<TableTextItem> TableTextItem::create(std::string text, std::string urlPath) {
    Ref<TableTextItem> item(new TableTextItem());
    item->text = std::move(text);
    item->urlPath = std::move(urlPath);
    return item;
}

Ref<TableItemCell> TableTextItem::makeCell() const { return TableTextItemCell::create(cellIdentifier()); }

Ref<TableSubtitleItem> TableSubtitleItem::create(std::string text, std::string subtitle, std::string imageURL) {
    Ref<TableSubtitleItem> item(new TableSubtitleItem());
    item->text = std::move(text);
    item->subtitle = std::move(subtitle);
    item->imageURL = std::move(imageURL);
    return item;
}

void TableSubtitleItem::describeClass(rt::ClassDescription<TableSubtitleItem>& d) {
    d.add("subtitle", &TableSubtitleItem::subtitle).add("imageURL", &TableSubtitleItem::imageURL);
    forms::image(d, "defaultImage", [](TableSubtitleItem& item, gfx::ImageRef image) { item.defaultImage = image; });
}

Ref<TableItemCell> TableSubtitleItem::makeCell() const { return TableSubtitleItemCell::create(cellIdentifier()); }

// The same for any width, because the cell's texts have fixed heights and do not wrap into more
// room.
double TableSubtitleItem::rowHeight(double) const { return kSubtitleRowHeight; }

Ref<TableMoreButton> TableMoreButton::create(std::string text) {
    Ref<TableMoreButton> item(new TableMoreButton());
    item->text = std::move(text);
    return item;
}

Ref<TableItemCell> TableMoreButton::makeCell() const { return TableMoreButtonCell::create(cellIdentifier()); }

}  // namespace ui
