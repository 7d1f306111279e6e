// Main-thread CPU time of one message sent into an open conversation of 50, 400 and 2,000 loaded messages: the
// outgoing message stored and saved, the chat screen following the change (its table updated, laid out and
// scrolled to the bottom). Goal: at most 8 ms a send at 400, and a send at 2,000 at most 1.5 times one at 50: a
// save costs what it changes, not the conversation's length. Between sends, untimed, the message goes again so
// the conversation keeps its length.

#include "messaging/chat/MessengerAccess.h"
#include "messaging/chat/ZMChatViewController.h"
#include "messaging/core/store/QNManagedObjectContextManager.h"
#include "messaging/services/DataEnvironment.h"

#include "platform/db/Context.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include "bench/support/AnchorReport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace zm::msg;

// The messaging client as far as the chat screen reads it: the store, and sends that go nowhere.
class QuietMessenger : public MessengerAccess {
public:
    // The manager is kept by reference and must outlive this object; Conversation's destructor
    // releases the messenger before the manager for that reason.
    explicit QuietMessenger(QNManagedObjectContextManager& manager) : m_manager(manager) {}
    void loginToServer(const std::string&, const std::string&, const std::string&, const std::string&,
                       const std::optional<std::string>&, const std::optional<std::string>&, std::int32_t) override {}
    void logout() override {}
    void abortLogin() override {}
    void manualLogout() override {}
    // Hands out the context of the same manager that Conversation inserts into and saves through,
    // so the screen and the benchmark work on one set of objects.
    rt::Ref<db::Context> managedObjectContext() override { return m_manager.managedObjectContext(); }
    bool storageIsFull() override { return false; }
    bool isLoadingOfflineMessages() override { return false; }
    bool offlineMessagesFailed() override { return false; }
    rt::Ref<db::ManagedObject> getQuilloSessionById(const std::string&) override { return nullptr; }
    rt::Ref<db::ManagedObject> insertQuilloSession(std::int32_t, const std::string&, const std::optional<std::string>&,
                                                   std::int32_t) override {
        return nullptr;
    }
    void sendQuilloText(const std::string&, const rt::Ref<db::ManagedObject>&) override {}
    rt::Ref<db::ManagedObject> currentQuilloSession() override { return m_current; }
    void setCurrentQuilloSession(const rt::Ref<db::ManagedObject>& session) override { m_current = session; }
    rt::Ref<db::ManagedObject> getLastQuilloMessage(const rt::Ref<db::ManagedObject>&) override { return nullptr; }
    void deleteResendMsg(const rt::Ref<db::ManagedObject>&) override {}
    void sendQuilloAudio(const fnd::Bytes&, const rt::Ref<db::ManagedObject>&, std::int32_t, const std::string&,
                         const fnd::Bytes&) override {}

private:
    QNManagedObjectContextManager& m_manager;
    rt::Ref<db::ManagedObject> m_current;
};

// Fixture that builds a private store, fills one conversation, opens the chat screen on it and
// takes everything down again. It installs process-wide state (folders, user defaults,
// environment, messenger), so two of them must not be alive at once.
class Conversation {
public:
    // With pagedBack false the screen stays on the page it opened with, which leaves the older
    // pages for the paging benchmark to load.
    explicit Conversation(int messages, bool pagedBack = true) {
        // mkdtemp replaces the six X's in place, so the pattern has to be a mutable string. Each
        // fixture gets a new folder and so starts with an empty store.
        std::string pattern = (std::filesystem::temp_directory_path() / "zmbench-chat-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_folder = pattern;
        // Both folders are set before the bundle and settings are reloaded and before the manager
        // exists, so that nothing below starts from the previous fixture's paths.
        fnd::Paths::setApplicationDataFolder(m_folder);
        fnd::Paths::setBundleFolder(std::string(ZM_BENCH_SOURCE_DIR) + "/resources");
        fnd::Bundle::main().reload();
        (void)fnd::Settings::shared().reload();
        m_manager = std::make_unique<QNManagedObjectContextManager>();
        // One logged-in user, whose store the conversation and its people live in.
        (void)fnd::UserDefaults::standardUserDefaults().setObjectForKey(fnd::Value(std::string("cnzumarobench")),
                                                                         kUserDefaultKeyUserId);
        m_environment = std::make_shared<DataEnvironment>(*m_manager);
        m_environment->install();
        m_messenger = std::make_shared<QuietMessenger>(*m_manager);
        MessengerAccess::install(m_messenger);
        auto context = this->context();
        m_session = context->insertNewObject("QXSession").value();
        m_session->setValue("sessionId", fnd::Value(std::string("cnzumarosandbox_seller")));
        // Numbering starts at 1, and every seventh message (7, 14, 21 and so on) gets the longer
        // text, so the table has to deal with rows of differing height.
        for (int i = 1; i <= messages; ++i)
            add(i, i % 7 == 0 ? "a longer message that needs a second line in its bubble, number " + std::to_string(i)
                              : "message " + std::to_string(i));
        (void)context->save();
        // The screen is created only after the history has been saved, so it opens on a finished
        // conversation and does not follow the inserts one by one.
        window = ui::Window::create();
        window->makeKeyAndVisible();
        chat = ZMChatViewController::create(m_session);
        window->setRootViewController(ui::NavigationController::createWithRootViewController(chat));
        settle();
        // The user pages back to the first message.
        while (pagedBack && chat->recordOffset() > 0)
            chat->loadMore();
        // Work queued by the paging is finished here; left pending, it would be charged to the
        // first timed send.
        settle();
    }
    // The order matters: the screen goes first, then the installed messenger, then the contexts,
    // and the manager they all rest on goes last.
    ~Conversation() {
        chat->viewWillDisappear(false);
        window.reset();
        chat.reset();
        MessengerAccess::install(nullptr);
        m_messenger.reset();
        m_manager->resetManagedObjectContexts();
        // Drains tasks still queued while the environment and the manager exist, since such a task
        // may refer to either.
        fnd::MainLoop::main().runUntilIdle();
        m_environment.reset();
        m_manager.reset();
        // The error_code overload reports a failed removal through its argument, so no filesystem
        // error is thrown out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    rt::Ref<db::Context> context() { return m_manager->managedObjectContext(); }
    // Only inserts; the caller has to save. Id, time and direction all follow from the index: 50
    // gives id 1050, a time 3,000 seconds after the base and an outgoing message.
    rt::Ref<db::ManagedObject> add(int index, const std::string& content) {
        auto message = context()->insertNewObject("QXMessage").value();
        message->setValue("messageId", fnd::Value(std::int64_t{1000} + index));
        message->setValue("index", fnd::Value(index));
        // Messages lie 60 seconds apart, so ordering by time agrees with ordering by index.
        message->setValue("time", fnd::Value::date(1.7e9 + 60.0 * index));
        message->setValue("type", fnd::Value(0));
        message->setValue("content", fnd::Value(content));
        message->setValue("isOutgoing", fnd::Value(index % 2 == 0));
        message->setValue("status", fnd::Value(1));
        message->setObject("session", m_session);
        return message;
    }
    // Brings the screen up to date at once: pending view updates are flushed first, then the main
    // loop runs until it has nothing left to do.
    static void settle() {
        ui::View::flushPendingUpdates();
        fnd::MainLoop::main().runUntilIdle();
    }

    // Declared ahead of the manager, these two would be destroyed after it by default, which is
    // why the destructor resets them by hand.
    ui::Ref<ui::Window> window;
    ui::Ref<ZMChatViewController> chat;

private:
    std::string m_folder;
    std::unique_ptr<QNManagedObjectContextManager> m_manager;
    std::shared_ptr<DataEnvironment> m_environment;
    std::shared_ptr<QuietMessenger> m_messenger;
    rt::Ref<db::ManagedObject> m_session;
};

void BM_SendIntoOpenChat(benchmark::State& state) {
    const int messages = static_cast<int>(state.range(0));
    Conversation conversation(messages);
    // A screen showing just its latest page would cost about the same at every length and make the
    // growth figure meaningless, so the row count is checked before timing.
    if (conversation.chat->messageTableView()->numberOfRowsInSection(0) != static_cast<std::size_t>(messages)) {
        state.SkipWithError("the conversation did not load every message");
        return;
    }
    // Continues after the loaded messages, so each new one sorts to the bottom. It keeps rising
    // although the messages are deleted again: at 400 the sends use 401 to 440.
    int index = messages;
    for (auto _ : state) {
        auto sent = conversation.add(++index, "sent just now, number " + std::to_string(index));
        (void)conversation.context()->save();
        // Belongs to the timed part: the save alone would leave out the table's update and layout.
        Conversation::settle();
        state.PauseTiming();
        (void)conversation.context()->deleteObject(sent);
        (void)conversation.context()->save();
        // Finishes the screen's reaction to the deletion while the clock is stopped, so that it
        // does not run into the next send.
        Conversation::settle();
        state.ResumeTiming();
    }
}
// A fixed iteration count spares the library its trial runs, each of which would build the whole
// conversation again, and gives every length the same 40 sends.
BENCHMARK(BM_SendIntoOpenChat)->Arg(50)->Arg(400)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(40);

// Main-thread CPU time of paging back from the last page to the first message of a conversation of 2,000, one
// page at a time as the table asks when its top row shows. Goal: at most 150 ms.
void BM_PageBackThroughConversation(benchmark::State& state) {
    const int messages = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // Built anew in every iteration, because paging back uses up the unloaded pages and cannot
        // be repeated on the same screen.
        Conversation conversation(messages, false);
        state.ResumeTiming();
        // The offset counts the older messages not yet loaded; zero means that the first message
        // has been reached.
        while (conversation.chat->recordOffset() > 0)
            conversation.chat->loadMore();
        Conversation::settle();
        state.PauseTiming();
        if (conversation.chat->messageTableView()->numberOfRowsInSection(0) != static_cast<std::size_t>(messages))
            state.SkipWithError("paging back did not reach the first message");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PageBackThroughConversation)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    zmbench::AnchorReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Has to follow the run, since the reporter gathers the figures while the benchmarks report.
    reporter.printGrowth("a send, 50 -> 2000 loaded messages (goal at most 1.5)", "BM_SendIntoOpenChat/50",
                         "BM_SendIntoOpenChat/2000");
    benchmark::Shutdown();
    return 0;
}
