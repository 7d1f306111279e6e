// The confirmation's rows and pickers on their own: each node kind's cell and what it shows (also when a
// cell is reused for a changed node), row heights, the check-code refresh, the tip row, the totals bar,
// the headers, the date picker's types and rows, and the multi-choice picker's groups.

#include "shopping/checkout/confirm/OrderFormPickers.h"
#include "shopping/checkout/confirm/OrderSections.h"
#include "shopping/checkout/confirm/ZMOrderConfirmModel.h"

#include "models/ZMCreateTradeNodeType.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/URLCache.h"
#include "platform/ui/URLImageView.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

using Kind = zm::ZMCreateTradeNodeType::Kind;
using zm::ZMCreateTradeTableItem;
using zm::ZMCreateTradeTableViewCell;

// The factory picks the node's class from the JSON's type, so callers can downcast the result;
// their static casts are unchecked, so the type string has to match the class cast to.
rt::Ref<zm::ZMCreateTradeNodeType> node(const char* json) { return zm::ZMCreateTradeNodeType::nodeWithJSON(fnd::Json::read(json)); }

class OrderFormRowsTest : public ui::testing::ScreenTest {
protected:
    // The base fixture is set up first, and the confirmation's classes are registered before a
    // test body makes its first cell.
    void SetUp() override {
        ScreenTest::SetUp();
        zm::confirm::registerClasses();
    }
    // A cell for the node's kind showing it.
    static rt::Ref<ZMCreateTradeTableViewCell> cellFor(const rt::Ref<zm::ZMCreateTradeNodeType>& shown) {
        // The item chooses the cell class from its node and setObject fills the cell, the two
        // steps a table would take. No table is involved, so the tests see just what the node and
        // its cell decide.
        auto item = ZMCreateTradeTableItem::itemWithTradeNode(shown);
        auto cell = std::static_pointer_cast<ZMCreateTradeTableViewCell>(item->makeCell());
        cell->setObject(item);
        return cell;
    }
};

TEST_F(OrderFormRowsTest, InputStylesChooseTheFieldTheKeyboardAndTheButton) {
    struct Case {
        const char* style;
        bool enabled;
        ui::KeyboardType keyboard;
        bool arrow;
    };
    // Phone and number share a keyboard. A date closes the field and shows the arrow, because its
    // value comes from a picker. Email gets no treatment of its own and ends with the default
    // keyboard.
    for (const Case& c : {Case{"phone", true, ui::KeyboardType::NumbersAndPunctuation, false},
                          Case{"number", true, ui::KeyboardType::NumbersAndPunctuation, false},
                          Case{"date", false, ui::KeyboardType::Default, true},
                          Case{"email", true, ui::KeyboardType::Default, false}}) {
        // The first raw string ends with an opening quote and the last begins with the closing
        // one, so the style lands between them as a JSON string. The joined string is a temporary
        // that lives until node returns, long enough for the parse.
        auto input = node((std::string(R"({"type": "input", "key": "k", "name": "字段", "value": "v", "feature": {"style": ")") +
                           c.style + R"("}})").c_str());
        auto cell = std::dynamic_pointer_cast<zm::ZMInputTableViewCell>(cellFor(input));
        ASSERT_TRUE(cell) << c.style;
        EXPECT_EQ(cell->className(), "ZMInputTableViewCell");
        EXPECT_EQ(cell->titleLabel()->text(), "字段");
        EXPECT_EQ(cell->textField()->text(), "v");
        EXPECT_EQ(cell->textField()->placeholder(), zm::ZMInputTableViewCell::kDefaultPlaceholder);
        EXPECT_EQ(cell->textField()->isEnabled(), c.enabled) << c.style;
        EXPECT_EQ(cell->textField()->keyboardType(), c.keyboard) << c.style;
        EXPECT_EQ(cell->accessoryType() == ui::TableViewCellAccessoryType::DisclosureIndicator, c.arrow) << c.style;
        // Without a phone-book picker in the program the button stays hidden, for phones too.
        EXPECT_TRUE(cell->phoneButton()->isHidden()) << c.style;
    }
    // Ending the editing stores the text, an empty one included.
    auto input = std::static_pointer_cast<zm::ZMCreateTradeNodeTypeInput>(node(R"({"type": "input", "key": "memo", "value": "old"})"));
    // The node starts with "old", so an empty value at the end shows that the empty text was
    // written and not skipped. The end of editing is called directly, since the field never had
    // the focus.
    auto cell = std::dynamic_pointer_cast<zm::ZMInputTableViewCell>(cellFor(input));
    cell->textField()->setText("");
    cell->textFieldDidEndEditing(*cell->textField());
    EXPECT_EQ(input->value(), "");
}

TEST_F(OrderFormRowsTest, RowHeightsAndAReusedCellShowTheNodeAsItIsNow) {
    auto input = node(R"({"type": "input", "key": "a"})");
    auto select = node(R"({"type": "select", "key": "s", "name": "配送", "cell": [{"type": "cell", "name": "快递", "value": "e"},
                          {"type": "cell", "name": "EMS", "value": "m", "feature": {"checked": "checked"}}]})");
    EXPECT_EQ(ZMCreateTradeTableItem::itemWithTradeNode(input)->rowHeight(320), 64);
    EXPECT_EQ(ZMCreateTradeTableItem::itemWithTradeNode(select)->rowHeight(320), 40);
    // This is a second item over the same node; cellFor made its own. Handing it to the cell below
    // repeats what a table does when it reuses a cell.
    auto item = ZMCreateTradeTableItem::itemWithTradeNode(select);
    auto cell = cellFor(select);
    EXPECT_EQ(cell->className(), "ZMSelectTableViewCell");
    // The second choice carries the checked feature, so the row starts with EMS and not with the
    // first choice.
    EXPECT_EQ(cell->detailTextLabel()->text(), "EMS");
    auto single = std::static_pointer_cast<zm::ZMCreateTradeNodeTypeSingleChoice>(select);
    // The choice changes on the node alone. The cell shows it after setObject reads the node
    // again.
    single->setSelectedCell(single->cell()[0]);
    cell->setObject(item);
    EXPECT_EQ(cell->detailTextLabel()->text(), "快递");

    // Checkboxes: none ticked shows nothing and the arrow; without choices no arrow.
    auto box = node(R"({"type": "checkbox", "key": "b", "name": "服务", "cell": [{"type": "cell", "name": "包装", "value": "p"}]})");
    auto boxCell = cellFor(box);
    EXPECT_EQ(boxCell->detailTextLabel()->text(), "");
    EXPECT_EQ(boxCell->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
    // The same cell now gets a node without choices. The arrow left by the previous node has to be
    // taken away, which setting it only when needed would miss.
    boxCell->setObject(ZMCreateTradeTableItem::itemWithTradeNode(node(R"({"type": "checkbox", "key": "b", "name": "空"})")));
    EXPECT_EQ(boxCell->accessoryType(), ui::TableViewCellAccessoryType::None);

    // Labels: the arrow and the highlight only with description lines, also in a reused cell.
    auto label = cellFor(node(R"({"type": "label", "name": "赠品", "feature": {"desc": ["一", "二"]}})"));
    EXPECT_EQ(label->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);
    EXPECT_EQ(label->selectionStyle(), ui::TableViewCellSelectionStyle::Blue);
    // Both the arrow and the blue highlight were on for the previous label, so this checks that
    // each is reset.
    label->setObject(ZMCreateTradeTableItem::itemWithTradeNode(node(R"({"type": "label", "name": "包邮"})")));
    EXPECT_EQ(label->accessoryType(), ui::TableViewCellAccessoryType::None);
    EXPECT_EQ(label->selectionStyle(), ui::TableViewCellSelectionStyle::None);

    // The kinds' cells by exact kind.
    const std::pair<const char*, const char*> kinds[] = {
        {R"({"type": "checkButton", "key": "c"})", "ZMCheckButtonTableViewCell"}, {R"({"type": "radio", "key": "r"})", "ZMRadioTableViewCell"},
        {R"({"type": "cascade", "key": "c"})", "ZMCascadeTableViewCell"},         {R"({"type": "cell", "name": "x"})", "ZMCellTableViewCell"},
        {R"({"type": "link", "name": "l"})", "ZMLinkTableViewCell"},              {R"({"type": "image", "url": ""})", "ZMImageTableViewCell"},
        {R"({"type": "button", "name": "同意"})", "ZMButtonTableViewCell"},        {R"({"type": "hidden", "key": "h"})", "ZMHiddenTableViewCell"}};
    // The class name is compared as text, so a cell of a base class would not pass for the
    // expected kind. The JSON is printed on failure to tell which pair broke.
    for (const auto& [json, cellClass] : kinds)
        EXPECT_EQ(cellFor(node(json))->className(), cellClass) << json;
    // A cascade with no child chosen shows the prompt to choose in place of a value.
    EXPECT_EQ(cellFor(node(R"({"type": "cascade", "key": "c", "name": "发票"})"))->detailTextLabel()->text(), "请选择");
    // A button shows its name as a plain row.
    EXPECT_EQ(cellFor(node(R"({"type": "button", "name": "同意"})"))->textLabel()->text(), "同意");
}

TEST_F(OrderFormRowsTest, TheCheckCodeRefreshFetchesThePictureAgainAndKeepsTheCode) {
    // Four by four pixels of four bytes each make 64 bytes. They are encoded into a real PNG so
    // that the picture view has something it can decode.
    const std::vector<std::uint8_t> rgba(4 * 4 * 4, 0x80);
    const auto png = gfx::codecs::encodePng(4, 4, rgba);
    ASSERT_TRUE(png.ok());
    server().route("/code.png", {200, {}, std::string(png->begin(), png->end()), "image/png"});
    // Counts the requests the test server has received so far, whatever their path; this test
    // expects only the picture's.
    const auto served = [&] { return server().requests().size(); };
    const std::string url = server().url("/code.png");
    auto item = zm::ZMCheckCodeTableItem::itemWithCheckCode(url);
    auto cell = std::static_pointer_cast<zm::ZMCheckCodeTableItemCell>(item->makeCell());
    cell->setObject(item);
    ASSERT_TRUE(runUntil([&] { return cell->picture()->isLoaded(); }));
    EXPECT_EQ(served(), 1u);
    cell->textField()->setText("7352");
    ui::testing::tap(*cell->refreshButton());
    // Checked right after the tap, before the run loop can bring the second answer. The cached
    // data must be gone, or the reload could be met from the cache and the server would never see
    // a second request.
    EXPECT_FALSE(ui::URLCache::shared()->hasDataForURL(url));
    // Both conditions are needed: the first picture may still count as loaded, and the request
    // count alone does not say that its answer has arrived.
    ASSERT_TRUE(runUntil([&] { return served() == 2 && cell->picture()->isLoaded(); }));
    EXPECT_EQ(cell->textField()->text(), "7352");
    EXPECT_EQ(item->rowHeight(320), 130);
}

TEST_F(OrderFormRowsTest, TheTotalsBarAndTheHeaders) {
    auto bar = zm::ZMAuctionSummaryView::create({0, 0, 320, 50});
    bar->setKeysAndValues({"件数:", "总价:"}, {"１件", "¥1.00"});
    // The bar was created 50 high and is 56 once it has its two pairs; sizeToFit then finds
    // nothing left to change.
    EXPECT_EQ(bar->frame().height(), 56);
    bar->sizeToFit();
    EXPECT_EQ(bar->frame().height(), 56);
    EXPECT_EQ(bar->labelForKey("总价:"), bar->keyLabelOfIndex(1));
    EXPECT_EQ(bar->labelForValue("¥1.00"), bar->valueLabelOfIndex(1));
    // With two pairs the valid indexes are 0 and 1. An index on either side of them gives null.
    EXPECT_FALSE(bar->keyLabelOfIndex(-1));
    EXPECT_FALSE(bar->valueLabelOfIndex(2));
    bar->setValueForKey("¥2.00", "总价:");
    // This key is not in the bar. Setting it must leave the existing pairs as they are, so the
    // total set just before still reads ¥2.00.
    bar->setValueForKey("x", "运费:");
    EXPECT_EQ(bar->valueLabelOfIndex(1)->text(), "¥2.00");
    // Value labels keep to the right edge when the bar widens.
    bar->setFrame({0, 0, 480, 56});
    // The right margin is 10 points: 480 - 10 = 470.
    EXPECT_EQ(bar->valueLabelOfIndex(0)->frame().maxX(), 470);

    auto header = zm::ZMBuildOrderSectionHeaderView::initWithTitle("Tea House", "3件，¥76.00");
    header->layoutSubviews();
    // The same margin at a width of 320 gives 310. The title then ends where the right label
    // begins, so the two do not overlap.
    EXPECT_EQ(header->rightLabel()->frame().maxX(), 310);
    EXPECT_EQ(header->titleLabel()->frame().maxX(), header->rightLabel()->frame().x());
    // The folding header no section uses: its arrow flips on a tap and tells whoever listens.
    std::vector<bool> told;
    // The callback writes to told by reference. The vector is declared before the header and so
    // outlives it.
    auto expansive = zm::ZMExpansiveSectionHeaderView::initWithTitle("店铺", "", [&](bool expanded) { told.push_back(expanded); });
    ui::testing::tap(*expansive->button());
    ui::testing::tap(*expansive->button());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_FALSE(expansive->arrow()->isExpanded());
}

TEST_F(OrderFormRowsTest, TheTipRowShowsItsBundlePicture) {
    const auto tip = zm::ZMSorvanTipTableItem::itemWithDefaultImage(zm::ZMSorvanTipTableItem::kInstallTipPicture, "");
    auto cell = std::static_pointer_cast<zm::ZMSorvanTipTableViewCell>(tip->makeCell());
    cell->setObject(tip);
    EXPECT_EQ(cell->className(), "ZMSorvanTipTableViewCell");
    EXPECT_EQ(tip->rowHeight(320), 40);
    EXPECT_EQ(cell->picture()->urlPath(), "");
}

TEST_F(OrderFormRowsTest, TheDatePickerTypeFollowsTheFormatAndWritesEveryChange) {
    struct Case {
        const char* format;
        zm::ZMDateSelectorController::Type type;
        std::vector<const char*> rows;  // the formats of the rows
        ui::DatePickerMode firstWheel;
    };
    // The last format matches none of the three known ones and falls back to date and time. Its
    // rows then use their own two formats, while the value written to the node keeps MM/dd.
    for (const Case& c : {Case{"yyyy-MM-dd HH:mm", zm::ZMDateSelectorController::DateAndTime, {"yyyy-MM-dd", "HH:mm"}, ui::DatePickerMode::Date},
                          Case{"yyyy-MM-dd", zm::ZMDateSelectorController::DateOnly, {"yyyy-MM-dd"}, ui::DatePickerMode::Date},
                          Case{"HH:mm", zm::ZMDateSelectorController::TimeOnly, {"HH:mm"}, ui::DatePickerMode::Time},
                          Case{"MM/dd", zm::ZMDateSelectorController::DateAndTime, {"yyyy-MM-dd", "HH:mm"}, ui::DatePickerMode::Date}}) {
        auto input = std::static_pointer_cast<zm::ZMCreateTradeNodeTypeInput>(node(
            (std::string(R"({"type": "input", "key": "d", "feature": {"style": "date"}, "validator": [{"type": "timeValid", "format": ")") +
             c.format + R"(", "early": "0", "late": "4102444800"}]})").c_str()));
        const auto type = zm::ZMDateSelectorController::typeForInput(*input);
        EXPECT_EQ(type, c.type) << c.format;
        auto picker = zm::ZMDateSelectorController::initWithDateSelectorType(type, input);
        // Opening fills the empty field with now.
        EXPECT_EQ(input->value(), fnd::DateFormatter(c.format).stringFromDate(fnd::Date::now())) << c.format;
        (void)picker->view();
        // The view is requested just above so that the table is loaded before its rows are
        // counted.
        ASSERT_EQ(picker->tableView()->numberOfRowsInSection(0), c.rows.size()) << c.format;
        for (std::size_t row = 0; row < c.rows.size(); ++row)
            EXPECT_EQ(picker->tableView()->cellForRowAtIndexPath({0, row})->textLabel()->text(),
                      fnd::DateFormatter(c.rows[row]).stringFromDate(fnd::Date::now()))
                << c.format;
        // The wheel is looked for only after a row is selected, and its mode belongs to that row:
        // the first row of a two-row picker is the date.
        picker->tableView()->userSelectRowAtIndexPath({0, 0});
        ASSERT_TRUE(picker->dateWheel());
        EXPECT_EQ(picker->dateWheel()->datePickerMode(), c.firstWheel) << c.format;
        // 86400 + 3600 seconds is a day and an hour. A whole day alone would leave an HH:mm value
        // unchanged, and the test could not tell whether the change was written.
        picker->dateChanged(fnd::Date::now().dateByAddingTimeInterval(86400 + 3600));
        EXPECT_EQ(input->value(), fnd::DateFormatter(c.format).stringFromDate(picker->selectedDate())) << c.format;
    }
    // A node without a time validator: two rows, nothing written.
    auto plain = std::static_pointer_cast<zm::ZMCreateTradeNodeTypeInput>(node(R"({"type": "input", "key": "d", "feature": {"style": "date"}})"));
    // Without a validator there is no format to choose by, so the type falls back to the one with
    // two rows. There is also no format to write in, so opening leaves the value empty.
    auto picker = zm::ZMDateSelectorController::initWithDateSelectorType(zm::ZMDateSelectorController::typeForInput(*plain), plain);
    (void)picker->view();
    EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 2u);
    EXPECT_EQ(plain->value(), "");
}

}  // namespace
