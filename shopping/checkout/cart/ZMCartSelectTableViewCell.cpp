/*
 * Puts a check button beside an inner line cell and keeps the two on the same cart line. The inner
 * cell draws the line and holds the item; this row passes flags and the item down to it and adds
 * the check's own state. Flags go in before the item, because handing over the item is what
 * redraws the inner cell. Edit mode slides the inner cell over the check column and hides the
 * check.
 */
#include "shopping/checkout/cart/ZMCartSelectTableViewCell.h"

#include "shopping/checkout/cart/CartLook.h"
#include "shopping/checkout/cart/ZMCartBagList.h"
#include "shopping/checkout/cart/ZMCartTableViewCell.h"

#include "shell/common/Badges.h"

#include "platform/ui/Animation.h"

namespace zm {

namespace {
// The height the check picture is centred in, whatever the real row height: in a taller row with
// an add-on box it stays level with the product picture.
constexpr double kCheckRowHeight = 70;
}  // namespace

ZMCartSelectTableViewCell::ZMCartSelectTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {}

ui::Ref<ZMCartSelectTableViewCell> ZMCartSelectTableViewCell::create(ui::TableViewCellStyle style,
                                                                      std::string reuseIdentifier) {
    auto cell = ui::makeRef<ZMCartSelectTableViewCell>(style, reuseIdentifier);
    cell->setUp();
    cell->build();
    return cell;
}

void ZMCartSelectTableViewCell::build() {
    const auto& content = contentView();
    const gfx::Rect c = content->bounds();
    m_lineCell = ZMCartTableViewCell::create(style(), reuseIdentifier());
    m_lineCell->setBackgroundColor(std::nullopt);
    m_lineCell->setFrame({kCheckColumnWidth, 0, c.width() - kCheckColumnWidth, c.height()});
    m_lineCell->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // 290, counted from the inner cell's own left edge: its prices end at 290 - 10 = 280, which is
    // 310 in this row.
    m_lineCell->setContentWidth(320 - kCheckColumnWidth);
    // Touches on the line belong to this row, not to the inner cell (which is in no table).
    m_lineCell->setUserInteractionEnabled(false);
    content->addSubview(m_lineCell);

    m_selectButton = UIButtonConnectWithObject::create({0, 0, 80, c.height() + 30});
    const auto unselected = cartlook::picture("cart_item_unselected");
    m_selectButton->setImage(unselected);
    m_selectButton->setImage(cartlook::picture("cart_item_selected"), ui::ControlStateSelected);
    const double pictureHeight = unselected ? unselected->size().height : 0;
    const double top = (kCheckRowHeight - pictureHeight) / 2;
    // The insets place the picture, not the touch area. For a picture 20 high, top is (70 - 20) /
    // 2 = 25, and the bottom inset takes up what is left of the button's height.
    m_selectButton->setImageEdgeInsets({top, 10, m_selectButton->frame().height() - top - pictureHeight, 40});
    m_selectButton->addAction(std::string(kSelectAction), ui::ControlEventTouchUpInside);
    content->addSubview(m_selectButton);
}

const rt::Ref<ZMCartBagListItem>& ZMCartSelectTableViewCell::cartItem() const { return m_lineCell->cartItem(); }

void ZMCartSelectTableViewCell::setcartItem(const rt::Ref<ZMCartBagListItem>& item) {
    m_lineCell->setCartItem(item);
    m_selectButton->setConnectedObj(item);
}

// The check reacts at once, but the inner cell just stores the flag and shows it at its next
// refresh, so call this before setcartItem.
void ZMCartSelectTableViewCell::setCartItemValid(bool valid) {
    m_lineCell->setIsCartItemValid(valid);
    m_selectButton->setHidden(!valid);
}

void ZMCartSelectTableViewCell::setShowSeller(bool show) { m_lineCell->setShowSellerLabel(show); }

void ZMCartSelectTableViewCell::setEditing(bool editing, bool animated) {
    ui::TableViewCell::setEditing(editing, animated);
    ui::Animation::beginAnimations("editing");
    gfx::Rect frame = m_lineCell->frame();
    // Only x changes, from 30 to 0; the width stays, so nothing inside the line is laid out again
    // for a new width.
    frame = {editing ? 0.0 : kCheckColumnWidth, frame.y(), frame.width(), frame.height()};
    m_lineCell->setFrame(frame);
    // Validity is asked again here so that leaving edit mode does not bring back the check of an
    // invalid line.
    m_selectButton->setHidden(editing || !m_lineCell->isCartItemValid());
    ui::Animation::commitAnimations();
}

}  // namespace zm
