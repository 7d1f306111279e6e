#pragma once
// A small headless browser: loads pages over HTTP (the platform client, with the cookie store), from
// files or from an HTML text with a base URL; keeps the parsed document (HtmlDocument) and its script
// engine (WebScriptEngine); shows the page as readable text in a scroll view; and keeps a history.
//
// Every navigation (a link tapped, a form submitted, a script's location change, a redirect, a reload,
// back and forward, and the loads the program asks for) first asks the delegate's should-start with its
// navigation type; a refusal loads nothing. An accepted one reports did-start, then did-finish or
// did-fail. Only http, https, file and about:blank load: an address of any other scheme (an app's bridge,
// "scheme://command?args") never reaches the network and fails as unsupported when a delegate lets it
// through. Only a page loaded from a file reaches file URLs: one loaded over http(s), or from a text
// without a file base address (it counts as remote), reaches none (scripts, pictures, links, forms,
// location, refresh); only the program loads files. Page scripts see the committed page's location and cookies,
// and draw on one script budget per page (WebScriptBudget). When a page commits, the old page's scripts
// stop: its timers go, and what it asked for that has not run yet (a navigation, a click, a submit) is
// dropped. A load that a newer one or stopLoading() interrupts fails with the "cancelled" code.
// Main thread only; every report comes on the main loop.

#include "platform/foundation/Result.h"
#include "platform/graphics/Image.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/WebScriptEngine.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class WebView;
class WebPageLayout;

enum class WebViewNavigationType { LinkClicked = 0, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// Who asked for the navigation a delegate is deciding on: the program (loads, reload, back and forward),
// the user (a link tapped, a form submitted through the view's user calls), the page itself (its
// scripts, including their clicks and submits, and its meta refresh), or the server answering the load
// with a redirect.
enum class WebNavigationSource { Program = 0, User, Page, Redirect };

// Error domains and codes of failed loads, as the screens compare them.
inline constexpr const char* kURLErrorDomain = "NSURLErrorDomain";
inline constexpr const char* kWebKitErrorDomain = "WebKitErrorDomain";
enum WebLoadErrorCode {
    kURLErrorUnknown = -1,
    kURLErrorCancelled = -999,
    kURLErrorBadURL = -1000,
    kURLErrorTimedOut = -1001,
    kURLErrorUnsupportedURL = -1002,
    kURLErrorCannotFindHost = -1003,
    kURLErrorCannotConnectToHost = -1004,
    kURLErrorNetworkConnectionLost = -1005,
    kURLErrorHTTPTooManyRedirects = -1007,
    kURLErrorNotConnectedToInternet = -1009,
    kURLErrorFileDoesNotExist = -1100,
    kURLErrorServerCertificateUntrusted = -1202,
    // The page's content cannot be shown, or a redirect was refused by the delegate.
    kWebKitErrorFrameLoadInterrupted = 102,
};

class WebViewDelegate {
  public:
    virtual ~WebViewDelegate() = default;
    // Empty: no opinion (the load goes ahead).
    virtual std::optional<bool> webViewShouldStartLoadWithRequestNavigationType(WebView&, const net::HttpRequest&,
                                                                                 WebViewNavigationType) {
        return std::nullopt;
    }
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void webViewDidFailLoadWithError(WebView&, const fnd::Error&) {}
};

class WebView : public View, private WebScriptHost, private TextFieldDelegate {
  public:
    friend struct ui::Access;
    static constexpr int kMaxHistory = 100;
    static constexpr const char* kQueueName = "WebView";

    static Ref<WebView> create(gfx::Rect frame = {});
    ~WebView() override;
    std::string className() const override { return "WebView"; }
    std::string displayedText() const override { return pageText(); }

    Weak<WebViewDelegate> delegate() const { return m_delegate; }
    void setDelegate(Weak<WebViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // --- loading ---
    void loadRequest(net::HttpRequest request);
    // The text as the page, with relative addresses resolved against baseUrl (empty: "about:blank").
    void loadHTMLStringBaseURL(std::string html, std::string baseUrl);
    void reload();
    void stopLoading();
    void goBack();
    void goForward();
    bool canGoBack() const { return m_historyIndex > 0; }
    bool canGoForward() const { return m_historyIndex + 1 < static_cast<int>(m_history.size()); }
    bool isLoading() const { return m_loading.has_value(); }
    // The request of the page shown (or being loaded, once it started).
    const std::optional<net::HttpRequest>& request() const { return m_request; }
    // The address of the committed page: the one whose scripts run and whose links and forms navigate
    // (empty before the first page). A delegate that decides what a page may ask asks this, never
    // request(): a load the old page started is not yet the page asking.
    const std::string& committedUrl() const { return m_pageUrl; }
    // Inside should-start: who asked for the navigation being decided.
    WebNavigationSource navigationSource() const { return m_navigationSource; }
    // Inside should-start: the committed page (its scripts or its user) asks, not the program or a redirect.
    bool pageIsAsking() const {
        return m_navigationSource == WebNavigationSource::Page || m_navigationSource == WebNavigationSource::User;
    }

    // Pages are always laid out at the view's width, so they fit whether or not this is set.
    bool scalesPageToFit() const { return m_scalesPageToFit; }
    void setScalesPageToFit(bool scales);
    ScrollView& scrollView() const { return *m_scrollView; }

    // --- scripts ---
    // The value of the script's last statement as text; empty when there is no page or the script failed.
    std::string stringByEvaluatingJavaScriptFromString(std::string_view script);
    // The same, with the failure when the script threw, ran past its budget or its memory cap.
    fnd::Result<std::string> evaluateJavaScript(std::string_view script);
    WebScriptEngine::Limits scriptLimits() const { return m_scriptLimits; }
    // For the pages loaded from now on.
    void setScriptLimits(WebScriptEngine::Limits limits) { m_scriptLimits = limits; }
    // Off: the pages loaded from now on run none of their own scripts (script elements, "javascript:"
    // links); the page is shown as written. The application's own evaluations still run.
    bool pageScriptsEnabled() const { return m_pageScriptsEnabled; }
    void setPageScriptsEnabled(bool enabled) { m_pageScriptsEnabled = enabled; }

    // --- the page, as a reader and as a user ---
    const HtmlDocument* document() const { return m_document.get(); }
    std::string pageTitle() const;
    // The readable text, one line per block.
    std::string pageText() const;
    // Follows the link as a tap does ("link clicked"); "javascript:" links run their script.
    void activateLink(const HtmlLink& link);
    // The first link whose text (whitespace collapsed) is text; false when there is none.
    bool tapLinkWithText(std::string_view text);
    // Sets the value of the first form control whose name (else id) is name.
    bool setFormFieldValue(std::string_view name, std::string_view value);
    bool setFormFieldChecked(std::string_view name, bool checked);
    // Submits the form that holds the named control (or the page's first form when the name is empty),
    // as pressing that control (a submit button) or pressing return in it does.
    bool submitForm(std::string_view controlName = {});
    // The pictures of the page that have arrived, by address.
    const std::map<std::string, gfx::ImageRef>& loadedImages() const { return m_images; }

    void layoutSubviews() override;

    // Where the page's text, links and pictures lie in the content view (none without a page).
    const WebPageLayout* pageLayout() const;
    // The view inside the scroll view that paints the page and turns taps on links into navigations.
    View& contentView() const { return *m_contentView; }
    // Follows the link under a point of the content view (presses the button there, submitting its form, or
    // edits the text field there), as a tap there does; false when none is there. A tap ends the editing of a
    // field first.
    bool followLinkAtPoint(gfx::Point point);
    // The keyboard's field over the page's text field being edited; none while no field is.
    TextField* fieldEditor() const { return m_fieldEditor.get(); }
    // Scrolls the first link whose text is text (else the first submit button of that label) into view and
    // answers where its first run lies in the content view, for a tap there; none without one on the page.
    std::optional<gfx::Rect> revealLinkWithText(std::string_view text);

  protected:
    explicit WebView(gfx::Rect frame);

  private:
    void setUp();
    enum class HistoryMove { Push, Replace, Go };
    struct HistoryEntry {
        net::HttpRequest request;
        std::optional<std::string> html; // a page loaded from a text
    };
    struct Load {
        std::uint64_t generation = 0;
        net::HttpRequest request;
        HistoryMove move = HistoryMove::Push;
        int targetIndex = -1;
        std::optional<std::string> html;
        int redirects = 0;
        net::HttpToken token = 0;
    };

    // Only a page of a file reaches file URLs with its scripts, pictures and navigations.
    bool pageMayUse(std::string_view url) const;
    // A navigation the page or its user asks for (links, forms, scripts, refresh), within pageMayUse.
    void navigateFromPage(net::HttpRequest request, WebViewNavigationType type, WebNavigationSource source);
    // Asks the delegate; false when it refused.
    bool shouldStart(const net::HttpRequest& request, WebViewNavigationType type, WebNavigationSource source);
    void navigate(net::HttpRequest request, WebViewNavigationType type, WebNavigationSource source, HistoryMove move,
                  int targetIndex = -1, std::optional<std::string> html = std::nullopt);
    // Runs work of the page's scripts later on the loop, unless another page has committed by then.
    void postForPage(std::function<void(WebView&)> work);
    void startLoad();
    void sendHttp();
    void receivedAnswer(std::uint64_t generation, const net::HttpResponse& response);
    void commit(const std::string& html, const std::string& url);
    void runPendingScripts(std::uint64_t generation);
    void finishLoad();
    void failLoad(const fnd::Error& error);
    void interruptLoad();
    void loadImages();
    void pageChanged();
    void scheduleMetaRefresh();
    void postNavigation(std::string url, WebViewNavigationType type);
    const HtmlForm* formOfControl(const std::vector<HtmlForm>& forms, const HtmlNode* control) const;
    void submit(const HtmlForm& form, const HtmlNode* submitter, WebNavigationSource source);
    void pressButton(std::size_t index);
    void editField(std::size_t index);
    // What is typed goes into the page's field as it is typed, so that the page is laid out as it shows.
    void fieldTyped(const std::string& text);
    void endFieldEditing();

    // TextFieldDelegate, of the field editor
    void textFieldDidEndEditing(TextField& field) override;
    std::optional<bool> textFieldShouldReturn(TextField& field) override;

    // WebScriptHost
    HtmlDocument* scriptDocument() override { return m_document.get(); }
    std::string scriptLocation() override;
    void scriptNavigate(const std::string& url) override;
    void scriptReload() override;
    std::string scriptCookies() override;
    void scriptSetCookie(const std::string& text) override;
    void scriptClick(const HtmlNode& element) override;
    void scriptSubmit(const HtmlNode& form) override;
    void scriptDocumentChanged() override;

    Weak<WebViewDelegate> m_delegate;
    Ref<ScrollView> m_scrollView;
    Ref<View> m_contentView;
    bool m_scalesPageToFit = false;
    WebScriptEngine::Limits m_scriptLimits;
    bool m_pageScriptsEnabled = true;
    bool m_pageRunsScripts = true;  // as the switch stood when the page was loaded

    std::optional<net::HttpRequest> m_request;
    std::string m_pageUrl; // the address of the committed document
    std::uint64_t m_pageSerial = 0; // counts the commits: work of an old page's scripts is dropped
    WebNavigationSource m_navigationSource = WebNavigationSource::Program;
    std::unique_ptr<HtmlDocument> m_document;
    std::shared_ptr<WebScriptBudget> m_scriptBudget; // of the page shown
    std::unique_ptr<WebScriptEngine> m_scripts;
    std::vector<HtmlScript> m_pendingScripts;
    std::size_t m_nextScript = 0;
    std::map<std::string, gfx::ImageRef> m_images;

    std::vector<HistoryEntry> m_history;
    int m_historyIndex = -1;
    std::optional<Load> m_loading;
    std::uint64_t m_generation = 0;
    std::shared_ptr<net::HttpQueue> m_queue;
    mutable std::unique_ptr<WebPageLayout> m_pageLayout;
    Ref<TextField> m_fieldEditor;
    std::uint64_t m_editedField = 0; // HtmlNode::id() of the field being edited
};

} // namespace ui
