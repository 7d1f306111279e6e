/*
 * Runs a web view against a local HTTP server and compares three records: what the delegate was
 * told, what the page shows and what the server received. Recorder writes delegate calls down as
 * short lines, and settle runs the loop until the last line is a finish or a failure and the view
 * is idle. takeEvents empties that record, so a test calls it to make the next navigation start
 * from nothing. A request refused before it starts has no ending line, so tests of refusals use
 * runUntilIdle instead. Timers of a page's scripts are driven with advance.
 */
#include "platform/ui/WebView.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/ui/URLImageView.h"
#include "platform/ui/WebPageLayout.h"
#include "platform/net/CookieStore.h"
#include "platform/testing/AppTest.h"
#include "platform/testing/TestHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using ui::WebViewNavigationType;

// Gives the short words that event lines are built from, so changing one changes the expected
// lines in the tests. The switch has no default, which lets the compiler point out an enumerator
// that isn't handled.
const char* typeName(WebViewNavigationType type) {
    switch (type) {
    case WebViewNavigationType::LinkClicked: return "link";
    case WebViewNavigationType::FormSubmitted: return "form";
    case WebViewNavigationType::BackForward: return "backforward";
    case WebViewNavigationType::Reload: return "reload";
    case WebViewNavigationType::FormResubmitted: return "resubmit";
    case WebViewNavigationType::Other: return "other";
    }
    return "?";
}

// Records every delegate call as a line; a policy may refuse loads.
class Recorder : public ui::WebViewDelegate {
  public:
    std::vector<std::string> events;
    // Empty means that all loads are allowed; tests set it back to nullptr to return to that. It
    // is asked after the request was recorded, so refused requests appear in the events as well.
    std::function<bool(const std::string& url, WebViewNavigationType)> policy;
    // Holds the latest failure. Neither a later finish nor takeEvents clears it, so check it right
    // after the load that is meant to fail.
    std::optional<fnd::Error> lastError;
    // Of each should-start: the address asked for, who asked and the page committed at that time.
    struct Asked {
        std::string url;
        ui::WebNavigationSource source;
        std::string committed;
    };
    // Not emptied by takeEvents: a test that counts these entries clears the list itself.
    std::vector<Asked> asked;

    std::optional<bool> webViewShouldStartLoadWithRequestNavigationType(ui::WebView& web, const net::HttpRequest& request,
                                                                         WebViewNavigationType type) override {
        events.push_back(std::string("should ") + typeName(type) + " " + request.url());
        // The source and the committed address are read during the call, because they describe the
        // moment of asking and change as the load goes on.
        asked.push_back({request.url(), web.navigationSource(), web.committedUrl()});
        return policy ? policy(request.url(), type) : true;
    }
    void webViewDidStartLoad(ui::WebView&) override { events.push_back("start"); }
    void webViewDidFinishLoad(ui::WebView&) override { events.push_back("finish"); }
    void webViewDidFailLoadWithError(ui::WebView&, const fnd::Error& error) override {
        lastError = error;
        // Gives lines such as "fail NSURLErrorDomain -999", so a test can compare domain and code
        // in one string.
        events.push_back("fail " + error.domain + " " + std::to_string(error.code));
    }
    // Looks at the last line alone, so the finish of an earlier load counts too. Take the events
    // before an action whose navigation begins in a later turn, or the old ending is mistaken for
    // the new one.
    bool ended() const {
        return !events.empty() && (events.back() == "finish" || events.back().starts_with("fail"));
    }
};

class WebViewTest : public zmtest::AppTest {
  protected:
    void SetUp() override {
        zmtest::AppTest::SetUp();
        recorder = std::make_shared<Recorder>();
        web = ui::WebView::create({0, 0, 320, 460});
        web->setDelegate(recorder);
    }
    // Drops the test's hold on the view, then cancels what still runs on the web view's queue and
    // in image views, so that no load is left over for the next test. The base class is torn down
    // last, the reverse of SetUp.
    void TearDown() override {
        web.reset();
        net::HttpQueue::named(ui::WebView::kQueueName)->cancelAll();
        ui::URLImageView::cancelAllLoads();
        zmtest::AppTest::TearDown();
    }

    // Serves the loop until the current load ends.
    void settle() {
        // Both conditions are needed. When a new load replaces a running one, the record ends for
        // a moment in the old load's failure while the view is already loading the new page.
        ASSERT_TRUE(runUntil([&] { return recorder->ended() && !web->isLoading(); }));
        runUntilIdle();
    }
    // For requests that come to an end, in a finish or a failure. One that the policy refuses at
    // the start writes neither, and settle would wait for it in vain.
    void load(const std::string& url) {
        web->loadRequest(net::HttpRequest(url));
        settle();
    }
    std::vector<std::string> takeEvents() {
        auto events = std::move(recorder->events);
        // A moved-from vector is valid but its contents are unspecified, so it is cleared
        // explicitly.
        recorder->events.clear();
        return events;
    }

    zmtest::TestHttpServer server;
    std::shared_ptr<Recorder> recorder;
    ui::Ref<ui::WebView> web;
};

// The spaces in the title are there to be collapsed. Of the two links, one leads to the server and
// the other has a scheme of its own that is meant for the delegate.
constexpr const char* kHome = R"(<html><head><title> Shop  home </title></head><body>
<h1>Welcome</h1><p>Cheap <b>things</b> here. <a href="/next">Next page</a></p>
<p><a href="bridge://buy?id=7">Buy now</a></p>
</body></html>)";

TEST_F(WebViewTest, APageLoadsWithItsTitleAndItsCookiesGoWithTheNextRequest) {
    server.route("/home", {.headers = {{"Set-Cookie", "sid=abc; Path=/"}}, .body = kHome, .contentType = "text/html"});
    server.route("/next", {.body = "<title>Next</title><p>Second</p>", .contentType = "text/html; charset=utf-8"});
    load(server.url("/home"));
    // The question to the delegate comes before the start: nothing is announced until the load has
    // been allowed.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"should other " + server.url("/home"), "start", "finish"}));
    EXPECT_EQ(web->pageTitle(), "Shop home");
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "Shop home");
    // Inline tags leave no trace in the text, while headings and paragraphs each begin a new line.
    EXPECT_EQ(web->pageText(), "Welcome\nCheap things here. Next page\nBuy now");

    ASSERT_TRUE(web->tapLinkWithText("Next page"));
    settle();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"should link " + server.url("/next"), "start", "finish"}));
    EXPECT_EQ(web->pageTitle(), "Next");
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The cookie arrives with the first answer, so the first request can't carry it and the second
    // must.
    EXPECT_FALSE(requests[0].header("Cookie"));
    EXPECT_EQ(requests[1].header("Cookie"), "sid=abc");
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.cookie"), "sid=abc");
}

TEST_F(WebViewTest, ABridgeAddressIsSeenByTheDelegateAndNeverReachesTheNetwork) {
    server.route("/home", {.body = kHome, .contentType = "text/html"});
    std::vector<std::string> commands;
    // This is how an application takes commands from a page: it notes the address and answers no,
    // so the view has nothing to load.
    recorder->policy = [&](const std::string& url, WebViewNavigationType) {
        if (url.starts_with("bridge://")) {
            commands.push_back(url);
            return false;
        }
        return true;
    };
    load(server.url("/home"));
    takeEvents();

    ASSERT_TRUE(web->tapLinkWithText("Buy now"));
    // Assigning a location doesn't end the script: it still returns its last value, and the
    // navigation follows when the loop runs. The title's space is encoded on the way, "Shop home"
    // becoming "Shop%20home".
    EXPECT_EQ(web->evaluateJavaScript("location.href = 'bridge://share?title=' + document.title; 'ok'").toOptional().value_or("?"), "ok");
    runUntilIdle();
    EXPECT_EQ(commands, (std::vector<std::string>{"bridge://buy?id=7", "bridge://share?title=Shop%20home"}));
    // The same scheme is reported by how it was asked for: the tap as a link, the script's
    // assignment as other.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"should link bridge://buy?id=7",
                                                      "should other bridge://share?title=Shop%20home"}));
    EXPECT_FALSE(web->isLoading());
    // Still the single request for the home page.
    EXPECT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(web->pageTitle(), "Shop home");

    // Let through, a bridge address still loads nothing: it fails as unsupported.
    recorder->policy = nullptr;
    web->loadRequest(net::HttpRequest("bridge://buy?id=8"));
    settle();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"should other bridge://buy?id=8", "start", "fail NSURLErrorDomain -1002"}));
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(WebViewTest, ARefusedNavigationLoadsNothing) {
    server.route("/home", {.body = kHome, .contentType = "text/html"});
    recorder->policy = [](const std::string&, WebViewNavigationType) { return false; };
    web->loadRequest(net::HttpRequest(server.url("/home")));
    // Nothing will finish or fail here, so the loop is run until idle and settle is not used.
    runUntilIdle();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"should other " + server.url("/home")}));
    EXPECT_FALSE(web->isLoading());
    // No page has been committed in this view yet, so there is no document at all.
    EXPECT_EQ(web->document(), nullptr);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(WebViewTest, ScriptsChangeThePageAndTheirLocationChangesAreOtherNavigations) {
    // The inline script replaces the box while the page loads; the timer's change to the title has
    // to wait for 500 ms to pass.
    server.route("/page", {.body = R"(<title>T</title><body><div id="box">old</div><input id="q" name="q" value="x">
        <script>document.getElementById('box').innerHTML = '<b>new</b> text'; var counter = 0;
        setTimeout(function () { counter += 1; document.title = 'after ' + counter; }, 500);</script></body>)",
                           .contentType = "text/html"});
    server.route("/moved", {.body = "<title>Moved</title>", .contentType = "text/html"});
    load(server.url("/page"));
    takeEvents();
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.getElementById('box').innerHTML"), "<b>new</b> text");
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.getElementById('q').value = 'shoes'; "
                                                          "document.getElementById('q').value"),
              "shoes");
    // Results come back as text: a boolean as "true" and a number as its digits, while an object
    // or a thrown error gives an empty string.
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.getElementById('missing') === null"), "true");
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("1 + 1"), "2");
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("({a: 1})"), "");
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("throw new Error('x')"), "");
    EXPECT_EQ(web->pageTitle(), "T");
    // Moves time by the timer's 500 ms. The counter goes from 0 to 1, so the title shows one run
    // and not two.
    advance(0.5);
    EXPECT_EQ(web->pageTitle(), "after 1");

    // The events were taken after the first load, so settle waits for the finish of this
    // navigation. The path is resolved against the page's own address.
    web->stringByEvaluatingJavaScriptFromString("window.location.href = '/moved'");
    settle();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"should other " + server.url("/moved"), "start", "finish"}));
    EXPECT_EQ(web->pageTitle(), "Moved");
}

TEST_F(WebViewTest, ThePageScriptsKeepTheirOwnCookiesAndLocationWhileTheNextPageLoads) {
    // On every tick the page first notes its cookies and address and then writes w, so the first
    // note can't contain w.
    server.route("/a/page", {.headers = {{"Set-Cookie", "a=1; Path=/a"}},
                             .body = "<title>A</title><script>var seen = [];"
                                     "setInterval(function () { seen.push(document.cookie + '|' + location.href);"
                                     " document.cookie = 'w=1'; }, 100);</script>",
                             .contentType = "text/html"});
    // Held by the server: the request for the next page is under way, but that page can't commit
    // until it is released.
    server.route("/b/page", {.body = "<title>B</title>", .contentType = "text/html", .hold = true});
    auto store = net::CookieStore::shared();
    // A cookie that belongs to the next page's path. It would show up in the old page's note if
    // document.cookie followed the load under way instead of the page shown.
    net::Cookie ofB;
    ofB.name = "b";
    ofB.value = "2";
    ofB.domain = "127.0.0.1";
    ofB.path = "/b";
    ASSERT_TRUE(store->setCookie(ofB));
    load(server.url("/a/page"));

    web->loadRequest(net::HttpRequest(server.url("/b/page")));
    ASSERT_TRUE(runUntil([&] { return server.heldCount("/b/page") == 1; }));
    // One tick of the 100 ms timer while the other page is still loading. A second tick would also
    // list w.
    advance(0.1);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("seen[seen.length - 1]"), "a=1|" + server.url("/a/page"));
    // Names the cookies a request for the next page would carry. The cookie w was written without
    // a path, so it takes the old page's folder, /a, and must not appear here.
    const auto sentToB = [&] {
        std::string names;
        for (const auto& cookie : store->cookiesForUrl(server.url("/b/page")))
            names += cookie.name + ";";
        return names;
    };
    EXPECT_EQ(sentToB(), "b;") << "the old page's cookie went to its own path";

    // Once the next page commits, the old page's timers are gone.
    server.release("/b/page");
    settle();
    EXPECT_EQ(web->pageTitle(), "B");
    // With w removed after the new page has committed, it could come back only from a timer of the
    // old page. The half second that follows is long enough for five ticks.
    for (const auto& cookie : store->cookies())
        if (cookie.name == "w")
            store->deleteCookie(cookie);
    advance(0.5);
    for (const auto& cookie : store->cookies())
        EXPECT_NE(cookie.name, "w");
}

// A delegate deciding what a page may ask sees the page that asks: the committed one, never a load it has
// only started; and what an old page asked for late is dropped once the next page has committed.
TEST_F(WebViewTest, TheDelegateSeesTheCommittedPageAndWhoAskedWhileTheNextLoads) {
    server.route("/a", {.body = "<title>A</title><a href=\"/b\">B</a><a id=\"s\" href=\"/s\">S</a>",
                        .contentType = "text/html"});
    server.route("/b", {.body = "<title>B</title>", .contentType = "text/html", .hold = true});
    server.route("/s", {.body = "<title>S</title>", .contentType = "text/html"});
    server.route("/hop", {.status = 302, .headers = {{"Location", "/s"}}});
    server.route("/m", {.body = "<meta http-equiv=\"refresh\" content=\"1; url=/s\">", .contentType = "text/html"});
    // Commands are refused, so they are recorded without becoming loads of their own.
    recorder->policy = [](const std::string& url, WebViewNavigationType) { return !url.starts_with("bridge:"); };
    using Source = ui::WebNavigationSource;
    // One way of reaching an address, with what the delegate must be told about it. The cases end
    // at the same address, so the source is what tells them apart: a tap on the link is the
    // user's, a script's click on that link is the page's.
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string url;
        Source source;
    };
    const std::vector<Case> cases{
        {"a link tapped", [&] { web->tapLinkWithText("S"); }, server.url("/s"), Source::User},
        {"a script's location", [&] { web->stringByEvaluatingJavaScriptFromString("location.href = '/s'"); },
         server.url("/s"), Source::Page},
        {"a script's click", [&] { web->stringByEvaluatingJavaScriptFromString("document.getElementById('s').click()"); },
         server.url("/s"), Source::Page},
        {"a program's load", [&] { web->loadRequest(net::HttpRequest(server.url("/s"))); }, server.url("/s"), Source::Program},
        {"a redirect", [&] { web->loadRequest(net::HttpRequest(server.url("/hop"))); }, server.url("/s"), Source::Redirect},
    };
    for (const auto& c : cases) {
        // Starting from the same committed page each time makes the expected committed address the
        // same for all cases.
        load(server.url("/a"));
        recorder->asked.clear();
        c.act();
        settle();
        ASSERT_FALSE(recorder->asked.empty()) << c.name;
        // The last entry is compared because a redirect asks twice, first for /hop and then for
        // /s.
        EXPECT_EQ(recorder->asked.back().url, c.url) << c.name;
        EXPECT_EQ(recorder->asked.back().source, c.source) << c.name;
        EXPECT_EQ(recorder->asked.back().committed, server.url("/a")) << c.name;
    }
    load(server.url("/m"));
    recorder->asked.clear();
    advance(1);
    settle();
    ASSERT_EQ(recorder->asked.size(), 1u);
    EXPECT_EQ(recorder->asked[0].source, Source::Page) << "a meta refresh";

    // The page starts a load elsewhere, then asks for a command from a timer while that load is held.
    load(server.url("/a"));
    // One evaluation sets up both parts: the move to the held page, and a timer that asks for the
    // command 100 ms later, while the old page is still shown.
    web->stringByEvaluatingJavaScriptFromString(
        "location.href = '/b'; setTimeout(function () { location.href = 'bridge://pay'; }, 100);");
    ASSERT_TRUE(runUntil([&] { return server.heldCount("/b") == 1; }));
    // During a load the two differ: request() is already the page being fetched, committedUrl() is
    // the one on display.
    EXPECT_EQ(web->request()->url(), server.url("/b"));
    EXPECT_EQ(web->committedUrl(), server.url("/a"));
    // Forgets the question about /b, so that the command is the one entry left to look at.
    recorder->asked.clear();
    advance(0.1);
    runUntilIdle();
    ASSERT_EQ(recorder->asked.size(), 1u);
    EXPECT_EQ(recorder->asked[0].url, "bridge://pay");
    EXPECT_EQ(recorder->asked[0].committed, server.url("/a")) << "the page asking is the one shown";
    // Lets the held load come to its end, so the next part starts from a settled view.
    server.release("/b");
    settle();

    // A navigation the old page asked for just before the next one committed never runs.
    load(server.url("/a"));
    web->loadHTMLStringBaseURL("<title>Next</title>", server.url("/next"));
    web->stringByEvaluatingJavaScriptFromString("location.href = 'bridge://late'");
    // The delegate has already been asked about the program's own page by now, so anything
    // recorded from here on would be the late navigation.
    recorder->asked.clear();
    settle();
    EXPECT_EQ(web->pageTitle(), "Next");
    // The message is evaluated only when the expectation fails, and then the list has a first
    // entry.
    EXPECT_TRUE(recorder->asked.empty()) << recorder->asked.front().url;
}

TEST_F(WebViewTest, WithPageScriptsOffAPageIsShownAsWritten) {
    const std::string page = R"(<title>Seller</title><body><div id="box">as written</div>
        <script>document.getElementById('box').innerHTML = 'changed'; document.title = 'scripted';</script>
        <a href="javascript:document.title='clicked'">Run</a></body>)";
    // Set before the load, so that the scripts in the markup are not run while the page is read.
    web->setPageScriptsEnabled(false);
    web->loadHTMLStringBaseURL(page, "http://127.0.0.1/");
    settle();
    EXPECT_EQ(web->pageTitle(), "Seller");
    EXPECT_NE(web->pageText().find("as written"), std::string::npos);
    // True because the link was found and tapped; it says nothing about the script having run,
    // which the title shows.
    EXPECT_TRUE(web->tapLinkWithText("Run"));
    EXPECT_EQ(web->pageTitle(), "Seller") << "a javascript: link runs nothing either";
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("1 + 1"), "2") << "the application's own evaluations run";

    // The same markup once more with scripts on: it shows that the script does change the title
    // and that the switch was what held it back.
    web->setPageScriptsEnabled(true);
    web->loadHTMLStringBaseURL(page, "http://127.0.0.1/");
    settle();
    EXPECT_EQ(web->pageTitle(), "scripted");
}

TEST_F(WebViewTest, ARunawayScriptIsStoppedWithinItsBudgetAndThePageLivesOn) {
    web->setScriptLimits({.timeBudget = 0.2, .memoryCap = 8u * 1024u * 1024u});
    web->loadHTMLStringBaseURL("<title>Busy</title>", "http://127.0.0.1/");
    settle();
    // Measured on the real clock, since the evaluation blocks this thread and the test's own clock
    // doesn't move meanwhile.
    const auto started = std::chrono::steady_clock::now();
    // The script catches whatever is thrown to stop it and starts over, so an ordinary exception
    // alone could not end it.
    auto spun = web->evaluateJavaScript("for (;;) { try { while (true) {} } catch (e) {} }");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_FALSE(spun);
    EXPECT_EQ(spun.error().code, ui::kWebScriptErrorTimedOut);
    // Far above the budget of 0.2 seconds, to leave room for slow machines while still catching a
    // script that isn't stopped.
    EXPECT_LT(seconds, 5.0);

    // The time budget is raised and the memory cap lowered to 2 MB, so that memory is the limit
    // this script meets first.
    web->setScriptLimits({.timeBudget = 10, .memoryCap = 2u * 1024u * 1024u});
    web->reload();
    settle();
    // The growing number makes every string different, so equal strings can't be stored once and
    // shared.
    auto hungry = web->evaluateJavaScript("var a = []; for (;;) a.push('xxxxxxxxxxxxxxxx' + a.length);");
    ASSERT_FALSE(hungry);
    EXPECT_EQ(hungry.error().code, ui::kWebScriptErrorOutOfMemory);
    // Lets go of the array so the page has memory to work with again; the title read next shows
    // that it still answers.
    web->stringByEvaluatingJavaScriptFromString("a = null");
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "Busy");
}

TEST_F(WebViewTest, ThePageScriptsShareOneBudgetOverTheirTimersAndEvaluations) {
    // A single script may run for 0.2 seconds, the page as a whole for 0.3 within 10 seconds. By
    // these numbers one endless timer takes 0.2, a second gets the remaining 0.1, and then the
    // budget is gone.
    web->setScriptLimits({.timeBudget = 0.2, .memoryCap = 8u * 1024u * 1024u, .pageBudget = 0.3, .pageWindow = 10});
    // Thirty timers that would each run until stopped, and a chain that schedules itself before spinning.
    web->loadHTMLStringBaseURL("<title>Busy</title><script>var runs = 0;"
                               "for (var i = 0; i < 30; ++i) setTimeout(function () { runs += 1; for (;;) {} }, 1500);"
                               "function tick() { runs += 1; setTimeout(tick, 100); for (;;) {} }"
                               "setTimeout(tick, 1500);</script>",
                               "http://127.0.0.1/");
    settle();
    // Makes all thirty timers and the first tick due together; the next step adds the 100 ms after
    // which a tick would follow its predecessor.
    advance(1.5);
    advance(0.1);
    // The budget is spent: the page's evaluations fail at once, the program's own among them, and even a
    // script that swallows its stop gets no fresh budget from the engine that replaces its own.
    auto refused = web->evaluateJavaScript("1 + 1");
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().code, ui::kWebScriptErrorTimedOut);

    advance(10); // the window moves on
    const std::string runs = web->stringByEvaluatingJavaScriptFromString("runs");
    // At least one timer ran, and about two fit the budget; the upper limit of 3 leaves some
    // slack. Without a shared budget all thirty would have counted.
    EXPECT_GE(std::stoi(runs), 1);
    EXPECT_LE(std::stoi(runs), 3) << "the page's timers ran past its budget";
    // Two runs, because one may use no more than 0.2 of the 0.3 seconds; the second takes the
    // rest.
    for (int i = 0; i < 2; ++i)
        EXPECT_FALSE(web->evaluateJavaScript("for (;;) { try { while (true) {} } catch (e) {} }"));
    EXPECT_FALSE(web->evaluateJavaScript("1 + 1")) << "the replacing engine shares the page's budget";
    advance(10);
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "Busy");

    // Waiting timers are capped per page.
    auto flood = web->evaluateJavaScript("for (var i = 0; i < 100000; ++i) setTimeout('1', 100000); 'all'");
    // The flood ends in an error that the script can see, so the timers over the cap are not
    // dropped in silence.
    ASSERT_FALSE(flood);
    EXPECT_NE(flood.error().message.find("RangeError"), std::string::npos) << flood.error().message;
}

TEST_F(WebViewTest, ABacktrackingPatternStopsAtItsStepLimit) {
    // Both time budgets are set to 30 seconds, so that the step limit is what stops the pattern
    // and not the clock.
    web->setScriptLimits({.timeBudget = 30, .memoryCap = 8u * 1024u * 1024u, .pageBudget = 30, .pageWindow = 60});
    web->loadHTMLStringBaseURL("<title>x</title>", "http://127.0.0.1/");
    settle();
    // Hundreds of millions of steps: the pattern would answer false in the end; it is stopped long before.
    auto matched = web->evaluateJavaScript("/^(a+)+$/.test('aaaaaaaaaaaaaaaaaaaaaaaaa!')");
    ASSERT_FALSE(matched);
    // Reported as an error thrown in the script, not as a time-out, which tells the step limit
    // from the time budget.
    EXPECT_EQ(matched.error().code, ui::kWebScriptErrorThrown);
    EXPECT_NE(matched.error().message.find("RangeError"), std::string::npos) << matched.error().message;
    // The same pattern on a short text that matches still works, so neither the pattern nor the
    // engine was disabled by the stop.
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("/^(a+)+$/.test('aaaa')"), "true");
}

TEST_F(WebViewTest, ManyLongStringsAndSlowBuiltInsAreStoppedNearTheBudget) {
    // The page budget is wide, leaving the 0.2 seconds for one script and the 16 MB of memory as
    // the limits under test.
    web->setScriptLimits({.timeBudget = 0.2, .memoryCap = 16u * 1024u * 1024u, .pageBudget = 30, .pageWindow = 60});
    web->loadHTMLStringBaseURL("<title>x</title>", "http://127.0.0.1/");
    settle();
    // Strings that differ only in their tails shared one hash chain, and a thousand-element join per
    // instruction kept the time-out check away for half a minute.
    const auto started = std::chrono::steady_clock::now();
    auto grown = web->evaluateJavaScript("var a = []; for (;;) a.push(new Array(1000).join('x') + a.length);");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // The error code is left open: each string is about 1000 characters, so some 16,000 of them
    // reach the memory cap, and either limit may come first.
    ASSERT_FALSE(grown);
    EXPECT_LT(seconds, 20.0); // generous: the stop comes within a second or so
}

TEST_F(WebViewTest, AWebPageReachesNoFileOfTheDevice) {
    const std::string folder = dataFolder();
    const std::string script = "file://" + fnd::Paths::join(folder, "owned.js");
    const std::string local = "file://" + fnd::Paths::join(folder, "local.html");
    // The files really exist and would leave a mark if used: this one would change the title to
    // "owned". A missing file would make the checks below pass for the wrong reason.
    ASSERT_TRUE(fnd::writeFileAtomically(fnd::Paths::join(folder, "owned.js"), "document.title = 'owned';").ok());
    ASSERT_TRUE(fnd::writeFileAtomically(fnd::Paths::join(folder, "local.html"), "<title>Local</title>").ok());
    // Two by two pixels of four bytes each.
    const auto png = gfx::codecs::encodePng(2, 2, std::vector<std::uint8_t>(2 * 2 * 4, 90));
    ASSERT_TRUE(png);
    ASSERT_TRUE(fnd::writeFileAtomically(fnd::Paths::join(folder, "p.png"), std::string(png->begin(), png->end())).ok());
    // Four ways for a page to name a file: a script, a picture, a link and the action of a form.
    server.route("/page", {.body = "<title>Web</title><script src=\"" + script + "\"></script><img src=\"file://" +
                                       fnd::Paths::join(folder, "p.png") + "\"><a href=\"" + local + "\">Local</a>"
                                       "<form action=\"" + local + "\"><input name=q></form>",
                           .contentType = "text/html"});
    load(server.url("/page"));
    EXPECT_EQ(web->pageTitle(), "Web");
    EXPECT_TRUE(web->loadedImages().empty());
    takeEvents();

    // The fifth way, a location set by a script.
    web->stringByEvaluatingJavaScriptFromString("location.href = '" + local + "'");
    runUntilIdle();
    // Both calls return true because the link and the form were found. That nothing came of them
    // is shown by the empty events: the delegate isn't even asked.
    EXPECT_TRUE(web->tapLinkWithText("Local"));
    EXPECT_TRUE(web->submitForm());
    runUntilIdle();
    EXPECT_TRUE(takeEvents().empty());
    EXPECT_EQ(web->pageTitle(), "Web");

    // A text shown without a base address (a seller's description) is as remote as the web.
    web->loadHTMLStringBaseURL("<title>Text</title><script src=\"" + script + "\"></script><img src=\"file://" +
                                   fnd::Paths::join(folder, "p.png") + "\"><a href=\"" + local + "\">Local</a>",
                               "");
    settle();
    EXPECT_EQ(web->pageTitle(), "Text");
    EXPECT_TRUE(web->loadedImages().empty());
    takeEvents();
    EXPECT_TRUE(web->tapLinkWithText("Local"));
    runUntilIdle();
    EXPECT_TRUE(takeEvents().empty());

    // The program itself still opens local pages, and they keep their own files.
    load(local);
    // The same address that the pages above could not reach opens when the program asks for it.
    EXPECT_EQ(web->pageTitle(), "Local");
    web->stringByEvaluatingJavaScriptFromString("location.href = '" + local + "'");
    settle();
    // Two navigations of three lines each, should, start and finish: the program's load and the
    // one the local page's script asked for. The events were not taken in between.
    EXPECT_EQ(takeEvents().size(), 6u);
}

TEST_F(WebViewTest, PagesScriptsSeeNoHostAccessBeyondTheirObjects) {
    web->loadHTMLStringBaseURL("<title>x</title>", "http://127.0.0.1/");
    settle();
    // Applied to a name that doesn't exist, typeof gives "undefined" instead of throwing.
    // Duktape.modSearch is different: if Duktape itself were missing, the probe would throw and
    // give an empty string, so that object has to be present without the member.
    for (const char* probe : {"typeof require", "typeof process", "typeof Duktape.modSearch", "typeof print",
                              "typeof XMLHttpRequest", "typeof alert"})
        EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString(probe), "undefined") << probe;
}

TEST_F(WebViewTest, AFormSubmissionPostsItsFields) {
    // One field of each kind, with two things that must stay out of the request: a checkbox left
    // unticked and a second submit button.
    server.route("/form", {.body = R"(<title>Form</title><form action="/submit" method="post">
        <input type="hidden" name="token" value="t1"><input name="user" value="">
        <input type="checkbox" name="remember" value="yes"><input type="checkbox" name="spam">
        <select name="city"><option value="bj">Beijing</option><option value="sh" selected>Shanghai</option></select>
        <textarea name="note">hi</textarea><input type="submit" name="go" value="Send"><input type="submit" name="other" value="No">
        </form>)",
                           .contentType = "text/html"});
    server.route("/submit", {.body = "<title>Done</title>", .contentType = "text/html"});
    load(server.url("/form"));
    takeEvents();
    // Contains a space, an ampersand and characters outside ASCII; sent without encoding, the
    // ampersand would split the value in two.
    ASSERT_TRUE(web->setFormFieldValue("user", "小明 & co"));
    ASSERT_TRUE(web->setFormFieldChecked("remember", true));
    // Overrides the option that the markup marks as selected.
    ASSERT_TRUE(web->setFormFieldValue("city", "bj"));
    ASSERT_TRUE(web->submitForm("go"));
    settle();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"should form " + server.url("/submit"), "start", "finish"}));
    const auto posted = server.requests().back();
    EXPECT_EQ(posted.method, "POST");
    // The fields come in the order of the document. The unticked "spam" is absent, and of the two
    // submit buttons the one named in the call is sent.
    EXPECT_EQ(posted.formFields, (zmtest::HeaderList{{"token", "t1"}, {"user", "小明 & co"}, {"remember", "yes"},
                                                     {"city", "bj"}, {"note", "hi"}, {"go", "Send"}}));
    EXPECT_EQ(web->pageTitle(), "Done");

    // Reloading a posted page is a resubmission.
    web->reload();
    settle();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"should resubmit " + server.url("/submit"), "start", "finish"}));
    EXPECT_EQ(server.requests().back().method, "POST");
}

// A page's submit buttons are shown as buttons: a tap on one submits its form with it as the submitter, as a
// finger on the device does; one outside any form does nothing.
TEST_F(WebViewTest, ATapOnASubmitButtonSubmitsItsFormWithIt) {
    // Covers the kinds of button: a submit input, a button element without a type, which submits
    // by default, one whose type makes it a plain button, and a submit input that has no form
    // around it.
    server.route("/form", {.body = R"(<title>Form</title><form action="/submit" method="post"><input type="hidden" name="token"
        value="t1"><input type="submit" name="go" value="Send"> <button name="other" value="no">No</button>
        <button type="button" name="plain">Plain</button></form><input type="submit" value="Lost">)",
                           .contentType = "text/html"});
    server.route("/submit", {.body = "<title>Done</title>", .contentType = "text/html"});
    load(server.url("/form"));
    takeEvents();
    // The plain button is written in brackets, while those that can be tapped show just their
    // label.
    EXPECT_EQ(web->pageText(), "Send No [Plain]\nLost") << "buttons show their labels";
    // Finds the button's box and taps its middle. A missing box is reported with its label and
    // gives false, so the optional is not read when empty.
    const auto tapOn = [&](const char* label) {
        const auto rect = web->revealLinkWithText(label);
        EXPECT_TRUE(rect) << label;
        return rect && web->followLinkAtPoint(rect->center());
    };
    EXPECT_FALSE(web->revealLinkWithText("Plain")) << "a button that submits nothing is no target";
    // The tap is taken, as the button is a target, but there is no form to send.
    ASSERT_TRUE(tapOn("Lost"));
    runUntilIdle();
    EXPECT_TRUE(takeEvents().empty()) << "outside a form";
    ASSERT_TRUE(tapOn("No"));
    settle();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"should form " + server.url("/submit"), "start", "finish"}));
    // The pressed button's pair goes along and the other button's doesn't: "go" is missing.
    EXPECT_EQ(server.requests().back().formFields, (zmtest::HeaderList{{"token", "t1"}, {"other", "no"}}));
    EXPECT_EQ(web->pageTitle(), "Done");
}

TEST_F(WebViewTest, AGetFormPutsItsFieldsInTheQuery) {
    // The action already has a query of its own; the fields replace it, so "old=1" is gone from
    // the request below.
    web->loadHTMLStringBaseURL(R"(<form action="search?old=1"><input name="q" value="a b"><input name="n" value="2"></form>)",
                               server.url("/"));
    settle();
    takeEvents();
    server.route("/search", {.body = "<title>Results</title>", .contentType = "text/html"});
    ASSERT_TRUE(web->submitForm());
    settle();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"should form " + server.url("/search?q=a%20b&n=2"), "start", "finish"}));
    EXPECT_EQ(server.requests().back().query, "q=a%20b&n=2");
}

TEST_F(WebViewTest, BackForwardAndReloadReportTheirLoadsAndKeepTheHistory) {
    server.route("/a", {.body = "<title>A</title><a href=\"/b\">to b</a>", .contentType = "text/html"});
    server.route("/b", {.body = "<title>B</title>", .contentType = "text/html"});
    EXPECT_FALSE(web->canGoBack());
    load(server.url("/a"));
    web->tapLinkWithText("to b");
    settle();
    EXPECT_TRUE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());
    takeEvents();

    // The history is A, B with B current. Going back makes A current, which leaves nothing before
    // it and B after it.
    web->goBack();
    settle();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"should backforward " + server.url("/a"), "start", "finish"}));
    EXPECT_EQ(web->pageTitle(), "A");
    EXPECT_FALSE(web->canGoBack());
    EXPECT_TRUE(web->canGoForward());

    web->goForward();
    settle();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"should backforward " + server.url("/b"), "start", "finish"}));
    EXPECT_EQ(web->pageTitle(), "B");

    web->reload();
    settle();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"should reload " + server.url("/b"), "start", "finish"}));
    // The link, the step forward and the reload asked the server once each, so none of them was
    // answered from a stored copy.
    EXPECT_EQ(server.requestCount("/b"), 3u);
    // A reload adds no entry: A is still behind the page and nothing is ahead of it.
    EXPECT_TRUE(web->canGoBack());
    EXPECT_FALSE(web->canGoForward());

    // A refused back navigation leaves the page and the history as they were.
    recorder->policy = [](const std::string&, WebViewNavigationType) { return false; };
    web->goBack();
    // The refusal comes before any start, so no ending line follows to wait for.
    runUntilIdle();
    EXPECT_EQ(web->pageTitle(), "B");
    EXPECT_TRUE(web->canGoBack());
}

TEST_F(WebViewTest, FailedLoadsReportTheirErrorAndKeepThePageShown) {
    // A page has to be on display first, so that the failure has something it could wrongly
    // replace.
    web->loadHTMLStringBaseURL("<title>Kept</title>", "");
    settle();
    takeEvents();
    // Nothing listens on this port, so the connection is refused by the machine itself and no
    // outside network is needed.
    load("http://127.0.0.1:" + std::to_string(zmtest::closedLoopbackPort()) + "/x");
    ASSERT_TRUE(recorder->lastError);
    EXPECT_EQ(recorder->lastError->domain, ui::kURLErrorDomain);
    EXPECT_EQ(recorder->lastError->code, ui::kURLErrorCannotConnectToHost);
    EXPECT_EQ(web->pageTitle(), "Kept");
    // After the failure the request is again that of the page shown, which was loaded without a
    // base address, and not the one that failed.
    EXPECT_EQ(web->request()->url(), "about:blank");

    load("file://" + fnd::Paths::join(dataFolder(), "missing.html"));
    EXPECT_EQ(recorder->lastError->code, ui::kURLErrorFileDoesNotExist);

    // The transfer itself succeeds, but the view can't show this type, so the error has the WebKit
    // domain and not the one for URL loading.
    server.route("/zip", {.body = "PK", .contentType = "application/zip"});
    load(server.url("/zip"));
    EXPECT_EQ(recorder->lastError->domain, ui::kWebKitErrorDomain);
    EXPECT_EQ(recorder->lastError->code, ui::kWebKitErrorFrameLoadInterrupted);
}

TEST_F(WebViewTest, ANewLoadOrStopCancelsTheRunningOneWithTheCancelledCode) {
    server.route("/slow", {.body = "<title>Slow</title>", .contentType = "text/html", .hold = true});
    server.route("/fast", {.body = "<title>Fast</title>", .contentType = "text/html"});
    web->loadRequest(net::HttpRequest(server.url("/slow")));
    // Waits until the server has the request, so that the next load meets one that is really
    // running.
    ASSERT_TRUE(runUntil([&] { return server.heldCount("/slow") == 1; }));
    load(server.url("/fast"));
    // The order matters: the delegate is asked about the new load while the old one still runs,
    // and after its consent the old one fails and the new one starts.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"should other " + server.url("/slow"), "start",
                                                      "should other " + server.url("/fast"),
                                                      "fail NSURLErrorDomain -999", "start", "finish"}));
    // The late answer of the cancelled load must not replace the page that came after it.
    server.releaseAll();
    runUntilIdle();
    EXPECT_EQ(web->pageTitle(), "Fast");

    web->loadRequest(net::HttpRequest(server.url("/slow")));
    EXPECT_TRUE(web->isLoading());
    // Takes effect within the call: the view is idle and the failure recorded without a turn of
    // the loop.
    web->stopLoading();
    EXPECT_FALSE(web->isLoading());
    EXPECT_EQ(takeEvents().back(), "fail NSURLErrorDomain -999");
}

TEST_F(WebViewTest, EachRedirectAsksTheDelegateAndARefusedOneInterruptsTheLoad) {
    server.route("/old", {.status = 302, .headers = {{"Location", "/new"}, {"Set-Cookie", "hop=1"}}});
    server.route("/new", {.body = "<title>New</title>", .contentType = "text/html"});
    load(server.url("/old"));
    // The redirect brings a second question but no second start, as it is one load from the first
    // address to the last.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"should other " + server.url("/old"), "start",
                                                      "should other " + server.url("/new"), "finish"}));
    EXPECT_EQ(web->request()->url(), server.url("/new"));
    // The cookie was set by the redirect's own answer, so it has to be stored before the next
    // address is requested.
    EXPECT_EQ(server.requests().back().header("Cookie"), "hop=1");

    recorder->policy = [](const std::string& url, WebViewNavigationType) { return !url.ends_with("/new"); };
    load(server.url("/old"));
    // Unlike a refusal at the beginning, this one ends in a failure, because the start had already
    // been reported.
    EXPECT_EQ(takeEvents().back(), "fail WebKitErrorDomain 102");
    // The one request is from the first pass; the refused redirect sent none.
    EXPECT_EQ(server.requestCount("/new"), 1u);
}

// An app's callback arrives as a redirect to its own scheme: the delegate decides, and nothing is fetched.
TEST_F(WebViewTest, ARedirectToAnotherSchemeAsksTheDelegateAndNeverLoads) {
    server.route("/approve", {.status = 302, .headers = {{"Location", "app://host/callback?token=t%201"}}});
    recorder->policy = [](const std::string& url, WebViewNavigationType) { return !url.starts_with("app:"); };
    load(server.url("/approve"));
    // The address reaches the delegate as the server wrote it, with "%20" still encoded, so the
    // application can decode the token itself.
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"should other " + server.url("/approve"), "start",
                                                      "should other app://host/callback?token=t%201",
                                                      "fail WebKitErrorDomain 102"}));
    recorder->policy = nullptr;
    load(server.url("/approve"));
    // With no policy the redirect is allowed, and then fails because the scheme can't be loaded;
    // the code tells this from the refusal above.
    EXPECT_EQ(takeEvents().back(), "fail NSURLErrorDomain -1002");
    EXPECT_EQ(server.requestCount("/approve"), 2u);
}

TEST_F(WebViewTest, LocalPagesLoadWithTheirScriptsAndAMetaRefreshNavigates) {
    const std::string folder = dataFolder();
    // The page names this script by a relative path, so it is found only if that path is resolved
    // against the page's own folder.
    ASSERT_TRUE(fnd::writeFileAtomically(fnd::Paths::join(folder, "lib.js"), "function start(a) { document.title = 'started ' + a; }").ok());
    ASSERT_TRUE(fnd::writeFileAtomically(fnd::Paths::join(folder, "page.html"),
                                         "<html><head><title>Local</title><script src=\"lib.js\"></script>"
                                         "<meta http-equiv=\"refresh\" content=\"3; url=next.html\"></head><body>Rules</body></html>")
                    .ok());
    ASSERT_TRUE(fnd::writeFileAtomically(fnd::Paths::join(folder, "next.html"), "<title>Next</title>").ok());
    load("file://" + fnd::Paths::join(folder, "page.html"));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("start('pro'); document.title"), "started pro");
    // Clears the record before time moves, so settle waits for the refresh to finish and not for
    // the load that is already over.
    takeEvents();
    advance(3);
    settle();
    EXPECT_EQ(takeEvents(), (std::vector<std::string>{"should other file://" + fnd::Paths::join(folder, "next.html"), "start", "finish"}));
    EXPECT_EQ(web->pageTitle(), "Next");
}

TEST_F(WebViewTest, AnExternalScriptRunsBeforeTheLoadFinishes) {
    server.route("/app.js", {.body = "document.title = 'from script';", .contentType = "application/javascript"});
    // The result shows the order: the external script sets the title and the inline one adds "!".
    // Run the other way round, the title would end up without it.
    server.route("/page", {.body = "<title>t</title><script src=\"app.js\"></script><script>document.title += '!'</script>",
                           .contentType = "text/html"});
    load(server.url("/page"));
    EXPECT_EQ(web->pageTitle(), "from script!");
}

TEST_F(WebViewTest, PicturesArriveThroughTheUrlCacheAndTakeTheirPlaceInThePage) {
    // Four by two pixels of four bytes each.
    const auto png = gfx::codecs::encodePng(4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 200));
    ASSERT_TRUE(png);
    server.route("/pic.png", {.body = std::string(png->begin(), png->end()), .contentType = "image/png"});
    server.route("/page", {.body = "<title>P</title><p><img src=\"pic.png\"> after</p>", .contentType = "text/html"});
    load(server.url("/page"));
    // The picture may arrive after the page has finished loading, so it is waited for separately.
    ASSERT_TRUE(runUntil([&] { return web->loadedImages().size() == 1; }));
    // The images are kept under their full address, although the page names the picture by a
    // relative one.
    const auto& picture = web->loadedImages().at(server.url("/pic.png"));
    EXPECT_EQ(picture->pixelWidth(), 4);
    const auto& runs = web->pageLayout()->blocks().at(0).layout.lines().at(0).runs;
    ASSERT_TRUE(runs.at(0).attributes.attachment);
    EXPECT_EQ(runs[0].attributes.attachment->image, picture);
    // The markup gives no size, so the box takes the picture's own.
    EXPECT_EQ(runs[0].attributes.attachment->size, (gfx::Size{4, 2}));

    // The same picture on the next page comes from the cache, not the network.
    web->reload();
    settle();
    ASSERT_TRUE(runUntil([&] { return web->loadedImages().size() == 1; }));
    EXPECT_EQ(server.requestCount("/pic.png"), 1u);
}

} // namespace
