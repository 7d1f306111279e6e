/*
 * Stands up a two-tab window around the order confirmation screen, opens the screen for a given
 * trade info, and turns its table into plain text that tests can compare and act on. The text
 * rowText makes for a row is the common key: sections lists it, and rowOf, tapRow and cellOf find
 * rows by it. SetUp has to run before open, which pushes onto the cart tab. Lookups go through the
 * screen's data source rather than its visible cells, so a row is found even while scrolled out of
 * view.
 */
#include "shopping/checkout/confirm/tests/BuildOrderScreenTest.h"

#include "shopping/account/addresses/AddressClasses.h"
#include "shopping/checkout/payment/ZMSorvanUtility.h"

#include "shell/tabs/NamedScreens.h"

#include "models/ZMAddressAndPostageModel.h"
#include "models/ZMCreateTradeInfo.h"
#include "platform/foundation/Files.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/ui/Application.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/URLImageView.h"

#include <cstdlib>
#include <ostream>

namespace confirmtest {

// GoogleTest picks this up by argument-dependent lookup when an assertion on a section fails. A
// section "A" with rows "x" and "y" prints as {A: [x] [y]}.
void PrintTo(const SectionDump& section, std::ostream* out) {
    *out << "{" << section.title << ":";
    for (const auto& row : section.rows)
        *out << " [" << row << "]";
    *out << "}";
}

namespace {

ui::Ref<ui::NavigationController> stack(const char* title, int tag) {
    auto navigation = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
    navigation->setTabBarItem(ui::TabBarItem::create(title, nullptr, tag));
    return navigation;
}

// The trailing "+" is part of the key, so a row's text changes as it expands: "item:Cup" becomes
// "item:Cup+", and a lookup must use the current form.
std::string rowText(const ui::TableItem& item) {
    if (const auto* node = dynamic_cast<const zm::ZMCreateTradeTableItem*>(&item))
        return std::string(zm::ZMCreateTradeTableItem::cellClassForKind(node->createTradeNode->kind())) + ":" +
               node->createTradeNode->name();
    if (const auto* address = dynamic_cast<const zm::ZMShippingAddressItem*>(&item))
        return "address:" + address->address->deliverId();
    if (const auto* line = dynamic_cast<const zm::ZMBuildOrderItemInfoItem*>(&item))
        return "item:" + line->title + (line->isExpanded ? "+" : "");
    if (const auto* title = dynamic_cast<const zm::ZMOrderExtInfoTitleItem*>(&item))
        return std::string("services") + (title->isExpanded ? "+" : "");
    if (const auto* postage = dynamic_cast<const zm::ZMPostageItem*>(&item))
        return "postage:" + postage->postage->desc();
    if (dynamic_cast<const zm::ZMCheckCodeTableItem*>(&item))
        return "checkcode";
    // An unknown row still yields an entry, so the dump keeps its row count and positions.
    return "?";
}

}  // namespace

void BuildOrderScreenTest::SetUp() {
    AccountScreenTest::SetUp();
    zm::confirm::registerClasses();
    zm::addresses::registerClasses();
    ui::Application::sharedApplication().setCanOpenScheme("sorvan", false);
    ui::Application::sharedApplication().setCanOpenScheme("ostrino", false);
    cartTab = stack("购物车", 3);
    accountTab = stack("我的", zm::ZMSorvanUtility::kAccountTabTag);
    tabs = ui::TabBarController::create();
    tabs->setViewControllers({cartTab, accountTab});
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    advance(1);
}

void BuildOrderScreenTest::TearDown() {
    closeEverything();
    settle();
    // The window holds the tabs as its root; without this swap the resets below would not let go
    // of them.
    window->setRootViewController(opener);
    tabs.reset();
    cartTab.reset();
    accountTab.reset();
    AccountScreenTest::TearDown();
}

void BuildOrderScreenTest::answer() {
    runUntilIdle();
    settle();
    // Runs again to drain work that settling may have set off.
    runUntilIdle();
    advance(1);
}

// Logs the account in before the screen is made. Returns null, with a failure recorded, if the
// route gives no screen or one of another class, so callers check before use.
ui::Ref<zm::ZMBuildOrderViewController> BuildOrderScreenTest::open(const rt::Ref<zm::ZMCreateTradeInfo>& info,
                                                                   std::size_t account) {
    logInAs(account);
    auto screen = std::dynamic_pointer_cast<zm::ZMBuildOrderViewController>(
        zm::makeNamedController("ZMBuildOrderViewController", "initWithTradeInfo:", {fnd::Value::object(info)}));
    EXPECT_TRUE(screen);
    if (!screen)
        return nullptr;
    cartTab->pushViewController(screen, false);
    advance(1);
    answer();
    return screen;
}

std::vector<SectionDump> BuildOrderScreenTest::sections(zm::ZMBuildOrderViewController& screen) {
    std::vector<SectionDump> dumps;
    const auto& source = *screen.buildOrderDataSource();
    for (std::size_t s = 0; s < source.sectionObjects().size(); ++s) {
        const auto& object = source.sectionObjects()[s];
        SectionDump dump;
        dump.title = object->headerTitle;
        if (auto trade = std::dynamic_pointer_cast<zm::ZMTradeTableSection>(object))
            dump.title += " | " + trade->rightTitle;
        // Items pair with section objects by index, so both lists must stay in step.
        for (const auto& item : source.items[s])
            dump.rows.push_back(rowText(*item));
        dumps.push_back(std::move(dump));
    }
    return dumps;
}

// Searches by section, then row, and stops at the first match; a later row with the same text
// can't be reached.
std::optional<ui::IndexPath> BuildOrderScreenTest::rowOf(zm::ZMBuildOrderViewController& screen, const std::string& text) {
    const auto& source = *screen.buildOrderDataSource();
    for (std::size_t s = 0; s < source.items.size(); ++s)
        for (std::size_t r = 0; r < source.items[s].size(); ++r)
            if (rowText(*source.items[s][r]) == text)
                return ui::IndexPath{s, r};
    return std::nullopt;
}

void BuildOrderScreenTest::tapRow(zm::ZMBuildOrderViewController& screen, const std::string& text) {
    const auto path = rowOf(screen, text);
    // Leaves this helper alone on failure; the calling test runs on.
    ASSERT_TRUE(path) << text;
    screen.tableView()->scrollToRowAtIndexPath(*path, ui::TableViewScrollPosition::Middle, false);
    screen.tableView()->userSelectRowAtIndexPath(*path);
    advance(1);
}

ui::Ref<ui::TableViewCell> BuildOrderScreenTest::cellOf(zm::ZMBuildOrderViewController& screen, const std::string& text) {
    const auto path = rowOf(screen, text);
    if (!path)
        return nullptr;
    // Scrolling and layout come first so that the table has a cell for the row to hand back.
    screen.tableView()->scrollToRowAtIndexPath(*path, ui::TableViewScrollPosition::Middle, false);
    screen.tableView()->layoutIfNeeded();
    return screen.tableView()->cellForRowAtIndexPath(*path);
}

// Proves that the picture can be written and decoded, not what it shows. It stays in the folder
// the environment variable names, or else goes to the temporary one.
void BuildOrderScreenTest::screenshotDecodes(const std::string& name) {
    const char* kept = std::getenv(ui::testing::kFailureScreenshotFolderVariable);
    const std::string png = fnd::Paths::join(kept ? kept : temporaryFolder(), name + ".png");
    ASSERT_TRUE(ui::testing::screenshot(png).ok());
    const auto bytes = fnd::readFile(png);
    ASSERT_TRUE(bytes.ok());
    EXPECT_TRUE(gfx::codecs::decodePng(std::vector<std::uint8_t>(bytes->begin(), bytes->end())).ok());
}

}  // namespace confirmtest
