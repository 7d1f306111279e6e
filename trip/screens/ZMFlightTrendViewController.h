#pragma once
// The 30-day price trend of the searched route: the lowest fare of each day as a curve with a draggable
// cursor, the fare of the day under the cursor in a row that searches that day, and a date strip.

#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "trip/screens/ZMTripBaseViewController.h"
#include "trip/service/ZMFlightModels.h"

#include <functional>
#include <optional>
#include <vector>

namespace zm {

class ZMTrendCursorViewDelegate {
  public:
    virtual ~ZMTrendCursorViewDelegate() = default;
    // A finger stands at that point (in the chart's coordinates).
    virtual void positionIsChanged(gfx::Point point) = 0;
};

// The cursor over the whole chart: a line down to the day's point and a dot on it.
class ZMTrendCursorView : public ui::View {
  public:
    friend struct ui::Access;
    static ui::Ref<ZMTrendCursorView> create(const gfx::Rect& frame);
    std::string className() const override { return "ZMTrendCursorView"; }
    gfx::Point pos() const { return m_pos; }
    void setPos(gfx::Point pos);
    bool onTouch() const { return m_onTouch; }
    void setDelegate(ui::Weak<ZMTrendCursorViewDelegate> delegate) { m_delegate = std::move(delegate); }

    void touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesMoved(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesCancelled(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

  protected:
    explicit ZMTrendCursorView(gfx::Rect frame) : ui::View(frame) {}

  private:
    void report(const std::vector<ui::Touch>& touches);
    gfx::Point m_pos;
    bool m_onTouch = false;
    ui::Weak<ZMTrendCursorViewDelegate> m_delegate;
};

// The chart. With fewer than two records or no fare at all it shows "无趋势数据" and no curve or cursor.
class ZMFlightTrendView : public ui::View, public ZMTrendCursorViewDelegate {
  public:
    friend struct ui::Access;
    static constexpr const char* kNoTrendText = "无趋势数据";
    static ui::Ref<ZMFlightTrendView> create(const gfx::Rect& frame);
    std::string className() const override { return "ZMFlightTrendView"; }

    // The records with a fare, in date order.
    const std::vector<rt::Ref<ZMHotFlightPrice>>& values() const { return m_values; }
    void setValues(const std::vector<rt::Ref<ZMHotFlightPrice>>& records);
    bool hasTrend() const { return !m_ptArray.empty(); }
    double max() const { return m_max; }
    double min() const { return m_min; }
    double average() const { return m_average; }
    double yOffsetUnit() const { return m_yOffsetUnit; }
    double dx() const { return m_dx; }
    const std::vector<gfx::Point>& points() const { return m_ptArray; }
    // The fare's height in the chart.
    double yOfValue(double value) const;
    std::size_t currentCursor() const { return m_currentCursor; }
    rt::Ref<ZMHotFlightPrice> currentValue() const;
    void setSelectedBlock(std::function<void(std::size_t)> block) { m_selectedBlock = std::move(block); }
    const ui::Ref<ZMTrendCursorView>& cursorView() const { return m_cursorView; }
    // The three price labels (highest, average, lowest) or the no-trend label.
    const std::vector<ui::Ref<ui::Label>>& priceLabels() const { return m_priceLabels; }

    void positionIsChanged(gfx::Point point) override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

  protected:
    explicit ZMFlightTrendView(gfx::Rect frame) : ui::View(frame) {}

  private:
    void moveCursor(std::size_t index);
    void addTextReference();

    std::vector<rt::Ref<ZMHotFlightPrice>> m_values;
    double m_max = 0, m_min = 0, m_average = 0, m_yOffsetUnit = 0, m_dx = 0;
    std::vector<gfx::Point> m_ptArray;
    std::size_t m_currentCursor = 0;
    std::function<void(std::size_t)> m_selectedBlock;
    ui::Ref<ZMTrendCursorView> m_cursorView;
    std::vector<ui::Ref<ui::Label>> m_priceLabels;
};

class ZMFlightTrendViewController : public ZMTripBaseViewController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate {
  public:
    friend struct ui::Access;
    static ui::Ref<ZMFlightTrendViewController> create() { return ui::makeRef<ZMFlightTrendViewController>(); }

    const std::vector<rt::Ref<ZMHotFlightPrice>>& priceArray() const { return m_priceArray; }
    void setPriceArray(std::vector<rt::Ref<ZMHotFlightPrice>> records) { m_priceArray = std::move(records); }
    const ui::Ref<ui::TableView>& detailTable() const { return m_detailTable; }
    const ui::Ref<ZMFlightTrendView>& trendView() const { return m_trendView; }
    // The date strip's labels, left to right.
    const std::vector<ui::Ref<ui::Label>>& timeLabels() const { return m_timeLabels; }

    void viewDidLoad() override;
    bool handleFlightSearch(const TripList<ZMFlight>& flights) override;

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return 1; }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;

  protected:
    ZMFlightTrendViewController() = default;

  private:
    void addTimeLabels();

    std::vector<rt::Ref<ZMHotFlightPrice>> m_priceArray;
    ui::Ref<ui::TableView> m_detailTable;
    ui::Ref<ZMFlightTrendView> m_trendView;
    std::vector<ui::Ref<ui::Label>> m_timeLabels;
};

}  // namespace zm
