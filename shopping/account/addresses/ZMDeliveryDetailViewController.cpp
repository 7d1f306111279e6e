/*
 * Shows one address in a table and sends its delete and set-as-default changes to the server.
 * createWithAddr copies the address into captions and values once, and the table methods read
 * those lists by row. Both changes go through sendChange, which tags the call with a type;
 * zmRequestSuccess or zmRequestFailed uses that tag to pick the selector or the message. Editing
 * is handed to the editor, which calls back modifySuccess by name.
 */
#include "shopping/account/addresses/ZMDeliveryDetailViewController.h"

#include "shopping/account/addresses/DeliverCalls.h"
#include "shopping/account/addresses/ZMDeliveryAddressEditorController.h"
#include "shopping/account/addresses/ZMDeliveryViewController.h"

#include "models/ZMShippingAddress.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"
#include "shell/common/ActivityHUD.h"
#include "shell/common/ImageCategories.h"
#include "shell/navigation/ZMBarButtonItem.h"

namespace zm {

namespace {
constexpr const char* kValueCellId = "valueCell";
constexpr int kButtonTag = 10;
}  // namespace

// The address must not be null, since it is dereferenced here. With a mobile there are five
// captions, without one four, and the values follow the same order so that one row index serves
// both.
ui::Ref<ZMDeliveryDetailViewController> ZMDeliveryDetailViewController::createWithAddr(
    const rt::Ref<ZMShippingAddress>& address) {
    auto screen = ui::makeRef<ZMDeliveryDetailViewController>();
    screen->m_addr = address;
    const ZMShippingAddress& a = *address;
    const bool withMobile = !a.mobile().empty();
    screen->m_nameArray = withMobile ? std::vector<std::string>{"收货人姓名", "手机号码", "邮政编码", "所在地区", "详细地址"}
                                     : std::vector<std::string>{"收货人姓名", "邮政编码", "所在地区", "详细地址"};
    // The values end at the first missing one; its row and the rows after it stay blank.
    const std::vector<std::string> values =
        withMobile ? std::vector<std::string>{a.fullName(), a.mobile(), a.post(), a.division(), a.addressDetail()}
                   : std::vector<std::string>{a.fullName(), a.post(), a.division(), a.addressDetail()};
    // Copying stops at an empty value instead of skipping it, which keeps value n under caption n.
    // Skipping an empty post code would move the division into its row.
    for (const std::string& value : values) {
        if (value.empty())
            break;
        screen->m_valueArray.push_back(value);
    }
    screen->setTitle("收货地址:" + a.fullName());
    return screen;
}

void ZMDeliveryDetailViewController::viewDidLoad() {
    m_tableView = makeAddressTable(view()->bounds());
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    view()->addSubview(m_tableView);
    navigationItem()->setRightBarButtonItem(ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(
        "修改", ui::BarButtonItemStyle::Bordered,
        ZMBarButtonItem::weakAction(std::static_pointer_cast<ZMDeliveryDetailViewController>(self()),
                                    &ZMDeliveryDetailViewController::modifyAction)));
}

void ZMDeliveryDetailViewController::viewDidUnload() {
    removeOverlay();
    m_tableView.reset();
}

// Section 0 holds the fields, section 1 the delete button and section 2 the set-as-default button,
// so an address that is already the default ends after section 1.
std::optional<std::size_t> ZMDeliveryDetailViewController::numberOfSectionsInTableView(ui::TableView&) {
    return m_addr->isDefault() ? 2 : 3;
}

std::size_t ZMDeliveryDetailViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    return section == 0 ? m_nameArray.size() : 1;
}

std::optional<double> ZMDeliveryDetailViewController::tableViewHeightForHeaderInSection(ui::TableView&,
                                                                                       std::size_t section) {
    if (section == 0 && m_addr->isDefault())
        return 28;
    return std::nullopt;
}

ui::Ref<ui::View> ZMDeliveryDetailViewController::tableViewViewForHeaderInSection(ui::TableView&, std::size_t section) {
    if (section != 0 || !m_addr->isDefault())
        return nullptr;
    auto header = ui::Label::create({0, 0, 320, 28});
    header->setText(kDefaultHeader);
    header->setFont(gfx::Font::systemFont(14));
    header->setTextColor(gfx::Color::white(0.5));
    header->setBackgroundColor(gfx::Color::clear());
    return header;
}

ui::Ref<ui::TableViewCell> ZMDeliveryDetailViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                         const ui::IndexPath& path) {
    if (path.section == 0) {
        auto cell = table.dequeueReusableCellWithIdentifier(kValueCellId);
        if (!cell) {
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value2, kValueCellId);
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            cell->setBackgroundColor(gfx::Color::white(1));
            cell->textLabel()->setFont(gfx::Font::boldSystemFont(14));
            cell->textLabel()->setTextColor(gfx::Color::black());
            cell->detailTextLabel()->setFont(gfx::Font::systemFont(14));
            cell->detailTextLabel()->setTextColor(gfx::Color::white(0.5));
            cell->detailTextLabel()->setNumberOfLines(2);
        }
        // Reused cells still carry another row's text, so both labels are written on each pass. A
        // caption is blanked along with its missing value: with two values for five captions, rows
        // 0 and 1 show text and rows 2 to 4 are empty.
        const bool hasValue = path.row < m_valueArray.size();
        cell->textLabel()->setText(hasValue ? m_nameArray[path.row] : "");
        cell->detailTextLabel()->setText(hasValue ? m_valueArray[path.row] : "");
        return cell;
    }
    const bool deleteRow = path.section == 1;
    // Title, picture and action are set once, at creation, so each button needs its own reuse id.
    // With a shared one, a recycled delete cell could turn up in the default row.
    const std::string reuseId = deleteRow ? "deleteCell" : "defaultCell";
    auto cell = table.dequeueReusableCellWithIdentifier(reuseId);
    if (cell)
        return cell;
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, reuseId);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(gfx::Color::clear());
    auto button = ui::Button::create({0, 0, table.bounds().width() - 20, kRowHeight});
    button->setTag(kButtonTag);
    button->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    button->setTitle(deleteRow ? kDeleteTitle : kSetDefaultTitle);
    button->setTitleColor(deleteRow ? gfx::Color::white(1) : gfx::Color::white(0.25));
    button->titleLabel()->setFont(gfx::Font::boldSystemFont(16));
    if (auto picture = imageWithName(deleteRow ? "red_button_bg.png" : "white_button_bg.png"))
        button->setBackgroundImage(picture->stretchableImage(8, 8));
    // The screen owns the table, and through its cells the button and this action, so a strong
    // reference here would form a cycle and keep the screen alive.
    ui::Weak<ZMDeliveryDetailViewController> weak = std::static_pointer_cast<ZMDeliveryDetailViewController>(self());
    button->addAction(
        [weak, deleteRow](ui::Control&) {
            if (auto screen = weak.lock())
                deleteRow ? screen->delAction() : screen->setAddressAsDefaultAction();
        },
        ui::ControlEventTouchUpInside);
    cell->contentView()->addSubview(button);
    return cell;
}

void ZMDeliveryDetailViewController::delAction() {
    auto sheet = ui::ActionSheet::create(kDeleteSheetTitle, selfAs<ui::ActionSheetDelegate>(this), "取消", "确定", {});
    sheet->showInView(view());
}

void ZMDeliveryDetailViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    if (index == sheet.destructiveButtonIndex())
        sendChange(deliver::kDeleteAddress, "deleteAddress");
}

void ZMDeliveryDetailViewController::setAddressAsDefaultAction() {
    sendChange(deliver::kEditAddressStatus, "editAddressStatus");
    // A second tap would otherwise replace m_loadingView while the first overlay stays in the view
    // with nothing left to remove it.
    removeOverlay();
    m_loadingView = HUDActivityView::create(view()->bounds());
    m_loadingView->textLabel()->setText("正在设置...");
    m_loadingView->animateShowInView(view());
}

// The answer handlers read the type back with deliver::typeOf, so its spelling must match their
// comparisons. The returned request is not kept: leaving the screen does not cancel the change, it
// just skips the handler.
void ZMDeliveryDetailViewController::sendChange(const char* api, const char* type) {
    ui::Weak<ZMDeliveryDetailViewController> weak = std::static_pointer_cast<ZMDeliveryDetailViewController>(self());
    (void)deliver::send(
        api, {{"deliverId", m_addr->deliverId()}}, type,
        [weak](KGWRequest& request) {
            if (auto screen = weak.lock())
                screen->zmRequestSuccess(request);
        },
        [weak](KGWRequest& request) {
            if (auto screen = weak.lock())
                screen->zmRequestFailed(request);
        });
}

void ZMDeliveryDetailViewController::removeOverlay() {
    if (m_loadingView)
        m_loadingView->removeFromSuperview();
    m_loadingView.reset();
}

// A vanished delegate, an empty selector or one the delegate does not know is passed over
// silently, so a misspelt name shows up as a list that does not refresh.
void ZMDeliveryDetailViewController::tellDelegate(const std::string& selector) {
    auto delegate = m_delegate.lock();
    if (delegate && !selector.empty() && delegate->respondsToSelector(selector))
        (void)delegate->performSelector(selector);
}

void ZMDeliveryDetailViewController::zmRequestSuccess(KGWRequest& request) {
    removeOverlay();
    // Popping can release the navigation stack's reference to this screen, while the members are
    // still read below; keep holds it until the end of the method.
    auto keep = self();
    // If the editor was opened while the call ran, a pop would close the editor instead of this
    // screen, so the stack is left alone and the delegate is still told.
    if (auto* navigation = navigationController(); navigation && navigation->topViewController() == keep)
        (void)navigation->popViewControllerAnimated(true);
    // A deletion uses the selector the opener chose, a new default the fixed name. Opened from
    // ZMDeliveryViewController, both are "needRefreshAddressList".
    tellDelegate(deliver::typeOf(request) == "deleteAddress" ? m_deleteSuccessSelector : "needRefreshAddressList");
}

void ZMDeliveryDetailViewController::zmRequestFailed(KGWRequest& request) {
    removeOverlay();
    ui::AlertView::create("提示", deliver::typeOf(request) == "deleteAddress" ? kDeleteFailed : kSetDefaultFailed, {},
                          std::nullopt, {"确定"})
        ->show();
}

void ZMDeliveryDetailViewController::modifyAction() {
    auto editor = ZMDeliveryAddressEditorController::create();
    // The editor receives the same address object, not a copy.
    editor->setShippingAddr(m_addr);
    editor->setDelegate(self());
    editor->setSaveSuccessSelector("modifySuccess");
    if (auto* navigation = navigationController())
        navigation->pushViewController(editor, true);
}

// m_valueArray is not rebuilt after an edit, so going back to the list also takes the old values
// off the screen. The list is told first, through the delete selector, which serves for edits too.
void ZMDeliveryDetailViewController::modifySuccess() {
    tellDelegate(m_deleteSuccessSelector);
    ui::AlertView::create("提示", ZMDeliveryViewController::kSavedMessage, {}, std::nullopt, {"确定"})->show();
    auto* navigation = navigationController();
    if (!navigation)
        return;
    // Back to the list, from underneath this detail and the editor on top of it.
    const auto& stack = navigation->viewControllers();
    // With root, list, detail and editor on the stack, size 4 gives index 1, the list. With fewer
    // than three screens the subtraction would wrap below zero, so nothing is popped.
    if (stack.size() >= 3)
        (void)navigation->popToViewController(stack[stack.size() - 3], true);
}

// These strings are what performSelector looks up; "modifySuccess" must stay equal to the name
// given to the editor in modifyAction.
void ZMDeliveryDetailViewController::describeClass(rt::ClassDescription<ZMDeliveryDetailViewController>& d) {
    d.method("modifySuccess", &ZMDeliveryDetailViewController::modifySuccess)
        .method("delAction:", &ZMDeliveryDetailViewController::delAction)
        .method("setAddressAsDefaultAction:", &ZMDeliveryDetailViewController::setAddressAsDefaultAction);
}

}  // namespace zm
