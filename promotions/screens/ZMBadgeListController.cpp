/*
 * Draws a medal store's slots as rows of buttons above the exchange rules and leads a confirmed
 * selection to the order screen. The medals are shared with the store by reference: a tap writes
 * the choice into the medal itself, and the exchange button reads it back through the store, so no
 * second list of chosen slots exists here. The screen starts no fetch of its own. It listens for
 * the store's result notifications from viewDidLoad until the view is unloaded or the screen is
 * destroyed, redrawing the table on success and showing an alert on failure.
 */
#include "promotions/screens/ZMBadgeListController.h"

#include "promotions/prizedraw/ZMSlotMachineUtility.h"
#include "promotions/screens/RechargeOptions.h"
#include "promotions/screens/ZMBadgeOrderConfirmController.h"
#include "shell/common/ImageCategories.h"
#include "shell/screens/AlertHelpers.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace zm {
namespace {

// Three rows of 80 points take 240, so twelve slots fit although the table's own scrolling is off.
// More rows or larger slots need a larger height here, and the rules below must then move down.
constexpr double kRulesTableHeight = 241;
// The rules box ends at 455: the content scrolls where the view is shorter (above a tab bar).
constexpr double kContentHeight = 465;
// Marks the one alert whose answer matters; the other alerts of this screen use tag 0 and have no
// delegate.
constexpr int kConfirmExchangeTag = 2;
constexpr const char* kMedalsTitle = "我的勋章";
constexpr const char* kNoticeTitle = "提示";
constexpr const char* kLoadFailedTitle = "数据加载失败";
constexpr const char* kLoadFailedText = "请检查您的设备是否已联网";

const gfx::Color kMedalsBackground = gfx::Color::white(249 / 255.0);

}  // namespace

ui::Ref<ZMPrizeTipLabel> ZMPrizeTipLabel::create(gfx::Rect frame) {
    auto label = ui::makeRef<ZMPrizeTipLabel>(frame);
    // The order is top, left, bottom, right, so the 10 belongs to the left edge.
    label->setInsets({5, 10, 5, 5});
    return label;
}

// --- row ---

ui::Ref<ZMBadgeListCell> ZMBadgeListCell::create(std::string reuseIdentifier) {
    // build() calls shared_from_this(), which works only once a shared pointer owns the cell, so
    // it runs here after makeRef and not in the constructor.
    auto cell = ui::makeRef<ZMBadgeListCell>(std::move(reuseIdentifier));
    cell->setUp();
    cell->build();
    return cell;
}

ZMBadgeListCell::ZMBadgeListCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

void ZMBadgeListCell::build() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The cell owns its buttons and they own their actions; a strong reference in the action would
    // close a cycle and keep the cell alive.
    ui::Weak<ZMBadgeListCell> weak = std::static_pointer_cast<ZMBadgeListCell>(shared_from_this());
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
        button->setTag(static_cast<int>(i));
        // Slots touch each other: slot 3 starts at 240 and ends at 320, the width the root view is
        // created with.
        button->setFrame({kSlotSize * double(i), 0, kSlotSize, kSlotSize});
        button->setBackgroundImage(imageWithName("badgeBackground.png"), ui::ControlStateNormal);
        button->setBackgroundImage(imageWithName("badgeSelectedBackground.png"), ui::ControlStateSelected);
        button->setImageEdgeInsets({15, 15, 15, 15});
        button->setAdjustsImageWhenHighlighted(false);
        // The action keeps the slot's index and not its medal, because a reused cell receives
        // other medals through setBadges.
        button->addAction([weak, i](ui::Control&) {
            if (auto cell = weak.lock())
                cell->slotTapped(i);
        }, ui::ControlEventTouchUpInside);
        contentView()->addSubview(button);
        m_buttons[i] = button;
    }
}

// Each button is first put back to disabled, unselected and without picture, since a reused cell
// still shows its former row. A row may hold fewer than four medals: with 13 slots the last row
// has one, and its other three buttons stay blank and disabled.
void ZMBadgeListCell::setBadges(std::vector<rt::Ref<ZMBadge>> badges) {
    m_badges = std::move(badges);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        auto& button = *m_buttons[i];
        button.setEnabled(false);
        button.setSelected(false);
        button.setImage(nullptr);
        if (i >= m_badges.size())
            continue;
        const auto& badge = *m_badges[i];
        // The highlight comes from the medal, so a choice survives a reload or cell reuse as long
        // as the store keeps the same medal object.
        button.setSelected(badge.selected);
        if (badge.isEmpty()) {
            button.setImage(imageWithName("sm_badge_null.png"));
            continue;
        }
        // The picture is chosen by medal type and not by slot position: type 5 loads
        // "sm_badge_5.png".
        button.setImage(imageWithName("sm_badge_" + std::to_string(badge.badgeType) + ".png"));
        button.setEnabled(true);
    }
}

// Flips the button first and then copies its state to the medal, which keeps both equal. As the
// medal is the store's own object, selectedBadgesCount() and selectedBadgesString() see the change
// at once.
void ZMBadgeListCell::slotTapped(std::size_t index) {
    if (index >= m_badges.size() || m_badges[index]->isEmpty())
        return;
    auto& button = *m_buttons[index];
    button.setSelected(!button.isSelected());
    m_badges[index]->selected = button.isSelected();
}

// --- screen ---

ZMBadgeListController::~ZMBadgeListController() { stopObserving(); }

// Entry for callers that reach the screen by name. A value that holds another kind of object casts
// to null and so clears the store.
void ZMBadgeListController::setBadgeControllerValue(const fnd::Value& store) {
    setBadgeController(std::dynamic_pointer_cast<ZMBadgeController>(store.objectValue()));
}

void ZMBadgeListController::loadView() {
    auto root = ui::View::create({0, 0, 320, 460});
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    root->setBackgroundColor(kMedalsBackground);
    setView(root);
}

void ZMBadgeListController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle(kMedalsTitle);
    const gfx::Rect bounds = view()->bounds();
    m_contentView = ui::ScrollView::create(bounds);
    m_contentView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_contentView->setBackgroundColor(kMedalsBackground);
    m_contentView->setContentSize({bounds.width(), kContentHeight});
    view()->addSubview(m_contentView);
    m_tableView = ui::TableView::create({0, 0, bounds.width(), kRulesTableHeight}, ui::TableViewStyle::Plain);
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setAllowsSelection(false);
    m_tableView->setBackgroundColor(kMedalsBackground);
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    // The surrounding scroll view does the scrolling, so grid and rules move together.
    m_tableView->setScrollEnabled(false);
    m_contentView->addSubview(m_tableView);

    auto rulesTitle = ui::Label::create({12, 340, 100, 20});
    rulesTitle->setText("兑奖规则");
    rulesTitle->setFont(gfx::Font::systemFont(14));
    rulesTitle->setTextColor(gfx::Color::black());
    rulesTitle->setBackgroundColor(gfx::Color::clear());
    m_contentView->addSubview(rulesTitle);

    m_rulesLabel = ZMPrizeTipLabel::create({10, 365, 300, 90});
    m_rulesLabel->layer().borderWidth = 1;
    m_rulesLabel->layer().borderColor = gfx::Color::white(204 / 255.0);
    m_rulesLabel->layer().cornerRadius = 8;
    m_rulesLabel->setBackgroundColor(gfx::Color::whiteColor());
    m_rulesLabel->setFont(gfx::Font::systemFont(12));
    // Zero lifts the line limit; rulesText() puts each rule on its own line.
    m_rulesLabel->setNumberOfLines(0);
    m_rulesLabel->setText(rulesText());
    m_contentView->addSubview(m_rulesLabel);

    auto exchange = ui::BarButtonItem::createWithTitle("兑换", ui::BarButtonItemStyle::Bordered);
    // The screen holds the button through its navigation item, so the action refers back weakly.
    std::weak_ptr<ZMBadgeListController> weak = std::static_pointer_cast<ZMBadgeListController>(self());
    exchange->setAction([weak](ui::BarButtonItem&) {
        if (auto screen = weak.lock())
            screen->exchangeClicked();
    });
    navigationItem()->setRightBarButtonItem(exchange);
    observe();
}

// Observers go together with the views they would update. Emptying their list also lets observe()
// register again at the next viewDidLoad. The store stays, and with it the selection.
void ZMBadgeListController::viewDidUnload() {
    stopObserving();
    m_contentView.reset();
    m_tableView.reset();
    m_rulesLabel.reset();
    m_loadingView.reset();
    ui::ViewController::viewDidUnload();
}

// The overlay appears only if the store is still fetching at this moment; badgesArrived() or
// badgesFailed() hides it later. It is created once and then reused until the view unloads.
void ZMBadgeListController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (!m_badgeController || !m_badgeController->isBadgeGetLoading())
        return;
    if (!m_loadingView) {
        m_loadingView = HUDActivityView::create(view()->bounds());
        m_loadingView->textLabel()->setText("正在加载");
    }
    m_loadingView->animateShowInView(view());
}

// Numbers follow the map's order and the combination itself is not printed: two entries give
// "1.<first>\n2.<second>\n", an empty map gives an empty text.
std::string ZMBadgeListController::rulesText() const {
    std::string text;
    int number = 0;
    for (const auto& [combination, description] : ZMSlotMachineUtility::sharedUtility()->prizeMap())
        text += std::to_string(++number) + "." + description + "\n";
    return text;
}

// Does nothing while handlers are registered, since a second set would reload the table or show
// the failure alert twice per notification.
void ZMBadgeListController::observe() {
    if (!m_observers.empty())
        return;
    std::weak_ptr<ZMBadgeListController> weak = std::static_pointer_cast<ZMBadgeListController>(self());
    auto& center = fnd::NotificationCenter::defaultCenter();
    m_observers.push_back(center.addObserverForName(kBadgeDidGetSuccessNotification, nullptr,
                                                    [weak](const fnd::Notification&) {
                                                        if (auto screen = weak.lock())
                                                            screen->badgesArrived();
                                                    }));
    m_observers.push_back(center.addObserverForName(kBadgeDidGetFailedNotification, nullptr,
                                                    [weak](const fnd::Notification&) {
                                                        if (auto screen = weak.lock())
                                                            screen->badgesFailed();
                                                    }));
}

// Clearing the list makes a repeated call harmless, as when the destructor follows viewDidUnload.
void ZMBadgeListController::stopObserving() {
    for (const auto& handle : m_observers)
        fnd::NotificationCenter::defaultCenter().removeObserver(handle);
    m_observers.clear();
}

// The overlay exists only if the screen appeared during a fetch, and the table only while the view
// is loaded, so both are checked.
void ZMBadgeListController::badgesArrived() {
    if (m_loadingView)
        m_loadingView->animateToHide();
    if (m_tableView)
        m_tableView->reloadData();
}

// The table is not reloaded, so the slots already drawn stay as they are.
void ZMBadgeListController::badgesFailed() {
    if (m_loadingView)
        m_loadingView->animateToHide();
    (void)showAlertWithTitle(kLoadFailedTitle, {}, kLoadFailedText, std::nullopt, std::string("确认"), 0);
}

std::size_t ZMBadgeListController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    const std::size_t slots = m_badgeController ? m_badgeController->badges().size() : ZMBadge::kSlotCount;
    // Rounds up to whole rows: 12 slots give 15 / 4 = 3 and 13 give 16 / 4 = 4. Without a store
    // the default slot count keeps the grid at three rows.
    return (slots + kSlotsPerRow - 1) / kSlotsPerRow;
}

ui::Ref<ui::TableViewCell> ZMBadgeListController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                const ui::IndexPath& path) {
    auto cell = std::dynamic_pointer_cast<ZMBadgeListCell>(table.dequeueReusableCellWithIdentifier("BadgeCell"));
    if (!cell)
        cell = ZMBadgeListCell::create("BadgeCell");
    std::vector<rt::Ref<ZMBadge>> row;
    if (m_badgeController) {
        const auto& all = m_badgeController->badges();
        // Row 2 takes slots 8 to 11; the minimum ends a short last row at the store's size.
        // Without a store the row stays empty and its buttons blank.
        for (std::size_t i = path.row * kSlotsPerRow; i < std::min(all.size(), (path.row + 1) * kSlotsPerRow); ++i)
            row.push_back(all[i]);
    }
    cell->setBadgeController(m_badgeController);
    cell->setBadges(std::move(row));
    return cell;
}

ui::Ref<ZMBadgeListCell> ZMBadgeListController::rowCell(std::size_t row) {
    return m_tableView ? std::dynamic_pointer_cast<ZMBadgeListCell>(m_tableView->cellForRowAtIndexPath({0, row}))
                       : nullptr;
}

// The joined types must equal a key of the prize map exactly. They come in slot order, so the
// order of tapping does not matter, while one medal too many makes the combination unknown and
// brings up the rules alert.
void ZMBadgeListController::exchangeClicked() {
    const bool known = m_badgeController && m_badgeController->selectedBadgesCount() > 0 &&
                       ZMSlotMachineUtility::sharedUtility()->prizeMap().contains(
                           m_badgeController->selectedBadgesString());
    if (!known) {
        (void)showAlertWithTitle(kNoticeTitle, {}, kRulesAlertText, std::nullopt, std::string("确认"), 0);
        return;
    }
    (void)showAlertWithTitle(kNoticeTitle, selfAs<ui::AlertViewDelegate>(this), kConfirmAlertText,
                             std::string("取消"), std::string(kAlertOkText), kConfirmExchangeTag);
}

// Goes on only for the confirm alert, a button other than cancel, and a screen that is inside a
// navigation controller.
void ZMBadgeListController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) {
    if (alert.tag() != kConfirmExchangeTag || index == alert.cancelButtonIndex() || !navigationController())
        return;
    auto exchange = ZMBadgeOrderConfirmController::create();
    // Hands over the same store, because the order screen reads the selected medals from it.
    exchange->setBadgeController(m_badgeController);
    navigationController()->pushViewController(exchange, true);
}

// These texts are how callers find the methods at run time; changing one breaks such callers
// without a compile error.
void ZMBadgeListController::describeClass(rt::ClassDescription<ZMBadgeListController>& d) {
    d.method("setBadgeController:", &ZMBadgeListController::setBadgeControllerValue)
        .method("exchangeClicked:", &ZMBadgeListController::exchangeClicked);
}

}  // namespace zm
