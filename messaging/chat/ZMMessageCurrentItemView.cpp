/*
 * Builds a card with an item's picture, title, price and sales, plus a button that offers the
 * item's link for sending. create makes the views once, and createWithItem then fills them through
 * the setters, which need those views to exist. A tap goes from the button to sendItemLink, which
 * passes the stored link to the delegate; the card itself sends nothing.
 */
#include "messaging/chat/ZMMessageCurrentItemView.h"

#include "messaging/chat/ChatPictures.h"

#include "models/ZMWapItem.h"
#include "platform/ui/ImageView.h"

namespace zm::msg {
namespace {

const gfx::Color kGrey = gfx::Color::white(102 / 255.0);

// Gives the three text labels one font and a clear background, so the card's picture shows
// through; only frame and colour differ.
ui::Ref<ui::Label> cardLabel(gfx::Rect frame, const gfx::Color& colour) {
    auto label = ui::Label::create(frame);
    label->setFont(gfx::Font::systemFont(14));
    label->setTextColor(colour);
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

}  // namespace

ZMMessageCurrentItemView::ZMMessageCurrentItemView() : ui::View({0, 0, 320, kHeight}) {}

ui::Ref<ZMMessageCurrentItemView> ZMMessageCurrentItemView::create() {
    auto card = ui::makeRef<ZMMessageCurrentItemView>();
    // Kept out of the constructor because the button's action needs shared_from_this, which works
    // only once a reference owns the card.
    card->build();
    return card;
}

ui::Ref<ZMMessageCurrentItemView> ZMMessageCurrentItemView::createWithItem(const ZMWapItem& item) {
    auto card = create();
    card->setItemImageURLPath(item.pic_url());
    card->setItemTitle(item.title());
    card->setItemPrice(item.price());
    card->setItemSoldOut(item.sold());
    // An item without a link shows its card, but its button sends nothing.
    if (!item.detail_url().empty())
        card->setDetailURLPath(item.detail_url());
    return card;
}

void ZMMessageCurrentItemView::build() {
    setBackgroundColor(gfx::Color::clear());
    // At 306 wide and 7 from the left, it leaves 7 points on the right of the 320-point card as
    // well. The frames of the views inside are relative to this picture.
    auto background = ui::ImageView::create({7, 8, 306, 142});
    background->setImage(quilloPicture("zmmessage_item_bkg.png"));
    // The send button is a subview of this image view, and a view with interaction off would keep
    // taps from reaching it.
    background->setUserInteractionEnabled(true);
    addSubview(background);

    m_itemImageView = ui::URLImageView::create({9, 8, 80, 80});
    m_itemImageView->setDefaultImage(quilloPicture("picture_holder_80x80.png"));
    background->addSubview(m_itemImageView);

    m_itemTitleLabel = cardLabel({100, 8, 200, 40}, kGrey);
    m_itemTitleLabel->setNumberOfLines(2);
    background->addSubview(m_itemTitleLabel);
    m_itemPriceLabel = cardLabel({100, 50, 200, 14}, gfx::Color::black());
    background->addSubview(m_itemPriceLabel);
    m_itemSoldOutLabel = cardLabel({100, 70, 200, 14}, kGrey);
    background->addSubview(m_itemSoldOutLabel);

    m_sendButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_sendButton->setFrame({88, 102, 140, 32});
    // Keeps 15 points at each end unstretched, so at a width of 140 only the middle 110 stretch.
    m_sendButton->setBackgroundImage(
        zmqxResizableImageWithCapInsets(quilloPicture("zmmessage_item_button_bkg.png"), 0, 15, 0, 15));
    m_sendButton->setTitle("发送宝贝链接");
    m_sendButton->titleLabel()->setFont(gfx::Font::systemFont(16));
    m_sendButton->setTitleColor(kGrey);
    m_sendButton->setTitleColor(gfx::Color::white(244 / 255.0), ui::ControlStateHighlighted);
    // The card owns the button and the button owns this action, so a strong reference would form a
    // cycle and the card would never be freed.
    m_sendButton->addAction([weak = ui::Weak<ZMMessageCurrentItemView>(std::static_pointer_cast<ZMMessageCurrentItemView>(shared_from_this()))](ui::Control&) {
        if (auto card = weak.lock())
            card->sendItemLink();
    }, ui::ControlEventTouchUpInside);
    background->addSubview(m_sendButton);
}

void ZMMessageCurrentItemView::setItemImageURLPath(const std::string& path) { m_itemImageView->setUrlPath(path); }

void ZMMessageCurrentItemView::setItemTitle(const std::string& title) { m_itemTitleLabel->setText(title); }

// The price is shown as given, with no number formatting: 99.00 becomes ￥99.00.
void ZMMessageCurrentItemView::setItemPrice(const std::string& price) { m_itemPriceLabel->setText("￥" + price); }

void ZMMessageCurrentItemView::setItemSoldOut(const std::string& sold) {
    m_itemSoldOutLabel->setText("最近售出:" + sold);
}

void ZMMessageCurrentItemView::sendItemLink() {
    // Keeps the card alive through the call, as the delegate may remove it in response. Without a
    // delegate or a stored link the tap does nothing.
    auto protector = shared_from_this();
    if (auto delegate = m_delegate.lock(); delegate && m_detailURLPath)
        delegate->itemViewItemLinkToSend(*this, *m_detailURLPath);
}

}  // namespace zm::msg
