/*
 * Drives a ZMQueueModel over two fake models, a and b, that finish or fail only when the test says
 * so. Loading the queue starts a model, and finishing that model makes the queue either start the
 * next one or report to its listener. The models and the listener write to one shared log, so a
 * test can compare the order of loads and reports as a single sequence.
 */
#include "core/ZMQueueModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using zm::ZMQueueModel;
using Log = std::shared_ptr<std::vector<std::string>>;

// A model whose loads the test finishes by hand.
class StepModel : public ui::Model, public zm::ZMQueueModelPageSupport {
public:
    // The constructor is protected, so objects come from make(), and ui::Access needs friendship
    // to reach it.
    friend struct ui::Access;
    static rt::Ref<StepModel> make(std::string name, Log log) {
        auto model = ui::makeRef<StepModel>();
        model->m_name = std::move(name);
        model->m_log = std::move(log);
        return model;
    }
    // Logs, for example, "load a more 1": name, paging flag and policy number. It never completes
    // by itself, so the model stays loading until finish(), fail() or cancel().
    void load(ui::ModelCachePolicy policy, bool more) override {
        m_log->push_back("load " + m_name + (more ? " more" : "") + " " + std::to_string(policy));
        m_loading = true;
        didStartLoad();
    }
    // The flags are set before the notification because the queue reacts inside that call, and may
    // start the next model before it returns.
    void finish() {
        m_loading = false;
        m_loaded = true;
        didFinishLoad();
    }
    // The name travels as the error message, which is how the listener's "queue failed a" shows
    // whose error was passed on.
    void fail() {
        m_loading = false;
        didFailLoadWithError({fnd::makeError("test", 7, m_name), nullptr});
    }
    void cancel() override {
        m_loading = false;
        m_log->push_back("cancel " + m_name);
    }
    bool isLoading() const override { return m_loading; }
    bool isLoaded() const override { return m_loaded; }
    bool isOutdated() const override { return false; }
    bool isLoadFinished() const override { return finished; }

    // Set by a test before finish() to say that this model has no further pages.
    bool finished = false;

protected:
    StepModel() = default;

private:
    std::string m_name;
    Log m_log;
    bool m_loading = false;
    bool m_loaded = false;
};

class Listener : public ui::ModelDelegate {
public:
    explicit Listener(Log log) : m_log(std::move(log)) {}
    void modelDidStartLoad(ui::Model&) override { m_log->push_back("queue started"); }
    void modelDidFinishLoad(ui::Model&) override { m_log->push_back("queue finished"); }
    void modelDidFailLoadWithError(ui::Model&, const ui::ModelError& e) override {
        m_log->push_back("queue failed " + e.error.message);
    }

private:
    Log m_log;
};

class ZMQueueModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        a = StepModel::make("a", log);
        b = StepModel::make("b", log);
        queue = ZMQueueModel::initWithModels({a, b});
        queue->addDelegate(listener);
    }
    // Must stay declared before listener, whose initialiser copies this pointer; members are
    // initialised in declaration order.
    Log log = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<Listener> listener = std::make_shared<Listener>(log);
    rt::Ref<StepModel> a, b;
    rt::Ref<ZMQueueModel> queue;
};

TEST_F(ZMQueueModelTest, RunsTheModelsOneAfterAnotherAsOne) {
    queue->load(ui::ModelCachePolicyMemory, true);
    EXPECT_TRUE(queue->isLoading());
    queue->load(ui::ModelCachePolicyMemory, true);  // a is loading: nothing
    a->finish();
    EXPECT_EQ(queue->currentLoadingModel(), b);
    EXPECT_FALSE(queue->isLoaded());
    b->finish();
    EXPECT_TRUE(queue->isLoaded());
    // The caller's policy and paging flag reach only a. The queue starts b itself with policy 7
    // and without paging, and that second start is not reported. The repeated load leaves no
    // entry.
    EXPECT_EQ(*log, (std::vector<std::string>{"load a more 1", "queue started", "load b 7", "queue finished"}));
}

TEST_F(ZMQueueModelTest, APagingModelLoadsItsNextPageUntilFinished) {
    queue->setIsSupportPaging(true);
    queue->setPageSupportFlags(1);  // a pages
    queue->load(ui::ModelCachePolicyDefault, false);
    a->finish();  // a pages: the queue reports, the caller asks for more
    queue->load(ui::ModelCachePolicyDefault, true);
    EXPECT_EQ(queue->currentLoadingModel(), a);
    // Even the last page of a ends in a report rather than a move to b; b starts on the caller's
    // next load.
    a->finished = true;
    a->finish();
    queue->load(ui::ModelCachePolicyDefault, true);
    EXPECT_EQ(queue->currentLoadingModel(), b);
    b->finished = true;
    b->finish();  // the last one: finished
    EXPECT_TRUE(queue->isLoadFinished());
    queue->load(ui::ModelCachePolicyDefault, true);  // all finished: reported, and round again from a
    EXPECT_EQ(queue->currentLoadingModel(), a);
    // The two reports in a row are b finishing and then the load on a fully finished queue, which
    // reports before it starts a again.
    EXPECT_EQ(*log, (std::vector<std::string>{"load a 7", "queue started", "queue finished", "load a more 7",
                                              "queue started", "queue finished", "load b more 7", "queue finished",
                                              "queue finished", "load a more 7", "queue started"}));
}

TEST_F(ZMQueueModelTest, AFailureIsReportedAndReleasesTheCurrentModel) {
    queue->load(ui::ModelCachePolicyDefault, false);
    a->fail();
    // With no current model left, the next load begins at a, and b is never started.
    EXPECT_FALSE(queue->currentLoadingModel());
    EXPECT_EQ(log->back(), "queue failed a");
    queue->load(ui::ModelCachePolicyDefault, false);  // from the start again
    EXPECT_EQ(queue->currentLoadingModel(), a);
    queue->cancel();
    // Cancelling is passed to the model that is loading. Its entry is the last one, so the
    // listener hears nothing afterwards.
    EXPECT_EQ(log->back(), "cancel a");
}

TEST(ZMQueueModelEmptyTest, AnEmptyQueueIsLoadedAndFinished) {
    auto queue = ZMQueueModel::initWithModels({});
    EXPECT_TRUE(queue->isLoaded());
    EXPECT_TRUE(queue->isLoadFinished());
    EXPECT_FALSE(queue->isLoading());
    EXPECT_FALSE(queue->isOutdated());
    // A bare ui::Model lacks the page support interface that StepModel implements.
    auto plain = ui::Model::create();
    EXPECT_FALSE(ZMQueueModel::initWithModels({plain})->isLoadFinished());  // cannot tell: not finished
}

}  // namespace
