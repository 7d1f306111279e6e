/*
 * Shows an item's location, service icons and favourite state on a card, and lets the user add the
 * item to the favourites or take it out. create() makes the card and its subviews; setAuction()
 * then stores an item and refreshDisplay() fills the subviews from it. The shared ZMFavoriteHelper
 * holds the favourites, and the button's selected state is read from it on each refresh. A tap
 * changes the helper and then shows a short message over the table around the card, or over the
 * window.
 */
#include "shopping/search/screens/AuctionDetailCellView.h"

#include "shopping/search/screens/ZMServiceIconView.h"

#include "models/ZMWapItem.h"
#include "shell/common/ActivityHUD.h"
#include "shell/common/ImageCategories.h"
#include "shopping/search/ZMFavoriteHelper.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace zm {

AuctionDetailCellView::AuctionDetailCellView(gfx::Rect frame) : ui::View(frame) {
    setOpaque(true);
    setBackgroundColor(gfx::Color::whiteColor());
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    setUserInteractionEnabled(true);
}

ui::Ref<AuctionDetailCellView> AuctionDetailCellView::create(gfx::Rect frame) {
    auto card = ui::makeRef<AuctionDetailCellView>(frame);
    // Has to come after makeRef: loadView calls shared_from_this, which throws while no shared
    // pointer owns the card, as in the constructor.
    card->loadView();
    return card;
}

ui::Ref<ui::Label> AuctionDetailCellView::createTitleLabel(gfx::Rect frame, const std::string& title) {
    auto label = ui::Label::create(frame);
    label->setTextColor(gfx::Color::whiteColor());
    label->setBackgroundColor(gfx::Color::clear());
    label->setOpaque(false);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setAdjustsFontSizeToFitWidth(false);
    label->setFont(gfx::Font::systemFont(13));
    label->setShadowColor(gfx::Color::black());
    label->setShadowOffset({0, 1});
    label->setText(title);
    addSubview(label);
    return label;
}

void AuctionDetailCellView::loadView() {
    const double w = bounds().size.width;
    auto background = ui::View::create(bounds());
    background->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    if (auto pattern = imageWithName("sys_bg"))
        background->setBackgroundColor(gfx::Color::patternImage(pattern));
    background->setUserInteractionEnabled(false);
    addSubview(background);

    m_favButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_favButton->setFrame({25, 17, 40, 50});
    m_favButton->setAutoresizingMask(ui::AutoresizingFlexibleRightMargin | ui::AutoresizingFlexibleBottomMargin);
    m_favButton->setImage(imageWithName("auction_action_fav"));
    m_favButton->setImage(imageWithName("auction_action_fav2"), ui::ControlStateSelected);
    // Of the button's 50 points of height these insets leave 50 - 20 - 6 = 24 for the star, while
    // the whole button takes taps.
    m_favButton->setContentEdgeInsets({20, 0, 6, 0});
    m_favButton->layer().cornerRadius = 4;
    m_favButton->setClipsToBounds(true);
    m_favButton->setAdjustsImageWhenHighlighted(false);
    m_favButton->addTarget(std::static_pointer_cast<AuctionDetailCellView>(shared_from_this()),
                           &AuctionDetailCellView::favBtnClicked, ui::ControlEventTouchUpInside);
    addSubview(m_favButton);

    m_promotedServiceView = ZMServiceIconView::create({100, 48, 100, 16});
    m_promotedServiceView->setBackgroundColor(gfx::Color::clear());
    m_promotedServiceView->setOpaque(false);
    addSubview(m_promotedServiceView);

    // Placed from the right edge: on a card 320 wide it runs from 220 to 300. The flexible left
    // margin keeps those 20 points when the width changes.
    m_locationLabel = createTitleLabel({w - 100, 37, 80, 24}, "");
    m_locationLabel->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);

    // Ends 2 points before the label and has the same flexible margin, so the two move together.
    auto icon = ui::ImageView::create({m_locationLabel->frame().x() - 12, 42, 10, 15});
    icon->setImage(imageWithName("location_icon"));
    icon->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
    addSubview(icon);
}

void AuctionDetailCellView::setAuction(const rt::Ref<ZMWapItem>& auction) {
    m_auction = auction;
    // Reset here because refreshDisplay returns early for a null item, and a reused card would
    // keep the last item's star.
    m_favButton->setSelected(false);
    m_favButton->setHighlighted(false);
    refreshDisplay();
}

void AuctionDetailCellView::refreshDisplay() {
    if (!m_auction)
        return;
    m_locationLabel->setText(m_auction->locationString());
    m_favButton->setSelected(ZMFavoriteHelper::sharedHelper()->isExists(m_auction));
    m_promotedServiceView->setShowQualityService(m_auction->isB2c() == "1");
    m_promotedServiceView->setPromotedService(
        static_cast<std::uint32_t>(fnd::Value(m_auction->promotedService()).intValue()));
    m_promotedServiceView->sizeToFit();
    // sizeToFit changes the size, so the centre is set after it; the other way round the icons
    // would shift with their number.
    m_promotedServiceView->setCenter({150, 49});
}

ui::Ref<ui::View> AuctionDetailCellView::overlayHost() {
    // The nearest table view wins. Without one the window serves, and a card that is in no window
    // gets null.
    for (auto view = superview(); view; view = view->superview()) {
        if (std::dynamic_pointer_cast<ui::TableView>(view))
            return view;
    }
    if (ui::Window* window = this->window())
        return window->shared_from_this();
    return nullptr;
}

void AuctionDetailCellView::favBtnClicked(ui::Control& button) {
    button.setSelected(!button.isSelected());
    if (!m_auction)
        return;
    auto host = overlayHost();
    // Made on the first tap that finds a host, then reused.
    if (!m_hudView && host) {
        m_hudView = HUDActivityView::create(host->frame());
        m_hudView->setIndicatorImage(imageWithName("auction_action_star"));
    }
    auto favourites = ZMFavoriteHelper::sharedHelper();
    // Read before the change, because the message below depends on what the tap did.
    const bool adding = !favourites->isExists(m_auction);
    if (adding)
        favourites->add(m_auction);
    else
        favourites->remove(m_auction);
    // Without a host only the message is left out; the favourites have already changed.
    if (!m_hudView || !host)
        return;
    if (m_hudView->textLabel())
        m_hudView->textLabel()->setText(adding ? "收藏成功" : "已取消收藏");
    // Put beside the table, in its parent, the message does not scroll with the rows. A window has
    // no parent, so it holds the message itself and its bounds are the right frame.
    auto place = host->superview() ? host->superview() : host;
    if (place == host)
        m_hudView->setFrame(host->bounds());
    m_hudView->animateShowInView(place, kOverlayDelay);
}

}  // namespace zm
