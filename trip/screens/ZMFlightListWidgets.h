#pragma once
// Widgets of the flight lists: the discount-route list with its rows of up to three fares, the
// pull-to-refresh strip (pull down above a list, pull up as its footer) and the price / time sort bar.

#include "platform/foundation/Date.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageLoader.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "trip/service/ZMFlightModels.h"

#include <optional>
#include <string>
#include <vector>

namespace zm {

class ZMHotFlightCellDelegate {
  public:
    virtual ~ZMHotFlightCellDelegate() = default;
    // A fare button was tapped: the row's index and the button's column (0 to 2), with or without a fare.
    virtual void handleClickAtRowCol(std::int64_t row, std::int64_t column) = 0;
};

// One discount route: its name and up to three departure days with their lowest fares as buttons.
class ZMHotFlightCell : public ui::TableViewCell {
  public:
    friend struct ui::Access;
    static constexpr int kRouteLabelTag = 10000;
    static constexpr int kFirstFareButtonTag = 10001;
    static constexpr int kFareLabelTag = 10004;
    static constexpr int kDateLabelTag = 100006;
    static constexpr std::size_t kFareButtons = 3;
    static constexpr double kHeight = 50;

    static ui::Ref<ZMHotFlightCell> create(std::string reuseIdentifier);
    std::string className() const override { return "ZMHotFlightCell"; }

    const rt::Ref<ZMHotFlight>& hotFlight() const { return m_hotFlight; }
    // Fills the row; buttons beyond the route's prices are emptied.
    void setHotFlight(rt::Ref<ZMHotFlight> route);
    std::int64_t rowIndex() const { return m_rowIndex; }
    void setRowIndex(std::int64_t row) { m_rowIndex = row; }
    void setEventDelegate(ui::Weak<ZMHotFlightCellDelegate> delegate) { m_eventDelegate = std::move(delegate); }
    // The 320 x 50 view behind the row whose colour the list sets.
    const ui::Ref<ui::View>& rowBackground() const { return m_rowBackground; }
    ui::Ref<ui::Button> fareButton(std::size_t column) const;

  protected:
    explicit ZMHotFlightCell(std::string reuseIdentifier)
        : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

  private:
    void build();
    void fareDown(ui::Button& button);
    void fareUp(ui::Button& button);
    void fareTapped(ui::Button& button);

    rt::Ref<ZMHotFlight> m_hotFlight;
    std::int64_t m_rowIndex = 0;
    ui::Weak<ZMHotFlightCellDelegate> m_eventDelegate;
    ui::Ref<ui::View> m_rowBackground;
};

// The discount routes, one 50-point row each, alternately clear and light grey.
class ZMHotFlightTableView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
  public:
    friend struct ui::Access;
    static ui::Ref<ZMHotFlightTableView> create(const gfx::Rect& frame);
    std::string className() const override { return "ZMHotFlightTableView"; }

    const ui::Ref<ui::TableView>& infoTableView() const { return m_infoTableView; }
    const std::vector<rt::Ref<ZMHotFlight>>& hotFlightInfo() const { return m_hotFlightInfo; }
    // The routes; reloads the list.
    void setHotFlightInfo(std::vector<rt::Ref<ZMHotFlight>> routes);
    void setDelegate(ui::Weak<ZMHotFlightCellDelegate> delegate) { m_delegate = std::move(delegate); }
    // The tint of every row whose arrival city is that code (none for no tint).
    void setHighlightedArrivalCode(std::optional<std::string> code) { m_highlightedArrivalCode = std::move(code); }

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return m_hotFlightInfo.size(); }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return ZMHotFlightCell::kHeight;
    }

  protected:
    explicit ZMHotFlightTableView(gfx::Rect frame) : ui::View(frame) {}

  private:
    ui::Ref<ui::TableView> m_infoTableView;
    std::vector<rt::Ref<ZMHotFlight>> m_hotFlightInfo;
    ui::Weak<ZMHotFlightCellDelegate> m_delegate;
    std::optional<std::string> m_highlightedArrivalCode;
};

class TripPulrRefreshTableHeaderView;

class PulrRefreshTableHeaderDelegate {
  public:
    virtual ~PulrRefreshTableHeaderDelegate() = default;
    virtual void pulrRefreshTableHeaderDidTriggerRefresh(TripPulrRefreshTableHeaderView&) {}
    // None: the delegate does not answer (counts as not loading).
    virtual std::optional<bool> pulrRefreshTableHeaderDataSourceIsLoading(TripPulrRefreshTableHeaderView&) {
        return std::nullopt;
    }
    virtual std::optional<fnd::Date> pulrRefreshTableHeaderDataSourceLastUpdated(TripPulrRefreshTableHeaderView&) {
        return std::nullopt;
    }
};

// The pull-to-refresh strip. The owner forwards its scroll view's drags and its own end of loading.
class TripPulrRefreshTableHeaderView : public ui::View {
  public:
    friend struct ui::Access;
    // Failed: a pull-up strip after a failed page, the paging's failure text over the arrow; a pull asks again.
    enum State { Pulling = 0, Normal = 1, Loading = 2, Failed = 3 };
    static constexpr int kPullUp = 1;
    static constexpr double kTriggerDistance = 65;
    static constexpr double kLoadingInset = 60;
    static constexpr double kPullUpMargin = 20;
    static constexpr const char* kLastRefreshKey = "PulrRefreshTableView_LastRefresh";

    static ui::Ref<TripPulrRefreshTableHeaderView> create(const gfx::Rect& frame);
    // The colour is not used: the status text is always dark grey.
    static ui::Ref<TripPulrRefreshTableHeaderView> create(const gfx::Rect& frame, const std::string& arrowImageName,
                                                          const gfx::Color& textColor);
    std::string className() const override { return "TripPulrRefreshTableHeaderView"; }

    void setDelegate(ui::Weak<PulrRefreshTableHeaderDelegate> delegate) { m_delegate = std::move(delegate); }
    State state() const { return m_state; }
    void setState(State state);
    int pullType() const { return m_pullType; }
    // A different type is kept and the strip turns normal.
    void setPullType(int type);
    const ui::Ref<ui::Label>& statusLabel() const { return m_statusLabel; }
    const ui::Ref<ui::ImageView>& arrow() const { return m_arrow; }
    const ui::Ref<ui::ActivityIndicatorView>& activityView() const { return m_activityView; }

    void pulrRefreshScrollViewDidScroll(ui::ScrollView& scrollView);
    void pulrRefreshScrollViewDidEndDragging(ui::ScrollView& scrollView);
    void pulrRefreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView& scrollView);
    // A pull-up strip's look for the paging's state once a page was answered: Failed after a failure, else Normal.
    void showPaging(const ui::PageLoader& pager);
    void layoutSubviews() override;

  protected:
    explicit TripPulrRefreshTableHeaderView(gfx::Rect frame) : ui::View(frame) {}

  private:
    void build(const std::string& arrowImageName);
    bool delegateIsLoading();
    void refreshLastUpdatedDate();

    ui::Weak<PulrRefreshTableHeaderDelegate> m_delegate;
    State m_state = Normal;
    bool m_failed = false;  // the last page failed: the resting look is Failed
    int m_pullType = 0;
    ui::Ref<ui::Label> m_statusLabel;
    ui::Ref<ui::ImageView> m_arrow;
    ui::Ref<ui::ActivityIndicatorView> m_activityView;
};

// The two halves "价格" and "时间" of the result list's sort bar; the owner attaches the sort actions.
class ZMTripListSegControl : public ui::View {
  public:
    friend struct ui::Access;
    static constexpr int kPriceTag = 1001;
    static constexpr int kTimeTag = 1002;
    enum Look { Ascending = 0, Descending = 1, Inactive = 2 };
    static ui::Ref<ZMTripListSegControl> create(const gfx::Rect& frame);
    std::string className() const override { return "ZMTripListSegControl"; }

    const ui::Ref<ui::Button>& priceBtn() const { return m_priceBtn; }
    const ui::Ref<ui::Button>& timeBtn() const { return m_timeBtn; }
    // The owner's sort direction: 0 ascending, 1 descending.
    int status() const { return m_status; }
    void setStatus(int status) { m_status = status; }
    // Restyles the button: the up or down arrow for an active half, the plain look for an inactive one.
    void updateStatus(Look type, ui::Button& sender);

  protected:
    explicit ZMTripListSegControl(gfx::Rect frame) : ui::View(frame) {}

  private:
    void build();
    ui::Ref<ui::Button> m_priceBtn, m_timeBtn;
    int m_status = 0;
};

}  // namespace zm
