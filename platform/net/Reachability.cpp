/*
 * Answers the network status from the first source that has one: the cut, a status set for the
 * host, a status set for all, then the system's route table. A started notifier polls on a
 * repeating main-loop timer and posts a notification when the answer differs from the last one.
 * Started watchers are also listed weakly in a shared state behind a mutex, so that a changed
 * setting gets them checked without waiting for the next poll.
 */
#include "platform/net/Reachability.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

namespace net {

namespace {

struct TestStatus {
    // Guards the members below. Not recursive: it must not be held while check() runs, which takes
    // it again through currentReachabilityStatus().
    std::mutex mutex;
    std::optional<NetworkStatus> all;
    std::map<std::string, NetworkStatus> hosts;
    std::vector<std::weak_ptr<Reachability>> watchers; // those whose notifier runs
};

TestStatus& state() {
    static TestStatus s;
    return s;
}

// Atomic, so that it can be read on any thread without the mutex above.
std::atomic<bool> networkCut{false};

NetworkStatus realStatus() {
    std::ifstream in("/proc/net/route");
    if (!in)
        return NetworkStatus::NotReachable;
    std::stringstream text;
    text << in.rdbuf();
    return Reachability::statusFromRouteTable(text.str());
}

bool isMobileInterface(std::string_view name) {
    for (std::string_view prefix : {"wwan", "rmnet", "ppp", "ccmni"})
        if (name.starts_with(prefix))
            return true;
    return false;
}

} // namespace

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() {
    // The constructor is private, so make_shared cannot reach it. A shared_ptr must own the
    // watcher for weak_from_this() to work in startNotifier().
    return std::shared_ptr<Reachability>(new Reachability(std::string()));
}

std::shared_ptr<Reachability> Reachability::reachabilityWithHostName(std::string hostName) {
    return std::shared_ptr<Reachability>(new Reachability(std::move(hostName)));
}

Reachability::~Reachability() {
    // The list entry needs no removal here: it expires, and the next start or stop of another
    // watcher erases it.
    if (m_timer)
        m_timer->invalidate();
}

NetworkStatus Reachability::currentReachabilityStatus() const {
    if (isNetworkCut())
        return NetworkStatus::NotReachable;
    {
        // The block ends the lock before the route file is read.
        auto& s = state();
        std::lock_guard lock(s.mutex);
        if (!m_hostName.empty()) {
            auto it = s.hosts.find(m_hostName);
            if (it != s.hosts.end())
                return it->second;
        }
        if (s.all)
            return *s.all;
    }
    return realStatus();
}

NetworkStatus Reachability::statusFromRouteTable(std::string_view routeTable) {
    std::istringstream lines{std::string(routeTable)};
    std::string line;
    std::getline(lines, line); // the column names
    while (std::getline(lines, line)) {
        std::istringstream columns(line);
        std::string interface, destination, gateway, flags;
        // A blank or short line is skipped, not taken as the end of the table.
        if (!(columns >> interface >> destination >> gateway >> flags))
            continue;
        unsigned long flagBits = 0;
        try {
            flagBits = std::stoul(flags, nullptr, 16);
        } catch (...) {
            continue;
        }
        constexpr unsigned long kRouteUp = 0x1;
        // The first match decides. "wlan0 00000000 0101A8C0 0003" has the up bit set in 3 and
        // gives Wi-Fi; with flags 0002 the row would be passed over.
        if (destination == "00000000" && (flagBits & kRouteUp))
            return isMobileInterface(interface) ? NetworkStatus::ReachableViaWWAN
                                                : NetworkStatus::ReachableViaWiFi;
    }
    return NetworkStatus::NotReachable;
}

bool Reachability::startNotifier() {
    if (m_timer)
        return true;
    // Taken before the timer starts, so that starting posts nothing and later changes are measured
    // against it.
    m_lastStatus = currentReachabilityStatus();
    // A strong reference in the timer's callback would keep the watcher alive, as the watcher
    // itself holds the timer.
    std::weak_ptr<Reachability> weakSelf = weak_from_this();
    m_timer = fnd::MainLoop::main().scheduleTimer(kPollInterval, true, [weakSelf](fnd::Timer&) {
        if (auto self = weakSelf.lock())
            self->check();
    });
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.watchers, [](const auto& w) { return w.expired(); });
    s.watchers.push_back(weakSelf);
    return true;
}

void Reachability::stopNotifier() {
    if (!m_timer)
        return;
    m_timer->invalidate();
    m_timer.reset();
    auto& s = state();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.watchers, [this](const auto& w) {
        auto watcher = w.lock();
        return !watcher || watcher.get() == this;
    });
}

void Reachability::check() {
    // An observer called earlier in the same round may have stopped this watcher; it must then
    // post nothing.
    if (!m_timer)
        return;
    const NetworkStatus status = currentReachabilityStatus();
    if (status == m_lastStatus)
        return;
    // Stored before posting, so that a check made from within an observer does not report the same
    // change again.
    m_lastStatus = status;
    auto keepAlive = shared_from_this(); // an observer may drop the last reference to this watcher
    fnd::NotificationCenter::defaultCenter().postNotificationName(kReachabilityChangedNotification, this);
}

void Reachability::checkAllWatchers() {
    // Posted, so that the checks and their notifications run on the main loop whichever thread
    // changed the setting.
    fnd::MainLoop::main().post([] {
        // Strong references are gathered under the lock and checked after it is released: check()
        // locks the mutex itself, and observers may start or stop watchers, which changes the
        // list.
        std::vector<std::shared_ptr<Reachability>> watchers;
        {
            auto& s = state();
            std::lock_guard lock(s.mutex);
            for (const auto& w : s.watchers)
                if (auto watcher = w.lock())
                    watchers.push_back(watcher);
        }
        for (const auto& watcher : watchers)
            watcher->check();
    });
}

void Reachability::setStatusForTesting(std::optional<NetworkStatus> status) {
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        s.all = status;
    }
    checkAllWatchers();
}

void Reachability::setHostStatusForTesting(const std::string& hostName, std::optional<NetworkStatus> status) {
    {
        auto& s = state();
        std::lock_guard lock(s.mutex);
        if (status)
            s.hosts[hostName] = *status;
        else
            s.hosts.erase(hostName);
    }
    checkAllWatchers();
}

void Reachability::setNetworkCut(bool cut) {
    networkCut.store(cut);
    checkAllWatchers();
}

bool Reachability::isNetworkCut() { return networkCut.load(); }

} // namespace net
