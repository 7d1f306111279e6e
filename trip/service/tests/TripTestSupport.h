/*
 * Gives the flight service tests a delegate that turns callbacks into a list of event names plus
 * the last payloads, and a fixture that runs the event loop until that list shows a result. A test
 * takes a recorder from screen(), hands it to the service, calls waitFor, then inspects events and
 * the stored fields. The free functions take apart the request text a server recorded, so tests
 * can check values and their order. The recorder never clears itself, so its contents add up over
 * its lifetime.
 */
#pragma once
// Shared pieces of the flight service tests: a fixture with Shanghai time, a small city database in the test
// bundle, the flight host pointed at a loopback server, and a screen that records what it hears.

#include "core/RYX.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Url.h"
#include "platform/testing/AppTest.h"
#include "sandbox/testing/SandboxFixture.h"
#include "trip/service/TripClasses.h"
#include "trip/service/ZMFlightDelegate.h"
#include "trip/service/ZMHttpEngine.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace triptest {

// Records every operation it hears, in order, with what came with it.
class RecordingScreen : public zm::ZMFlightDelegate {
  public:
    // Holds one entry for each recorded callback, oldest first. heard() searches it and done()
    // looks at its length and last entry, so an override that skips note() is invisible to both.
    std::vector<std::string> events;
    // Shared by requestError and handleHttpEngineError; the event name tells which of the two
    // wrote it last.
    std::string lastErrorText;
    fnd::Dictionary lastErrorDic;
    // The latest raw answer from any callback that goes through noteAnswer. A later one overwrites
    // it, so check it together with the matching event.
    fnd::Value lastAnswer;
    // Empty means handleFlightSearch was not heard, since that callback always brings a list; a
    // search without results leaves an empty list here instead.
    std::optional<zm::TripList<zm::ZMFlight>> flights;
    // This callback may itself deliver nothing, so an empty value does not prove that it was not
    // called. Use heard("handleMoreTicketsArray") to tell the two apart. The same holds for
    // dayPrices and hotFlights.
    std::optional<zm::TripList<zm::ZMCabinInfo>> cabins;
    std::optional<fnd::Dictionary> extraData;
    std::optional<zm::TripList<zm::ZMTicketPrice>> prices;
    // Written by both the price calendar and the trend callback; only the event name shows which
    // one filled it.
    std::optional<zm::TripList<zm::ZMHotFlightPrice>> dayPrices;
    std::optional<zm::TripList<zm::ZMPassenger>> passengers;
    std::optional<zm::TripList<zm::ZMHotFlight>> hotFlights;
    std::optional<std::string> hotCityCode;
    std::optional<zm::TripList<zm::ZMFocusFlightInfo>> routes;
    std::optional<std::string> message;
    // Set to false, this makes the callback return false without recording anything, so the caller
    // sees a screen that does not handle the operation. implementsFocusCancelled does the same for
    // the cancel callback.
    bool implementsFocusAdded = true;
    bool implementsFocusCancelled = true;

    // The returned true comes from note() and tells the caller that the operation was handled.
    bool requestStart() override { return note("requestStart"); }
    bool requestEnd() override { return note("requestEnd"); }
    bool requestError(const std::string& text) override {
        lastErrorText = text;
        return note("requestError");
    }
    bool requestErrorDic(const fnd::Dictionary& error) override {
        lastErrorDic = error;
        return note("requestErrorDic");
    }
    bool handleFlightSearch(const zm::TripList<zm::ZMFlight>& list) override {
        flights = list;
        return note("handleFlightSearch");
    }
    bool handleMoreTicketsArray(const std::optional<zm::TripList<zm::ZMCabinInfo>>& list,
                                const std::optional<fnd::Dictionary>& extra) override {
        cabins = list;
        extraData = extra;
        return note("handleMoreTicketsArray");
    }
    bool handleGetTicketDetail(const zm::TripList<zm::ZMTicketPrice>& list) override {
        prices = list;
        return note("handleGetTicketDetail");
    }
    bool ZMHandleTuigaiqian(const fnd::Value& answer) override { return noteAnswer("ZMHandleTuigaiqian", answer); }
    bool handleGetTicketNum(const fnd::Value& answer) override { return noteAnswer("handleGetTicketNum", answer); }
    bool handleFlightPriceCalendarArray(const std::optional<zm::TripList<zm::ZMHotFlightPrice>>& list) override {
        dayPrices = list;
        return note("handleFlightPriceCalendarArray");
    }
    bool handleFlightTrendArray(const std::optional<zm::TripList<zm::ZMHotFlightPrice>>& list) override {
        dayPrices = list;
        return note("handleFlightTrendArray");
    }
    bool handleHttpEngineError(const std::string& text) override {
        lastErrorText = text;
        return note("handleHttpEngineError");
    }
    bool handleTicketOrderConfirm(const fnd::Value& a) override { return noteAnswer("handleTicketOrderConfirm", a); }
    bool handleFlightOrder(const fnd::Value& a) override { return noteAnswer("handleFlightOrder", a); }
    bool handleFlightOrderCancel(const fnd::Value& a) override { return noteAnswer("handleFlightOrderCancel", a); }
    bool handleFlightOrders(const fnd::Value& a) override { return noteAnswer("handleFlightOrders", a); }
    bool handleGetPassener(const zm::TripList<zm::ZMPassenger>& list) override {
        passengers = list;
        return note("handleGetPassener");
    }
    bool handlePassengerAdd(const fnd::Value& a) override { return noteAnswer("handlePassengerAdd", a); }
    bool handleDeletePassenger() override { return note("handleDeletePassenger"); }
    bool handleHotFlightsArray(const std::optional<zm::TripList<zm::ZMHotFlight>>& list,
                               const std::optional<std::string>& code) override {
        hotFlights = list;
        hotCityCode = code;
        return note("handleHotFlightsArray");
    }
    bool handleHotFlightsArrayByLocation(const std::optional<zm::TripList<zm::ZMHotFlight>>& list,
                                         const std::optional<std::string>& code) override {
        hotFlights = list;
        hotCityCode = code;
        return note("handleHotFlightsArrayByLocation");
    }
    bool handleFocusFlightList(const zm::TripList<zm::ZMFocusFlightInfo>& list) override {
        routes = list;
        return note("handleFocusFlightList");
    }
    bool handleFocusFlightAdded(const fnd::Value& id) override {
        // The check stands before noteAnswer so that a refused callback leaves events and
        // lastAnswer untouched.
        if (!implementsFocusAdded)
            return false;
        return noteAnswer("handleFocusFlightAdded", id);
    }
    bool handleFocusFlightCanceld(bool removed, const std::optional<std::string>& text) override {
        if (!implementsFocusCancelled)
            return false;
        message = text;
        // The removed flag is folded into the event name, so a test can check callback and outcome
        // with one comparison: removed = true records "handleFocusFlightCanceld:YES".
        return note(removed ? "handleFocusFlightCanceld:YES" : "handleFocusFlightCanceld:NO");
    }
    bool handleFocusFlightZeroResults() override { return note("handleFocusFlightZeroResults"); }
    bool handleVerifiedCode(const fnd::Value& a) override { return noteAnswer("handleVerifiedCode", a); }

    // Matches the complete event name, so a cancelled focus flight is found only with its ":YES"
    // or ":NO" ending.
    bool heard(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
    // Finished: an end, an error or a result after the start.
    bool done() const { return events.size() >= 2 && events.back() != "requestEnd"; }

  private:
    // Every recorded event passes through here. It always returns true, which lets an override
    // record and report itself as handled in one statement.
    bool note(const std::string& event) {
        events.push_back(event);
        return true;
    }
    bool noteAnswer(const std::string& event, const fnd::Value& answer) {
        // The answer is stored before the event is added, so once the event can be seen its
        // payload is in place.
        lastAnswer = answer;
        return note(event);
    }
};

// Parameters of a recorded request: the query of a GET, the form body of a POST, in the order sent.
std::vector<std::pair<std::string, std::string>> sentPairs(const std::string& text);
// Looks up one parameter by its exact, case-sensitive name.
std::string sentValue(const std::vector<std::pair<std::string, std::string>>& pairs, std::string_view key);
// Names only, in sending order and with repeats, for tests that check the order or the full set of
// parameters.
std::vector<std::string> sentKeys(const std::vector<std::pair<std::string, std::string>>& pairs);

// OnDemand is the sandbox start mode passed to the base fixture. Subclasses that override SetUp
// must call TripTest::SetUp first, because it prepares the folders, database and session they
// build on.
class TripTest : public zm::sandboxtest::SandboxFixture<zmtest::AppTest, zm::sandboxtest::SandboxStart::OnDemand> {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Points the flight service's host at a loopback server ("http://127.0.0.1:port").
    void useFlightHost(const std::string& host);
    // Signs in as the sandbox's test account (its gateway session id becomes the "token").
    void signIn();
    // Runs the loop until the screen has heard the call's end.
    bool waitFor(const std::shared_ptr<RecordingScreen>& screen) {
        // requestStart followed by requestEnd does not finish the wait, because the last event is
        // still requestEnd; a third event such as handleFlightSearch does. The lambda may hold
        // screen by reference since it is used only while this call runs.
        return runUntil([&] { return screen->done(); });
    }
    // Hands out a new recorder each time. One that already finished a request would satisfy done()
    // at once, and waitFor would return before the next answer came.
    std::shared_ptr<RecordingScreen> screen() { return std::make_shared<RecordingScreen>(); }
};

// Writes the small city database the tests look cities up in, at path.
void writeTestCityDatabase(const std::string& path);

}  // namespace triptest
