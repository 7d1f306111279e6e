#pragma once
// The paging of a list screen, one mechanism for every list that ends in a loading row (or a pull-up):
//
// - the next page is asked for only when the loading row comes into sight after the last answer (on the
//   loop turn after, never while the table lays out nor from the answer's own handler), one page at a time;
// - a page that adds no entries ends the paging, whatever total its answer claims;
// - after a failure the row shows the list's failure text and waits: a tap on it (or a pull) asks again.
//
// So a failing or lying service gets one request per act of the user. The list keeps its request, its
// parameters, its page size and its texts: it asks for a page in the loader's callback and reports the
// answer with pageLoaded or pageFailed. The loading row is a LoadingPromptTableViewCell: a spinner left of
// its text, or the failure text (and its detail) without the spinner.

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ui {

class ActivityIndicatorView;
class Label;

// A spinner left of "正在加载", the pair centred in the row; or a failure's title over its detail.
class LoadingPromptTableViewCell : public TableViewCell {
public:
    friend struct ui::Access;
    static constexpr const char* kLoadingText = "正在加载";
    static Ref<LoadingPromptTableViewCell> create(TableViewCellStyle style, std::string reuseIdentifier);
    std::string className() const override { return "LoadingPromptTableViewCell"; }
    const Ref<ActivityIndicatorView>& indicator() const { return m_indicator; }
    const Ref<Label>& promptLabel() const { return m_promptLabel; }
    const Ref<Label>& detailLabel() const { return m_detailLabel; }
    // The spinner and the text.
    void showLoading(const std::string& text = kLoadingText);
    // The failure's texts, no spinner.
    void showFailure(const std::string& title, const std::string& detail);
    void layoutSubviews() override;

protected:
    LoadingPromptTableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
        : TableViewCell(style, std::move(reuseIdentifier)) {}

private:
    Ref<ActivityIndicatorView> m_indicator;
    Ref<Label> m_promptLabel;
    Ref<Label> m_detailLabel;
};

inline constexpr const char* kLoadingPromptCellIdentifier = "UITableView+LoadingPromptCell";
// A reused or new loading row showing the spinner and "正在加载".
Ref<LoadingPromptTableViewCell> dequeueReusableLoadingPromptCell(TableView& table);

class PageLoader {
public:
    // What a pull-up footer says once the paging ended while the answers claimed more, for a list without
    // words of its own.
    static constexpr const char* kEndedText = "没有更多了";
    // What a pull-up footer says after a failed page (the failure look): a pull asks again.
    static constexpr const char* kPullUpFailedText = "加载失败，上拉重试";
    enum class State {
        Ready,    // more may come: the row's coming into sight asks
        Loading,  // a page is asked for (or about to be)
        Failed,   // the last page failed: the row waits for a tap or a pull
        Ended,    // every entry is there: no row
    };
    // askPage(n) sends the list's request for page n; firstPage is the number of the first.
    explicit PageLoader(std::function<void(int page)> askPage = {}, int firstPage = 1);

    void setAskPage(std::function<void(int page)> askPage);
    // The row's texts; without a failure title the row shows "加载失败".
    void setTexts(std::string loading, std::string failureTitle, std::string failureDetail = {});

    State state() const;
    // The page the next ask names.
    int nextPage() const;
    // Whether the list ends in the loading row (every state but Ended).
    bool hasRow() const { return state() != State::Ended; }
    bool isLoading() const { return state() == State::Loading; }

    // The loading row for the data source's cell of that row: showing it in Ready asks for the next page.
    Ref<LoadingPromptTableViewCell> rowForTable(TableView& table);
    // The row (or a pull-up footer) came into sight: in Ready, asks for the next page on the next loop turn.
    void rowCameIntoSight();
    // A tap on the row: after a failure, asks again at once; answers whether it asked.
    bool retry();
    // A pull up on a list that pages by a pull-up footer instead of a row: the pull is the user's act, so it
    // asks for the next page at once while more may come or again after a failure; nothing once the list
    // ended or while a page is asked for. Answers whether it asked.
    bool pulledUp();
    // The list's own first load: in Ready, asks at once (not after a failure: that waits for retry).
    bool askNow();

    // The list's answer to the page asked: how many entries it added, and whether the answer says more
    // follow. No entries ends the paging.
    void pageLoaded(std::size_t added, bool claimsMore);
    void pageFailed();
    // From the first page again (a pull down, a new query): an ask not sent yet is dropped, and the next
    // sight of the row asks for the first page. The list drops its entries and its request itself.
    void restart();
    // The page asked for will not be answered (its request was cancelled): the row asks again when seen.
    void pageCancelled();

private:
    struct Shared;
    void askOnNextTurn();
    bool askAtOnce();
    std::shared_ptr<Shared> m_shared;
};

}  // namespace ui
