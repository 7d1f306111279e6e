/*
 * Runs the buy page for one item: the shopper picks area, SKU, services and count, and the page
 * checks them and opens the order confirmation. viewDidLoad makes the table and buildSKU fills it
 * with cells and controls, whose value-changed events update price, stock and service row.
 * Promotion prices arrive later by request and are kept per SKU id. The next button leads through
 * startBuy to gotoOrderConfirm, with a login between if needed. The add-to-cart page reuses this
 * table but ends by handing its choices to a delegate.
 */
#include "shopping/item/screens/ZMKgwItemBuyController.h"

#include "shopping/item/screens/ZMKgwBuyItemCell.h"
#include "shopping/item/screens/ZMKgwPalvoServiceSelectionControl.h"
#include "shopping/item/screens/ZMKgwSkuSelectionControl.h"

#include "core/KGWRequest.h"
#include "core/RYX.h"
#include "models/ZMCreateTradeInfo.h"
#include "models/ZMItemMrfPromotion.h"
#include "models/ZMItemPromotion.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "shell/common/ImageCategories.h"
#include "shell/tabs/NamedScreens.h"
#include "shell/tabs/SystemTabBarDelegate.h"

#include <cstdio>

namespace zm {

namespace {

// Fixes two decimals, so 12.5 becomes "12.50元"; snprintf cuts the text off at the buffer's size.
std::string yuanText(double yuan) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f元", yuan);
    return text;
}

std::string stockText(const std::string& quantity) { return "(库存" + quantity + "件)"; }

// Treats an absent text and an empty one alike; prices and areas can come as either.
bool hasText(const std::optional<std::string>& text) { return text && !text->empty(); }

// A joined group buy keeps its shown price from being changed by SKU promotions, and adds its key
// to the order in gotoOrderConfirm.
bool joinedGroupBuy(const ZMKgwItemDetailModel_v3& model) {
    return model.externalPromotion() && model.externalPromotion()->hasMirafeoPromotion();
}

}  // namespace

ui::Ref<ZMKgwItemBuyController> ZMKgwItemBuyController::initWithKgwItemDetail(rt::Ref<ZMKgwItemDetailModel_v3> model) {
    auto page = ui::makeRef<ZMKgwItemBuyController>();
    // The model may be null: the table then has no sections and buildSKU does not run, which is
    // why the cell code can use the model unchecked.
    page->m_itemDetailModel = std::move(model);
    return page;
}

ZMKgwItemBuyController::~ZMKgwItemBuyController() = default;

fnd::Value ZMKgwItemBuyController::dataForUserTrack() const {
    // Without a model the item id is sent as an empty text.
    return fnd::Value::dictionary(
        {{"item_id", m_itemDetailModel ? m_itemDetailModel->itemId() : std::string()}, {"title", ""}});
}

// --- view life ---

void ZMKgwItemBuyController::viewDidLoad() {
    setTitle(kTitle);
    m_tableView = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // Rows do not depend on this height, as tableViewHeightForRowAtIndexPath returns a height for
    // every section.
    m_tableView->setRowHeight(500);
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(gfx::Color::white(0.976));
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    view()->addSubview(m_tableView);
    // Comes after the table is set up; buildSKU and the cells it makes read the model without a
    // null check.
    if (m_itemDetailModel)
        buildSKU();
}

void ZMKgwItemBuyController::viewDidUnload() {
    ui::ViewController::viewDidUnload();
    // buildSKU adds its action on each run, also to a control that already exists. Dropping the
    // control here means the next viewDidLoad wires a new one once.
    m_skuSelectionControl.reset();
    releaseCells();
    m_tableView.reset();
}

void ZMKgwItemBuyController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    // The area picker sits in the navigation controller's view, not in this page's, so it would
    // stay on screen after the page has gone.
    if (m_palvoView)
        m_palvoView->hidePalvoView();
}

// A plain item gets its service control at once. A SKU item gets it from skuChanged, once a SKU is
// chosen, because the services are built for that SKU.
void ZMKgwItemBuyController::buildSKU() {
    const bool skuItem = m_itemDetailModel->isSkuItem();
    if (!skuItem)
        createPalvoServiceControl();
    // Must come before the SKU control is started: skuChanged writes to the price and stock
    // labels, and with no labels yet those updates would be lost.
    createCells();
    if (!skuItem)
        return;
    if (!m_skuSelectionControl) {
        m_skuSelectionControl = ZMKgwSkuSelectionControl::initWithFrameItemDetail({10, 8, 300, 400}, m_itemDetailModel);
        // Layout and fitting give the control its real height, from which the table derives the
        // SKU row.
        m_skuSelectionControl->layoutSubviews();
        m_skuSelectionControl->sizeToFit();
    }
    // The page owns the control and the control owns the action, so a strong reference here would
    // keep the page alive for ever.
    ui::Weak<ZMKgwItemBuyController> weak = std::static_pointer_cast<ZMKgwItemBuyController>(self());
    m_skuSelectionControl->addAction(
        [weak](ui::Control&) {
            if (auto page = weak.lock())
                page->skuChanged();
        },
        ui::ControlEventValueChanged);
    // Runs after addAction, so that an event sent from here can reach skuChanged. The fitting
    // after it takes in any change of height before the table reads the frame.
    m_skuSelectionControl->controlValueChanged(nullptr);
    m_skuSelectionControl->sizeToFit();
}

// Replaces the earlier control with one built for the SKU chosen now, null for a plain item.
// Nothing is carried over here from the old control.
void ZMKgwItemBuyController::createPalvoServiceControl() {
    m_palvoServiceControl =
        ZMKgwPalvoServiceSelectionControl::initWithFrameItemDetailSelectSku({10, 0, 300, 50}, m_itemDetailModel, chosenSku());
    ui::Weak<ZMKgwItemBuyController> weak = std::static_pointer_cast<ZMKgwItemBuyController>(self());
    m_palvoServiceControl->addAction(
        [weak](ui::Control& sender) {
            if (auto page = weak.lock())
                page->palvoServerChanged(&sender);
        },
        ui::ControlEventValueChanged);
}

// Null for a plain item, before the SKU control exists, or while the control reports no selected
// SKU.
rt::Ref<ZMKgwItemSku_v3> ZMKgwItemBuyController::chosenSku() const {
    return m_skuSelectionControl ? m_skuSelectionControl->selectedSku() : nullptr;
}

// --- cells ---

void ZMKgwItemBuyController::createCells() {
    createItemCell();
    createPriceCell();
    createBuyCountCell();
}

// Labels and field go together with the cells that contain them, so that showPrice and showStock
// meet null instead of writing to labels no longer on screen.
void ZMKgwItemBuyController::releaseCells() {
    m_itemCell.reset();
    m_priceCell.reset();
    m_priceLabel.reset();
    m_buyCountCell.reset();
    m_buyCountField.reset();
    m_storeCountLabel.reset();
}

void ZMKgwItemBuyController::createItemCell() {
    m_itemCell = ZMKgwBuyItemCell::initWithStyleReuseIdentifier(ui::TableViewCellStyle::Default, "ItemCell");
    // Setting the model also sizes the cell, and the item row takes its height from those bounds.
    m_itemCell->setItemDetailModel(m_itemDetailModel);
}

void ZMKgwItemBuyController::createPriceCell() {
    m_priceCell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "PriceCell");
    m_priceCell->setBounds({0, 0, 320, 50});
    m_priceCell->textLabel()->setText("宝贝价格:");
    m_priceCell->textLabel()->setTextColor(gfx::Color::white(0.4));
    m_priceLabel = ui::Label::create({90, 10, 200, 28});
    m_priceLabel->setFont(gfx::Font::boldSystemFont(18));
    m_priceLabel->setTextColor(gfx::Color::rgba(1.0, 0.376, 0));
    m_priceLabel->setBackgroundColor(gfx::Color::clear());
    // An empty promotion price counts as none, and the item's price range is shown instead.
    showPrice(hasText(m_itemDetailModel->promotionPrice()) ? *m_itemDetailModel->promotionPrice()
                                                           : m_itemDetailModel->itemPriceRange());
    m_priceCell->contentView()->addSubview(m_priceLabel);
}

void ZMKgwItemBuyController::createBuyCountCell() {
    m_buyCountCell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "BuyCountCell");
    m_buyCountCell->setBounds({0, 0, 320, 50});
    m_buyCountCell->textLabel()->setText("购买数量:");
    m_buyCountCell->textLabel()->setTextColor(gfx::Color::white(0.4));
    // The box picture and the borderless field share one frame. The picture is added first so that
    // the field and its text lie on top.
    auto input = ui::ImageView::create({90, 10, 60, 31});
    input->setImage(imageWithName("detail_input"));
    m_buyCountCell->contentView()->addSubview(input);
    m_buyCountField = ui::TextField::create({90, 10, 60, 31});
    m_buyCountField->setBorderStyle(ui::TextBorderStyle::None);
    m_buyCountField->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
    m_buyCountField->setTextAlignment(gfx::TextAlignment::Center);
    m_buyCountField->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
    m_buyCountField->setReturnKeyType(ui::ReturnKeyType::Done);
    // Lets textFieldShouldReturn close the keyboard when the done key is pressed.
    m_buyCountField->setDelegate(selfAs<ui::TextFieldDelegate>(this));
    m_buyCountField->setFont(gfx::Font::systemFont(17));
    // Each new cell starts at 1, so the rebuild after an area change also puts a typed count back
    // to 1.
    m_buyCountField->setText("1");
    m_buyCountCell->contentView()->addSubview(m_buyCountField);
    m_storeCountLabel = ui::Label::create({158, 10, 150, 28});
    m_storeCountLabel->setFont(gfx::Font::systemFont(14));
    m_storeCountLabel->setAdjustsFontSizeToFitWidth(true);
    m_storeCountLabel->setMinimumFontSize(10);
    m_storeCountLabel->setNumberOfLines(1);
    m_storeCountLabel->setTextColor(gfx::Color::white(0.3137));
    m_storeCountLabel->setBackgroundColor(gfx::Color::clear());
    // The whole item's stock is shown until skuChanged replaces it with the chosen SKU's.
    showStock(m_itemDetailModel->item() ? m_itemDetailModel->item()->quantity() : std::string());
    m_buyCountCell->contentView()->addSubview(m_storeCountLabel);
}

void ZMKgwItemBuyController::showPrice(const std::string& text) {
    if (m_priceLabel)
        m_priceLabel->setText(text);
}

void ZMKgwItemBuyController::showStock(const std::string& quantity) {
    if (m_storeCountLabel)
        m_storeCountLabel->setText(stockText(quantity));
}

// Gives each row the same look and an optional line at its bottom. The item, price and count cells
// are handed out again on every reload, so the old line is found by its tag and removed first;
// otherwise lines would pile up, some at outdated heights.
void ZMKgwItemBuyController::decorateRow(ui::TableViewCell& cell, double height, bool bottomLine) {
    constexpr int kLineTag = 9301;
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell.textLabel()->setFont(gfx::Font::boldSystemFont(14));
    if (auto old = cell.viewWithTag(kLineTag))
        old->removeFromSuperview();
    if (!bottomLine)
        return;
    // Fills the row's last point: in a row 50 high it lies at 49.
    auto line = ui::View::create({0, height - 1, 320, 1});
    line->setTag(kLineTag);
    line->setBackgroundColor(gfx::Color::white(0.933));
    cell.addSubview(line);
}

ui::Ref<ui::Button> ZMKgwItemBuyController::makeNextButton(double rowWidth, const std::string& title,
                                                          std::function<void()> action) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    // Centres the 290 by 45 button in a row 70 high: a width of 320 gives x = 160 - 145 = 15, and
    // y is 35 - 22.5 = 12.5.
    button->setFrame({rowWidth / 2 - 145, 35 - 22.5, 290, 45});
    button->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin);
    // The 11 points at the left and right edges keep their shape while the middle stretches.
    button->setBackgroundImage(zmResizableImageWithCapInsets(imageWithName("detail_normal.png"), {0, 11, 0, 11}));
    button->setTitle(title);
    button->setTitleColor(gfx::Color::black());
    button->setTitleEdgeInsets({5, 0, 0, 0});
    button->addAction([action = std::move(action)](ui::Control&) { action(); }, ui::ControlEventTouchUpInside);
    return button;
}

// No value when the model has no area id or the id gives no name. The spaces at the end widen the
// button that fillAreaRow fits to this text, leaving room for the icon.
std::optional<std::string> ZMKgwItemBuyController::areaTextForModel() const {
    const std::string& areaId = m_itemDetailModel->areaId();
    if (areaId.empty())
        return std::nullopt;
    const std::string name = m_itemDetailModel->getFullName(areaId);
    if (name.empty())
        return std::nullopt;
    return "至:" + name + "   ";
}

void ZMKgwItemBuyController::fillAreaRow(ui::TableViewCell& cell) {
    auto label = ui::Label::create({10, 13, 100, 20});
    label->setText("配送区域");
    label->setFont(gfx::Font::boldSystemFont(14));
    label->setTextColor(gfx::Color::white(0.4));
    label->setBackgroundColor(gfx::Color::clear());
    cell.contentView()->addSubview(label);
    // With nothing picked yet, drawing the row takes over the model's area as the choice, so a
    // known area passes the check without a tap. If the id gives no name, the choice is left as an
    // empty text: the lookup is not repeated, the button shows kNoArea, and isAreasBeenSelected
    // still counts it as not chosen.
    if (!m_selectedCity && !m_itemDetailModel->areaId().empty()) {
        m_selectedCity = m_itemDetailModel->getFullName(m_itemDetailModel->areaId());
        if (!m_selectedCity->empty()) {
            // areaTextForModel has a value here, because the id and its name were both just found
            // to be non-empty.
            m_selectedCity = *areaTextForModel();
            m_selectedCityId = m_itemDetailModel->areaId();
        }
    }
    auto button = SkuAreaSelectColtrol::initWithFrame({10, 45, 120, 30});
    button->setTitle(hasText(m_selectedCity) ? *m_selectedCity : std::string(kNoArea));
    button->setTitleColor(gfx::Color::black());
    // The fitting has to come before the icon is placed, as the icon's frame is worked out from
    // the button's final bounds.
    button->sizeToFit();
    auto icon = ui::ImageView::create();
    icon->setImage(imageWithName("palvoAreaChooseIcon.png"));
    icon->sizeToFit();
    const gfx::Size size = icon->bounds().size;
    icon->setFrame({button->bounds().width() - 15, (button->bounds().height() - size.height) / 2, size.width, size.height});
    button->addSubview(icon);
    ui::Weak<ZMKgwItemBuyController> weak = std::static_pointer_cast<ZMKgwItemBuyController>(self());
    button->addAction(
        [weak](ui::Control&) {
            if (auto page = weak.lock())
                page->showCityPickView();
        },
        ui::ControlEventTouchUpInside);
    cell.contentView()->addSubview(button);
}

// --- table ---

std::optional<std::size_t> ZMKgwItemBuyController::numberOfSectionsInTableView(ui::TableView&) {
    return m_itemDetailModel ? kSectionCount : 0;
}

// A part that does not apply gets height 0 instead of being left out, so section numbers stay
// fixed for the reloads. A SKU control 120 high gives a row of 140.
std::optional<double> ZMKgwItemBuyController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    switch (path.section) {
    case ItemSection: return m_itemCell ? m_itemCell->bounds().height() : 0;
    case AreaSection: return isHavePalvoInfoSoldAreas() ? 85 : 0;
    case SkuSection: return m_skuSelectionControl ? m_skuSelectionControl->frame().height() + 20 : 0;
    case ServiceSection: return isSkuChooseFinished() ? getPalvoSevriceCellHeight() : 0;
    case PriceSection:
    case CountSection: return 50;
    default: return 70;
    }
}

// The item, price and count cells are members, so the typed count and the shown texts survive a
// reload. The other rows get a new cell each time, and the long-lived SKU and service controls are
// moved into it.
ui::Ref<ui::TableViewCell> ZMKgwItemBuyController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                 const ui::IndexPath& path) {
    ui::Ref<ui::TableViewCell> cell;
    // A virtual call, so the line is placed by the height a subclass reports.
    const double height = tableViewHeightForRowAtIndexPath(table, path).value_or(0);
    switch (path.section) {
    case ItemSection: cell = m_itemCell; break;
    case AreaSection:
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "PalvoCell");
        if (isHavePalvoInfoSoldAreas())
            fillAreaRow(*cell);
        break;
    case SkuSection:
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "SKUCell");
        if (m_skuSelectionControl)
            cell->contentView()->addSubview(m_skuSelectionControl);
        break;
    case ServiceSection:
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "PalvoServiceMap");
        // Asks the same questions as the row height does, so a control is not put into a row of
        // height 0, where it could draw over its neighbours.
        if (m_palvoServiceControl && getPalvoSevriceCellHeight() != 0 && isSkuChooseFinished())
            cell->contentView()->addSubview(m_palvoServiceControl);
        break;
    case PriceSection: cell = m_priceCell; break;
    case CountSection: cell = m_buyCountCell; break;
    default: {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "BuyCell");
        ui::Weak<ZMKgwItemBuyController> weak = std::static_pointer_cast<ZMKgwItemBuyController>(self());
        m_nextButton = makeNextButton(table.bounds().width(), "下一步", [weak] {
            if (auto page = weak.lock())
                page->startBuy();
        });
        cell->contentView()->addSubview(m_nextButton);
        break;
    }
    }
    // The member cells are null before createCells and after releaseCells, yet the table has to be
    // given a cell.
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "nilCell");
    // Each section but the last, the button row, gets a line.
    decorateRow(*cell, height, path.section + 1 < kSectionCount);
    return cell;
}

// --- choices ---

bool ZMKgwItemBuyController::isHavePalvoInfoSoldAreas() const {
    const auto& mall = m_itemDetailModel ? m_itemDetailModel->mallInfo() : nullptr;
    // Both conditions count: the mall must list areas and also report that it sells by area.
    return mall && !mall->soldAreas().empty() && mall->isHasAreasSold();
}

bool ZMKgwItemBuyController::isSkuChooseFinished() const {
    // An item without SKUs has nothing to choose, so it counts as finished, as does a page without
    // a model.
    if (!m_itemDetailModel || !m_itemDetailModel->isSkuItem())
        return true;
    return chosenSku() != nullptr;
}

// Stays 0 until the SKU is chosen, the mall offers services and the control exists; the height is
// then the control's own frame.
double ZMKgwItemBuyController::getPalvoSevriceCellHeight() const {
    const auto& mall = m_itemDetailModel ? m_itemDetailModel->mallInfo() : nullptr;
    if (isSkuChooseFinished() && mall && mall->isHasService() && m_palvoServiceControl)
        return m_palvoServiceControl->frame().height();
    return 0;
}

bool ZMKgwItemBuyController::isAreasBeenSelected() const {
    const auto& mall = m_itemDetailModel ? m_itemDetailModel->mallInfo() : nullptr;
    // A mall that does not sell by area needs no choice, so the check passes.
    if (!mall || !mall->isHasAreasSold())
        return true;
    return hasText(m_selectedCity);
}

void ZMKgwItemBuyController::skuChanged() {
    // A joined group buy keeps the price, stock and service row it already shows.
    if (joinedGroupBuy(*m_itemDetailModel))
        return;
    if (m_nextButton)
        m_nextButton->setEnabled(true);
    if (const auto sku = chosenSku()) {
        showStock(sku->quantity());
        if (sku->quantity() == "0" && m_nextButton)
            m_nextButton->setEnabled(false);
        // A promotion price already fetched for this SKU is used at once, without a new request.
        const auto promoted = m_skuPromotionPriceMap.find(sku->skuId());
        if (promoted != m_skuPromotionPriceMap.end() && !promoted->second.empty()) {
            showPrice(promoted->second);
        } else {
            // The SKU's own price fills the time until the answer arrives. The request is made
            // only for an item that has a promotion price at all.
            showPrice(sku->priceString());
            if (hasText(m_itemDetailModel->promotionPrice()))
                getPromotionForSelectedSku();
        }
    } else {
        // Without a chosen SKU the page goes back to the item's own price and stock, as when the
        // cells were made.
        showPrice(hasText(m_itemDetailModel->promotionPrice()) ? *m_itemDetailModel->promotionPrice()
                                                               : m_itemDetailModel->itemPriceRange());
        showStock(m_itemDetailModel->item() ? m_itemDetailModel->item()->quantity() : std::string());
    }
    // Has to come before the reload, which reads the service row's height from the new control.
    if (isSkuChooseFinished())
        createPalvoServiceControl();
    if (m_tableView)
        m_tableView->reloadData();
}

// Shows the base price plus the chosen services. A promotion price known for the SKU takes the
// place of that sum and ends the method.
void ZMKgwItemBuyController::palvoServerChanged(ui::Control* sender) {
    const auto sku = chosenSku();
    if (sku) {
        const auto promoted = m_skuPromotionPriceMap.find(sku->skuId());
        if (promoted != m_skuPromotionPriceMap.end() && !promoted->second.empty()) {
            showPrice(promoted->second);
            return;
        }
    }
    // A null sender or one of another type leaves the price alone.
    if (auto* services = dynamic_cast<ZMKgwPalvoServiceSelectionControl*>(sender)) {
        double base = 0;
        if (m_itemDetailModel->isSkuItem()) {
            base = sku ? sku->priceDoubleValue() : 0;
        } else {
            // The loop runs to the end, so among several valid price units the last one gives the
            // base.
            for (const auto& unit : m_itemDetailModel->priceUnits())
                if (unit && unit->isvalid())
                    base = fnd::Value(unit->price()).realValue();
        }
        // A base of 100 with services of 20.5 shows "120.50元".
        showPrice(yuanText(services->getDoubleSerVicePrices() + base));
    }
    if (!joinedGroupBuy(*m_itemDetailModel) && hasText(m_itemDetailModel->promotionPrice()))
        getPromotionForSelectedSku();
}

void ZMKgwItemBuyController::getPromotionForSelectedSku() {
    const auto sku = chosenSku();
    // Only a chosen SKU's promotion price can be shown.
    if (!sku)
        return;
    auto request = KGWRequest::requestWithMethod(kPromotionApi);
    // The preset version is taken out before 2.0 is added, so the old value cannot go along with
    // the new one.
    request->removeTopParam("v");
    request->addTopParamForKey("2.0", "v");
    // The SKU id sent here is read back from the request when the answer comes, to tell which SKU
    // the price belongs to.
    request->addParamForKey(m_itemDetailModel->itemId(), "itemNumId");
    request->addParamForKey(sku->skuId(), "skuId");
    ui::Weak<ZMKgwItemBuyController> weak = std::static_pointer_cast<ZMKgwItemBuyController>(self());
    // The page may be closed before the answer comes; the weak reference then makes the answer do
    // nothing.
    request->setSuccessBlock([weak](RYXRequest& answered) {
        if (auto page = weak.lock())
            page->allPromotionRequestDidSucceed(static_cast<KGWRequest&>(answered));
    });
    // A failure keeps the SKU's own price.
    request->setFailBlock([](RYXRequest&) {});
    request->sendRequest();
}

// Stores the first promotion's price under the SKU the request was made for, which need not be the
// one chosen now. If A is asked for and the shopper moves on to B, the answer fills A's entry and
// B's price stays on screen; A's price is then ready when A is chosen again.
void ZMKgwItemBuyController::allPromotionRequestDidSucceed(KGWRequest& request) {
    const auto promotions = ZMModel::modelArrayWithJSON<ZMKgwItemPromotion>(request.responseJSON()["promotion"]);
    // An answer without a usable first promotion changes neither the stored prices nor the label.
    if (promotions.empty() || !promotions.front())
        return;
    const fnd::Value* sent = request.data().find("skuId");
    const std::string skuId = sent ? sent->stringValue() : std::string();
    const std::string price = promotions.front()->price();
    // An empty price removes the entry, so the next choice of this SKU shows its own price and
    // asks again.
    if (price.empty())
        m_skuPromotionPriceMap.erase(skuId);
    else
        m_skuPromotionPriceMap[skuId] = price;
    if (const auto sku = chosenSku(); sku && sku->skuId() == skuId && !price.empty())
        showPrice(price);
}

// --- delivery area ---

void ZMKgwItemBuyController::showCityPickView() {
    // The picker covers the navigation controller's whole view, so without one there is nowhere to
    // show it.
    auto* navigation = navigationController();
    if (!navigation)
        return;
    // Built on first use and then kept; later calls only unhide it and bring it above views added
    // in the meantime.
    if (!m_palvoView) {
        m_palvoView = ZMPalvoinfoView::init();
        m_palvoView->setItemDetailModel(m_itemDetailModel);
        m_palvoView->setFrame(navigation->view()->bounds());
        m_palvoView->setupSubviews();
        navigation->view()->addSubview(m_palvoView);
        m_palvoView->setDelegate(selfAs<ZMPalvoinfoViewDelegate>(this));
    }
    m_palvoView->setHidden(false);
    navigation->view()->bringSubviewToFront(m_palvoView);
}

void ZMKgwItemBuyController::areaChangeLoadSucceed(ZMKgwItemDetailModel_v3&) {
    // Keeps the page alive until the rebuild is done, whatever the calls below release.
    auto protector = self();
    // The old control was built from the previous area's offer. Dropping it makes buildSKU create
    // one from the changed model, and the earlier SKU choice goes with it.
    m_skuSelectionControl.reset();
    buildSKU();
    if (!m_tableView)
        return;
    // The full reload takes in the new heights and the area row; the second call then slides in
    // the sections that depend on the area.
    m_tableView->reloadData();
    m_tableView->reloadSections({SkuSection, ServiceSection, PriceSection, CountSection}, ui::TableViewRowAnimation::Right);
}

void ZMKgwItemBuyController::areaChangeLoadFail(ZMKgwItemDetailModel_v3&) {
    auto protector = self();
    // The model keeps the previous area's offer: the page shows and sends that area again.
    m_selectedCity = areaTextForModel();
    // Changed together with the text above, so that the id handed on matches the area shown. An
    // empty id becomes no value.
    m_selectedCityId = m_itemDetailModel->areaId().empty() ? std::nullopt : std::optional(m_itemDetailModel->areaId());
    if (m_tableView)
        m_tableView->reloadData();
    ui::AlertView::create("服务器暂时不可用，请稍后再试", "", {}, "确定")->show();
}

std::optional<bool> ZMKgwItemBuyController::textFieldShouldReturn(ui::TextField& field) {
    field.resignFirstResponder();
    return true;
}

// --- checks and buying ---

std::optional<std::string> ZMKgwItemBuyController::checkMessage() const {
    // Nothing here tests for a null model, so the page must have one before it checks.
    const int quantity = fnd::intValue(m_buyCountField ? m_buyCountField->text() : std::string());
    const auto& item = m_itemDetailModel->item();
    const int itemStock = item ? fnd::intValue(item->quantity()) : 0;
    const bool skuItem = m_itemDetailModel->isSkuItem();
    const auto sku = chosenSku();
    std::optional<std::string> message;
    // A chosen SKU's stock is tested before everything else: with 3 in stock and a count of 5, the
    // stock message wins even while the area is missing. Further down, an item sold out as a whole
    // is reported before the shopper is asked to pick a SKU.
    if (skuItem && sku && fnd::intValue(sku->quantity()) < quantity)
        message = "购买数量超过宝贝库存";
    else if (!isAreasBeenSelected())
        message = "请选择配送区域";
    else if (itemStock == 0)
        message = "购买数量超过宝贝库存";
    else if (skuItem && !sku)
        message = "请选择 " + fnd::componentsJoinedByString(
                                   m_skuSelectionControl ? m_skuSelectionControl->unselectedPropertieNames()
                                                         : std::vector<std::string>{},
                                   ",");
    else if (!skuItem && itemStock < quantity)
        message = "购买数量超过宝贝库存";
    else if (quantity == 0)
        message = "请输入购买数量";
    else if (quantity < 0)
        message = "请输入大于0的整数";
    // A group buy without a limit has none.
    if (const auto& group = m_itemDetailModel->mrfItemInfo(); group && !group->limitNum().empty()) {
        // Tested last and outside the chain, so it replaces an earlier message: with a limit of 2,
        // stock of 3 and a count of 5, the shopper reads about the limit, not the stock.
        const int limit = fnd::intValue(group->limitNum());
        if (limit < quantity)
            message = "此商品限购" + std::to_string(limit) + "件,您购买超过限制";
    }
    return message;
}

void ZMKgwItemBuyController::showCheckAlert(const std::string& text) {
    ui::AlertView::create(text, "", {}, "确定")->show();
}

// Not a silent test: a failed check opens an alert before returning false.
bool ZMKgwItemBuyController::check() {
    const auto message = checkMessage();
    if (message)
        showCheckAlert(*message);
    return !message;
}

// True only if the user is already logged in. Otherwise it returns false even when the login
// screen opens, so the caller must stop; the continuation goes on to gotoOrderConfirm by itself
// after the login.
bool ZMKgwItemBuyController::checkLogin() {
    if (RYX::isLoggedIn())
        return true;
    ui::Weak<ZMKgwItemBuyController> weak = std::static_pointer_cast<ZMKgwItemBuyController>(self());
    // Held in a member because the login ends long after this method has returned.
    m_pendingLogin = LoginContinuation::create([weak] {
        if (auto page = weak.lock())
            page->gotoOrderConfirm();
    });
    // If no login screen could be shown, the continuation has nothing to wait for and is dropped.
    if (!SystemTabBarDelegate::sharedDelegate()->presentLoginScreen(fnd::Value::dictionary({}), m_pendingLogin))
        m_pendingLogin.reset();
    return false;
}

void ZMKgwItemBuyController::startBuy() {
    // The choices are checked first, so nobody is sent to log in for an order that cannot go on.
    if (!check() || !checkLogin())
        return;
    ui::Weak<ZMKgwItemBuyController> weak = std::static_pointer_cast<ZMKgwItemBuyController>(self());
    // Even a logged-in user goes on only once the session is authorized. The result takes the
    // place of an earlier pending login.
    m_pendingLogin = SystemTabBarDelegate::sharedDelegate()->runWhenSessionAuthorized(self(), [weak] {
        if (auto page = weak.lock())
            page->gotoOrderConfirm();
    });
}

void ZMKgwItemBuyController::gotoOrderConfirm() {
    fnd::Dictionary extra;
    // "zks" is passed on only for a model that has zumkeParams.
    if (m_itemDetailModel->zumkeParams())
        extra.set("zks", m_itemDetailModel->extraProperties()["zks"]);
    std::string groupBuyKey;
    // The key is read only after joinedGroupBuy has confirmed the promotion; otherwise it stays
    // empty.
    if (joinedGroupBuy(*m_itemDetailModel))
        groupBuyKey = m_itemDetailModel->externalPromotion()->mrf_prom()->mrfKey();
    const std::string services = m_palvoServiceControl ? m_palvoServiceControl->getServerIds() : std::string();
    const auto sku = chosenSku();
    // The arguments go by position: item id, count, SKU id, service ids, activity id (empty here),
    // group-buy key, extra properties. Four of them in a row are strings, so a swapped pair would
    // still compile.
    auto trade = ZMCreateTradeInfo::initWithAuctionIdAndQuantityAndSelectedSkuIdAndServiceIdAndActivityIdAndtgKeyAndExtraProperty(
        m_itemDetailModel->itemId(), fnd::intValue(m_buyCountField ? m_buyCountField->text() : std::string()),
        sku ? sku->skuId() : std::string(), services, std::string(), groupBuyKey, std::move(extra));
    // Created by class name, so this page needs no include of the confirmation screen; the result
    // is null if no such class is registered.
    auto confirm = makeNamedController(kOrderConfirmClass, "initWithTradeInfo:", {fnd::Value(trade)});
    auto* navigation = navigationController();
    if (!confirm || !navigation) {
        fnd::logText(fnd::LogLevel::Info, "ItemBuy", "no order confirmation is registered; nothing is opened");
        return;
    }
    navigation->pushViewController(confirm, true);
}

// --- the add-to-cart page ---

ui::Ref<ZMKgwAddCartSkuSelectController> ZMKgwAddCartSkuSelectController::initWithKgwItemDetail(
    rt::Ref<ZMKgwItemDetailModel_v3> model) {
    auto page = ui::makeRef<ZMKgwAddCartSkuSelectController>();
    // Goes in before the view loads, since viewDidLoad builds the cells only if a model is
    // present.
    page->setItemDetailModel(std::move(model));
    return page;
}

std::optional<double> ZMKgwAddCartSkuSelectController::tableViewHeightForRowAtIndexPath(ui::TableView& table,
                                                                                       const ui::IndexPath& path) {
    // Folds the item row away but keeps its section, so the inherited section numbers still hold.
    if (path.section == ItemSection)
        return 0;
    return ZMKgwItemBuyController::tableViewHeightForRowAtIndexPath(table, path);
}

// Replaces just two rows: the item row becomes an empty cell without a line, and the last row gets
// a confirm button. The others come from the buy page.
ui::Ref<ui::TableViewCell> ZMKgwAddCartSkuSelectController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                          const ui::IndexPath& path) {
    if (path.section == ItemSection) {
        auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "nilCell");
        decorateRow(*cell, 0, false);
        return cell;
    }
    if (path.section != NextSection)
        return ZMKgwItemBuyController::tableViewCellForRowAtIndexPath(table, path);
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "ConfirmCell");
    decorateRow(*cell, 70, false);
    // Set after decorateRow, which puts its own font of 14 on the text label.
    cell->textLabel()->setFont(gfx::Font::boldSystemFont(16));
    ui::Weak<ZMKgwAddCartSkuSelectController> weak = std::static_pointer_cast<ZMKgwAddCartSkuSelectController>(self());
    // Stored as the page's next button, so that inherited code working on that button reaches this
    // one.
    setNextButton(makeNextButton(table.bounds().width(), "确定", [weak] {
        if (auto page = weak.lock())
            page->confirmButtonClicked();
    }));
    cell->contentView()->addSubview(nextButton());
    return cell;
}

// "sku" is present only if one is chosen, and "buyCount" is the field's text, not a number.
// "areaId" is the shopper's area, else the model's, and is left out if both are empty.
fnd::Value ZMKgwAddCartSkuSelectController::choiceDictionary() const {
    fnd::Value choice = fnd::Value::dictionary();
    if (const auto sku = chosenSku())
        choice.set("sku", fnd::Value(sku));
    choice.set("serverId", palvoServiceControl() ? palvoServiceControl()->getServerIds() : std::string());
    choice.set("buyCount", buyCountField() ? buyCountField()->text() : std::string());
    if (hasText(selectedCityId()))
        choice.set("areaId", *selectedCityId());
    else if (!itemDetailModel()->areaId().empty())
        choice.set("areaId", itemDetailModel()->areaId());
    return choice;
}

void ZMKgwAddCartSkuSelectController::confirmButtonClicked() {
    auto delegate = m_delegate.lock();
    // The check comes first, so its alert appears even without a delegate. No login is asked for
    // here.
    if (!check() || !delegate)
        return;
    // The delegate may close and release this page during the call.
    auto protector = self();
    delegate->skuPickerDidSelectWithSku(*this, choiceDictionary());
}

}  // namespace zm
