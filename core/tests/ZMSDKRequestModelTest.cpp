/*
 * Runs a small paging model against a local HTTP server and checks what ZMSDKActionModel and its
 * base do on load, failure, cancel and reset. The model sends a RYXRequest and is its delegate, so
 * the answer comes back through the requestDid... methods, which tell one action delegate and a
 * list of model delegates. Both kinds of delegate write to one shared log, which is how the tests
 * prove the order between them. Some tests call the requestDid... methods directly and need no
 * server answer.
 */
#include "core/ZMSDKRequestModel.h"

#include "core/tests/ApiTestSupport.h"

#include "platform/net/HttpQueue.h"
#include "platform/testing/TestHttpServer.h"
#include "platform/ui/UiClasses.h"

namespace {

using zm::ZMSDKActionModel;
using zm::ZMSDKRequestModel;
using ZMSDKRequestModelLog = std::shared_ptr<std::vector<std::string>>;

// A paging list model: 20 entries a page; the answer's "total_results" is the total.
class TestListModel : public ZMSDKActionModel {
public:
    // The constructor is protected, so create() depends on this friendship to let the ui helpers
    // build the object.
    friend struct ui::Access;
    static rt::Ref<TestListModel> create() { return ui::makeRef<TestListModel>(); }

    std::uint32_t pageSize() const override { return 20; }
    // Both arguments are ignored. The isLoading() guard makes a second call during a load do
    // nothing, and sent rises only when a request really goes out, so tests can count on it.
    void load(ui::ModelCachePolicy, bool) override {
        if (isLoading())
            return;
        auto request = zm::RYXRequest::requestWithMethod("zumaro.items.get");
        request->setNeedsUserSession(false);
        // lock() gives a null pointer unless a shared pointer owns the model, so the model must be
        // made through create() and not on the stack.
        request->setDelegate(weak_from_this().lock());
        // The selectors must be in place before sendRequest(), or the start of the request would
        // have no method to call on the model.
        setRYXRequestSelectors(request);
        request->sendRequest();
        ++sent;
    }
    // The total and the page are set before the base method runs, because the base tells the
    // delegates and they should already see the new values. With a total of 41 on a fresh model,
    // the page goes from 0 to 1 and hasNextPage() is true. The total is read directly from
    // responseJSON(), without the outer "items_get_response" key that the server sends.
    void requestDidFinishLoad(rt::Ref<rt::Object> request) override {
        auto* ryx = dynamic_cast<zm::RYXRequest*>(request.get());
        setTotalCount(static_cast<std::int32_t>(ryx->responseJSON()["total_results"].intValue()));
        setCurrentPage(currentPage() + 1);
        ZMSDKActionModel::requestDidFinishLoad(std::move(request));
    }

    int sent = 0;

protected:
    TestListModel() = default;
};

// Writes the model callbacks to the shared log by name. lastError keeps the latest failure and is
// not cleared by a later success.
class RecordingModelDelegate : public ui::ModelDelegate {
public:
  explicit RecordingModelDelegate(ZMSDKRequestModelLog log) : m_log(std::move(log)) {}
  void modelDidStartLoad(ui::Model&) override { m_log->push_back("modelDidStartLoad"); }
  void modelDidFinishLoad(ui::Model&) override { m_log->push_back("modelDidFinishLoad"); }
  void modelDidFailLoadWithError(ui::Model&, const ui::ModelError& error) override {
      m_log->push_back("modelDidFailLoadWithError");
      lastError = error;
    }
    void modelDidCancelLoad(ui::Model&) override { m_log->push_back("modelDidCancelLoad"); }
    ui::ModelError lastError;

private:
  ZMSDKRequestModelLog m_log;
};

// An action delegate that answers only some of the action selectors.
class RecordingActionDelegate : public rt::Object {
public:
    void started(rt::Ref<rt::Object>) { log->push_back("action started"); }
    void failed(rt::Ref<rt::Object>) { log->push_back("action failed"); }
    void cancelled(rt::Ref<rt::Object>) { log->push_back("action cancelled"); }
    // Only methods listed here can be found by selector. "finished:" is left out on purpose of the
    // tests: the fixture still sets it as the finish selector, so a finished load must pass over
    // it quietly and leave no action entry in the log.
    static void describeClass(rt::ClassDescription<RecordingActionDelegate>& d) {
        d.method("started:", &RecordingActionDelegate::started)
            .method("failed:", &RecordingActionDelegate::failed)
            .method("cancelled:", &RecordingActionDelegate::cancelled);
    }
    // Null until SetUp assigns it, and the methods above use it without a check, so it must be set
    // before any action arrives.
    ZMSDKRequestModelLog log;
};

class ZMSDKRequestModelTest : public coretest::ApiTest {
protected:
    // Points the endpoints at the local server before any model loads, then joins both delegates
    // to the same log. The fixture holds the strong references to the delegates, and they must
    // last as long as a test expects callbacks.
    void SetUp() override {
        ApiTest::SetUp();
        ui::registerClasses();
        rt::registerClass<TestListModel, ZMSDKActionModel>("TestListModel");
        rt::registerClass<RecordingActionDelegate>("RecordingActionDelegate");
        useEndpoints(server.url());
        model = TestListModel::create();
        delegate = std::make_shared<RecordingModelDelegate>(log);
        model->addDelegate(delegate);
        action = std::make_shared<RecordingActionDelegate>();
        action->log = log;
        model->setActionDelegate(action);
        model->setActionStartSelector("started:");
        model->setActionFinishedSelector("finished:");  // not answered by the delegate
        model->setActionFailedSelector("failed:");
        model->setActionCanceledSelector("cancelled:");
    }

    // Scripts the router's answer, for example {"items_get_response":{"total_results":41}} for a
    // total of 41. With hold set, the answer waits until the test releases it, which keeps a load
    // in flight for as long as needed.
    void answerTotal(int total, bool hold = false) {
        server.route("/router/rest", {.body = R"({"items_get_response":{"total_results":)" + std::to_string(total) + "}}",
                                      .contentType = "application/json",
                                      .hold = hold});
    }

    zmtest::TestHttpServer server;
    ZMSDKRequestModelLog log = std::make_shared<std::vector<std::string>>();
    rt::Ref<TestListModel> model;
    std::shared_ptr<RecordingModelDelegate> delegate;
    rt::Ref<RecordingActionDelegate> action;
};

// Two pages of 20 cover 40 entries, so a total of 40 has no next page and 41 has one. The
// 0xFFFFFFFF case guards the multiplication: the true product is 85899345900, but in 32 bits it
// wraps to -20 when read as signed, which would seem to be below 2000000000. A negative total
// counts as empty.
TEST_F(ZMSDKRequestModelTest, PagingFollowsTheTotalWithoutOverflow) {
    struct Case {
        std::uint32_t page;
        std::int32_t total;
        bool next;
    };
    // The list model pages by 20.
    for (const Case& c : {Case{0, 0, false}, Case{2, 40, false}, Case{2, 41, true}, Case{0, 1, true},
                          Case{0xFFFFFFFFu, 2000000000, false}, Case{0, -5, false}}) {
        model->setCurrentPage(c.page);
        model->setTotalCount(c.total);
        EXPECT_EQ(model->hasNextPage(), c.next) << c.page << " " << c.total;
    }
    // Without paging every non-empty total has a next page.
    auto base = ZMSDKRequestModel::create();
    base->setTotalCount(3);
    EXPECT_TRUE(base->hasNextPage());
    base->setTotalCount(0);
    EXPECT_FALSE(base->hasNextPage());
}

TEST_F(ZMSDKRequestModelTest, ALoadTellsTheActionDelegateThenTheModelDelegatesInOrder) {
    answerTotal(41);
    EXPECT_FALSE(model->isLoaded());
    model->load(ui::ModelCachePolicyDefault, false);
    // The answer arrives through the run loop, so nothing about the result may be checked before
    // this wait ends.
    ASSERT_TRUE(runUntil([&] { return model->isLoaded(); }));
    EXPECT_EQ(*log, (std::vector<std::string>{"action started", "modelDidStartLoad", "modelDidFinishLoad"}));
    EXPECT_FALSE(model->isLoading());
    EXPECT_TRUE(model->isOutdated());  // always, even right after a load
    EXPECT_EQ(model->currentPage(), 1u);
    EXPECT_EQ(model->totalCount(), 41);
    EXPECT_TRUE(model->hasNextPage());
    ASSERT_TRUE(model->loadedTime() && model->requestStartedTime());
    // An exact comparison is possible because the time comes from the test clock and not from the
    // real one.
    EXPECT_EQ(model->loadedTime()->timeIntervalSince1970(), zmtest::kTestEpoch);

    model->reset();
    EXPECT_FALSE(model->isLoaded());
    EXPECT_EQ(model->currentPage(), 0u);
    EXPECT_EQ(model->totalCount(), 0);
    EXPECT_FALSE(model->requestStartedTime());
}

TEST_F(ZMSDKRequestModelTest, AServiceErrorReachesTheDelegatesWithItsErrorObject) {
    server.route("/router/rest", {.body = R"({"error_response":{"code":15,"msg":"Remote service error"}})",
                                  .contentType = "application/json"});
    model->load(ui::ModelCachePolicyDefault, false);
    // A failed load never sets isLoaded(), so the fourth log entry is the sign that the failure
    // has been fully reported.
    ASSERT_TRUE(runUntil([&] { return log->size() == 4; }));
    EXPECT_EQ(*log, (std::vector<std::string>{"action started", "modelDidStartLoad", "action failed",
                                              "modelDidFailLoadWithError"}));
    auto response = std::dynamic_pointer_cast<zm::ZMErrorResponse>(delegate->lastError.object);
    ASSERT_TRUE(response);
    // The service sends the code as the number 15, while the error object hands it out as text.
    EXPECT_EQ(response->code(), "15");
    EXPECT_FALSE(model->isLoading());
    EXPECT_FALSE(model->isLoaded());
}

TEST_F(ZMSDKRequestModelTest, AFailureWithoutAnErrorObjectGetsTheFallbackError) {
    auto bare = zm::RYXRequest::requestWithMethod("zumaro.items.get");
    // One object is a request that was never sent and so carries no error answer, the other is no
    // request at all. Both must lead to the same fallback error with code 0 and no object.
    const rt::Ref<rt::Object> others[] = {bare, std::make_shared<rt::Object>()};
    for (const auto& request : others) {
        model->requestDidLoadFailed(request);
        EXPECT_EQ(delegate->lastError.error.domain, ZMSDKRequestModel::kErrorDomain);
        EXPECT_EQ(delegate->lastError.error.code, 0);
        EXPECT_FALSE(delegate->lastError.object);
    }
}

TEST_F(ZMSDKRequestModelTest, CancelReallyEndsLoadingAndTheModelCanLoadAgain) {
    answerTotal(5, /*hold=*/true);
    model->load(ui::ModelCachePolicyDefault, false);
    ASSERT_TRUE(runUntil([&] { return model->isLoading(); }));
    // Waiting until the server has the request makes sure that cancel() meets an exchange in
    // flight and not one still in the queue.
    ASSERT_TRUE(server.waitForRequests(1));
    model->load(ui::ModelCachePolicyDefault, false);  // already loading: nothing more is sent
    EXPECT_EQ(model->sent, 1);

    model->cancel();
    // Checked without running the loop: cancel() must have ended the load and told the delegates
    // by the time it returns.
    EXPECT_FALSE(model->isLoading());
    EXPECT_FALSE(model->loadingRequest());
    EXPECT_EQ(log->back(), "modelDidCancelLoad");
    EXPECT_EQ(log->at(log->size() - 2), "action cancelled");

    // The cancelled exchange delivers nothing, even when its answer comes.
    server.release("/router/rest");
    auto queue = zm::RYXRequest::queue();
    // An empty queue and an idle loop give a late callback every chance to run before the checks
    // below.
    ASSERT_TRUE(runUntil([&] { return queue->runningCount() == 0 && queue->waitingCount() == 0; }));
    runUntilIdle();
    const auto afterCancel = *log;
    EXPECT_FALSE(model->isLoaded());

    answerTotal(5);
    model->load(ui::ModelCachePolicyDefault, false);
    EXPECT_EQ(model->sent, 2);
    ASSERT_TRUE(runUntil([&] { return model->isLoaded(); }));
    // Only entries added after the snapshot are compared, so the first load and its cancel don't
    // count here.
    EXPECT_EQ(std::vector<std::string>(log->begin() + afterCancel.size(), log->end()),
              (std::vector<std::string>{"action started", "modelDidStartLoad", "modelDidFinishLoad"}));
    model->cancel();  // idle: nothing to report
    EXPECT_EQ(log->back(), "modelDidFinishLoad");
}

TEST_F(ZMSDKRequestModelTest, ASecondStartReplacesTheHeldRequestAndOnlyRequestsGetSelectors) {
    auto first = zm::RYXRequest::requestWithMethod("a.b");
    auto second = zm::RYXRequest::requestWithMethod("a.c");
    model->requestDidStartLoad(first);
    model->requestDidStartLoad(second);
    EXPECT_EQ(model->loadingRequest(), second);

    model->setRYXRequestSelectors(first);
    EXPECT_EQ(first->requestDidStartSelector(), "requestDidStartLoad:");
    EXPECT_EQ(first->requestDidFinishSelector(), "requestDidFinishLoad:");
    EXPECT_EQ(first->requestDidFailedSelector(), "requestDidLoadFailed:");
    model->setRYXRequestSelectors(std::make_shared<rt::Object>());  // left alone, no harm
    model->setActionDelegate(nullptr);
    // With the action delegate set to null, finishing must still end the load.
    model->requestDidFinishLoad(second);
    EXPECT_FALSE(model->isLoading());
}

TEST_F(ZMSDKRequestModelTest, DelegatesThatAreGoneAreSkipped) {
    auto second = std::make_shared<RecordingModelDelegate>(log);
    model->addDelegate(second);
    model->addDelegate(second);
    // The count is the fixture's delegate plus this one: adding the same delegate twice keeps one
    // entry.
    EXPECT_EQ(model->delegates().size(), 2u);
    // This drops the last strong reference. The model doesn't keep delegates alive, so one cancel
    // entry, not two, is expected below. The null request shows that the cancel path doesn't need
    // one.
    second.reset();
    model->requestDidCancelLoad(nullptr);
    EXPECT_EQ(*log, (std::vector<std::string>{"action cancelled", "modelDidCancelLoad"}));
    model->removeDelegate(delegate.get());
    EXPECT_TRUE(model->delegates().empty());
}

}  // namespace
