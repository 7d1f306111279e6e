/*
 * Shows one cart group's promotion descriptions in full. The label is built once when the view
 * loads, and its text and the title are filled in at each appearance, so a group set in between
 * shows up the next time the screen appears.
 */
#include "shopping/checkout/cart/ZMCartActivityViewController.h"

#include "shopping/checkout/cart/CartLook.h"
#include "shopping/checkout/cart/ZMCartBagList.h"

#include "platform/foundation/StringUtils.h"

namespace zm {

rt::Ref<ZMCartActivityViewController> ZMCartActivityViewController::initWithCartGroupItem(
    rt::Ref<ZMCartBagValidGroupItem> group) {
    auto screen = ui::makeRef<ZMCartActivityViewController>();
    screen->m_groupItem = std::move(group);
    return screen;
}

void ZMCartActivityViewController::viewDidLoad() {
    view()->setBackgroundColor(cartlook::rowBackground());
    m_activetyLabel = cartlook::label(view()->bounds(), cartlook::promotionFont(), cartlook::promotionOrange());
    m_activetyLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // Zero means no limit on the number of lines, which lets the joined text wrap as far as it
    // needs.
    m_activetyLabel->setNumberOfLines(0);
    m_activetyLabel->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    view()->addSubview(m_activetyLabel);
}

void ZMCartActivityViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Stays null without a group or its info; title and text are then emptied instead of keeping
    // earlier ones.
    const auto* info = m_groupItem ? m_groupItem->groupInfo().get() : nullptr;
    setTitle(info ? info->groupTitle() : std::string());
    m_activetyLabel->setText(info ? fnd::componentsJoinedByString(info->groupDesc(), ",") : std::string());
    // Sized to its text within the page's width, whatever an earlier text made of it; from then on it
    // follows the page's width only.
    m_activetyLabel->setFrame(view()->bounds());
    m_activetyLabel->sizeToFit();
    m_activetyLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
}

}  // namespace zm
