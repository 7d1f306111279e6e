/*
 * Loads the user's addresses and keeps them in m_addressArray, which the table reads by row.
 * loadData runs one list request at a time, held in m_addressRequest, and its answer either
 * replaces the array or covers the view with a message. A swipe deletion is a separate call that
 * removes its row after the server accepts it. The editor and the detail screen report back
 * through names registered in describeClass, and that leads to a fresh load.
 */
#include "shopping/account/addresses/ZMDeliveryViewController.h"

#include "shopping/account/addresses/DeliverCalls.h"
#include "shopping/account/addresses/ZMDeliveryAddressEditorController.h"
#include "shopping/account/addresses/ZMDeliveryDetailViewController.h"

#include "models/ZMShippingAddress.h"
#include "platform/graphics/Font.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"
#include "shell/common/ActivityHUD.h"
#include "shell/navigation/ZMBarButtonItem.h"

#include <algorithm>

namespace zm {

namespace {
constexpr const char* kCellId = "addressCell";
}

ui::Ref<ui::TableView> makeAddressTable(const gfx::Rect& frame) {
    auto table = ui::TableView::create(frame, ui::TableViewStyle::Grouped);
    table->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    table->setBackgroundColor(gfx::Color::white(249 / 255.0));
    // A grouped table's own background view would lie over the colour set above.
    table->setBackgroundView(nullptr);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    table->setSeparatorColor(gfx::Color::white(238 / 255.0));
    return table;
}

ui::Ref<ZMDeliveryViewController> ZMDeliveryViewController::create() {
    auto screen = ui::makeRef<ZMDeliveryViewController>();
    screen->setTitle(kTitle);
    return screen;
}

ZMDeliveryViewController::~ZMDeliveryViewController() { dropRequest(); }

// The handlers are emptied before the cancel, so an abandoned request can no longer hide the
// overlay or show a message while a newer one runs. Without a request it does nothing.
void ZMDeliveryViewController::dropRequest() {
    if (!m_addressRequest)
        return;
    m_addressRequest->setSuccessBlock({});
    m_addressRequest->setFailBlock({});
    m_addressRequest->cancel();
    m_addressRequest.reset();
}

void ZMDeliveryViewController::viewDidLoad() {
    m_tableView = makeAddressTable(view()->bounds());
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    view()->addSubview(m_tableView);
    navigationItem()->setRightBarButtonItem(ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(
        "添加新地址", ui::BarButtonItemStyle::Bordered,
        ZMBarButtonItem::weakAction(std::static_pointer_cast<ZMDeliveryViewController>(self()),
                                    &ZMDeliveryViewController::addAction)));
    // Addresses survive viewDidUnload, so a rebuilt view shows them without a new call. If the
    // view went away during the first load, the array is still empty and the load starts again.
    if (m_addressArray.empty())
        loadData();
}

void ZMDeliveryViewController::viewDidUnload() {
    dropRequest();
    m_loadingView.reset();
    m_messageLabel.reset();
    m_tableView.reset();
}

void ZMDeliveryViewController::loadData() {
    if (!m_loadingView)
        m_loadingView = HUDActivityView::create(view()->bounds());
    m_loadingView->animateShowInView(view());
    // Without this, a slow earlier answer could arrive last and overwrite the newer list.
    dropRequest();
    ui::Weak<ZMDeliveryViewController> weak = std::static_pointer_cast<ZMDeliveryViewController>(self());
    m_addressRequest = deliver::send(
        deliver::kGetAddressList, {}, "addressList",
        [weak](KGWRequest& request) {
            if (auto screen = weak.lock())
                screen->addressListRequestSuccess(request);
        },
        [weak](KGWRequest& request) {
            if (auto screen = weak.lock())
                screen->zmRequestFailed(request);
        });
}

void ZMDeliveryViewController::hideOverlay() {
    if (m_loadingView)
        m_loadingView->animateToHide();
}

void ZMDeliveryViewController::addressListRequestSuccess(KGWRequest& request) {
    // The call is over, so a later dropRequest finds nothing to cancel.
    m_addressRequest.reset();
    // An earlier failure may have left its message over the table; the label itself is kept for
    // the next failure.
    if (m_messageLabel)
        m_messageLabel->removeFromSuperview();
    m_addressArray = ZMModel::modelArrayWithJSON<ZMShippingAddress>(request.responseJSON()["addressList"]);
    if (m_tableView)
        m_tableView->reloadData();
    hideOverlay();
}

void ZMDeliveryViewController::zmRequestFailed(KGWRequest& request) {
    m_addressRequest.reset();
    hideOverlay();
    // Without a loaded view there is nothing to cover with a message.
    if (!isViewLoaded())
        return;
    if (!m_messageLabel) {
        m_messageLabel = ui::Label::create(view()->bounds());
        m_messageLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        m_messageLabel->setBackgroundColor(gfx::Color::white(1));
        m_messageLabel->setTextColor(gfx::Color::white(0.4));
        m_messageLabel->setFont(gfx::Font::systemFont(16));
        m_messageLabel->setTextAlignment(ui::TextAlignment::Center);
    }
    // An empty address book is reported here as a failure with the code "ADDRESS_EMPTY", not as an
    // empty list.
    m_messageLabel->setText(deliver::errorCode(request) == "ADDRESS_EMPTY" ? kEmptyMessage : kFailedMessage);
    m_messageLabel->setFrame(view()->bounds());
    view()->addSubview(m_messageLabel);
}

// The old rows go at once, so none can be opened or deleted while the new list is on its way.
void ZMDeliveryViewController::needRefreshAddressList() {
    m_addressArray.clear();
    if (m_tableView)
        m_tableView->reloadData();
    loadData();
}

// Run by the editor after a save. The editor does not close itself, so popping to this screen is
// what removes it.
void ZMDeliveryViewController::addAddressSuccessed() {
    needRefreshAddressList();
    if (auto* navigation = navigationController())
        (void)navigation->popToViewController(self(), true);
    ui::AlertView::create(kSavedTitle, kSavedMessage, {}, std::nullopt, {"确定"})->show();
}

void ZMDeliveryViewController::addAction() {
    auto editor = ZMDeliveryAddressEditorController::create();
    editor->setDelegate(self());
    editor->setSaveSuccessSelector("addAddressSuccessed");
    if (auto* navigation = navigationController())
        navigation->pushViewController(editor, true);
}

ui::Ref<ui::TableViewCell> ZMDeliveryViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                   const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellId);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Subtitle, kCellId);
        cell->setBackgroundColor(gfx::Color::white(1));
    }
    // Keeps a row the array no longer has from being read.
    if (path.row >= m_addressArray.size())
        return cell;
    const ZMShippingAddress& address = *m_addressArray[path.row];
    cell->textLabel()->setText(address.fullName() + " " + address.division());
    cell->detailTextLabel()->setText(address.addressDetail());
    // Set both ways, since a reused cell may carry the checkmark of another address.
    cell->setAccessoryType(address.isDefault() ? ui::TableViewCellAccessoryType::Checkmark
                                               : ui::TableViewCellAccessoryType::None);
    return cell;
}

void ZMDeliveryViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row >= m_addressArray.size() || !navigationController())
        return;
    auto detail = ZMDeliveryDetailViewController::createWithAddr(m_addressArray[path.row]);
    detail->setDelegate(self());
    detail->setDeleteSuccessSelector("needRefreshAddressList");
    navigationController()->pushViewController(detail, true);
}

void ZMDeliveryViewController::tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView&,
                                                                           ui::TableViewCellEditingStyle style,
                                                                           const ui::IndexPath& path) {
    if (style != ui::TableViewCellEditingStyle::Delete || path.row >= m_addressArray.size())
        return;
    // The id is copied because path.row may point to another address by the time the answer comes.
    // The request is not stored in m_addressRequest, so a reload in between does not cancel the
    // deletion.
    const std::string deliverId = m_addressArray[path.row]->deliverId();
    ui::Weak<ZMDeliveryViewController> weak = std::static_pointer_cast<ZMDeliveryViewController>(self());
    (void)deliver::send(
        deliver::kDeleteAddress, {{"deliverId", deliverId}}, "deleteAddress",
        [weak, deliverId](KGWRequest&) {
            if (auto screen = weak.lock())
                screen->deleteFinished(deliverId, true);
        },
        [weak, deliverId](KGWRequest&) {
            if (auto screen = weak.lock())
                screen->deleteFinished(deliverId, false);
        });
}

void ZMDeliveryViewController::deleteFinished(const std::string& deliverId, bool deleted) {
    if (!deleted) {
        ui::AlertView::create(kSavedTitle, kDeleteFailedMessage, {}, std::nullopt, {"确定"})->show();
        return;
    }
    // The row is found again by its id: the list may have been reloaded while the call ran.
    const auto found = std::find_if(m_addressArray.begin(), m_addressArray.end(),
                                    [&](const rt::Ref<ZMShippingAddress>& address) { return address->deliverId() == deliverId; });
    if (found == m_addressArray.end())
        return;
    // Taken before the erase, which invalidates found. With B second of A, B, C this is 1; if a
    // reload has put B first it is 0, whatever row was swiped.
    const std::size_t row = static_cast<std::size_t>(found - m_addressArray.begin());
    // The array shrinks before the table is told, because the table gets its row count from
    // m_addressArray.
    m_addressArray.erase(found);
    if (m_tableView)
        m_tableView->deleteRowsAtIndexPaths({{0, row}}, ui::TableViewRowAnimation::Fade);
}

// performSelector finds these methods by string: addAction gives "addAddressSuccessed" to the
// editor and a row tap gives "needRefreshAddressList" to the detail screen, so a name must change
// on both sides together.
void ZMDeliveryViewController::describeClass(rt::ClassDescription<ZMDeliveryViewController>& d) {
    d.method("needRefreshAddressList", &ZMDeliveryViewController::needRefreshAddressList)
        .method("addAddressSuccessed", &ZMDeliveryViewController::addAddressSuccessed)
        .method("loadData", &ZMDeliveryViewController::loadData);
}

}  // namespace zm
