/*
 * Checks the life of a model that loads over HTTP: starting, finishing, failing, cancelling,
 * loading more, and being released midway. A small paged model supplies the requests and collects
 * the answers, while a delegate writes each event into a log shared with the fixture, so a test
 * compares whole event sequences. Requests go through the toolkit's shared queue to a local server
 * that can hold an answer back, which lets a test act while a load is surely under way. To prove
 * that nothing was reported, a test must release the held answer and drain the queue first.
 */
#include "platform/ui/URLRequestModel.h"

#include "platform/net/HttpError.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/HttpResponse.h"
#include "platform/testing/LoopTest.h"
#include "platform/testing/TestHttpServer.h"
#include "platform/ui/RequestQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::shared_ptr<std::vector<std::string>>;

// A paged list: each load asks for one page of the list's URL and appends the answer's text.
class PagedModel : public ui::URLRequestModel {
public:
    friend struct ui::Access;
    static ui::Ref<PagedModel> create(std::string url) { return ui::makeRef<PagedModel>(std::move(url)); }

    std::vector<std::string> pages;
    // The page the next request asks for. It moves on only after a successful load, so a failed or
    // cancelled load asks for the same page again.
    int nextPage = 1;

protected:
    explicit PagedModel(std::string url) : m_url(std::move(url)) {}

    // A fresh load starts over at page 1, while loading more carries on: after one finished load,
    // more asks for ?page=2.
    std::optional<net::HttpRequest> requestForLoad(bool more) override {
        if (!more)
            nextPage = 1;
        return net::HttpRequest(m_url + "?page=" + std::to_string(nextPage));
    }
    // Replaces the pages on a fresh load and appends when loading more. The base comes last, so
    // isLoadingMore() still describes this load and the pages are in place before the base does
    // its part.
    void requestDidFinishLoad(const net::HttpResponse& response) override {
        if (!isLoadingMore())
            pages.clear();
        // An answer without readable text still counts as a page, stored as an empty string.
        pages.push_back(response.text().value_or(""));
        ++nextPage;
        ui::URLRequestModel::requestDidFinishLoad(response);
    }

private:
    std::string m_url;
};

// Turns model callbacks into words in a shared log, so both the order and the absence of events
// can be compared.
class RecordingDelegate : public ui::ModelDelegate {
public:
    explicit RecordingDelegate(Log log) : m_log(std::move(log)) {}
    void modelDidStartLoad(ui::Model&) override { m_log->push_back("start"); }
    void modelDidFinishLoad(ui::Model&) override { m_log->push_back("finish"); }
    void modelDidFailLoadWithError(ui::Model&, const ui::ModelError& error) override {
        m_log->push_back("fail");
        lastError = error.error;
    }
    void modelDidCancelLoad(ui::Model&) override { m_log->push_back("cancel"); }
    fnd::Error lastError;

private:
    Log m_log;
};

class URLRequestModelTest : public zmtest::LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        model = PagedModel::create(server.url("/items"));
        delegate = std::make_shared<RecordingDelegate>(log);
        model->addDelegate(delegate);
    }

    // Sets what /items answers from now on. With hold, the request reaches the server but gets no
    // answer until release().
    void answer(std::string body, bool hold = false) {
        server.route("/items", {.body = std::move(body), .hold = hold});
    }
    // Waits until every exchange of the toolkit's queue is over, then delivers what is left to deliver.
    void drainQueue() {
        auto queue = ui::requestQueue();
        ASSERT_TRUE(runUntil([&] { return queue->runningCount() == 0 && queue->waitingCount() == 0; }));
        runUntilIdle();
    }
    // The events from index start onward; start must not exceed the log's size. With four entries,
    // logSince(2) gives the last two.
    std::vector<std::string> logSince(std::size_t start) const { return {log->begin() + start, log->end()}; }

    // Members are destroyed in reverse order, so the model goes before the server it loads from.
    zmtest::TestHttpServer server;
    Log log = std::make_shared<std::vector<std::string>>();
    ui::Ref<PagedModel> model;
    std::shared_ptr<RecordingDelegate> delegate;
};

TEST_F(URLRequestModelTest, TheQueueHasTheToolkitsSettings) {
    auto queue = ui::requestQueue();
    EXPECT_EQ(queue->name(), ui::kRequestQueueName);
    EXPECT_DOUBLE_EQ(queue->defaultTimeout(), 20.0);
    EXPECT_EQ(queue->maxContentLength(), 0u);
}

TEST_F(URLRequestModelTest, ALoadTellsTheDelegatesInOrderAndRecordsTimeAndCacheKey) {
    answer("first");
    EXPECT_FALSE(model->isLoaded());
    model->load(ui::ModelCachePolicyDefault, false);
    EXPECT_TRUE(model->isLoading());
    EXPECT_FALSE(model->isLoadingMore());
    ASSERT_TRUE(runUntil([&] { return model->isLoaded(); }));
    EXPECT_EQ(*log, (std::vector<std::string>{"start", "finish"}));
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(model->pages, std::vector<std::string>{"first"});
    ASSERT_TRUE(model->loadedTime());
    // The time equals the epoch exactly because the test clock moves only through advance().
    EXPECT_EQ(model->loadedTime()->timeIntervalSince1970(), zmtest::kTestEpoch);
    EXPECT_EQ(model->cacheKey(), server.url("/items") + "?page=1");

    // Outdated only once invalidated; a new load makes it current again.
    EXPECT_FALSE(model->isOutdated());
    // Passing false marks the content outdated but keeps it loaded; passing true, further down,
    // forgets the load, its time state and its key.
    model->invalidate(false);
    EXPECT_TRUE(model->isOutdated());
    EXPECT_TRUE(model->isLoaded());
    advance(60);
    model->load(ui::ModelCachePolicyDefault, false);
    // isLoaded() is still true from the first load, so the wait counts log entries instead: two
    // for each load.
    ASSERT_TRUE(runUntil([&] { return log->size() == 4; }));
    EXPECT_FALSE(model->isOutdated());
    EXPECT_EQ(model->loadedTime()->timeIntervalSince1970(), zmtest::kTestEpoch + 60);

    model->invalidate(true);
    EXPECT_FALSE(model->isLoaded());
    EXPECT_FALSE(model->isOutdated());
    EXPECT_TRUE(model->cacheKey().empty());
}

// A status error carries the toolkit's domain and the HTTP status as its code, while a refused
// connection, which has no status, carries the HTTP layer's domain and its Transport kind.
TEST_F(URLRequestModelTest, FailuresReachTheDelegatesWithTheirError) {
    struct Case {
        const char* name;
        std::string url;
        std::string domain;
        int code;
    };
    server.route("/missing", {.status = 404, .body = "no"});
    const std::string refused = "http://127.0.0.1:" + std::to_string(zmtest::closedLoopbackPort()) + "/items";
    for (const Case& c : {Case{"status", server.url("/missing"), ui::kURLRequestErrorDomain, 404},
                          Case{"refused", refused, std::string(net::kHttpErrorDomain),
                               static_cast<int>(net::HttpErrorKind::Transport)}}) {
        // Both cases share the fixture's log and delegate, so the log must start empty for each.
        log->clear();
        auto failing = PagedModel::create(c.url);
        failing->addDelegate(delegate);
        failing->load(ui::ModelCachePolicyDefault, false);
        ASSERT_TRUE(runUntil([&] { return !failing->isLoading(); })) << c.name;
        EXPECT_EQ(*log, (std::vector<std::string>{"start", "fail"})) << c.name;
        EXPECT_EQ(delegate->lastError.domain, c.domain) << c.name;
        EXPECT_EQ(delegate->lastError.code, c.code) << c.name;
        EXPECT_FALSE(failing->isLoaded()) << c.name;
    }
}

TEST_F(URLRequestModelTest, CancelReallyEndsLoadingAndTheHeldAnswerReportsNothing) {
    answer("held", /*hold=*/true);
    model->load(ui::ModelCachePolicyDefault, false);
    // Cancelling only after the server has the request makes sure there is a held answer to come
    // back late.
    ASSERT_TRUE(server.waitForRequests(1));
    model->load(ui::ModelCachePolicyDefault, false);  // already loading: nothing more is sent
    ASSERT_TRUE(runUntil([&] { return log->size() == 1; }));

    model->cancel();
    // Checked without running the loop: cancel() ends the loading state and tells the delegates
    // before it returns.
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(*log, (std::vector<std::string>{"start", "cancel"}));
    server.release("/items");
    // The released answer gets every chance to arrive here; checking the log sooner would prove
    // nothing.
    drainQueue();
    EXPECT_EQ(log->size(), 2u);
    EXPECT_FALSE(model->isLoaded());
    EXPECT_TRUE(model->pages.empty());
    EXPECT_EQ(server.requestCount("/items"), 1u);

    answer("again");
    model->load(ui::ModelCachePolicyDefault, false);
    ASSERT_TRUE(runUntil([&] { return model->isLoaded(); }));
    EXPECT_EQ(logSince(2), (std::vector<std::string>{"start", "finish"}));
    model->cancel();  // idle: nothing to report
    EXPECT_EQ(log->back(), "finish");
}

TEST_F(URLRequestModelTest, LoadingMoreKeepsTheLoadedTimeAndCacheKey) {
    answer("page");
    model->load(ui::ModelCachePolicyDefault, false);
    ASSERT_TRUE(runUntil([&] { return model->isLoaded(); }));
    const std::string firstKey = model->cacheKey();

    advance(30);
    // Held so that isLoadingMore() can be seen while the second page is still on its way.
    answer("more", /*hold=*/true);
    model->load(ui::ModelCachePolicyDefault, true);
    EXPECT_TRUE(model->isLoadingMore());
    ASSERT_TRUE(server.waitForRequests(2));
    server.release("/items");
    ASSERT_TRUE(runUntil([&] { return !model->isLoading(); }));
    EXPECT_FALSE(model->isLoadingMore());
    EXPECT_EQ(model->pages, (std::vector<std::string>{"page", "more"}));
    EXPECT_EQ(server.requests().back().query, "page=2");
    // The clock stands 30 seconds later, yet the time and key still belong to the first page's
    // load.
    EXPECT_EQ(model->loadedTime()->timeIntervalSince1970(), zmtest::kTestEpoch);
    EXPECT_EQ(model->cacheKey(), firstKey);
    EXPECT_EQ(*log, (std::vector<std::string>{"start", "finish", "start", "finish"}));

    // This is the model's own reset(), which clears its loaded state; the model object stays
    // alive.
    model->reset();
    EXPECT_FALSE(model->isLoaded());
    EXPECT_TRUE(model->cacheKey().empty());
}

TEST_F(URLRequestModelTest, AModelReleasedWhileLoadingHearsNothingMore) {
    answer("late", /*hold=*/true);
    model->load(ui::ModelCachePolicyDefault, false);
    ASSERT_TRUE(runUntil([&] { return log->size() == 1; }));
    // With a dot this empties the fixture's reference, dropping the model while its request is
    // still held at the server.
    model.reset();
    server.release("/items");
    drainQueue();
    EXPECT_EQ(*log, std::vector<std::string>{"start"});
}

// Without a subclass to supply a request, load() must leave the model idle instead of stuck in
// loading.
TEST_F(URLRequestModelTest, TheBaseHasNothingToLoad) {
    auto base = ui::URLRequestModel::create();
    base->load(ui::ModelCachePolicyDefault, false);
    EXPECT_FALSE(base->isLoading());
    EXPECT_FALSE(base->isLoaded());
}

// A plain GET is keyed by its URL alone. A request with a body adds the method and the body, so
// two posts to the same address with different contents get different keys.
TEST_F(URLRequestModelTest, CacheKeysTellRequestsApart) {
    net::HttpRequest get("http://h/a?x=1");
    net::HttpRequest form("http://h/a");
    form.addField("q", "a b");
    form.addField("n", "2");
    net::HttpRequest raw("http://h/a");
    raw.setBody("{\"k\":1}", "application/json");
    EXPECT_EQ(ui::URLRequestModel::cacheKeyForRequest(get), "http://h/a?x=1");
    EXPECT_EQ(ui::URLRequestModel::cacheKeyForRequest(form), "POST http://h/a\n" + form.urlEncodedForm());
    EXPECT_EQ(ui::URLRequestModel::cacheKeyForRequest(raw), "POST http://h/a\n{\"k\":1}");
}

}  // namespace
