/*
 * Turns keystrokes into suggestion requests: schedule posts a delayed fetch, fetch reads the
 * current text and sends it, and answered passes the result to the listener and may fetch again. A
 * nonzero m_token marks a running request and m_scheduled a waiting one. Callbacks hold weak
 * pointers, so a pending call does not keep the fetcher alive.
 */
#include "shopping/search/screens/SearchSuggestions.h"

#include "shell/router/QueryString.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/RequestQueue.h"

namespace zm {
namespace {
constexpr const char* kFetchCallName = "searchSuggestionFetch";
}

SearchSuggestionFetcher::SearchSuggestionFetcher(TextSource text, Listener listener)
    : m_text(std::move(text)), m_listener(std::move(listener)) {}

std::shared_ptr<SearchSuggestionFetcher> SearchSuggestionFetcher::create(TextSource text, Listener listener) {
    // The constructor is private, which rules out make_shared; shared ownership is required
    // because weak_from_this and shared_from_this depend on it.
    return std::shared_ptr<SearchSuggestionFetcher>(new SearchSuggestionFetcher(std::move(text), std::move(listener)));
}

SearchSuggestionFetcher::~SearchSuggestionFetcher() { cancel(); }

std::string SearchSuggestionFetcher::urlForText(const std::string& text) {
    return fnd::Settings::shared().stringValue(kHostSetting) + kPath + stringForHttpRequest(text);
}

void SearchSuggestionFetcher::schedule() {
    fnd::MainLoop::main().cancelDelayed(this, kFetchCallName);
    m_scheduled = true;
    std::weak_ptr<SearchSuggestionFetcher> weak = weak_from_this();
    fnd::MainLoop::main().postAfter(kFetchDelay, [weak] {
        if (auto self = weak.lock()) {
            // Reset before fetching, since answered skips its follow-up request while this flag is
            // set.
            self->m_scheduled = false;
            self->fetch();
        }
    }, this, kFetchCallName);
}

void SearchSuggestionFetcher::cancel() {
    fnd::MainLoop::main().cancelDelayed(this, kFetchCallName);
    m_scheduled = false;
    if (m_token)
        ui::requestQueue()->cancel(m_token);
    m_token = 0;
}

void SearchSuggestionFetcher::fetch() {
    if (m_token)
        return;
    const std::optional<std::string> text = m_text();
    if (!text || text->empty())
        return;
    m_askedText = *text;
    std::weak_ptr<SearchSuggestionFetcher> weak = weak_from_this();
    net::HttpHandlers handlers;
    handlers.finished = [weak](const net::HttpResponse& response) {
        if (auto self = weak.lock()) {
            if (!response.succeeded())
                self->answered(std::nullopt);
            else
                self->answered(parseSearchSuggestions(
                    std::string_view(reinterpret_cast<const char*>(response.body.data()), response.body.size())));
        }
    };
    handlers.failed = [weak](const fnd::Error&) {
        if (auto self = weak.lock())
            self->answered(std::nullopt);
    };
    m_token = ui::requestQueue()->send(net::HttpRequest(urlForText(*text)), std::move(handlers));
}

void SearchSuggestionFetcher::answered(std::optional<SearchSuggestionList> list) {
    // Cleared first, or the follow-up fetch below would return at once as if a request still ran.
    m_token = 0;
    // The listener may release the last owner; this reference keeps the members valid for the
    // check after it.
    auto protector = shared_from_this();
    m_listener(std::move(list));
    // The person typed on while the request ran: one more request for the text on show.
    const std::optional<std::string> now = m_text();
    // If "sho" was asked and the field now holds "shoe", one more request goes out, unless a
    // scheduled fetch will ask for it anyway.
    if (now && !now->empty() && *now != m_askedText && !m_scheduled)
        fetch();
}

}  // namespace zm
