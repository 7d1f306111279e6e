/*
 * Runs a settings panel that slides up from the bottom of a half-dark layer over the account page.
 * Loading creates the dark layer and the table, showing adds the table and moves it into place,
 * and dismissing moves it below the edge and removes the whole view. A chosen row acts through the
 * account page's controller and its navigation stack, because the panel is on no stack itself. The
 * quick-pay check is shared state for the panel: the row order, the row count, the height and the
 * first row's title all depend on it and have to agree.
 */
#include "shopping/account/more/ZMMyZumaroSettingViewController.h"

#include "shopping/account/login/UserAuthorizeUtility.h"
#include "shopping/account/login/ZMSecuritySettingsViewController.h"
#include "shopping/account/more/AccountScreens.h"
#include "shopping/checkout/payment/ZMSorvanUtility.h"

#include "core/ZMPrefsHelper.h"
#include "core/ZMUserTrack.h"
#include "platform/graphics/Image.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"

namespace zm {

namespace {

constexpr double kPanelWidth = 320;
constexpr int kSeparatorTag = 3001;

}  // namespace

ui::Ref<ZMMyZumaroSettingViewController> ZMMyZumaroSettingViewController::create() {
    return ui::makeRef<ZMMyZumaroSettingViewController>();
}

bool ZMMyZumaroSettingViewController::showsQuickPay() const { return ZMSorvanUtility::showOstrinoSetting(); }

ZMMyZumaroSettingViewController::Row ZMMyZumaroSettingViewController::rowAt(std::size_t index) const {
    static constexpr Row kWithQuickPay[] = {Row::Logout, Row::QuickPay, Row::SafeCode, Row::Share};
    static constexpr Row kWithout[] = {Row::Logout, Row::SafeCode, Row::Share};
    // The index is clamped to the last row, so one past the end gives Share. Index 1 is QuickPay
    // with the quick-pay row and SafeCode without it, so callers go by the returned Row and not by
    // the number.
    return showsQuickPay() ? kWithQuickPay[std::min<std::size_t>(index, 3)] : kWithout[std::min<std::size_t>(index, 2)];
}

void ZMMyZumaroSettingViewController::viewDidLoad() {
    // Half transparent, so the page below stays visible around the table.
    view()->setBackgroundColor(gfx::Color::black().withAlpha(0.5));
    auto dimmed = ui::Button::create(view()->bounds());
    dimmed->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // The panel's view holds the button and the button holds its action, so a strong reference
    // would keep the panel alive.
    ui::Weak<ZMMyZumaroSettingViewController> weak = std::static_pointer_cast<ZMMyZumaroSettingViewController>(self());
    dimmed->addAction(
        [weak](ui::Control&) {
            if (auto panel = weak.lock())
                panel->dismissAction();
        },
        ui::ControlEventTouchUpInside);
    // Added before the table, which therefore lies above it: a tap on a row does not also count as
    // a tap outside.
    view()->addSubview(dimmed);

    // Only created here; showSettingTableView adds it to the view. In a view 480 points high, y =
    // 480 is the bottom edge, so the first slide starts just out of sight.
    m_tableView = ui::TableView::create({0, 480, kPanelWidth, 80}, ui::TableViewStyle::Plain);
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_tableView->setScrollEnabled(false);
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setSeparatorColor(gfx::Color::white(238 / 255.0));
    m_tableView->setBackgroundColor(gfx::Color::white(249 / 255.0));
    m_tableView->setAlpha(0.75);
}

void ZMMyZumaroSettingViewController::viewDidUnload() {
    for (const auto& subview : view()->subviews())
        subview->removeFromSuperview();
    m_tableView.reset();
}

// Asking for the view first makes viewDidLoad run if it has not yet, and the table used below is
// created there.
void ZMMyZumaroSettingViewController::showSettingTableView(bool animated) {
    (void)view();
    double height = kHeightWithoutQuickPay;
    if (showsQuickPay()) {
        // A new switch with the current status is made for each showing, ahead of the reload, so
        // that the quick-pay row picks up this one.
        m_ostrinoPaySwitch = switchViewForGroSorvan();
        m_ostrinoPaySwitch->setOn(ZMSorvanUtility::getOstrinoStatus());
        height = kHeightWithQuickPay;
    }
    view()->addSubview(m_tableView);
    m_tableView->reloadData();
    // The table's bottom edge meets the view's: in a view 460 high, a table of height 160 would
    // start at y = 300.
    const gfx::Rect shown{0, view()->bounds().size.height - height, kPanelWidth, height};
    // Frame changes between begin and commit are animated; the other branch sets the same frame at
    // once.
    if (animated) {
        ui::Animation::beginAnimations(kMoveInAnimation);
        ui::Animation::setAnimationDuration(kSlideSeconds);
        m_tableView->setFrame(shown);
        ui::Animation::commitAnimations();
    } else {
        m_tableView->setFrame(shown);
    }
}

void ZMMyZumaroSettingViewController::dismiss(bool animated) {
    (void)view();
    // The top sits on the view's bottom edge, so the table is out of sight whatever its height;
    // the larger height therefore serves both cases.
    const gfx::Rect hidden{0, view()->bounds().size.height, kPanelWidth, kHeightWithQuickPay};
    if (animated) {
        ui::Weak<ui::View> panel = view();
        ui::Animation::beginAnimations(kMoveOutAnimation);
        ui::Animation::setAnimationDuration(kSlideSeconds);
        // The view is removed when the slide has stopped, as removing it now would hide the
        // movement. The weak reference lets the callback do nothing if the view is gone by then.
        ui::Animation::setAnimationDidStop([panel](const std::string&, bool) {
            if (auto shown = panel.lock())
                shown->removeFromSuperview();
        });
        m_tableView->setFrame(hidden);
        ui::Animation::commitAnimations();
    } else {
        m_tableView->setFrame(hidden);
        view()->removeFromSuperview();
    }
    // Clears the highlight, so that the row does not look chosen the next time the panel shows.
    if (auto selected = m_tableView->indexPathForSelectedRow())
        m_tableView->deselectRowAtIndexPath(*selected, true);
}

// A tap outside the table also counts as declining the install invitation: it is hidden and its
// switch goes back to off. Without an invitation the second call does nothing.
void ZMMyZumaroSettingViewController::dismissAction() {
    dismiss(true);
    NotOstrinoInstallApp();
}

std::size_t ZMMyZumaroSettingViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    // Must match the lengths of the lists in rowAt. A larger count would raise no error but repeat
    // the Share row, because of the clamping there.
    return showsQuickPay() ? 4 : 3;
}

ui::Ref<ui::TableViewCell> ZMMyZumaroSettingViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                          const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCellIdentifier);
        cell->textLabel()->setFont(gfx::Font::systemFont(16));
        cell->setOpaque(false);
        // The line is added only when a cell is created, so a reused cell does not collect a
        // second one; the tag lets the code below find it.
        auto line = ui::ImageView::create({0, 0, kPanelWidth, 2});
        if (auto picture = bundlePicture("detail_cell_separator_line.png"))
            line->setImage(picture->resizableImage({0, 1, 0, 0}));
        line->setTag(kSeparatorTag);
        cell->contentView()->addSubview(line);
    }
    cell->textLabel()->setBackgroundColor(gfx::Color::clear());
    // This and the accessory are reset for reused cells: the quick-pay row turns selection off,
    // and the logout row sets no accessory and would keep another row's arrow or switch.
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
    cell->setAccessoryView(nullptr);
    // Makes a new view per call, since a view can sit in one cell only and two rows need the
    // arrow.
    const auto accessoryPicture = [] {
        auto accessory = ui::ImageView::create();
        accessory->setImage(bundlePicture("zumaro_new_accessory.png"));
        accessory->sizeToFit();
        return accessory;
    };
    std::string title, picture;
    switch (rowAt(path.row)) {
    case Row::Logout:
        // Just the wording differs; both titles lead to the same logout action.
        title = showsQuickPay() ? kLogoutTitle : kCancelAccountTitle;
        picture = "myzumaro_setting_quit.png";
        break;
    case Row::QuickPay:
        title = kQuickPayTitle;
        picture = "myzumaro_setting_ostrino.png";
        // Normally showSettingTableView has made the switch already; this covers a row built
        // without one.
        if (!m_ostrinoPaySwitch)
            m_ostrinoPaySwitch = switchViewForGroSorvan();
        cell->setAccessoryView(m_ostrinoPaySwitch);
        // A tap on this row does nothing, so it should not light up; the switch takes the touches.
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        break;
    case Row::SafeCode:
        title = kSafeCodeTitle;
        picture = "myzumaro_setting_security.png";
        cell->setAccessoryView(accessoryPicture());
        break;
    case Row::Share:
        title = kShareTitle;
        picture = "myzumaro_setting_share.png";
        cell->setAccessoryView(accessoryPicture());
        break;
    }
    cell->textLabel()->setText(title);
    cell->imageView()->setImage(bundlePicture(picture));
    // Raised after the text and picture are set, so that neither covers the line.
    if (auto line = cell->contentView()->viewWithTag(kSeparatorTag))
        cell->contentView()->bringSubviewToFront(line);
    return cell;
}

void ZMMyZumaroSettingViewController::tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    // Keeps the panel alive to the end of this method, as the logout or the dismissal may drop the
    // last other reference to it.
    auto protector = self();
    switch (rowAt(path.row)) {
    case Row::QuickPay:
        // Returns instead of breaking, so the panel stays open while the switch is used.
        return;
    case Row::Logout:
        // The host gets the panel as the sender. With no host, or one without this selector, the
        // tap merely closes the panel.
        if (auto host = myZumaroViewController(); host && host->respondsToSelector("logoutAction:"))
            (void)host->performSelector("logoutAction:", fnd::Value(std::static_pointer_cast<rt::Object>(self())));
        break;
    case Row::SafeCode:
        showSafeCodeSettingController();
        break;
    case Row::Share:
        showAccountMgmtController();
        break;
    }
    // Closed without the slide, so that the panel does not linger over what the row has opened.
    dismiss(false);
}

void ZMMyZumaroSettingViewController::showSafeCodeSettingController() {
    // The prompts show over the account page: the panel is no screen of its own.
    auto host = myZumaroViewController();
    if (!host)
        return;
    // The utility is given the callback by name, so this string has to equal the one registered in
    // describeClass.
    auto utility = UserAuthorizeUtility::authUtilityWithDelegate(self(), "safeCodeSettingAuthorized:");
    utility->setViewController(host);
    utility->showSessionAuth();
}

void ZMMyZumaroSettingViewController::safeCodeSettingAuthorized(const fnd::Value&) {
    // The host is looked up again, because the panel is dismissed right after the authorisation
    // starts and the page may have gone before the answer comes.
    auto host = myZumaroViewController();
    if (auto* navigation = host ? host->navigationController() : nullptr)
        navigation->pushViewController(ZMSecuritySettingsViewController::create(), true);
}

void ZMMyZumaroSettingViewController::showAccountMgmtController() {
    auto host = myZumaroViewController();
    auto* navigation = host ? host->navigationController() : nullptr;
    if (!navigation)
        return;
    auto share = pushShareController(*navigation);
    if (!share)
        return;
    // The share screen is styled after the push, and only if its view is itself a table; another
    // kind of view keeps its own look.
    if (auto* table = dynamic_cast<ui::TableView*>(share->view().get())) {
        table->setBackgroundColor(gfx::Color::white(249 / 255.0));
        table->setSeparatorColor(gfx::Color::white(238 / 255.0));
        table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    }
}

ui::Ref<ui::Switch> ZMMyZumaroSettingViewController::switchViewForGroSorvan() {
    auto control = ui::Switch::create();
    ui::Weak<ZMMyZumaroSettingViewController> weak = std::static_pointer_cast<ZMMyZumaroSettingViewController>(self());
    // The action is attached to a Switch made here, which is what makes the cast of the sender
    // valid.
    control->addAction(
        [weak](ui::Control& sender) {
            if (auto panel = weak.lock())
                panel->enableSorvanChanged(static_cast<ui::Switch&>(sender));
        },
        ui::ControlEventValueChanged);
    return control;
}

void ZMMyZumaroSettingViewController::enableSorvanChanged(ui::Switch& sender) {
    // With the payment app installed, the new state is saved and that is all. Otherwise nothing is
    // saved: the invitation shows, and declining it turns the switch off again.
    if (ZMSorvanUtility::isOstrinoInstalled()) {
        ZMPrefsHelper::setEnableSorvan(sender.isOn());
        return;
    }
    // Created at the first need and reused afterwards. It lies in the panel's view and so leaves
    // the screen together with it.
    if (!m_ostrinoAlertView) {
        m_ostrinoAlertView = OstrinoInstallAlertView::create(kInvitationFrame);
        m_ostrinoAlertView->setOstrinoInstallAlertDelegate(selfAs<OstrinoInstallDelegate>(this));
        view()->addSubview(m_ostrinoAlertView);
    }
    // Handed over at each use, since showSettingTableView may have made a new switch since the
    // last invitation.
    m_ostrinoAlertView->setParmentSwitch(std::static_pointer_cast<ui::Switch>(sender.shared_from_this()));
    m_ostrinoAlertView->showOstrinoAlertView();
    (void)ZMUserTrack::trackPageEnter(kOstrinoAdPage);
}

void ZMMyZumaroSettingViewController::ostrinoInstallApp() {
    // An empty setting opens nothing, but the tap is tracked all the same.
    const std::string page = accountSetting("paymentAppStorePage");
    if (!page.empty())
        (void)ui::Application::sharedApplication().openURL(page);
    (void)ZMUserTrack::trackPageControlClicked(kOstrinoAdPage, kOstrinoAdDownload);
}

void ZMMyZumaroSettingViewController::NotOstrinoInstallApp() {
    // dismissAction calls this on each tap outside, often with no invitation made yet.
    if (!m_ostrinoAlertView)
        return;
    m_ostrinoAlertView->hideOstrinoAlertView();
    // Goes back to off with animation; the saved preference is not touched here.
    if (const auto& opener = m_ostrinoAlertView->parmentSwitch())
        opener->setOn(false, true);
}

void ZMMyZumaroSettingViewController::describeClass(rt::ClassDescription<ZMMyZumaroSettingViewController>& d) {
    // Lets the authorisation utility reach the callback by its selector name.
    d.method("safeCodeSettingAuthorized:", &ZMMyZumaroSettingViewController::safeCodeSettingAuthorized);
}

}  // namespace zm
