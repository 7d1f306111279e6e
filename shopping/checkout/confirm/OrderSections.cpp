/*
 * Turns order and trade models into the sections, headers and rows of a table, and keeps that
 * table clear of the keyboard. Static factories copy a model into an item of ready-made display
 * strings and keep the model in the item; the item makes its cell, and setObject fills the cell
 * from it. Taps land on clear buttons laid over a header or row: the expandable header reports to
 * its callback, the cells pass the model kept in their item to the delegate's expandObject. The
 * keyboard handlers work as a pair that shares one saved table height.
 */
#include "shopping/checkout/confirm/OrderSections.h"

#include "models/KGWBuildOrderResult.h"
#include "models/ZMCreateTradeData.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/SmallLabelsAndButtons.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"
#include "platform/ui/URLImageView.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace zm {

namespace {

// The clear background lets the colour of the header or cell behind the text show through.
ui::Ref<ui::Label> rowLabel(const gfx::Rect& frame, const gfx::Font& font, const gfx::Color& color,
                            ui::TextAlignment alignment = ui::TextAlignment::Left) {
    auto label = ui::Label::create(frame);
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

// A clear button over the whole view, stretching with it.
ui::Ref<ui::Button> coverButton(ui::View& host, std::function<void()> tapped) {
    // The button is returned unattached: the caller adds it, and the point at which it does so
    // decides what lies beneath it.
    auto button = ui::Button::create(host.bounds());
    button->setBackgroundColor(gfx::Color::clear());
    button->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // The button keeps this closure for as long as it lives, and the host keeps the button, so
    // callers capture the host weakly; a strong capture would be a cycle that never frees either.
    button->addAction([tapped = std::move(tapped)](ui::Control&) { tapped(); }, ui::ControlEventTouchUpInside);
    return button;
}

}  // namespace

// --- sections ---

rt::Ref<ZMOrderSection> ZMOrderSection::sectionWithHeaderTitle(std::string title) {
    auto section = rt::Ref<ZMOrderSection>(new ZMOrderSection());
    section->headerTitle = std::move(title);
    return section;
}

// The right title is stored beside the header title; an empty one takes no room in the header
// view, see layoutSubviews there.
rt::Ref<ZMTradeTableSection> ZMTradeTableSection::sectionWithHeaderTitle(std::string title, std::string rightTitle) {
    auto section = rt::Ref<ZMTradeTableSection>(new ZMTradeTableSection());
    section->headerTitle = std::move(title);
    section->rightTitle = std::move(rightTitle);
    return section;
}

rt::Ref<ZMInvalidTradeSection> ZMInvalidTradeSection::sectionWithHeaderTitle(std::string title) {
    auto section = rt::Ref<ZMInvalidTradeSection>(new ZMInvalidTradeSection());
    section->headerTitle = std::move(title);
    return section;
}

// --- headers ---

ui::Ref<ZMBuildOrderSectionHeaderView> ZMBuildOrderSectionHeaderView::initWithTitle(const std::string& title,
                                                                                   const std::string& rightTitle) {
    auto header = ui::makeRef<ZMBuildOrderSectionHeaderView>();
    header->build(title, rightTitle);
    return header;
}

// Runs once, straight after construction. The frames given here are provisional, as layoutSubviews
// places both labels again from the current bounds.
void ZMBuildOrderSectionHeaderView::build(const std::string& title, const std::string& rightTitle) {
    setBackgroundColor(gfx::Color::white(249 / 255.0, 0.9));
    m_titleLabel = rowLabel(bounds(), ZMFontStyleSheet::bolderFontOf14(), gfx::Color::black());
    m_titleLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_titleLabel->setText(title);
    addSubview(m_titleLabel);
    m_rightLabel = rowLabel({}, ZMFontStyleSheet::bolderFontOf14(), ZMColorStyleSheet::orangeColor(),
                            ui::TextAlignment::Right);
    m_rightLabel->setText(rightTitle);
    addSubview(m_rightLabel);
}

// The right title gets exactly the width its text needs, and the title fills the rest between
// margins of 10. In a header 320 wide with a right title 60 wide, the right label spans 250 to 310
// and the title 10 to 250. With no right title the width is 0 and the title runs to 310.
void ZMBuildOrderSectionHeaderView::layoutSubviews() {
    ui::View::layoutSubviews();
    const gfx::Rect b = bounds();
    const double rightWidth = m_rightLabel->text().empty() ? 0 : m_rightLabel->sizeThatFits(b.size).width;
    m_rightLabel->setFrame({b.width() - 10 - rightWidth, 0, rightWidth, b.height()});
    m_titleLabel->setFrame({10, 0, b.width() - 20 - rightWidth, b.height()});
}

ui::Ref<ZMExpandImageView> ZMExpandImageView::create(gfx::Rect frame) {
    auto arrow = ui::makeRef<ZMExpandImageView>(frame);
    // The image keeps its own size and sits at the right edge of the frame, vertically centred,
    // instead of being stretched over it.
    arrow->setContentMode(gfx::ContentMode::Right);
    arrow->setBackgroundColor(gfx::Color::clear());
    arrow->setIsExpanded(false);
    return arrow;
}

// Flag and picture change together here, so callers can read isExpanded back as the state on show.
// The create function calls it too, since without that first call the view would have no image.
void ZMExpandImageView::setIsExpanded(bool expanded) {
    m_expanded = expanded;
    setImage(imageWithName(expanded ? "expanded_icon.png" : "un_expanded_icon.png"));
}

ui::Ref<ZMExpansiveSectionHeaderView> ZMExpansiveSectionHeaderView::initWithTitle(
    const std::string& title, const std::string& rightTitle, std::function<void(bool)> onToggle) {
    auto header = ui::makeRef<ZMExpansiveSectionHeaderView>();
    header->build(title, rightTitle);
    header->m_onToggle = std::move(onToggle);
    // The arrow is added before the button, so the button lies over it and a tap on the arrow
    // toggles the header as well.
    header->m_arrow = ZMExpandImageView::create({header->bounds().width() - 30, 0, 20, header->bounds().height()});
    header->addSubview(header->m_arrow);
    header->m_button = coverButton(*header, [weak = rt::Weak<ui::View>(header)] {
        auto me = std::static_pointer_cast<ZMExpansiveSectionHeaderView>(weak.lock());
        if (!me)
            return;
        // The arrow itself holds the header's state. It flips before the callback runs, so the
        // callback receives the new state: a tap on a collapsed header reports true.
        me->m_arrow->setIsExpanded(!me->m_arrow->isExpanded());
        if (me->m_onToggle)
            me->m_onToggle(me->m_arrow->isExpanded());
    });
    header->addSubview(header->m_button);
    return header;
}

void ZMExpansiveSectionHeaderView::layoutSubviews() {
    // The base pass has to come first: it sets the right label's frame afresh on each layout, so
    // the shift of 20 below neither gets overwritten nor adds up over repeated passes. In a header
    // 320 wide with a right title 60 wide, the label moves from 250 to 230 and ends at 290, where
    // the arrow begins.
    ZMBuildOrderSectionHeaderView::layoutSubviews();
    const gfx::Rect b = bounds();
    m_arrow->setFrame({b.width() - 30, 0, 20, b.height()});
    // The right title gives way to the arrow.
    gfx::Rect right = rightLabel()->frame();
    right.origin.x -= 20;
    rightLabel()->setFrame(right);
}

// --- order title row ---

rt::Ref<ZMOrderExtInfoTitleItem> ZMOrderExtInfoTitleItem::itemWithOrderInfo(rt::Ref<KGWBuildOrderResutlOrderInfo> order) {
    auto item = rt::Ref<ZMOrderExtInfoTitleItem>(new ZMOrderExtInfoTitleItem());
    item->text = kTitle;
    item->orderInfo = std::move(order);
    return item;
}

rt::Ref<ui::TableItemCell> ZMOrderExtInfoTitleItem::makeCell() const {
    return ZMOrderExtInfoTitleItemCell::create(cellIdentifier());
}

rt::Ref<ZMOrderExtInfoTitleItemCell> ZMOrderExtInfoTitleItemCell::create(std::string identifier) {
    auto cell = ui::makeRef<ZMOrderExtInfoTitleItemCell>(std::move(identifier));
    // Building is a step of its own because build calls shared_from_this, which does not work
    // until a shared pointer owns the cell, so not in a constructor.
    cell->setUp();
    cell->build();
    return cell;
}

void ZMOrderExtInfoTitleItemCell::build() {
    const auto& content = contentView();
    m_button = coverButton(*content, [weak = rt::Weak<ui::View>(shared_from_this())] {
        if (auto cell = std::static_pointer_cast<ZMOrderExtInfoTitleItemCell>(weak.lock()))
            cell->expandButtonClicked();
    });
    content->addSubview(m_button);
    const gfx::Rect c = content->bounds();
    m_arrow = ZMExpandImageView::create({c.width() - 30, 0, 20, c.height()});
    // With a flexible left margin and a fixed width, the arrow stays 10 from the right edge when
    // the content view changes width.
    m_arrow->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleHeight);
    content->addSubview(m_arrow);
    addLines(ZMColorStyleSheet::colorOfWhite238());
}

// An item of another type leaves the labels and arrow as they were. Otherwise the arrow is set
// from the item each time, so a cell that shows a new item does not keep the state of the previous
// one.
void ZMOrderExtInfoTitleItemCell::setObject(const rt::Ref<ui::TableItem>& item) {
    ui::TableItemCell::setObject(item);
    auto title = std::dynamic_pointer_cast<ZMOrderExtInfoTitleItem>(item);
    if (!title)
        return;
    textLabel()->setText(title->text);
    textLabel()->setFont(ZMFontStyleSheet::bolderFontOf12());
    textLabel()->setTextColor(ZMColorStyleSheet::blueGrey());
    m_arrow->setIsExpanded(title->isExpanded);
    bottomLine()->setBackgroundColor(title->seprateColor);
}

void ZMOrderExtInfoTitleItemCell::expandButtonClicked() {
    // The arrow flips at once as feedback, but the item's isExpanded is not written here. The next
    // setObject draws whatever the item holds by then.
    m_arrow->setIsExpanded(!m_arrow->isExpanded());
    auto title = std::dynamic_pointer_cast<ZMOrderExtInfoTitleItem>(object());
    if (auto delegate = this->delegate(); delegate && title)
        delegate->expandObject(title->orderInfo);
}

// --- item rows ---

std::string ZMBuildOrderItemInfoItem::sizedPicture(const std::string& url) {
    // An empty address stays empty; adding the suffix would turn it into a path that names no
    // picture.
    return url.empty() ? url : url + AppExecEnvHelper::picUrlSuffixForSize(url, 100, 170);
}

rt::Ref<ZMBuildOrderItemInfoItem> ZMBuildOrderItemInfoItem::itemWithBuildOrderResultInfo(
    rt::Ref<KGWBuildOrderResultItemInfo> info) {
    auto item = rt::Ref<ZMBuildOrderItemInfoItem>(new ZMBuildOrderItemInfoItem());
    item->imageUrl = sizedPicture(info->pic());
    item->title = info->title();
    item->subTitle1 = info->sku();
    // Without a seller name the whole line is left empty, so the label "卖家:" does not stand alone.
    item->subTitle2 = info->sellerNick().empty() ? std::string() : "卖家:" + info->sellerNick();
    item->price = "¥" + info->sPrice();
    item->quantity = "x" + info->quantity();
    // Rows without extra information do not expand: the cell hides its arrow and ignores the tap.
    item->canExpand = !info->extInfo().empty();
    // Moved last, because info is null afterwards and the lines above still read from it.
    item->connectedObj = std::move(info);
    return item;
}

// Sets no price and leaves canExpand at its default. There is no flag for an invalid row: the cell
// recognises it by the type of connectedObj.
rt::Ref<ZMBuildOrderItemInfoItem> ZMBuildOrderItemInfoItem::itemwithBuildOrderResultInvalidInfo(
    rt::Ref<KGWBuildOrderResultInvalidItemInfo> info) {
    auto item = rt::Ref<ZMBuildOrderItemInfoItem>(new ZMBuildOrderItemInfoItem());
    item->imageUrl = sizedPicture(info->pic());
    item->title = info->title();
    item->subTitle1 = info->sku();
    item->subTitle2 = "失效原因:" + info->reason();
    item->quantity = "x" + info->quantity();
    item->connectedObj = std::move(info);
    return item;
}

rt::Ref<ZMBuildOrderItemInfoItem> ZMBuildOrderItemInfoItem::itemWithCreateTradeInfo(rt::Ref<ZMCreateTradeItemInfo> info) {
    auto item = rt::Ref<ZMBuildOrderItemInfoItem>(new ZMBuildOrderItemInfoItem());
    item->imageUrl = sizedPicture(info->picUrl());
    item->title = info->title();
    item->subTitle1 = info->skuDesc();
    // The struck-out price appears only when a promotion price exists and differs, as text, from
    // the normal one. Price "100" with promotion "80" gives "¥100" struck out and "¥80" as the
    // price; with an empty promotion price nothing is struck out and "¥100" is shown.
    if (!info->promPrice().empty() && info->promPrice() != info->price())
        item->deletedPrice = "¥" + info->price();
    // This writes into the model, not just the row: whoever reads promPrice from the same info
    // later gets the normal price instead of an empty string.
    if (info->promPrice().empty())
        info->setPromPrice(info->price());
    item->price = "¥" + info->promPrice();
    item->quantity = "x" + info->quantity();
    item->connectedObj = std::move(info);
    return item;
}

rt::Ref<ui::TableItemCell> ZMBuildOrderItemInfoItem::makeCell() const {
    return ZMBuildOrderItemInfoItemCell::create(cellIdentifier());
}

rt::Ref<ZMBuildOrderItemInfoItemCell> ZMBuildOrderItemInfoItemCell::create(std::string identifier) {
    auto cell = ui::makeRef<ZMBuildOrderItemInfoItemCell>(std::move(identifier));
    cell->setUp();
    cell->build();
    return cell;
}

void ZMBuildOrderItemInfoItemCell::build() {
    // The cover button takes the taps, so the row shows no selection highlight.
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const auto& content = contentView();
    m_picture = ui::URLImageView::create({10, 10, 50, 50});
    m_picture->layer().cornerRadius = 6;
    // The rounded corners need this: without clipping, the picture would still be drawn square.
    m_picture->setClipsToBounds(true);
    m_picture->setDefaultImage(imageWithName(ZMBuildOrderItemInfoItem::kDefaultPicture));
    content->addSubview(m_picture);
    m_titleLabel = rowLabel({70, 10, 160, 30}, gfx::Font::systemFont(12), ZMColorStyleSheet::textGrey34());
    m_titleLabel->setNumberOfLines(2);
    content->addSubview(m_titleLabel);
    m_subTitle1 = rowLabel({70, 40, 160, 14}, gfx::Font::systemFont(9), ZMColorStyleSheet::grey153());
    content->addSubview(m_subTitle1);
    m_subTitle2 = rowLabel({70, 54, 160, 12}, gfx::Font::systemFont(9), ZMColorStyleSheet::grey153());
    content->addSubview(m_subTitle2);
    m_deletedPrice = UIDeleteLineLabel::create({240, 10, 60, 12});
    m_deletedPrice->setFont(gfx::Font::systemFont(12));
    m_deletedPrice->setTextAlignment(ui::TextAlignment::Right);
    m_deletedPrice->setTextColor(ZMColorStyleSheet::grey153());
    m_deletedPrice->setBackgroundColor(gfx::Color::clear());
    content->addSubview(m_deletedPrice);
    m_price = rowLabel({240, 22, 70, 14}, ZMFontStyleSheet::bolderFontOf12(), ZMColorStyleSheet::textGrey34(),
                       ui::TextAlignment::Right);
    content->addSubview(m_price);
    m_quantity = rowLabel({240, 36, 70, 14}, ZMFontStyleSheet::bolderFontOf12(), ZMColorStyleSheet::textGrey34(),
                          ui::TextAlignment::Right);
    content->addSubview(m_quantity);
    m_arrow = ZMExpandImageView::create({290, 40, 20, 20});
    content->addSubview(m_arrow);
    // This button covers the whole cell and is added to the cell, above the content view, so it
    // also lies over the labels, the arrow and the grey cover that setObject puts into the content
    // view.
    m_button = coverButton(*this, [weak = rt::Weak<ui::View>(shared_from_this())] {
        if (auto cell = std::static_pointer_cast<ZMBuildOrderItemInfoItemCell>(weak.lock()))
            cell->expandButtonClicked();
    });
    addSubview(m_button);
    addLines(ZMColorStyleSheet::colorOfWhite238());
}

void ZMBuildOrderItemInfoItemCell::setObject(const rt::Ref<ui::TableItem>& object) {
    ui::TableItemCell::setObject(object);
    auto item = std::dynamic_pointer_cast<ZMBuildOrderItemInfoItem>(object);
    if (!item)
        return;
    m_picture->setUrlPath(item->imageUrl);
    m_titleLabel->setText(item->title);
    // Without a SKU text the second subtitle moves up into the first line, so no gap is left under
    // the title.
    const bool hasSku = !item->subTitle1.empty();
    m_subTitle1->setText(hasSku ? item->subTitle1 : item->subTitle2);
    m_subTitle2->setText(hasSku ? item->subTitle2 : std::string());
    if (!item->deletedPrice.empty()) {
        m_deletedPrice->setText(item->deletedPrice);
        // Measured after the text is set, so the strike-through label is just as wide as its text
        // and ends 10 from the right edge. In a content view 320 wide, a text 40 wide starts at
        // 270.
        const double width = m_deletedPrice->sizeThatFits({320, 14}).width;
        m_deletedPrice->setFrame({contentView()->bounds().width() - 10 - width, 10, width, 14});
        m_price->setFrame({240, 24, 70, 14});
    } else {
        m_deletedPrice->setText({});
        m_deletedPrice->setFrame({});
        m_price->setFrame({240, 10, 70, 14});
    }
    // The quantity hangs under the price, so the price frame must be set first. With a struck-out
    // price, the price spans 24 to 38 and the quantity starts at 38; without one, the price spans
    // 10 to 24 and the quantity starts at 24.
    m_quantity->setFrame({240, m_price->frame().maxY(), 70, 14});
    m_price->setText(item->price);
    m_quantity->setText(item->quantity);
    m_arrow->setHidden(!item->canExpand);
    if (item->canExpand)
        m_arrow->setIsExpanded(item->isExpanded);
    // A null connectedObj also fails this cast and counts as a valid row.
    const bool invalid = std::dynamic_pointer_cast<KGWBuildOrderResultInvalidItemInfo>(item->connectedObj) != nullptr;
    // The cover is made when the cell first shows an invalid row and kept from then on; for later
    // valid rows it is merely hidden. Its height is one less than the cell's, which leaves the
    // lowest point uncovered.
    if (invalid && !m_cover) {
        m_cover = ui::View::create({0, 0, bounds().width(), bounds().height() - 1});
        m_cover->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        m_cover->setBackgroundColor(gfx::Color::white(249 / 255.0, 0.5));
        m_cover->setUserInteractionEnabled(false);
    }
    if (m_cover) {
        if (invalid) {
            contentView()->addSubview(m_cover);
            // The cover has to be the front view of the content to dim the picture and labels that
            // build added before it.
            contentView()->bringSubviewToFront(m_cover);
        }
        m_cover->setHidden(!invalid);
    }
    bottomLine()->setBackgroundColor(invalid ? ZMColorStyleSheet::colorOfWhite221() : ZMColorStyleSheet::colorOfWhite238());
}

// The button covers rows that cannot expand too, so canExpand is checked again here. The arrow is
// not flipped by the tap; it changes when setObject next runs with an updated item.
void ZMBuildOrderItemInfoItemCell::expandButtonClicked() {
    auto item = std::dynamic_pointer_cast<ZMBuildOrderItemInfoItem>(object());
    if (!item || !item->canExpand)
        return;
    if (auto delegate = this->delegate())
        delegate->expandObject(item->connectedObj);
}

// --- keyboard ---

ui::Ref<ui::View> ZMTableViewController::firstResponderInView() {
    auto window = ui::Application::sharedApplication().keyWindow();
    auto responder = window ? window->firstResponderView() : nullptr;
    // Gives null when nothing has the focus or when the focused view belongs to another screen, so
    // the keyboard handler leaves this table alone. isViewLoaded is asked before view() is used.
    if (!responder || !isViewLoaded() || !responder->isDescendantOfView(view().get()))
        return nullptr;
    return responder;
}

// How much of the table the keyboard covers. Both rectangles must be in the superview's
// coordinates, as the table's frame is. On a screen 480 high with a table ending at 430, the gap
// is 50, so a keyboard 216 high covers 166.
double ZMTableViewController::keyboardOverlap(const gfx::Rect& keyboard) {
    const auto& table = tableView();
    auto host = table->superview();
    // The bottom of the whole screen in the table's superview, less the bottom of the table.
    const gfx::Rect screen = host ? host->convertRectFromView(ui::Screen::bounds(), nullptr) : ui::Screen::bounds();
    const double gap = screen.maxY() - table->frame().maxY();
    return keyboard.height() - gap;
}

void ZMTableViewController::keyboardWillAppear(bool, const gfx::Rect& bounds) {
    auto responder = firstResponderInView();
    if (!responder)
        return;
    const auto& table = tableView();
    // The edited row is found while its cell still shows: once the table is shorter its next layout would
    // recycle a cell the keys cover, and the field in it would lose the focus it just took.
    std::optional<ui::IndexPath> edited;
    // Climbs from the focused field through its superviews to the first cell the table knows. A
    // field outside the cells leaves edited empty: the table still shrinks but does not scroll.
    for (auto view = responder; view && !edited; view = view->superview()) {
        if (auto* cell = dynamic_cast<ui::TableViewCell*>(view.get()))
            edited = table->indexPathForCell(cell);
    }
    gfx::Rect frame = table->frame();
    // Saved on the first appearance only. If the keyboard reappears at another size before it
    // goes, the table is already short, and saving again would lose the full height.
    if (!m_heightBeforeKeyboard)
        m_heightBeforeKeyboard = frame.height();
    // The overlap is measured from the current frame, so repeated calls correct the height rather
    // than subtract the whole keyboard again. A table at the top, 430 high on a screen of 480,
    // shrinks to 264 for a keyboard of 216; if that grows to 252, the gap is now 216 and only 36
    // more goes, leaving 228.
    frame.size.height -= keyboardOverlap(bounds);
    table->setFrame(frame);
    // Scrolling follows the resize, so the row is positioned within the part that stays visible.
    if (edited)
        table->scrollToRowAtIndexPath(*edited, fistResponderScorllPosition(), true);
}

void ZMTableViewController::keyboardWillDisappear(bool, const gfx::Rect&) {
    // No saved height means the table was not shortened, for example because the focus was on
    // another screen, so there is nothing to give back.
    if (!m_heightBeforeKeyboard || !isViewLoaded())
        return;
    // The table takes back the height the keyboard took, never more than the screen's view.
    const auto& table = tableView();
    gfx::Rect frame = table->frame();
    // The view may have become smaller in the meantime: with 430 saved, a table at the top and a
    // view now 300 high, the table gets 300.
    frame.size.height = std::min(*m_heightBeforeKeyboard, view()->bounds().height() - frame.y());
    table->setFrame(frame);
    // Cleared so that the next appearance records a fresh height and a second disappearance does
    // nothing.
    m_heightBeforeKeyboard.reset();
}

}  // namespace zm
