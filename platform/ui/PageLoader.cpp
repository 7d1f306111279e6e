/*
 * Shows a list's loading row and asks for its pages one at a time. The cell switches between a
 * spinner with text and a failure title with detail. The loader starts an ask when its row is made
 * or on an explicit call, and stays Loading until pageLoaded, pageFailed, pageCancelled or restart
 * moves it on; meanwhile no second ask starts. Its state sits in a shared block that a posted ask
 * holds only weakly, with a generation number to tell whether that ask still counts.
 */
#include "platform/ui/PageLoader.h"

#include "platform/foundation/MainLoop.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"

#include <cmath>

namespace ui {

namespace {

constexpr const char* kDefaultFailureTitle = "加载失败";

Ref<Label> rowLabel(double fontSize, const gfx::Color& color) {
    auto label = Label::create({0, 0, 80, 40});
    label->setFont(gfx::Font::systemFont(fontSize));
    label->setTextColor(color);
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextAlignment(TextAlignment::Center);
    return label;
}

}  // namespace

// --- the loading row ---

Ref<LoadingPromptTableViewCell> LoadingPromptTableViewCell::create(TableViewCellStyle style, std::string reuseIdentifier) {
    auto cell = makeRef<LoadingPromptTableViewCell>(style, std::move(reuseIdentifier));
    cell->setUp();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    cell->m_indicator = ActivityIndicatorView::create(ActivityIndicatorViewStyle::Gray);
    cell->contentView()->addSubview(cell->m_indicator);
    cell->m_promptLabel = rowLabel(17, gfx::Color::black());
    cell->contentView()->addSubview(cell->m_promptLabel);
    cell->m_detailLabel = rowLabel(13, gfx::Color::gray());
    cell->contentView()->addSubview(cell->m_detailLabel);
    // Comes last, because showLoading writes to both labels and the indicator.
    cell->showLoading();
    return cell;
}

void LoadingPromptTableViewCell::showLoading(const std::string& text) {
    m_promptLabel->setText(text);
    m_promptLabel->setTextColor(gfx::Color::black());
    m_detailLabel->setText("");
    m_detailLabel->setHidden(true);
    m_indicator->setHidden(false);
    m_indicator->startAnimating();
    setNeedsLayout();
}

void LoadingPromptTableViewCell::showFailure(const std::string& title, const std::string& detail) {
    m_indicator->stopAnimating();
    // The hidden flag is also what layoutSubviews reads to choose between the two layouts.
    m_indicator->setHidden(true);
    m_promptLabel->setText(title);
    m_promptLabel->setTextColor(gfx::Color::darkGray());
    m_detailLabel->setText(detail);
    m_detailLabel->setHidden(detail.empty());
    setNeedsLayout();
}

void LoadingPromptTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const gfx::Size content = contentView()->bounds().size;
    const gfx::Size text = gfx::sizeWithFont(m_promptLabel->text(), m_promptLabel->font());
    m_promptLabel->setFrame({0, 0, text.width, text.height});
    const double middle = std::floor(content.height * 0.5);
    if (m_indicator->isHidden()) {
        // A failure: the title centred, its detail under it.
        const gfx::Size detail = gfx::sizeWithFont(m_detailLabel->text(), m_detailLabel->font());
        // A long detail is cut to 10 points less than the row's width.
        m_detailLabel->setFrame({0, 0, std::min(detail.width, content.width - 10), detail.height});
        const double both = m_detailLabel->isHidden() ? text.height : text.height + 2 + detail.height;
        // In a row 60 high, a title of 21 and a detail of 16 take 39 with the gap of 2, so the top
        // is at 10 and the centres at 20.5 and 41.
        const double top = std::floor((content.height - both) * 0.5);
        m_promptLabel->setCenter({std::floor(content.width * 0.5), top + text.height * 0.5});
        m_detailLabel->setCenter({std::floor(content.width * 0.5), top + text.height + 2 + detail.height * 0.5});
        return;
    }
    const double indicatorWidth = m_indicator->bounds().width();
    // Spinner, gap of 10 and text are centred as one group. In a row 320 wide, a spinner of 20 and
    // a text of 100 make 130: left is 95, the spinner's centre 105, the text's centre 175, so the
    // text starts at 125.
    const double group = std::trunc(indicatorWidth + text.width + 10);
    const double left = std::trunc((content.width - group) * 0.5);
    m_indicator->setCenter({std::floor(left + indicatorWidth * 0.5), middle});
    m_promptLabel->setCenter({std::floor(left + group - text.width * 0.5), middle});
}

Ref<LoadingPromptTableViewCell> dequeueReusableLoadingPromptCell(TableView& table) {
    auto cell = std::dynamic_pointer_cast<LoadingPromptTableViewCell>(
        table.dequeueReusableCellWithIdentifier(kLoadingPromptCellIdentifier));
    if (!cell)
        cell = LoadingPromptTableViewCell::create(TableViewCellStyle::Default, kLoadingPromptCellIdentifier);
    // A reused cell may still show a failure, so it is set back to loading.
    cell->showLoading();
    return cell;
}

// --- the paging ---

// Shared with the ask posted for the next loop turn, which finds it gone when the list went away.
struct PageLoader::Shared {
    std::function<void(int)> askPage;
    int firstPage = 1;
    int page = 1;
    State state = State::Ready;
    std::uint64_t generation = 0;  // a restart or a cancel makes a posted ask stale
    std::string loadingText = LoadingPromptTableViewCell::kLoadingText;
    std::string failureTitle = kDefaultFailureTitle;
    std::string failureDetail;
};

PageLoader::PageLoader(std::function<void(int page)> askPage, int firstPage) : m_shared(std::make_shared<Shared>()) {
    m_shared->askPage = std::move(askPage);
    m_shared->firstPage = firstPage;
    m_shared->page = firstPage;
}

void PageLoader::setAskPage(std::function<void(int page)> askPage) { m_shared->askPage = std::move(askPage); }

void PageLoader::setTexts(std::string loading, std::string failureTitle, std::string failureDetail) {
    m_shared->loadingText = std::move(loading);
    // An empty title falls back to the default one, while an empty detail stays empty and hides
    // its label.
    m_shared->failureTitle = failureTitle.empty() ? kDefaultFailureTitle : std::move(failureTitle);
    m_shared->failureDetail = std::move(failureDetail);
}

PageLoader::State PageLoader::state() const { return m_shared->state; }

int PageLoader::nextPage() const { return m_shared->page; }

Ref<LoadingPromptTableViewCell> PageLoader::rowForTable(TableView& table) {
    auto cell = dequeueReusableLoadingPromptCell(table);
    if (m_shared->state == State::Failed)
        cell->showFailure(m_shared->failureTitle, m_shared->failureDetail);
    else
        cell->showLoading(m_shared->loadingText);
    // Asks only when Ready. A failed row coming into sight again keeps its message and waits for
    // retry or pulledUp.
    rowCameIntoSight();
    return cell;
}

void PageLoader::rowCameIntoSight() {
    if (m_shared->state == State::Ready)
        askOnNextTurn();
}

bool PageLoader::retry() { return m_shared->state == State::Failed && askAtOnce(); }

bool PageLoader::pulledUp() {
    return (m_shared->state == State::Ready || m_shared->state == State::Failed) && askAtOnce();
}

bool PageLoader::askNow() { return m_shared->state == State::Ready && askAtOnce(); }

bool PageLoader::askAtOnce() {
    // Set before the call, so that an answer given inside askPage is not overwritten by Loading
    // afterwards.
    m_shared->state = State::Loading;
    // Makes an ask still waiting in the main loop stale, so the page is not asked for twice.
    ++m_shared->generation;
    if (m_shared->askPage)
        m_shared->askPage(m_shared->page);
    return true;
}

void PageLoader::askOnNextTurn() {
    m_shared->state = State::Loading;
    // The posted ask remembers this number. After a cancel and a new sight of the row the state is
    // Loading again, and only the number tells the old ask from the new one.
    const std::uint64_t generation = ++m_shared->generation;
    std::weak_ptr<Shared> weak = m_shared;
    fnd::MainLoop::main().post([weak, generation] {
        auto shared = weak.lock();
        if (!shared || shared->generation != generation || shared->state != State::Loading || !shared->askPage)
            return;
        // Only once: a second sight before the answer finds it Loading.
        ++shared->generation;
        // A copy, since the callback may replace askPage through setAskPage while it runs.
        auto ask = shared->askPage;
        ask(shared->page);
    });
}

void PageLoader::pageLoaded(std::size_t added, bool claimsMore) {
    // An empty page ends the list even if more is claimed, otherwise the row would keep asking.
    // From Ended only restart makes the loader ready again.
    if (added == 0 || !claimsMore) {
        m_shared->state = State::Ended;
        return;
    }
    // Moves on only after success, so a failed or cancelled page is asked for again under the same
    // number.
    ++m_shared->page;
    m_shared->state = State::Ready;
}

void PageLoader::pageFailed() { m_shared->state = State::Failed; }

void PageLoader::restart() {
    ++m_shared->generation;
    m_shared->page = m_shared->firstPage;
    m_shared->state = State::Ready;
}

void PageLoader::pageCancelled() {
    // A late cancel leaves Ready, Failed and Ended as they are.
    if (m_shared->state != State::Loading)
        return;
    ++m_shared->generation;
    m_shared->state = State::Ready;
}

}  // namespace ui
