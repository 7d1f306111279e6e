#pragma once
// Keyword suggestions of the item search, shared by the search tab and the results screen's keyword editor:
// a keystroke cancels the fetch still waiting and asks again 0.4 s later; one request runs at a time, and an
// answer for a text that has changed since is followed by one more request for the text now shown. The
// service lives on "appServices.suggestBase" (the home page's box asks the same one).

#include "shopping/search/SearchSuggestionList.h"

#include "platform/net/HttpQueue.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zm {

class SearchSuggestionFetcher : public std::enable_shared_from_this<SearchSuggestionFetcher> {
public:
    static constexpr double kFetchDelay = 0.4;
    static constexpr const char* kHostSetting = "appServices.suggestBase";
    static constexpr const char* kPath = "/sug?code=utf-8&q=";

    // The text to ask for now, or none while nothing should be asked (the field gave up the keyboard).
    using TextSource = std::function<std::optional<std::string>()>;
    // The list of an answer, or none for a failed request.
    using Listener = std::function<void(std::optional<SearchSuggestionList>)>;

    static std::shared_ptr<SearchSuggestionFetcher> create(TextSource text, Listener listener);
    ~SearchSuggestionFetcher();
    SearchSuggestionFetcher(const SearchSuggestionFetcher&) = delete;
    SearchSuggestionFetcher& operator=(const SearchSuggestionFetcher&) = delete;

    // A keystroke: the waiting fetch is dropped and a new one waits kFetchDelay.
    void schedule();
    // Asks at once, unless a request runs (its answer then asks again when the text changed).
    void fetch();
    // Drops the waiting fetch and the running request; no answer is reported.
    void cancel();
    bool isLoading() const { return m_token != 0; }
    bool isScheduled() const { return m_scheduled; }
    // The address asked for a text.
    static std::string urlForText(const std::string& text);

private:
    SearchSuggestionFetcher(TextSource text, Listener listener);
    void answered(std::optional<SearchSuggestionList> list);

    TextSource m_text;
    Listener m_listener;
    net::HttpToken m_token = 0;
    std::string m_askedText;
    bool m_scheduled = false;
};

}  // namespace zm
