/*
 * Checks how route-table text becomes a network status and how status changes reach observers. The
 * table test hands text straight to a static function and needs no fixture. The other tests force
 * the status through static overrides, one general and one per host name, which watchers read on
 * demand or announce as notifications once started. Posted changes are examined only after the
 * loop has run idle.
 */
#include "platform/net/Reachability.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/testing/LoopTest.h"

namespace {

using net::NetworkStatus;
using net::Reachability;

class ReachabilityTest : public zmtest::LoopTest {
  protected:
    // The overrides are static, so they outlive the watchers of a test and would leak into the
    // next one unless reset here.
    void TearDown() override {
        Reachability::setStatusForTesting(std::nullopt);
        Reachability::setHostStatusForTesting("shop.test", std::nullopt);
        zmtest::LoopTest::TearDown();
    }
};

TEST(ReachabilityRouteTable, DefaultRouteDecidesTheStatus) {
    const std::string header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    struct Case {
        const char* name;
        std::string rows;
        NetworkStatus expected;
    };
    // A default route has destination and mask 00000000. The mobile case lists a local eth0 row
    // first, so judging by the first row would wrongly give Wi-Fi. The down case differs from the
    // first in its flags, 0002 instead of 0003: the lowest bit, which marks a route as up, is
    // clear.
    const std::vector<Case> cases = {
        {"Wi-Fi default route", "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n",
         NetworkStatus::ReachableViaWiFi},
        {"wired counts as Wi-Fi", "eth0\t00000000\t0100000A\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
         NetworkStatus::ReachableViaWiFi},
        {"mobile interface",
         "eth0\t0000000A\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n"
         "wwan0\t00000000\t01000A0A\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
         NetworkStatus::ReachableViaWWAN},
        {"only a local route", "eth0\t0000000A\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n",
         NetworkStatus::NotReachable},
        {"default route that is down", "wlan0\t00000000\t0101A8C0\t0002\t0\t0\t600\t00000000\t0\t0\t0\n",
         NetworkStatus::NotReachable},
        {"no routes", "", NetworkStatus::NotReachable},
        {"garbage", "x y\nz\n", NetworkStatus::NotReachable},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reachability::statusFromRouteTable(header + c.rows), c.expected) << c.name;
}

TEST_F(ReachabilityTest, TestStatusForTheInternetAndForANamedHost) {
    auto internet = Reachability::reachabilityForInternetConnection();
    auto host = Reachability::reachabilityWithHostName("shop.test");
    Reachability::setStatusForTesting(NetworkStatus::ReachableViaWWAN);
    EXPECT_EQ(internet->currentReachabilityStatus(), NetworkStatus::ReachableViaWWAN);
    EXPECT_EQ(host->currentReachabilityStatus(), NetworkStatus::ReachableViaWWAN);

    // A host override outranks the general one, but just for its own name: host turns unreachable
    // while internet stays on WWAN.
    Reachability::setHostStatusForTesting("shop.test", NetworkStatus::NotReachable);
    EXPECT_FALSE(host->isReachable());
    EXPECT_TRUE(internet->isReachable());
    EXPECT_EQ(host->hostName(), "shop.test");
}

TEST_F(ReachabilityTest, ChangesPostTheChangeNotificationWithTheWatcherAsObject) {
    // Set before the notifiers start, so that the later switch to WWAN is a real change.
    Reachability::setStatusForTesting(NetworkStatus::ReachableViaWiFi);
    auto internet = Reachability::reachabilityForInternetConnection();
    auto host = Reachability::reachabilityWithHostName("shop.test");
    // Never started, so its absence from senders shows that a watcher stays silent until
    // startNotifier.
    auto unstarted = Reachability::reachabilityForInternetConnection();
    ASSERT_TRUE(internet->startNotifier());
    ASSERT_TRUE(host->startNotifier());

    std::vector<const void*> senders;
    auto& center = fnd::NotificationCenter::defaultCenter();
    auto handle = center.addObserverForName(net::kReachabilityChangedNotification, nullptr,
                                            [&](const fnd::Notification& n) { senders.push_back(n.object); });

    Reachability::setStatusForTesting(NetworkStatus::ReachableViaWWAN);
    runUntilIdle();
    // The comparison is ordered: internet was started first and must post first.
    EXPECT_EQ(senders, (std::vector<const void*>{internet.get(), host.get()}));

    senders.clear();
    Reachability::setStatusForTesting(NetworkStatus::ReachableViaWWAN); // no change, no notification
    Reachability::setHostStatusForTesting("shop.test", NetworkStatus::NotReachable);
    runUntilIdle();
    // The host override moves host alone from WWAN to NotReachable, hence a single entry.
    EXPECT_EQ(senders, (std::vector<const void*>{host.get()}));

    senders.clear();
    host->stopNotifier();
    Reachability::setStatusForTesting(NetworkStatus::NotReachable);
    Reachability::setHostStatusForTesting("shop.test", std::nullopt);
    runUntilIdle();
    // The general status went from WWAN to NotReachable, so internet posts once; lifting the host
    // override adds no second entry.
    EXPECT_EQ(senders, (std::vector<const void*>{internet.get()}));
    // The observer writes to the local senders vector, so it must be gone before the test returns.
    // Both ASSERTs stand before the registration, so no early return skips this.
    center.removeObserver(handle);
}

} // namespace
