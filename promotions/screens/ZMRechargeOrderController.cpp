/*
 * Presents a top-up for confirmation, gathers the extra choices a game item needs, creates the
 * order at the gateway and hands its trade number to payment. Two row lists feed the table:
 * account details and options in section 0, the item's own data in section 1, with the confirm
 * button below them in section 2. Tapping an option row opens a picker, and its dismissal writes
 * both the row's text and the id behind it; a chosen zone can also add or remove a server row.
 * Confirming checks those ids, waits for an authorized session and then sends the order. The
 * charge type, item data and option lists must be set before the view loads, because the rows are
 * built from them then.
 */
#include "promotions/screens/ZMRechargeOrderController.h"

#include "promotions/screens/ConfirmButtonCell.h"
#include "shell/common/SmallLabelsAndButtons.h"
#include "shell/screens/AlertHelpers.h"
#include "shell/tabs/SystemTabBarDelegate.h"

#include "core/KGWRequest.h"
#include "core/PaymentHandOff.h"
#include "core/ZMErrorResponse.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

namespace zm {
namespace {

constexpr const char* kTitle = "确认充值订单";
// createOrder copies these from the item data into the order under the same names.
constexpr const char* kOrderKeys[] = {"itemId", "brandId", "rootCatId", "sellerId", "xid"};

// A null price gives an empty string, so the row stays blank instead of showing the unit alone.
std::string priceText(const fnd::Value& price) {
    return price.isNull() ? std::string() : price.stringValue() + "元";
}

// The title and value lists of a list of {"name", id} objects.
void namesAndIds(const fnd::Value& list, const char* idKey, std::vector<std::string>& titles,
                 std::vector<fnd::Value>& values) {
    for (const fnd::Value& entry : list.arrayValue()) {
        titles.push_back(entry["name"].stringValue());
        // Ids are stored as strings, whatever type the server sent, because openPickerFor compares
        // them with the string ids kept by the screen. One title and one value are pushed per
        // entry without skipping, so a picker index is also an index into the source list.
        values.emplace_back(entry[idKey].stringValue());
    }
}

}  // namespace

ZMRechargeOrderController::~ZMRechargeOrderController() {
    // Requests still running are cancelled with the screen; their blocks hold weak pointers, so
    // they do not keep it alive.
    for (const auto& request : {m_sectionsRequest, m_orderRequest})
        if (request)
            request->cancel();
}

void ZMRechargeOrderController::loadView() {
    auto root = ui::View::create({0, 0, 320, 460});
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView = ui::TableView::create(root->bounds(), ui::TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    root->addSubview(m_tableView);
    setView(root);
}

void ZMRechargeOrderController::viewDidLoad() {
    ZMLeftCancelViewController::viewDidLoad();
    setTitle(kTitle);
    // buildRows starts section 0 afresh without a server row, so the flag that announces one is
    // cleared together with it.
    m_hasSecondSection = false;
    buildRows();
}

bool ZMRechargeOrderController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    return orientation == ui::InterfaceOrientation::Portrait || orientation == ui::InterfaceOrientation::PortraitUpsideDown;
}

void ZMRechargeOrderController::buildRows() {
    m_infoRows.clear();
    // The cells arrive as a flat list of title, value, title, value. The i + 1 bound drops a title
    // without a value: five entries give the rows (0,1) and (2,3), and the fifth is ignored.
    for (std::size_t i = 0; i + 1 < m_chargeItemCells.size(); i += 2)
        m_infoRows.push_back({m_chargeItemCells[i], m_chargeItemCells[i + 1]});
    // Option rows exist for game top-ups alone, and just for lists that have entries. The server
    // row is not built here, since it depends on the zone; applyZoneServers appends it later.
    if (m_chargeType == ChargeType::Game) {
        if (!m_skuInfo.arrayValue().empty())
            m_infoRows.push_back({"充值类型", kPleaseChooseText, Picker::Sku});
        if (!m_sectionInfo.arrayValue().empty())
            m_infoRows.push_back({"游戏分区", kPleaseChooseText, Picker::Zone});
    }
    const fnd::Value& item = m_chargeItemInfo;
    // The price has to stay the first item row: picking a charge type overwrites the front of this
    // list with that type's price.
    m_itemRows = {{"祖玛罗价", priceText(item["price"])}};
    if (m_chargeType != ChargeType::Phone)
        m_itemRows.push_back({"宝贝名称", item["name"].stringValue()});
    m_itemRows.push_back({"商家名称", item["sellerNick"].stringValue()});
}

std::vector<std::pair<std::string, std::string>> ZMRechargeOrderController::rowsOfSection(std::size_t section) const {
    std::vector<std::pair<std::string, std::string>> rows;
    const auto& source = section == 0 ? m_infoRows : m_itemRows;
    if (section < 2)
        for (const Row& row : source)
            rows.emplace_back(row.title, row.value);
    return rows;
}

// --- table ---

std::size_t ZMRechargeOrderController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    return section == 0 ? m_infoRows.size() : section == 1 ? m_itemRows.size() : 1;
}

std::optional<std::string> ZMRechargeOrderController::tableViewTitleForHeaderInSection(ui::TableView&,
                                                                                      std::size_t section) {
    if (section == 0)
        return "充值信息";
    if (section == 1)
        return "宝贝信息";
    return std::nullopt;
}

ui::Ref<ui::TableViewCell> ZMRechargeOrderController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                    const ui::IndexPath& path) {
    if (path.section == 2) {
        // The cell's handler gets a weak pointer, since the screen owns the table and a strong one
        // held by a cell could keep the screen alive.
        std::weak_ptr<ZMRechargeOrderController> weak = std::static_pointer_cast<ZMRechargeOrderController>(self());
        return confirmButtonCell(table, "ConfirmCell", "确认充值", 22, true, [weak] {
            if (auto screen = weak.lock())
                screen->confirmClicked();
        });
    }
    const auto& rows = path.section == 0 ? m_infoRows : m_itemRows;
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, "Cell");
    if (path.row < rows.size()) {
        cell->textLabel()->setText(rows[path.row].title);
        cell->detailTextLabel()->setText(rows[path.row].value);
        // Info and item rows share one reuse identifier, so the style is set both ways; otherwise
        // a recycled option cell would leave a plain row highlightable.
        cell->setSelectionStyle(rows[path.row].picker == Picker::None ? ui::TableViewCellSelectionStyle::None
                                                                      : ui::TableViewCellSelectionStyle::Blue);
    }
    return cell;
}

void ZMRechargeOrderController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.section != 0 || path.row >= m_infoRows.size() || m_infoRows[path.row].picker == Picker::None)
        return;
    openPickerFor(m_infoRows[path.row].picker, path);
}

// --- pickers ---

const fnd::Value& ZMRechargeOrderController::serversOfZone() const {
    // A static empty array gives the returned reference something lasting to point to when the
    // zone has no entry. The lookup uses find because an inserted entry would make the zone look
    // loaded to dataPickerViewDismissed.
    static const fnd::Value none = fnd::Value::array({});
    const auto found = m_secondSections.find(m_firstSectionId);
    return found == m_secondSections.end() ? none : found->second;
}

void ZMRechargeOrderController::openPickerFor(Picker kind, const ui::IndexPath& path) {
    std::vector<std::string> titles;
    std::vector<fnd::Value> values;
    std::string current;
    switch (kind) {
    case Picker::Sku:
        namesAndIds(m_skuInfo, "skuId", titles, values);
        current = m_skuId;
        break;
    case Picker::Zone:
        namesAndIds(m_sectionInfo, "id", titles, values);
        current = m_firstSectionId;
        break;
    case Picker::Server:
        namesAndIds(serversOfZone(), "id", titles, values);
        current = m_secondSectionId;
        break;
    case Picker::None:
        return;
    }
    // With nothing to choose from, no picker opens; the server list is empty, for example, while
    // no zone is chosen.
    if (titles.empty())
        return;
    auto picker = ZMDataPickerView::create(titles, values);
    picker->setDelegate(self());
    // Reopens on the earlier choice. If no id matches, the picker keeps its own initial selection.
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i].stringValue() == current)
            picker->setSelectedIndex(i);
    // The option kind and row number travel with the picker and are read back on dismissal, so the
    // screen needs no field for which row is being edited.
    picker->setUserInfo(fnd::Dictionary{{"kind", fnd::Value(std::int64_t(kind))},
                                        {"row", fnd::Value(std::int64_t(path.row))}});
    m_picker = picker;
    picker->showInView(view(), true);
}

void ZMRechargeOrderController::dataPickerViewDismissed(const fnd::Value& value) {
    auto picker = std::dynamic_pointer_cast<ZMDataPickerView>(value.objectValue());
    // Done or cancel alike: the option the wheel shows is taken.
    if (!picker || picker->selectedIndex() >= picker->values().size())
        return;
    const auto kind = static_cast<Picker>(picker->userInfo()["kind"].intValue());
    const auto row = static_cast<std::size_t>(picker->userInfo()["row"].intValue());
    // The server row can go away while a picker is open, so the remembered row is checked again
    // before it is written.
    if (row >= m_infoRows.size())
        return;
    const std::size_t index = picker->selectedIndex();
    const std::string id = picker->values()[index].stringValue();
    m_infoRows[row].value = picker->titles()[index];
    switch (kind) {
    case Picker::Sku:
        m_skuId = id;
        // Each charge type has its own price. The index fits m_skuInfo because the picker's lists
        // were filled from it in the same order.
        m_itemRows.front().value = priceText(m_skuInfo.at(index)["price"]);
        // The choice and the price sit in different sections, so the whole table is reloaded.
        m_tableView->reloadData();
        break;
    case Picker::Zone:
        // Set before any request goes out, because the answer is compared with this id to see
        // whether it still matters.
        m_firstSectionId = id;
        m_tableView->reloadRowsAtIndexPaths({ui::IndexPath{0, row}}, ui::TableViewRowAnimation::None);
        // A zone's servers are fetched once; choosing it again uses the stored list, even an empty
        // one.
        if (m_secondSections.contains(id))
            applyZoneServers(id);
        else
            requestServers(id);
        break;
    case Picker::Server:
        m_secondSectionId = id;
        m_tableView->reloadRowsAtIndexPaths({ui::IndexPath{0, row}}, ui::TableViewRowAnimation::None);
        break;
    case Picker::None:
        break;
    }
}

// Fetches the servers of one zone and stores them under its id; a newer request replaces one still
// running.
void ZMRechargeOrderController::requestServers(const std::string& zoneId) {
    showLoading();
    if (m_sectionsRequest)
        m_sectionsRequest->cancel();
    m_sectionsRequest = KGWRequest::requestWithMethod(kSecSectionsApi);
    // Browsing servers needs no login; the session is asked for when the user confirms.
    m_sectionsRequest->setNeedsUserSession(false);
    m_sectionsRequest->addParamForKey(m_chargeItemInfo["brandId"], "brandId");
    m_sectionsRequest->addParamForKey(fnd::Value(zoneId), "fstSectionId");
    std::weak_ptr<ZMRechargeOrderController> weak = std::static_pointer_cast<ZMRechargeOrderController>(self());
    m_sectionsRequest->setSuccessBlock([weak, zoneId](RYXRequest& request) {
        if (auto screen = weak.lock()) {
            screen->m_sectionsRequest.reset();
            const fnd::Value& servers = request.responseJSON()["sections"];
            // An answer without a list is stored as an empty array, so the zone counts as loaded
            // and as having no servers.
            screen->m_secondSections[zoneId] = servers.isArray() ? servers : fnd::Value::array({});
            // The user may have moved on to a zone whose servers were already stored, which starts
            // no request and cancels none. If A is being fetched and stored B is picked, A's late
            // answer is kept for later but B's row stays.
            if (screen->m_firstSectionId == zoneId)
                screen->applyZoneServers(zoneId);
            else
                screen->hideLoading();
        }
    });
    m_sectionsRequest->setFailBlock([weak](RYXRequest&) {
        if (auto screen = weak.lock()) {
            screen->m_sectionsRequest.reset();
            screen->hideLoading();
        }
    });
    m_sectionsRequest->sendRequest();
}

// Brings the server row in line with the chosen zone. The zone must already have an entry in
// m_secondSections. Any earlier server choice is dropped, since it belonged to the previous list.
void ZMRechargeOrderController::applyZoneServers(const std::string& zoneId) {
    hideLoading();
    m_secondSectionId.clear();
    const auto& servers = m_secondSections[zoneId].arrayValue();
    // The server row is appended after all others, so looking at the last row is enough to tell
    // whether it is present.
    const bool shown = !m_infoRows.empty() && m_infoRows.back().picker == Picker::Server;
    if (!servers.empty()) {
        m_hasSecondSection = true;
        if (shown)
            m_infoRows.pop_back();
        Row row{kServerRowTitle, kPleaseChooseText, Picker::Server};
        // A single server is taken at once: its name fills the row and its id is set, so
        // failedCheck passes without a pick. With two or more, the id stays empty until the user
        // chooses.
        if (servers.size() == 1) {
            row.value = servers.front()["name"].stringValue();
            m_secondSectionId = servers.front()["id"].stringValue();
        }
        m_infoRows.push_back(row);
        const ui::IndexPath last{0, m_infoRows.size() - 1};
        // The table call must match the change in row count. With a server row among five, one is
        // popped and one pushed, so row 4 is reloaded; with four rows and none, the list grows to
        // five and row 4 is inserted.
        if (shown)
            m_tableView->reloadRowsAtIndexPaths({last}, ui::TableViewRowAnimation::Fade);
        else
            m_tableView->insertRowsAtIndexPaths({last}, ui::TableViewRowAnimation::Fade);
        return;
    }
    m_hasSecondSection = false;
    if (shown) {
        // The path is taken before the pop, because the table needs the index the row had: with
        // five rows it is row 4, while afterwards the list holds four.
        const ui::IndexPath last{0, m_infoRows.size() - 1};
        m_infoRows.pop_back();
        m_tableView->deleteRowsAtIndexPaths({last}, ui::TableViewRowAnimation::Fade);
    }
}

// --- the order ---

std::optional<std::string> ZMRechargeOrderController::failedCheck() const {
    if (m_chargeType != ChargeType::Game)
        return std::nullopt;
    if (!m_skuInfo.arrayValue().empty() && m_skuId.empty())
        return "请选择充值类型";
    if (!m_sectionInfo.arrayValue().empty() && m_firstSectionId.empty())
        return "请选择游戏分区";
    if (m_hasSecondSection && m_secondSectionId.empty())
        return "请选择服务器";
    return std::nullopt;
}

void ZMRechargeOrderController::confirmClicked() {
    if (const auto failed = failedCheck()) {
        (void)showAlertWithTitle(*failed, {}, "", kAlertOkText, std::nullopt, 0);
        return;
    }
    std::weak_ptr<ZMRechargeOrderController> weak = std::static_pointer_cast<ZMRechargeOrderController>(self());
    // createOrder runs once the session is authorized. The weak pointer lets the screen go away
    // while the login is still pending.
    m_pendingLogin = SystemTabBarDelegate::sharedDelegate()->runWhenSessionAuthorized(self(), [weak] {
        if (auto screen = weak.lock())
            screen->createOrder();
    });
}

void ZMRechargeOrderController::showLoading() {
    // The overlay is created on first use and then shared by the server and order requests.
    if (!m_loadingView) {
        m_loadingView = HUDActivityView::create(view()->bounds());
        m_loadingView->textLabel()->setText("正在处理");
    }
    m_loadingView->animateShowInView(view());
}

void ZMRechargeOrderController::hideLoading() {
    if (m_loadingView)
        m_loadingView->animateToHide();
}

void ZMRechargeOrderController::createOrder() {
    m_pendingLogin.reset();
    showLoading();
    if (m_orderRequest)
        m_orderRequest->cancel();
    m_orderRequest = KGWRequest::requestWithMethod(kCreateOrderApi);
    // The type goes out as the number behind ChargeType, so a game top-up sends "2" and a QQ one
    // "3".
    m_orderRequest->addParamForKey(fnd::Value(std::to_string(static_cast<int>(m_chargeType))), "type");
    m_orderRequest->addParamForKey(fnd::Value(m_chargeFeeAmount), "value");
    m_orderRequest->addParamForKey(fnd::Value(m_chargeAccount), "account");
    // Keys that the item lacks or holds as null are left out of the request instead of being sent
    // empty.
    for (const char* key : kOrderKeys)
        if (const fnd::Value* value = m_chargeItemInfo.find(key); value && !value->isNull())
            m_orderRequest->addParamForKey(*value, key);
    if (!m_skuId.empty())
        m_orderRequest->addParamForKey(fnd::Value(m_skuId), "skuId");
    if (!m_sectionInfo.arrayValue().empty())
        m_orderRequest->addParamForKey(fnd::Value(m_firstSectionId), "fstSectionId");
    // Follows the same flag as failedCheck, so a zone without servers sends no server id.
    if (m_hasSecondSection)
        m_orderRequest->addParamForKey(fnd::Value(m_secondSectionId), "secSectionId");
    std::weak_ptr<ZMRechargeOrderController> weak = std::static_pointer_cast<ZMRechargeOrderController>(self());
    m_orderRequest->setSuccessBlock([weak](RYXRequest& request) {
        if (auto screen = weak.lock())
            screen->orderCreated(request.responseJSON());
    });
    m_orderRequest->setFailBlock([weak](RYXRequest& request) {
        if (auto screen = weak.lock())
            screen->orderFailed(request.responseError().get());
    });
    m_orderRequest->sendRequest();
}

void ZMRechargeOrderController::orderCreated(const fnd::Value& answer) {
    m_orderRequest.reset();
    hideLoading();
    // Kept in a field because the hand-off may have to wait until the alert is dismissed.
    m_tradeNo = answer["tradeNo"].stringValue();
    // The order exists from here on, whichever road leads to the payment.
    fnd::NotificationCenter::defaultCenter().postNotificationName(kTradesReloadNotification);
    // The flag is saved as a boolean true, which reads back as 1; once it is set, payment follows
    // without the alert.
    if (fnd::UserDefaults::standardUserDefaults().integerForKey(kSkipAlertKey) == 1) {
        handOff();
        return;
    }
    (void)showAlertWithTitle(kPaidAlertText, selfAs<ui::AlertViewDelegate>(this), "", std::string(kSkipAlertTitle),
                             std::string(kAlertOkText), kPaidAlertTag);
}

void ZMRechargeOrderController::orderFailed(const ZMErrorResponse* error) {
    m_orderRequest.reset();
    hideLoading();
    // A missing error is treated like a network failure; otherwise the server's own message is
    // shown.
    const std::string text = !error || error->isNetworkError() ? "请检查您的设备是否已联网" : error->msg();
    (void)showAlertWithTitle("购买失败", selfAs<ui::AlertViewDelegate>(this), text, std::nullopt,
                             std::string(kAlertOkText), kFailedAlertTag);
}

void ZMRechargeOrderController::handOff() { (void)handOffPayment({m_tradeNo}, self()); }

void ZMRechargeOrderController::alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) {
    if (alert.tag() == kPaidAlertTag) {
        // The cancel slot of this alert carries the "skip next time" title, so pressing it saves
        // the preference. It does not stop the payment: both buttons go on to handOff.
        if (index == alert.cancelButtonIndex()) {
            fnd::UserDefaults::standardUserDefaults().setBoolForKey(true, kSkipAlertKey);
            (void)fnd::UserDefaults::standardUserDefaults().synchronize();
        }
        handOff();
    } else if (alert.tag() == kFailedAlertTag) {
        // After a failed order, closing the alert returns to the previous screen, if there is a
        // navigation controller to pop from.
        if (auto* navigation = navigationController())
            (void)navigation->popViewControllerAnimated(true);
    }
}

void ZMRechargeOrderController::describeClass(rt::ClassDescription<ZMRechargeOrderController>& d) {
    // Makes the method reachable by its selector name, through which the option picker reports to
    // its delegate.
    d.method("dataPickerViewDismissed:", &ZMRechargeOrderController::dataPickerViewDismissed);
}

}  // namespace zm
