#pragma once
// The logistics page of one trade: the trace steps (the last one orange), then the carrier and waybill
// number when the answer has both; "物流跟踪" / "暂时没有物流信息" after a failed query. It asks once for the
// screen's life. Values can be copied.

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class RYXRequest;
class ZMLogisticsTraceSearchResult;
class ZMTransitStepInfo;

inline constexpr const char* kTraceMethod = "zumaro.logistics.trace.search";

// A trace query of the open platform for a trade ("tid" as decimal text, "seller_nick"); the answer or none
// reaches the block.
rt::Ref<RYXRequest> sendTraceRequest(const std::string& tid, const std::string& sellerNick,
                                     std::function<void(rt::Ref<ZMLogisticsTraceSearchResult>)> answered);

// One step of a trace: the step picture, the description and the time; orange for the last step.
class TradeWuliuStepCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static constexpr double kDescriptionWidth = 190;
    static ui::Ref<TradeWuliuStepCell> create(std::string reuseIdentifier);
    std::string className() const override { return "TradeWuliuStepCell"; }
    void setStep(const ZMTransitStepInfo& step, bool last);
    bool isLastStep() const { return m_last; }
    const ui::Ref<ui::Label>& descriptionLabel() const { return m_description; }
    const ui::Ref<ui::Label>& timeLabel() const { return m_time; }
    void layoutSubviews() override;
    // The description's wrapped height plus 16, at least 44.
    static double heightForStep(const ZMTransitStepInfo& step);

protected:
    explicit TradeWuliuStepCell(std::string reuseIdentifier)
        : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

private:
    void build();

    bool m_last = false;
    ui::Ref<ui::ImageView> m_picture;
    ui::Ref<ui::Label> m_description;
    ui::Ref<ui::Label> m_time;
};

class TradeWuliuDetailController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kTitle = "物流详情";

    // A step, or a pair of title and value.
    struct Row {
        rt::Ref<ZMTransitStepInfo> step;
        std::string title;
        std::string value;
    };

    static ui::Ref<TradeWuliuDetailController> create();
    ~TradeWuliuDetailController() override;
    void initWithTradeIdSellerNick(const std::string& tradeId, const std::string& sellerNick);

    const std::string& tradeId() const { return m_tradeId; }
    const std::string& sellerNick() const { return m_sellerNick; }
    const rt::Ref<ZMLogisticsTraceSearchResult>& traceResult() const { return m_traceResult; }
    bool isLoaded() const { return m_loaded; }
    const std::vector<std::vector<Row>>& wuliuDataSource() const { return m_wuliuDataSource; }
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }

    void wuliuRequestFinished(rt::Ref<ZMLogisticsTraceSearchResult> result);
    void wuliuRequestFailed();

    void viewDidLoad() override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return m_wuliuDataSource.size(); }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    std::optional<std::optional<ui::IndexPath>> tableViewWillSelectRowAtIndexPath(ui::TableView&,
                                                                                 const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    static void describeClass(rt::ClassDescription<TradeWuliuDetailController>& d);

protected:
    TradeWuliuDetailController() = default;

private:
    void rebuild();

    std::string m_tradeId;
    std::string m_sellerNick;
    rt::Ref<ZMLogisticsTraceSearchResult> m_traceResult;
    std::vector<std::vector<Row>> m_wuliuDataSource;
    ui::Ref<ui::TableView> m_tableView;
    rt::Ref<RYXRequest> m_request;
    bool m_loaded = false;
};

}  // namespace zm
