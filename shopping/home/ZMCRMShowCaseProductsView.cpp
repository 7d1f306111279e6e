/*
 * Shows three product buttons with price badges, or an overlay that stands in for them. Setting
 * the data URL discards the current model and schedules a delayed load; the model then reports
 * back through the delegate methods, which update the slots or the error and call invalidate().
 * That method picks one display from the model's loading flag, the stored error and the slot ids.
 * The three slot arrays run in parallel, so one index names the same product in each of them.
 * Buttons and overlay take turns as subviews, while the members keep both alive when detached.
 */
#include "shopping/home/ZMCRMShowCaseProductsView.h"

#include "shopping/home/ProductSlots.h"

#include "shell/common/ErrorAndScrollViews.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/SmallLabelsAndButtons.h"

#include "platform/foundation/MainLoop.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/ActivityLabel.h"
#include "platform/ui/Styles.h"

#include <algorithm>
#include <cmath>

namespace zm {
namespace {

// Together with the owner pointer this name identifies the delayed load, so that setDataURL can
// cancel that call alone.
constexpr const char* kShowcaseStartLoadName = "startLoad";

// "￥" and the integer part of a price text ("35.90" shows 35).
std::string yuan(const std::string& price) {
    // The cast to an integer matters as much as the truncation: to_string of a double would print
    // "35.000000". Nothing is rounded up, so "99.99" shows 99.
    return "￥" + std::to_string(static_cast<std::int64_t>(std::trunc(fnd::Value(price).realValue())));
}

}  // namespace

// --- price badge ---

ui::Ref<ZMCRMShowCaseProductPriceLabel> ZMCRMShowCaseProductPriceLabel::initWithFrame(gfx::Rect frame) {
    return ui::makeRef<ZMCRMShowCaseProductPriceLabel>(frame);
}

// The badge lies on top of a product button, so it takes no touches itself; otherwise it would
// swallow taps meant for the button.
ZMCRMShowCaseProductPriceLabel::ZMCRMShowCaseProductPriceLabel(gfx::Rect frame) : ui::View(frame) {
    setBackgroundColor(gfx::Color::clear());
    setUserInteractionEnabled(false);
    m_backgroundImageView = ui::URLImageView::create(bounds());
    m_backgroundImageView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_backgroundImageView->setBackgroundColor(gfx::Color::clear());
    m_backgroundImageView->setUrlPath(kDefaultBackground);
    addSubview(m_backgroundImageView);
    const auto label = [this](double size, const gfx::Color& color) {
        auto made = ui::Label::create({});
        made->setFont(gfx::Font::systemFont(size));
        made->setMinimumFontSize(size);
        made->setTextColor(color);
        made->setShadowColor(std::nullopt);
        made->setBackgroundColor(gfx::Color::clear());
        made->setTextAlignment(ui::TextAlignment::Center);
        made->setNumberOfLines(1);
        made->setLineBreakMode(gfx::LineBreakMode::TailTruncation);
        addSubview(made);
        return made;
    };
    m_priceLabel = label(14, gfx::Color::whiteColor());
    m_priceLabel2 = label(11, gfx::Color::white(1, 0.75));
    m_deleteLine = ui::View::create({});
    m_deleteLine->setBackgroundColor(gfx::Color::white(1, 0.5));
    // The line is a child of the former price's label, so its frame is in that label's coordinates
    // and it moves along with the text.
    m_priceLabel2->addSubview(m_deleteLine);
}

// Stacks the two prices and centres them as one block. Both labels are fitted to their text first,
// because every position below comes from their fitted sizes. In a badge 50 high with labels 17
// and 14 high, top is floor(25 - 15.5) = 9, so the second label starts at 26. If that label is 20
// wide, the line gets x -1, y 7 and width 22, one point past the text on either side. Without a
// former price the line is hidden.
void ZMCRMShowCaseProductPriceLabel::layoutSubviews() {
    m_priceLabel->sizeToFit();
    m_priceLabel2->sizeToFit();
    const gfx::Size size = bounds().size;
    const gfx::Size first = m_priceLabel->frame().size, second = m_priceLabel2->frame().size;
    const double top = std::floor(size.height / 2 - (first.height + second.height) / 2);
    m_priceLabel->setFrame({std::floor(size.width / 2 - first.width / 2), top, first.width, first.height});
    m_priceLabel2->setFrame({std::floor(size.width / 2 - second.width / 2), top + first.height, second.width, second.height});
    m_deleteLine->setFrame({-1, std::floor(second.height / 2), second.width + 2, 1});
    m_deleteLine->setHidden(m_priceLabel2->text().empty());
}

// --- showcase ---

ui::Ref<ZMCRMShowCaseProductsView> ZMCRMShowCaseProductsView::create() {
    auto showcase = ui::makeRef<ZMCRMShowCaseProductsView>();
    showcase->build();
    return showcase;
}

// The width holds three buttons: 3 * 106.6 = 319.8 of the 320 points.
ZMCRMShowCaseProductsView::ZMCRMShowCaseProductsView() : ui::View({0, 0, 320, kButtonHeight}) {}

// The buttons are made once the showcase is shared: their taps reach it weakly.
void ZMCRMShowCaseProductsView::build() {
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        const bool last = slot + 1 == kSlots;
        // Only made here, not added to the showcase: showProducts() attaches the buttons when
        // there is something to show.
        auto button = makeProductButton({kButtonWidth * static_cast<double>(slot), 0, kButtonWidth, kButtonHeight},
                                        [last](unsigned state) { return productButtonStyleForState(state, last); },
                                        strongSelf(), slot);
        // Puts the badge 5 points from the button's right and bottom edges: x = 106.6 - 50 - 5 =
        // 51.6, y = 125 - 50 - 5 = 70.
        auto badge = ZMCRMShowCaseProductPriceLabel::initWithFrame(
            {kButtonWidth - kBadgeSize - kBadgeInset, kButtonHeight - kBadgeSize - kBadgeInset, kBadgeSize, kBadgeSize});
        button->addSubview(badge);
        m_productButtons[slot] = button;
        m_priceLabels[slot] = badge;
    }
}

// The delegate is removed before the cancel, so nothing the cancel may report can reach a showcase
// that is being destroyed.
ZMCRMShowCaseProductsView::~ZMCRMShowCaseProductsView() {
    fnd::MainLoop::main().cancelDelayed(this);
    if (m_crmProductsModel) {
        m_crmProductsModel->removeDelegate(this);
        m_crmProductsModel->cancel();
    }
}

void ZMCRMShowCaseProductsView::describeClass(rt::ClassDescription<ZMCRMShowCaseProductsView>& d) {
    using V = ZMCRMShowCaseProductsView;
    d.add("dataURL", &V::dataURL, &V::setDataURL)
        .add("priceBackgroundImageURL", &V::priceBackgroundImageURL, &V::setPriceBackgroundImageURL)
        .method("reloadIfNeeded", &V::reloadIfNeeded);
}

// Needs a shared pointer that already owns the showcase, so it must not be called from the
// constructor; create() therefore runs build() as a second step.
ui::Ref<ZMCRMShowCaseProductsView> ZMCRMShowCaseProductsView::strongSelf() {
    return std::static_pointer_cast<ZMCRMShowCaseProductsView>(shared_from_this());
}

ui::Ref<ui::Style> ZMCRMShowCaseProductsView::productButtonStyleForState(unsigned state, bool lastSlot) {
    return stripSlotStyle(state, {kButtonWidth, kButtonHeight}, lastSlot);
}

void ZMCRMShowCaseProductsView::dropModel() {
    if (!m_crmProductsModel)
        return;
    m_crmProductsModel->cancel();
    m_crmProductsModel->removeDelegate(this);
    m_crmProductsModel = nullptr;
}

// Setting the same URL again does nothing. A new one drops the old model at once, and cancelling
// the pending call makes several changes within the delay end in a single load, for the last URL.
// The delayed call holds the showcase weakly and so does not prolong its life.
void ZMCRMShowCaseProductsView::setDataURL(std::string url) {
    if (url == m_dataURL)
        return;
    m_dataURL = std::move(url);
    dropModel();
    auto& loop = fnd::MainLoop::main();
    loop.cancelDelayed(this, kShowcaseStartLoadName);
    loop.postAfter(kStartLoadDelay, [weak = ui::Weak<ZMCRMShowCaseProductsView>(strongSelf())] {
        if (auto showcase = weak.lock())
            showcase->startLoad();
    }, this, kShowcaseStartLoadName);
}

void ZMCRMShowCaseProductsView::setPriceBackgroundImageURL(std::string url) {
    m_priceBackgroundImageURL = std::move(url);
    for (const auto& badge : m_priceLabels)
        badge->backgroundImageView()->setUrlPath(m_priceBackgroundImageURL);
}

// The model takes the URL as it stands at this moment and is not told of later changes, which is
// why setDataURL has to drop it.
const rt::Ref<ZMCRMProductsModel>& ZMCRMShowCaseProductsView::crmProductsModel() {
    if (!m_crmProductsModel) {
        m_crmProductsModel = ZMCRMProductsModel::initWithCRMURL(m_dataURL, kExpirationAge);
        m_crmProductsModel->addDelegate(std::static_pointer_cast<ui::ModelDelegate>(strongSelf()));
    }
    return m_crmProductsModel;
}

const ui::Ref<ui::View>& ZMCRMShowCaseProductsView::overlayView() {
    if (!m_overlayView) {
        m_overlayView = ui::View::create(bounds());
        m_overlayView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    }
    // Set on every call, not just on creation, so that the overlay follows a background colour
    // given to the showcase later.
    m_overlayView->setBackgroundColor(backgroundColor());
    return m_overlayView;
}

void ZMCRMShowCaseProductsView::startLoad() { crmProductsModel()->load(ui::ModelCachePolicyDefault, false); }

// Does not create a model: before the first load, during one, or when the model holds no loaded
// list, this does nothing. The network policy is passed because the list held is already too old.
void ZMCRMShowCaseProductsView::reloadIfNeeded() {
    if (m_crmProductsModel && !m_crmProductsModel->isLoading() && m_crmProductsModel->isLoaded() && m_crmProductsModel->isOutdated())
        m_crmProductsModel->load(ui::ModelCachePolicyNetwork, false);
}

void ZMCRMShowCaseProductsView::modelDidStartLoad(ui::Model&) {
    // An error left from an earlier load would keep showProducts() from showing the new answer.
    m_loadError.reset();
    invalidate();
}

void ZMCRMShowCaseProductsView::modelDidFinishLoad(ui::Model&) {
    const auto& products = m_crmProductsModel->products();
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        auto& badge = m_priceLabels[slot];
        // A slot this answer does not fill is cleared, not left with an earlier product.
        if (slot >= products.size()) {
            m_productIds[slot].clear();
            m_productButtons[slot]->setImageForState("", ui::ControlStateNormal);
            badge->priceLabel()->setText("");
            badge->priceLabel2()->setText("");
            badge->setNeedsLayout();
            continue;
        }
        // The badge shows the promotion price above and the regular price struck through below it.
        const ZMWapItem& product = *products[slot];
        m_productIds[slot] = std::to_string(product.num_iid().value_or(0));
        m_productButtons[slot]->setImageForState(AppExecEnvHelper::fullPathForPicUrl(product.pic_url(), 250, 250).value_or(""),
                                                 ui::ControlStateNormal);
        badge->priceLabel()->setText(yuan(product.promotionPrice()));
        badge->priceLabel2()->setText(yuan(product.price()));
        // The labels are sized to their text only in layoutSubviews, so a change from "￥9" to
        // "￥128" needs a new layout pass.
        badge->setNeedsLayout();
    }
    invalidate();
}

void ZMCRMShowCaseProductsView::modelDidFailLoadWithError(ui::Model&, const ui::ModelError& error) {
    m_loadError = error;
    invalidate();
}

// The order of the tests is the priority: loading, then error, then products, then empty. A failed
// reload therefore hides products whose ids are still held.
void ZMCRMShowCaseProductsView::invalidate() {
    if (m_crmProductsModel && m_crmProductsModel->isLoading())
        showLoading();
    else if (m_loadError)
        showError();
    else if (std::any_of(m_productIds.begin(), m_productIds.end(), [](const std::string& id) { return !id.empty(); }))
        showProducts();
    else
        showEmpty();
}

void ZMCRMShowCaseProductsView::showInOverlay(const ui::Ref<ui::View>& content) {
    // Clears the showcase, product buttons included, before the overlay goes in. The loops run
    // over copies because removing a child changes the list being walked.
    for (const auto& child : std::vector<ui::Ref<ui::View>>(subviews()))
        child->removeFromSuperview();
    auto& overlay = overlayView();
    for (const auto& child : std::vector<ui::Ref<ui::View>>(overlay->subviews()))
        child->removeFromSuperview();
    content->setFrame(overlay->bounds());
    content->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    overlay->addSubview(content);
    addSubview(overlay);
}

// The show methods are public, so each checks the state again and returns when its display does
// not apply.
void ZMCRMShowCaseProductsView::showLoading() {
    if (!m_crmProductsModel || !m_crmProductsModel->isLoading())
        return;
    showInOverlay(ui::ActivityLabel::create(bounds(), ui::ActivityLabel::kStyleWhite, "正在载入中..."));
}

void ZMCRMShowCaseProductsView::showError() {
    if ((m_crmProductsModel && m_crmProductsModel->isLoading()) || !m_loadError)
        return;
    // No tap handler is passed; the text asks the user to pull down to reload instead.
    showInOverlay(ZMErrorView::create(imageWithName("loadingFailed"), "数据加载失败", "请检查您的设备是否已联网, 下拉重新加载", nullptr));
}

void ZMCRMShowCaseProductsView::showEmpty() {
    if (std::any_of(m_productIds.begin(), m_productIds.end(), [](const std::string& id) { return !id.empty(); }))
        return;
    showInOverlay(ZMErrorView::create(imageWithName("loadingFailed"), "数据已过期", "请您稍后下拉重新加载", nullptr));
}

void ZMCRMShowCaseProductsView::showProducts() {
    if ((m_crmProductsModel && m_crmProductsModel->isLoading()) || m_loadError)
        return;
    if (m_overlayView)
        m_overlayView->removeFromSuperview();
    // Buttons that are still attached are skipped; after an overlay all three have been removed
    // and are added again.
    for (const auto& button : m_productButtons)
        if (!button->superview())
            addSubview(button);
}

void ZMCRMShowCaseProductsView::onClickProductButton(std::size_t slot) {
    // An empty id marks a slot without a product, so a tap on it opens nothing.
    if (slot >= kSlots || m_productIds[slot].empty())
        return;
    openItemWebPage(m_productIds[slot]);
}

}  // namespace zm
