/*
 * Builds and fills one picture row. create makes the subviews once into four parallel vectors,
 * where the same index means the same slot, and setAuctions then refills those views each time the
 * row gets new items. The item list uses the same index, so touchOnPhotoView can turn a tapped
 * picture back into its item. The price switch is read only while filling, so it has to be set
 * before setAuctions.
 */
#include "shopping/search/screens/AuctionPicTableViewCell.h"

#include "shopping/search/screens/ItemLook.h"

#include "models/ZMWapItem.h"
#include "shell/common/ImageCategories.h"
#include "shell/tabs/NamedScreens.h"

#include <algorithm>

namespace zm {

ui::Ref<AuctionPicTableViewCell> AuctionPicTableViewCell::create(ui::TableViewCellStyle style,
                                                                 std::string reuseIdentifier) {
    auto cell = ui::makeRef<AuctionPicTableViewCell>(style, std::move(reuseIdentifier));
    cell->setUp();
    // Runs after makeRef rather than in the constructor, because addPhotoViewAtFrame calls
    // shared_from_this, which needs an owning pointer to exist already.
    cell->setupAuctionPicViews(kSlotCount);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

void AuctionPicTableViewCell::setupAuctionPicViews(int count) {
    m_auctionViews.clear();
    m_auctionLabels.clear();
    m_priceLabels.clear();
    m_mallIcons.clear();
    for (int slot = 0; slot < count; ++slot) {
        // Slots are 96 wide with a gap of 8, so they start at 8, 112 and 216, and the third ends
        // at 312.
        const double x = 8 + 104.0 * slot;
        addPhotoViewAtFrame({x, 6, 96, 96});
        addTitleLabelAtFrame({x, 102, 96, 32});
        addMallIconAtFrame({x, 136, 28, 15});
        // Starting 30 in clears the 28 wide mall icon, and 30 + 66 = 96 ends the price at the
        // picture's right edge.
        addPriceLabelAtFrame({x + 30, 134, 66, 18});
    }
}

void AuctionPicTableViewCell::addPhotoViewAtFrame(gfx::Rect frame) {
    auto photo = SimplePhotoView::create(frame);
    photo->setTouchDelegate(std::dynamic_pointer_cast<SimplePhotoViewTouchDelegate>(shared_from_this()));
    photo->setShowLoadingIndicator(false);
    photo->setScaleEnabled(false);
    photo->imageView()->setContentMode(ui::ContentMode::ScaleAspectFit);
    photo->layer().cornerRadius = 4;
    photo->layer().borderWidth = 1;
    photo->layer().borderColor = gfx::Color::white(210 / 255.0);
    photo->setClipsToBounds(true);
    contentView()->addSubview(photo);
    m_auctionViews.push_back(photo);
}

void AuctionPicTableViewCell::addTitleLabelAtFrame(gfx::Rect frame) {
    auto label = ui::Label::create(frame);
    label->setFont(gfx::Font::systemFont(12));
    label->setNumberOfLines(2);
    label->setLineBreakMode(gfx::LineBreakMode::TailTruncation);
    label->setTextColor(gfx::Color::white(30 / 255.0));
    label->setBackgroundColor(gfx::Color::clear());
    contentView()->addSubview(label);
    m_auctionLabels.push_back(label);
}

void AuctionPicTableViewCell::addMallIconAtFrame(gfx::Rect frame) {
    auto icon = ui::ImageView::create(frame);
    icon->setImage(imageWithName("auction_icon_mall"));
    icon->setContentMode(ui::ContentMode::Left);
    icon->setHidden(true);
    contentView()->addSubview(icon);
    m_mallIcons.push_back(icon);
}

void AuctionPicTableViewCell::addPriceLabelAtFrame(gfx::Rect frame) {
    auto label = ui::Label::create(frame);
    label->setFont(gfx::Font::systemFont(13));
    label->setTextAlignment(ui::TextAlignment::Right);
    label->setTextColor(gfx::Color::rgba(1, 96 / 255.0, 0));
    label->setBackgroundColor(gfx::Color::clear());
    contentView()->addSubview(label);
    m_priceLabels.push_back(label);
}

void AuctionPicTableViewCell::setAuctions(std::vector<rt::Ref<ZMItem>> auctions) {
    m_auctions = std::move(auctions);
    // With two items the third slot hides; with five, three are shown and the other two stay in
    // m_auctions without a view.
    const std::size_t shown = std::min(m_auctions.size(), m_auctionViews.size());
    for (std::size_t slot = 0; slot < m_auctionViews.size(); ++slot) {
        // An item that is not a ZMWapItem casts to null, so its slot hides just like one past the
        // end of the list.
        const auto item = slot < shown ? std::dynamic_pointer_cast<ZMWapItem>(m_auctions[slot]) : nullptr;
        m_auctionViews[slot]->setHidden(!item);
        m_auctionLabels[slot]->setHidden(!item);
        m_priceLabels[slot]->setHidden(!item || !m_showPrice);
        m_mallIcons[slot]->setHidden(!item || !m_showPrice || item->isB2c() != "1");
        // A hidden slot keeps its former picture and texts until an item fills it again.
        if (!item)
            continue;
        m_auctionViews[slot]->setImageURL(itemPictureAddress(*item, 100, 170));
        m_auctionLabels[slot]->setText(item->title());
        m_priceLabels[slot]->setText(item->price());
    }
}

void AuctionPicTableViewCell::touchOnPhotoView(SimplePhotoView& view) {
    // The view is matched by address, and its position in the vector is the slot number.
    const auto found = std::find_if(m_auctionViews.begin(), m_auctionViews.end(),
                                    [&](const ui::Ref<SimplePhotoView>& slot) { return slot.get() == &view; });
    const auto index = static_cast<std::size_t>(found - m_auctionViews.begin());
    if (found == m_auctionViews.end() || index >= m_auctions.size())
        return;
    // Held by value, because the delegate may call setAuctions and replace the vector before the
    // item is used again below.
    const auto item = m_auctions[index];
    if (auto delegate = m_delegate.lock())
        delegate->auctionPicTableViewCellClickedItem(*this, item);
    auto navigation = m_navController.lock();
    // The delegate has been told by now; without a navigation controller, an item or an item id
    // only the opening of the page is left out.
    if (!navigation || !item || !item->num_iid())
        return;
    if (auto detail = makeNamedController("ItemDetailViewController", "initWithNumIid:", {fnd::Value(*item->num_iid())}))
        navigation->pushViewController(detail, true);
}

void AuctionPicTableViewCell::setNetworkQueue(const std::shared_ptr<DroppableNetworkQueue>& queue) {
    for (const auto& photo : m_auctionViews)
        photo->setNetworkQueue(queue);
}

}  // namespace zm
