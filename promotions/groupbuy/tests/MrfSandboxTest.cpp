/*
 * Runs the group buy model and the join utility against a sandbox server, so that requests,
 * parsing and callbacks are exercised together. SetUp starts the server and points the web host
 * setting at it; a listener then records the callbacks that arrive by selector. The tests ask for
 * something, turn the loop with runUntil until a counter or a loading flag changes, and compare
 * what the model or the answer holds with the expected sandbox data.
 */
#include "models/tests/RequestTestSupport.h"

#include "core/RYXRequest.h"
#include "models/ZMMrfItem.h"
#include "models/ZMMrfJoinResult.h"
#include "platform/foundation/UserDefaults.h"
#include "promotions/groupbuy/GroupBuyClasses.h"
#include "models/MrfJoinTexts.h"
#include "promotions/groupbuy/ZMMrfModel.h"
#include "models/ZMMrfUtility.h"

namespace {

using zm::ZMMrfModel;

// Delegate for the model and for the join utility. Failures of both kinds raise the same counter,
// so one check for zero covers them, while joins keeps the answered requests so that a test can
// read their JSON.
class SandboxModelListener : public rt::Object {
public:
    void success() { ++successes; }
    void failed(fnd::Value) { ++failures; }
    void cats() { ++catReports; }
    void joined(rt::Ref<zm::RYXRequest> request) { joins.push_back(request); }
    void joinFailed(fnd::Value) { ++failures; }
    // Callbacks are configured as selector strings, so a method is reached under the name bound
    // here. A colon stands for an argument: "failed:" takes one, "success" none.
    static void describeClass(rt::ClassDescription<SandboxModelListener>& d) {
        d.method("success", &SandboxModelListener::success)
            .method("failed:", &SandboxModelListener::failed)
            .method("cats", &SandboxModelListener::cats)
            .method("joined:", &SandboxModelListener::joined)
            .method("joinFailed:", &SandboxModelListener::joinFailed);
    }
    int successes = 0, failures = 0, catReports = 0;
    std::vector<rt::Ref<zm::RYXRequest>> joins;
};

class MrfSandboxTest : public modeltest::ShoppingRequestTest {
protected:
    void SetUp() override {
        ShoppingRequestTest::SetUp();
        zm::groupbuy::registerClasses();
        rt::registerClass<SandboxModelListener>("MrfSandboxTestListener");
        startSandbox();
        fnd::Value settings = fnd::Settings::shared().all();
        fnd::Value services = settings["appServices"];
        // Host and port are read from the running sandbox, so this has to follow startSandbox and
        // come before a model is made.
        services.set("mainWebHost", sandbox->host() + ":" + std::to_string(sandbox->port()));
        settings.set("appServices", services);
        writeBundleFile("settings.json", fnd::Json::write(settings));
        fnd::UserDefaults::standardUserDefaults().setObjectForKey(fnd::Value("杭州"), ZMMrfModel::kGPSCityKey);
    }
    rt::Ref<ZMMrfModel> makeModel() {
        auto model = ZMMrfModel::create();
        model->setDelegate(listener);
        model->loadCurrentCatItemsSuccess = "success";
        model->loadCurrentCatItemsFailed = "failed:";
        model->loadMrfCatSuccess = "cats";
        return model;
    }
    // Asks for more until the current category is finished; answers how many steps it took.
    int pageToTheEnd(const rt::Ref<ZMMrfModel>& model) {
        // A category that is already finished takes no step. The limit of 50 ends the loop if the
        // finished state is not reached.
        int steps = 0;
        while (!model->isCurrentCatItemsLoadFinished() && steps < 50) {
            // Both counters are added up so that a failed page ends the wait as well as a loaded
            // one.
            const int before = listener->successes + listener->failures;
            model->loadMoreItemsForCat(model->currentCat());
            // EXPECT is used because the ASSERT macros return without a value and do not compile
            // in a function that returns int.
            EXPECT_TRUE(runUntil([&] { return listener->successes + listener->failures > before; }));
            ++steps;
        }
        return steps;
    }

    rt::Ref<SandboxModelListener> listener = std::make_shared<SandboxModelListener>();
};

TEST_F(MrfSandboxTest, EveryCategoryPagesToItsEnd) {
    auto model = makeModel();
    // The test has requested nothing yet: the model starts its first load by itself.
    ASSERT_TRUE(runUntil([&] { return listener->successes > 0; }));
    pageToTheEnd(model);
    EXPECT_EQ(model->currentItemDetailArray().size(), 34u);  // 24 + 10 ids over the categories
    EXPECT_EQ(listener->failures, 0);

    // Category 13 is empty and must still reach the finished state with zero items.
    const std::pair<const char*, std::size_t> categories[] = {{"11", 24}, {"12", 10}, {"13", 0}};
    for (const auto& [category, count] : categories) {
        model->showItemsOfCat(category);
        pageToTheEnd(model);
        EXPECT_EQ(model->currentItemDetailArray().size(), count) << category;
        EXPECT_TRUE(model->isCurrentCatItemsLoadFinished()) << category;
    }
    const auto& first = model->detailsOfCat("11").front();
    EXPECT_EQ(first->item_id(), 2001);
    EXPECT_EQ(first->original_price(), 5700);
    EXPECT_EQ(first->activity_price(), 4560);
}

TEST_F(MrfSandboxTest, CityLifeOfSixAndOfFewerItems) {
    auto model = makeModel();
    const std::pair<const char*, std::size_t> cities[] = {{"杭州", 6}, {"上海", 4}};
    for (const auto& [city, count] : cities) {
        // Both cities are shown under category 200. Without clearing it first, the six items of
        // the first city could be counted in with the four of the second.
        model->clearDataForCat("200");
        model->setCurrentCity(city);
        model->showItemsOfCat("200");
        // Waits on the loading flag instead of the listener's counters, so a load that has already
        // ended passes at once.
        ASSERT_TRUE(runUntil([&] { return !model->isCurrentCatItemsLoading(); }));
        while (!model->isCurrentCatItemsLoadFinished()) {
            model->loadMoreItemsForCat("200");
            ASSERT_TRUE(runUntil([&] { return !model->isCurrentCatItemsLoading(); }));
        }
        EXPECT_EQ(model->currentItemDetailArray().size(), count) << city;
    }
}

TEST_F(MrfSandboxTest, TheCategoryFileComesFromTheWebHost) {
    auto model = ZMMrfModel::create(true);
    model->setDelegate(listener);
    model->loadMrfCatSuccess = "cats";
    model->loadMirafeoCats();
    ASSERT_TRUE(runUntil([&] { return listener->catReports == 1; }));
    ASSERT_EQ(model->mrfCats().size(), 5u);
    EXPECT_EQ(model->mrfCats()[2]["title"].stringValue(), "美食");
}

TEST_F(MrfSandboxTest, JoiningAnswersEveryResultCode) {
    auto utility = zm::ZMMrfUtility::create();
    utility->setDelegate(listener);
    utility->joinGroupSuccessSelector = "joined:";
    utility->joinGroupFailedSelector = "joinFailed:";
    const std::pair<std::int64_t, const char*> cases[] = {
        {2001, "SUCCESS_APPLY"}, {2002, "ORDER_MADE"}, {2003, "IS_XIAOER"}, {2010, "BUSY"}, {2011, "SOMETHING_NEW"}};
    for (const auto& [id, code] : cases) {
        auto item = zm::ZMModel::model<zm::ZMMrfItem>();
        item->setItem_id(id);
        utility->joinGroupForItem(*item);
        // The count is taken after the request is sent, which relies on the answer arriving while
        // runUntil turns the loop and not inside joinGroupForItem.
        const std::size_t before = listener->joins.size();
        ASSERT_TRUE(runUntil([&] { return listener->joins.size() > before; })) << code;
        auto result = zm::ZMModel::modelWithJSON<zm::ZMMrfJoinResult>(listener->joins.back()->responseJSON()["result"]);
        EXPECT_EQ(result->result_code(), code);
        const auto alert = zm::mrfJoinAlertForResult(*result);
        // A successful join and a code the texts do not know both give no alert; the other three
        // codes here must give one.
        const bool silent = std::string(code) == "SUCCESS_APPLY" || std::string(code) == "SOMETHING_NEW";
        EXPECT_EQ(alert.has_value(), !silent) << code;
        if (std::string(code) == "ORDER_MADE") {
            // The clock (2012-06-11 00:00 UTC) plus 30 minutes, in Shanghai.
            EXPECT_EQ(alert->message, "您已下单，但未付款，请在08:30前付款，否则订单将被关闭。");
            EXPECT_EQ(alert->payURL, zm::RYX::tradePayURL("T2002"));
        }
        if (std::string(code) == "SUCCESS_APPLY") {
            EXPECT_FALSE(result->key().empty());
        }
    }
    // Refusals such as BUSY arrive through "joined:" as result codes, so they do not count as
    // failures.
    EXPECT_EQ(listener->failures, 0);
}

}  // namespace
