/*
 * Builds the kit's two pickers from the registry in PXW: an action sheet with a few services, and
 * a table menu with the rest. A sheet button either hands the item to PXWSharer::shareItem or
 * opens the menu with the same item. In the menu, setItem loads the stored exclusions and fills
 * m_tableData, which the table callbacks then read. Editing changes m_exclusions in memory only;
 * save writes it to the user defaults. What the list holds depends on isEditing(), so the editing
 * state has to be set before each rebuild.
 */
#include "sharing/screens/PXWShareMenu.h"

#include "sharing/PXW.h"
#include "sharing/PXWPresenter.h"
#include "sharing/PXWSharer.h"

#include "platform/foundation/StringUtils.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/runtime/Class.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

namespace zm::sharing {
namespace {

constexpr const char* kCancelTitle = "取消";
constexpr const char* kMenuCellIdentifier = "PXWShareMenuCell";

// A sharer of the class when it exists and can share at all.
rt::Ref<PXWSharer> usableSharer(const std::string& className) {
    // A class that is not a PXWSharer fails the cast and gives null, so callers test one result
    // for both "no such sharer" and "cannot share".
    auto sharer = std::dynamic_pointer_cast<PXWSharer>(rt::createInstance(className));
    return sharer && sharer->canShare() ? sharer : nullptr;
}

// Case-insensitive order of the shown names.
bool byName(const PXWShareMenu::Entry& a, const PXWShareMenu::Entry& b) {
    return fnd::compare(a.name, b.name, fnd::CompareOptions::CaseInsensitive) < 0;
}

}  // namespace

// --- the sheet ---

ui::Ref<PXWActionSheet> PXWActionSheet::actionSheetForType(int type) {
    auto sheet = ui::makeRef<PXWActionSheet>();
    // The sheet is its own delegate: its button taps come back to actionSheetClickedButtonAtIndex
    // below.
    sheet->setDelegate(std::static_pointer_cast<ui::ActionSheetDelegate>(sheet));
    for (const fnd::Value& name : PXW::favoriteSharersForType(type).arrayValue()) {
        const std::string className = name.stringValue();
        auto sharer = usableSharer(className);
        if (!sharer)
            continue;
        // The name and its button are added together, and a skipped service gets neither, so a
        // button's index is also its index in m_sharers. With two usable services, buttons 0 and 1
        // are services, 2 is "更多..." and 3 is "取消". A button added before this loop would shift
        // that mapping.
        sheet->m_sharers.push_back(className);
        sheet->addButtonWithTitle(sharer->sharerTitle());
    }
    sheet->addButtonWithTitle(kMoreTitle);
    sheet->setCancelButtonIndex(sheet->addButtonWithTitle(kCancelTitle));
    return sheet;
}

ui::Ref<PXWActionSheet> PXWActionSheet::actionSheetForItem(const PXWItemRef& item) {
    // Without an item the favourites are those of PXWShareUndefined.
    auto sheet = actionSheetForType(item ? item->shareType : PXWShareUndefined);
    sheet->m_item = item;
    return sheet;
}

void PXWActionSheet::actionSheetClickedButtonAtIndex(ui::ActionSheet&, int index) {
    if (index < 0 || index == cancelButtonIndex())
        return;
    const auto chosen = static_cast<std::size_t>(index);
    if (chosen < m_sharers.size()) {
        (void)PXWSharer::shareItem(m_sharers[chosen], m_item);
        return;
    }
    // The first index past the services is "更多...", because that button is added right after them.
    if (chosen == m_sharers.size()) {
        auto menu = PXWCustomShareMenu::initWithStyle(ui::TableViewStyle::Grouped);
        // The item is set before the menu is shown. If the table does not exist yet, only
        // m_tableData is filled, and the table reads it once loadView has made it the data source.
        menu->setItem(m_item);
        PXW::currentHelper().showViewController(menu);
    }
}

// --- the menu ---

ui::Ref<PXWShareMenu> PXWShareMenu::initWithStyle(ui::TableViewStyle style) { return ui::makeRef<PXWShareMenu>(style); }

void PXWShareMenu::loadView() {
    setTitle("分享");
    m_table = ui::TableView::create({0, 0, 320, 416}, m_style);
    m_table->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_table->setDelegate(selfAs<ui::TableViewDelegate>(this));
    setView(m_table);
    // Titled items: the toolkit's system items draw no title.
    auto cancel = ui::BarButtonItem::createWithTitle(kCancelTitle, ui::BarButtonItemStyle::Bordered);
    cancel->setAction([](ui::BarButtonItem&) { PXW::currentHelper().hideCurrentViewController(); });
    navigationItem()->setLeftBarButtonItem(cancel);
    showEditButton();
}

void PXWShareMenu::showEditButton() {
    auto edit = ui::BarButtonItem::createWithTitle("编辑", ui::BarButtonItemStyle::Bordered);
    // The action holds the menu weakly: the menu's navigation item keeps the button, so a strong
    // pointer here would make them keep each other alive.
    auto weak = std::weak_ptr<PXWShareMenu>(std::static_pointer_cast<PXWShareMenu>(self()));
    edit->setAction([weak](ui::BarButtonItem&) {
        if (auto menu = weak.lock())
            menu->edit();
    });
    navigationItem()->setRightBarButtonItem(edit);
}

void PXWShareMenu::setItem(const PXWItemRef& item) {
    m_item = item;
    // Exclusions are read afresh with each item, so unsaved edits are dropped. A stored value that
    // is missing or not a dictionary counts as no exclusions.
    const fnd::Value stored = fnd::UserDefaults::standardUserDefaults().objectForKey(kPXWExcludedKey);
    m_exclusions = stored.isDictionary() ? stored : fnd::Value::dictionary({});
    rebuildTableDataAnimated(false);
}

// Only a string under the class name excludes it; tableViewDidSelectRowAtIndexPath stores "1"
// there.
bool PXWShareMenu::isExcluded(const std::string& className) const { return m_exclusions[className].isString(); }

std::vector<PXWShareMenu::Entry> PXWShareMenu::section(const std::string& listName) const {
    std::vector<Entry> entries;
    const int type = m_item ? m_item->shareType : PXWShareUndefined;
    for (const fnd::Value& name : PXW::sharersDictionary()[listName].arrayValue()) {
        const std::string className = name.stringValue();
        auto sharer = usableSharer(className);
        // Each listed class is instantiated to ask it directly; a sharer that cannot handle the
        // item's kind is left out even while editing.
        if (!sharer || !sharer->canShareType(type))
            continue;
        // Excluded services are hidden only outside editing. While editing they must be listed, or
        // the user could not switch them back on.
        if (!isEditing() && isExcluded(className))
            continue;
        entries.push_back({className, sharer->sharerTitle()});
    }
    // The stable sort keeps the registry's order between names that compare equal apart from case.
    std::stable_sort(entries.begin(), entries.end(), byName);
    return entries;
}

void PXWShareMenu::rebuildTableDataAnimated(bool) {
    // The order fixes the section numbers: 0 is actions and 1 is services, which the header titles
    // rely on. Both sections are present even when empty.
    m_tableData = {section("actions"), section("services")};
    if (m_table)
        m_table->reloadData();
}

void PXWShareMenu::edit() {
    // Must come before the rebuild, since section() asks isEditing() whether to include the
    // excluded services.
    setEditing(true, true);
    rebuildTableDataAnimated(true);
    auto done = ui::BarButtonItem::createWithTitle("完成", ui::BarButtonItemStyle::Done);
    auto weak = std::weak_ptr<PXWShareMenu>(std::static_pointer_cast<PXWShareMenu>(self()));
    done->setAction([weak](ui::BarButtonItem&) {
        if (auto menu = weak.lock())
            menu->save();
    });
    navigationItem()->setRightBarButtonItem(done);
}

void PXWShareMenu::save() {
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    defaults.setObjectForKey(m_exclusions, kPXWExcludedKey);
    (void)defaults.synchronize();
    // Editing ends before the rebuild so that the newly excluded services drop out of the list.
    setEditing(false, true);
    rebuildTableDataAnimated(true);
    showEditButton();
}

void PXWShareMenu::cancel() { PXW::currentHelper().hideCurrentViewController(); }

std::optional<std::size_t> PXWShareMenu::numberOfSectionsInTableView(ui::TableView&) { return m_tableData.size(); }

std::size_t PXWShareMenu::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    return section < m_tableData.size() ? m_tableData[section].size() : 0;
}

std::optional<std::string> PXWShareMenu::tableViewTitleForHeaderInSection(ui::TableView&, std::size_t section) {
    // An empty section shows no header, so a menu without actions starts visibly at "服务".
    if (section >= m_tableData.size() || m_tableData[section].empty())
        return std::nullopt;
    return std::string(section == 0 ? "行为" : "服务");
}

ui::Ref<ui::TableViewCell> PXWShareMenu::tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier(kMenuCellIdentifier);
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kMenuCellIdentifier);
    if (path.section >= m_tableData.size() || path.row >= m_tableData[path.section].size())
        return cell;
    const Entry& entry = m_tableData[path.section][path.row];
    cell->textLabel()->setText(entry.name);
    if (!isEditing()) {
        // A reused cell may still carry the switch from editing, so it is cleared here.
        cell->setAccessoryView(nullptr);
        return cell;
    }
    auto toggle = ui::Switch::create();
    // The switch reads "shown", the opposite of what is stored: on means the class has no entry in
    // m_exclusions.
    toggle->setOn(!isExcluded(entry.className));
    toggle->setUserInteractionEnabled(false);  // the row's tap flips it
    cell->setAccessoryView(toggle);
    return cell;
}

void PXWShareMenu::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.section >= m_tableData.size() || path.row >= m_tableData[path.section].size())
        return;
    // A copy, so the entry stays valid even if m_tableData is rebuilt during the share.
    const Entry entry = m_tableData[path.section][path.row];
    if (isEditing()) {
        if (isExcluded(entry.className))
            (void)m_exclusions.remove(entry.className);
        else
            m_exclusions.set(entry.className, "1");
        // Reloading is enough here: while editing the list does not depend on the exclusions, only
        // the switches do.
        table.reloadData();
        return;
    }
    // Keeps the menu alive to the end of this method, even if sharing or hiding lets go of the
    // last other reference.
    auto protector = self();
    (void)PXWSharer::shareItem(entry.className, m_item);
    PXW::currentHelper().hideCurrentViewController();
}

}  // namespace zm::sharing
