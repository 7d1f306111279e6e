/*
 * Shows where a scanned product is sold and what it costs. The caller creates the screen and fills
 * its public fields; loadView then builds empty views, and viewDidLoad copies the fields into them
 * once. Fields must therefore be set before the view loads, as a later change is not drawn. Only
 * productStr is read later, when the button is tapped.
 */
#include "scanner/screens/superMarketViewController.h"

#include "scanner/screens/rlGlobalFunction.h"

#include "core/ZMSPage.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Application.h"
#include "platform/ui/URLImageView.h"

namespace zm {
namespace {

ui::Ref<ui::Label> addLabel(ui::View& parent, gfx::Rect frame, double size, gfx::Color colour, bool bold = false) {
    auto label = ui::Label::create(frame);
    label->setFont(bold ? gfx::Font::fontWithName("Arial-BoldMT", size) : gfx::Font::fontWithName("Arial", size));
    label->setTextColor(colour);
    label->setBackgroundColor(gfx::Color::clear());
    parent.addSubview(label);
    return label;
}

}  // namespace

// The page is entered on creation, not when the screen appears, so create one only to show it.
ui::Ref<superMarketViewController> superMarketViewController::create() {
    auto screen = ui::makeRef<superMarketViewController>();
    (void)ZMSPage::enter("Page_SuperMarket");
    screen->setTitle("超市比价");
    return screen;
}

void superMarketViewController::loadView() {
    auto root = ui::View::create({0, 0, 320, 416});
    root->setBackgroundColor(gfx::Color::rgb255(238, 238, 238));
    m_imageView = ui::ImageView::create({15, 15, 80, 80});
    m_imageView->setContentMode(gfx::ContentMode::ScaleAspectFit);
    m_imageView->setBackgroundColor(gfx::Color::whiteColor());
    root->addSubview(m_imageView);
    const gfx::Color dark = gfx::Color::rgb255(51, 51, 51);
    m_titleLabel = addLabel(*root, {105, 15, 200, 40}, 16, dark, true);
    m_titleLabel->setNumberOfLines(2);
    m_priceLabel = addLabel(*root, {105, 60, 200, 24}, 18, gfx::Color::rgb255(242, 104, 51), true);
    m_marketLabel = addLabel(*root, {15, 110, 290, 22}, 16, dark, true);
    m_msgLabel = addLabel(*root, {15, 136, 290, 40}, 14, gfx::Color::rgb255(102, 102, 102));
    m_msgLabel->setNumberOfLines(2);
    m_marketListView = ui::View::create({15, 184, 290, 120});
    m_marketListView->setBackgroundColor(gfx::Color::whiteColor());
    root->addSubview(m_marketListView);
    // A child of the white list view, so its frame is relative to that view and starts at 0, 0.
    // viewDidLoad relies on this when it gives both the same size.
    m_marketListLabel = addLabel(*m_marketListView, {0, 0, 290, 120}, 14, dark);
    m_marketListLabel->setNumberOfLines(0);
    m_fennixButton = ui::Button::buttonWithType(ui::ButtonType::RoundedRect);
    m_fennixButton->setFrame({15, 350, 290, 40});
    root->addSubview(m_fennixButton);
    setView(root);
    m_fennixButton->addTarget(std::static_pointer_cast<superMarketViewController>(self()),
                              &superMarketViewController::onFennix, ui::ControlEventTouchUpInside);
}

void superMarketViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Without the bundled image the grey from loadView stays.
    if (auto background = rlGlobalFunction::bundleImageNamed("background"))
        view()->setBackgroundColor(gfx::Color::patternImage(background));
    const gfx::ImageRef placeholder = rlGlobalFunction::bundleImageNamed("goods_icon");
    m_imageView->setImage(placeholder);
    // The placeholder is already in place, so a failed load simply leaves it. The callback holds
    // the image view weakly: a load that ends after the screen is gone finds nothing to set and
    // does not keep the view alive.
    if (!pic.empty())
        ui::loadPicture(pic, [weak = ui::Weak<ui::ImageView>(m_imageView)](const gfx::ImageRef& picture, const fnd::Error*) {
            if (auto shown = weak.lock(); shown && picture)
                shown->setImage(picture);
        });
    m_titleLabel->setText(titleStr);
    m_priceLabel->setText(priceStr);
    // With a count of 0 the market and message labels stay without text and the white list box is
    // hidden, leaving picture, name, price and button.
    if (count > 0) {
        m_marketLabel->setText(marketStr);
        m_msgLabel->setText(fnd::stringWithFormat("在%d家超市中，%@价格最低。", static_cast<int>(count), marketStr));
        m_marketListLabel->setText(marketListStr);
        // Measured within the laid-out 290 by 120, then given to label and box alike: a list
        // needing 180 by 51 shrinks the white box to just that.
        const gfx::Size fitted = gfx::sizeWithFontConstrainedToSize(marketListStr, m_marketListLabel->font(),
                                                                    m_marketListLabel->frame().size,
                                                                    gfx::LineBreakMode::WordWrap);
        m_marketListLabel->setFrame({m_marketListLabel->frame().origin, fitted});
        const gfx::Rect list = m_marketListView->frame();
        m_marketListView->setFrame({list.origin, fitted});
        m_marketListView->layer().cornerRadius = 4.0;
    } else {
        m_marketListView->setHidden(true);
    }
    // Decides the button's title only; a tap takes the same path in both cases. It is checked
    // once, so the title does not follow an installation made while the screen is open.
    const bool installed = ui::Application::sharedApplication().canOpenURL(kFennixAppURL);
    m_fennixButton->setTitle(installed ? "打开维尔科芬尼斯" : "安装维尔科芬尼斯");
}

void superMarketViewController::onFennix(ui::Control&) {
    (void)ZMSPage::ctrlClickedOnPage("Page_SuperMarket_Button_Fennix", "Page_SuperMarket");
    rlGlobalFunction::jumpToFennix(productStr);
}

}  // namespace zm
