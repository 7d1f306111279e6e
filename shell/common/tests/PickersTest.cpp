/*
 * Drives the slide-up data picker, the multiple-value selector and the loading row as a screen
 * would, and reads back what reaches their delegates. PickerListener is reached by selector name,
 * so the fixture registers the class before a test uses it; it notes the state found at the moment
 * of a call, and the tests compare those notes afterwards. FakeLoader stays in its loading state
 * until a test calls success or failure on it, which lets both outcomes be checked step by step.
 */
#include "shell/common/DataPicker.h"
#include "shell/common/MultipleValueSelector.h"
#include "shell/common/tests/ShellPictures.h"

#include "models/ZMCreateTradeFeature.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gfx::Rect;

// A delegate reached by selector, as the screens' controllers are.
class PickerListener : public rt::Object {
public:
    // Ties the selector texts to the methods. They must match what the widgets send: the picker
    // brings its own text, while the multiple-value selector is given one through
    // setSelectDidFinishSelector.
    static void describeClass(rt::ClassDescription<PickerListener>& d) {
        d.method("dataPickerViewDismissed:", &PickerListener::dismissed);
        d.method("valueChosen:", &PickerListener::chosen);
    }
    void dismissed(fnd::Value sheet) {
        auto picker = std::dynamic_pointer_cast<zm::ZMDataPickerView>(sheet.objectValue());
        // A failed ASSERT leaves this method and not the calling test, so a wrong sheet also shows
        // up there as a missing report.
        ASSERT_TRUE(picker);
        reports.push_back({picker->selectedIndex(), picker->isCanceled()});
    }
    // {99, 99} stands in for a value that is no index path, so the comparison in the test fails
    // with a plain mismatch.
    void chosen(fnd::Value path) { chosenPaths.push_back(zm::indexPathFromValue(path).value_or(ui::IndexPath{99, 99})); }
    std::vector<std::pair<std::size_t, bool>> reports;
    std::vector<ui::IndexPath> chosenPaths;
};

class PickersTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ui::testing::ScreenTest::SetUp();
        useRepositoryBundle();
        rt::registerClass<PickerListener>("ShellPickerListener");
    }
};

TEST_F(PickersTest, DataPickerSlidesUpAndReportsDone) {
    auto window = makeWindow();
    auto host = ui::ScrollView::create({0, 0, 320, 460});
    window->addSubview(host);
    auto listener = std::make_shared<PickerListener>();
    // Titles and values run in parallel: row 2 is "50元" and carries the value 50.
    auto sheet = zm::ZMDataPickerView::create({"10元", "20元", "50元", "100元"},
                                              {fnd::Value(10), fnd::Value(20), fnd::Value(50), fnd::Value(100)});
    sheet->setDelegate(listener);
    sheet->setSelectedIndex(2);
    sheet->showInView(host, true);
    EXPECT_EQ(sheet->superview(), host);
    EXPECT_EQ(sheet->frame(), host->bounds());
    EXPECT_FALSE(host->isScrollEnabled()) << "the host cannot scroll while the sheet is open";
    // The wheel stands on the host's bottom edge, 460 - 216 = 244, and the 44-point toolbar on top
    // of it, at 200.
    EXPECT_EQ(sheet->picker()->frame(), (Rect{0, 244, 320, 216}));
    EXPECT_EQ(sheet->toolbar()->frame(), (Rect{0, 200, 320, 44}));
    EXPECT_EQ(sheet->backgroundColor(), gfx::Color::black().withAlpha(0.5));
    EXPECT_EQ(sheet->picker()->selectedRowInComponent(0), 2);
    EXPECT_EQ(sheet->picker()->titleForRowForComponent(3, 0), "100元");

    sheet->doneButtonClicked();
    ASSERT_EQ(listener->reports.size(), 1u);
    EXPECT_EQ(listener->reports[0], (std::pair<std::size_t, bool>{2, false}));
    EXPECT_TRUE(host->isScrollEnabled());
    // 504 is the bottom edge at 460 plus the toolbar's 44, so the toolbar above the wheel has room
    // to leave the screen too. The delegate has its report before the slide is over.
    EXPECT_EQ(sheet->picker()->frame(), (Rect{0, 504, 320, 216})) << "slides below the bottom";
    EXPECT_EQ(sheet->superview(), host) << "still there while it slides away";
    advance(0.3);
    EXPECT_EQ(sheet->superview(), nullptr);
    EXPECT_EQ(sheet->values()[2], fnd::Value(50));
}

TEST_F(PickersTest, DataPickerCancelsOnATapOutside) {
    auto window = makeWindow();
    auto host = ui::View::create({0, 0, 320, 460});
    window->addSubview(host);
    auto listener = std::make_shared<PickerListener>();
    auto sheet = zm::ZMDataPickerView::create({"A区", "B区"}, {});
    sheet->setDelegate(listener);
    sheet->setSelectedIndex(zm::ZMDataPickerView::kNoSelection);
    sheet->showInView(host, false);
    EXPECT_EQ(sheet->picker()->selectedRowInComponent(0), 0) << "nothing preselected: the first row";
    sheet->picker()->userSelectRowInComponent(1, 0);
    // The toolbar starts at y 200, so this tap lands on the dimmed part above it. The row the
    // wheel was turned to is reported all the same; a listener has to look at isCanceled before it
    // uses the index.
    ui::testing::tapAtPoint(*window, {160, 100});
    ASSERT_EQ(listener->reports.size(), 1u);
    EXPECT_EQ(listener->reports[0], (std::pair<std::size_t, bool>{1, true})) << "the wheel's row, canceled";

    auto quiet = zm::ZMDataPickerView::create({"x"}, {});
    // A plain object describes no dismissal selector, so hiding has to work without a call to it.
    auto stranger = std::make_shared<rt::Object>();
    quiet->setDelegate(stranger);
    quiet->showInView(host, false);
    quiet->hidePicker(false);
    EXPECT_EQ(quiet->superview(), nullptr) << "a delegate without the selector is simply not called";
    EXPECT_EQ(quiet->selectedIndex(), 0u);

    auto shown = zm::ZMDataPickerView::create({"话费充值", "游戏充值", "Q币"}, {});
    shown->showInView(host, false);
    const zmshelltest::ShellPicture p(*host, "ShellDataPicker");
    // Black at half strength over a white page gives about 128, just under the limit.
    EXPECT_LT(p.at(160, 50).r, 140) << "dimmed above the sheet";
}

// --- the multiple-value selector ---

class FakeLoader : public zm::MultipleValueSelectorDataSource {
public:
    // The base call puts the loader into its loading state. Nothing is fetched, so it stays there
    // until the test reports success or failure.
    void loadDataSource() override {
        zm::MultipleValueSelectorDataSource::loadDataSource();
        ++loads;
    }
    // Decides how a failure is shown: without a text the selector raises an alert, with one it
    // puts the text in a label on its view.
    std::optional<std::string> loadFailureText() const override { return failureText; }
    int loads = 0;
    std::optional<std::string> failureText;
};

fnd::Value texts(std::initializer_list<const char*> items) {
    fnd::Array a;
    for (const char* t : items)
        a.push_back(fnd::Value(t));
    return fnd::Value(std::move(a));
}


TEST_F(PickersTest, SelectorLoadsOnceAndAgainAfterAFailure) {
    auto loader = std::make_shared<FakeLoader>();
    auto selector = zm::MultipleValueSelectorController::create(ui::TableViewStyle::Plain, loader);
    auto root = ui::ViewController::create();
    auto navigation = ui::NavigationController::createWithRootViewController(root);
    auto window = makeWindow();
    window->setRootViewController(navigation);
    navigation->pushViewController(selector, false);
    EXPECT_EQ(loader->loads, 1);
    ASSERT_TRUE(selector->loadingView());
    EXPECT_EQ(selector->loadingView()->superview(), selector->view());
    EXPECT_TRUE(loader->isLoading());

    loader->loadDataSourceFailed();
    EXPECT_FALSE(loader->isLoading());
    EXPECT_EQ(selector->loadingView()->superview(), nullptr);
    ASSERT_TRUE(ui::testing::currentAlert());
    EXPECT_EQ(ui::testing::currentAlert()->title(), "数据加载失败");
    EXPECT_EQ(ui::testing::currentAlert()->message(), "请检查您的设备是否已联网");
    EXPECT_TRUE(selector->needReloadData);
    ui::testing::tapAlertButton("确定");

    // Called by hand, as the selector is already on screen. It loads again because the failure
    // left needReloadData set.
    selector->viewWillAppear(false);
    EXPECT_EQ(loader->loads, 2) << "the next appearance loads again";
    // The texts go in before success is reported, since the table is filled from them at that
    // call.
    loader->data = texts({"快递 10元", "EMS 20元"});
    loader->detailData = texts({"3天", "2天"});
    loader->loadDataSourceSuccess();
    EXPECT_EQ(selector->tableView().numberOfRowsInSection(0), 2u);
    auto cell = selector->tableView().cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), "EMS 20元");

    auto filled = zm::MultipleValueSelectorController::create(ui::TableViewStyle::Plain, std::make_shared<FakeLoader>());
    filled->data = texts({"a"});
    // Asking for the view loads it, which is when a selector without values would start its
    // loader.
    filled->view();
    EXPECT_EQ(std::static_pointer_cast<FakeLoader>(filled->dataSource())->loads, 0) << "values given: nothing loads";
}

TEST_F(PickersTest, AddressLoaderFailureShowsItsTextInPlaceOfTheList) {
    auto loader = std::make_shared<FakeLoader>();
    loader->failureText = "您还没有收货地址";
    auto selector = zm::MultipleValueSelectorController::create(ui::TableViewStyle::Plain, loader);
    auto window = makeWindow();
    window->setRootViewController(selector);
    loader->loadDataSourceFailed();
    EXPECT_EQ(ui::testing::currentAlert(), nullptr);
    ASSERT_TRUE(selector->errorLabel());
    EXPECT_EQ(selector->errorLabel()->text(), "您还没有收货地址");
    EXPECT_EQ(selector->errorLabel()->superview(), selector->view());
    // A later success has to take the message off again, or it would cover the list.
    loader->loadDataSourceSuccess();
    EXPECT_EQ(selector->errorLabel()->superview(), nullptr);
}

TEST_F(PickersTest, SelectorRowsSectionsHeightsAndChoices) {
    auto listener = std::make_shared<PickerListener>();
    auto selector = zm::MultipleValueSelectorController::create();
    // One title and one inner array of data per section: section 0 gets two rows, section 1 gets
    // one.
    selector->sections = std::vector<std::string>{"普通快递", "加急"};
    fnd::Array sections;
    sections.push_back(texts({"圆通", "申通"}));
    sections.push_back(texts({"顺丰"}));
    selector->data = fnd::Value(std::move(sections));
    selector->setDelegate(listener);
    selector->setSelectDidFinishSelector("valueChosen:");
    selector->setSelectedRowIndexPath(ui::IndexPath{1, 0});
    auto window = makeWindow();
    window->setRootViewController(selector);
    auto& table = selector->tableView();
    EXPECT_EQ(table.numberOfSections(), 2u);
    EXPECT_EQ(table.numberOfRowsInSection(0), 2u);
    EXPECT_EQ(selector->tableViewTitleForHeaderInSection(table, 1), "加急");
    // Section 2 is past the last title, which gives no title and no failure.
    EXPECT_EQ(selector->tableViewTitleForHeaderInSection(table, 2), std::nullopt);
    EXPECT_EQ(selector->tableViewCellForRowAtIndexPath(table, {1, 0})->textLabel()->text(), "顺丰");
    EXPECT_EQ(selector->tableViewCellForRowAtIndexPath(table, {1, 0})->accessoryType(),
              ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(selector->tableViewCellForRowAtIndexPath(table, {0, 0})->accessoryType(),
              ui::TableViewCellAccessoryType::None);
    selector->tableViewDidSelectRowAtIndexPath(table, {0, 1});
    ASSERT_EQ(listener->chosenPaths.size(), 1u);
    EXPECT_EQ(listener->chosenPaths[0], (ui::IndexPath{0, 1}));
    EXPECT_EQ(selector->selectedRowIndexPath(), (ui::IndexPath{1, 0})) << "the caller moves the checkmark";
    // Clearing the path has to remove the checkmark from the row that carried it.
    selector->setSelectedRowIndexPath(std::nullopt);
    EXPECT_EQ(selector->tableViewCellForRowAtIndexPath(table, {1, 0})->accessoryType(),
              ui::TableViewCellAccessoryType::None);

    auto untitled = zm::MultipleValueSelectorController::create();
    // Without section titles the data is one flat list of rows, shown as a single untitled
    // section.
    untitled->data = texts({"a", "b"});
    EXPECT_EQ(untitled->tableView().numberOfSections(), 1u);
    EXPECT_EQ(untitled->tableViewTitleForHeaderInSection(untitled->tableView(), 0), std::nullopt);

    auto flat = zm::MultipleValueSelectorController::create();
    flat->data = texts({"短", "一段很长很长的配送说明，一段很长很长的配送说明，一段很长很长的配送说明，一段很长很长的配送说明"});
    // With 0 the height comes from the text itself: measured at 16 points in a width of 300, plus
    // 20, and raised to 44 if it is less.
    flat->numberOfRow = 0;
    EXPECT_EQ(flat->tableViewHeightForRowAtIndexPath(flat->tableView(), {0, 0}), 44.0) << "never below 44";
    const double tall = *flat->tableViewHeightForRowAtIndexPath(flat->tableView(), {0, 1});
    EXPECT_DOUBLE_EQ(tall, gfx::sizeWithFontConstrainedToSize(flat->data.at(1).string(), gfx::Font::systemFont(16),
                                                              {300, 1000})
                                   .height +
                               20);
    EXPECT_GT(tall, 44);
    // Row 5 does not exist in the data, so there is no text to measure and the minimum applies.
    EXPECT_EQ(flat->tableViewHeightForRowAtIndexPath(flat->tableView(), {0, 5}), 44.0) << "a missing text";
    // With 1 the text is no longer measured: the long row gets the fixed rowHeight of 50.
    flat->numberOfRow = 1;
    flat->rowHeight = 50;
    EXPECT_EQ(flat->tableViewHeightForRowAtIndexPath(flat->tableView(), {0, 1}), 50.0);

    // Without a delegate nothing is reported (and nothing breaks).
    flat->tableViewDidSelectRowAtIndexPath(flat->tableView(), {0, 0});
}

TEST_F(PickersTest, DisabledOrderFormRowsAreRefused) {
    auto listener = std::make_shared<PickerListener>();
    auto selector = zm::MultipleValueSelectorController::create();
    selector->data = texts({"货到付款", "在线支付"});
    selector->setDelegate(listener);
    selector->setSelectDidFinishSelector("valueChosen:");
    // The nodes run parallel to the data: row 0 is disabled by "true", while the empty text leaves
    // row 1 open to choice.
    for (const char* disabled : {"true", ""}) {
        auto node = std::make_shared<zm::ZMCreateTradeNodeType>();
        auto feature = std::make_shared<zm::ZMCreateTradeFeatureCell>();
        feature->setDisabled(disabled);
        node->setFeature(feature);
        selector->nodeArray.push_back(node);
    }
    selector->setSelectedRowIndexPath(ui::IndexPath{0, 1});
    auto window = makeWindow();
    window->setRootViewController(selector);
    // Row 0 is refused before the delegate is reached, so the single path noted after the next
    // call comes from row 1.
    selector->tableViewDidSelectRowAtIndexPath(selector->tableView(), {0, 0});
    EXPECT_TRUE(listener->chosenPaths.empty()) << "a disabled choice only deselects";
    selector->tableViewDidSelectRowAtIndexPath(selector->tableView(), {0, 1});
    EXPECT_EQ(listener->chosenPaths.size(), 1u);

    const zmshelltest::ShellPicture p(*selector->view(), "ShellMultipleValueSelector");
    EXPECT_TRUE(p.valid());
}

TEST_F(PickersTest, LoadingRowCentresSpinnerAndText) {
    auto table = ui::TableView::create({0, 0, 320, 200});
    // A new table has no cell to reuse, so the function has to make one that carries the shared
    // identifier.
    auto cell = zm::dequeueReusableLoadingPromptCell(*table);
    EXPECT_EQ(cell->reuseIdentifier(), zm::kLoadingPromptCellIdentifier);
    EXPECT_EQ(cell->promptLabel()->text(), "正在加载");
    EXPECT_TRUE(cell->indicator()->isAnimating());
    cell->setFrame({0, 0, 320, 44});
    cell->layoutIfNeeded();
    // Spinner, gap and text are centred as one block: the middle between the spinner's left edge
    // and the text's right edge must be 320 / 2 = 160, with one point allowed for rounding.
    const Rect spinner = cell->indicator()->frame(), text = cell->promptLabel()->frame();
    EXPECT_DOUBLE_EQ(text.x() - spinner.maxX(), 10) << "a 10-point gap";
    EXPECT_NEAR((spinner.x() + text.maxX()) / 2, 160, 1) << "the pair centred";
    const zmshelltest::ShellPicture p(*cell, "ShellLoadingPromptCell");
    EXPECT_TRUE(p.valid());
}

}  // namespace
