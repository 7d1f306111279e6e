/*
 * Drives whole list screens against a local test server, from the request through the model and
 * data source to rows, status views and the pull-down header. A controller creates its data source
 * around a model it also exposes, so a test can watch the very object that is loading. Most tests
 * follow one rhythm: set a route, push the screen, wait for the load to settle, then check the
 * state; a held route keeps a request open so the loading state can be seen. Further tests cover
 * sectioned items and the keyboard hooks.
 */
#include "platform/ui/TableViewController.h"

#include "platform/net/HttpResponse.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TextField.h"
#include "platform/ui/URLRequestModel.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using ui::Ref;

// A list of names, one a line, from the test server.
class NamesModel : public ui::URLRequestModel {
public:
    // The constructor is protected, so ui::Access needs this friendship to construct the model on
    // behalf of create().
    friend struct ui::Access;
    static Ref<NamesModel> create(std::string url) { return ui::makeRef<NamesModel>(std::move(url)); }
    std::vector<std::string> names;
    int cancels = 0;

protected:
    explicit NamesModel(std::string url) : m_url(std::move(url)) {}
    // The flag is ignored: first loads and reloads send the same request, which lets the tests
    // compare plain request counts.
    std::optional<net::HttpRequest> requestForLoad(bool) override { return net::HttpRequest(m_url); }
    void requestDidFinishLoad(const net::HttpResponse& response) override {
        // Clearing first makes a reload replace the names instead of adding to them. The names are
        // filled before the base class hears of the finish, so anything it sets off already finds
        // the new list. A missing or empty body leaves no names, and blank lines are skipped.
        names.clear();
        std::istringstream lines(response.text().value_or(""));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                names.push_back(line);
        ui::URLRequestModel::requestDidFinishLoad(response);
    }
    void requestDidCancelLoad() override {
        ++cancels;
        ui::URLRequestModel::requestDidCancelLoad();
    }

private:
    std::string m_url;
};

class NamesDataSource : public ui::ListDataSource {
public:
    // The parameter has been moved from by the time the body runs, so the member is what goes to
    // setModel. The typed pointer is kept because the items are built from the names.
    explicit NamesDataSource(Ref<NamesModel> model) : m_names(std::move(model)) { setModel(m_names); }
    void tableViewDidLoadModel(ui::TableView&) override {
        // Items are rebuilt from scratch after each load, so the rows match the model's latest
        // answer.
        items.clear();
        for (const auto& name : m_names->names)
            items.push_back(ui::TableTextItem::create(name, "zumaro://item/" + name));
    }

private:
    Ref<NamesModel> m_names;
};

// The whole list screen: a controller that makes its data source.
class NamesController : public ui::TableViewController {
public:
    friend struct ui::Access;
    static Ref<NamesController> create(std::string url) { return ui::makeRef<NamesController>(std::move(url)); }
    // Shared with the data source, so a test can follow loading and cancelling from outside.
    Ref<NamesModel> names;
    std::vector<std::string> opened;

protected:
    explicit NamesController(std::string url)
        : ui::TableViewController(ui::TableViewStyle::Plain), names(NamesModel::create(std::move(url))) {}
    // Relies on names being set already. The member is initialised after the base constructor has
    // run, so this may be called only once construction is past that point.
    Ref<ui::TableItemDataSource> createDataSource() override { return std::make_shared<NamesDataSource>(names); }
    // Records the address instead of going anywhere, so a tap leaves the list on screen for the
    // rest of the test.
    void openURL(const std::string& url) override { opened.push_back(url); }
};

class TableViewControllerTest : public ui::testing::ScreenTest {
protected:
    Ref<ui::Window> window = nullptr;
    Ref<ui::NavigationController> navigation;

    Ref<NamesController> pushList(const std::string& path) {
        // The window and its stack are built on the first call only; later lists are pushed on top
        // of the earlier ones. The blank root controller leaves something beneath the list when it
        // is popped.
        if (!window) {
            window = makeWindow();
            navigation = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
            window->setRootViewController(navigation);
        }
        auto list = NamesController::create(server().url(path));
        navigation->pushViewController(list, false);
        // Pending view updates are carried out here, so the list is on screen and in its first
        // state when the caller gets it.
        ui::View::flushPendingUpdates();
        return list;
    }
    bool settle(const Ref<NamesController>& list) {
        // The order matters: the model finishes first, then work queued by that finish runs, then
        // the views are brought up to date. The result tells only that loading stopped, not that
        // it succeeded; a failed load settles as well.
        const bool done = runUntil([&] { return !list->names->isLoading(); });
        runUntilIdle();
        ui::View::flushPendingUpdates();
        return done;
    }
};

TEST_F(TableViewControllerTest, AListLoadsOnAppearanceShowsItsRowsAndReloadsWhenPulledDown) {
    // Holding the answer keeps the list in its loading state for as long as the checks need.
    server().route("/names", {.body = "apple\npear\n", .hold = true});
    auto list = pushList("/names");
    EXPECT_EQ(list->viewState(), ui::ModelViewState::Loading);
    EXPECT_EQ(list->statusTitle(), "正在加载...");
    EXPECT_TRUE(ui::testing::findViewByText(*window, "正在加载..."));

    // The request travels while the loop runs, so the test waits until the server really holds it
    // before letting it go.
    ASSERT_TRUE(runUntil([&] { return server().heldCount("/names") == 1; }));
    server().release("/names");
    ASSERT_TRUE(settle(list));
    EXPECT_EQ(list->viewState(), ui::ModelViewState::Content);
    EXPECT_EQ(list->statusTitle(), "");
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 2u);
    EXPECT_TRUE(ui::testing::screenshot("/tmp/i17-list.png"));

    ui::testing::tap(*ui::testing::findViewByText(*window, "pear"));
    EXPECT_EQ(list->opened, std::vector<std::string>{"zumaro://item/pear"});

    // A short pull does nothing; a long one reloads, keeping the rows on screen meanwhile.
    server().route("/names", {.body = "apple\npear\nplum\n", .hold = true});
    // 30 stays short of the trigger and 80 passes it, so only the second pull starts a load.
    ui::testing::pullDown(*list->tableView(), 30);
    EXPECT_FALSE(list->names->isLoading());
    ui::testing::pullDown(*list->tableView(), 80);
    EXPECT_TRUE(list->isReloading());
    EXPECT_EQ(list->refreshHeaderText(), "正在刷新...");
    EXPECT_EQ(list->viewState(), ui::ModelViewState::Content);
    ASSERT_TRUE(runUntil([&] { return server().heldCount("/names") == 1; }));
    server().release("/names");
    ASSERT_TRUE(settle(list));
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 3u);
    EXPECT_EQ(list->refreshHeaderText(), "下拉可以刷新");
    // One request for the first load and one for the long pull; the short pull sent none.
    EXPECT_EQ(server().requestCount("/names"), 2u);
}

TEST_F(TableViewControllerTest, EmptyAndErrorStatesAndAReloadThatRecovers) {
    server().route("/empty", {.body = ""});
    auto empty = pushList("/empty");
    ASSERT_TRUE(settle(empty));
    EXPECT_EQ(empty->viewState(), ui::ModelViewState::Empty);
    EXPECT_EQ(empty->statusTitle(), "没有内容");

    server().route("/broken", {.status = 500});
    auto broken = pushList("/broken");
    ASSERT_TRUE(settle(broken));
    EXPECT_EQ(broken->viewState(), ui::ModelViewState::Error);
    EXPECT_EQ(broken->statusTitle(), "加载失败");
    ASSERT_TRUE(broken->modelError());
    // An HTTP failure carries its status as the error code, so 500 arrives unchanged.
    EXPECT_EQ(broken->modelError()->error.code, 500);
    EXPECT_TRUE(ui::testing::screenshot("/tmp/i17-error.png"));

    // The new route replaces the failing one, and the same controller is used again: a successful
    // reload must clear the stored error, not merely change the state.
    server().route("/broken", {.body = "back\n"});
    broken->reload();
    ASSERT_TRUE(settle(broken));
    EXPECT_EQ(broken->viewState(), ui::ModelViewState::Content);
    EXPECT_FALSE(broken->modelError());
}

TEST_F(TableViewControllerTest, APullPastTheTriggerHoldsTheHeaderWithTheInsetWhileLoadingAndReleasesItAfter) {
    server().route("/names", {.body = "apple\npear\n"});
    auto list = pushList("/names");
    ASSERT_TRUE(settle(list));
    const auto& table = list->tableView();
    // The resting inset is remembered so that the later checks measure the change and do not
    // depend on what the screen starts with.
    const double top = table->contentInset().top;

    server().route("/names", {.body = "apple\npear\nplum\n", .hold = true});
    ui::testing::pullDown(*table, 80);
    ASSERT_TRUE(list->isRefreshing());
    EXPECT_EQ(table->contentInset().top, top + 60) << "the inset holds the header";
    // The content offset at rest is the negative of the top inset. With a resting top of 0, the
    // held header gives an inset of 60 and an offset of -60, so the list stops just below the
    // header.
    EXPECT_EQ(table->contentOffset().y, -top - 60) << "settled on the header, not back at the top";
    auto header = ui::testing::findViewByText(*window, "正在刷新...");
    ASSERT_TRUE(header);
    // In the table's own coordinates the offset is the top of the visible area, so a header
    // starting at or below it has not been scrolled out above.
    const gfx::Rect shown = header->convertRectToView(header->bounds(), table.get());
    EXPECT_GE(shown.minY(), table->contentOffset().y) << "the header is in view";

    ASSERT_TRUE(runUntil([&] { return server().heldCount("/names") == 1; }));
    server().release("/names");
    ASSERT_TRUE(settle(list));
    EXPECT_FALSE(list->isRefreshing());
    EXPECT_EQ(table->contentInset().top, top) << "released";
    EXPECT_EQ(table->contentOffset().y, -top);
    EXPECT_EQ(table->numberOfRowsInSection(0), 3u);

    // A reload that fails releases it too.
    server().route("/names", {.status = 500});
    ui::testing::pullDown(*table, 80);
    ASSERT_TRUE(settle(list));
    EXPECT_EQ(table->contentInset().top, top);
}

TEST_F(TableViewControllerTest, TheErrorStatusViewReloadsOnATapAndOnAPullTheEmptyOneDoesNot) {
    // The route keeps failing, so every reload returns to the error state and the request count
    // rises by exactly one each time: 1, 2, 3.
    server().route("/broken", {.status = 500});
    auto broken = pushList("/broken");
    ASSERT_TRUE(settle(broken));
    ASSERT_EQ(broken->viewState(), ui::ModelViewState::Error);
    EXPECT_EQ(broken->statusSubtitle(), "下拉或点击重新加载");

    // A tap on its text.
    ui::testing::tap(*ui::testing::findViewByText(*window, "加载失败"));
    ASSERT_TRUE(settle(broken));
    EXPECT_EQ(server().requestCount("/broken"), 2u);

    // A pull down over it.
    EXPECT_TRUE(ui::testing::swipeGesture(*broken->statusView(), ui::SwipeDirectionDown));
    ASSERT_TRUE(settle(broken));
    EXPECT_EQ(server().requestCount("/broken"), 3u);

    server().route("/broken", {.body = "back\n"});
    // The second line of text reacts to a tap just as the title did.
    ui::testing::tap(*ui::testing::findViewByText(*window, "下拉或点击重新加载"));
    ASSERT_TRUE(settle(broken));
    EXPECT_EQ(broken->viewState(), ui::ModelViewState::Content);

    // "没有内容" offers nothing: a tap there loads nothing.
    server().route("/empty", {.body = ""});
    auto empty = pushList("/empty");
    ASSERT_TRUE(settle(empty));
    ASSERT_EQ(empty->viewState(), ui::ModelViewState::Empty);
    ui::testing::tap(*ui::testing::findViewByText(*window, "没有内容"));
    // Running until idle gives a load wrongly started by the tap the chance to reach the server
    // before the requests are counted.
    ASSERT_TRUE(settle(empty));
    EXPECT_EQ(server().requestCount("/empty"), 1u);
}

TEST_F(TableViewControllerTest, OneSwitchShowsTheLoadingOverlayForFirstLoadsAndReloadsButNotForAPull) {
    server().route("/names", {.body = "apple\n", .hold = true});
    // The screen is built by hand because pushList would push at once, and the overlay has to be
    // switched on before the first load begins.
    window = makeWindow();
    navigation = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
    window->setRootViewController(navigation);
    auto list = NamesController::create(server().url("/names"));
    list->setShowsLoadingHUD(true, "努力加载中");
    navigation->pushViewController(list, false);
    ui::View::flushPendingUpdates();

    ASSERT_TRUE(list->loadingHUD());
    EXPECT_TRUE(ui::testing::findViewByText(*window, "努力加载中"));
    EXPECT_EQ(list->statusTitle(), "") << "the overlay stands for the status view's spinner";
    ASSERT_TRUE(runUntil([&] { return server().heldCount("/names") == 1; }));
    server().release("/names");
    ASSERT_TRUE(settle(list));
    EXPECT_FALSE(list->loadingHUD());
    // The controller lets go of its overlay first, and time is moved on before the window is
    // searched, so the view itself must be gone as well.
    ui::testing::advance(1);
    EXPECT_FALSE(ui::testing::findViewOfType<ui::ProgressHUD>(*window)) << "gone from the screen";

    list->reload();
    // The overlay follows the start of the load, which need not happen inside reload(), so the
    // check waits for it.
    EXPECT_TRUE(runUntil([&] { return list->loadingHUD() != nullptr; })) << "a reload shows it once it starts";
    ASSERT_TRUE(runUntil([&] { return server().heldCount("/names") == 1; }));
    server().release("/names");
    ASSERT_TRUE(settle(list));
    EXPECT_FALSE(list->loadingHUD());

    ui::testing::pullDown(*list->tableView(), 80);
    EXPECT_TRUE(list->isRefreshing());
    EXPECT_FALSE(list->loadingHUD()) << "the pull-down header shows that load";
    ASSERT_TRUE(runUntil([&] { return server().heldCount("/names") == 1; }));
    server().release("/names");
    ASSERT_TRUE(settle(list));
}

TEST_F(TableViewControllerTest, PoppingMidLoadCancelsTheModel) {
    server().route("/slow", {.body = "late\n", .hold = true});
    auto list = pushList("/slow");
    // A reference of its own keeps the model alive for inspection after the controller has gone.
    auto model = list->names;
    // Waiting for the held request makes sure the load is really under way when the screen is
    // popped.
    ASSERT_TRUE(runUntil([&] { return server().heldCount("/slow") == 1; }));
    navigation->popViewControllerAnimated(false);
    list.reset();  // the stack held the last reference
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(model->cancels, 1);
    // Only now does the server answer. Had the cancelled load still been listening, names would
    // contain "late".
    server().release("/slow");
    runUntilIdle();
    EXPECT_TRUE(model->names.empty());  // the answer went nowhere
}

TEST_F(TableViewControllerTest, SectionedItemsAndTheMoreRow) {
    auto sections = ui::SectionedDataSource::create();
    // Titles and item lists run in parallel by index: "Fruit" has two rows, and the untitled
    // section holds the single more button.
    sections->sections = {"Fruit", ""};
    auto more = ui::TableMoreButton::create("More");
    int tapped = 0;
    auto action = ui::TableSubtitleItem::create("Banana", "yellow");
    // The action captures the counter by reference, so it may run only while this test's locals
    // exist.
    action->action = [&](ui::TableItem&) { ++tapped; };
    sections->items = {{ui::TableTextItem::create("Apple"), action}, {more}};
    auto controller = ui::TableViewController::create(ui::TableViewStyle::Grouped);
    // The data source has no model, so nothing is loaded and the content state is reached as soon
    // as the views are updated.
    controller->setDataSource(sections);
    window = makeWindow();
    window->setRootViewController(controller);
    ui::View::flushPendingUpdates();
    EXPECT_EQ(controller->viewState(), ui::ModelViewState::Content);
    EXPECT_EQ(controller->tableView()->numberOfSections(), 2u);
    EXPECT_EQ(controller->tableView()->rectForRowAtIndexPath({0, 1}).size.height, 64);
    ui::testing::tap(*ui::testing::findViewByText(*window, "Banana"));
    EXPECT_EQ(tapped, 1);
    // The item is looked up by identity and gives section first, then row: the second section's
    // first row is {1, 0}.
    EXPECT_EQ(sections->indexPathOfItem(*more), ui::IndexPath({1, 0}));
}

}  // namespace

namespace {

// A list that records the keyboard hooks it hears, as "<hook> <keyboard top>".
class KeyboardListController : public NamesController {
public:
    // Friendship is not inherited, so the derived class repeats it. The inherited constructor
    // stays protected, and create() is redefined so that it makes this type.
    friend struct ui::Access;
    static Ref<KeyboardListController> create(std::string url) { return ui::makeRef<KeyboardListController>(std::move(url)); }
    std::vector<std::string> heard;

protected:
    using NamesController::NamesController;
    void keyboardWillAppear(bool, const gfx::Rect& bounds) override { record("willAppear", bounds); }
    void keyboardDidAppear(bool, const gfx::Rect& bounds) override { record("didAppear", bounds); }
    void keyboardWillDisappear(bool, const gfx::Rect& bounds) override { record("willDisappear", bounds); }
    void keyboardDidDisappear(bool, const gfx::Rect& bounds) override { record("didDisappear", bounds); }

private:
    void record(const char* hook, const gfx::Rect& bounds) {
        // The top is cut to a whole number, so a keyboard starting at 264.0 is recorded as
        // "willAppear 264" and entries compare as exact text.
        heard.push_back(std::string(hook) + " " + std::to_string(static_cast<int>(bounds.y())));
    }
};

}  // namespace

TEST_F(TableViewControllerTest, TheKeyboardHooksHearTheKeyboardOnlyWhenAskedAndWhileOnScreen) {
    server().route("/names", {.body = "apple\n"});
    window = makeWindow();
    navigation = ui::NavigationController::createWithRootViewController(ui::ViewController::create());
    window->setRootViewController(navigation);
    auto list = KeyboardListController::create(server().url("/names"));
    navigation->pushViewController(list, false);
    // Moving time on lets the push finish, so the list counts as being on screen before the
    // keyboard is used.
    advance(1);
    auto field = ui::TextField::create({10, 10, 200, 30});
    list->view()->addSubview(field);
    // Time moves on after each change so that the keyboard's move completes and the "did" hooks
    // can follow the "will" hooks. A failed assertion in here leaves only the lambda, not the
    // test.
    const auto showAndHide = [&](const Ref<ui::TextField>& input) {
        ASSERT_TRUE(input->becomeFirstResponder());
        advance(1);
        ASSERT_TRUE(input->resignFirstResponder());
        advance(1);
    };
    showAndHide(field);
    // Nothing is heard before the switch is turned on, even though the list is on screen and holds
    // the field.
    EXPECT_TRUE(list->heard.empty());

    list->setResizesForKeyboard(true);
    showAndHide(field);
    // Each hook gets the keyboard's bounds at the end of its move: the top is at 264 while it is
    // up and at 480 once it is down.
    EXPECT_EQ(list->heard, (std::vector<std::string>{"willAppear 264", "didAppear 264", "willDisappear 480", "didDisappear 480"}));

    // Off screen it hears nothing, and again on coming back.
    list->heard.clear();
    auto other = ui::ViewController::create();
    navigation->pushViewController(other, false);
    advance(1);
    auto otherField = ui::TextField::create({10, 10, 200, 30});
    other->view()->addSubview(otherField);
    // The keyboard comes and goes for another controller while the list is covered. The check for
    // an empty record comes after the pop, so returning must not replay the missed events either.
    showAndHide(otherField);
    navigation->popViewControllerAnimated(false);
    advance(1);
    EXPECT_TRUE(list->heard.empty());
    showAndHide(field);
    // The switch is still on after the return, so one show and hide again gives the four hooks,
    // without the switch being set a second time.
    EXPECT_EQ(list->heard.size(), 4u);
}
