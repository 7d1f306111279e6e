/*
 * Runs the whole chat screen against a real message store and a recording messenger, and checks
 * what the user would see: paging, row heights, time tips, the item card, menus, the login overlay
 * and the seller button. A test stores messages with addMessage or addMessages, saves the context,
 * calls open() and then reads the list through the fetched results controller or the table's
 * cells. Changes made after opening reach the screen once the context is saved and runUntilIdle()
 * has let the updates through. Timed behaviour is stepped with advance().
 */
#include "messaging/chat/ChatClasses.h"
#include "messaging/chat/ChatScreens.h"
#include "messaging/chat/ZMChatViewController.h"
#include "messaging/chat/tests/ChatTestSupport.h"

#include "models/ZMWapItem.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/URLCache.h"
#include "shell/common/ActivityHUD.h"

namespace zm::msg {
namespace {

class ChatScreenTest : public chattest::ChatTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it makes the messenger and the store that the
        // conversation below is added to.
        ChatTest::SetUp();
        useRepositoryBundle();
        ui::URLCache::resetShared();
        ui::MenuController::sharedMenuController().resetForTesting();
        storeClientLogin();
        // Registers the chat's makers, which ChatScreens::makeChat relies on in the last test. The
        // base TearDown clears them, so this has to run for each test.
        registerChatClasses();
        window = makeWindow();
        session = messenger->addConversation("cnzumarosandbox_seller", 0);
    }
    void TearDown() override {
        // Some tests never open a chat or never load its view, hence both checks. An open screen
        // is told it is going away before it is released.
        if (chat && chat->isViewLoaded())
            chat->viewWillDisappear(false);
        // The screen is let go before the base TearDown resets the contexts it reads from.
        navigation.reset();
        chat.reset();
        ui::MenuController::sharedMenuController().resetForTesting();
        ui::URLCache::resetShared();
        ChatTest::TearDown();
    }

    // Messages 1..count, from the seller unless told, each `gap` seconds after the one before.
    void addMessages(int count, double gap = 60, int type = 0) {
        auto context = manager->managedObjectContext();
        // Odd numbers come from the seller and even ones are outgoing, so message 20 is the user's
        // own and message 13 the seller's. With the default gap of 60 s no row but the first gets
        // a time tip.
        for (int i = 1; i <= count; ++i)
            addMessage(i, "message " + std::to_string(i), type, gap * i, i % 2 == 0);
        ASSERT_TRUE(context->save().ok());
    }
    // Stores one message without saving, so a caller can add several, or change the returned one,
    // and save once. Each call also makes its message the session's latestMessage, whatever its
    // index, so the last call wins. `at` is in seconds from a fixed base and may be negative.
    rt::Ref<db::ManagedObject> addMessage(int index, const std::string& content, int type, double at, bool outgoing) {
        // For index 7 the first message gets id 1007, the second 101007 and the third 201007.
        // Tests with one message per index can rely on 1000 + index.
        auto message = manager->managedObjectContext()->insertNewObject("QXMessage").value();
        // 1000 + index, unless a message of that index was stored already: messages are unique by id.
        message->setValue("messageId", fnd::Value(std::int64_t{1000} + index + 100000 * m_storedOfIndex[index]++));
        message->setValue("index", fnd::Value(index));
        message->setValue("time", fnd::Value::date(zmtest::kTestEpoch - 100000 + at));
        message->setValue("type", fnd::Value(type));
        message->setValue("content", fnd::Value(content));
        message->setValue("isOutgoing", fnd::Value(outgoing));
        message->setValue("status", fnd::Value(1));
        message->setValue("senderId", fnd::Value(outgoing ? "cnzumarosandbox_buyer" : "cnzumarosandbox_seller"));
        message->setObject("session", session);
        session->setObject("latestMessage", message);
        return message;
    }
    // How many messages of each index this test has stored; operator[] starts an unseen index at
    // 0.
    std::map<int, int> m_storedOfIndex;
    // Builds a new chat for the same session and makes it the window's root, replacing an earlier
    // one. The flush and the idle run let the view load and settle before the test looks at it. A
    // caller that opens twice first sends viewWillDisappear to the old screen.
    void open(rt::Ref<ZMWapItem> item = nullptr, bool shop = false) {
        chat = ZMChatViewController::create(session, item);
        chat->setShouldShowSellerShop(shop);
        navigation = ui::NavigationController::createWithRootViewController(chat);
        window->setRootViewController(navigation);
        ui::View::flushPendingUpdates();
        runUntilIdle();
    }
    ui::TableView& table() { return *chat->messageTableView(); }
    // Reads the rows' contents from the fetched results, so it covers rows scrolled out of sight
    // too.
    std::vector<std::string> shownContents() {
        std::vector<std::string> contents;
        for (const auto& message : chat->fetchedResultsController()->fetchedObjects())
            contents.push_back(message->value("content").stringValue());
        return contents;
    }
    // Lays the table out first, so that the cells match the current offset and data. The result is
    // null if the table gives no cell of this type for the row.
    ui::Ref<ZMMessageViewCell> cellAt(std::size_t row) {
        table().layoutIfNeeded();
        return std::dynamic_pointer_cast<ZMMessageViewCell>(table().cellForRowAtIndexPath({0, row}));
    }
    static rt::Ref<ZMWapItem> item() {
        auto made = std::make_shared<ZMWapItem>();
        made->setTitle("Blue tea cup");
        made->setPrice("12.50");
        made->setSold("3");
        made->setDetail_url("http://item.example.com/77");
        return made;
    }

    ui::Ref<ui::Window> window;
    rt::Ref<db::ManagedObject> session;
    ui::Ref<ZMChatViewController> chat;
    ui::Ref<ui::NavigationController> navigation;
};

TEST_F(ChatScreenTest, OlderMessagesPageInEightAtATimeKeepingTheViewedMessageInPlace) {
    addMessages(20);
    open();
    // 20 messages less a page of 8 leave an offset of 12, so the rows are messages 13 to 20.
    EXPECT_EQ(chat->recordOffset(), 12);
    ASSERT_EQ(shownContents().size(), 8u);
    EXPECT_EQ(shownContents().front(), "message 13");
    EXPECT_EQ(shownContents().back(), "message 20");
    // Opened at the bottom.
    EXPECT_GT(table().contentOffset().y, 0);

    // Scrolling to the top shows the first row with the loading spinner; after 0.2 s the older page is in,
    // as far from the bottom as before.
    table().setContentOffset({0, 0});
    table().layoutIfNeeded();
    ASSERT_TRUE(cellAt(0));
    EXPECT_TRUE(cellAt(0)->shouldShowLoading());
    // The distance is measured from the bottom because the older rows go in above: the offset from
    // the top must grow by their height, while this distance stays the same.
    const double fromBottom = table().contentSize().height - table().contentOffset().y;
    // At 0.1 s the older page must not be in yet; the next step brings the total to 0.25 s, past
    // the 0.2 s delay.
    advance(0.1);
    EXPECT_EQ(shownContents().size(), 8u);
    advance(0.15);
    // The offset has gone from 12 to 4, so messages 5 to 20 are listed.
    ASSERT_EQ(shownContents().size(), 16u);
    EXPECT_EQ(shownContents().front(), "message 5");
    EXPECT_EQ(table().contentSize().height - table().contentOffset().y, fromBottom);
    EXPECT_GT(table().contentOffset().y, 0);

    table().setContentOffset({0, 0});
    table().layoutIfNeeded();
    advance(0.25);
    // Just 4 older messages are left, so the last page is a short one and the offset stops at 0.
    ASSERT_EQ(shownContents().size(), 20u);
    EXPECT_EQ(shownContents().front(), "message 1");
    EXPECT_EQ(chat->recordOffset(), 0);
    table().setContentOffset({0, 0});
    table().layoutIfNeeded();
    // With the offset at 0 nothing older is left to load, so the first row carries the history tip
    // in place of the spinner.
    ASSERT_TRUE(cellAt(0)->nomoreHistoryTipView());
    EXPECT_EQ(cellAt(0)->nomoreHistoryTipView()->tipLabel()->text(), "无更多历史消息记录");
    EXPECT_FALSE(cellAt(0)->shouldShowLoading());
}

TEST_F(ChatScreenTest, AShortConversationShowsNoMoreHistoryAtOnceAndTimeRowsNeedMoreThanFiveMinutes) {
    addMessage(1, "first", 0, 0, false);
    addMessage(2, "300 s later", 0, 300, true);
    addMessage(3, "301 s later", 0, 601, false);
    ASSERT_TRUE(manager->managedObjectContext()->save().ok());
    open();
    EXPECT_EQ(chat->recordOffset(), 0);
    EXPECT_TRUE(cellAt(0)->shouldShowNoMoreHistory());
    EXPECT_TRUE(cellAt(0)->shouldShowTime());
    // The second message is exactly 300 s after the first, which is not more than five minutes.
    // The third is 601 - 300 = 301 s after the second and gets a time.
    EXPECT_FALSE(cellAt(1)->shouldShowTime());
    EXPECT_TRUE(cellAt(2)->shouldShowTime());
    // 6 + 35 time + 35 no-more-history + the bubble; 6 for a row without a time.
    const double bubble = ZMMessageRichTextBubble::bubbleSizeWithText("first").height;
    EXPECT_EQ(table().rectForRowAtIndexPath({0, 0}).height(), 6 + 35 + 35 + bubble);
    EXPECT_EQ(table().rectForRowAtIndexPath({0, 1}).height(),
              6 + ZMMessageRichTextBubble::bubbleSizeWithText("300 s later").height);
}

TEST_F(ChatScreenTest, TheItemCardHangsUnderTheNewestMessageAndMovesUpWhenItGoes) {
    addMessages(3);
    open(item(), true);
    // 1003 is the id addMessage gives to index 3, the newest message.
    EXPECT_EQ(chat->itemAttachedMessageId(), 1003);
    auto carrier = cellAt(2);
    ASSERT_TRUE(carrier->currentItemView());
    // The last row is 60 s after the one above it, so it has no time tip: 6, the card's 158 and
    // the bubble make up its height.
    EXPECT_EQ(table().rectForRowAtIndexPath({0, 2}).height(), 6 + 158 + ZMMessageRichTextBubble::bubbleSizeWithText("message 3").height);
    // The card sends the link as text.
    ui::testing::tap(*carrier->currentItemView()->sendButton());
    EXPECT_EQ(messenger->calls.back(), "text cnzumarosandbox_seller: http://item.example.com/77");

    // Deletes through the cell's delegate call, as the menu would, so the screen itself has to
    // move the card and the session's latest message back to message 2.
    chat->messageViewCellDeleteQXMessage(*carrier, carrier->qxMessage());
    runUntilIdle();
    EXPECT_EQ(chat->itemAttachedMessageId(), 1002);
    EXPECT_EQ(session->object("latestMessage")->value("content").stringValue(), "message 2");
    EXPECT_EQ(shownContents(), (std::vector<std::string>{"message 1", "message 2"}));
    EXPECT_TRUE(cellAt(1)->currentItemView());

    // Row 0 is deleted twice because the remaining message moves up into it after the first
    // deletion. With no message left to hang under, the card becomes the table's header.
    chat->messageViewCellDeleteQXMessage(*cellAt(0), cellAt(0)->qxMessage());
    runUntilIdle();
    chat->messageViewCellDeleteQXMessage(*cellAt(0), cellAt(0)->qxMessage());
    runUntilIdle();
    EXPECT_EQ(chat->itemAttachedMessageId(), ZMChatViewController::kItemOnHeader);
    EXPECT_TRUE(std::dynamic_pointer_cast<ZMMessageCurrentItemView>(table().tableHeaderView()));
}

TEST_F(ChatScreenTest, AnEmptyConversationAboutAnItemShowsTheCardAsTheHeader) {
    open(item(), true);
    EXPECT_EQ(chat->itemAttachedMessageId(), ZMChatViewController::kItemOnHeader);
    auto header = std::dynamic_pointer_cast<ZMMessageCurrentItemView>(table().tableHeaderView());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->itemPriceLabel()->text(), "￥12.50");
}

TEST_F(ChatScreenTest, RecordingsAreSentInWholeSecondsAndAtLeastOne) {
    // Fractions are cut off, not rounded: 12.9 gives 12. The floor of one second is what turns 0.3
    // and 0.7 into 1.
    EXPECT_EQ(ZMChatViewController::recordingDuration(0.3), 1);
    EXPECT_EQ(ZMChatViewController::recordingDuration(0.7), 1);
    EXPECT_EQ(ZMChatViewController::recordingDuration(12.9), 12);
    EXPECT_EQ(ZMChatViewController::recordingDuration(60.0), 60);
}

TEST_F(ChatScreenTest, AnArrivingMessageScrollsToTheBottomAndAReceiptReloadsItsRow) {
    addMessages(12);
    open();
    // Scrolls away from the bottom first, so that the jump back can only come from the new
    // message.
    table().setContentOffset({0, 0});
    table().layoutIfNeeded();
    addMessage(13, "just arrived", 0, 60 * 13, false);
    ASSERT_TRUE(manager->managedObjectContext()->save().ok());
    runUntilIdle();
    ASSERT_EQ(shownContents().back(), "just arrived");
    const double bottom = table().contentSize().height - table().bounds().height();
    // The bottom offset is the content height less the visible height; a point of difference is
    // allowed.
    EXPECT_NEAR(table().contentOffset().y, bottom, 1);

    // The row is counted from the end, so it is found however many older rows are loaded. It is
    // message 12, which is outgoing because its number is even.
    auto mine = cellAt(shownContents().size() - 2);
    ASSERT_TRUE(mine->qxMessage()->value("isOutgoing").boolValue());
    // addMessage stores status 1; changing it to 0 must bring the sending indicator into this
    // row's cell.
    mine->qxMessage()->setValue("status", fnd::Value(0));
    ASSERT_TRUE(manager->managedObjectContext()->save().ok());
    runUntilIdle();
    EXPECT_TRUE(cellAt(shownContents().size() - 2)->sendingIndicatorView());
}

// The list is read through the session's row key; it must stay what the conversation's id names: its
// messages by index, equal indexes in the order they were stored, from the screen's offset on, as it opens,
// pages back and follows new messages.
TEST_F(ChatScreenTest, TheListIsTheConversationByIndexFromItsOffsetWhateverOrderItWasStoredIn) {
    auto other = messenger->addConversation("cnzumarosandbox_other", 0);
    auto context = manager->managedObjectContext();
    // Out of index order, between another conversation's messages; the run of sevens straddles the offset.
    const int indexes[] = {5, 3, 9, 3, 1, 7, 7, 12, 9, 2, 11, 4, 6, 7, 10, 13};
    int stored = 0;
    for (int index : indexes) {
        ++stored;
        // The other's first: `addMessage` makes each the seller's latest.
        addMessage(index, "other " + std::to_string(stored), 0, 60.0 * stored, false)->setObject("session", other);
        addMessage(index, "message " + std::to_string(stored), 0, 60.0 * stored, stored % 2 == 0);
    }
    ASSERT_TRUE(context->save().ok());
    // The reference result: a separate fetch that picks the messages by the conversation's id and
    // sorts by index alone. It reads the chat's offset at each call, so it stays comparable after
    // paging.
    auto named = [&] {
        db::FetchRequest request;
        request.entityName = "QXMessage";
        request.predicate = db::Predicate::withFormat("session.sessionId == %@", {fnd::Value("cnzumarosandbox_seller")});
        request.sortDescriptors = {{"index", true}};
        request.fetchOffset = static_cast<std::uint32_t>(chat->recordOffset());
        const auto messages = context->executeFetchRequest(request);
        std::vector<std::string> contents;
        for (const auto& message : messages.value())
            contents.push_back(message->value("content").stringValue());
        return contents;
    };

    open();
    EXPECT_EQ(chat->recordOffset(), 8);
    EXPECT_EQ(shownContents(), named());
    // Sevens were stored as the 6th, 7th and 14th message, so position 8 holds "message 7".
    EXPECT_EQ(shownContents().front(), "message 7");  // the second seven stored
    table().setContentOffset({0, 0});
    table().layoutIfNeeded();
    advance(0.25);
    EXPECT_EQ(chat->recordOffset(), 0);
    EXPECT_EQ(shownContents(), named());
    // The other conversation gets a message with the same index as well, which must not show up in
    // this list. The seller's is added after it and so ends as the seller's latest.
    addMessage(7, "other later", 0, 2000, false)->setObject("session", other);
    addMessage(7, "sent late with an index taken", 0, 2000, true);
    ASSERT_TRUE(context->save().ok());
    runUntilIdle();
    // Sixteen messages and the late one; the other conversation's does not count.
    ASSERT_EQ(shownContents().size(), 17u);
    EXPECT_EQ(shownContents(), named());
    EXPECT_EQ(shownContents()[10], "sent late with an index taken");  // after the three sevens before it
}

// The table keeps the heights of rows a change leaves alone: after each change every row must still be as high
// as its message, its time tip (more than five minutes after the row above) and the first row's history tip make it.
TEST_F(ChatScreenTest, RowsKeepTheRightHeightsThroughSendsReceivesEditsAndDeletes) {
    addMessage(10, "first", 0, 0, false);
    addMessage(20, "a minute later", 0, 60, true);
    addMessage(30, "much later, and long enough to take a second line in its bubble", 0, 1000, false);
    addMessage(40, "soon after", 0, 1060, true);
    auto context = manager->managedObjectContext();
    ASSERT_TRUE(context->save().ok());
    open();
    // Rows are looked up when a step runs, not when the steps are listed, so objectAt(2) means the
    // third row as the earlier steps have left it.
    auto objectAt = [&](std::size_t row) { return chat->fetchedResultsController()->fetchedObjects()[row]; };
    // Works out each row's height from the stored messages alone and compares it with the table's.
    // `top` adds up the heights so far, so a wrong height also shows as a wrong position in the
    // rows below. The row count is asserted first, since the loop asks the table for each of those
    // rows.
    auto checkRows = [&](const char* step) {
        const auto& messages = chat->fetchedResultsController()->fetchedObjects();
        ASSERT_EQ(table().numberOfRowsInSection(0), messages.size()) << step;
        double top = 0;
        for (std::size_t row = 0; row < messages.size(); ++row) {
            const double at = messages[row]->value("time").dateValue();
            const bool time = row == 0 || at - messages[row - 1]->value("time").dateValue() > 300;
            // For example, a first row is 6 + 35 + 35 plus its bubble, a later row with a time is
            // 6 + 35 plus its bubble, and one without is 6 plus its bubble.
            const double expected = 6 + (time ? 35 : 0) + (row == 0 ? 35 : 0) +
                                    ZMMessageRichTextBubble::bubbleSizeWithText(messages[row]->value("content").stringValue()).height;
            EXPECT_EQ(table().rectForRowAtIndexPath({0, row}), gfx::Rect(0, top, 320, expected)) << step << " row " << row;
            top += expected;
        }
    };
    checkRows("opened");

    // The steps run in this order on one open screen, and each expects the contents the one before
    // it left. A step changes the context without saving; the loop below saves.
    struct Step {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> contents;
    } steps[] = {
        {"a message sent", [&] { addMessage(50, "sent now", 0, 1100, true); },
         {"first", "a minute later", "much later, and long enough to take a second line in its bubble", "soon after",
          "sent now"}},
        // Between the first two: the one after it no longer follows the first within five minutes.
        {"a late arrival put in between", [&] { addMessage(15, "in between", 0, -400, false); },
         {"first", "in between", "a minute later", "much later, and long enough to take a second line in its bubble",
          "soon after", "sent now"}},
        {"the first deleted", [&] { ASSERT_TRUE(context->deleteObject(objectAt(0)).ok()); },
         {"in between", "a minute later", "much later, and long enough to take a second line in its bubble",
          "soon after", "sent now"}},
        // The row after the long message now follows a short one from long before.
        {"the long message deleted", [&] { ASSERT_TRUE(context->deleteObject(objectAt(2)).ok()); },
         {"in between", "a minute later", "soon after", "sent now"}},
        {"a message edited",
         [&] { objectAt(1)->setValue("content", fnd::Value(std::string("a minute later, now with much more to say than before"))); },
         {"in between", "a minute later, now with much more to say than before", "soon after", "sent now"}},
        {"two received at once",
         [&] {
             addMessage(60, "one", 0, 2000, false);
             addMessage(70, "two", 0, 2010, false);
         },
         {"in between", "a minute later, now with much more to say than before", "soon after", "sent now", "one", "two"}},
    };
    // Each change is saved and settled before the checks. An update error would mean that the row
    // changes given to the table did not fit its data.
    for (const Step& step : steps) {
        step.change();
        ASSERT_TRUE(context->save().ok()) << step.name;
        runUntilIdle();
        EXPECT_FALSE(table().lastUpdateError()) << step.name;
        EXPECT_EQ(shownContents(), step.contents) << step.name;
        checkRows(step.name);
        // The last cell is checked too, since right heights alone would not show that a cell
        // displays the wrong message.
        EXPECT_EQ(cellAt(table().numberOfRowsInSection(0) - 1)->qxMessage()->value("content").stringValue(), step.contents.back())
            << step.name;
    }
}

TEST_F(ChatScreenTest, ALongPressOffersCopyForTextAndDeleteForAll) {
    addMessages(2);
    // A type 2 message with a duration and no text, so its menu must have no copy entry.
    addMessage(3, "", 2, 240, false)->setValue("duration", fnd::Value(4));
    ASSERT_TRUE(manager->managedObjectContext()->save().ok());
    open();
    auto& menu = ui::MenuController::sharedMenuController();
    ui::testing::longPress(*cellAt(0)->messageBubble());
    ASSERT_TRUE(menu.isMenuVisible());
    std::vector<std::string> titles;
    for (const auto& entry : menu.menuItems())
        titles.push_back(entry.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"复制", "删除"}));
    EXPECT_TRUE(menu.tapMenuItem("复制"));
    EXPECT_EQ(ui::Pasteboard::generalPasteboard().string(), "message 1");

    ui::testing::longPress(*cellAt(2)->messageBubble());
    ASSERT_EQ(menu.menuItems().size(), 1u);
    EXPECT_TRUE(menu.tapMenuItem("删除"));
    runUntilIdle();
    EXPECT_EQ(shownContents(), (std::vector<std::string>{"message 1", "message 2"}));
    // The deleted message was the session's latest, so that role must pass back to the newest one
    // left.
    EXPECT_EQ(session->object("latestMessage")->value("content").stringValue(), "message 2");
}

TEST_F(ChatScreenTest, TheLoginOverlayStaysUntilSuccessAndAFailureOnlyRetitles) {
    open();
    chattest::FakeMessenger::post(kQuilloDidStartLoginNotification);
    ASSERT_TRUE(chat->hudLoadingView());
    EXPECT_TRUE(chat->hudLoadingView()->superview());
    EXPECT_EQ(chat->hudLoadingView()->textLabel()->text(), "正在登录...");
    chattest::FakeMessenger::post(kQuilloDidLoginFailedNotification);
    EXPECT_EQ(chat->title(), "登录失败!");
    // After a failure the overlay must still be in the view tree; the title is what changes.
    EXPECT_TRUE(chat->hudLoadingView()->superview());
    chattest::FakeMessenger::post(kQuilloDidLoginSuccessfullyNotification);
    // Success takes the overlay out of its parent, but the chat still holds the view, so asking
    // for its parent is valid.
    EXPECT_FALSE(chat->hudLoadingView()->superview());
}

TEST_F(ChatScreenTest, TheSellerButtonNeedsAShopperSellerAndTheOpenersAsking) {
    struct Case {
        std::string nick;
        bool shop;
        bool button;
    };
    auto context = manager->managedObjectContext();
    auto person = context->insertNewObject("QXPerson").value();
    person->setValue("zm_id", fnd::Value("cnzumarosandbox_seller"));
    // The seller is found among the session's members, so the test links a person to it and then
    // changes that person's nick from case to case.
    session->addObject("members", person);
    // The first case meets both conditions. The second lacks the opener's request, and the third
    // has the request but the operations account as seller.
    for (const Case& c : {Case{"sandbox_seller", true, true}, Case{"sandbox_seller", false, false},
                          Case{ZMChatViewController::kOperationsAccount, true, false}}) {
        person->setValue("zm_nick", fnd::Value(c.nick));
        open(nullptr, c.shop);
        EXPECT_EQ(static_cast<bool>(chat->navigationItem()->rightBarButtonItem()), c.button) << c.nick << c.shop;
        // Each screen is told it is leaving before the next open() replaces it.
        chat->viewWillDisappear(false);
    }
    // Without a member there is no seller to offer a shop for, even though the opener asks for it.
    session->removeObject("members", person);
    open(nullptr, true);
    EXPECT_FALSE(chat->navigationItem()->rightBarButtonItem());
    // Opening the chat has made its session the messenger's current one.
    EXPECT_EQ(messenger->current, session);
}

TEST_F(ChatScreenTest, TheOpenerMakesTheChatByItsRegisteredMaker) {
    // The chat comes back as a general screen from the maker set up by registerChatClasses(), so
    // the cast proves which class was made. It is not put in a window and its view is not loaded
    // here.
    auto made = ChatScreens::makeChat(session, item(), true);
    auto screen = std::dynamic_pointer_cast<ZMChatViewController>(made);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->shouldShowSellerShop());
    EXPECT_TRUE(rt::ClassRegistry::classNamed(ZMChatViewController::kClassName));
}

}  // namespace
}  // namespace zm::msg
