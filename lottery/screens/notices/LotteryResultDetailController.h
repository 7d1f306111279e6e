#pragma once
// The past draws of one number lottery, newest first, 20 a page: the pull-down header reloads the first
// page, the pull-up footer fetches the next one until every draw is loaded. Each row shows the issue, the
// draw date with its weekday and the winning numbers; the newest draw of every first page is reported to
// the notices.

#include "lottery/screens/common/CPAttributedLabel.h"
#include "lottery/screens/common/CPPulrRefreshTableHeaderView.h"
#include "lottery/screens/notices/NoticeController.h"
#include "lottery/service/HttpEngine.h"
#include "lottery/service/LotteryTypes.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/PageLoader.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

#include <optional>
#include <string>

namespace zm::lottery {

class LotteryResultDetailCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static rt::Ref<LotteryResultDetailCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "LotteryResultDetailCell"; }

    void setData(const AwardInfo& award);
    // The date text of a draw: without the year for the lotteries drawn several times a day, else the date.
    static std::string dateTextOf(const AwardInfo& award);
    // "日" to "六" of the draw's day (read as "yyyy-MM-dd HH:mm"); empty when its time does not read.
    static std::string weekdayOf(const std::string& awardTime);

    void layoutSubviews() override;

    const rt::Ref<ui::Label>& issueLabel() const { return m_issueLabel; }
    const rt::Ref<ui::Label>& timeLabel() const { return m_timeLabel; }
    const rt::Ref<CPAttributedLabel>& contentLabel() const { return m_contentLabel; }

protected:
    explicit LotteryResultDetailCell(const std::string& reuseIdentifier);

private:
    void build();

    rt::Ref<ui::Label> m_issueLabel;
    rt::Ref<ui::Label> m_timeLabel;
    rt::Ref<ui::ImageView> m_sepLine;
    rt::Ref<CPAttributedLabel> m_contentLabel;
};

class LotteryResultDetailController : public ui::ViewController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate,
                                      public CPPulrRefreshTableHeaderDelegate,
                                      public NoticeReporter {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "LotteryResultDetailController";
    static constexpr const char* kBackTitle = "开奖公告";
    static constexpr const char* kLoadingText = "正在加载";
    static constexpr const char* kEmptyText = "亲，暂无开奖信息！";
    static constexpr const char* kFailureText = "获取开奖公告信息失败，请下拉刷新重试";
    static constexpr const char* kCellIdentifier = "Cell";
    static constexpr int kStatusReload = 1002;
    static constexpr int kStatusNextPage = 1001;
    static constexpr int kRowsPerPage = 20;
    static constexpr double kRowHeight = 60;
    static constexpr double kFooterHeight = 60;
    static constexpr double kEmptyPageTop = 100;

    static rt::Ref<LotteryResultDetailController> create();
    ~LotteryResultDetailController() override;

    // The opener's draw: only its lottery type is used.
    void setAwardInfo(const Ref<AwardInfo>& award) { m_awardInfo = award; }
    const Ref<AwardInfo>& awardInfo() const { return m_awardInfo; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;

    void reloadTableViewDataSourceHasLoading(bool overlay);
    void getMultiAward(int lotteryType, int pageIndex);
    // The pager's ask for the page of that index (from 0): the first as the reload set it up, a later one
    // by a pull up.
    void askPage(int pageIndex);
    void doneLoadingTableViewData();
    void doLoadNextPageData();
    void restLabelNoInfo();
    void showNoDataPage();
    void stopNetRequset();

    // CPPulrRefreshTableHeaderDelegate
    void pulrRefreshTableHeaderDidTriggerRefresh(CPPulrRefreshTableHeaderView& view) override;
    void pulrRefreshTableFooterDidTriggerRefresh(CPPulrRefreshTableHeaderView& view) override;
    bool pulrRefreshTableHeaderDataSourceIsLoading(CPPulrRefreshTableHeaderView& view) override;
    std::optional<std::string> pulrRefreshTableHeaderDataSourceLastUpdated(CPPulrRefreshTableHeaderView& view) override;

    // ui::TableViewDataSource, ui::TableViewDelegate
    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    rt::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool decelerate) override;

    bool reloading() const { return m_reloading; }
    bool isRequestRunning() const { return m_currencyOperation != nullptr; }
    int currentPage() const { return m_currentPage; }
    int totalPageNum() const { return m_totalPageNum; }
    int status() const { return m_status; }
    const Ref<MultiAwardInfo>& multiAwardInfo() const { return m_multiAwardInfo; }
    const std::optional<std::string>& connectTime() const { return m_connectTime; }
    const rt::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const rt::Ref<CPPulrRefreshTableHeaderView>& refreshHeaderView() const { return m_refreshHeaderView; }
    const rt::Ref<CPPulrRefreshTableHeaderView>& refreshFooterView() const { return m_refreshFooterView; }
    const rt::Ref<ui::View>& noDataView() const { return m_noDataView; }

protected:
    LotteryResultDetailController();

private:
    void answered(const Ref<MultiAwardInfo>& answer, int pageIndex);
    void failed(const LotteryError& error);
    std::size_t loadedDraws() const { return m_multiAwardInfo ? m_multiAwardInfo->awards.size() : 0; }
    void placeFooter();
    CPPulrRefreshTableHeaderView* pullViewOf(int status) const;
    CPPulrRefreshTableHeaderView* pulledView(const ui::ScrollView& scrollView) const;

    rt::Ref<CPPulrRefreshTableHeaderView> m_refreshHeaderView;
    rt::Ref<CPPulrRefreshTableHeaderView> m_refreshFooterView;
    Ref<LotteryOperation> m_currencyOperation;
    bool m_reloading = false;
    std::optional<std::string> m_connectTime;
    Ref<AwardInfo> m_awardInfo;
    Ref<MultiAwardInfo> m_multiAwardInfo;
    int m_currentPage = 0;
    int m_totalPageNum = 0;
    ui::PageLoader m_pager;
    int m_status = kStatusReload;
    rt::Ref<ui::View> m_noDataView;
    rt::Ref<ui::TableView> m_tableView;
};

}  // namespace zm::lottery
