/*
 * Shows one HTML page in a scroll view and carries it through loading, history, form entry and
 * scripts. Loads by the program, the user or the page meet in navigate, which asks the delegate,
 * records the load in m_loading and starts it on a later loop turn. startLoad takes the HTML from
 * a string, a file or the HTTP queue; commit makes it the document, runPendingScripts works
 * through its scripts, and finishLoad or failLoad ends the load. Callbacks carry a generation
 * number and do nothing once it is out of date. The layout is a cache that pageChanged drops
 * whenever the document or its pictures change.
 */
#include "platform/ui/WebView.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Url.h"
#include "platform/graphics/Font.h"
#include "platform/net/CookieStore.h"
#include "platform/net/HttpError.h"
#include "platform/ui/URLCache.h"
#include "platform/ui/URLImageView.h"
#include "platform/ui/WebPageLayout.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

namespace ui {

namespace {

constexpr const char* kWebViewLogCategory = "ui.webView";

// Where the keyboard's field lies for a field's box on the page: inside its border.
gfx::Rect fieldEditorFrame(const gfx::Rect& box) { return box.inset(2, 0); }
constexpr double kLoadTimeout = 60;
// Bytes of a page read from a file at most.
constexpr std::uint64_t kMaxFileBytes = 16u * 1024u * 1024u;

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes above 127 would be where char is signed.
std::string webViewLowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// An address that cannot be parsed gives an empty scheme, which callers compare like any other;
// startLoad reports it as a bad URL.
std::string webViewSchemeOf(std::string_view url) {
    const auto parsed = fnd::Url::urlWithString(url);
    return parsed ? webViewLowered(parsed->scheme()) : std::string();
}

fnd::Error loadError(const char* domain, int code, std::string message) {
    return fnd::makeError(domain, code, std::move(message));
}

// The load error that stands for a failed exchange of the HTTP client.
fnd::Error errorOfExchange(const fnd::Error& error) {
    // The kinds that the client tells apart by code are tested first; the rest can only be told
    // apart by the words of the message below.
    if (error.code == static_cast<int>(net::HttpErrorKind::TimedOut))
        return loadError(kURLErrorDomain, kURLErrorTimedOut, "The request timed out.");
    if (error.code == static_cast<int>(net::HttpErrorKind::Cancelled))
        return loadError(kURLErrorDomain, kURLErrorCancelled, "cancelled");
    if (error.code == static_cast<int>(net::HttpErrorKind::Certificate))
        return loadError(kURLErrorDomain, kURLErrorServerCertificateUntrusted,
                         "The certificate for this server is invalid.");
    // Lowered so that "Resolve" and "resolve" both match. The order counts: a message with both
    // "resolve" and "connect" is reported as a host that was not found.
    const std::string message = webViewLowered(error.message);
    if (message.find("resolve") != std::string::npos)
        return loadError(kURLErrorDomain, kURLErrorCannotFindHost, "A server with the specified hostname could not be found.");
    if (message.find("connect") != std::string::npos)
        return loadError(kURLErrorDomain, kURLErrorCannotConnectToHost, "Could not connect to the server.");
    return loadError(kURLErrorDomain, kURLErrorNetworkConnectionLost, "The network connection was lost.");
}

// The charset a page names in its first bytes (<meta charset=...> or the http-equiv form).
std::optional<std::string> sniffedCharset(std::string_view bytes) {
    // Only the first 2048 bytes are searched, which bounds the work on a large page. The search
    // runs on a lowered copy, so the name comes back in lower case.
    const std::string head = webViewLowered(bytes.substr(0, std::min<std::size_t>(bytes.size(), 2048)));
    const auto at = head.find("charset=");
    if (at == std::string::npos)
        return std::nullopt;
    // 8 is the length of "charset=". Quotes after it are skipped, so charset="UTF-8" and
    // charset=utf-8 both give utf-8.
    std::size_t start = at + 8;
    while (start < head.size() && (head[start] == '"' || head[start] == '\''))
        ++start;
    std::size_t end = start;
    while (end < head.size() && (std::isalnum(static_cast<unsigned char>(head[end])) || head[end] == '-' || head[end] == '_'))
        ++end;
    // Nothing usable follows the equals sign, as in "charset=;", and that counts as no charset
    // named.
    if (end == start)
        return std::nullopt;
    return head.substr(start, end - start);
}

// Works in one pass over the source, so the ampersands it writes itself are not escaped a second
// time.
std::string escapedText(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

} // namespace

// Paints the page and turns a tap on a link into a link navigation of its web view.
class WebContentView : public View {
  public:
    // The constructor is protected, and views are made through makeRef in create.
    friend struct ui::Access;
    static Ref<WebContentView> create(const Ref<WebView>& web) {
        auto view = makeRef<WebContentView>(gfx::Rect{});
        // Weak, because the web view owns this view through m_contentView; a strong reference back
        // would keep both alive for good.
        view->m_web = web;
        return view;
    }
    std::string className() const override { return "WebContentView"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override {
        if (auto web = m_web.lock())
            if (const WebPageLayout* layout = web->pageLayout())
                layout->draw(ctx, rect);
    }
    // Only the first touch counts. Its place in this view is also its place on the page, since
    // layoutSubviews lays the content view out from the page's top left corner. A tap that hits no
    // target goes on to the base class.
    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override {
        auto web = m_web.lock();
        if (!web || touches.empty() || !web->followLinkAtPoint(touches.front().locationInView(this)))
            View::touchesEnded(touches, event);
    }

  protected:
    explicit WebContentView(gfx::Rect frame) : View(frame) {}

  private:
    Weak<WebView> m_web;
};

WebView::WebView(gfx::Rect frame) : View(frame) {}

// An exchange still running is cancelled without telling the delegate. cancelDelayed drops the
// delayed work posted with this view as its owner, such as a meta refresh. Other posted work holds
// only weak references and finds the view gone.
WebView::~WebView() {
    if (m_loading && m_loading->token && m_queue)
        m_queue->cancel(m_loading->token);
    fnd::MainLoop::main().cancelDelayed(this);
}

// Two steps, because setUp calls shared_from_this, which needs a shared pointer to own the object
// already; the constructor could not do it.
Ref<WebView> WebView::create(gfx::Rect frame) {
    auto view = makeRef<WebView>(frame);
    view->setUp();
    return view;
}

void WebView::setUp() {
    m_queue = net::HttpQueue::named(kQueueName, 4, kLoadTimeout);
    m_scrollView = ScrollView::create(bounds());
    m_scrollView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    addSubview(m_scrollView);
    m_contentView = WebContentView::create(std::static_pointer_cast<WebView>(shared_from_this()));
    m_scrollView->addSubview(m_contentView);
}

void WebView::setScalesPageToFit(bool scales) {
    m_scalesPageToFit = scales;
    setNeedsLayout();
}

// The content view is at least as tall as the web view, so a tap below a short page still reaches
// it and puts the keyboard away. The scroll size keeps the true height: a page 300 high in a view
// 480 high gives a content view of 480 and a scroll size of 300.
void WebView::layoutSubviews() {
    m_scrollView->setFrame(bounds());
    const WebPageLayout* layout = pageLayout();
    const double height = layout ? layout->contentSize().height : 0;
    m_contentView->setFrame({0, 0, bounds().width(), std::max(height, bounds().height())});
    m_scrollView->setContentSize({bounds().width(), height});
}

// Builds the layout on first use and keeps it until pageChanged drops it or the view's width
// differs from it. The pointer is null without a document, and must not be kept across a call that
// may change the page.
const WebPageLayout* WebView::pageLayout() const {
    if (!m_document)
        return nullptr;
    if (!m_pageLayout || m_pageLayout->contentSize().width != bounds().width())
        m_pageLayout = std::make_unique<WebPageLayout>(*m_document, m_images, bounds().width());
    return m_pageLayout.get();
}

bool WebView::followLinkAtPoint(gfx::Point point) {
    using Control = WebPageLayout::Control;
    // The target is looked up before the keyboard is put away, because endFieldEditing drops this
    // layout through pageChanged; the layout pointer must not be used after that call.
    const WebPageLayout* layout = pageLayout();
    const auto href = layout ? layout->linkAtPoint(point) : std::nullopt;
    // Any tap on the page puts the keyboard away, and then acts on what it hit.
    endFieldEditing();
    if (!href)
        return false;
    // Buttons and fields come back from the layout as targets in the same form as link addresses,
    // so both are tried before the target is taken as an address to open.
    if (const auto button = WebPageLayout::controlOfTarget(Control::Button, *href))
        pressButton(*button);
    else if (const auto field = WebPageLayout::controlOfTarget(Control::Field, *href))
        editField(*field);
    else
        activateLink(HtmlLink{*href, {}, nullptr});
    // Tells the content view that the tap was used, so it does not pass it to its base class.
    return true;
}

// Lays a real text field over the box that the page draws for its text field number index. The
// index counts the document's textFields() in order, the numbering that the layout's field targets
// use too.
void WebView::editField(std::size_t index) {
    const auto fields = m_document ? m_document->textFields() : std::vector<const HtmlNode*>{};
    const WebPageLayout* layout = pageLayout();
    const auto box = layout ? layout->rectOfLink(WebPageLayout::controlTarget(WebPageLayout::Control::Field, index)) : std::nullopt;
    // An index past the end or a field that has no box in the layout leaves the page without an
    // editor.
    if (index >= fields.size() || !box)
        return;
    const HtmlNode& node = *fields[index];
    const std::string type = webViewLowered(node.attribute("type").value_or(""));
    // The keyboard's field lies inside the page's box, whose border stays, so that what is beside it is still
    // reached by a tap.
    auto editor = TextField::create(fieldEditorFrame(*box));
    editor->setBackgroundColor(gfx::Color::whiteColor());
    editor->setFont(gfx::Font::systemFont(WebPageLayout::kBodyFontSize));
    // The document holds the field's value; the editor starts from it and writes each change back
    // through fieldTyped.
    editor->setText(m_document->controlValue(node));
    editor->setSecureTextEntry(type == "password");
    static const std::map<std::string, KeyboardType, std::less<>> kKeyboards = {
        {"email", KeyboardType::EmailAddress}, {"number", KeyboardType::NumbersAndPunctuation},
        {"tel", KeyboardType::PhonePad}, {"url", KeyboardType::URL}};
    // A missing type, or one that is not in the table such as "text", gets the default keyboard.
    const auto keyboard = kKeyboards.find(type);
    editor->setKeyboardType(keyboard == kKeyboards.end() ? KeyboardType::Default : keyboard->second);
    editor->setReturnKeyType(ReturnKeyType::Go);
    // The view is its field's delegate through a private base, which the pointer's own conversion cannot see.
    const auto self = std::static_pointer_cast<WebView>(shared_from_this());
    // This shared pointer shares ownership with self but points at its delegate part, so the weak
    // pointer made from it expires together with the web view.
    editor->setDelegate(Weak<TextFieldDelegate>(std::shared_ptr<TextFieldDelegate>(self, static_cast<TextFieldDelegate*>(self.get()))));
    // The action holds the view weakly: the view owns the field and the field owns its action, so
    // a strong capture would close a cycle.
    editor->addAction(
        [weak = Weak<WebView>(self)](Control& field) {
            if (auto web = weak.lock())
                web->fieldTyped(static_cast<TextField&>(field).text());
        },
        ControlEventEditingChanged);
    m_fieldEditor = editor;
    // The node is remembered by id, not by pointer, and is looked up again in the document for
    // each change, so an edit of a node that has gone finds nothing.
    m_editedField = node.id();
    m_contentView->addSubview(editor);
    editor->becomeFirstResponder();
}

// Writes the typed text into the document, so that a form sent later reads it from there without
// asking the editor. The order matters: first the value, then the old layout is dropped, then the
// box is measured in the new one.
void WebView::fieldTyped(const std::string& text) {
    HtmlNode* node = m_document ? m_document->nodeWithId(m_editedField) : nullptr;
    if (!node || !m_fieldEditor)
        return;
    m_document->setControlValue(*node, text);
    pageChanged();
    // The field's box grows with its text, and the keyboard's field with it.
    const auto fields = m_document->textFields();
    // The position in textFields() is the index from which the layout's target for this field is
    // made, as in editField.
    const auto index = static_cast<std::size_t>(std::find(fields.begin(), fields.end(), node) - fields.begin());
    // pageLayout() cannot be null here, because a node was found and so there is a document.
    if (const auto box = pageLayout()->rectOfLink(WebPageLayout::controlTarget(WebPageLayout::Control::Field, index)))
        m_fieldEditor->setFrame(fieldEditorFrame(*box));
}

// The member is emptied before anything else happens. Giving up the keyboard can bring
// textFieldDidEndEditing back in here, and that inner call must find no editor to end again.
void WebView::endFieldEditing() {
    const Ref<TextField> editor = std::exchange(m_fieldEditor, nullptr);
    if (!editor)
        return;
    if (editor->isFirstResponder())
        editor->resignFirstResponder();
    // The field may be inside its own call (its return key): it leaves on the next turn.
    editor->setHidden(true);
    // The captured reference keeps the field alive until it has left its parent, since
    // m_fieldEditor no longer holds it. Until then it is only hidden.
    fnd::MainLoop::main().post([editor] { editor->removeFromSuperview(); });
    pageChanged();
}

// Covers an edit that ends in some other way than through this view. The comparison leaves out a
// field that has already been given up.
void WebView::textFieldDidEndEditing(TextField& field) {
    if (&field == m_fieldEditor.get())
        endFieldEditing();
}

// Gives no answer for a field that is not the current editor. For its own field it answers false
// after ending the edit and, where the rules below allow it, sending the form.
std::optional<bool> WebView::textFieldShouldReturn(TextField& field) {
    if (&field != m_fieldEditor.get())
        return std::nullopt;
    const std::uint64_t edited = m_editedField;
    endFieldEditing();
    // Return sends the field's form as its first submit button does; a form without one is sent so only when
    // this is its one field, as browsers do.
    const HtmlNode* node = m_document ? m_document->nodeWithId(edited) : nullptr;
    const auto forms = node ? m_document->forms() : std::vector<HtmlForm>{};
    const HtmlForm* form = node ? formOfControl(forms, node) : nullptr;
    if (!form)
        return false;
    // Compares addresses inside the one forms vector, which works only because every lookup here
    // is given that same vector.
    const auto inForm = [&](const HtmlNode* control) { return formOfControl(forms, control) == form; };
    const HtmlNode* submitter = nullptr;
    // The first button found stays the submitter; the test of submitter keeps later ones from
    // replacing it.
    for (const HtmlButton& button : m_document->buttons())
        if (!submitter && inForm(button.node))
            submitter = button.node;
    const auto fields = m_document->textFields();
    // With no submit button the count decides: one text field in the form sends it with a null
    // submitter, two fields send nothing.
    if (submitter || std::count_if(fields.begin(), fields.end(), inForm) == 1)
        submit(*form, submitter, WebNavigationSource::User);
    return false;
}

// The index counts the document's buttons() in order, as the layout's button targets do; one past
// the end is ignored.
void WebView::pressButton(std::size_t index) {
    if (!m_document)
        return;
    const auto buttons = m_document->buttons();
    const auto forms = m_document->forms();
    if (index >= buttons.size())
        return;
    // A button outside any form does nothing, as on the device.
    if (const HtmlForm* form = formOfControl(forms, buttons[index].node))
        submit(*form, buttons[index].node, WebNavigationSource::User);
}

// --- navigation ---

bool WebView::shouldStart(const net::HttpRequest& request, WebViewNavigationType type, WebNavigationSource source) {
    // The delegate may let go of the last outside reference to this view during its call; the
    // local one keeps the view alive until the function returns.
    auto protector = shared_from_this();
    auto delegate = m_delegate.lock();
    if (!delegate)
        return true;
    // m_navigationSource holds the source while the delegate is being asked. A delegate may start
    // another navigation from inside its answer, so the value of the outer call is put back
    // instead of being cleared.
    const WebNavigationSource outer = m_navigationSource;
    m_navigationSource = source;
    // A delegate that gives no answer allows the load, the same as having no delegate.
    const bool allowed = delegate->webViewShouldStartLoadWithRequestNavigationType(*this, request, type).value_or(true);
    m_navigationSource = outer;
    return allowed;
}

void WebView::loadRequest(net::HttpRequest request) {
    navigate(std::move(request), WebViewNavigationType::Other, WebNavigationSource::Program, HistoryMove::Push);
}

// The base address becomes the request's address and so the page's own, but nothing is fetched
// from it, since startLoad looks at the string first. The string is also kept in the history
// entry, so reload and going back show it again.
void WebView::loadHTMLStringBaseURL(std::string html, std::string baseUrl) {
    net::HttpRequest request(baseUrl.empty() ? std::string("about:blank") : std::move(baseUrl));
    navigate(std::move(request), WebViewNavigationType::Other, WebNavigationSource::Program, HistoryMove::Push, -1,
             std::move(html));
}

// An index below zero means that no page has been committed yet. A page that came from a POST is
// sent again with the type FormResubmitted, so the delegate can tell it from a plain reload.
void WebView::reload() {
    if (m_historyIndex < 0)
        return;
    const HistoryEntry entry = m_history[m_historyIndex];
    const auto type = entry.request.method() == "POST" ? WebViewNavigationType::FormResubmitted
                                                       : WebViewNavigationType::Reload;
    navigate(entry.request, type, WebNavigationSource::Program, HistoryMove::Replace, m_historyIndex, entry.html);
}

// The index does not move here but in commit, when the page has arrived. With three entries and
// index 2 the target is 1, and a load that fails leaves the index at 2.
void WebView::goBack() {
    if (!canGoBack())
        return;
    const HistoryEntry entry = m_history[m_historyIndex - 1];
    navigate(entry.request, WebViewNavigationType::BackForward, WebNavigationSource::Program, HistoryMove::Go,
             m_historyIndex - 1, entry.html);
}

void WebView::goForward() {
    if (!canGoForward())
        return;
    const HistoryEntry entry = m_history[m_historyIndex + 1];
    navigate(entry.request, WebViewNavigationType::BackForward, WebNavigationSource::Program, HistoryMove::Go,
             m_historyIndex + 1, entry.html);
}

// The delegate hears of the stop as a failure with the cancelled code; without a load in progress
// nothing happens.
void WebView::stopLoading() {
    if (m_loading)
        interruptLoad();
}

// Only a page that itself came from a file may name a file address. A web page asking for one gets
// false, while a file page may use web addresses. Links, forms, scripts, pictures and meta
// refreshes are all held to this rule.
bool WebView::pageMayUse(std::string_view url) const {
    return webViewSchemeOf(m_pageUrl) == "file" || webViewSchemeOf(url) != "file";
}

// The way in for navigations that the page's content causes. The file rule is applied before the
// delegate is asked, so the delegate never sees a refused one. Loads by the program call navigate
// directly and are not held to the rule.
void WebView::navigateFromPage(net::HttpRequest request, WebViewNavigationType type, WebNavigationSource source) {
    if (!pageMayUse(request.url())) {
        fnd::logText(fnd::LogLevel::Warning, kWebViewLogCategory, "a web page may not open a file; nothing is loaded");
        return;
    }
    navigate(std::move(request), type, source, HistoryMove::Push);
}

// Every navigation passes through here except redirects, which continue a load already under way.
// The delegate is asked first, so a refusal leaves a load in progress untouched. targetIndex
// matters only for the Replace and Go moves, and html, when given, stands in for fetching the
// address.
void WebView::navigate(net::HttpRequest request, WebViewNavigationType type, WebNavigationSource source,
                       HistoryMove move, int targetIndex, std::optional<std::string> html) {
    auto protector = shared_from_this();
    if (!shouldStart(request, type, source))
        return;
    // The delegate is told that the earlier load was cancelled before the new one takes its place.
    if (m_loading)
        interruptLoad();
    Load load;
    // The number identifies this load to its callbacks. If load 5 is interrupted the counter goes
    // to 6 and the next load gets 7, so a callback carrying 5 matches nothing.
    load.generation = ++m_generation;
    load.request = std::move(request);
    load.move = move;
    load.targetIndex = targetIndex;
    load.html = std::move(html);
    // The current request is the new one from now on; failLoad sets it back to that of the page
    // still shown.
    m_request = load.request;
    m_loading = std::move(load);
    // The load itself starts on the loop, as the phone's does: the caller finishes its own set-up first.
    Weak<View> weak = shared_from_this();
    const std::uint64_t generation = m_loading->generation;
    fnd::MainLoop::main().post([weak, generation] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        // Between posting and this turn the load may have been stopped or replaced; then this
        // start belongs to nobody and is dropped.
        if (self && self->m_loading && self->m_loading->generation == generation)
            self->startLoad();
    });
}

// The caller must have checked that there is a load. Its exchange is cancelled before the reset
// because the token is kept in the load itself.
void WebView::interruptLoad() {
    auto protector = shared_from_this();
    if (m_loading->token)
        m_queue->cancel(m_loading->token);
    m_loading.reset();
    // Raised here as well as in navigate, so that callbacks of the stopped load are out of date
    // even when no new load follows.
    ++m_generation;
    failLoad(loadError(kURLErrorDomain, kURLErrorCancelled, "The load was cancelled."));
}

// Expects m_loading to be set. The address and generation are copied first, because the delegate
// call below may replace or clear the load.
void WebView::startLoad() {
    auto protector = shared_from_this();
    const std::string url = m_loading->request.url();
    const std::string scheme = webViewSchemeOf(url);
    const std::uint64_t generation = m_loading->generation;
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidStartLoad(*this);
    if (!m_loading || m_loading->generation != generation)
        return; // the delegate started or stopped another load

    // Tested before the address, so a string loaded with a web address as its base is shown
    // without any network traffic.
    if (m_loading->html) {
        // A copy, because commit can run on to finishLoad, which destroys the load and the string
        // inside it while commit's reference is still in scope.
        const std::string html = *m_loading->html;
        commit(html, url);
        return;
    }
    if (url == "about:blank") {
        commit("", url);
        return;
    }
    if (scheme == "file") {
        // The path is unescaped for the file system, so "/a%20b" opens "/a b". An address that
        // cannot be parsed, a bad escape and a failed read all end in the same error.
        const auto parsed = fnd::Url::urlWithString(url);
        const auto path = parsed ? fnd::percentUnescape(parsed->path()) : std::nullopt;
        auto bytes = path ? fnd::readFile(*path, kMaxFileBytes) : fnd::Result<std::string>(fnd::makeError("fnd.file", 1, ""));
        if (!bytes) {
            failLoad(loadError(kURLErrorDomain, kURLErrorFileDoesNotExist, "The requested file does not exist."));
            return;
        }
        commit(*bytes, url);
        return;
    }
    if (scheme == "http" || scheme == "https") {
        sendHttp();
        return;
    }
    // An empty scheme means the address could not be read as a URL; any other scheme that gets
    // here is well formed but has no loader.
    failLoad(loadError(kURLErrorDomain, scheme.empty() ? kURLErrorBadURL : kURLErrorUnsupportedURL,
                       scheme.empty() ? "bad URL" : "unsupported URL"));
}

// Sends the load's current request. receivedAnswer calls it again for each redirect, so a chain of
// redirects remains one load with one generation.
void WebView::sendHttp() {
    // A copy, so that turning redirects off does not reach the request that goes into the history.
    net::HttpRequest request = m_loading->request;
    request.setFollowsRedirects(false); // each redirect is a navigation the delegate sees
    const std::uint64_t generation = m_loading->generation;
    Weak<View> weak = shared_from_this();
    net::HttpHandlers handlers;
    // The handlers hold the view weakly, so a slow exchange does not keep it alive. This one
    // leaves the generation test to receivedAnswer, while the failure handler below makes it
    // itself.
    handlers.finished = [weak, generation](const net::HttpResponse& response) {
        if (auto self = std::static_pointer_cast<WebView>(weak.lock()))
            self->receivedAnswer(generation, response);
    };
    handlers.failed = [weak, generation](const fnd::Error& error) {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (self && self->m_loading && self->m_loading->generation == generation)
            self->failLoad(errorOfExchange(error));
    };
    // The token is kept so that stopping or replacing the load can cancel the exchange. It is
    // stored after send returns, so the handlers must not run inside that call.
    m_loading->token = m_queue->send(std::move(request), std::move(handlers));
}

void WebView::receivedAnswer(std::uint64_t generation, const net::HttpResponse& response) {
    if (!m_loading || m_loading->generation != generation)
        return;
    auto protector = shared_from_this();
    // The exchange is over, so there is nothing left to cancel; zero stands for no exchange.
    m_loading->token = 0;
    const auto location = response.headers.value("Location");
    // A redirect status without a Location header is not followed; its body is shown like that of
    // any other answer.
    if (net::isFollowedRedirect(response.statusCode) && location) {
        if (m_loading->redirects >= net::kMaxRedirects) {
            failLoad(loadError(kURLErrorDomain, kURLErrorHTTPTooManyRedirects, "too many HTTP redirects"));
            return;
        }
        // A redirect to another scheme (an app's callback) is a navigation the delegate decides on; let
        // through, it fails as unsupported without reaching the network.
        const auto from = fnd::Url::urlWithString(m_loading->request.url());
        // Location may be relative, so it is resolved against the address just asked: "/login"
        // keeps the scheme and host of that address.
        const auto target = from ? from->resolve(*location) : std::nullopt;
        const std::string targetScheme = target ? webViewLowered(target->scheme()) : std::string();
        if (target && targetScheme != "http" && targetScheme != "https") {
            const bool allowed = shouldStart(net::HttpRequest(target->absoluteString()), WebViewNavigationType::Other,
                                             WebNavigationSource::Redirect);
            // The delegate may have stopped this load or started another one while it was asked;
            // only the load that asked may be failed.
            if (m_loading && m_loading->generation == generation)
                failLoad(allowed ? loadError(kURLErrorDomain, kURLErrorUnsupportedURL, "unsupported URL")
                                 : loadError(kWebKitErrorDomain, kWebKitErrorFrameLoadInterrupted, "Frame load interrupted"));
            return;
        }
        auto next = net::redirectedRequest(m_loading->request, response.statusCode, *location);
        if (!next) {
            failLoad(loadError(kURLErrorDomain, kURLErrorBadURL, next.error().message));
            return;
        }
        if (!shouldStart(*next, WebViewNavigationType::Other, WebNavigationSource::Redirect)) {
            if (m_loading && m_loading->generation == generation)
                failLoad(loadError(kWebKitErrorDomain, kWebKitErrorFrameLoadInterrupted, "Frame load interrupted"));
            return;
        }
        // An allowing delegate may still have changed the load during its call, so the test is
        // made once more before the load is written to.
        if (!m_loading || m_loading->generation != generation)
            return;
        // The load keeps its generation and history move and only its request changes. A chain
        // from A over B to C therefore adds one history entry, and that entry holds C.
        m_loading->redirects += 1;
        m_loading->request = std::move(*next);
        m_request = m_loading->request;
        sendHttp();
        return;
    }

    // An answer without a Content-Type is treated as HTML. The tests below look at the beginning
    // only, because parameters may follow, as in "text/html; charset=utf-8".
    const std::string contentType =
        webViewLowered(response.headers.value("Content-Type").value_or("text/html"));
    std::string html;
    if (contentType.starts_with("image/")) {
        // A picture opened by itself is wrapped in a small page; finishLoad then has loadImages
        // get it like a picture of any other page.
        html = "<html><body><img src=\"" + escapedText(response.url) + "\"></body></html>";
    } else if (contentType.starts_with("text/html") || contentType.starts_with("application/xhtml") ||
               contentType.starts_with("text/plain") || contentType.empty()) {
        net::HttpResponse decoded = response;
        // The page's own charset is looked for only when the answer names none. This works on a
        // copy because the response is const.
        if (!decoded.declaredCharset() && decoded.charset.empty())
            decoded.charset = sniffedCharset(decoded.bodyBytes()).value_or("");
        // A body that cannot be decoded is used as raw bytes instead of failing the load.
        const std::string text = decoded.text().value_or(std::string(decoded.bodyBytes()));
        // Plain text is escaped first, so that tags inside it are shown as characters and not
        // parsed.
        html = contentType.starts_with("text/plain") ? "<html><body><pre>" + escapedText(text) + "</pre></body></html>" : text;
    } else {
        // Any other type, such as a PDF, cannot be shown: the load ends with an error and the page
        // before it stays.
        failLoad(loadError(kWebKitErrorDomain, kWebKitErrorFrameLoadInterrupted, "Frame load interrupted"));
        return;
    }
    // The address is that of the last request, after redirects, so relative links resolve against
    // where the page really came from.
    commit(html, m_loading->request.url());
}

// The page arrived: it becomes the document, takes its place in the history, and its scripts run.
void WebView::commit(const std::string& html, const std::string& url) {
    endFieldEditing(); // the keyboard goes with the page it typed into
    // Taken after the edit has ended and used only up to the start of the scripts, whose run can
    // end the load and destroy it.
    Load& load = *m_loading;
    HistoryEntry entry{load.request, load.html};
    switch (load.move) {
    case HistoryMove::Push:
        // A new page cuts off the entries ahead of the current one. With four entries and index 1,
        // entries 2 and 3 go, the new one is added as 2 and the index becomes 2.
        if (m_historyIndex + 1 < static_cast<int>(m_history.size()))
            m_history.erase(m_history.begin() + m_historyIndex + 1, m_history.end());
        m_history.push_back(std::move(entry));
        // Past the limit the oldest entry is dropped. The index is computed from the size
        // afterwards, so it points at the new entry either way.
        if (m_history.size() > static_cast<std::size_t>(kMaxHistory))
            m_history.erase(m_history.begin());
        m_historyIndex = static_cast<int>(m_history.size()) - 1;
        break;
    case HistoryMove::Replace:
    case HistoryMove::Go:
        // Only now does the index move to the entry chosen when the load was asked for. The entry
        // is rewritten, so after a redirect it holds the final request.
        if (load.targetIndex >= 0 && load.targetIndex < static_cast<int>(m_history.size())) {
            m_historyIndex = load.targetIndex;
            m_history[m_historyIndex] = std::move(entry);
        }
        break;
    }

    // A refresh that the old page scheduled would otherwise still fire and take the new page away.
    fnd::MainLoop::main().cancelDelayed(this, "metaRefresh");
    m_scripts.reset(); // the old page's timers go with it
    ++m_pageSerial;    // and what it asked for that has not run yet
    m_images.clear();
    m_pageUrl = url;
    m_document = HtmlDocument::parse(html, url);
    // Each page gets a new budget. It is shared with the engine so that evaluateJavaScript can
    // hand the same one to a replacement engine.
    m_scriptBudget = std::make_shared<WebScriptBudget>(m_scriptLimits.pageBudget, m_scriptLimits.pageWindow);
    m_scripts = WebScriptEngine::create(*this, m_scriptLimits, m_scriptBudget);
    // The setting is read once per page, so a change counts from the next commit. An engine is
    // made even when page scripts are off, which lets the program still evaluate scripts of its
    // own.
    m_pageRunsScripts = m_pageScriptsEnabled;
    m_pendingScripts = m_pageRunsScripts ? m_document->scripts() : std::vector<HtmlScript>{};
    m_nextScript = 0;
    pageChanged();
    runPendingScripts(load.generation);
}

// Runs the page's scripts in order and can be left and entered again, because m_nextScript
// remembers the place. A script from the network makes it return, and the handler of that exchange
// calls it again for the rest. The page finishes only when the list is used up.
void WebView::runPendingScripts(std::uint64_t generation) {
    auto protector = shared_from_this();
    while (m_loading && m_loading->generation == generation && m_nextScript < m_pendingScripts.size()) {
        // The script is copied and the index moved on before it runs, so a later entry continues
        // after it and the copy outlives any change to the list.
        const HtmlScript script = m_pendingScripts[m_nextScript++];
        std::string source = script.source;
        // A script that the page may not use, cannot read or cannot fetch is skipped; none of
        // these fails the load.
        if (!script.src.empty() && !pageMayUse(script.src))
            continue;
        if (!script.src.empty()) {
            const std::string scheme = webViewSchemeOf(script.src);
            if (scheme == "file") {
                const auto parsed = fnd::Url::urlWithString(script.src);
                const auto path = parsed ? fnd::percentUnescape(parsed->path()) : std::nullopt;
                auto bytes = path ? fnd::readFile(*path, kMaxFileBytes) : fnd::Result<std::string>(fnd::makeError("fnd.file", 1, ""));
                if (!bytes)
                    continue;
                source = std::move(*bytes);
            } else if (scheme == "http" || scheme == "https") {
                // Fetched in order: the page waits for it before its later scripts and its finish.
                Weak<View> weak = shared_from_this();
                net::HttpHandlers handlers;
                handlers.finished = [weak, generation](const net::HttpResponse& response) {
                    auto self = std::static_pointer_cast<WebView>(weak.lock());
                    // Tested before the source is evaluated, since by now the document may be
                    // another page's, in which this script must not run.
                    if (!self || !self->m_loading || self->m_loading->generation != generation)
                        return;
                    if (response.succeeded()) {
                        auto outcome = self->evaluateJavaScript(response.text().value_or(""));
                        if (!outcome)
                            fnd::logText(fnd::LogLevel::Info, kWebViewLogCategory,
                                         "a page script failed: " + outcome.error().describe());
                    }
                    self->runPendingScripts(generation);
                };
                // No generation test is needed here, because runPendingScripts makes it itself and
                // does nothing for an ended load.
                handlers.failed = [weak, generation](const fnd::Error&) {
                    if (auto self = std::static_pointer_cast<WebView>(weak.lock()))
                        self->runPendingScripts(generation);
                };
                // The load's token now stands for the script's exchange, so stopping the load
                // cancels the script too.
                m_loading->token = m_queue->send(net::HttpRequest(script.src), std::move(handlers));
                return;
            } else {
                continue;
            }
        }
        auto outcome = evaluateJavaScript(source);
        if (!outcome)
            fnd::logText(fnd::LogLevel::Info, kWebViewLogCategory,
                         "a page script failed: " + outcome.error().describe());
    }
    // Also reached by a page without scripts. If the load was ended or replaced meanwhile, whoever
    // did that has reported it, and nothing is finished here.
    if (m_loading && m_loading->generation == generation)
        finishLoad();
}

void WebView::finishLoad() {
    auto protector = shared_from_this();
    // The load is cleared before the delegate is told, so the view no longer counts as loading and
    // the delegate can start a new load from its callback.
    m_loading.reset();
    m_pendingScripts.clear();
    pageChanged();
    // Pictures are asked for after the load has ended, so slow ones do not hold back the report
    // that the page is finished.
    loadImages();
    scheduleMetaRefresh();
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidFinishLoad(*this);
}

// Ends the load and leaves the document alone, so the page shown before stays. State is put in
// order before the delegate is called, because the delegate may start another load at once.
void WebView::failLoad(const fnd::Error& error) {
    auto protector = shared_from_this();
    if (m_loading && m_loading->token)
        m_queue->cancel(m_loading->token);
    m_loading.reset();
    // Back to the request of the page still shown; before any page was committed, the failed
    // request stays.
    if (m_historyIndex >= 0)
        m_request = m_history[m_historyIndex].request;
    fnd::logText(fnd::LogLevel::Info, kWebViewLogCategory, "a load failed: " + error.describe());
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidFailLoadWithError(*this, error);
}

void WebView::scheduleMetaRefresh() {
    if (!m_document)
        return;
    const auto refresh = m_document->metaRefresh();
    if (!refresh)
        return;
    Weak<View> weak = shared_from_this();
    const std::string url = refresh->url;
    // Posted under this view and a name, so that commit can cancel just this work and the
    // destructor can cancel all that the view has delayed.
    fnd::MainLoop::main().postAfter(refresh->delay, [weak, url] {
        if (auto self = std::static_pointer_cast<WebView>(weak.lock()))
            self->navigateFromPage(net::HttpRequest(url), WebViewNavigationType::Other, WebNavigationSource::Page);
    }, this, "metaRefresh");
}

void WebView::loadImages() {
    if (!m_document)
        return;
    Weak<View> weak = shared_from_this();
    // A later load raises the counter, and pictures that arrive after that are dropped instead of
    // being put into another page.
    const std::uint64_t generation = m_generation;
    bool arrived = false;
    for (const auto& image : m_document->images()) {
        // A source already in m_images is not decoded again, so a picture file used in several
        // places on the page is read once.
        if (m_images.contains(image.src) || !pageMayUse(image.src))
            continue;
        const std::string scheme = webViewSchemeOf(image.src);
        if (scheme == "file") {
            const auto parsed = fnd::Url::urlWithString(image.src);
            const auto path = parsed ? fnd::percentUnescape(parsed->path()) : std::nullopt;
            if (auto decoded = path ? gfx::Image::imageWithContentsOfFile(*path) : fnd::Result<gfx::ImageRef>(fnd::makeError("fnd.file", 1, ""))) {
                m_images[image.src] = *decoded;
                // File pictures are ready at once and share one pageChanged after the loop; each
                // picture from the network calls it on its own arrival.
                arrived = true;
            }
            continue;
        }
        if (scheme != "http" && scheme != "https" && !URLCache::isBundleURL(image.src))
            continue;
        // Pictures come through the toolkit's URL cache: a picture seen once is not fetched again.
        const std::string src = image.src;
        loadPicture(src, [weak, generation, src](const gfx::ImageRef& picture, const fnd::Error*) {
            auto self = std::static_pointer_cast<WebView>(weak.lock());
            // A failed fetch gives no picture and leaves the page as it is; the error is not
            // reported to the delegate.
            if (!self || self->m_generation != generation || !picture)
                return;
            self->m_images[src] = picture;
            self->pageChanged();
        });
    }
    if (arrived)
        pageChanged();
}

// Must follow every change to the document or its pictures, because the layout is made from both.
// Nothing is measured here: the next pageLayout call builds the new layout, so several changes in
// a row cost one.
void WebView::pageChanged() {
    m_pageLayout.reset();
    setNeedsLayout();
    setNeedsDisplay();
    m_contentView->setNeedsDisplay();
}

// --- the page as a reader and a user sees it ---

std::string WebView::pageTitle() const {
    return m_document ? m_document->title() : std::string();
}

std::string WebView::pageText() const {
    return m_document ? m_document->text() : std::string();
}

// Failures are logged and come back as an empty string, which the caller cannot tell from a script
// whose result is empty. evaluateJavaScript keeps the error.
std::string WebView::stringByEvaluatingJavaScriptFromString(std::string_view script) {
    auto outcome = evaluateJavaScript(script);
    if (!outcome)
        fnd::logText(fnd::LogLevel::Info, kWebViewLogCategory,
                     "an evaluation failed: " + outcome.error().describe());
    return outcome ? std::move(*outcome) : std::string();
}

fnd::Result<std::string> WebView::evaluateJavaScript(std::string_view script) {
    if (!m_scripts)
        return fnd::makeError(kWebScriptErrorDomain, kWebScriptErrorUnavailable, "no page");
    auto protector = shared_from_this();
    auto outcome = m_scripts->evaluate(script);
    // An engine left unusable by the script is replaced at once, so that the next evaluation has
    // one to run in; whatever the old engine held is lost.
    if (m_scripts && !m_scripts->isUsable())
        m_scripts = WebScriptEngine::create(*this, m_scriptLimits, m_scriptBudget); // fresh scripts, the same budget
    return outcome;
}

void WebView::activateLink(const HtmlLink& link) {
    // Such a link runs in the present page and loads nothing, so the delegate is not asked. It
    // does nothing when the page was committed with its scripts off.
    if (webViewLowered(link.href).starts_with("javascript:")) {
        if (!m_pageRunsScripts)
            return;
        // 11 is the length of "javascript:". The rest is unescaped, so "javascript:f(%221%22)"
        // runs f("1"); a bad escape runs an empty script.
        const auto source = fnd::percentUnescape(std::string_view(link.href).substr(11));
        (void)evaluateJavaScript(source.value_or(""));
        return;
    }
    navigateFromPage(net::HttpRequest(link.href), WebViewNavigationType::LinkClicked, WebNavigationSource::User);
}

// The text must match exactly, and the first link that has it is followed.
bool WebView::tapLinkWithText(std::string_view text) {
    if (!m_document)
        return false;
    for (const auto& link : m_document->links()) {
        if (link.text == text) {
            activateLink(link);
            return true;
        }
    }
    return false;
}

std::optional<gfx::Rect> WebView::revealLinkWithText(std::string_view text) {
    // Pending layout is carried out first, so that the rectangle is measured against the view's
    // present size; the second flush below applies the scroll before returning.
    View::flushPendingUpdates();
    const WebPageLayout* layout = pageLayout();
    if (!m_document || !layout)
        return std::nullopt;
    std::optional<std::string> target;
    for (const auto& link : m_document->links())
        if (!target && link.text == text)
            target = link.href;
    // Buttons are tried only when no link has the text, and the first match wins in both lists.
    // The rectangle returned is in the page's coordinates.
    const auto buttons = m_document->buttons();
    for (std::size_t i = 0; i < buttons.size() && !target; ++i)
        if (buttons[i].label == text)
            target = WebPageLayout::controlTarget(WebPageLayout::Control::Button, i);
    const auto rect = target ? layout->rectOfLink(*target) : std::nullopt;
    if (!rect)
        return std::nullopt;
    scrollView().scrollRectToVisible(*rect, false);
    View::flushPendingUpdates();
    return rect;
}

namespace {
// Looks for the name among the controls of the forms first, then among controls anywhere on the
// page, and at last takes it as an element id. A control inside a form therefore wins over a loose
// one of the same name.
const HtmlNode* controlNamed(const HtmlDocument& document, std::string_view name) {
    for (const auto& form : document.forms())
        for (const HtmlNode* control : document.formControls(form))
            if (control->attribute("name") == name)
                return control;
    for (const char* tag : {"input", "select", "textarea", "button"})
        for (const HtmlNode* control : document.elementsByTagName(tag))
            if (control->attribute("name") == name)
                return control;
    return document.elementById(name);
}
} // namespace

bool WebView::setFormFieldValue(std::string_view name, std::string_view value) {
    const HtmlNode* control = m_document ? controlNamed(*m_document, name) : nullptr;
    if (!control)
        return false;
    m_document->setControlValue(*control, value);
    pageChanged();
    return true;
}

bool WebView::setFormFieldChecked(std::string_view name, bool checked) {
    const HtmlNode* control = m_document ? controlNamed(*m_document, name) : nullptr;
    if (!control)
        return false;
    // In HTML the mere presence of "checked" means checked, whatever its value, so unchecking has
    // to remove the attribute. Other controls of a radio group are not touched.
    if (checked)
        m_document->setAttribute(*control, "checked", "checked");
    else
        m_document->removeAttribute(*control, "checked");
    pageChanged();
    return true;
}

// The result points into the vector passed in and is valid only as long as that vector. A null
// control, or one outside any form, gives null.
const HtmlForm* WebView::formOfControl(const std::vector<HtmlForm>& forms, const HtmlNode* control) const {
    const HtmlNode* formNode = control ? control->closest("form") : nullptr;
    for (const auto& form : forms)
        if (form.node == formNode)
            return &form;
    return nullptr;
}

bool WebView::submitForm(std::string_view controlName) {
    if (!m_document)
        return false;
    const auto forms = m_document->forms();
    // An empty name sends the first form of the page, with no button counted as pressed.
    if (controlName.empty()) {
        if (forms.empty())
            return false;
        submit(forms.front(), nullptr, WebNavigationSource::User);
        return true;
    }
    const HtmlNode* control = controlNamed(*m_document, controlName);
    const HtmlForm* form = formOfControl(forms, control);
    // Also catches a name that matched nothing, since a null control has no form; below this line
    // control can be used.
    if (!form)
        return false;
    // A button without a type submits, as HTML defines, while other controls without one count as
    // text fields.
    const std::string type =
        webViewLowered(control->attribute("type").value_or(control->tag() == "button" ? "submit" : "text"));
    // Only a submitting control is passed on as the one pressed; naming a text field sends its
    // form without a submitter.
    submit(*form, (type == "submit" || type == "image") ? control : nullptr, WebNavigationSource::User);
    return true;
}

void WebView::submit(const HtmlForm& form, const HtmlNode* submitter, WebNavigationSource source) {
    endFieldEditing(); // the keyboard goes with the form
    const auto data = m_document->formData(form, submitter);
    // A script address as the form's action is neither run nor loaded.
    const std::string action = form.action;
    if (webViewLowered(action).starts_with("javascript:"))
        return;
    net::HttpRequest request;
    if (form.method == "POST") {
        request.setUrl(action);
        for (const auto& [name, value] : data)
            request.addField(name, value);
        request.setMethod("POST");
    } else {
        // Any method but POST puts the fields into the address: the field q with the value cat
        // becomes q=cat in the query. An action that cannot be parsed is passed on unchanged and
        // fails in startLoad as a bad URL.
        std::vector<fnd::QueryItem> items;
        for (const auto& [name, value] : data)
            items.push_back({name, value});
        const auto parsed = fnd::Url::urlWithString(action);
        request.setUrl(parsed ? parsed->urlWithQueryItems(items).absoluteString() : action);
    }
    navigateFromPage(std::move(request), WebViewNavigationType::FormSubmitted, source);
}

// --- what scripts reach ---

// Scripts see the page they belong to: its location and cookies are those of the committed document,
// never those of a navigation still loading.
std::string WebView::scriptLocation() {
    return m_pageUrl.empty() ? std::string("about:blank") : m_pageUrl;
}

// After the script: what a script asks for never runs inside the evaluation that asked for it, and never
// for a page that has replaced the script's own.
void WebView::postForPage(std::function<void(WebView&)> work) {
    Weak<View> weak = shared_from_this();
    // Compares the page serial and not the load generation: a navigation still loading raises the
    // generation while the script's page is still shown, but only commit changes the serial.
    fnd::MainLoop::main().post([weak, serial = m_pageSerial, work = std::move(work)] {
        auto self = std::static_pointer_cast<WebView>(weak.lock());
        if (self && self->m_pageSerial == serial)
            work(*self);
    });
}

void WebView::postNavigation(std::string url, WebViewNavigationType type) {
    postForPage([url = std::move(url), type](WebView& self) {
        // A script address set by a script is evaluated in the page on this later turn and starts
        // no navigation.
        if (webViewLowered(url).starts_with("javascript:")) {
            (void)self.evaluateJavaScript(fnd::percentUnescape(std::string_view(url).substr(11)).value_or(""));
            return;
        }
        self.navigateFromPage(net::HttpRequest(url), type, WebNavigationSource::Page);
    });
}

void WebView::scriptNavigate(const std::string& url) {
    postNavigation(url, WebViewNavigationType::Other);
}

void WebView::scriptReload() {
    postForPage([](WebView& self) { self.reload(); });
}

std::string WebView::scriptCookies() {
    // Before the first page there is no address to choose cookies by, so scripts see none, and
    // scriptSetCookie stores none.
    return m_pageUrl.empty() ? std::string() : net::CookieStore::shared()->scriptCookieText(m_pageUrl);
}

void WebView::scriptSetCookie(const std::string& text) {
    if (!m_pageUrl.empty())
        (void)net::CookieStore::shared()->setCookieFromScript(text, m_pageUrl);
}

// Does what a click would do by default: a link is followed, a submitting control sends its form,
// and other elements do nothing here. Both are posted, so the page does not change under the
// running script.
void WebView::scriptClick(const HtmlNode& element) {
    const auto href = element.attribute("href");
    if ((element.tag() == "a" || element.tag() == "area") && href) {
        postNavigation(m_document->resolve(*href), WebViewNavigationType::LinkClicked);
        return;
    }
    // A button without a type submits, but an input without one gives an empty type and does not.
    const std::string type =
        webViewLowered(element.attribute("type").value_or(element.tag() == "button" ? "submit" : ""));
    if ((element.tag() == "input" || element.tag() == "button") && (type == "submit" || type == "image"))
        scriptSubmit(element);
}

// Keeps ids and not pointers, because the form is sent on a later turn and the script may have
// removed the nodes by then. Zero stands for none: a form given directly has no submitter.
void WebView::scriptSubmit(const HtmlNode& node) {
    const std::uint64_t formId = node.closest("form") ? node.closest("form")->id() : 0;
    const std::uint64_t submitterId = node.tag() == "form" ? 0 : node.id();
    postForPage([formId, submitterId](WebView& self) {
        if (!self.m_document)
            return;
        // The form is looked up again by its id; if it has gone meanwhile, nothing is sent.
        for (const auto& form : self.m_document->forms())
            if (form.node->id() == formId) {
                self.submit(form, submitterId ? self.m_document->nodeWithId(submitterId) : nullptr,
                            WebNavigationSource::Page);
                return;
            }
    });
}

void WebView::scriptDocumentChanged() {
    pageChanged();
}

} // namespace ui
