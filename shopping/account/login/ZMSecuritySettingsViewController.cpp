/*
 * Lists the safe-code actions and opens the entry screen in the mode of the tapped row. Section 0
 * turns the code on or off, the other section changes it. The state is not cached: cells and taps
 * both ask ZMLoginDataStore, and each appearance reloads the table, so the list follows what the
 * entry screen did. The row texts are also the mode values, so the label and the mode handed over
 * have to be chosen by the same condition.
 */
#include "shopping/account/login/ZMSecuritySettingsViewController.h"

#include "shopping/account/login/ZMLoginDataStore.h"
#include "shopping/account/login/ZMPrivacySetViewController.h"

#include "platform/ui/Label.h"

namespace zm {

rt::Ref<ZMSecuritySettingsViewController> ZMSecuritySettingsViewController::create() {
    return ui::makeRef<ZMSecuritySettingsViewController>();
}

ui::TableView* ZMSecuritySettingsViewController::tableView() const {
    // The table is found by its tag instead of being kept in a member. Before the view is loaded
    // the answer is null, and view() is not touched; a tagged view of another type gives null too.
    return isViewLoaded() ? dynamic_cast<ui::TableView*>(const_cast<ZMSecuritySettingsViewController*>(this)->view()->viewWithTag(kTableTag).get()) : nullptr;
}

void ZMSecuritySettingsViewController::viewDidLoad() {
    setTitle("安全码设置");
    auto table = ui::TableView::create({0, 0, 320, 372}, ui::TableViewStyle::Grouped);
    table->setTag(kTableTag);
    table->setBackgroundColor(gfx::Color::white(249 / 255.0));
    // A grouped table can bring a background view of its own, which would cover the colour set
    // above.
    table->setBackgroundView(nullptr);
    table->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    table->setSeparatorColor(gfx::Color::white(238 / 255.0));
    table->setScrollEnabled(true);
    table->setDataSource(selfAs<ui::TableViewDataSource>(this));
    table->setDelegate(selfAs<ui::TableViewDelegate>(this));
    view()->addSubview(table);
}

void ZMSecuritySettingsViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Runs on every appearance, so returning from the entry screen swaps the on and off texts and
    // enables or greys the change row.
    if (auto* table = tableView())
        table->reloadData();
}

ui::Ref<ui::TableViewCell> ZMSecuritySettingsViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                            const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("SafeCodeCell");
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "SafeCodeCell");
    const bool set = ZMLoginDataStore::isSafeCodeSet();
    if (path.section == 0) {
        cell->textLabel()->setText(set ? ZMPrivacySetViewController::kTurnOffMode : ZMPrivacySetViewController::kTurnOnMode);
        // Rows of both sections share one reuse identifier, so each branch sets text, colour and
        // selection style in full. Otherwise a cell last used for the greyed change row could
        // carry its grey into section 0.
        cell->textLabel()->setTextColor(gfx::Color::black());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
    } else {
        cell->textLabel()->setText(ZMPrivacySetViewController::kChangeMode);
        cell->textLabel()->setTextColor(set ? gfx::Color::black() : gfx::Color::white(0.6));
        cell->setSelectionStyle(set ? ui::TableViewCellSelectionStyle::Blue : ui::TableViewCellSelectionStyle::None);
    }
    return cell;
}

std::optional<double> ZMSecuritySettingsViewController::tableViewHeightForFooterInSection(ui::TableView&,
                                                                                         std::size_t section) {
    // The 120 points leave room for the 100-point footer view, whose label ends at 10 + 75 = 85.
    // The 6 points of section 0 are only a gap, since it has no footer view.
    return section == 0 ? 6.0 : 120.0;
}

ui::Ref<ui::View> ZMSecuritySettingsViewController::tableViewViewForFooterInSection(ui::TableView&, std::size_t section) {
    if (section == 0)
        return nullptr;
    auto footer = ui::View::create({0, 0, 320, 100});
    footer->setBackgroundColor(gfx::Color::clear());
    auto label = ui::Label::create({10, 10, 300, 75});
    label->setFont(gfx::Font::systemFont(16));
    label->setNumberOfLines(0);
    label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    label->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    label->setBackgroundColor(gfx::Color::clear());
    label->setText(kFooterText);
    footer->addSubview(label);
    return footer;
}

void ZMSecuritySettingsViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // Done before the early return, so the highlight goes away even when the tap opens nothing.
    table.deselectRowAtIndexPath(path, true);
    const bool set = ZMLoginDataStore::isSafeCodeSet();
    // The greyed look of the change row does not by itself stop a tap, so the condition is tested
    // again here: without a safe code there is no old code to ask for.
    if (path.section == 1 && !set)
        return;
    auto entry = ZMPrivacySetViewController::create();
    // The mode has to be set before the screen is presented, because its first prompt and its
    // handling of the code depend on it.
    if (path.section == 0)
        entry->set_authPwd(set ? ZMPrivacySetViewController::kTurnOffMode : ZMPrivacySetViewController::kTurnOnMode);
    else
        entry->set_authPwd(ZMPrivacySetViewController::kChangeMode);
    entry->setModalTransitionStyle(ui::ModalTransitionStyle::CoverVertical);
    presentModalViewController(entry, true);
}

}  // namespace zm
