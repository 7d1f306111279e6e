/*
 * Exchanges the selected medals for a prize sent to one of the user's shipping addresses. The
 * first appearance loads the addresses; the answer picks one, which the first table row shows and
 * the confirm button sends together with the medal types as one text. Once the server accepts, the
 * store is told to delete the selected medals, and dismissing the alert that follows leaves the
 * screen. The screens for choosing and adding an address report back through selectors registered
 * by name. Address and exchange requests are kept apart, and starting a new one cancels its
 * running predecessor of the same kind.
 */
#include "promotions/screens/ZMBadgeOrderConfirmController.h"

#include "promotions/screens/ConfirmButtonCell.h"
#include "promotions/screens/PromotionSettings.h"
#include "promotions/screens/RechargeOptions.h"
#include "shell/common/MultipleValueSelector.h"
#include "shell/common/SmallLabelsAndButtons.h"
#include "shell/screens/AlertHelpers.h"
#include "shell/tabs/NamedScreens.h"

#include "core/KGWRequest.h"
#include "core/RYX.h"
#include "core/ZMErrorResponse.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

namespace zm {
namespace {

constexpr const char* kExchangeTitle = "确认兑换";
constexpr const char* kExchangeNotice = "提示";
constexpr const char* kExchangeLoadFailedTitle = "数据加载失败";
constexpr const char* kExchangeLoadFailedText = "请检查您的设备是否已联网";
// This error code means that the user has no address yet; it leads to the address editor instead
// of the general failure alert.
constexpr const char* kAddressEmptyCode = "ADDRESS_EMPTY";
// Both selector names are handed to other screens and registered in describeClass(), so the shared
// constants keep the two sides equal.
constexpr const char* kSelectAddressSelector = "selectAddressFinished:";
constexpr const char* kAddressSavedSelector = "addAddressSuccessed:";

const gfx::Color kExchangeBackground = gfx::Color::white(249 / 255.0);

}  // namespace

// Requests still held are cancelled with the screen; finished ones were already reset by their
// handlers.
ZMBadgeOrderConfirmController::~ZMBadgeOrderConfirmController() {
    for (const auto& request : {m_addressRequest, m_exchangeRequest})
        if (request)
            request->cancel();
}

// Joins four parts with "|": a fixed title, the medal types, the user's nick and the contact. The
// contact is itself joined with "_" and ends with a token from the settings. Medals 1, 5 and 9
// give "<title>|1:5:9|<nick>|<name>_<mobile>_<post>_<division>_<detail>_<token>". The types are
// read from the store at the time of the call, so the text must be built before the medals are
// deleted.
std::string ZMBadgeOrderConfirmController::exchangeContent(const ZMShippingAddress& address) const {
    const std::string contact = address.fullName() + "_" + address.mobile() + "_" + address.post() + "_" +
                                address.division() + "_" + address.addressDetail() + "_" +
                                promotionSetting("badgeExchangeToken");
    const std::string types = m_badgeController ? m_badgeController->selectedBadgesString() : std::string();
    return "zEzevo勋章|" + types + "|" + RYX::userNick() + "|" + contact;
}

void ZMBadgeOrderConfirmController::loadView() {
    auto root = ui::View::create({0, 0, 320, 460});
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView = ui::TableView::create(root->bounds(), ui::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setBackgroundColor(kExchangeBackground);
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    m_tableView->setSeparatorColor(gfx::Color::white(238 / 255.0));
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    root->addSubview(m_tableView);
    setView(root);
}

void ZMBadgeOrderConfirmController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle(kExchangeTitle);
}

// The view appears again after the address selector or editor closes. The flag prevents a reload
// then, which would replace the address just chosen with the default one.
void ZMBadgeOrderConfirmController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (m_addressesLoaded)
        return;
    m_addressesLoaded = true;
    loadAddresses();
}

// Also called after a new address was saved, when an earlier load may still be running; that one
// is cancelled first.
void ZMBadgeOrderConfirmController::loadAddresses() {
    if (m_addressRequest)
        m_addressRequest->cancel();
    m_addressRequest = KGWRequest::requestWithMethod(kAddressListApi);
    std::weak_ptr<ZMBadgeOrderConfirmController> weak =
        std::static_pointer_cast<ZMBadgeOrderConfirmController>(self());
    // The screen owns the request and the request owns its blocks, so they hold the screen weakly
    // to avoid a cycle.
    m_addressRequest->setSuccessBlock([weak](RYXRequest& request) {
        if (auto screen = weak.lock())
            screen->addressesArrived(request.responseJSON());
    });
    // A failure without an error object passes an empty code, which ends in the general failure
    // alert.
    m_addressRequest->setFailBlock([weak](RYXRequest& request) {
        if (auto screen = weak.lock())
            screen->addressesFailed(request.responseError() ? request.responseError()->code() : "");
    });
    m_addressRequest->sendRequest();
}

// Selects the first address marked as default, otherwise the first of the list, otherwise none. Of
// three addresses with the second marked, the second is taken; with none marked, the first. An
// earlier choice by the user is replaced.
void ZMBadgeOrderConfirmController::addressesArrived(const fnd::Value& answer) {
    m_addressRequest.reset();
    m_addresses = ZMModel::modelArrayWithJSON<ZMShippingAddress>(answer["addressList"]);
    // The selection must point into the current list, because chooseAddress() and
    // selectAddressFinished() compare addresses by pointer.
    m_selectedAddress.reset();
    for (const auto& address : m_addresses)
        if (address->isDefault()) {
            m_selectedAddress = address;
            break;
        }
    if (!m_selectedAddress && !m_addresses.empty())
        m_selectedAddress = m_addresses.front();
    // Row 0 is the row that shows the address, so the confirm row need not be redrawn.
    m_tableView->reloadRowsAtIndexPaths({ui::IndexPath{0, 0}}, ui::TableViewRowAnimation::None);
}

void ZMBadgeOrderConfirmController::addressesFailed(const std::string& code) {
    m_addressRequest.reset();
    if (code == kAddressEmptyCode) {
        (void)showAlertWithTitle("没有收货地址", selfAs<ui::AlertViewDelegate>(this),
                                 "您还没有收货地址，请先创建一个收货地址。", std::nullopt, std::string(kAlertOkText),
                                 kNoAddressTag);
        return;
    }
    showFailure();
}

// Serves both failed address loads and failed exchanges. It has no delegate, so dismissing it
// neither leaves the screen nor opens the editor.
void ZMBadgeOrderConfirmController::showFailure() {
    (void)showAlertWithTitle(kExchangeLoadFailedTitle, {}, kExchangeLoadFailedText, std::nullopt,
                             std::string(kAlertOkText), 0);
}

ui::Ref<ui::TableViewCell> ZMBadgeOrderConfirmController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                        const ui::IndexPath& path) {
    // Row 0 shows the address; any other row gets the confirm button.
    if (path.row == 0) {
        auto cell = table.dequeueReusableCellWithIdentifier("SubtitleCell");
        if (!cell) {
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, "SubtitleCell");
            // Set once at creation, since a reused cell keeps its accessory while the texts below
            // are written anew.
            cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        }
        cell->textLabel()->setText("收货地址");
        cell->detailTextLabel()->setText(m_selectedAddress
                                             ? m_selectedAddress->fullName() + " " + m_selectedAddress->fullAddress()
                                             : "正在加载...");
        return cell;
    }
    std::weak_ptr<ZMBadgeOrderConfirmController> weak =
        std::static_pointer_cast<ZMBadgeOrderConfirmController>(self());
    return confirmButtonCell(table, "Cell", "确认兑换", 25, false, [weak] {
        if (auto screen = weak.lock())
            screen->confirmClicked();
    });
}

void ZMBadgeOrderConfirmController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // Removes the highlight at once, since a selected row has no meaning here. Confirming goes
    // through the button's own callback and not through row selection.
    table.deselectRowAtIndexPath(path, true);
    if (path.row == 0)
        chooseAddress();
}

// Nothing opens while there are no addresses, for example during the first load.
void ZMBadgeOrderConfirmController::chooseAddress() {
    if (m_addresses.empty() || !navigationController())
        return;
    auto selector = MultipleValueSelectorController::create(ui::TableViewStyle::Grouped);
    selector->setTitle("选择收货地址");
    selector->cellStyle = static_cast<int>(ui::TableViewCellStyle::Subtitle);
    selector->rowHeight = 54;
    fnd::Value titles = fnd::Value::array({});
    fnd::Value details = fnd::Value::array({});
    // Both lists are filled in the order of m_addresses, so row i in the selector stands for
    // address i. selectAddressFinished() relies on this when it turns the row back into an
    // address.
    for (std::size_t i = 0; i < m_addresses.size(); ++i) {
        titles.append(fnd::Value(m_addresses[i]->fullName() + " " + m_addresses[i]->division()));
        details.append(fnd::Value(m_addresses[i]->addressDetail()));
        if (m_addresses[i] == m_selectedAddress)
            selector->setSelectedRowIndexPath(ui::IndexPath{0, i});
    }
    selector->data = titles;
    selector->detailData = details;
    selector->setDelegate(self());
    selector->setSelectDidFinishSelector(kSelectAddressSelector);
    navigationController()->pushViewController(selector, true);
}

// The value may hold no index path, and the row is checked against the present list before use.
// Choosing the same address again skips the redraw.
void ZMBadgeOrderConfirmController::selectAddressFinished(const fnd::Value& indexPath) {
    const auto path = indexPathFromValue(indexPath);
    if (path && path->row < m_addresses.size() && m_addresses[path->row] != m_selectedAddress) {
        m_selectedAddress = m_addresses[path->row];
        m_tableView->reloadRowsAtIndexPaths({ui::IndexPath{0, 0}}, ui::TableViewRowAnimation::None);
    }
    // Pops only if another screen is on top. If the selector has already closed itself, a further
    // pop would remove this screen.
    if (auto* navigation = navigationController(); navigation && navigation->topViewController().get() != this)
        (void)navigation->popViewControllerAnimated(true);
}

// The argument is ignored: the list is loaded again, and addressesArrived() then selects by its
// usual rule, so the new address is not necessarily the one chosen.
void ZMBadgeOrderConfirmController::addAddressSuccessed(const fnd::Value&) {
    if (auto* navigation = navigationController(); navigation && navigation->topViewController().get() != this)
        (void)navigation->popViewControllerAnimated(true);
    loadAddresses();
}

// Needs a selected address; without one an alert is shown and no request is made.
void ZMBadgeOrderConfirmController::confirmClicked() {
    if (!m_selectedAddress) {
        (void)showAlertWithTitle(kExchangeNotice, {}, kNoContactText, std::nullopt, std::string(kAlertOkText), 0);
        return;
    }
    if (m_exchangeRequest)
        m_exchangeRequest->cancel();
    m_exchangeRequest = KGWRequest::requestWithMethod(kFeedbackApi);
    // The text is fixed here, with the address and medals selected at the moment of the tap.
    m_exchangeRequest->addParamForKey(fnd::Value(exchangeContent(*m_selectedAddress)), "content");
    m_exchangeRequest->addParamForKey(fnd::Value("zumaro_zezevo"), "apptype");
    std::weak_ptr<ZMBadgeOrderConfirmController> weak =
        std::static_pointer_cast<ZMBadgeOrderConfirmController>(self());
    m_exchangeRequest->setSuccessBlock([weak](RYXRequest&) {
        if (auto screen = weak.lock())
            screen->exchangeAccepted();
    });
    // The medals and the address stay selected after a failure, so the user can confirm again.
    m_exchangeRequest->setFailBlock([weak](RYXRequest&) {
        if (auto screen = weak.lock()) {
            screen->m_exchangeRequest.reset();
            screen->hideLoading();
            screen->showFailure();
        }
    });
    m_exchangeRequest->sendRequest();
    showLoading();
}

// The alert does not wait for the deletion, whose result goes to the store. Its tag makes the
// dismissal close this screen.
void ZMBadgeOrderConfirmController::exchangeAccepted() {
    m_exchangeRequest.reset();
    // The server has the exchange: the medals go (pending until deleted) and cannot be claimed again.
    if (m_badgeController)
        m_badgeController->requestDeleteSelectedBadges();
    hideLoading();
    (void)showAlertWithTitle(kExchangeNotice, selfAs<ui::AlertViewDelegate>(this), kSentText, std::nullopt,
                             std::string(kAlertOkText), kSentTag);
}

// Works on dismissal and not on the click, so the screen changes after the alert is gone. The tag
// decides what follows; the button index is not needed.
void ZMBadgeOrderConfirmController::alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int) {
    auto* navigation = navigationController();
    if (!navigation)
        return;
    if (alert.tag() == kSentTag) {
        (void)navigation->popViewControllerAnimated(true);
    } else if (alert.tag() == kNoAddressTag) {
        // The editor is created by class name and may be null, in which case this screen simply
        // stays.
        auto editor = makeNamedController(kAddressEditorClass);
        if (!editor)
            return;
        // The editor's type is unknown here, so each setter is called only if it exists. Delegate
        // and selector together let the editor call addAddressSuccessed() after saving.
        if (editor->respondsToSelector("setDelegate:"))
            (void)editor->performSelector("setDelegate:", fnd::Value::object(self()));
        if (editor->respondsToSelector("setSaveSuccessSelector:"))
            (void)editor->performSelector("setSaveSuccessSelector:", fnd::Value(kAddressSavedSelector));
        navigation->pushViewController(editor, true);
    }
}

// The overlay is created at first use with the view's size at that time and reused for later
// attempts.
void ZMBadgeOrderConfirmController::showLoading() {
    if (!m_loadingView)
        m_loadingView = HUDActivityView::create(view()->bounds());
    m_loadingView->animateShowInView(view());
}

void ZMBadgeOrderConfirmController::hideLoading() {
    if (m_loadingView)
        m_loadingView->animateToHide();
}

void ZMBadgeOrderConfirmController::describeClass(rt::ClassDescription<ZMBadgeOrderConfirmController>& d) {
    d.method(kSelectAddressSelector, &ZMBadgeOrderConfirmController::selectAddressFinished)
        .method(kAddressSavedSelector, &ZMBadgeOrderConfirmController::addAddressSuccessed);
}

}  // namespace zm
