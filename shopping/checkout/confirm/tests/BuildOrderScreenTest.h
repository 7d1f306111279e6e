#pragma once
// The fixture of the confirmation screens' tests: the account screens' fixture (sandbox, session) with
// the confirmation's and the address book's classes, a tab bar whose account tab (tag 4) and cart tab hold
// navigation stacks, and helpers that open the form and read its sections.

#include "shopping/checkout/confirm/OrderFormPickers.h"
#include "shopping/checkout/confirm/ZMBuildOrderViewController.h"
#include "shopping/testing/AccountScreenTest.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"

#include <string>
#include <vector>

namespace confirmtest {

// A section as "title | right title" and its rows as "kind:text".
struct SectionDump {
    std::string title;
    std::vector<std::string> rows;
    bool operator==(const SectionDump&) const = default;
};
void PrintTo(const SectionDump& section, std::ostream* out);

class BuildOrderScreenTest : public accounttest::AccountScreenTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Lets the requests sent so far go out and their answers arrive.
    void answer();
    // The form for the trade info pushed on the cart tab, its build answered.
    ui::Ref<zm::ZMBuildOrderViewController> open(const rt::Ref<zm::ZMCreateTradeInfo>& info, std::size_t account = 0);
    static std::vector<SectionDump> sections(zm::ZMBuildOrderViewController& screen);
    // The row whose dump reads text, and its index path.
    static std::optional<ui::IndexPath> rowOf(zm::ZMBuildOrderViewController& screen, const std::string& text);
    // Taps the row (scrolled into view) the way the shopper does.
    void tapRow(zm::ZMBuildOrderViewController& screen, const std::string& text);
    ui::Ref<ui::TableViewCell> cellOf(zm::ZMBuildOrderViewController& screen, const std::string& text);
    // A screenshot kept where failing screens go when that folder is named; decoded.
    void screenshotDecodes(const std::string& name);

    ui::Ref<ui::TabBarController> tabs;
    ui::Ref<ui::NavigationController> cartTab;
    ui::Ref<ui::NavigationController> accountTab;
};

}  // namespace confirmtest
