/*
 * Checks how NotificationCenter matches, orders, removes and expires observers, also while a
 * delivery is running and from several threads. A registration ties a handler to an owner that the
 * centre does not keep alive, plus a name and a sender that narrow what is heard. Posting calls
 * the matching handlers before it returns, which is why the tests can read the shared log straight
 * after a post. Registrations end by handle, by owner, or when a post finds the owner gone.
 */
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using fnd::Notification;
using fnd::NotificationCenter;
using fnd::ObserverHandle;

// An observer that records what it hears.
struct Listener {
    std::string label;
    // Points at the fixture's log, so several listeners write into one sequence and their relative
    // order can be checked.
    std::vector<std::string>* log;
};

class NotificationCenterTest : public ::testing::Test {
protected:
    // Registers a listener and hands back its owning pointer. The caller must keep that pointer,
    // because dropping it ends the registration.
    std::shared_ptr<Listener> listen(const std::string& label, const std::string& name, const void* object = nullptr) {
        auto listener = std::make_shared<Listener>(Listener{label, &m_log});
        // The handler captures a raw pointer on purpose: a shared one would let the registration
        // keep its own owner alive, and the listener could never expire.
        m_center.addObserver(listener, name, object, [raw = listener.get()](const Notification& n) {
            raw->log->push_back(raw->label + ":" + n.name);
        });
        return listener;
    }

    NotificationCenter m_center;
    std::vector<std::string> m_log;
    // Senders are told apart by address alone; the values are not used.
    int m_senderA = 0;
    int m_senderB = 0;
};

TEST_F(NotificationCenterTest, ReachesLiveMatchingObserversInRegistrationOrder) {
    auto first = listen("first", "ZM_NOTIFICATION_USER_LOGGED_IN");
    auto any = listen("any", "");
    auto fromA = listen("fromA", "ZM_NOTIFICATION_USER_LOGGED_IN", &m_senderA);
    auto other = listen("other", "ZM_NOTIFICATION_USER_LOGGED_OUT");
    auto last = listen("last", "ZM_NOTIFICATION_USER_LOGGED_IN");

    // Sent by B, this passes over fromA, which wants sender A, and over other, which wants another
    // name. An empty name hears every name.
    m_center.postNotificationName("ZM_NOTIFICATION_USER_LOGGED_IN", &m_senderB);
    EXPECT_EQ(m_log, (std::vector<std::string>{"first:ZM_NOTIFICATION_USER_LOGGED_IN",
                                               "any:ZM_NOTIFICATION_USER_LOGGED_IN",
                                               "last:ZM_NOTIFICATION_USER_LOGGED_IN"}));
    m_log.clear();
    m_center.postNotificationName("ZM_NOTIFICATION_USER_LOGGED_IN", &m_senderA);
    // Now first, any, fromA and last all match, and fromA takes index 2, its place in registration
    // order.
    EXPECT_EQ(m_log.size(), 4u);
    EXPECT_EQ(m_log[2], "fromA:ZM_NOTIFICATION_USER_LOGGED_IN");
}

TEST_F(NotificationCenterTest, CarriesSenderAndUserInfo) {
    auto owner = std::make_shared<int>(0);
    Notification seen;
    // The notification is copied out so that its fields can be checked after the post has
    // returned.
    m_center.addObserver(owner, "N", nullptr, [&](const Notification& n) { seen = n; });
    m_center.postNotificationName("N", &m_senderA, fnd::Value::dictionary({{"url", "zumaro://item?id=5"}}));
    EXPECT_EQ(seen.name, "N");
    EXPECT_EQ(seen.object, &m_senderA);
    EXPECT_EQ(seen.userInfo["url"].stringValue(), "zumaro://item?id=5");
}

TEST_F(NotificationCenterTest, ADestroyedObserverIsNeverCalledAndIsDropped) {
    auto kept = listen("kept", "N");
    auto gone = listen("gone", "N");
    // A probe for the handler's lifetime: the handler holds a copy, so the count falls back to 1
    // only when the handler itself has been destroyed.
    auto token = std::make_shared<int>(7);
    {
        auto owner = std::make_shared<int>(0);
        m_center.addObserver(owner, "N", nullptr, [token, this](const Notification&) { m_log.push_back("dead"); });
    }
    gone.reset();
    m_center.postNotificationName("N");
    EXPECT_EQ(m_log, (std::vector<std::string>{"kept:N"}));
    EXPECT_EQ(token.use_count(), 1);  // the dead registration and its handler are gone

    // An owner already gone cannot register.
    std::weak_ptr<int> expired;
    // The handle returned tests false, which tells the caller that nothing was registered.
    EXPECT_FALSE(m_center.addObserver(expired, "N", nullptr, [](const Notification&) {}));
}

TEST_F(NotificationCenterTest, RemovalByHandleByOwnerAndNameAndAllOfAnOwner) {
    auto owner = std::make_shared<Listener>(Listener{"o", &m_log});
    const ObserverHandle h1 = m_center.addObserver(owner, "A", nullptr, [this](const Notification&) { m_log.push_back("A1"); });
    m_center.addObserver(owner, "A", nullptr, [this](const Notification&) { m_log.push_back("A2"); });
    m_center.addObserver(owner, "B", nullptr, [this](const Notification&) { m_log.push_back("B"); });
    m_center.addObserver(owner, "C", &m_senderA, [this](const Notification&) { m_log.push_back("C"); });
    auto bystander = listen("x", "B");

    // A handle names a single registration, so A2 stays although it has the same owner and name.
    m_center.removeObserver(h1);
    m_center.postNotificationName("A");
    EXPECT_EQ(m_log, (std::vector<std::string>{"A2"}));

    m_log.clear();
    // Removal by name touches only this owner's registrations; the bystander still hears B.
    m_center.removeObserver(owner.get(), "B");
    m_center.removeObserver(owner.get(), "C", &m_senderB);  // another sender: stays
    m_center.postNotificationName("B");
    m_center.postNotificationName("C", &m_senderA);
    EXPECT_EQ(m_log, (std::vector<std::string>{"x:B", "C"}));

    m_log.clear();
    // With neither name nor sender, everything this owner still has goes: here A2 and C.
    m_center.removeObserver(owner.get());
    m_center.postNotificationName("A");
    m_center.postNotificationName("C", &m_senderA);
    EXPECT_TRUE(m_log.empty());

    // A registration without an owner lasts until its handle is removed.
    const ObserverHandle block = m_center.addObserverForName("D", nullptr, [this](const Notification&) { m_log.push_back("D"); });
    m_center.postNotificationName("D");
    m_center.removeObserver(block);
    m_center.postNotificationName("D");
    EXPECT_EQ(m_log, (std::vector<std::string>{"D"}));
}

TEST_F(NotificationCenterTest, ChangesDuringDeliveryAreSafe) {
    auto owner = std::make_shared<int>(0);
    auto victim = std::make_shared<int>(0);
    // Captured by reference because the first handler is registered before this handle is
    // assigned. That handler has to come first in order to remove the others ahead of their turn.
    ObserverHandle second;
    m_center.addObserver(owner, "N", nullptr, [&](const Notification&) {
        m_log.push_back("first");
        m_center.removeObserver(second);  // removed later in the same delivery: not called
        victim.reset();                   // its owner destroyed during the delivery: not called
        m_center.addObserver(owner, "N", nullptr, [this](const Notification&) { m_log.push_back("added"); });
    });
    second = m_center.addObserver(owner, "N", nullptr, [this](const Notification&) { m_log.push_back("second"); });
    m_center.addObserver(victim, "N", nullptr, [this](const Notification&) { m_log.push_back("victim"); });
    auto self = std::make_shared<int>(0);
    m_center.addObserver(self, "N", nullptr, [&](const Notification&) {
        m_log.push_back("self");
        m_center.removeObserver(self.get());  // removes itself while running
    });

    m_center.postNotificationName("N");
    EXPECT_EQ(m_log, (std::vector<std::string>{"first", "self"}));  // one added now hears the next post
    m_log.clear();
    m_center.postNotificationName("N");
    // The first handler runs again and registers another "added", but only the one from the
    // earlier post is heard. Its repeated removal and reset find nothing left to do.
    EXPECT_EQ(m_log, (std::vector<std::string>{"first", "added"}));
}

// A handler owning an object whose destructor uses the centre must not deadlock when it is dropped.
TEST_F(NotificationCenterTest, DroppingAHandlerMayCallBackIntoTheCentre) {
    // No registration has this address as its owner, so the destructor's call removes nothing; its
    // purpose is to re-enter the centre at the moment a handler is destroyed.
    struct Unregisters {
        NotificationCenter* center;
        ~Unregisters() { center->removeObserver(static_cast<const void*>(this)); }
    };
    auto guard = std::make_shared<Unregisters>(Unregisters{&m_center});
    auto owner = std::make_shared<int>(0);
    const ObserverHandle handle = m_center.addObserver(owner, "N", nullptr, [guard](const Notification&) {});
    // The handler now holds the last reference, so removing it runs the destructor inside
    // removeObserver. If a non-recursive lock were held at that point, the call back would
    // deadlock.
    guard.reset();
    m_center.removeObserver(handle);
    auto owner2 = std::make_shared<int>(0);
    auto guard2 = std::make_shared<Unregisters>(Unregisters{&m_center});
    m_center.addObserver(owner2, "N", nullptr, [guard2](const Notification&) {});
    guard2.reset();
    // The second half takes the other path: the owner dies first, and the handler is dropped
    // during a post instead of by a removal.
    owner2.reset();
    m_center.postNotificationName("N");  // drops the dead registration
    SUCCEED();
}

TEST_F(NotificationCenterTest, PostsAndRegistrationsFromSeveralThreads) {
    std::atomic<int> heard{0};
    auto owner = std::make_shared<int>(0);
    m_center.addObserver(owner, "N", nullptr, [&](const Notification&) { heard.fetch_add(1); });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                auto transient = std::make_shared<int>(i);
                const auto handle = m_center.addObserver(transient, "N", nullptr, [](const Notification&) {});
                m_center.postNotificationName("N");
                // Even rounds remove the registration explicitly; odd ones leave it to expire with
                // its owner at the end of the round, so both kinds of clean-up race with posts.
                if (i % 2 == 0) m_center.removeObserver(handle);
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // 4 threads times 200 posts: the lasting observer hears each post exactly once, whatever comes
    // and goes around it.
    EXPECT_EQ(heard.load(), 800);
    // Repeated calls must answer the same shared instance.
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}

}  // namespace
