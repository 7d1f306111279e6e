/*
 * Builds and fills the item views of the three list modes. A view is constructed, given its frame
 * and then set up, which runs loadView to create subviews measured from that frame. From then on
 * setConnectedObj drives it: a changed object calls refreshDisplay, which reads the item, sets
 * texts and picture, and lays the price labels out again from their measured widths. The
 * small-picture row draws nothing itself but hands array elements to its children. Views are
 * reused for other items, so a refresh has to undo what the previous item left behind.
 */
#include "shopping/search/screens/ZMItemViews.h"

#include "shopping/search/screens/ZMServiceIconView.h"

#include "core/FindUIViewController.h"
#include "models/ZMWapItem.h"
#include "shell/common/PictureViews.h"
#include "shell/common/SmallLabelsAndButtons.h"
#include "shell/tabs/NamedScreens.h"

#include "platform/foundation/StringFormat.h"
#include "platform/runtime/Class.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>
#include <cmath>

namespace zm {
namespace {

constexpr unsigned kFlexibleSize = ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight;

// The price stays text and is not parsed or rounded: "12.50" becomes "￥12.50".
std::string yuan(const std::string& price) { return fnd::stringWithFormat("￥%@", price); }

ui::Ref<ui::Label> itemLabel(gfx::Rect frame, const gfx::Font& font, const gfx::Color& color) {
    auto label = ui::Label::create(frame);
    label->setFont(font);
    label->setTextColor(color);
    label->setBackgroundColor(gfx::Color::clear());
    label->setOpaque(false);
    return label;
}

ui::Ref<UIDeleteLineLabel> struckPriceLabel(gfx::Rect frame, double fontSize) {
    auto label = UIDeleteLineLabel::create(frame);
    label->setFont(gfx::Font::systemFont(fontSize));
    label->setTextColor(gfx::Color::white(0.6));
    label->setBackgroundColor(gfx::Color::clear());
    label->setOpaque(false);
    return label;
}

ui::Ref<HTTPImageView> itemPicture(gfx::Rect frame, double cornerRadius) {
    auto picture = HTTPImageView::create(frame);
    picture->setBackgroundColor(gfx::Color::whiteColor());
    picture->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Aspect fill can scale a picture past its frame: one of 100 x 50 in an 80 x 80 view is drawn
    // 160 x 80. Clipping cuts off that excess and also makes the rounded corners take effect on
    // the picture.
    picture->layer().cornerRadius = cornerRadius;
    picture->setClipsToBounds(true);
    return picture;
}

void setWidth(ui::View& view, double width) {
    const gfx::Rect f = view.frame();
    view.setFrame({f.x(), f.y(), width, f.height()});
}

// Sized to its text on one line, its height kept.
void fitWidth(ui::Label& label) { setWidth(label, label.sizeThatFits({1e6, label.bounds().size.height}).width); }

}  // namespace

// --- ZMItemView ---

void ZMItemView::setUp() {
    // This cannot move into the constructor: a virtual call there would reach ZMItemView's empty
    // loadView instead of the subclass's.
    setAutoresizingMask(kFlexibleSize);
    loadView();
}

bool ZMItemView::isItemViewClass(const std::string& className) {
    const rt::Class* cls = rt::ClassRegistry::classNamed(className);
    const rt::Class* base = rt::ClassRegistry::classOf<ZMItemView>();
    return cls && base && cls->isSubclassOfClass(base);
}

ui::Ref<ZMItemView> ZMItemView::makeNamed(const std::string& className, gfx::Rect frame) {
    if (!isItemViewClass(className))
        return nullptr;
    const rt::Class* cls = rt::ClassRegistry::classNamed(className);
    auto view = std::dynamic_pointer_cast<ZMItemView>(cls->createInstance());
    if (!view)
        return nullptr;
    // The frame has to be set before setUp, because the loadView methods take their widths and
    // positions from bounds().
    view->setFrame(frame);
    view->setUp();
    return view;
}

void ZMItemView::setConnectedObj(const fnd::Value& object) {
    // Visibility is set ahead of the equality check. A fresh view already holds a null object, so
    // connecting null to it changes nothing and returns below, yet the view must still be hidden.
    setHidden(object.isNull());
    if (object == m_connectedObj)
        return;
    m_connectedObj = object;
    refreshDisplay();
}

rt::Ref<ZMWapItem> ZMItemView::item() const {
    // The cast yields null for an object of another type, and the refreshDisplay methods then
    // return and leave their subviews as they were.
    return std::dynamic_pointer_cast<ZMWapItem>(m_connectedObj.objectValue());
}

// --- ZMItemListView ---

void ZMItemListView::loadView() {
    const double w = bounds().size.width;
    m_imageView = itemPicture({8, 9, 80, 80}, 8);
    addSubview(m_imageView);

    // The title runs from 8 points right of the picture to 8 points before the right edge: at a
    // width of 320 it is 216 wide and ends at 312. Its flexible width keeps that margin when the
    // view is resized.
    m_titleLabel = itemLabel({96, 6, w - 104, 40}, gfx::Font::systemFont(14), gfx::Color::black());
    m_titleLabel->setNumberOfLines(2);
    m_titleLabel->setLineBreakMode(gfx::LineBreakMode::TailTruncation);
    m_titleLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    addSubview(m_titleLabel);

    m_priceLabel = itemLabel({96, 45, 120, 20}, gfx::Font::boldSystemFont(18), itemPriceColor());
    m_priceLabel->setAdjustsFontSizeToFitWidth(false);
    addSubview(m_priceLabel);

    // This starts at the same place as the price; refreshDisplay moves it to the right of the
    // price once the width of the price text is known.
    m_originalPriceLabel = struckPriceLabel({96, 45, 80, 20}, 12);
    addSubview(m_originalPriceLabel);

    m_shippingLabel = itemLabel({w - 70, 45, 65, 20}, gfx::Font::systemFont(10), gfx::Color::white(0.4));
    m_shippingLabel->setTextAlignment(ui::TextAlignment::Right);
    m_shippingLabel->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
    addSubview(m_shippingLabel);

    m_soldLabel = itemLabel({96, 68, 200, 16}, gfx::Font::systemFont(10), gfx::Color::white(0.4));
    addSubview(m_soldLabel);

    m_serviceIconView = ZMServiceIconView::create({98, 68, 100, 16});
    m_serviceIconView->setBackgroundColor(gfx::Color::clear());
    m_serviceIconView->setOpaque(false);
    addSubview(m_serviceIconView);

    for (const auto& label : {m_titleLabel, m_priceLabel, m_shippingLabel, m_soldLabel})
        label->setHighlightedTextColor(gfx::Color::whiteColor());
    m_originalPriceLabel->setHighlightedTextColor(gfx::Color::whiteColor());
}

void ZMItemListView::setActualPrice(const std::string& price) { m_priceLabel->setText(yuan(price)); }

void ZMItemListView::setActualOriginPrice(const std::string& price) {
    m_originalPriceLabel->setText(yuan(price));
    m_originalPriceLabel->setNeedsDisplay();
}

void ZMItemListView::setActualPostage(const std::string& postage) {
    // Only text and visibility change here; the label keeps the frame that loadView or the last
    // refreshDisplay gave it.
    m_shippingLabel->setText(postage);
    m_shippingLabel->setHidden(postage.empty());
}

void ZMItemListView::setNetworkQueue(const std::shared_ptr<DroppableNetworkQueue>& queue) {
    m_imageView->setRequestSender(droppingSender(queue));
}

void ZMItemListView::refreshDisplay() {
    auto shown = item();
    if (!shown)
        return;
    const double w = bounds().size.width;
    m_imageView->setUrl(itemPictureAddress(*shown, 100, 170));
    m_titleLabel->setText(shown->title());

    const ItemPrices prices = itemPrices(*shown);
    setActualPrice(prices.price);
    m_originalPriceLabel->setHidden(!prices.originalPrice);
    // The price must have its text before it is measured, and its final width before the original
    // price is placed against its right edge.
    fitWidth(*m_priceLabel);
    if (prices.originalPrice) {
        setActualOriginPrice(*prices.originalPrice);
        fitWidth(*m_originalPriceLabel);
        const gfx::Rect price = m_priceLabel->frame();
        const gfx::Size size = m_originalPriceLabel->frame().size;
        // The gap is 2 points: a price 50 wide ends at 146, so the original price starts at 148.
        // Its top is 48 rather than 45, which sets the smaller text a little lower.
        m_originalPriceLabel->setFrame({price.maxX() + 2, 48, size.width, size.height});
    }

    // The previous item may have hidden the label, so it is shown first and hidden again only when
    // there is nothing to say about shipping.
    m_shippingLabel->setHidden(false);
    if (shown->freight_payer() == "seller") {
        m_shippingLabel->setText("卖家承担运费");
        // The seller-pays text gets a wider frame than a fee. At a width of 320 it spans 230 to
        // 312, while a fee spans 250 to 315.
        m_shippingLabel->setFrame({w - 90, 45, 82, 20});
    } else if (!shown->post_fee().empty()) {
        m_shippingLabel->setText(fnd::stringWithFormat("运费: %@", shown->post_fee()));
        m_shippingLabel->setFrame({w - 70, 45, 65, 20});
    } else {
        m_shippingLabel->setText("");
        m_shippingLabel->setHidden(true);
    }

    // The test is for missing text, not for zero: a sold value of "0" still shows the label.
    const bool sold = !shown->sold().empty();
    m_soldLabel->setText(sold ? fnd::stringWithFormat("最近售出: %d件", fnd::Value(shown->sold()).intValue()) : "");
    m_soldLabel->setHidden(!sold);

    // The strip has to be filled before sizeToFit, since its width is read back just below to
    // place it.
    m_serviceIconView->setFromItem(*shown);
    m_serviceIconView->setPromotedService(0);
    m_serviceIconView->sizeToFit();
    const double stripWidth = m_serviceIconView->bounds().size.width;
    // The sold label and the strip share one line. With a sold count the strip moves to the right,
    // ending 10 points before the edge: at a width of 320 a strip 48 wide starts at 262. Without
    // one it takes the left place at 98.
    m_serviceIconView->setFrame({sold ? w - stripWidth - 10 : 98, 68, stripWidth, 16});
}

// --- ZMItemBigView ---

void ZMItemBigView::loadView() {
    // Centres a 250-point column: a width of 320 gives x = 35. The picture ends at 260, the title
    // covers 265 to 305, and the prices start where the title ends.
    const double x = (bounds().size.width - 250) / 2;
    // The column stays centred as far as it keeps its distance to the right edge.
    const unsigned keepRight = ui::AutoresizingFlexibleLeftMargin;
    m_imageView = itemPicture({x, 10, 250, 250}, 8);
    m_imageView->setAutoresizingMask(keepRight);
    addSubview(m_imageView);

    m_titleLabel = itemLabel({x, 265, 250, 40}, gfx::Font::systemFont(14), gfx::Color::black());
    m_titleLabel->setNumberOfLines(2);
    m_titleLabel->setAutoresizingMask(keepRight);
    addSubview(m_titleLabel);

    m_priceLabel = itemLabel({x, 305, 250, 22}, gfx::Font::boldSystemFont(18), itemPriceColor());
    m_priceLabel->setAutoresizingMask(keepRight);
    addSubview(m_priceLabel);

    m_originalPriceLabel = struckPriceLabel({x, 305, 250, 22}, 14);
    m_originalPriceLabel->setAdjustsFontSizeToFitWidth(false);
    m_originalPriceLabel->setAutoresizingMask(keepRight);
    addSubview(m_originalPriceLabel);
}

void ZMItemBigView::setNetworkQueue(const std::shared_ptr<DroppableNetworkQueue>& queue) {
    m_imageView->setRequestSender(droppingSender(queue));
}

void ZMItemBigView::refreshDisplay() {
    auto shown = item();
    if (!shown)
        return;
    // The position is read from the laid-out subviews and not computed again, so the prices follow
    // the column after autoresizing has moved it.
    const double x = m_imageView->frame().x();
    const double y = m_titleLabel->frame().maxY();
    m_imageView->setUrl(itemPictureAddress(*shown, 250, 430));
    m_titleLabel->setText(shown->title());

    const ItemPrices prices = itemPrices(*shown);
    m_priceLabel->setText(yuan(prices.price));
    m_originalPriceLabel->setHidden(!prices.originalPrice);
    if (!prices.originalPrice) {
        // An earlier item with two prices may have narrowed this label to its text, so the full
        // column width is restored.
        m_priceLabel->setFrame({x, y, 250, 22});
        return;
    }
    m_originalPriceLabel->setText(yuan(*prices.originalPrice));
    fitWidth(*m_originalPriceLabel);
    fitWidth(*m_priceLabel);
    const double priceWidth = m_priceLabel->frame().width();
    m_priceLabel->setFrame({x, y, priceWidth, 22});
    // The original price follows after 10 points: with x = 35 and a price 60 wide it starts at
    // 105.
    m_originalPriceLabel->setFrame({x + priceWidth + 10, y, m_originalPriceLabel->frame().width(), 22});
}

// --- ZMItemSmallView ---

void ZMItemSmallView::loadView() {
    const gfx::Size size = bounds().size;
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
    // The button fills the view and is added first, so it lies beneath the picture and the labels.
    // Those have user interaction turned off, which lets a tap on them reach the button.
    m_actionBtn = ui::Button::create(bounds());
    m_actionBtn->setAutoresizingMask(kFlexibleSize);
    // shared_from_this needs an existing shared owner, one more reason why loadView must run after
    // construction.
    m_actionBtn->addTarget(std::static_pointer_cast<ZMItemSmallView>(shared_from_this()),
                           &ZMItemSmallView::actionBtnClicked, ui::ControlEventTouchUpInside);
    addSubview(m_actionBtn);

    m_imageView = itemPicture({(size.width - 100) / 2, 3, 100, 100}, 6);
    m_imageView->setUserInteractionEnabled(false);
    addSubview(m_imageView);

    m_priceLabel = itemLabel({0, 106, size.width, 20}, gfx::Font::systemFont(12), itemPriceColor());
    m_priceLabel->setTextAlignment(ui::TextAlignment::Center);
    m_priceLabel->setUserInteractionEnabled(false);
    addSubview(m_priceLabel);

    m_originalPriceLabel = struckPriceLabel({(size.width - 250) / 2, 106, 250, 22}, 8);
    m_originalPriceLabel->setUserInteractionEnabled(false);
    addSubview(m_originalPriceLabel);
}

void ZMItemSmallView::setNetworkQueue(const std::shared_ptr<DroppableNetworkQueue>& queue) {
    m_imageView->setRequestSender(droppingSender(queue));
}

void ZMItemSmallView::refreshDisplay() {
    auto shown = item();
    if (!shown)
        return;
    const double w = bounds().size.width;
    // The prices sit 3 points below the picture: 3 + 100 + 3 = 106, the same height that loadView
    // uses.
    const double y = m_imageView->frame().maxY() + 3;
    m_imageView->setUrl(itemPictureAddress(*shown, 100, 170));

    const ItemPrices prices = itemPrices(*shown);
    m_priceLabel->setText(yuan(prices.price));
    m_originalPriceLabel->setHidden(!prices.originalPrice);
    if (!prices.originalPrice) {
        // Centring needs the full width again, because the two-price layout below shrinks this
        // label to its text.
        m_priceLabel->setFrame({0, y, w, 20});
        m_priceLabel->setTextAlignment(ui::TextAlignment::Center);
        return;
    }
    m_originalPriceLabel->setText(yuan(*prices.originalPrice));
    fitWidth(*m_priceLabel);
    fitWidth(*m_originalPriceLabel);
    const double priceWidth = m_priceLabel->frame().width();
    const double originalWidth = m_originalPriceLabel->frame().width();
    // Centres both prices as one group with 5 points between them. In a view 106 wide, a price of
    // 40 and an original price of 30 take 75, so the group starts at 15.5 and the original price
    // at 60.5.
    const double left = (w - (originalWidth + priceWidth + 5)) / 2;
    m_priceLabel->setFrame({left, y, priceWidth, 22});
    m_originalPriceLabel->setFrame({left + priceWidth + 5, y, originalWidth, 22});
}

void ZMItemSmallView::actionBtnClicked(ui::Control&) {
    auto shown = item();
    auto owner = firstAvailableUIViewController(*m_actionBtn);
    // The item id is dereferenced below, so it is checked here with the rest; a tap without an
    // item, screen, navigation controller or id does nothing.
    if (!shown || !owner || !owner->navigationController() || !shown->num_iid())
        return;
    if (auto detail = makeNamedController("ItemDetailViewController", "initWithNumIid:", {fnd::Value(*shown->num_iid())}))
        owner->navigationController()->pushViewController(detail, true);
}

// --- ZMItemsSmallView ---

ZMItemsSmallView::ZMItemsSmallView(gfx::Rect frame) : ZMItemView(frame) {
    setBackgroundColor(gfx::Color::clear());
    setOpaque(false);
}

ui::Ref<ZMItemsSmallView> ZMItemsSmallView::createWithItemViews(std::vector<ui::Ref<ZMItemView>> itemViews) {
    // The new row has neither a class name nor a count, so its own loadView adds no views and
    // setItemViews fills it.
    auto row = create({0, 0, 320, 110});
    row->setItemViews(std::move(itemViews));
    return row;
}

void ZMItemsSmallView::removeAllSubviews() {
    while (!subviews().empty()) {
        // Holding a reference of its own keeps the view alive while removeFromSuperview takes it
        // out of the list being read.
        const ui::Ref<ui::View> view = subviews().back();
        view->removeFromSuperview();
    }
}

void ZMItemsSmallView::setItemViews(std::vector<ui::Ref<ZMItemView>> itemViews) {
    // The comparison is by view identity and order, not by the items the views show.
    if (itemViews == m_itemViews)
        return;
    m_itemViews = std::move(itemViews);
    m_numberOfItems = static_cast<unsigned>(m_itemViews.size());
    removeAllSubviews();
    // Leaving here also keeps the column width below from being divided by zero.
    if (m_itemViews.empty())
        return;
    const gfx::Size size = bounds().size;
    // Columns are cut to whole points: three views in 320 get 106 each, at 0, 106 and 212, and 2
    // points stay free at the right.
    const double w = std::trunc(size.width / static_cast<double>(m_itemViews.size()));
    for (std::size_t i = 0; i < m_itemViews.size(); ++i) {
        m_itemViews[i]->setFrame({static_cast<double>(i) * w, 0, w, size.height});
        addSubview(m_itemViews[i]);
    }
}

void ZMItemsSmallView::setNumberOfItems(unsigned count) {
    m_numberOfItems = count;
    // There is no check for an equal count, so even the same number replaces the views. The new
    // ones have no queue until setNetworkQueue is called again.
    loadView();
}

void ZMItemsSmallView::setItemViewName(const std::string& name) {
    if (name == m_itemViewName)
        return;
    m_itemViewName = name;
    loadView();
}

fnd::Value ZMItemsSmallView::rowItem(std::size_t index) const {
    const fnd::Value& row = connectedObj();
    // A short last row relies on the null: with one item in a row of three, indexes 1 and 2 give
    // null and those views hide.
    return row.isArray() && index < row.arrayValue().size() ? row.arrayValue()[index] : fnd::Value();
}

void ZMItemsSmallView::loadView() {
    setAutoresizingMask(kFlexibleSize);
    // The class name and the count arrive through separate setters that both call this method, so
    // the first call stops here and the second builds the row.
    if (m_numberOfItems == 0 || !isItemViewClass(m_itemViewName))
        return;
    m_itemViews.clear();
    removeAllSubviews();
    const gfx::Size size = bounds().size;
    const double w = std::trunc(size.width / m_numberOfItems);
    for (unsigned i = 0; i < m_numberOfItems; ++i) {
        auto view = makeNamed(m_itemViewName, {i * w, 0, w, size.height});
        addSubview(view);
        m_itemViews.push_back(view);
        // The object is connected after makeNamed has built the subviews, because the refresh it
        // triggers writes into them.
        view->setConnectedObj(rowItem(i));
    }
}

void ZMItemsSmallView::refreshDisplay() {
    // Going through setConnectedObj lets a child whose element is unchanged skip its refresh, and
    // shows or hides each child as the row's array grows or shrinks.
    for (std::size_t i = 0; i < m_itemViews.size(); ++i)
        m_itemViews[i]->setConnectedObj(rowItem(i));
}

void ZMItemsSmallView::setNetworkQueue(const std::shared_ptr<DroppableNetworkQueue>& queue) {
    // The queue reaches the present children only and is not stored in the row.
    for (const auto& view : m_itemViews)
        view->setNetworkQueue(queue);
}

}  // namespace zm
