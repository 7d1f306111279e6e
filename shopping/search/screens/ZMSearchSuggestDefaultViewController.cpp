/*
 * Shows the panel under the search box, one table that switches between the user's search history
 * and a list of popular searches. Row 0 holds the two tab buttons, so entry n of the current list
 * is on row n + 1. m_isShowHistory picks the list, and each change to it or to the data is
 * followed by resetSelfOption and a table reload, during which the row count also puts up or
 * removes the empty notice. Popular searches come from stored defaults while fresh, otherwise from
 * an HTTP request. A chosen row goes to the delegate as a type and a keyword.
 */
#include "shopping/search/screens/ZMSearchSuggestDefaultViewController.h"

#include "core/SystemHelper.h"
#include "core/ZMUserTrack.h"
#include "shell/common/ErrorAndScrollViews.h"
#include "shell/common/ImageCategories.h"
#include "shopping/search/LocalSearchListHelper.h"

#include "platform/foundation/Date.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace zm {
namespace {

// Sending and cancelling both look the queue up by this name, so a request can only be cancelled
// through the same one.
constexpr const char* kHotSearchQueue = "ZMSearchHotWords";
constexpr std::size_t kPrefixLength = 3;  // "宝贝:" or "店铺:", counted in characters

// The first `count` characters of a UTF-8 text, and the rest.
std::pair<std::string, std::string> splitCharacters(const std::string& text, std::size_t count) {
    // Steps over one lead byte and then its continuation bytes (10xxxxxx), so a character is never
    // cut in half. "宝贝:手机" with a count of 3 stops at byte 3 + 3 + 1 = 7 and gives "宝贝:" and "手机".
    // A text shorter than count comes back whole, with an empty rest.
    std::size_t at = 0;
    for (std::size_t seen = 0; at < text.size() && seen < count; ++seen) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return {text.substr(0, at), text.substr(at)};
}

ui::Ref<ui::Label> rowLabel(gfx::Rect frame, const gfx::Color& colour) {
    auto label = ui::Label::create(frame);
    label->setFont(gfx::Font::systemFont(14));
    label->setTextColor(colour);
    label->setHighlightedTextColor(gfx::Color::white(1));
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

}  // namespace

ZMSearchSuggestDefaultViewController::ZMSearchSuggestDefaultViewController()
    : m_helper(LocalSearchListHelper::searchHistoryHelper()) {}

// Ends a request still running for this panel; its handlers hold only weak references, so they do
// not keep the panel alive.
ZMSearchSuggestDefaultViewController::~ZMSearchSuggestDefaultViewController() { cancelTopSearchRequest(); }

ui::Ref<ZMSearchSuggestDefaultViewController> ZMSearchSuggestDefaultViewController::create() {
    return ui::makeRef<ZMSearchSuggestDefaultViewController>();
}

ui::Ref<ui::Button> ZMSearchSuggestDefaultViewController::makeTabButton(const std::string& title, int tag, gfx::Rect frame) {
    auto button = ui::Button::create(frame);
    // buttonClicked serves the tabs and the clear button alike and tells them apart by this tag
    // alone.
    button->setTag(tag);
    button->setTitle(title);
    button->setTitleColor(gfx::Color::black());
    button->setTitleColor(gfx::Color::white(1), ui::ControlStateSelected);
    button->setBackgroundImage(imageWithName("ZMItemList_orderBackground"));
    button->setBackgroundImage(imageWithName("ZMItemList_orderBackgroundSelected"), ui::ControlStateSelected);
    button->titleLabel()->setFont(gfx::Font::systemFont(14));
    button->addTarget(std::static_pointer_cast<ZMSearchSuggestDefaultViewController>(self()),
                      &ZMSearchSuggestDefaultViewController::buttonClicked, ui::ControlEventTouchUpInside);
    return button;
}

void ZMSearchSuggestDefaultViewController::loadView() {
    ui::ViewController::loadView();
    const gfx::Rect bounds = view()->bounds();
    m_defaultView = ui::TableView::create({0, 0, bounds.width(), bounds.height() - kPanelHeightReserve},
                                          ui::TableViewStyle::Plain);
    m_defaultView->setSeparatorColor(gfx::Color::white(238 / 255.0));
    m_defaultView->setBackgroundColor(gfx::Color::white(249 / 255.0));
    m_defaultView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_defaultView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    view()->addSubview(m_defaultView);

    m_tableFooterView = ui::View::create({0, 0, 320, 64});
    auto clear = ui::Button::create({93, 14, 135, 35});
    clear->setTag(kClearTag);
    clear->setBackgroundImage(imageWithName("search_history_clearBtnBg"));
    clear->setTitle("清除历史");
    clear->setTitleColor(gfx::Color::darkGray());
    clear->titleLabel()->setFont(gfx::Font::systemFont(14));
    clear->addTarget(std::static_pointer_cast<ZMSearchSuggestDefaultViewController>(self()),
                     &ZMSearchSuggestDefaultViewController::buttonClicked, ui::ControlEventTouchUpInside);
    m_tableFooterView->addSubview(clear);
    m_defaultView->setTableFooterView(m_tableFooterView);

    // The tab buttons get no parent here; tabCell puts them into row 0 when the table asks for it.
    m_historyBtn = makeTabButton("搜索历史", kHistoryTag, {0, 0, 160, 40});
    m_topSearchBtn = makeTabButton("热门搜索", kTopSearchTag, {160, 0, 160, 40});
}

void ZMSearchSuggestDefaultViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // History may have changed while the panel was away, so footer and rows are brought up to date
    // before the popular list is looked up. A request started there reloads the table again when
    // it is answered.
    resetSelfOption();
    m_defaultView->reloadData();
    getTopSearchWordFromHttp();
}

void ZMSearchSuggestDefaultViewController::viewDidUnload() {
    ui::ViewController::viewDidUnload();
    // Everything loadView makes is dropped here while a request may still be running, which is why
    // requestFinished and several helpers test these pointers first.
    m_defaultView.reset();
    m_tableFooterView.reset();
    m_historyBtn.reset();
    m_topSearchBtn.reset();
    m_alert.reset();
    m_noResultView.reset();
}

void ZMSearchSuggestDefaultViewController::resetSelfOption() {
    // The clear button's footer shows only on the history tab and only when there is something to
    // clear. The tests for null let this run before loading or after unloading.
    if (m_tableFooterView)
        m_tableFooterView->setHidden(!(m_isShowHistory && !m_helper->list().empty()));
    if (m_historyBtn)
        m_historyBtn->setSelected(m_isShowHistory);
    if (m_topSearchBtn)
        m_topSearchBtn->setSelected(!m_isShowHistory);
}

void ZMSearchSuggestDefaultViewController::hideKeyboard() {
    // Empty optionals for both type and keyword mark this call as different from a real search,
    // which passes both.
    if (auto delegate = m_delegate.lock())
        delegate->searchWithTypeString(std::nullopt, std::nullopt);
}

void ZMSearchSuggestDefaultViewController::showHistoryTab() {
    m_isShowHistory = true;
    resetSelfOption();
    m_defaultView->reloadData();
}

void ZMSearchSuggestDefaultViewController::buttonClicked(ui::Control& button) {
    // Taken away before the switch because the notice belongs to the tab being left; the reload
    // puts it back if the history turns out empty.
    removeNoResultView();
    switch (button.tag()) {
    case kHistoryTag:
        (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(*this), "Page_Search_Button-SearchHistory");
        showHistoryTab();
        break;
    case kTopSearchTag:
        (void)ZMUserTrack::trackPageControlClicked(ZMTrackPage(*this), "Page_Search_Button-HotSearch");
        m_isShowHistory = false;
        resetSelfOption();
        // Shows what is already in memory at once; the call after it may then replace the list
        // from the cache or the network.
        m_defaultView->reloadData();
        getTopSearchWordFromHttp();
        break;
    case kClearTag:
        ui::ActionSheet::create("确认清空?", selfAs<ui::ActionSheetDelegate>(this), "取消", "确定")
            ->showInView(view());
        break;
    default:
        break;
    }
    hideKeyboard();
}

void ZMSearchSuggestDefaultViewController::actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
    // Cancel leaves the history untouched; nothing is erased before the sheet is answered.
    if (index == sheet.cancelButtonIndex())
        return;
    m_helper->removeAll();
    resetSelfOption();
    m_defaultView->reloadData();
}

// Closing the load-failure alert always leads back to the history, which needs no network.
void ZMSearchSuggestDefaultViewController::alertViewClickedButtonAtIndex(ui::AlertView&, int) { showHistoryTab(); }

void ZMSearchSuggestDefaultViewController::showNoResultView(const std::string& title, const std::string& subtitle) {
    // Removes an earlier notice first, so that at most one is attached however often the table
    // reloads.
    removeNoResultView();
    const gfx::Rect frame = m_defaultView->frame();
    m_noResultView = ZMErrorView::create(imageWithName("no_history"), title, subtitle, nullptr);
    // Begins one row below the table's top so that the tab buttons in row 0 stay visible and can
    // be tapped.
    m_noResultView->setFrame({frame.x(), frame.y() + kRowHeight, frame.width(), frame.height() - kRowHeight});
    m_noResultView->setBackgroundColor(m_defaultView->backgroundColor());  // covers the empty rows' lines
    view()->addSubview(m_noResultView);
    // With scrolling on, the tab row could slide away from the notice, which is fixed in the
    // panel's view and not in the table. removeNoResultView turns it on again.
    m_defaultView->setScrollEnabled(false);
}

void ZMSearchSuggestDefaultViewController::removeNoResultView() {
    if (m_noResultView)
        m_noResultView->removeFromSuperview();
    m_noResultView.reset();
    if (m_defaultView)
        m_defaultView->setScrollEnabled(true);
}

std::size_t ZMSearchSuggestDefaultViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) {
    // Asking for the count also updates the notice, so any reload keeps it in step with the list.
    // An empty popular list is left alone here because its request may still be running;
    // requestFinished puts up that notice once the answer is known.
    const std::size_t entries = m_isShowHistory ? m_helper->list().size() : m_topSearch.size();
    if (entries > 0) {
        removeNoResultView();
    } else if (m_isShowHistory) {
        showNoResultView("没有搜索历史", "您还没有搜索过宝贝，先去看看热门搜索吧");
        m_tableFooterView->setHidden(true);
    }
    // The extra row is the tab row: three entries make four rows, and an empty list still leaves
    // the tabs.
    return entries + 1;
}

ui::Ref<ui::TableViewCell> ZMSearchSuggestDefaultViewController::tabCell(ui::TableView& table) {
    auto cell = table.dequeueReusableCellWithIdentifier("tabs");
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "tabs");
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    }
    // There is just one pair of tab buttons, while the table may hand out a new or different cell.
    // They are moved only when this cell does not hold them yet.
    for (const auto& button : {m_historyBtn, m_topSearchBtn}) {
        if (button->superview() != cell->contentView())
            cell->contentView()->addSubview(button);
    }
    resetSelfOption();
    return cell;
}

ui::Ref<ui::TableViewCell> ZMSearchSuggestDefaultViewController::historyCell(ui::TableView& table, std::size_t index) {
    constexpr int kPrefixTag = 11, kKeywordTag = 12;
    auto cell = table.dequeueReusableCellWithIdentifier("history");
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "history");
        auto prefix = rowLabel({12, 13, 38, 14}, gfx::Color::gray());
        prefix->setTag(kPrefixTag);
        cell->contentView()->addSubview(prefix);
        auto keyword = rowLabel({50, 13, 230, 15}, gfx::Color::black());
        keyword->setTag(kKeywordTag);
        cell->contentView()->addSubview(keyword);
    }
    // Labels are made once per cell, but their texts must be set on each pass because a reused
    // cell still carries those of another row.
    const auto [prefix, keyword] = splitCharacters(m_helper->list()[index], kPrefixLength);
    std::static_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kPrefixTag))->setText(prefix);
    std::static_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kKeywordTag))->setText(keyword);
    return cell;
}

ui::Ref<ui::TableViewCell> ZMSearchSuggestDefaultViewController::topSearchCell(ui::TableView& table, std::size_t index) {
    constexpr int kPictureTag = 21, kRankTag = 22, kWordTag = 23;
    auto cell = table.dequeueReusableCellWithIdentifier("hot");
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "hot");
        auto picture = ui::ImageView::create({12, 10, 20, 20});
        picture->setTag(kPictureTag);
        cell->contentView()->addSubview(picture);
        // Shares the picture's place and is added after it, so the rank is drawn on top of the
        // coloured badge.
        auto rank = rowLabel({12, 13, 20, 14}, gfx::Color::white(1));
        rank->setTextAlignment(ui::TextAlignment::Center);
        rank->setTag(kRankTag);
        cell->contentView()->addSubview(rank);
        auto word = rowLabel({40, 13, 280, 15}, gfx::Color::black());
        word->setTag(kWordTag);
        cell->contentView()->addSubview(word);
    }
    // Ranks count from 1: indexes 0 to 2 become ranks 1 to 3 with the orange badge, and index 3
    // onwards gets the gray one.
    const std::size_t row = index + 1;
    std::static_pointer_cast<ui::ImageView>(cell->contentView()->viewWithTag(kPictureTag))
        ->setImage(imageWithName(row <= 3 ? "search_topSearch_orange" : "search_topSearch_gray"));
    std::static_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kRankTag))->setText(std::to_string(row));
    std::static_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(kWordTag))
        ->setText(m_topSearch.at(index)["key"].stringValue());
    return cell;
}

ui::Ref<ui::TableViewCell> ZMSearchSuggestDefaultViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                                const ui::IndexPath& path) {
    if (path.row == 0)
        return tabCell(table);
    return m_isShowHistory ? historyCell(table, path.row - 1) : topSearchCell(table, path.row - 1);
}

void ZMSearchSuggestDefaultViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, false);
    if (path.row == 0)
        return;
    // Popular searches carry no prefix and keep this type; only a history entry can change it to
    // "1".
    std::string type = "0";
    std::string keyword;
    if (m_isShowHistory) {
        // Row numbers run one ahead of the list, so row == size is the last valid entry. The test
        // guards against a list that has shrunk since the table was drawn.
        if (path.row > m_helper->list().size())
            return;
        const auto [prefix, rest] = splitCharacters(m_helper->list()[path.row - 1], kPrefixLength);
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. Any entry that does not begin with "宝贝" counts as type "1".
        type = prefix.rfind("宝贝", 0) == 0 ? "0" : "1";
        keyword = rest;
    } else {
        if (path.row > m_topSearch.size())
            return;
        keyword = m_topSearch.at(path.row - 1)["key"].stringValue();
    }
    if (auto delegate = m_delegate.lock())
        delegate->searchWithTypeString(type, keyword);
}

std::optional<bool> ZMSearchSuggestDefaultViewController::tableViewCanEditRowAtIndexPath(ui::TableView&,
                                                                                         const ui::IndexPath& path) {
    // Only history entries can be deleted; the tab row and the popular searches cannot.
    return m_isShowHistory && path.row > 0;
}

void ZMSearchSuggestDefaultViewController::tableViewCommitEditingStyleForRowAtIndexPath(ui::TableView& table,
                                                                                        ui::TableViewCellEditingStyle,
                                                                                        const ui::IndexPath& path) {
    if (!m_isShowHistory || path.row == 0 || path.row > m_helper->list().size())
        return;
    // Copied, because the removal changes the list this text comes from.
    const std::string entry = m_helper->list()[path.row - 1];
    LocalSearchListHelper::searchHistoryHelper()->remove(entry);
    // The entry has to be gone from the history before the row is deleted, since the table's new
    // row count must match: three entries on four rows become two on three. Deleting the last
    // entry brings up the empty notice through the same count.
    table.deleteRowsAtIndexPaths({path}, ui::TableViewRowAnimation::Fade);
    resetSelfOption();
}

void ZMSearchSuggestDefaultViewController::scrollViewDidScroll(ui::ScrollView&) { hideKeyboard(); }

// An id of 0 means that no request is running, so calling this twice does no harm.
void ZMSearchSuggestDefaultViewController::cancelTopSearchRequest() {
    if (m_topSearchRequest)
        net::HttpQueue::named(kHotSearchQueue)->cancel(m_topSearchRequest);
    m_topSearchRequest = 0;
}

void ZMSearchSuggestDefaultViewController::getTopSearchWordFromHttp() {
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    const fnd::Value cache = defaults.objectForKey(kHotSearchCacheKey);
    // With nothing stored this is not a number, so the list counts as old and is requested.
    const fnd::Value& date = cache["searchDate"];
    const double now = fnd::Date::now().timeIntervalSinceReferenceDate();
    // A date in the future (a clock set back) counts as old.
    const bool fresh = date.isNumber() && date.realValue() <= now && now - date.realValue() < kHotSearchFreshSeconds;
    if (fresh) {
        // A list already in memory is kept, which spares a reload each time the tab is opened
        // while the stored copy is fresh.
        if (!m_hasTopSearch) {
            m_topSearch = cache["searchList"].arrayValue();
            m_hasTopSearch = true;
            m_defaultView->reloadData();
        }
        return;
    }
    // Stops the previous request before its id is overwritten; otherwise an older answer could
    // arrive later and replace a newer one.
    cancelTopSearchRequest();
    const std::string host = fnd::Settings::shared().string("appServices.mainWebHost").value_or("");
    net::HttpRequest request("http://" + host + kHotSearchPath);
    const auto self = std::static_pointer_cast<ZMSearchSuggestDefaultViewController>(ViewController::self());
    net::HttpHandlers handlers;
    // Weak, so an answer that comes after the panel has gone is dropped.
    handlers.finished = [w = ui::Weak<ZMSearchSuggestDefaultViewController>(self)](const net::HttpResponse& response) {
        if (auto panel = w.lock()) {
            // Cleared before the answer is handled, so that a later cancel does not name a
            // finished request.
            panel->m_topSearchRequest = 0;
            panel->requestFinished(response);
        }
    };
    handlers.failed = [w = ui::Weak<ZMSearchSuggestDefaultViewController>(self)](const fnd::Error&) {
        if (auto panel = w.lock()) {
            panel->m_topSearchRequest = 0;
            panel->requestFailed();
        }
    };
    m_topSearchRequest = net::HttpQueue::named(kHotSearchQueue)->send(std::move(request), std::move(handlers),
                                                                     net::HttpCaller{rt::Weak<const void>(self), false});
}

void ZMSearchSuggestDefaultViewController::requestFinished(const net::HttpResponse& response) {
    const fnd::Value answer =
        response.succeeded()
            ? fnd::Json::read(std::string_view(reinterpret_cast<const char*>(response.body.data()), response.body.size()))
            : fnd::Value();
    const fnd::Value& ret = answer["ret"];
    // A failed transfer has become an empty value without a "ret" array, so it leaves by the same
    // path as a refusal from the server. The order matters: the first element is read only once
    // the array is known to have one.
    if (!ret.isArray() || ret.arrayValue().empty() || ret.at(0).stringValue().find("SUCCESS") == std::string::npos) {
        requestFailed();
        return;
    }
    m_topSearch = answer["data"]["searchList"].arrayValue();
    m_hasTopSearch = true;
    removeNoResultView();
    // The view may have been unloaded while the request ran. The words stay in memory, but this
    // path does not write them to the defaults.
    if (!m_defaultView)
        return;
    if (m_topSearch.empty()) {
        if (!m_isShowHistory)
            showNoResultView("没有热门搜索", "");
        // Also needed on the history tab, whose own empty notice was removed above and returns
        // through the row count. Leaving here keeps an empty answer out of the cache, so the next
        // visit asks again.
        m_defaultView->reloadData();
        return;
    }
    m_defaultView->reloadData();
    // The keys must match those read in getTopSearchWordFromHttp, and the date uses the same
    // reference-date seconds that the freshness test subtracts.
    fnd::Value cache = fnd::Value::dictionary();
    cache.set("searchList", answer["data"]["searchList"]);
    cache.set("searchDate", fnd::Value(fnd::Date::now().timeIntervalSinceReferenceDate()));
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    if (!defaults.setObjectForKey(std::move(cache), kHotSearchCacheKey))
        fnd::Logger("search").warning("hot searches not cached: the list has no stored form");
    (void)defaults.synchronize();
}

void ZMSearchSuggestDefaultViewController::requestFailed() {
    // Made once and reused until viewDidUnload drops it, so repeated failures show the same alert.
    if (!m_alert)
        m_alert = ui::AlertView::create("数据加载失败", "请检查您的设备是否已联网", selfAs<ui::AlertViewDelegate>(this), "确定");
    m_alert->show();
}

}  // namespace zm
