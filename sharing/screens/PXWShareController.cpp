/*
 * Shows the bound share accounts and, on a second screen, the services that can still be bound.
 * The account screen keeps a map of sharer id to account name, refilled from PXW at each
 * appearance, and derives its sections from that map, the service list and the edit mode. Any
 * change to one of these must therefore come with the matching table insertions or deletions.
 * Choosing the add row pushes the second screen, which starts a sign-in and waits for a
 * notification. That notification removes the service from its list and pops back, and the account
 * list then reloads.
 */
#include "sharing/screens/PXWShareController.h"

#include "platform/runtime/ClassDescription.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "shell/common/ImageCategories.h"
#include "sharing/PXW.h"
#include "sharing/PXWSharer.h"

#include <algorithm>

namespace zm::sharing {

namespace {

// Both screens dequeue account-style cells under this identifier, each from its own table. The add
// row has its own identifier, so it does not get back a cell whose selection style was set to
// None.
constexpr const char* kAccountCell = "Cell";
constexpr const char* kCreateCell = "Create";
constexpr const char* kServiceAuthorized = "SERVICE_AUTHORIZED";

// An id without a sharer gives a null image, which the callers pass straight to the cell's image
// view.
gfx::ImageRef iconOf(const std::string& sharerId) {
    if (auto sharer = PXW::sharerNamed(sharerId))
        return imageWithName(sharer->sharerIcon());
    return nullptr;
}

}  // namespace

// --- account list ---

rt::Ref<PXWShareController> PXWShareController::create(ui::TableViewStyle style) {
    return ui::makeRef<PXWShareController>(style);
}

void PXWShareController::describeClass(rt::ClassDescription<PXWShareController>& d) {
    d.method("initWithStyle:", &PXWShareController::initWithStyle);
}

// Any value other than 1 gives the plain style. The table takes m_style when loadView creates it,
// so a later call does not restyle a table that already exists.
void PXWShareController::initWithStyle(int style) {
    m_style = style == 1 ? ui::TableViewStyle::Grouped : ui::TableViewStyle::Plain;
}

void PXWShareController::loadView() {
    ui::ViewController::loadView();
    m_table = ui::TableView::create(view()->bounds(), m_style);
    m_table->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_table->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_table->setDelegate(selfAs<ui::TableViewDelegate>(this));
    view()->addSubview(m_table);
}

void PXWShareController::viewDidLoad() {
    setTitle("账号设置");
    m_table->setBackgroundColor(gfx::Color::clear());
    m_table->setBackgroundView(nullptr);
    // The button has to exist before the first viewWillAppear, because loadSharedServiceData uses
    // m_editButton without a null check.
    updateEditButton();
    m_shareServiceList = PXW::sharedService();
    m_accounts.clear();
}

// Builds a new bar button for the current mode instead of retitling the old one. The enabled state
// is carried over from the previous button, and the first one starts enabled. Call it after
// isEditing() has changed, since the title and style are read from there.
void PXWShareController::updateEditButton() {
    const bool enabled = !m_editButton || m_editButton->isEnabled();
    m_editButton = ui::BarButtonItem::createWithTitle(isEditing() ? kDoneTitle : kEditTitle,
                                                      isEditing() ? ui::BarButtonItemStyle::Done
                                                                  : ui::BarButtonItemStyle::Bordered);
    m_editButton->setEnabled(enabled);
    // The controller owns the button and the button owns this closure, so a strong reference here
    // would keep both alive in a cycle.
    m_editButton->setAction([weak = ui::Weak<PXWShareController>(std::static_pointer_cast<PXWShareController>(self()))](
                                ui::BarButtonItem&) {
        if (auto me = weak.lock())
            me->setEditing(!me->isEditing(), true);
    });
    navigationItem()->setRightBarButtonItem(m_editButton);
}

// Reloading here also covers the return from the service screen, so an account bound there shows
// up as soon as that screen is popped.
void PXWShareController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    loadSharedServiceData();
}

void PXWShareController::loadSharedServiceData() {
    if (const auto& bound = PXW::authorizedService()) {
        for (const auto& [sharerId, sharer] : *bound) {
            // A sharer can be in the bound map and still not be signed in; such an entry gets no
            // row.
            if (!sharer || !sharer->isAuthorized())
                continue;
            // The name comes from the value stored under "account"; without one the row reads
            // "default".
            m_accounts[sharerId] = PXW::getAuthValueForKeyForSharer("account", sharerId).value_or("default");
        }
    }
    m_editButton->setEnabled(!m_accounts.empty());
    m_table->reloadData();
}

// An empty service list also counts as fully bound, since all_of is true for an empty range.
bool PXWShareController::everyServiceBound() const {
    return std::all_of(m_shareServiceList.begin(), m_shareServiceList.end(),
                       [this](const std::string& service) { return m_accounts.count(service) > 0; });
}

// The single source for the table's layout. With three services and one bound there are two
// sections, the accounts and the add row. With none bound there is just the add row, and with all
// three bound just the accounts. Edit mode hides the add row, which leaves one section, or zero
// once the last account is deleted.
std::size_t PXWShareController::sectionCount() const {
    if (isEditing())
        return m_accounts.empty() ? 0 : 1;
    if (m_accounts.empty() || everyServiceBound())
        return 1;
    return 2;
}

// The add row sits in section 0 when there are no accounts and in section 1 below them otherwise.
// In edit mode no path is the add row.
bool PXWShareController::isAddRow(const ui::IndexPath& path) const {
    return !isEditing() && (m_accounts.empty() ? path.section == 0 : path.section == 1);
}

std::optional<std::size_t> PXWShareController::numberOfSectionsInTableView(ui::TableView&) {
    return sectionCount();
}

std::size_t PXWShareController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    // Keeps a section outside the current layout from being answered with the account count.
    if (section >= sectionCount())
        return 0;
    return isAddRow({section, 0}) ? 1 : m_accounts.size();
}

ui::Ref<ui::TableViewCell> PXWShareController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                              const ui::IndexPath& path) {
    if (isAddRow(path)) {
        auto cell = table.dequeueReusableCellWithIdentifier(kCreateCell);
        if (!cell)
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kCreateCell);
        cell->imageView()->setImage(imageWithName("account_add"));
        cell->textLabel()->setText(kAddRowText);
        return cell;
    }
    auto cell = table.dequeueReusableCellWithIdentifier(kAccountCell);
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kAccountCell);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (path.row < m_accounts.size()) {
        // Rows follow the map's order, so row n is the nth sharer id in sorted order. Deleting and
        // switching accounts use the same mapping.
        auto entry = std::next(m_accounts.begin(), static_cast<std::ptrdiff_t>(path.row));
        cell->imageView()->setImage(iconOf(entry->first));
        cell->textLabel()->setText(entry->second);
    }
    return cell;
}

std::optional<bool> PXWShareController::tableViewCanEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    return !isAddRow(path);
}

// Switches the mode and animates the add section out or in. The base class is told first, because
// sectionCount and updateEditButton read isEditing(), and the section changes below must agree
// with the new count.
void PXWShareController::setEditing(bool editing, bool animated) {
    if (editing == isEditing())
        return;
    // Refused before anything has changed, so the button keeps its title and the table its layout.
    if (editing && m_accounts.empty()) {
        ui::AlertView::create("", kNoAccountMessage, {}, "OK")->show();
        return;
    }
    const bool allBound = everyServiceBound();
    ui::ViewController::setEditing(editing, animated);
    m_table->setEditing(editing, animated);
    updateEditButton();
    if (editing) {
        // The add section was section 1 if some service was unbound. With every service bound it
        // was not shown, so there is nothing to delete.
        if (!allBound)
            m_table->deleteSections({1}, ui::TableViewRowAnimation::Fade);
    } else if (!m_accounts.empty()) {
        if (!allBound)
            m_table->insertSections({1}, ui::TableViewRowAnimation::Fade);
    } else {
        // All accounts were deleted during editing, so the table went down to zero sections. The
        // add row comes back as section 0, and the button is disabled because nothing is left to
        // edit.
        m_editButton->setEnabled(false);
        m_table->insertSections({0}, ui::TableViewRowAnimation::Fade);
    }
}

// Deletes one account and logs it out. The section count is taken before and after the erase, and
// the table changes are chosen from the difference, so the erase has to come before the updates.
void PXWShareController::tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& table,
                                                                      ui::TableViewCellEditingStyle style,
                                                                      const ui::IndexPath& path) {
    if (style != ui::TableViewCellEditingStyle::Delete || isAddRow(path) || path.row >= m_accounts.size())
        return;
    const std::size_t before = sectionCount();
    auto entry = std::next(m_accounts.begin(), static_cast<std::ptrdiff_t>(path.row));
    // Copied, because erasing the entry destroys the key that logoutOfService still needs.
    const std::string sharerId = entry->first;
    m_accounts.erase(entry);
    PXW::logoutOfService(sharerId);
    const std::size_t after = sectionCount();
    table.beginUpdates();
    // Outside edit mode, deleting the last account with other services unbound goes from two
    // sections to one: section 0 goes and the add section moves up. If the sole service was bound,
    // the count is 1 before and after, so the account section is replaced by the add section. In
    // edit mode it goes from 1 to 0 and nothing is inserted.
    if (m_accounts.empty()) {
        table.deleteSections({0}, ui::TableViewRowAnimation::Fade);
        if (after == before)
            table.insertSections({0}, ui::TableViewRowAnimation::Fade);
    } else {
        table.deleteRowsAtIndexPaths({path}, ui::TableViewRowAnimation::Fade);
        // Every service was bound until now, so the add section was hidden and has to appear below
        // the remaining accounts.
        if (after > before)
            table.insertSections({1}, ui::TableViewRowAnimation::Fade);
    }
    (void)table.endUpdates();
}

void PXWShareController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    if (!isAddRow(path))
        return;
    table.deselectRowAtIndexPath(path, true);
    if (auto navigation = navigationController())
        navigation->pushViewController(PXWServTypeController::create(m_shareServiceList), true);
}

// The row is an index in sorted id order, as in the table. A row out of range, or an id that has
// no bound sharer, changes nothing.
void PXWShareController::switchValueChanged(int row, bool on) {
    if (row < 0 || static_cast<std::size_t>(row) >= m_accounts.size())
        return;
    const std::string& sharerId = std::next(m_accounts.begin(), row)->first;
    if (const auto& bound = PXW::authorizedService()) {
        auto found = bound->find(sharerId);
        if (found != bound->end() && found->second)
            found->second->setShouldAutoShare(on);
    }
}

// Handles both ways of being presented, directly or inside a presented navigation controller. If
// neither holds, nothing happens.
void PXWShareController::backAction() {
    if (presentingViewController())
        dismissViewControllerAnimated(true);
    else if (auto navigation = navigationController(); navigation && navigation->presentingViewController())
        navigation->dismissViewControllerAnimated(true);
}

// --- service choice ---

rt::Ref<PXWServTypeController> PXWServTypeController::create(std::vector<std::string> shareServiceList) {
    return ui::makeRef<PXWServTypeController>(std::move(shareServiceList));
}

void PXWServTypeController::loadView() {
    ui::ViewController::loadView();
    m_table = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Grouped);
    m_table->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_table->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_table->setDelegate(selfAs<ui::TableViewDelegate>(this));
    view()->addSubview(m_table);
}

// Registers for the sign-in notification and then builds the list. The payload carries the sharer
// id that updateService looks up.
void PXWServTypeController::viewDidLoad() {
    setTitle(PXWShareController::kAddRowText);
    m_authorizedObserver = fnd::NotificationCenter::defaultCenter().addObserver(
        weak_from_this(), kServiceAuthorized, nullptr,
        [weak = ui::Weak<PXWServTypeController>(std::static_pointer_cast<PXWServTypeController>(self()))](
            const fnd::Notification& notification) {
            if (auto me = weak.lock())
                me->updateService(notification.payload.stringValue());
        });
    m_table->setBackgroundColor(gfx::Color::white(249 / 255.0));
    m_table->setBackgroundView(nullptr);
    m_table->setSeparatorColor(gfx::Color::white(224 / 255.0));
    m_table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    prepareServiceNeedAuthorized();
}

void PXWServTypeController::viewDidUnload() {
    fnd::NotificationCenter::defaultCenter().removeObserver(m_authorizedObserver);
    m_shareServiceList.clear();
    m_services.clear();
    m_table = nullptr;
}

// Rebuilds the rows from the list passed to create, keeping its order. Services already authorized
// are left out, as are ids for which PXW has no sharer.
void PXWServTypeController::prepareServiceNeedAuthorized() {
    m_services.clear();
    for (const auto& service : m_shareServiceList) {
        if (PXWSharer::isServiceAuthorized(service))
            continue;
        if (auto sharer = PXW::sharerNamed(service))
            m_services.emplace_back(service, sharer->sharerTitle());
    }
}

ui::Ref<ui::TableViewCell> PXWServTypeController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                 const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kAccountCell);
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kAccountCell);
    if (path.row < m_services.size()) {
        cell->imageView()->setImage(iconOf(m_services[path.row].first));
        cell->textLabel()->setText(m_services[path.row].second);
    }
    return cell;
}

// Looks the sharer up by the title of the chosen row and goes on if exactly one service has that
// title. With two services of the same title, a tap starts nothing.
void PXWServTypeController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row >= m_services.size())
        return;
    const std::string title = m_services[path.row].second;
    std::vector<std::string> matching;
    for (const auto& [sharerId, serviceTitle] : m_services) {
        if (serviceTitle == title)
            matching.push_back(sharerId);
    }
    if (matching.size() != 1)
        return;
    if (auto sharer = PXW::sharerNamed(matching.front())) {
        // Set before authorize() so that the flag is already in place when the sign-in starts.
        sharer->setIsOnlyAuthorize(true);
        sharer->authorize();
    }
}

// The argument is a sharer id, despite its name, and is compared with the first half of each pair.
// An id that is not listed removes nothing, but the reload and the pop still happen.
void PXWServTypeController::updateService(const std::string& className) {
    std::erase_if(m_services, [&](const auto& entry) { return entry.first == className; });
    if (const auto& bound = PXW::authorizedService()) {
        auto found = bound->find(className);
        if (found != bound->end() && found->second)
            found->second->setShouldAutoShare(true);
    }
    // viewDidUnload drops the table, so it can be null here.
    if (m_table)
        m_table->reloadData();
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}

}  // namespace zm::sharing
