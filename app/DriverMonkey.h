#pragma once
// The driver's random walk (`monkey <count> <seed>`, HeadlessDriver.h): a finger that aims at what it has not
// yet seen. Each step is drawn from one generator of the seed (the same walk from the same screens): a tap on
// a control a finger reaches in the frontmost window, weighted by how rarely the screen it led to before was
// reached (one not yet tried counts as a screen never seen), now and then a tap anywhere, a swipe, back, a tab,
// a registered route opened as a URL from outside (weighted by how rarely its screen was reached), text typed
// into a focused input, or a pause to read. Once it has stayed on a screen for kRestlessSteps it leans to back
// and the tabs to leave it; when kStuckSteps steps in a row leave the screen as it was, it says "stuck" and
// stops: a person is trapped there.
//
// A screen reached for the first time is read for kReadSeconds of the clock without a step. Every exchange the
// program asks is heard (net::watchExchanges): what it asks while a step comes to rest is that step's doing;
// an endpoint asked more than kLoopAsks times otherwise within kReadSeconds, with no step in between, is a
// request loop, said once per endpoint.
//
// One line a step ("monkey 12 tap Button \"登录\" ... -> LoginViewController"), refused ones with why; then
// "monkey loop ..." for each loop, "monkey stuck ..." when it stopped so, "monkey screens <n>: <classes>" (the
// view controllers whose views were on screen at the end of a step) and "monkey done <steps> steps, seed <seed>:"
// with the count of each kind.

#include "app/HeadlessDriver.h"

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace net {
class HttpRequest;
}

namespace zm::app {

class DriverMonkey {
public:
    DriverMonkey(HeadlessDriver& driver, unsigned long seed);
    ~DriverMonkey();
    DriverMonkey(const DriverMonkey&) = delete;
    DriverMonkey& operator=(const DriverMonkey&) = delete;

    // Walks count steps, or until stuck.
    void walk(long count);

    static constexpr long kStuckSteps = 50;
    static constexpr long kRestlessSteps = 12;
    static constexpr double kReadSeconds = 10;
    static constexpr std::size_t kLoopAsks = 3;

    // What a request asks, as the sandbox counts it: the path, with "?method=<api>" or "?api=<api>" when the
    // query or the form names an API.
    static std::string endpointOf(const net::HttpRequest& request);

private:
    // Something a finger may tap: the point where it reaches the view, and the key that remembers where it led.
    struct Target {
        ui::Ref<ui::View> view;
        gfx::Point screen;
        std::string key;
    };
    // What is in front: the top controller's class, and an alert or action sheet over it.
    std::string screenName() const;
    // The view controllers whose views lie on screen now, added to those reached.
    void noteControllers();
    std::vector<Target> targets() const;
    std::string keyOf(const ui::View& view) const;
    // How much a target's or route's screen is worth reaching: the less often reached, the more.
    double rarity(const std::string& screen) const;
    std::size_t pick(const std::vector<double>& weights);
    std::size_t below(std::size_t n);

    fnd::Status tapSomething(std::string& what, std::string& key);
    fnd::Status tapTab(std::string& what, std::string& key);
    fnd::Status openRoute(std::string& what);
    fnd::Status swipeSomewhere(std::string& what);
    void rest();
    void read();

    // The watcher of exchanges (any thread).
    void heard(const net::HttpRequest& request);
    // A step begins: the asks heard so far had one in between, and what is asked until it has come to rest
    // (stepRested) is its doing.
    void stepBegins();
    void stepRested();
    // Writes the loops found since the last call.
    void reportLoops(long step);

    HeadlessDriver& m_driver;
    unsigned long m_seed;
    std::mt19937 m_random;
    std::map<std::string, long> m_visits;        // steps that ended on each screen
    std::map<std::string, std::string> m_leadsTo;  // target or route key -> the screen it led to
    std::set<std::string> m_controllers;
    std::map<std::string, long> m_done;

    std::mutex m_asksMutex;
    std::map<std::string, std::deque<double>> m_asks;  // since the last step, per endpoint
    bool m_prompted = false;                          // a step is coming to rest
    std::set<std::string> m_loopEndpoints;
    std::vector<std::string> m_loops;  // found, not yet written
    // Last, so that it stops hearing before the rest goes.
    std::shared_ptr<void> m_watching;
};

}  // namespace zm::app
