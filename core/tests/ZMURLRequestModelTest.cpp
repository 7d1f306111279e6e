/*
 * Loads a URL through a model derived from ZMActionModel and checks the callbacks, the stored
 * answer and the error for success, failure and cancel. The model gets its URL from a dictionary,
 * builds its request from it and keeps the answer's text. A recording delegate logs the model
 * callbacks, while an action target counts calls that must stay at 0. Other tests check that the
 * classes can be made by name and that a dictionary fills only registered properties.
 */
#include "core/ZMURLRequestModel.h"

#include "core/CoreClasses.h"

#include "platform/net/HttpQueue.h"
#include "platform/net/HttpResponse.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/testing/LoopTest.h"
#include "platform/testing/TestHttpServer.h"
#include "platform/ui/RequestQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ZMURLRequestModelLog = std::shared_ptr<std::vector<std::string>>;

// An action model configured from a dictionary: it loads its "url" and keeps the answer's text.
class ListActionModel : public zm::ZMActionModel {
public:
    friend struct ui::Access;
    static rt::Ref<ListActionModel> create() { return ui::makeRef<ListActionModel>(); }
    // These names are the dictionary keys that can fill the model. The answer field is not among
    // them, so a dictionary can't set it.
    static void describeClass(rt::ClassDescription<ListActionModel>& d) {
        d.add("url", &ListActionModel::url)
            .add("pageSize", &ListActionModel::pageSize)
            .add("title", &ListActionModel::title);
    }

    std::string url;
    int pageSize = 0;
    std::string title = "untitled";
    std::string answer;

protected:
    ListActionModel() = default;

    // An empty url gives no request, so a model that was never filled has nothing to load.
    std::optional<net::HttpRequest> requestForLoad(bool) override {
        if (url.empty())
            return std::nullopt;
        return net::HttpRequest(url);
    }
    // The text is kept before the base method reports the finish, so a delegate that reads it in
    // its callback gets the new answer. A response without text leaves an empty string.
    void requestDidFinishLoad(const net::HttpResponse& response) override {
        answer = response.text().value_or("");
        ZMActionModel::requestDidFinishLoad(response);
    }
};

class RecordingDelegate : public ui::ModelDelegate {
public:
  explicit RecordingDelegate(ZMURLRequestModelLog log) : m_log(std::move(log)) {}
  void modelDidStartLoad(ui::Model&) override { m_log->push_back("modelDidStartLoad"); }
  void modelDidFinishLoad(ui::Model&) override { m_log->push_back("modelDidFinishLoad"); }
  // Keeps only the inner error, whose domain and code the tests compare.
  void modelDidFailLoadWithError(ui::Model&, const ui::ModelError& error) override {
      m_log->push_back("modelDidFailLoadWithError");
      lastError = error.error;
    }
    void modelDidCancelLoad(ui::Model&) override { m_log->push_back("modelDidCancelLoad"); }
    fnd::Error lastError;

private:
  ZMURLRequestModelLog m_log;
};

// An action delegate that answers every action selector, to show that this model performs none.
class ActionTarget : public rt::Object {
public:
    // The fixture points all four action selectors at this one method, so a count of 0 rules out
    // every one of them.
    void action(rt::Ref<rt::Object>) { ++calls; }
    static void describeClass(rt::ClassDescription<ActionTarget>& d) {
        d.method("action:", &ActionTarget::action);
    }
    int calls = 0;
};

class ZMURLRequestModelTest : public zmtest::LoopTest {
protected:
    void SetUp() override {
        LoopTest::SetUp();
        // The core classes come first because the registration below names ZMActionModel as its
        // base.
        zm::core::registerClasses();
        rt::registerClass<ListActionModel, zm::ZMActionModel>("ListActionModel");
        rt::registerClass<ActionTarget>("ActionTarget");
        model = ListActionModel::create();
        // The url goes in by name, the same way the model is configured in use, so every test
        // starts with a model that loads "/list".
        model->fillModelWithDictionary(fnd::Dictionary{{"url", fnd::Value(server.url("/list"))}});
        delegate = std::make_shared<RecordingDelegate>(log);
        model->addDelegate(delegate);
        target = std::make_shared<ActionTarget>();
        model->setActionDelegate(target);
        model->setActionStartSelector("action:");
        model->setActionFinishedSelector("action:");
        model->setActionFailedSelector("action:");
        model->setActionCanceledSelector("action:");
    }

    zmtest::TestHttpServer server;
    ZMURLRequestModelLog log = std::make_shared<std::vector<std::string>>();
    rt::Ref<ListActionModel> model;
    std::shared_ptr<RecordingDelegate> delegate;
    rt::Ref<ActionTarget> target;
};

// Checks the chain from ZMActionModel through ZMURLRequestModel to URLRequestModel.
// isMemberOfClass then asks for the exact class, which a mere subclass test would not prove.
TEST_F(ZMURLRequestModelTest, BothClassesAreMadeByName) {
    const rt::Class* urlModel = rt::ClassRegistry::classNamed("ZMURLRequestModel");
    const rt::Class* actionModel = rt::ClassRegistry::classNamed("ZMActionModel");
    ASSERT_TRUE(urlModel && actionModel);
    EXPECT_TRUE(actionModel->isSubclassOfClass(urlModel));
    EXPECT_TRUE(urlModel->isSubclassOfClass(rt::ClassRegistry::classNamed("URLRequestModel")));
    auto made = rt::createInstance("ZMActionModel");
    EXPECT_TRUE(std::dynamic_pointer_cast<zm::ZMActionModel>(made));
    EXPECT_TRUE(made->isMemberOfClass(actionModel));
}

TEST_F(ZMURLRequestModelTest, FillingSetsPropertiesByNameAndSkipsTheRest) {
    // An unknown key must not stop the filling: the url has to change although "noSuchProperty" is
    // in the same dictionary.
    model->fillModelWithDictionary(fnd::Dictionary{{"pageSize", fnd::Value("20")},
                                                   {"title", fnd::Value()},
                                                   {"noSuchProperty", fnd::Value(1)},
                                                   {"url", fnd::Value(server.url("/other"))}});
    EXPECT_EQ(model->pageSize, 20);       // converted from text
    EXPECT_EQ(model->title, "untitled");  // a null changes nothing
    EXPECT_EQ(model->url, server.url("/other"));
}

TEST_F(ZMURLRequestModelTest, SuccessFailureAndCancelAreToldInOrderWithoutActions) {
    server.route("/list", {.body = "three items"});
    model->load(ui::ModelCachePolicyDefault, false);
    ASSERT_TRUE(runUntil([&] { return model->isLoaded(); }));
    EXPECT_EQ(model->answer, "three items");
    EXPECT_EQ(*log, (std::vector<std::string>{"modelDidStartLoad", "modelDidFinishLoad"}));

    log->clear();
    server.route("/list", {.status = 500, .body = "down"});
    model->load(ui::ModelCachePolicyDefault, false);
    // isLoaded() is still true from the first load and can't signal the end of this one, so the
    // test waits for two log entries. The error code is then the HTTP status, 500.
    ASSERT_TRUE(runUntil([&] { return log->size() == 2; }));
    EXPECT_EQ(*log, (std::vector<std::string>{"modelDidStartLoad", "modelDidFailLoadWithError"}));
    EXPECT_EQ(delegate->lastError.domain, ui::kURLRequestErrorDomain);
    EXPECT_EQ(delegate->lastError.code, 500);
    EXPECT_TRUE(model->isLoaded());  // the earlier load stays

    log->clear();
    server.route("/list", {.body = "late", .hold = true});
    model->load(ui::ModelCachePolicyDefault, false);
    // One entry means that the load has started and its answer is still held, which is the moment
    // to cancel.
    ASSERT_TRUE(runUntil([&] { return log->size() == 1; }));
    model->cancel();
    EXPECT_FALSE(model->isLoading());
    server.release("/list");
    auto queue = ui::requestQueue();
    // Lets the released answer run its full course, so the unchanged log and the old text prove
    // that it was dropped and isn't just late.
    ASSERT_TRUE(runUntil([&] { return queue->runningCount() == 0 && queue->waitingCount() == 0; }));
    runUntilIdle();
    EXPECT_EQ(*log, (std::vector<std::string>{"modelDidStartLoad", "modelDidCancelLoad"}));
    EXPECT_EQ(model->answer, "three items");

    // The action fields are held only.
    EXPECT_EQ(target->calls, 0);
    EXPECT_EQ(model->actionDelegate(), target);
    EXPECT_EQ(model->actionCanceledSelector(), "action:");
    // Gives up the only lasting reference to the target, so the model's own reference is shown to
    // be weak.
    target.reset();
    EXPECT_FALSE(model->actionDelegate());  // not held
}

}  // namespace
