#pragma once
// The JavaScript engine of a web page (Duktape underneath). A page script sees only a small window and
// document: document.title, document.cookie, document.getElementById / getElementsByTagName with
// innerHTML, value, textContent, attributes, click() and submit(); location (href, assign, replace,
// reload); window.open; setTimeout / setInterval and their clear functions on the main loop. Nothing else
// of the program, no file, process or native access: the only way out of a page is a navigation, which
// the host (the web view) hands to its delegate first.
//
// Every evaluation, a timer's included, runs within a time budget (real time) and the heap within a
// memory cap; a script that goes past either is stopped and its evaluation fails. A script that catches
// the stop and runs on is stopped for good, and the engine becomes unusable. Beyond that, all the
// evaluations and timers of a page draw on one budget of script time over a sliding window
// (WebScriptBudget), which the engines that replace a stopped one share; once it is spent, evaluations
// fail at once until the window moves on. A page keeps at most kMaxPendingTimers timers waiting.
// Main thread only.

#include "platform/foundation/Result.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace ui {

class HtmlDocument;
class HtmlNode;

// What the page's scripts reach; implemented by the web view.
class WebScriptHost {
  public:
    virtual ~WebScriptHost() = default;
    // The current document (none while no page is shown).
    virtual HtmlDocument* scriptDocument() = 0;
    virtual std::string scriptLocation() = 0;
    // location.href = url, location.assign / replace, window.open: a navigation of the "other" type.
    virtual void scriptNavigate(const std::string& url) = 0;
    virtual void scriptReload() = 0;
    virtual std::string scriptCookies() = 0;
    virtual void scriptSetCookie(const std::string& text) = 0;
    // A link's click() or a form's submit() from a script.
    virtual void scriptClick(const HtmlNode& element) = 0;
    virtual void scriptSubmit(const HtmlNode& form) = 0;
    // The document's content changed (repaint).
    virtual void scriptDocumentChanged() = 0;
};

// Error domain of failed evaluations; codes below.
inline constexpr const char* kWebScriptErrorDomain = "ui.webScript";
enum WebScriptErrorCode {
    kWebScriptErrorThrown = 1,    // a syntax error or an uncaught exception
    kWebScriptErrorTimedOut = 2,  // ran past the time budget
    kWebScriptErrorOutOfMemory = 3, // the heap reached its cap
    kWebScriptErrorUnavailable = 4, // no engine (the heap could not be made)
};

// The script time of one page: at most `budget` seconds of running scripts within any `window` seconds of
// the main loop's clock.
class WebScriptBudget {
  public:
    WebScriptBudget(double budget, double window) : m_budget(budget), m_window(window) {}
    // Seconds the page's scripts may still run now.
    double remaining();
    // Seconds of script time just used.
    void spend(double seconds);

  private:
    struct Use {
        double at = 0; // on the main loop's clock
        double seconds = 0;
    };
    void forgetOld();
    double m_budget;
    double m_window;
    std::deque<Use> m_uses;
    double m_spent = 0; // the sum of m_uses
};

class WebScriptEngine {
  public:
    struct Limits {
        double timeBudget = 2.0;                  // seconds of real time per evaluation
        std::size_t memoryCap = 64u * 1024u * 1024u; // bytes of the whole heap
        double pageBudget = 4.0;                  // seconds of script time of a page ...
        double pageWindow = 30.0;                 // ... within any this many seconds
    };
    // setTimeout and setInterval beyond this many waiting timers throw a RangeError.
    static constexpr std::size_t kMaxPendingTimers = 500;

    // None when the heap cannot be made. Without a budget the engine makes its own from the limits.
    static std::unique_ptr<WebScriptEngine> create(WebScriptHost& host, Limits limits,
                                                   std::shared_ptr<WebScriptBudget> budget = nullptr);
    // Cancels the engine's timers.
    ~WebScriptEngine();
    WebScriptEngine(const WebScriptEngine&) = delete;
    WebScriptEngine& operator=(const WebScriptEngine&) = delete;

    // Runs the source as a global program. The value of its last statement as text: strings as they are,
    // numbers and booleans written as JavaScript writes them, anything else (undefined, null, objects) as
    // an empty text.
    fnd::Result<std::string> evaluate(std::string_view source);

    // False once a fatal stop (a script that ran on past its budget after being told to stop) abandoned
    // the heap: every later evaluation fails, and the host makes a new engine.
    bool isUsable() const;
    // How many timers are waiting.
    std::size_t pendingTimerCount() const;
    // Bytes the heap holds now.
    std::size_t memoryInUse() const;

    struct Impl;

  private:
    explicit WebScriptEngine(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> m_impl;
};

} // namespace ui
