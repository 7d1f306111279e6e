#pragma once
// Whether the network can be reached, and how: through Wi-Fi (any local network link) or the mobile
// network (WWAN). A watcher for the internet connection or for a named host answers its current status
// and, once its notifier runs, posts kReachabilityChangedNotification (object: the watcher) through the
// default notification centre on the main loop whenever that status changes.
//
// The real check reads the default route of /proc/net/route. Tests set the status instead, or cut the
// network off altogether.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace fnd {
class Timer;
}

namespace net {

enum class NetworkStatus { NotReachable, ReachableViaWiFi, ReachableViaWWAN };

inline constexpr const char* kReachabilityChangedNotification = "ReachabilityChangedNotification";

class Reachability : public std::enable_shared_from_this<Reachability> {
  public:
    static std::shared_ptr<Reachability> reachabilityForInternetConnection();
    static std::shared_ptr<Reachability> reachabilityWithHostName(std::string hostName);

    ~Reachability();

    // Empty for the internet connection.
    const std::string& hostName() const { return m_hostName; }
    NetworkStatus currentReachabilityStatus() const;
    bool isReachable() const { return currentReachabilityStatus() != NetworkStatus::NotReachable; }

    // Main thread. The status is checked every kPollInterval seconds on the loop's clock, and at once
    // when a test sets it.
    bool startNotifier();
    void stopNotifier();
    static constexpr double kPollInterval = 2.0;

    // Every watcher answers this status from now on; none returns to the real check.
    static void setStatusForTesting(std::optional<NetworkStatus> status);
    // Watchers of that host answer this status (before the one above); none removes it.
    static void setHostStatusForTesting(const std::string& hostName, std::optional<NetworkStatus> status);

    // The machine cut off every network, as when its links go down (the headless driver's "network off"):
    // every watcher answers NotReachable, and every connection of the program fails as on an unreachable
    // network, those being opened and those open (HTTP transfers, the messaging socket). false brings the
    // network back as the routes and the statuses above say. isNetworkCut may be asked on any thread.
    static void setNetworkCut(bool cut);
    static bool isNetworkCut();
    // The message of a connection refused while the network is cut, as the system words it.
    static constexpr const char* kUnreachableMessage = "Network is unreachable";

    // The status a route table (the text of /proc/net/route) gives: a default route that is up makes the
    // network reachable, through WWAN when its interface is a mobile one (wwan*, rmnet*, ppp*, ccmni*),
    // through Wi-Fi otherwise.
    static NetworkStatus statusFromRouteTable(std::string_view routeTable);

  private:
    explicit Reachability(std::string hostName) : m_hostName(std::move(hostName)) {}
    void check();
    static void checkAllWatchers();

    std::string m_hostName;
    std::shared_ptr<fnd::Timer> m_timer;
    NetworkStatus m_lastStatus = NetworkStatus::NotReachable;
};

} // namespace net
