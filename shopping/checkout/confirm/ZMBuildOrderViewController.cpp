/*
 * Turns the answer of the order confirmation model into table sections and rows, and carries the
 * user's choices back into that model. The data source rebuilds the whole table from the model's
 * nodes each time the model counts as loaded, so a change is made by writing into a node and then
 * calling refresh(). A tapped row is unwrapped to its model object, which is remembered while a
 * picker is open, because several pickers report just an index path. Confirming checks the form,
 * asks the user, loads the submit model and hands the resulting order ids to the cashier. If the
 * order is still being made, the screen waits and asks for it by its key. The form, submit and
 * obtain models are created on first use and report to the same delegate methods, which tell them
 * apart by address.
 */
#include "shopping/checkout/confirm/ZMBuildOrderViewController.h"

#include "shopping/checkout/confirm/OrderFormPickers.h"
#include "shopping/checkout/payment/OstrinoInstallAlertView.h"
#include "shopping/checkout/payment/ZMSorvanUtility.h"

#include "core/PlugInManager.h"
#include "core/ZMErrorResponse.h"
#include "core/ZMPrefsHelper.h"
#include "models/KGWBuildOrderResult.h"
#include "models/ZMAddressAndPostageModel.h"
#include "models/ZMCreateOrderInvalidNodeInfo.h"
#include "models/ZMCreateOrderResult.h"
#include "models/ZMCreateTradeData.h"
#include "models/ZMCreateTradeInfo.h"
#include "shell/common/ActivityHUD.h"
#include "shell/common/DataPicker.h"
#include "shell/common/ImageCategories.h"
#include "shell/navigation/SimpleWebBrowserController.h"
#include "shell/navigation/ZMBarButtonItem.h"
#include "shell/navigation/ZMLocationUtility.h"
#include "shell/tabs/NamedScreens.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/StringFormat.h"
#include "platform/runtime/Class.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace zm {

using Kind = ZMCreateTradeNodeType::Kind;

namespace {

const gfx::Color kWhite221 = ZMColorStyleSheet::colorOfWhite221();
const gfx::Color kWhite238 = ZMColorStyleSheet::colorOfWhite238();
const gfx::Color kWhite249 = ZMColorStyleSheet::colorOfWhite249();

// Casts a node by its kind() tag rather than by its C++ type. The last step is a static cast, so
// the caller must pair T with the kind that belongs to it. A null object, an object that is no
// node, or another kind gives null.
template <class T>
rt::Ref<T> exactly(const rt::Ref<rt::Object>& object, Kind kind) {
    auto node = std::dynamic_pointer_cast<ZMCreateTradeNodeType>(object);
    return node && node->kind() == kind ? std::static_pointer_cast<T>(node) : nullptr;
}

// The two vectors must be different objects, since inserting a vector's own range into itself is
// undefined.
void append(std::vector<rt::Ref<ui::TableItem>>& rows, const std::vector<rt::Ref<ui::TableItem>>& more) {
    rows.insert(rows.end(), more.begin(), more.end());
}

std::vector<std::string> namesOf(const ZMCreateTradeNodes& nodes) {
    std::vector<std::string> names;
    for (const auto& node : nodes)
        names.push_back(node->name());
    return names;
}

fnd::Value textArray(const std::vector<std::string>& texts) {
    fnd::Value values = fnd::Value::array();
    for (const auto& text : texts)
        values.append(text);
    return values;
}

// Finds a node by pointer, not by name or value, so an equal copy is not found. A null node gives
// no index even if the list were to hold a null.
std::optional<std::size_t> indexOf(const ZMCreateTradeNodes& nodes, const rt::Ref<ZMCreateTradeNodeType>& node) {
    const auto found = std::find(nodes.begin(), nodes.end(), node);
    return node && found != nodes.end() ? std::optional(static_cast<std::size_t>(found - nodes.begin())) : std::nullopt;
}

}  // namespace

// --- data source ---

std::shared_ptr<ZMBuildOrderDataSource> ZMBuildOrderDataSource::create(const rt::Ref<ZMOrderConfirmModel>& model) {
    auto source = std::make_shared<ZMBuildOrderDataSource>();
    source->setModel(model);
    return source;
}

// Folds an object out if it is absent from the list and in if it is present. A null object is not
// added, so the list holds real objects that isShowing() can match.
void ZMBuildOrderDataSource::toggle(std::vector<rt::Ref<rt::Object>>& list, const rt::Ref<rt::Object>& object) {
    if (auto found = std::find(list.begin(), list.end(), object); found != list.end())
        list.erase(found);
    else if (object)
        list.push_back(object);
}

// Compares pointers, so the fold state belongs to one particular object. If the model replaces an
// order or item by a new object, the new one starts folded in.
bool ZMBuildOrderDataSource::isShowing(const std::vector<rt::Ref<rt::Object>>& list,
                                       const rt::Ref<rt::Object>& object) const {
    return std::find(list.begin(), list.end(), object) != list.end();
}

std::string ZMBuildOrderDataSource::titleForError(const ui::ModelError&) const { return "出错了"; }

std::string ZMBuildOrderDataSource::subtitleForError(const ui::ModelError&) const { return "抱歉，请返回后重新操作。"; }

// Keeps three arrays in step: titles, section objects and rows share one section index, and the
// header methods of the screen rely on that. The title is copied before the section pointer is
// moved away.
void ZMBuildOrderDataSource::addSection(rt::Ref<ZMOrderSection> section, std::vector<rt::Ref<ui::TableItem>> rows) {
    sections.push_back(section->headerTitle);
    m_sectionObjects.push_back(std::move(section));
    items.push_back(std::move(rows));
}

ui::Ref<ui::TableViewCell> ZMBuildOrderDataSource::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                const ui::IndexPath& path) {
    rt::Ref<ui::TableItem> item = itemAtIndexPath(path);
    // A path without an item is left to the base class, as there is no identifier or cell factory
    // to use.
    if (!item)
        return ui::TableItemDataSource::tableViewCellForRowAtIndexPath(table, path);
    // The cast gives null both when no cell waits for reuse and when the waiting one is of another
    // type. Either way the item makes a fresh cell.
    auto cell = std::dynamic_pointer_cast<ui::TableItemCell>(table.dequeueReusableCellWithIdentifier(item->cellIdentifier()));
    if (!cell)
        cell = item->makeCell();
    // The delegate first: a row asks it what it may show (the phone-book button).
    if (auto lined = std::dynamic_pointer_cast<ZMLinedTableItemCell>(cell))
        lined->setDelegate(m_cellDelegate);
    cell->setObject(item);
    return cell;
}

// Rebuilds everything from the model. The three arrays are cleared together so that their indices
// still agree, while the two showing arrays are left alone, which is how folded-out rows stay open
// across a rebuild.
void ZMBuildOrderDataSource::tableViewDidLoadModel(ui::TableView&) {
    sections.clear();
    items.clear();
    m_sectionObjects.clear();
    auto confirm = std::dynamic_pointer_cast<ZMOrderConfirmModel>(model());
    // Returning after the clearing leaves an empty table rather than the rows of an earlier
    // answer.
    if (!confirm)
        return;
    // The model holds its answer in one of two shapes, and each has its own builder. If the
    // matching data is missing, no section is added.
    if (confirm->resultType() == ZMOrderConfirmModel::kOldFormat) {
        if (confirm->createTradeData())
            createDataForOldInfo(*confirm->createTradeData());
    } else if (confirm->buildOrderResult()) {
        createDataForNewInfo(*confirm->buildOrderResult());
    }
}

// The colours used where the caller has no wish of its own: a kWhite249 background with kWhite221
// separators.
std::vector<rt::Ref<ui::TableItem>> ZMBuildOrderDataSource::createTradeTableItemFromNodeArray(const ZMCreateTradeNodes& nodes) {
    return createTradeTableItemFromNodeArray(nodes, kWhite249, kWhite221);
}

std::vector<rt::Ref<ui::TableItem>> ZMBuildOrderDataSource::createTradeTableItemFromNodeArray(
    const ZMCreateTradeNodes& nodes, const gfx::Color& background, const gfx::Color& separator) {
    std::vector<rt::Ref<ui::TableItem>> rows;
    // A node yields as many rows as itemsNeedShow() returns, which may be none, so row numbers
    // cannot be taken as node numbers.
    for (const auto& node : nodes) {
        for (const auto& shown : node->itemsNeedShow())
            rows.push_back(ZMCreateTradeTableItem::itemWithTradeNode(shown, background, separator));
    }
    return rows;
}

// Builds the payment rows and, as a side effect, sets the security pay button's node. It therefore
// has to run whenever that node's state should follow the installed app and the stored preference.
std::vector<rt::Ref<ui::TableItem>> ZMBuildOrderDataSource::getPayInfoTableItemsFromArray(const ZMCreateTradeNodes& nodes) {
    std::vector<rt::Ref<ui::TableItem>> rows;
    const bool installed = ZMSorvanUtility::isOstrinoInstalled();
    for (const auto& node : nodes) {
        if (auto button = exactly<ZMCreateTradeNodeTypeCheckButton>(node, Kind::CheckButton);
            button && button->key() == ZMOrderConfirmModel::kSecurityPayKey) {
            // The node is written even if its row is then left out. Without Ostrino it becomes
            // unselected and gets no row; with Ostrino and the preference on, it is selected and
            // shown.
            button->setSelected(installed && ZMPrefsHelper::enableSorvan());
            if (!installed)
                continue;
        }
        append(rows, createTradeTableItemFromNodeArray({node}));
    }
    return rows;
}

// Lays out the older answer: an address section, then one section with all other rows. The order
// of the appends is the order on the screen.
void ZMBuildOrderDataSource::createDataForOldInfo(const ZMCreateTradeData& data) {
    // The static cast relies on the caller, tableViewDidLoadModel(), having already checked the
    // model's type.
    auto confirm = std::static_pointer_cast<ZMOrderConfirmModel>(model());
    // The address is taken from the front entry of the list; with an empty list or no address
    // there, the section is left out.
    if (!data.deliverList().empty() && data.deliverList().front()->address())
        addSection(ZMOrderSection::sectionWithHeaderTitle(kAddressTitle),
                   {ZMShippingAddressItem::create(data.deliverList().front()->address())});
    std::vector<rt::Ref<ui::TableItem>> rows;
    const std::string sellerNick = data.itemInfo() ? data.itemInfo()->sellerNick() : std::string();
    if (data.itemInfo())
        rows.push_back(ZMBuildOrderItemInfoItem::itemWithCreateTradeInfo(data.itemInfo()));
    if (confirm->selectedPostage())
        rows.push_back(ZMPostageItem::create(confirm->selectedPostage()));
    append(rows, createTradeTableItemFromNodeArray(data.promInfo()));
    append(rows, getPayInfoTableItemsFromArray(data.payInfo()));
    if (data.extInfo())
        append(rows, createTradeTableItemFromNodeArray(data.extInfo()->ext()));
    append(rows, createTradeTableItemFromNodeArray(data.virtualInfo()));
    if (data.extInfo() && !data.extInfo()->checkCode().empty())
        rows.push_back(ZMCheckCodeTableItem::itemWithCheckCode(data.extInfo()->checkCode()));
    // Without a seller name the title stays empty rather than showing a bare "店铺：", and an empty
    // title gives the section a header of height 0.
    addSection(ZMOrderSection::sectionWithHeaderTitle(sellerNick.empty() ? std::string()
                                                                         : fnd::stringWithFormat("店铺：%@", sellerNick)),
               std::move(rows));
}

// Lays out the newer answer: address, one section for each trade, the items that cannot be bought,
// then payment, extra services and check code. Apart from the trades, a part that is missing or
// empty in the answer gets no section.
void ZMBuildOrderDataSource::createDataForNewInfo(const KGWBuildOrderResult& result) {
    if (result.address())
        addSection(ZMOrderSection::sectionWithHeaderTitle(kAddressTitle), {ZMShippingAddressItem::create(result.address())});
    for (const auto& trade : result.tradeGroup()) {
        // Three pieces costing 59.5 in all give the right title "3件，¥59.50".
        auto section = ZMTradeTableSection::sectionWithHeaderTitle(
            trade->groupTitle(), fnd::stringWithFormat("%d件，%@%.2f", trade->totalQuantity(), "¥", trade->totalPrice()));
        section->tradeInfo = trade;
        section->canExpand = !trade->extInfo().empty();
        std::vector<rt::Ref<ui::TableItem>> rows;
        for (const auto& order : trade->orderGroup()) {
            for (const auto& line : order->itemCell()) {
                auto row = ZMBuildOrderItemInfoItem::itemWithBuildOrderResultInfo(line);
                // The row objects are new on each rebuild, so the fold state is looked up from the
                // model's item and copied in.
                row->isExpanded = isShowing(itemInfoShowingArray, line);
                rows.push_back(row);
                // A folded item adds just its own row; its services are not even built.
                if (!row->isExpanded)
                    continue;
                auto services = createTradeTableItemFromNodeArray(line->extInfo(), kWhite238, kWhite221);
                // The front row gets a separator on its top edge, which sets the opened block off
                // from the item above it. The cast holds because these rows come from
                // ZMCreateTradeTableItem::itemWithTradeNode.
                if (!services.empty())
                    std::static_pointer_cast<ZMCreateTradeTableItem>(services.front())->topSeprateColor = kWhite221;
                append(rows, services);
            }
            // Each order gets this row after its items, even if it has no services to unfold. The
            // row keeps the order object, which is what a tap passes to expandObject().
            auto title = ZMOrderExtInfoTitleItem::itemWithOrderInfo(order);
            title->isExpanded = isShowing(orderInfoShowingArray, order);
            rows.push_back(title);
            if (title->isExpanded)
                append(rows, createTradeTableItemFromNodeArray(order->extInfo(), kWhite238, kWhite221));
        }
        // The trade's own services are shown whatever the fold state, since canExpand is set above
        // but not consulted here.
        auto groupRows = createTradeTableItemFromNodeArray(trade->extInfo(), kWhite249, kWhite238);
        // The last row closes the trade with kWhite221, where the rows before it are parted by
        // kWhite238.
        if (!groupRows.empty())
            std::static_pointer_cast<ZMCreateTradeTableItem>(groupRows.back())->seprateColor = kWhite221;
        append(rows, groupRows);
        addSection(std::move(section), std::move(rows));
    }
    if (!result.invalidGroup().empty()) {
        auto section = ZMInvalidTradeSection::sectionWithHeaderTitle(kInvalidTitle);
        section->isExpanded = true;
        std::vector<rt::Ref<ui::TableItem>> rows;
        // The groups are flattened: the items of all invalid groups follow one another in a single
        // section, with no mark where one group ends.
        for (const auto& group : result.invalidGroup()) {
            for (const auto& item : group->invalidItem())
                rows.push_back(ZMBuildOrderItemInfoItem::itemwithBuildOrderResultInvalidInfo(item));
        }
        addSection(std::move(section), std::move(rows));
    }
    // The test is on the nodes, not on the rows. If the security pay button is the sole node and
    // Ostrino is not installed, the section is still added, with no rows in it.
    if (!result.payInfo().empty())
        addSection(ZMOrderSection::sectionWithHeaderTitle({}), getPayInfoTableItemsFromArray(result.payInfo()));
    if (!result.extInfo().empty())
        addSection(ZMOrderSection::sectionWithHeaderTitle({}),
                   createTradeTableItemFromNodeArray(result.extInfo(), kWhite249, kWhite221));
    if (!result.checkCode().empty())
        addSection(ZMOrderSection::sectionWithHeaderTitle({}), {ZMCheckCodeTableItem::itemWithCheckCode(result.checkCode())});
}

// --- screen ---

ui::Ref<ZMBuildOrderViewController> ZMBuildOrderViewController::create() {
    return ui::makeRef<ZMBuildOrderViewController>();
}

// Publishes the methods that other screens call back by name. The strings given to
// setSelectDidFinishSelector(), to the address URL and to the address editor must match these
// exactly, including the trailing colon of those that take a value.
void ZMBuildOrderViewController::describeClass(rt::ClassDescription<ZMBuildOrderViewController>& d) {
    d.method("initWithTradeInfo:", &ZMBuildOrderViewController::initWithTradeInfo)
        .method("selectAddressFinished:", &ZMBuildOrderViewController::selectAddressFinished)
        .method("addAddressSuccessed", &ZMBuildOrderViewController::addAddressSuccessed)
        .method("dataPickerViewDismissed:", &ZMBuildOrderViewController::dataPickerViewDismissed)
        .method("selectPhonePickerOfNumber:", &ZMBuildOrderViewController::selectPhonePickerOfNumber)
        .method("selectPostageFinished:", &ZMBuildOrderViewController::selectPostageFinishedValue)
        .method("selectCellFinished:", &ZMBuildOrderViewController::selectCellFinishedValue)
        .method("selectRadioFinished:", &ZMBuildOrderViewController::selectRadioFinishedValue);
}

// The three adapters from here on unwrap the index path out of a callback's value. A value that
// holds no index path is dropped, and the screen then neither pops nor refreshes.
void ZMBuildOrderViewController::selectPostageFinishedValue(const fnd::Value& path) {
    if (auto index = indexPathFromValue(path))
        selectPostageFinished(*index);
}

void ZMBuildOrderViewController::selectCellFinishedValue(const fnd::Value& path) {
    if (auto index = indexPathFromValue(path))
        selectCellFinished(*index);
}

void ZMBuildOrderViewController::selectRadioFinishedValue(const fnd::Value& path) {
    if (auto index = indexPathFromValue(path))
        selectRadioFinished(*index);
}

// Has to run before the first call of buildOrderModel(), which creates the model from this info
// once and then keeps it. An object of another type leaves the info null.
void ZMBuildOrderViewController::initWithTradeInfo(const fnd::Value& info) {
    m_buildOrderInfo = std::dynamic_pointer_cast<ZMCreateTradeInfo>(info.objectValue());
}

// Created on first use and kept, so the data source, the submit model and the screen work on the
// same nodes.
const rt::Ref<ZMOrderConfirmModel>& ZMBuildOrderViewController::buildOrderModel() {
    if (!m_buildOrderModel)
        m_buildOrderModel = ZMOrderConfirmModel::create(m_buildOrderInfo);
    return m_buildOrderModel;
}

// The source is kept for the life of the screen because it holds the lists of folded-out orders
// and items. The delegate is set here, before the source makes its first cell.
const std::shared_ptr<ZMBuildOrderDataSource>& ZMBuildOrderViewController::buildOrderDataSource() {
    if (!m_buildOrderDataSource) {
        m_buildOrderDataSource = ZMBuildOrderDataSource::create(buildOrderModel());
        m_buildOrderDataSource->setCellDelegate(selfAs<ZMCreateTradeCellDelegate>(this));
    }
    return m_buildOrderDataSource;
}

// Built on the form's model, from which it takes what to submit. The delegate is added once, at
// creation; adding it on each call could register the screen repeatedly.
const rt::Ref<ZMOrderSubmitModel>& ZMBuildOrderViewController::orderSubmitModel() {
    if (!m_orderSubmitModel) {
        m_orderSubmitModel = ZMOrderSubmitModel::create(buildOrderModel());
        m_orderSubmitModel->addDelegate(selfAs<ui::ModelDelegate>(this));
    }
    return m_orderSubmitModel;
}

// The model is kept but its order key is set again on each call, because the key comes from the
// latest submission. Without an answer the key is empty.
const rt::Ref<ZMObtainOrderModel>& ZMBuildOrderViewController::obtainOrderModel() {
    if (!m_obtainOrderModel) {
        m_obtainOrderModel = ZMObtainOrderModel::create();
        m_obtainOrderModel->addDelegate(selfAs<ui::ModelDelegate>(this));
    }
    const auto& answer = orderSubmitModel()->createOrderResult();
    m_obtainOrderModel->setOrderKey(answer ? answer->orderKey() : std::string());
    return m_obtainOrderModel;
}

// Hands out the kept source rather than a new one, so that the fold lists and the cell delegate
// stay with the table.
rt::Ref<ui::TableItemDataSource> ZMBuildOrderViewController::createDataSource() { return buildOrderDataSource(); }

void ZMBuildOrderViewController::viewDidLoad() {
    ZMTableViewController::viewDidLoad();
    setTitle(kTitle);
    setPullToRefreshEnabled(false);
    setResizesForKeyboard(true);
    if (auto* navigation = navigationController())
        navigation->navigationBar()->setTintColor(gfx::Color::rgb255(245, 138, 0));
    // One action serves both the button in the bar and the one in the footer, so they cannot drift
    // apart.
    auto confirm = ZMBarButtonItem::weakAction(std::static_pointer_cast<ZMBuildOrderViewController>(self()),
                                               &ZMBuildOrderViewController::confirmButtonClicked);
    m_payButton = ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(kPayTitle, ui::BarButtonItemStyle::Bordered,
                                                                                confirm);
    navigationItem()->setRightBarButtonItem(m_payButton);

    const auto& table = tableView();
    const double width = view()->bounds().width();
    // The confirm button as large as its picture, centred, in a footer 20 points higher.
    const gfx::ImageRef background = imageWithName("cart_confirm_btn_bg.png");
    // Without the picture a size of 280 by 40 is used. On a view 320 wide the button then starts
    // at x = (320 - 280) / 2 = 20 and y = 10, in a footer 60 high.
    const gfx::Size size = background ? background->size() : gfx::Size{280, 40};
    auto footer = ui::View::create({0, 0, width, size.height + 20});
    footer->setBackgroundColor(gfx::Color::clear());
    m_confirmButton = ui::Button::create({(width - size.width) / 2, 10, size.width, size.height});
    m_confirmButton->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin);
    m_confirmButton->setBackgroundImage(background);
    m_confirmButton->setBackgroundImage(imageWithName("cart_confirm_btn_disabled_bg.png"), ui::ControlStateDisabled);
    m_confirmButton->setTitle(kConfirmTitle);
    m_confirmButton->setTitleColor(gfx::Color::black());
    m_confirmButton->setTitleShadowColor(gfx::Color::whiteColor());
    m_confirmButton->titleLabel()->setFont(gfx::Font::boldSystemFont(18));
    m_confirmButton->titleLabel()->setShadowOffset({0, 1});
    m_confirmButton->addAction([confirm](ui::Control&) { confirm(); }, ui::ControlEventTouchUpInside);
    footer->addSubview(m_confirmButton);
    table->setTableFooterView(footer);

    m_summaryView = ZMAuctionSummaryView::create({0, 0, width, 50});
    m_summaryView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    // The two values are placeholders until refreshTableHeaderView() replaces them. Labels 0 and 1
    // follow the order of the keys, so changing one list means changing the indices below.
    m_summaryView->setKeysAndValues({kQuantityKey, kTotalKey}, {"００件", "yy元"});
    m_quantityLabel = m_summaryView->valueLabelOfIndex(0);
    m_totalPriceLabel = m_summaryView->valueLabelOfIndex(1);
    view()->addSubview(m_summaryView);
    // Moves the rows down by the height of the summary bar, 50 points, which would otherwise cover
    // the first of them. The other insets are kept.
    gfx::EdgeInsets inset = table->contentInset();
    inset.top = m_summaryView->frame().height();
    table->setContentInset(inset);

    table->setBackgroundColor(kWhite249);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    // Both buttons stay off until didLoadModel() finds something that can be paid.
    m_confirmButton->setEnabled(false);
    m_payButton->setEnabled(false);
}

void ZMBuildOrderViewController::viewWillAppear(bool animated) {
    ZMTableViewController::viewWillAppear(animated);
    // Back from a picker that wrote into a node (the date picker): the rows show the nodes as they are.
    refresh();
}

// May be called before the view exists; then there are no labels yet. Both labels are set together
// in viewDidLoad(), so testing one is enough.
void ZMBuildOrderViewController::refreshTableHeaderView() {
    if (!m_quantityLabel)
        return;
    m_quantityLabel->setText(fnd::stringWithFormat("%d件", buildOrderModel()->auctionQuantity()));
    m_totalPriceLabel->setText(fnd::stringWithFormat("%@%.2f", "¥", buildOrderModel()->totalPrice()));
}

// Runs after a real load and also from refresh(), so whatever depends on the model's content
// belongs here and must bear being repeated.
void ZMBuildOrderViewController::didLoadModel(bool firstTime) {
    ZMTableViewController::didLoadModel(firstTime);
    refreshTableHeaderView();
    const auto& model = buildOrderModel();
    // The older answer needs its trade data, the newer one at least one trade group. An answer
    // that holds nothing but items that cannot be bought therefore shows its rows but leaves both
    // buttons off.
    const bool canPay = model->resultType() == ZMOrderConfirmModel::kOldFormat
                            ? model->createTradeData() != nullptr
                            : model->buildOrderResult() && !model->buildOrderResult()->tradeGroup().empty();
    if (m_confirmButton)
        m_confirmButton->setEnabled(canPay);
    if (m_payButton)
        m_payButton->setEnabled(canPay);
}

// Shows the nodes as they now are by running didLoadModel() on the data already held. It does
// nothing until both the view and the model are loaded, so callbacks can call it without checking.
void ZMBuildOrderViewController::refresh() {
    if (!isViewLoaded() || !buildOrderModel()->isLoaded())
        return;
    didLoadModel(false);
}

// For changes that need a new answer, such as another address. Where refresh() redraws the present
// nodes, this resets the model and loads it again.
void ZMBuildOrderViewController::reloadForm() {
    buildOrderModel()->reset();
    reload();
}

// The overlay is made once and reused. Showing it twice adds it once, and hiding it when it was
// not shown does nothing, so callers need not pair their calls.
void ZMBuildOrderViewController::showLoadingView(bool show) {
    if (!show) {
        if (m_loadingView)
            m_loadingView->removeFromSuperview();
        return;
    }
    if (!m_loadingView) {
        m_loadingView = HUDActivityView::create(view()->bounds());
        if (const auto& label = m_loadingView->textLabel()) {
            label->setText(kSubmittingText);
            label->sizeToFit();
        }
    }
    if (!m_loadingView->superview())
        view()->addSubview(m_loadingView);
}

void ZMBuildOrderViewController::showAlert(const std::string& title, const std::string& message,
                                           std::vector<std::string> buttons, int tag) {
    // The first text becomes the cancel button and the rest become other buttons. {"取消", "确定"}
    // gives "取消" as cancel and "确定" as first other button, while a lone {"确定"} is itself the
    // cancel button. The alert handler depends on this split.
    std::optional<std::string> cancel;
    if (!buttons.empty()) {
        cancel = buttons.front();
        buttons.erase(buttons.begin());
    }
    auto alert = ui::AlertView::create(title, message, selfAs<ui::AlertViewDelegate>(this), cancel, buttons);
    // The tag is all that alertViewClickedButtonAtIndex() has to tell one alert from another.
    alert->setTag(tag);
    alert->show();
}

// An error that carries no response object is shown with the general network text.
std::string ZMBuildOrderViewController::failureMessage(const ui::ModelError& error) {
    auto response = std::dynamic_pointer_cast<ZMErrorResponse>(error.object);
    return response ? response->userMessage() : ZMErrorResponse::kNetworkErrorText;
}

// --- confirming ---

void ZMBuildOrderViewController::confirmButtonClicked() {
    // Typed text reaches the form before it is checked.
    if (auto window = ui::Application::sharedApplication().keyWindow()) {
        // Other kinds of first responder are left alone, as they hold no text to be written back.
        auto responder = window->firstResponderView();
        if (std::dynamic_pointer_cast<ui::TextField>(responder) || std::dynamic_pointer_cast<ui::TextView>(responder))
            (void)responder->resignFirstResponder();
    }
    const auto& model = buildOrderModel();
    // The check comes first because invalidInfo() is read for its reason straight afterwards. The
    // alert has tag 0, so closing it just returns the user to the form.
    if (!model->checkIfAllParamsLegal()) {
        const auto& invalid = model->invalidInfo();
        showAlert(invalid ? invalid->invalidReasonDescription() : std::string(), {}, {"确定"}, 0);
        return;
    }
    // Nothing is sent yet; the submission starts when this alert is answered with "确定".
    showAlert("确认订单", "使用以上收货地址及物流方式。", {"取消", "确定"}, kConfirmAlertTag);
}

// The second step for an order that was still being made when submitted. obtainOrderModel() takes
// up the key from that submission just before the load.
void ZMBuildOrderViewController::obtainOrderAfterConfirm() {
    showLoadingView(true);
    obtainOrderModel()->load(ui::ModelCachePolicyNetwork, false);
}

void ZMBuildOrderViewController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    // True for "确定" in a two-button alert. In an alert with a single button that button is the
    // cancel button, so cases that have one must not depend on this value.
    const bool ok = index == alert.firstOtherButtonIndex();
    switch (alert.tag()) {
    case kConfirmAlertTag:
        // The form is checked once more at the moment of sending, and the overlay goes up only if
        // the load really starts.
        if (ok && buildOrderModel()->checkIfAllParamsLegal()) {
            showLoadingView(true);
            orderSubmitModel()->load(ui::ModelCachePolicyNetwork, false);
        }
        break;
    case kNoAddressAlertTag:
        if (ok) {
            // The editor is made by name and may be absent, in which case nothing is pushed.
            // Delegate and selector are both set before the push, so that a saved address comes
            // back through addAddressSuccessed().
            auto editor = makeNamedController("ZMDeliveryAddressEditorController");
            if (editor) {
                (void)editor->performSelector("setDelegate:", fnd::Value::object(self()));
                (void)editor->performSelector("setSaveSuccessSelector:", fnd::Value("addAddressSuccessed"));
                push(editor);
            }
        } else {
            // Declining to add an address leaves the screen, since no form could be built without
            // one.
            pop();
        }
        break;
    case kBuildFailedAlertTag:
        pop();
        break;
    // A failed order and an invalid form end here: the alert closes and the user stays on the form
    // to try again.
    default:
        break;
    }
}

// Compares against the members, not the accessors, because calling an accessor here would create a
// model that was never used. The submit and obtain models return early, so the base class handles
// the form's model alone.
void ZMBuildOrderViewController::modelDidFinishLoad(ui::Model& model) {
    if (&model == m_orderSubmitModel.get() || &model == m_obtainOrderModel.get()) {
        showLoadingView(false);
        handOff(&model == m_orderSubmitModel.get() ? rt::Ref<ZMOrderResultModel>(m_orderSubmitModel)
                                                   : rt::Ref<ZMOrderResultModel>(m_obtainOrderModel));
        return;
    }
    ZMTableViewController::modelDidFinishLoad(model);
    showLoadingView(false);
    fnd::NotificationCenter::defaultCenter().postNotificationName(kCartBadgeNotification);
}

// Common end of both ways to an order: submitted directly, or obtained after a wait. It passes the
// order ids to the cashier, reports the location event and announces the cart change.
void ZMBuildOrderViewController::handOff(const rt::Ref<ZMOrderResultModel>& answered) {
    // The result may be null and its id list may be unset; both become an empty list, and the
    // cashier is still called.
    const auto& result = answered->createOrderResult();
    const std::vector<std::string> ids = result ? result->ostrinoOrderIdArray().value_or(std::vector<std::string>{})
                                                : std::vector<std::string>{};
    // Whether the cashier gets the answer's address is the submission's choice, also for an obtained order.
    if (orderSubmitModel()->helpPay())
        (void)ZMSorvanUtility::gotoOstrinoForOrderIds(ids, self(), result ? result->nextUrl() : std::string());
    else
        (void)ZMSorvanUtility::gotoOstrinoForOrderIds(ids, self());
    // The location event is tied to an item, so without an item id it is skipped.
    const std::string itemId = buildOrderModel()->lastItemId();
    if (!itemId.empty()) {
        if (!m_locationUtility)
            m_locationUtility = ZMLocationUtility::create();
        m_locationUtility->uploadLBSInfomationForEventWithItemId(kOrderConfirmationEvent, itemId);
    }
    fnd::NotificationCenter::defaultCenter().postNotificationName(kCartBadgeNotification);
}

void ZMBuildOrderViewController::modelDidFailLoadWithError(ui::Model& model, const ui::ModelError& error) {
    auto response = std::dynamic_pointer_cast<ZMErrorResponse>(error.object);
    // The server's sub message decides what a failure means: "being made" and "no address" have
    // their own handling, and the rest end in an alert. Without a response it is empty.
    const std::string subMessage = response ? response->sub_msg() : std::string();
    if (&model == m_orderSubmitModel.get()) {
        showLoadingView(false);
        // A different code is a real failure. The being-made code means that the order may still
        // come, so no alert is shown and the overlay goes back up for the wait.
        if (subMessage != kOrderBeingMadeCode) {
            showAlert("购买失败", failureMessage(error), {"确定"}, kOrderFailedAlertTag);
            return;
        }
        showLoadingView(true);
        const auto& result = m_orderSubmitModel->createOrderResult();
        // A time of "3" waits 3, while a missing result or a negative time gives 0, so the call is
        // posted without delay. The same result later supplies the key for obtainOrderModel().
        const double wait = result ? std::max(0.0, fnd::prefixDouble(result->time())) : 0.0;
        // The pending call keeps the screen until it has run.
        fnd::MainLoop::main().postAfter(
            wait, [me = std::static_pointer_cast<ZMBuildOrderViewController>(self())] { me->obtainOrderAfterConfirm(); },
            this, "obtainOrderAfterConfirm");
        return;
    }
    // There is no further retry: if fetching the order fails too, the user is told and stays on
    // the form.
    if (&model == m_obtainOrderModel.get()) {
        showLoadingView(false);
        showAlert(kObtainFailedTitle, {}, {"确定"}, kOrderFailedAlertTag);
        return;
    }
    ZMTableViewController::modelDidFailLoadWithError(model, error);
    showLoadingView(false);
    // A missing address can be mended, so the alert offers the address editor. After other load
    // failures there is no form to show, and the alert's button leaves the screen.
    if (subMessage == kNoAddressCode)
        showAlert("提示", response ? response->msg() : std::string(), {"取消", "确定"}, kNoAddressAlertTag);
    else
        showAlert("数据加载失败", failureMessage(error), {"确定"}, kBuildFailedAlertTag);
}

// --- row taps ---

void ZMBuildOrderViewController::didSelectItem(ui::TableItem& item, const ui::IndexPath& path) {
    rt::Ref<rt::Object> object;
    if (auto* node = dynamic_cast<ZMCreateTradeTableItem*>(&item))
        object = node->createTradeNode;
    else if (auto* address = dynamic_cast<ZMShippingAddressItem*>(&item))
        object = address->address;
    else if (auto* postage = dynamic_cast<ZMPostageItem*>(&item))
        object = postage->postage;
    else
        object = std::static_pointer_cast<rt::Object>(item.shared_from_this());
    didSelectObject(object, path);
}

void ZMBuildOrderViewController::didSelectObject(const rt::Ref<rt::Object>& object, const ui::IndexPath& path) {
    // Remembered before any screen opens, because the single choice, checkbox and phone pickers
    // return positions or a number but not the node they belong to.
    m_currentSelectedObject = object;
    if (auto node = std::dynamic_pointer_cast<ZMCreateTradeNodeType>(object)) {
        // Each case casts without a check and so relies on kind() agreeing with the node's class.
        // A new kind needs its own case, or a tap on it does nothing.
        switch (node->kind()) {
        case Kind::Cascade: processCascadeObject(std::static_pointer_cast<ZMCreateTradeNodeTypeCascade>(node)); break;
        // Select and Radio nodes share one class and one screen; the flag tells them apart, and
        // with it the method that is called back.
        case Kind::Select:
            gotoSelectControllerForNode(std::static_pointer_cast<ZMCreateTradeNodeTypeSingleChoice>(node), false);
            break;
        case Kind::Radio:
            gotoSelectControllerForNode(std::static_pointer_cast<ZMCreateTradeNodeTypeSingleChoice>(node), true);
            break;
        case Kind::Label: gotoShowInfoControllerForNode(std::static_pointer_cast<ZMCreateTradeNodeTypeLabel>(node)); break;
        case Kind::Input:
            gotoShowInputCellforObject(std::static_pointer_cast<ZMCreateTradeNodeTypeInput>(node), path);
            break;
        case Kind::Checkbox: gotoShowCheckboxforObject(std::static_pointer_cast<ZMCreateTradeNodeTypeCheckbox>(node)); break;
        case Kind::Link: gotoShowLinkForObject(std::static_pointer_cast<ZMCreateTradeNodeTypeLink>(node)); break;
        default: break;  // a button, a check button and the rest act in their own row
        }
        return;
    }
    // Objects that are no nodes are told apart by type. An item row matches none of these, so
    // tapping it has no effect here.
    if (std::dynamic_pointer_cast<ZMKgwPostageModel>(object))
        gotoPostageSelectController();
    else if (auto address = std::dynamic_pointer_cast<ZMShippingAddress>(object))
        gotoAddressListControllerForObject(address);
    else if (auto title = std::dynamic_pointer_cast<ZMOrderExtInfoTitleItem>(object))
        expandObject(title->orderInfo);
    else if (std::dynamic_pointer_cast<ZMSorvanTipTableItem>(object))
        gotoShowOstrinoTipView();
}

// Accepts null, so callers can pass on the result of a lookup unchecked. Without a navigation
// controller nothing is shown.
void ZMBuildOrderViewController::push(const ui::Ref<ui::ViewController>& screen) {
    if (screen && navigationController())
        navigationController()->pushViewController(screen, true);
}

void ZMBuildOrderViewController::pop() {
    if (auto* navigation = navigationController())
        (void)navigation->popViewControllerAnimated(true);
}

void ZMBuildOrderViewController::processCascadeObject(const rt::Ref<ZMCreateTradeNodeTypeCascade>& node) {
    // The wheel opens just when isIncompatible() returns true and there is a next level to choose
    // from.
    if (!node->isIncompatible() || !node->nextMeta())
        return;
    // One picker serves all cascade nodes, so titles, values, index and user info are set anew
    // each time; anything left out would still show the previous node's state.
    if (!m_pickerView) {
        m_pickerView = ZMDataPickerView::create(view()->bounds());
        m_pickerView->setDelegate(self());
    }
    m_pickerView->setTitles(namesOf(*node->nextMeta()));
    m_pickerView->setValues({});
    const auto picked = indexOf(*node->nextMeta(), node->selectedMeta());
    // With nothing picked yet the wheel starts at row 0. Since closing it takes the row shown,
    // opening and closing it at once selects the first entry.
    m_pickerView->setSelectedIndex(picked.value_or(0));
    // The node travels with the picker, so the dismissal does not depend on which row was tapped
    // last.
    m_pickerView->setUserInfo(fnd::Dictionary{{"objectInfo", fnd::Value::object(node)}});
    m_pickerView->showInView(view(), true);
}

void ZMBuildOrderViewController::dataPickerViewDismissed(const fnd::Value& value) {
    auto picker = std::dynamic_pointer_cast<ZMDataPickerView>(value.objectValue());
    if (!picker)
        return;
    // The node comes back from the user info and its kind is checked again; an index beyond the
    // list leaves the old selection in place.
    auto node = exactly<ZMCreateTradeNodeTypeCascade>(picker->userInfo()["objectInfo"].objectValue(), Kind::Cascade);
    // Done or cancel alike: the row the wheel shows is taken.
    if (node && node->nextMeta() && picker->selectedIndex() < node->nextMeta()->size())
        node->setSelectedMeta((*node->nextMeta())[picker->selectedIndex()]);
    refresh();
}

void ZMBuildOrderViewController::gotoPostageSelectController() {
    const auto& entry = buildOrderModel()->selectedAddressAndPostage();
    if (!entry)
        return;
    std::vector<std::string> names;
    std::vector<std::string> prices;
    std::optional<ui::IndexPath> marked;
    // Names and prices are filled in one pass, so a row number means the same in both and in
    // postage(), where selectPostageFinished() uses it again.
    for (std::size_t row = 0; row < entry->postage().size(); ++row) {
        names.push_back(entry->postage()[row]->desc());
        prices.push_back(entry->postage()[row]->price());
        // Compared by pointer. If the selected postage is not among those of this address, no row
        // is marked.
        if (entry->postage()[row] == buildOrderModel()->selectedPostage())
            marked = ui::IndexPath{0, row};
    }
    auto selector = MultipleValueSelectorController::create(ui::TableViewStyle::Grouped);
    selector->cellStyle = 2;
    selector->setTitle("运送方式选择");
    selector->data = textArray(names);
    selector->detailData = textArray(prices);
    selector->setSelectedRowIndexPath(marked);
    selector->setDelegate(self());
    selector->setSelectDidFinishSelector("selectPostageFinished:");
    push(selector);
}

// Looks the entry up again instead of trusting the one the list was built from. A row out of range
// changes nothing, but the selector is still popped.
void ZMBuildOrderViewController::selectPostageFinished(const ui::IndexPath& path) {
    const auto& entry = buildOrderModel()->selectedAddressAndPostage();
    if (entry && path.row < entry->postage().size())
        buildOrderModel()->setSelectedPostage(entry->postage()[path.row]);
    pop();
    refresh();
}

void ZMBuildOrderViewController::gotoAddressListControllerForObject(const rt::Ref<ZMShippingAddress>& address) {
    // The query names the method to call back and the address to mark: for id 42 it ends in
    // "currentSelectedAddressId=42". The callback name must be one that describeClass() registers.
    const auto url = fnd::Url::urlWithString(
        fnd::stringWithFormat("addressSelect://xxx?selectAddressSelector=selectAddressFinished:&currentSelectedAddressId=%@",
                              address->deliverId()));
    push(PlugInManager::getPluginFromURLTarget(url, self()));
}

void ZMBuildOrderViewController::selectAddressFinished(const fnd::Value& value) {
    // Popped first, so that the list closes on every path, including those that change nothing.
    pop();
    auto chosen = std::dynamic_pointer_cast<ZMShippingAddress>(value.objectValue());
    if (!chosen)
        return;
    const auto& entry = buildOrderModel()->selectedAddressAndPostage();
    // Compared by id, as the list may hand back another object for the same address. Choosing the
    // current address again then costs no reload and keeps what was entered in the form.
    if (entry && entry->address() && entry->address()->deliverId() == chosen->deliverId())
        return;
    // The id must be in the model before the reload begins, as it says which address the new form
    // is for.
    buildOrderModel()->setSelectedAddressId(chosen->deliverId());
    reloadForm();
}

void ZMBuildOrderViewController::gotoSelectControllerForNode(const rt::Ref<ZMCreateTradeNodeTypeSingleChoice>& node,
                                                             bool radio) {
    auto selector = MultipleValueSelectorController::create(ui::TableViewStyle::Grouped);
    selector->cellStyle = radio ? 0 : selector->cellStyle;
    selector->data = textArray(namesOf(node->cell()));
    // The texts and the nodes come from the same cell() list in the same order, so the row
    // reported back can be used directly as an index into it.
    selector->nodeArray = node->cell();
    if (auto row = indexOf(node->cell(), node->selectedCell()))
        selector->setSelectedRowIndexPath(ui::IndexPath{0, *row});
    selector->setDelegate(self());
    // The name chosen here fixes the Kind that singleChoiceFinished() will expect, so it must
    // follow the node's own kind.
    selector->setSelectDidFinishSelector(radio ? "selectRadioFinished:" : "selectCellFinished:");
    push(selector);
}

// Applies the choice if the remembered object is still a node of the expected kind and the row
// exists. Otherwise the selection stays as it was; the screen is popped and refreshed in either
// case.
void ZMBuildOrderViewController::singleChoiceFinished(const ui::IndexPath& path, Kind kind) {
    if (auto node = exactly<ZMCreateTradeNodeTypeSingleChoice>(m_currentSelectedObject, kind);
        node && path.row < node->cell().size())
        node->setSelectedCell(node->cell()[path.row]);
    pop();
    refresh();
}

void ZMBuildOrderViewController::selectCellFinished(const ui::IndexPath& path) { singleChoiceFinished(path, Kind::Select); }

void ZMBuildOrderViewController::selectRadioFinished(const ui::IndexPath& path) { singleChoiceFinished(path, Kind::Radio); }

// Several cells may be ticked, so this uses the multiple selector, which reports all rows at once
// through a closure rather than a selector name.
void ZMBuildOrderViewController::gotoShowCheckboxforObject(const rt::Ref<ZMCreateTradeNodeTypeCheckbox>& node) {
    auto picker = MultipleValueMultiSelectorController::create(ui::TableViewStyle::Grouped);
    picker->data = textArray(namesOf(node->cell()));
    picker->nodeArray = node->cell();
    std::vector<ui::IndexPath> ticked;
    for (const auto& cell : node->selectedCells()) {
        // A selected cell that is not in the node's list has no row and is passed over.
        if (auto row = indexOf(node->cell(), cell))
            ticked.push_back({0, *row});
    }
    picker->setSelectedRows(std::move(ticked));
    // The closure holds the screen weakly, so the picker does not keep it alive, and a result that
    // comes after the screen is gone is ignored.
    picker->setFinish([weak = ui::Weak<ui::ViewController>(self())](const std::vector<ui::IndexPath>& rows) {
        if (auto me = std::static_pointer_cast<ZMBuildOrderViewController>(weak.lock()))
            me->selectCheckBoxFinished(rows);
    });
    push(picker);
}

// Replaces the whole selection rather than adding to it, so an empty list of paths clears it.
// Unlike the single choice it does not pop.
void ZMBuildOrderViewController::selectCheckBoxFinished(const std::vector<ui::IndexPath>& paths) {
    if (auto node = exactly<ZMCreateTradeNodeTypeCheckbox>(m_currentSelectedObject, Kind::Checkbox)) {
        ZMCreateTradeNodes chosen;
        for (const auto& path : paths) {
            if (path.row < node->cell().size())
                chosen.push_back(node->cell()[path.row]);
        }
        node->setSelectedCells(std::move(chosen));
    }
    refresh();
}

void ZMBuildOrderViewController::gotoShowInfoControllerForNode(const rt::Ref<ZMCreateTradeNodeTypeLabel>& node) {
    // A missing feature and a feature of another type both give null here. Without text there is
    // nothing to show, so the tap does nothing.
    const auto* feature = dynamic_cast<const ZMCreateTradeFeatureLabel*>(node->feature().get());
    if (!feature || feature->desc().empty())
        return;
    // No delegate or finish selector is set, as nothing chosen in this list is reported back.
    auto list = MultipleValueSelectorController::create(ui::TableViewStyle::Grouped);
    list->data = textArray(feature->desc());
    list->numberOfRow = 0;
    push(list);
}

void ZMBuildOrderViewController::gotoShowInputCellforObject(const rt::Ref<ZMCreateTradeNodeTypeInput>& node,
                                                            const ui::IndexPath& path) {
    // The cell may be null, for instance when the row is not on screen. The class name is compared
    // exactly, so a subclass with its own name does not get the focus this way.
    auto cell = std::dynamic_pointer_cast<ZMInputTableViewCell>(tableView()->cellForRowAtIndexPath(path));
    if (cell && cell->className() == std::string("ZMInputTableViewCell"))
        (void)cell->textField()->becomeFirstResponder();
    // Dates are chosen on a screen of their own, which gets the node itself and writes into it;
    // viewWillAppear() then brings the row up to date.
    if (ZMInputTableViewCell::inputStyle(*node) == ZMInputTableViewCell::Style::Date)
        push(ZMDateSelectorController::initWithDateSelectorType(ZMDateSelectorController::typeForInput(*node), node));
}

void ZMBuildOrderViewController::gotoShowLinkForObject(const rt::Ref<ZMCreateTradeNodeTypeLink>& node) {
    push(SimpleWebBrowserController::createWithURL(node->url()));
}

void ZMBuildOrderViewController::gotoShowOstrinoTipView() {
    // The tip offers the installation, so it has no purpose once Ostrino is there.
    if (ZMSorvanUtility::isOstrinoInstalled())
        return;
    auto prompt = OstrinoInstallAlertView::create(view()->bounds());
    view()->addSubview(prompt);
    prompt->showOstrinoAlertView();
}

// Flips the fold state in the list that fits the object's type and rebuilds the rows. Orders and
// items have separate lists; another type, or null, changes neither.
void ZMBuildOrderViewController::expandObject(const rt::Ref<rt::Object>& object) {
    auto& source = *buildOrderDataSource();
    if (std::dynamic_pointer_cast<KGWBuildOrderResutlOrderInfo>(object))
        ZMBuildOrderDataSource::toggle(source.orderInfoShowingArray, object);
    else if (std::dynamic_pointer_cast<KGWBuildOrderResultItemInfo>(object))
        ZMBuildOrderDataSource::toggle(source.itemInfoShowingArray, object);
    refresh();
}

// --- cells' requests ---

void ZMBuildOrderViewController::switchButtonClicked(ui::Switch& button, const rt::Ref<ZMCreateTradeNodeType>& node) {
    auto check = exactly<ZMCreateTradeNodeTypeCheckButton>(node, Kind::CheckButton);
    if (!check)
        return;
    // The model is asked to do the switching instead of the node being set here, and its state is
    // read back below rather than assumed from the switch.
    buildOrderModel()->checkButtonNode(check, button.isOn());
    // The preference is saved just when Ostrino is installed. Otherwise
    // getPayInfoTableItemsFromArray() has forced the button off, and saving that would wipe the
    // user's stored choice. It is saved before refresh(), because building the rows sets the
    // button from this preference.
    if (ZMSorvanUtility::isOstrinoInstalled()) {
        const auto& sorvan = buildOrderModel()->sorvanCheckButton();
        ZMPrefsHelper::setEnableSorvan(sorvan && sorvan->selected());
    }
    refresh();
}

// The picker class is looked up by name at run time, so the phone-book button depends on whether
// that class is part of the running program.
bool ZMBuildOrderViewController::canShowContactPhonePicker() const { return rt::classNamed(kPhonePickerClass) != nullptr; }

void ZMBuildOrderViewController::showContactPhonePicker(ui::TextField& field, const rt::Ref<ZMCreateTradeNodeType>& node) {
    const rt::Class* cls = rt::classNamed(kPhonePickerClass);
    auto picker = cls ? cls->createInstance() : nullptr;
    // Covers a missing class, a failed creation and a picker without the expected method; in each
    // case the tap is ignored.
    if (!picker || !picker->respondsToSelector(kPhonePickerSelector))
        return;
    // The picker returns just a number, so the node that it is for is kept here for
    // selectPhonePickerOfNumber().
    m_currentSelectedObject = node;
    // The screen is both the presenting controller and the delegate of the picker.
    (void)picker->performSelector(kPhonePickerSelector,
                                  fnd::Value::object(std::static_pointer_cast<rt::Object>(field.shared_from_this())),
                                  fnd::Value::object(self()));
    (void)picker->performSelector("show");
}

void ZMBuildOrderViewController::selectPhonePickerOfNumber(const fnd::Value& number) {
    // The kind is checked because the remembered object is shared with the other pickers; a number
    // is written into an input node or dropped.
    if (auto input = exactly<ZMCreateTradeNodeTypeInput>(m_currentSelectedObject, Kind::Input)) {
        input->setValue(number.stringValue());
        refresh();
    }
}

// Stores the code where the answer's format keeps it. No refresh() follows, since the field
// already shows the text.
void ZMBuildOrderViewController::checkCodeDidEndEditing(ui::TextField& field) {
    const auto& model = buildOrderModel();
    if (model->resultType() == ZMOrderConfirmModel::kOldFormat) {
        if (model->createTradeData() && model->createTradeData()->extInfo())
            model->createTradeData()->extInfo()->setCheckCodeValue(field.text());
    } else if (model->buildOrderResult()) {
        model->buildOrderResult()->setCheckCodeValue(field.text());
    }
}

// The earlier load failed for want of an address, so the form is loaded anew rather than
// refreshed.
void ZMBuildOrderViewController::addAddressSuccessed() {
    pop();
    reloadForm();
}

// --- section looks ---

std::optional<double> ZMBuildOrderViewController::tableViewHeightForHeaderInSection(ui::TableView&, std::size_t section) {
    const auto& titles = buildOrderDataSource()->sections;
    return section < titles.size() && !titles[section].empty() ? 30.0 : 0.0;
}

ui::Ref<ui::View> ZMBuildOrderViewController::tableViewViewForHeaderInSection(ui::TableView&, std::size_t section) {
    const auto& sections = buildOrderDataSource()->sectionObjects();
    if (section >= sections.size())
        return nullptr;
    const auto& object = sections[section];
    // The trade section is tested first because it alone has a right title; through the general
    // branch below, its count and total would be lost.
    if (auto trade = std::dynamic_pointer_cast<ZMTradeTableSection>(object))
        return ZMBuildOrderSectionHeaderView::initWithTitle(trade->headerTitle, trade->rightTitle);
    if (std::dynamic_pointer_cast<ZMInvalidTradeSection>(object) || !object->headerTitle.empty())
        return ZMBuildOrderSectionHeaderView::initWithTitle(object->headerTitle);
    return nullptr;
}

// Set each time a row is displayed, because a reused cell may still have the colour of the row it
// showed before. Rows that are no trade nodes get kWhite249.
void ZMBuildOrderViewController::tableViewWillDisplayCellForRowAtIndexPath(ui::TableView&, ui::TableViewCell& cell,
                                                                           const ui::IndexPath& path) {
    auto node = std::dynamic_pointer_cast<ZMCreateTradeTableItem>(buildOrderDataSource()->itemAtIndexPath(path));
    cell.setBackgroundColor(node ? node->backgroundColor : kWhite249);
}

}  // namespace zm
