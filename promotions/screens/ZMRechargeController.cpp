/*
 * Runs the top-up screen with its phone, QQ and game tabs. m_chargeType picks the tab, buildRows
 * turns it into m_cellsData, and the table reads its sections from there, so the rows must be
 * rebuilt before the table is told of a change. Option rows point at the member they edit, and the
 * picker's choice is written back through that pointer. The confirm button checks the inputs, asks
 * the server for the item and hands its answer to the order screen. A promotion, fetched on its
 * own, shows as a bar above the tab bar.
 */
#include "promotions/screens/ZMRechargeController.h"

#include "promotions/screens/PromotionSettings.h"
#include "promotions/screens/ConfirmButtonCell.h"
#include "promotions/screens/ZMContactPhonePicker.h"
#include "promotions/screens/ZMRechargeOrderController.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/SmallLabelsAndButtons.h"
#include "shell/common/TipOverlay.h"
#include "shell/navigation/ZMNavigationController.h"
#include "shell/screens/AlertHelpers.h"
#include "shell/tabs/SystemTabBarDelegate.h"

#include "core/KGWRequest.h"
#include "core/SystemHelper.h"
#include "core/ZMErrorResponse.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/URLCache.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace zm {
namespace {

constexpr const char* kPhoneTitle = "手机充值";
constexpr const char* kQQTitle = "QQ充值";
constexpr const char* kGameTitle = "网游充值";
constexpr double kLoadingHeight = 300;
constexpr double kFadeDuration = 0.3;
// Fourteen digits from year to second without separators; showPromotionBar reads the promotion's
// end time with it.
constexpr const char* kPromotionDateFormat = "yyyyMMddHHmmss";

const gfx::Color kBackground = gfx::Color::white(249 / 255.0);
const gfx::Color kSeparator = gfx::Color::white(238 / 255.0);

// The image is a stem: buildTabBar appends "_selected" or "_unselected" to it. The type doubles as
// the tag of the tab bar item, by which selectTab finds the item again.
struct ChargeTab {
    const char* title;
    const char* image;
    ChargeType type;
};
// The order counts. The tap handler uses the tapped index on this table, and the first entry has
// to be the phone tab because viewDidLoad starts with ChargeType::Phone while buildTabBar selects
// the first item.
constexpr ChargeTab kTabs[] = {{"话费充值", "tabicon-phone", ChargeType::Phone},
                               {"QQ充值", "tabicon-qq", ChargeType::QQ},
                               {"网游充值", "tabicon-game", ChargeType::Game}};

std::string savedString(const char* key, std::string fallback = {}) {
    return fnd::UserDefaults::standardUserDefaults().stringForKey(key).value_or(std::move(fallback));
}

void saveString(const std::string& value, const char* key) {
    fnd::UserDefaults::standardUserDefaults().setObjectForKey(fnd::Value(value), key);
}

void showTitleAlert(const std::string& title) {
    (void)showAlertWithTitle(title, {}, "", kAlertOkText, std::nullopt, 0);
}

// Collecting addresses that are safe to send phone numbers to: HTTPS anywhere, plain HTTP on loopback.
bool isSafeCollector(const std::string& url) {
    if (url.starts_with("https://"))
        return true;
    for (const char* loopback : {"http://127.0.0.1", "http://localhost", "http://[::1]"}) {
        const std::string_view prefix = loopback;
        // The character after the prefix must end the host name, so a name that merely begins with
        // localhost, such as localhostx, fails on its "x".
        if (url.starts_with(prefix) && (url.size() == prefix.size() || url[prefix.size()] == ':' ||
                                        url[prefix.size()] == '/'))
            return true;
    }
    return false;
}

// A mobile number: eleven digits from 1. The number pad gives digits only, but a pasted text or the number
// kept from an earlier top-up reaches the field unchecked.
bool isMobileNumber(std::string_view text) {
    // The length is tested first, so front() is not reached on an empty text. A number typed with
    // "+86" has fourteen characters and fails; one from the address book has already lost the
    // prefix, brackets, dashes and spaces in plainPhoneNumber.
    return text.size() == 11 && text.front() == '1' &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// The request callbacks hold the screen weakly and would find nothing after this point; cancelling
// also ends the work itself. Delayed blocks are registered under this pointer, so they have to be
// dropped before the address can be used by another object.
ZMRechargeController::~ZMRechargeController() {
    fnd::MainLoop::main().cancelDelayed(this);
    // An id of 0 means that no promotion request is running; requestPromotion and promotionArrived
    // set it back to 0.
    if (m_tipContentRequest && m_tipQueue)
        m_tipQueue->cancel(m_tipContentRequest);
    for (const auto& request : {m_ecardRequest, m_gameTypesRequest})
        if (request)
            request->cancel();
}

void ZMRechargeController::loadView() {
    auto root = ui::View::create({0, 0, 320, 460});
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    setView(root);
}

void ZMRechargeController::viewDidLoad() {
    ZMLeftCancelViewController::viewDidLoad();
    requestPromotion();
    const gfx::Rect bounds = view()->bounds();
    // The table ends above the tab bar, which viewWillAppear lays over the bottom kTabBarHeight of
    // the host view.
    m_tableView = ui::TableView::create({0, 0, bounds.width(), bounds.height() - kTabBarHeight},
                                        ui::TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setSeparatorColor(kSeparator);
    m_tableView->setBackgroundColor(kBackground);
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    view()->setBackgroundColor(kBackground);
    view()->addSubview(m_tableView);
    if (title().empty())
        setTitle(kPhoneTitle);
    // The saved inputs come before buildRows, because they decide whether the phone tab has its
    // operator rows and which amount is selected. After a view unload the screen starts on the
    // phone tab again.
    readSavedInputs();
    buildTabBar();
    m_chargeType = ChargeType::Phone;
    buildRows();
    m_tableView->reloadData();
}

void ZMRechargeController::viewDidUnload() {
    // The tab bar may lie in the tab bar controller's view and not in this screen's own, so
    // dropping this view would not take it away.
    if (m_tabBar)
        m_tabBar->removeFromSuperview();
    m_tabBar.reset();
    m_cellsData.clear();
    m_loadingView.reset();
    // reloadAmountControl builds the control and its footer when the control is null, so both are
    // dropped together here.
    m_amountControl.reset();
    m_amountFooter.reset();
    m_tableView.reset();
    ZMLeftCancelViewController::viewDidUnload();
}

// The view that carries the bars: the tab bar controller's if there is one, otherwise the screen's
// own. The pointer owns nothing and is fetched again for each use, as the answer changes when the
// screen gains or loses its tab bar controller.
ui::View* ZMRechargeController::barHost() {
    if (auto* tabs = tabBarController())
        return tabs->view().get();
    return view().get();
}

void ZMRechargeController::viewWillAppear(bool animated) {
    ZMLeftCancelViewController::viewWillAppear(animated);
    fnd::MainLoop::main().cancelDelayed(this, "removeTabBar");
    if (!m_tabBar)
        return;
    ui::View* host = barHost();
    const gfx::Rect bounds = host->bounds();
    // The frame is worked out at each appearance because the host or its size may have changed
    // since buildTabBar, which places the bar at the top with the width of this view.
    m_tabBar->setFrame({0, bounds.height() - kTabBarHeight, bounds.width(), kTabBarHeight});
    m_tabBar->setAlpha(0);
    // The bars and the promotion page lie over the tab bar controller's view as the screen's overlays.
    (void)showOverlay(m_tabBar, *host);
    // The animation holds the bar itself and not the screen, so it still has its target if
    // viewDidUnload resets m_tabBar meanwhile.
    const auto bar = m_tabBar;
    ui::Animation::animateWithDuration(kFadeDuration, [bar] { bar->setAlpha(1); });
    showPromotionBar();
}

// The tab bar is just faded here and faded in again by viewWillAppear, while hidePromotionBar also
// takes its bar out of the host once the fade is over.
void ZMRechargeController::viewWillDisappear(bool animated) {
    ZMLeftCancelViewController::viewWillDisappear(animated);
    hidePromotionBar();
    if (!m_tabBar)
        return;
    const auto bar = m_tabBar;
    ui::Animation::animateWithDuration(kFadeDuration, [bar] { bar->setAlpha(0); });
}

// --- inputs ---

void ZMRechargeController::readSavedInputs() {
    m_phoneNumber = savedString(kPreviousPhoneKey);
    // The phone amount starts with a default, while the other inputs start empty, which
    // failedCheck reports as not yet entered or chosen.
    m_phoneAmount = savedString(kPreviousPhoneAmountKey, kDefaultPhoneAmount);
    m_phoneBrand = savedString(kPreviousPhoneBrandKey);
    m_phoneArea = savedString(kPreviousPhoneAreaKey);
    m_qqNumber = savedString(kPreviousQQAccountKey);
    m_qqType = savedString(kPreviousQQTypeKey);
    m_qqAmount = savedString(kPreviousQQAmountKey);
    m_gameAccount = savedString(kPreviousGameAccountKey);
    m_gameType = savedString(kPreviousGameTypeKey);
    m_gameAmount = savedString(kPreviousGameAmountKey);
    // The operator rows come back just when both values were saved; with one of them missing the
    // number is first tried without them.
    m_showsPhoneBrandSelect = !m_phoneBrand.empty() && !m_phoneArea.empty();
    // The three fields belong to the screen and not to the cells. accountCell moves them into
    // whichever cell is current, so the typed text outlives table reloads and tab changes.
    m_phoneField = makeField(ui::KeyboardType::NumberPad);
    m_phoneField->setText(m_phoneNumber);
    // The screen owns the field and the field owns this action, so a strong pointer here would
    // keep both alive for good.
    m_phoneField->addAction([weak = std::weak_ptr<ZMRechargeController>(
                                 std::static_pointer_cast<ZMRechargeController>(self()))](ui::Control&) {
        if (auto screen = weak.lock())
            screen->phoneNumberEdited();
    }, ui::ControlEventEditingChanged);
    m_qqField = makeField(ui::KeyboardType::NumberPad);
    m_qqField->setText(m_qqNumber);
    m_gameField = makeField(ui::KeyboardType::Default);
    m_gameField->setText(m_gameAccount);
}

ui::Ref<ui::TextField> ZMRechargeController::makeField(ui::KeyboardType keyboard) {
    // The width is a starting value; accountCell sets the one that suits the tab.
    auto field = ui::TextField::create({95, 12, 175, 22});
    field->setKeyboardType(keyboard);
    field->setTextAlignment(ui::TextAlignment::Right);
    field->setFont(gfx::Font::systemFont(17));
    field->setTextColor(gfx::Color::rgb255(50, 79, 133));
    field->setDelegate(selfAs<ui::TextFieldDelegate>(this));
    return field;
}

// Stores the inputs of the current tab and leaves those of the other two as they were.
// openOrderScreen calls it once the server has answered with an item, so rejected inputs do not
// replace the saved ones.
void ZMRechargeController::saveInputs() {
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    switch (m_chargeType) {
    case ChargeType::Phone:
        saveString(m_phoneField->text(), kPreviousPhoneKey);
        saveString(m_phoneAmount, kPreviousPhoneAmountKey);
        if (m_showsPhoneBrandSelect) {
            if (!m_phoneBrand.empty())
                saveString(m_phoneBrand, kPreviousPhoneBrandKey);
            if (!m_phoneArea.empty())
                saveString(m_phoneArea, kPreviousPhoneAreaKey);
        } else {
            // The number went through without operator and area, so the saved pair goes as well.
            // If it stayed, readSavedInputs would show the operator rows for this number the next
            // time.
            defaults.removeObjectForKey(kPreviousPhoneBrandKey);
            defaults.removeObjectForKey(kPreviousPhoneAreaKey);
            m_phoneBrand.clear();
            m_phoneArea.clear();
        }
        break;
    case ChargeType::Game:
        saveString(m_gameType, kPreviousGameTypeKey);
        saveString(m_gameField->text(), kPreviousGameAccountKey);
        saveString(m_gameAmount, kPreviousGameAmountKey);
        break;
    case ChargeType::QQ:
        saveString(m_qqField->text(), kPreviousQQAccountKey);
        saveString(m_qqType, kPreviousQQTypeKey);
        saveString(m_qqAmount, kPreviousQQAmountKey);
        break;
    }
    (void)defaults.synchronize();
}

// --- tabs and rows ---

void ZMRechargeController::buildTabBar() {
    m_tabBar = ZMTabBar::create({0, 0, view()->bounds().width(), kTabBarHeight});
    if (auto background = ui::URLCache::shared()->imageForURL("bundle://tabbar_bg.png"))
        m_tabBar->setBackgroundImage(background);
    m_tabBar->setTintColor(std::nullopt);
    m_tabBar->setSelectedImageTintColor(gfx::Color::white(1));
    m_tabBar->setSelectionIndicatorImage(nullptr);
    std::vector<ui::Ref<ui::TabBarItem>> items;
    for (const ChargeTab& tab : kTabs) {
        const std::string stem = tab.image;
        // The enum value serves as the tag and has to differ from tab to tab, since selectTab
        // marks each item whose tag matches.
        auto item = ui::TabBarItem::create(tab.title, imageWithName(stem + "_unselected"), static_cast<int>(tab.type));
        item->setFinishedSelectedImageWithFinishedUnselectedImage(
            ui::URLCache::shared()->imageForURL("bundle://" + stem + "_selected.png"),
            ui::URLCache::shared()->imageForURL("bundle://" + stem + "_unselected.png"));
        items.push_back(std::move(item));
    }
    m_tabBar->setItems(items);
    // Selected directly, without selectTab, because viewDidLoad sets the charge type and builds
    // the rows itself.
    m_tabBar->setSelectedItem(items.front());
    std::weak_ptr<ZMRechargeController> weak = std::static_pointer_cast<ZMRechargeController>(self());
    // The bar belongs to the screen, hence the weak pointer. A tap on the current tab still
    // reaches selectTab, which then closes an open option picker and changes nothing else.
    m_tabBar->setItemTapHandler([weak](std::size_t index) {
        if (auto screen = weak.lock(); screen && index < std::size(kTabs)) {
            screen->m_tabBar->setSelectedItem(screen->m_tabBar->items()[index]);
            screen->selectTab(kTabs[index].type);
        }
    });
}

void ZMRechargeController::selectTab(ChargeType type) {
    // The picker goes first, while m_cellsData still holds the rows that its stored section and
    // row numbers refer to. After buildRows the same numbers could mean a row of another tab.
    closeOptionPicker();
    if (type == m_chargeType)
        return;
    m_chargeType = type;
    if (m_tabBar)
        for (const auto& item : m_tabBar->items())
            if (item->tag() == static_cast<int>(type))
                m_tabBar->setSelectedItem(item);
    buildRows();
    m_tableView->reloadData();
    // The game list is fetched on the first visit to its tab. A failed request leaves
    // m_gameTypesLoaded false, so the next change to this tab asks again.
    if (type == ChargeType::Game && !m_gameTypesLoaded)
        requestGameTypes();
}

void ZMRechargeController::buildRows() {
    using Kind = Row::Kind;
    // On the phone tab the sections are account, operator rows if shown, and confirm: three with
    // the operator rows, two without. The inserts and deletes of section 1 elsewhere rest on this
    // layout. The QQ and game tabs have one section with the account at row 0, the type at row 1
    // and the amount at row 2, followed by confirm; the callbacks reload these rows by number.
    m_cellsData.clear();
    switch (m_chargeType) {
    case ChargeType::Phone:
        setTitle(kPhoneTitle);
        m_cellsData.push_back({Row{Kind::Account, "手机号码:", nullptr, nullptr, nullptr}});
        // Both rows form one section of their own, so they can appear and vanish together as
        // section 1. They have no change callback because neither choice affects the other.
        if (m_showsPhoneBrandSelect)
            m_cellsData.push_back({Row{Kind::Option, "运营商", &ZMRechargeController::m_phoneBrand,
                                       &ZMRechargeController::operatorOptions, nullptr},
                                   Row{Kind::Option, "号码所在地", &ZMRechargeController::m_phoneArea,
                                       &ZMRechargeController::provinceOptions, nullptr}});
        reloadAmountControl();
        break;
    case ChargeType::QQ:
        setTitle(kQQTitle);
        // The type row has a change callback because a new type makes the chosen amount void; the
        // amount row needs none.
        m_cellsData.push_back({Row{Kind::Account, "QQ号码:", nullptr, nullptr, nullptr},
                               Row{Kind::Option, "充值类型", &ZMRechargeController::m_qqType,
                                   &ZMRechargeController::qqTypeOptions, &ZMRechargeController::qqTypeChanged},
                               Row{Kind::Option, "充值金额", &ZMRechargeController::m_qqAmount,
                                   &ZMRechargeController::qqAmountOptions, nullptr}});
        break;
    case ChargeType::Game:
        setTitle(kGameTitle);
        m_cellsData.push_back({Row{Kind::Account, "网游帐号:", nullptr, nullptr, nullptr},
                               Row{Kind::Option, "游戏名称", &ZMRechargeController::m_gameType,
                                   &ZMRechargeController::gameTypeOptions, &ZMRechargeController::gameTypeChanged},
                               Row{Kind::Option, "充值金额", &ZMRechargeController::m_gameAmount,
                                   &ZMRechargeController::gameAmountOptions, nullptr}});
        break;
    }
    m_cellsData.push_back({Row{Kind::Confirm, "", nullptr, nullptr, nullptr}});
}

// The visible titles of a section, empty for a section that does not exist. The confirm row
// carries an empty title in m_cellsData, so its button text is filled in here.
std::vector<std::string> ZMRechargeController::rowTitles(std::size_t section) const {
    std::vector<std::string> titles;
    if (section < m_cellsData.size())
        for (const Row& row : m_cellsData[section])
            titles.push_back(row.kind == Row::Kind::Confirm ? "下一步" : row.title);
    return titles;
}

void ZMRechargeController::reloadAmountControl() {
    // Built once and kept while the tabs change; later calls just bring the selection in line with
    // m_phoneAmount.
    if (!m_amountControl) {
        const double width = view()->bounds().width();
        m_amountControl = ZMSelectSegmentControl::initWithItems(phoneAmounts().titles);
        m_amountControl->setFrame({0, 0, width, 110});
        m_amountControl->setLeftMargin(12);
        m_amountControl->setTopMargin(7);
        m_amountControl->setButtonFont(gfx::Font::systemFont(14));
        m_amountControl->setNumberOfLines(2);
        std::weak_ptr<ZMRechargeController> weak = std::static_pointer_cast<ZMRechargeController>(self());
        m_amountControl->addAction([weak](ui::Control&) {
            if (auto screen = weak.lock())
                screen->amountChanged();
        }, ui::ControlEventValueChanged);
        m_amountFooter = ui::View::create({0, 0, width, kAmountFooterHeight});
        m_amountFooter->addSubview(m_amountControl);
    }
    // An amount that is no longer on offer falls back to index 3, the fourth entry, so the list
    // needs at least four. The value found is written back, so that the marked segment and the
    // amount sent agree.
    const auto index = phoneAmounts().indexOfValue(m_phoneAmount).value_or(3);
    m_amountControl->setSelectedIndex(static_cast<int>(index));
    m_phoneAmount = phoneAmounts().wireValues()[index];
}

void ZMRechargeController::amountChanged() {
    const int index = m_amountControl->selectedIndex();
    const auto& values = phoneAmounts().wireValues();
    // An index outside the list, as with no selection, gives an empty amount, which failedCheck
    // then reports as missing.
    m_phoneAmount = index >= 0 && static_cast<std::size_t>(index) < values.size() ? values[std::size_t(index)] : "";
}

// Operator and area were chosen for the number as it was, so an edit hides them and the new number
// is tried without them first. Their values stay in the members until saveInputs clears them,
// which is why the sending code looks at m_showsPhoneBrandSelect and not at the values.
void ZMRechargeController::phoneNumberEdited() {
    m_phoneNumber = m_phoneField->text();
    if (!m_showsPhoneBrandSelect || !phoneTab())
        return;
    m_showsPhoneBrandSelect = false;
    // The table compares its section count after the delete with the data source: three sections
    // before, two after. The rows must therefore be rebuilt before deleteSections runs.
    buildRows();
    m_tableView->deleteSections({1}, ui::TableViewRowAnimation::Fade);
}

// Null until the game list has arrived or when the chosen game is not in it; the row then shows
// the please-choose text and a tap on it does nothing. The pointer leads into m_gameAmounts and is
// void once gameTypesRequestFinished clears the map.
const RechargeOptionList* ZMRechargeController::gameAmountOptions() const {
    const auto found = m_gameAmounts.find(m_gameType);
    return found == m_gameAmounts.end() ? nullptr : &found->second;
}

// The amount was chosen for the earlier type, so the user has to choose it again. Row 2 of section
// 0 is the amount row that buildRows lays out for this tab.
void ZMRechargeController::qqTypeChanged(const std::string&) {
    m_qqAmount.clear();
    m_tableView->reloadRowsAtIndexPaths({ui::IndexPath{0, 2}}, ui::TableViewRowAnimation::None);
}

// The amounts are kept per game, and one chosen for the earlier game may not exist in the new
// game's list. Clearing it makes failedCheck ask for a new choice.
void ZMRechargeController::gameTypeChanged(const std::string&) {
    m_gameAmount.clear();
    m_tableView->reloadRowsAtIndexPaths({ui::IndexPath{0, 2}}, ui::TableViewRowAnimation::None);
}

// --- table ---

std::optional<std::size_t> ZMRechargeController::numberOfSectionsInTableView(ui::TableView&) {
    return m_cellsData.size();
}

std::size_t ZMRechargeController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    return section < m_cellsData.size() ? m_cellsData[section].size() : 0;
}

ui::Ref<ui::TableViewCell> ZMRechargeController::accountCell(ui::TableView& table) {
    // One identifier per tab, so a reused cell comes from the same kind of account row.
    const char* identifier = m_chargeType == ChargeType::Phone ? "PhoneNumberCell"
                             : m_chargeType == ChargeType::QQ  ? "QQAccountNumber"
                                                               : "GameAccountNumber";
    auto cell = table.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        auto label = ui::Label::create({10, 12, 85, 22});
        label->setFont(gfx::Font::boldSystemFont(17));
        label->setBackgroundColor(gfx::Color::clear());
        label->setTag(1);
        cell->contentView()->addSubview(label);
    }
    // A reused cell may still hold a field and an add button. Everything but the label, marked by
    // tag 1, is removed, or each reload would put one more button on top. The loop runs over its
    // own list, as removing a view changes the cell's.
    const auto subviews = cell->contentView()->subviews();
    for (const auto& subview : subviews)
        if (subview->tag() != 1)
            subview->removeFromSuperview();
    if (auto label = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(1)))
        label->setText(m_cellsData[0][0].title);
    const auto& field = phoneTab() ? m_phoneField : m_chargeType == ChargeType::QQ ? m_qqField : m_gameField;
    // On the phone tab the field ends at 95 + 160 = 255, which leaves room for the add button at
    // 262. On the other tabs it runs to 95 + 190 = 285.
    field->setFrame({95, 12, phoneTab() ? 160.0 : 190.0, 22});
    cell->contentView()->addSubview(field);
    if (phoneTab()) {
        auto add = ui::Button::buttonWithType(ui::ButtonType::ContactAdd);
        add->setFrame({262, 8, 29, 29});
        std::weak_ptr<ZMRechargeController> weak = std::static_pointer_cast<ZMRechargeController>(self());
        add->addAction([weak](ui::Control&) {
            if (auto screen = weak.lock())
                screen->showPhonePicker();
        }, ui::ControlEventTouchUpInside);
        cell->contentView()->addSubview(add);
    }
    return cell;
}

ui::Ref<ui::TableViewCell> ZMRechargeController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                               const ui::IndexPath& path) {
    // The indexes are used unchecked because both counts given to the table come from m_cellsData
    // too. This holds as long as each rebuild is followed by a reload or a matching insert or
    // delete.
    const Row& row = m_cellsData[path.section][path.row];
    if (row.kind == Row::Kind::Account)
        return accountCell(table);
    if (row.kind == Row::Kind::Confirm) {
        std::weak_ptr<ZMRechargeController> weak = std::static_pointer_cast<ZMRechargeController>(self());
        return confirmButtonCell(table, "ChargeConfirmCell", "下一步", 22, true, [weak] {
            if (auto screen = weak.lock())
                screen->startChargeClicked();
        });
    }
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, "Cell");
    cell->textLabel()->setText(row.title);
    // Account and confirm rows have returned above, and they are the ones whose value pointer is
    // null.
    const std::string& value = this->*row.value;
    const RechargeOptionList* options = row.options ? (this->*row.options)() : nullptr;
    // The member holds the value that is sent, and the cell needs its title. A saved game whose
    // list has not arrived yet has no title, so it shows as not chosen although the value is kept.
    const auto title = options && !value.empty() ? options->titleInData(value) : std::nullopt;
    cell->detailTextLabel()->setText(title && !title->empty() ? *title : kPleaseChooseText);
    return cell;
}

std::optional<double> ZMRechargeController::tableViewHeightForFooterInSection(ui::TableView&, std::size_t section) {
    // The amount control sits in the footer below the phone number. This condition must match the
    // one in tableViewViewForFooterInSection, otherwise there would be a gap without the control
    // or a control without room.
    if (phoneTab() && section == 0)
        return kAmountFooterHeight;
    return std::nullopt;
}

ui::Ref<ui::View> ZMRechargeController::tableViewViewForFooterInSection(ui::TableView&, std::size_t section) {
    if (phoneTab() && section == 0)
        return m_amountFooter;
    return nullptr;
}

void ZMRechargeController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.section >= m_cellsData.size() || path.row >= m_cellsData[path.section].size())
        return;
    const Row& row = m_cellsData[path.section][path.row];
    if (row.kind != Row::Kind::Option)
        return;
    const RechargeOptionList* options = (this->*row.options)();
    if (!options || options->empty())
        return;
    resignFields();
    // An earlier picker is finished before the new one replaces it, so that there is one picker at
    // a time and m_optionPicker names the one on screen.
    closeOptionPicker();
    std::vector<fnd::Value> values;
    for (const std::string& value : options->wireValues())
        values.emplace_back(value);
    // Titles and values run in parallel: the picker shows the titles, and its selected index finds
    // the value to send.
    auto picker = ZMDataPickerView::create(options->titles, std::move(values));
    picker->setDelegate(self());
    if (const auto index = options->indexOfValue(this->*row.value))
        picker->setSelectedIndex(*index);
    // The choice comes back later through dataPickerViewDismissed, which learns from these two
    // numbers which row it belongs to.
    picker->setUserInfo(fnd::Dictionary{{"section", fnd::Value(std::int64_t(path.section))},
                                        {"row", fnd::Value(std::int64_t(path.row))}});
    m_optionPicker = picker;
    picker->showInView(view(), true);
}

void ZMRechargeController::dataPickerViewDismissed(const fnd::Value& value) {
    auto picker = std::dynamic_pointer_cast<ZMDataPickerView>(value.objectValue());
    if (!picker || picker->isCanceled() || picker->selectedIndex() >= picker->values().size())
        return;
    const auto section = static_cast<std::size_t>(picker->userInfo()["section"].intValue());
    const auto rowIndex = static_cast<std::size_t>(picker->userInfo()["row"].intValue());
    // The rows may have been rebuilt while the picker was open, so the position is tested again,
    // and the row must still be an option row.
    if (section >= m_cellsData.size() || rowIndex >= m_cellsData[section].size())
        return;
    // A copy, so that it would stay valid if a change callback rebuilt m_cellsData.
    const Row row = m_cellsData[section][rowIndex];
    if (row.kind != Row::Kind::Option)
        return;
    const std::string previous = this->*row.value;
    // The value is written before the callback runs. When the user goes from game A to game B,
    // m_gameType is already B when gameTypeChanged clears the amount and reloads its row, so
    // gameAmountOptions looks up the list of B.
    this->*row.value = picker->values()[picker->selectedIndex()].stringValue();
    if (m_tableView)
        m_tableView->reloadRowsAtIndexPaths({ui::IndexPath{section, rowIndex}}, ui::TableViewRowAnimation::None);
    if (row.changed)
        (this->*row.changed)(previous);
}

// Closes an open picker as its done button would, not as a cancel. One that has already left its
// view is just forgotten.
void ZMRechargeController::closeOptionPicker() {
    if (auto picker = m_optionPicker.lock(); picker && picker->superview())
        picker->doneButtonClicked();
    m_optionPicker.reset();
}

void ZMRechargeController::resignFields() {
    for (const auto& field : {m_phoneField, m_qqField, m_gameField})
        if (field)
            (void)field->resignFirstResponder();
}

// The number pad has no return key, so dragging the table is a way to put the keyboard away.
void ZMRechargeController::scrollViewWillBeginDragging(ui::ScrollView&) { resignFields(); }

std::optional<bool> ZMRechargeController::textFieldShouldReturn(ui::TextField& field) {
    (void)field.resignFirstResponder();
    return true;
}

// --- address book ---

void ZMRechargeController::showPhonePicker() {
    resignFields();
    // The screen is presenter and delegate at once: the picker writes the field itself and reports
    // the choice to selectPhonePickerOfNumber.
    ZMContactPhonePicker::phonePickerWithTextField(m_phoneField, self(), self())->show();
}

// The number passed in is not used. takeNumber tells its delegate before it writes the field, so
// reading the field right here would give the old text.
void ZMRechargeController::selectPhonePickerOfNumber(const fnd::Value&) {
    // The field shows the number right after this; an edit hides the operator rows as typing does.
    fnd::MainLoop::main().post([weak = std::weak_ptr<ZMRechargeController>(
                                    std::static_pointer_cast<ZMRechargeController>(self()))] {
        if (auto screen = weak.lock())
            screen->phoneNumberEdited();
    });
}

// --- sending ---

std::optional<std::string> ZMRechargeController::failedCheck() const {
    // Answers the text for the first input that fails, in the order of the rows on screen, or
    // nullopt when the request may go out. The form of the account is checked for phone numbers;
    // QQ and game accounts just have to be filled in.
    switch (m_chargeType) {
    case ChargeType::Phone:
        if (m_phoneField->text().empty())
            return "请输入要充值的号码";
        if (!isMobileNumber(m_phoneField->text()))
            return std::string(kNotAMobileNumberText);
        if (m_phoneAmount.empty())
            return "请选择要充值的金额";
        // Operator and area are required while their rows are shown. Hidden rows may have empty
        // values, and these are not sent.
        if (m_showsPhoneBrandSelect && m_phoneBrand.empty())
            return "请选择运营商";
        if (m_showsPhoneBrandSelect && m_phoneArea.empty())
            return "请选择号码所在地";
        return std::nullopt;
    case ChargeType::QQ:
        if (m_qqField->text().empty())
            return "请输入要充值的QQ号码";
        if (m_qqType.empty())
            return "请选择充值类型";
        if (m_qqAmount.empty())
            return "请选择要充值的金额";
        return std::nullopt;
    case ChargeType::Game:
        if (m_gameField->text().empty())
            return "请输入要充值的账号";
        if (m_gameType.empty())
            return "请选择要充值的游戏类型";
        if (m_gameAmount.empty())
            return "请选择要充值的金额";
        return std::nullopt;
    }
    return std::nullopt;
}

void ZMRechargeController::showLoading() {
    if (!m_loadingView)
        m_loadingView = HUDActivityView::create({0, 0, view()->bounds().width(), kLoadingHeight});
    m_loadingView->animateShowInView(view());
}

void ZMRechargeController::hideLoading() {
    if (m_loadingView)
        m_loadingView->animateToHide();
}

void ZMRechargeController::startChargeClicked() {
    resignFields();
    if (const auto failed = failedCheck()) {
        showTitleAlert(*failed);
        return;
    }
    showLoading();
    // An earlier request is dropped, so that its late answer cannot open a second order screen.
    if (m_ecardRequest)
        m_ecardRequest->cancel();
    m_ecardRequest = KGWRequest::requestWithMethod(kEcardInfoApi);
    m_ecardRequest->setNeedsUserSession(false);
    // The number behind the enum value goes to the server, so renumbering ChargeType would change
    // the request as well as the tab tags.
    m_ecardRequest->addParamForKey(fnd::Value(std::to_string(static_cast<int>(m_chargeType))), "type");
    switch (m_chargeType) {
    case ChargeType::QQ:
        m_ecardRequest->addParamForKey(fnd::Value(m_qqField->text()), "account");
        m_ecardRequest->addParamForKey(fnd::Value(m_qqType), "cat");
        m_ecardRequest->addParamForKey(fnd::Value(m_qqAmount), "value");
        break;
    case ChargeType::Game:
        // The account being topped up, not the phone number of the other tab.
        m_ecardRequest->addParamForKey(fnd::Value(m_gameField->text()), "account");
        m_ecardRequest->addParamForKey(fnd::Value(m_gameType), "cat");
        m_ecardRequest->addParamForKey(fnd::Value(m_gameAmount), "value");
        break;
    case ChargeType::Phone:
        m_ecardRequest->addParamForKey(fnd::Value(m_phoneField->text()), "account");
        m_ecardRequest->addParamForKey(fnd::Value(m_phoneAmount), "value");
        // Tested by the flag and not by the values, since an edited number hides the rows but
        // leaves the earlier choice in the members.
        if (m_showsPhoneBrandSelect) {
            m_ecardRequest->addParamForKey(fnd::Value(m_phoneBrand), "cat");
            m_ecardRequest->addParamForKey(fnd::Value(m_phoneArea), "area");
        }
        break;
    }
    // The screen owns the request and the request owns these blocks; weak pointers avoid a cycle
    // and let an answer for a closed screen pass without effect.
    std::weak_ptr<ZMRechargeController> weak = std::static_pointer_cast<ZMRechargeController>(self());
    m_ecardRequest->setSuccessBlock([weak](RYXRequest& request) {
        if (auto screen = weak.lock())
            screen->ecardInfoFinished(request.responseJSON());
    });
    m_ecardRequest->setFailBlock([weak](RYXRequest& request) {
        if (auto screen = weak.lock()) {
            screen->requestFailed(request.responseError().get());
        }
    });
    m_ecardRequest->sendRequest();
    if (m_showsPhoneBrandSelect)
        collectUnregonizedPhoneNumber();
}

void ZMRechargeController::collectUnregonizedPhoneNumber() {
    // Without a configured address for the module nothing is sent, and the top-up itself goes on
    // unaffected.
    const auto url = SystemHelper::appConfigURLForModule(kCollectorModule);
    if (!url || !isSafeCollector(*url))
        return;
    // The titles of operator and area are reported, not the values used in the request, and one
    // not in the list becomes an empty text. The method can also be called by name, so the field
    // may not exist yet; the last known number stands in then.
    const fnd::Dictionary pairs{
        {"phone_number", fnd::Value(m_phoneField ? m_phoneField->text() : m_phoneNumber)},
        {"operator", fnd::Value(phoneOperators().titleInData(m_phoneBrand).value_or(""))},
        {"location", fnd::Value(phoneProvinces().titleInData(m_phoneArea).value_or(""))}};
    SystemHelper::sendDataToURL(pairs, *url);
}

void ZMRechargeController::ecardInfoFinished(const fnd::Value& answer) {
    m_ecardRequest.reset();
    hideLoading();
    // An answer without an item dictionary means that there is nothing to sell for these inputs.
    // The user stays on this screen and the inputs are not saved.
    if (!answer["itemData"].isDictionary()) {
        showTitleAlert(kSoldOutText);
        return;
    }
    openOrderScreen(answer);
}

void ZMRechargeController::openOrderScreen(const fnd::Value& answer) {
    const fnd::Value& item = answer["itemData"];
    auto order = ZMRechargeOrderController::create();
    order->setChargeType(m_chargeType);
    order->setChargeItemInfo(item);
    switch (m_chargeType) {
    case ChargeType::Phone:
        // The list alternates label and value, so entries have to be added in pairs.
        order->setChargeItemCells({"充值号码", m_phoneField->text(), "归属地", item["areaAndCatName"].stringValue(),
                                   "充值金额", m_phoneAmount});
        order->setChargeFeeAmount(m_phoneAmount);
        order->setChargeAccount(m_phoneField->text());
        break;
    case ChargeType::Game:
        // The unit is added for display alone: an amount of "50" is listed as "50元", while
        // setChargeFeeAmount gets the plain "50".
        order->setChargeItemCells({"游戏名称", m_gameTypes.titleInData(m_gameType).value_or(""), "充值账号",
                                   m_gameField->text(), "充值金额", m_gameAmount + "元"});
        order->setChargeFeeAmount(m_gameAmount);
        order->setChargeAccount(m_gameField->text());
        break;
    case ChargeType::QQ:
        order->setChargeItemCells({"充值QQ号", m_qqField->text(), "充值类型", qqTypes().titleInData(m_qqType).value_or(""),
                                   "充值金额", m_qqAmount + "元"});
        order->setChargeFeeAmount(m_qqAmount);
        order->setChargeAccount(m_qqField->text());
        break;
    }
    order->setSkuInfo(item["skuInfo"]);
    order->setSectionInfo(answer["sectionInfo"]);
    saveInputs();
    if (auto* navigation = navigationController()) {
        navigation->pushViewController(order, true);
        return;
    }
    // Without a navigation controller of its own the screen cannot push. The order screen then
    // becomes the root of a new one, presented by the controller of the tab with tag 1; if there
    // is no such controller, nothing is presented.
    auto wrapper = ZMNavigationController::createWithRootViewController(order);
    wrapper->navigationBar()->setTintColor(gfx::Color::rgb255(245, 138, 0));
    if (auto home = SystemTabBarDelegate::sharedDelegate()->controllerForTabWithTag(1))
        home->presentViewController(wrapper, true);
}

// Handles the failures of both the item request and the game list request. The server's own
// message is shown unless one of the cases below replaces it; a missing error counts as a network
// failure.
void ZMRechargeController::requestFailed(const ZMErrorResponse* error) {
    hideLoading();
    const std::string code = error ? error->code() : std::string();
    std::string text = error ? error->msg() : std::string();
    // The server could not place the phone number, so the user is asked for operator and area, and
    // the next confirm sends them along.
    if (code == kAccountParseError && phoneTab()) {
        const bool shown = m_showsPhoneBrandSelect;
        m_showsPhoneBrandSelect = true;
        buildRows();
        // Section 1 is inserted just when it was not there before, taking the table from two
        // sections to three. On a repeated failure the rows are already shown, and another insert
        // would not match the count from m_cellsData.
        if (!shown)
            m_tableView->insertSections({1}, ui::TableViewRowAnimation::Fade);
        text = kChooseOperatorAndAreaText;
    } else if (code == kAccountParseError && m_chargeType == ChargeType::Game) {
        text = kSoldOutText;
    } else if (!error || error->isNetworkError()) {
        text = kNetworkFailureText;
    }
    showTitleAlert(text);
}

// --- game list ---

void ZMRechargeController::requestGameTypes() {
    showLoading();
    if (m_gameTypesRequest)
        m_gameTypesRequest->cancel();
    m_gameTypesRequest = KGWRequest::requestWithMethod(kCatListApi);
    m_gameTypesRequest->setNeedsUserSession(false);
    m_gameTypesRequest->addParamForKey(fnd::Value("2"), "type");
    m_gameTypesRequest->addParamForKey(fnd::Value("1"), "hasFaceValues");
    std::weak_ptr<ZMRechargeController> weak = std::static_pointer_cast<ZMRechargeController>(self());
    m_gameTypesRequest->setSuccessBlock([weak](RYXRequest& request) {
        if (auto screen = weak.lock())
            screen->gameTypesRequestFinished(request.responseJSON());
    });
    m_gameTypesRequest->setFailBlock([weak](RYXRequest& request) {
        if (auto screen = weak.lock()) {
            // Released here because requestFailed serves two requests and cannot tell which one
            // ended.
            screen->m_gameTypesRequest.reset();
            screen->requestFailed(request.responseError().get());
        }
    });
    m_gameTypesRequest->sendRequest();
}

void ZMRechargeController::gameTypesRequestFinished(const fnd::Value& answer) {
    m_gameTypesRequest.reset();
    hideLoading();
    // The title of one game to be left out of the list; with an empty setting the name test is
    // skipped.
    const std::string excluded = promotionSetting("excludedGameTitle");
    // Both are emptied first, so that a second answer replaces the list and does not add to it.
    m_gameTypes = {};
    m_gameAmounts.clear();
    for (const fnd::Value& entry : answer["catData"].arrayValue()) {
        const std::string name = entry["name"].stringValue();
        const std::string id = entry["id"].stringValue();
        // An entry without an id is skipped: the id is the value sent and the key of the amounts,
        // and an empty m_gameType already means that no game is chosen.
        if ((!excluded.empty() && name == excluded) || id.empty())
            continue;
        std::vector<std::string> faceValues;
        for (const fnd::Value& value : entry["faceValues"].arrayValue())
            faceValues.push_back(value.stringValue());
        // Title and id are added together to keep both lists in step. An entry X with id "7" and
        // face values 10 and 30 adds X to the titles and "7" to the values, and files the list
        // made of 10 and 30 under "7".
        m_gameTypes.titles.push_back(name);
        m_gameTypes.values.push_back(id);
        m_gameAmounts[id] = faceValueList(faceValues);
    }
    m_gameTypesLoaded = true;
    // A saved game and amount have shown the please-choose text so far, as their titles come with
    // this list. The tab is tested because the user may have left it, and the phone tab has no
    // rows 1 and 2 in section 0.
    if (m_chargeType == ChargeType::Game && !m_gameType.empty() && !m_gameAmount.empty())
        m_tableView->reloadRowsAtIndexPaths({ui::IndexPath{0, 1}, ui::IndexPath{0, 2}}, ui::TableViewRowAnimation::None);
}

// --- promotion ---

void ZMRechargeController::requestPromotion() {
    if (!m_tipQueue)
        m_tipQueue = net::HttpQueue::named(kClassName);
    if (m_tipContentRequest)
        m_tipQueue->cancel(m_tipContentRequest);
    m_tipContentRequest = 0;
    const std::string host = promotionSetting("promotionHost");
    // An empty host setting turns the promotion off.
    if (host.empty())
        return;
    std::weak_ptr<ZMRechargeController> weak = std::static_pointer_cast<ZMRechargeController>(self());
    net::HttpHandlers handlers;
    handlers.finished = [weak](const net::HttpResponse& response) {
        // The division keeps the first digit of the status: 204 gives 2 and its body is used, 304
        // gives 3 and is treated like a failed request.
        if (auto screen = weak.lock())
            screen->promotionArrived(response.statusCode / 100 == 2 ? std::string(response.bodyBytes()) : "");
    };
    handlers.failed = [weak](const fnd::Error&) {
        if (auto screen = weak.lock())
            screen->promotionArrived("");
    };
    net::HttpCaller caller;
    caller.owner = std::weak_ptr<const void>(self());
    m_tipContentRequest =
        m_tipQueue->send(net::HttpRequest(SystemHelper::tmsURL(host + kPromotionPath)), std::move(handlers), caller);
}

void ZMRechargeController::promotionArrived(const std::string& text) {
    m_tipContentRequest = 0;
    const fnd::Value content = fnd::Json::read(text);
    // Content that is not a dictionary is replaced by an empty value, which both the bar and the
    // detail page take as no promotion.
    m_tipContent = content.isDictionary() ? content : fnd::Value();
    // An answer that arrives while the screen is hidden is just stored; viewWillAppear shows the
    // bar then.
    if (isVisible())
        showPromotionBar();
}

void ZMRechargeController::showPromotionBar() {
    if (!m_tipContent.isDictionary() || m_tipContent["enable"].intValue() == 0)
        return;
    const fnd::DateFormatter formatter(kPromotionDateFormat);
    const auto end = formatter.dateFromString(m_tipContent["systemAlertEndDatetimeString"].stringValue());
    // An end time that cannot be read hides the bar just as one that has passed. The time is
    // checked when the bar is about to show, not while it is on screen.
    if (!end || *end < fnd::Date::now())
        return;
    ui::View* host = barHost();
    const gfx::Rect bounds = host->bounds();
    // The bar rests directly on top of the tab bar, so both heights are taken from the bottom of
    // the host.
    const double y = bounds.height() - kTabBarHeight - kPromotionBarHeight;
    if (!m_promotionBar) {
        m_promotionBar = ui::View::create({0, y, bounds.width(), kPromotionBarHeight});
        m_promotionBar->setTag(kPromotionBarTag);
        auto background = ui::ImageView::create(m_promotionBar->bounds());
        background->setImage(imageWithName("rechargeTipBarBg"));
        m_promotionBar->addSubview(background);
        const double side = kPromotionBarHeight - 4;
        auto hot = ui::ImageView::create({2, 2, side, side});
        hot->setImage(imageWithName("rechargeHot"));
        m_promotionBar->addSubview(hot);
        // The title starts at side + 6, right of the picture, and with a width of the bar less
        // side + 12 it ends 6 before the right edge.
        auto title = ui::Label::create({side + 6, 0, bounds.width() - side - 12, kPromotionBarHeight});
        title->setText(m_tipContent["title"].stringValue());
        title->setFont(gfx::Font::systemFont(15));
        title->setTextColor(gfx::Color::darkGray());
        title->setTextAlignment(ui::TextAlignment::Center);
        title->setNumberOfLines(0);
        title->setBackgroundColor(gfx::Color::clear());
        m_promotionBar->addSubview(title);
        // A button without a look of its own covers the whole bar. It is added last and so lies
        // above the pictures and the title and gets the taps.
        auto tap = ui::Button::buttonWithType(ui::ButtonType::Custom);
        tap->setFrame(m_promotionBar->bounds());
        std::weak_ptr<ZMRechargeController> weak = std::static_pointer_cast<ZMRechargeController>(self());
        tap->addAction([weak](ui::Control&) {
            if (auto screen = weak.lock())
                screen->showPromotionDetail();
        }, ui::ControlEventTouchUpInside);
        m_promotionBar->addSubview(tap);
    }
    // A removal left over from a hide just before must not take the bar away again. The name has
    // to be the one used in hidePromotionBar.
    fnd::MainLoop::main().cancelDelayed(this, "removePromotionBar");
    m_promotionBar->setFrame({0, y, bounds.width(), kPromotionBarHeight});
    m_promotionBar->setAlpha(1);
    (void)showOverlay(m_promotionBar, *host);
}

void ZMRechargeController::hidePromotionBar() {
    if (!m_promotionBar || !m_promotionBar->superview())
        return;
    const auto bar = m_promotionBar;
    ui::Animation::animateWithDuration(kFadeDuration, [bar] { bar->setAlpha(0); });
    fnd::MainLoop::main().postAfter(kFadeDuration, [bar] {
        // Still invisible means that the bar was not shown again during the fade; showPromotionBar
        // sets the alpha back to 1. The block holds the bar itself, so it does not need the
        // screen.
        if (bar->alpha() == 0)
            bar->removeFromSuperview();
    }, this, "removePromotionBar");
}

void ZMRechargeController::showPromotionDetail() {
    // A second tap while the page is on screen does nothing.
    if (!m_tipContent.isDictionary() || (m_tipView && m_tipView->superview()))
        return;
    const gfx::Rect bounds = barHost()->bounds();
    std::weak_ptr<ZMRechargeController> weak = std::static_pointer_cast<ZMRechargeController>(self());
    // The page leaves the top 20 of the host free: in a host 480 high it starts at 20 and is 460
    // high.
    m_tipView = makeTipOverlay({0, 20, bounds.width(), bounds.height() - 20}, m_tipContent,
                               imageWithName("home_backgroundview"), imageWithName("rechargeTipBack"), [weak] {
                                   // The page is released once it has left its parent view; one
                                   // that is still in place is kept, so that hidePromotionDetail
                                   // can find it.
                                   if (auto screen = weak.lock(); screen && screen->m_tipView && !screen->m_tipView->superview())
                                       screen->m_tipView.reset();
                               });
    showTipOverlay(*this, m_tipView);
}

void ZMRechargeController::hidePromotionDetail() {
    if (!m_tipView)
        return;
    // The member is emptied before the page is hidden, so the close callback finds null there and
    // has nothing left to do.
    hideTipOverlay(std::exchange(m_tipView, nullptr));
}

void ZMRechargeController::closeButtonClicked() { dismissViewControllerAnimated(true); }

void ZMRechargeController::describeClass(rt::ClassDescription<ZMRechargeController>& d) {
    // These names are looked up as text at run time. "selectPhonePickerOfNumber:" has to equal
    // kPhonePickerNumberSelector, or the contact picker skips the call and the operator rows stay
    // after a number is picked. Renaming a method in C++ leaves its name here untouched.
    d.method("dataPickerViewDismissed:", &ZMRechargeController::dataPickerViewDismissed)
        .method("selectPhonePickerOfNumber:", &ZMRechargeController::selectPhonePickerOfNumber)
        .method("startChargeClicked:", &ZMRechargeController::startChargeClicked)
        .method("closeButtonClicked:", &ZMRechargeController::closeButtonClicked)
        .method("collectUnregonizedPhoneNumber", &ZMRechargeController::collectUnregonizedPhoneNumber);
}

}  // namespace zm
