/*
 * Asks the server for the logistics trace of one trade and shows the answer as a grouped table.
 * The request starts in viewDidLoad, and its callback lands in wuliuRequestFinished or
 * wuliuRequestFailed, which store the outcome and call rebuild. That method turns m_loaded and
 * m_traceResult into the sections of m_wuliuDataSource, which the table methods read back by index
 * path. The trade id and seller nick must therefore be set before the view loads. Step rows get
 * their own cell class with a measured height; title and value rows use a fixed height and can be
 * picked for copying.
 */
#include "shopping/checkout/orders/TradeWuliuDetailController.h"

#include "shopping/checkout/orders/TradeDetailViews.h"

#include "core/RYXRequest.h"
#include "models/ZMLogisticsTraceSearchResult.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/ImageView.h"
#include "shell/common/ImageCategories.h"

#include <algorithm>

namespace zm {
namespace {

constexpr const char* kStepCellId = "TradeWuliuStepCell";
constexpr const char* kPairCellId = "TradeWuliuPairCell";
const gfx::Color kLastStepColor = gfx::Color::rgba(1.0, 0.267, 0);
const gfx::Color kStepColor = gfx::Color::white(0.431);

}  // namespace

// Success hands over the parsed model and failure hands over null, so the caller needs a single
// function for both outcomes. That function must not be empty, since calling an empty
// std::function throws. The request is returned so the caller can hold and cancel it.
rt::Ref<RYXRequest> sendTraceRequest(const std::string& tid, const std::string& sellerNick,
                                     std::function<void(rt::Ref<ZMLogisticsTraceSearchResult>)> answered) {
    auto request = RYXRequest::requestWithMethod(kTraceMethod);
    request->addParamForKey(tid, "tid");
    request->addParamForKey(sellerNick, "seller_nick");
    // Two blocks need the same callback. Moving it once into shared storage lets both call one
    // function object, which lives as long as either block does.
    auto shared = std::make_shared<std::function<void(rt::Ref<ZMLogisticsTraceSearchResult>)>>(std::move(answered));
    request->setSuccessBlock([shared](RYXRequest& done) {
        (*shared)(ZMModel::modelWithJSON<ZMLogisticsTraceSearchResult>(done.responseJSON()));
    });
    request->setFailBlock([shared](RYXRequest&) { (*shared)(nullptr); });
    request->sendRequest();
    return request;
}

// --- TradeWuliuStepCell ---

ui::Ref<TradeWuliuStepCell> TradeWuliuStepCell::create(std::string reuseIdentifier) {
    auto cell = ui::makeRef<TradeWuliuStepCell>(std::move(reuseIdentifier));
    cell->setUp();
    cell->build();
    return cell;
}

void TradeWuliuStepCell::build() {
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_picture = ui::ImageView::create({6, 8, 20, 20});
    contentView()->addSubview(m_picture);
    m_description = ui::Label::create();
    m_description->setFont(gfx::Font::systemFont(16));
    // Zero lifts the line limit, which matches heightForStep measuring the text with a practically
    // open height of 9999.
    m_description->setNumberOfLines(0);
    m_description->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    m_description->setBackgroundColor(gfx::Color::clear());
    contentView()->addSubview(m_description);
    m_time = ui::Label::create();
    m_time->setFont(gfx::Font::systemFont(12));
    m_time->setNumberOfLines(2);
    m_time->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    m_time->setBackgroundColor(gfx::Color::clear());
    contentView()->addSubview(m_time);
}

// Picture and colours are set for both values of last, not just for the last step. A reused cell
// that showed the orange step before would otherwise keep that look on an ordinary step.
void TradeWuliuStepCell::setStep(const ZMTransitStepInfo& step, bool last) {
    m_last = last;
    m_picture->setImage(imageWithName(last ? "trade_wuliu_last_step" : "trade_wuliu_step"));
    m_description->setText(step.status_desc());
    m_time->setText(step.status_time());
    for (auto* label : {m_description.get(), m_time.get()})
        label->setTextColor(last ? kLastStepColor : kStepColor);
    setNeedsLayout();
}

void TradeWuliuStepCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const gfx::Rect bounds = contentView()->bounds();
    // With a content width of 320 the description is 190 wide, equal to kDescriptionWidth, and
    // ends at x 222, 8 short of the time at 230. Changing the 130 here means changing that
    // constant too, or measured heights no longer fit the drawn text.
    m_description->setFrame({32, 8, bounds.width() - 130, bounds.height() - 16});
    // Room for the time's two lines also in the lowest row.
    m_time->setFrame({bounds.width() - 90, 6, 68, std::max(bounds.height() - 12, 30.0)});
}

// Font and width must match those of build and layoutSubviews; the 16 is the margin of 8 above and
// below the description. A text 40 high gives a row of 56, while one 20 high gives 36 and is
// raised to 44.
double TradeWuliuStepCell::heightForStep(const ZMTransitStepInfo& step) {
    const double text = gfx::sizeWithFontConstrainedToSize(step.status_desc(), gfx::Font::systemFont(16),
                                                           {kDescriptionWidth, 9999}).height;
    return std::max(text + 16, 44.0);
}

// --- TradeWuliuDetailController ---

ui::Ref<TradeWuliuDetailController> TradeWuliuDetailController::create() {
    return ui::makeRef<TradeWuliuDetailController>();
}

// The table may be held elsewhere for longer than the page, so its delegate and data source are
// cleared here. Cancelling ends the page's interest in an answer still under way.
TradeWuliuDetailController::~TradeWuliuDetailController() {
    if (m_request)
        m_request->cancel();
    if (m_tableView) {
        m_tableView->setDelegate({});
        m_tableView->setDataSource({});
    }
}

void TradeWuliuDetailController::initWithTradeIdSellerNick(const std::string& tradeId, const std::string& sellerNick) {
    m_tradeId = tradeId;
    m_sellerNick = sellerNick;
    m_loaded = false;
    setTitle(kTitle);
}

void TradeWuliuDetailController::viewDidLoad() {
    m_tableView = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setBackgroundColor(gfx::Color::white(249 / 255.0));
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    m_tableView->setSeparatorColor(gfx::Color::white(238 / 255.0));
    view()->addSubview(m_tableView);
    // m_request is kept after the answer, so a second viewDidLoad finds it set and sends nothing.
    if (!m_loaded && !m_request) {
        // The page owns the request and the request holds this block, so a strong reference here
        // would form a cycle. An answer that arrives after the page is gone finds no page and is
        // dropped.
        ui::Weak<TradeWuliuDetailController> weak = std::static_pointer_cast<TradeWuliuDetailController>(self());
        m_request = sendTraceRequest(m_tradeId, m_sellerNick, [weak](rt::Ref<ZMLogisticsTraceSearchResult> result) {
            if (auto page = weak.lock())
                result ? page->wuliuRequestFinished(std::move(result)) : page->wuliuRequestFailed();
        });
    }
    // Fills the table at once, normally with the loading row, as m_loaded stays false until an
    // answer is in.
    rebuild();
}

void TradeWuliuDetailController::wuliuRequestFinished(rt::Ref<ZMLogisticsTraceSearchResult> result) {
    m_loaded = true;
    m_traceResult = std::move(result);
    rebuild();
}

// A failure also counts as loaded. The empty m_traceResult is what lets rebuild tell it from an
// answer, and from the waiting state.
void TradeWuliuDetailController::wuliuRequestFailed() {
    m_loaded = true;
    m_traceResult.reset();
    rebuild();
}

// Builds one section while waiting or after a failure. An answer gives a section of steps, even if
// the trace list is empty, and a second one for carrier and waybill when both are known. The
// reload comes last, so the table counts rows from the new data.
void TradeWuliuDetailController::rebuild() {
    m_wuliuDataSource.clear();
    if (!m_loaded) {
        m_wuliuDataSource.push_back({Row{nullptr, "正在加载...", ""}});
    } else if (!m_traceResult) {
        m_wuliuDataSource.push_back({Row{nullptr, "物流跟踪", "暂时没有物流信息"}});
    } else {
        std::vector<Row> steps;
        for (const auto& step : m_traceResult->trace_list())
            steps.push_back(Row{step, "", ""});
        m_wuliuDataSource.push_back(std::move(steps));
        if (!m_traceResult->company_name().empty() && !m_traceResult->out_sid().empty())
            m_wuliuDataSource.push_back({Row{nullptr, "物流公司", m_traceResult->company_name()},
                                         Row{nullptr, "运单号码", m_traceResult->out_sid()}});
    }
    // The table does not exist before viewDidLoad; rows built earlier simply wait in
    // m_wuliuDataSource.
    if (m_tableView)
        m_tableView->reloadData();
}

// A section past the end has 0 rows. The height, cell and selection methods use at() instead,
// which throws on a path that no longer fits the data.
std::size_t TradeWuliuDetailController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    return section < m_wuliuDataSource.size() ? m_wuliuDataSource[section].size() : 0;
}

std::optional<double> TradeWuliuDetailController::tableViewHeightForRowAtIndexPath(ui::TableView&,
                                                                                  const ui::IndexPath& path) {
    const Row& row = m_wuliuDataSource.at(path.section).at(path.row);
    return row.step ? TradeWuliuStepCell::heightForStep(*row.step) : 44;
}

ui::Ref<ui::TableViewCell> TradeWuliuDetailController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                     const ui::IndexPath& path) {
    const auto& section = m_wuliuDataSource.at(path.section);
    const Row& row = section.at(path.row);
    if (row.step) {
        // An empty reuse queue makes the cast yield null, and a new cell is made.
        auto cell = std::dynamic_pointer_cast<TradeWuliuStepCell>(table.dequeueReusableCellWithIdentifier(kStepCellId));
        if (!cell)
            cell = TradeWuliuStepCell::create(kStepCellId);
        // Steps never share a section with pairs, so the section's size is the number of steps: of
        // 3 steps, row 2 is the last, as 2 + 1 == 3.
        cell->setStep(*row.step, path.row + 1 == section.size());
        return cell;
    }
    auto cell = table.dequeueReusableCellWithIdentifier(kPairCellId);
    if (!cell)
        cell = ZMSupportCopyTableViewCell::create(ui::TableViewCellStyle::Value1, kPairCellId);
    cell->textLabel()->setText(row.title);
    cell->detailTextLabel()->setText(row.value);
    return cell;
}

// For a step the outer optional is set and the inner one empty, meaning no row is to be selected.
// Other rows return their own path and go on to the copy menu.
std::optional<std::optional<ui::IndexPath>> TradeWuliuDetailController::tableViewWillSelectRowAtIndexPath(
    ui::TableView&, const ui::IndexPath& path) {
    if (m_wuliuDataSource.at(path.section).at(path.row).step)
        return std::optional<ui::IndexPath>();
    return std::optional<ui::IndexPath>(path);
}

void TradeWuliuDetailController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    showCopyMenuForRow(table, path);
}

void TradeWuliuDetailController::describeClass(rt::ClassDescription<TradeWuliuDetailController>& d) {
    d.method("initWithTradeId:sellerNick:", &TradeWuliuDetailController::initWithTradeIdSellerNick);
}

}  // namespace zm
