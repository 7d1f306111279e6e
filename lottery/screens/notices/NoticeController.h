#pragma once
// The draw notices ("开奖公告"), opened from the hall's entry 82: one row per lottery of the hall with its
// logo and name and, for the number lotteries, the issue and the winning numbers of the latest draw. A
// number row opens the lottery's draw history, a sports row the match results; both report a newer draw
// back, so that the list shows it without asking the service again.

#include "lottery/screens/common/CPAttributedLabel.h"
#include "lottery/screens/common/CPPulrRefreshTableHeaderView.h"
#include "lottery/service/HttpEngine.h"
#include "lottery/service/LotteryTypes.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

#include <optional>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm::lottery {

class NoticeDelegate {
public:
    virtual ~NoticeDelegate() = default;
    virtual void updateWithNewAward(const Ref<AwardInfo>& award) = 0;
};

// A screen the notices open, which tells them of a newer draw.
class NoticeReporter {
public:
    virtual ~NoticeReporter() = default;
    rt::Ref<NoticeDelegate> noticeDelegate() const { return m_noticeDelegate.lock(); }
    void setNoticeDelegate(rt::Weak<NoticeDelegate> delegate) { m_noticeDelegate = std::move(delegate); }

private:
    rt::Weak<NoticeDelegate> m_noticeDelegate;
};

inline constexpr std::uint32_t kRedNumbersColor = 0xBF0000;
inline constexpr std::uint32_t kBlueNumbersColor = 0x2059CC;
inline constexpr const char* kEmptyListImage = "lottery_background_emptyList";
inline constexpr const char* kNoticeSeparatorImage = "lottery_seqline_horizontal_goucai";
// The digit lotteries write their numbers without a leading zero.
bool writesNumbersUnpadded(int lotteryType);
// The label of a row's winning numbers: system font of 17 points, left aligned, clear.
rt::Ref<CPAttributedLabel> winningNumbersLabel();
// A row's bottom line.
rt::Ref<ui::ImageView> noticeSeparatorLine();
// Empties the label, then appends the red numbers and the blue numbers of the draw at 17 pt, each number
// followed by two blanks; both white when asked.
void showWinningNumbers(CPAttributedLabel& label, const AwardInfo& award, bool white);
// "yyyy-MM-dd HH:mm:ss" of now, in the default time zone.
std::string connectTimeNow();

class NoticeTableViewCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static rt::Ref<NoticeTableViewCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "NoticeTableViewCell"; }

    // A number lottery's draw; none leaves the row empty.
    void setData(const Ref<AwardInfo>& award);
    // A sports lottery: logo and name, centred on the logo.
    void setMatchAward(const Ref<AwardInfo>& award);
    void setContentLabelText(bool highlighted);
    void cleanUI();

    void setSelected(bool selected, bool animated = false) override;
    void setHighlighted(bool highlighted, bool animated = false) override;
    void layoutSubviews() override;

    const Ref<AwardInfo>& awardInfo() const { return m_awardInfo; }
    bool isSportsRow() const { return m_sportsRow; }
    const rt::Ref<ui::ImageView>& logo() const { return m_logo; }
    const rt::Ref<ui::Label>& lotteryNameLabel() const { return m_lotteryNameLabel; }
    const rt::Ref<ui::Label>& issueNameLabel() const { return m_issueNameLabel; }
    const rt::Ref<CPAttributedLabel>& contentLabel() const { return m_contentLabel; }
    const rt::Ref<ui::ImageView>& triangle() const { return m_triangle; }

protected:
    explicit NoticeTableViewCell(const std::string& reuseIdentifier);

private:
    void build();
    void showLottery(const Ref<AwardInfo>& award);
    void applySelectionLook(bool on);

    Ref<AwardInfo> m_awardInfo;
    rt::Ref<ui::ImageView> m_logo;
    rt::Ref<ui::Label> m_lotteryNameLabel;
    rt::Ref<ui::Label> m_issueNameLabel;
    rt::Ref<CPAttributedLabel> m_contentLabel;
    rt::Ref<ui::ImageView> m_triangle;
    rt::Ref<ui::ImageView> m_seqLine;
    bool m_sportsRow = false;
};

class NoticeController : public ui::ViewController,
                         public ui::TableViewDataSource,
                         public ui::TableViewDelegate,
                         public CPPulrRefreshTableHeaderDelegate,
                         public NoticeDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "NoticeController";
    static constexpr const char* kTitle = "开奖公告";
    static constexpr const char* kHallTitle = "购彩大厅";
    static constexpr const char* kLoadingText = "正在加载";
    static constexpr const char* kEmptyText = "亲，暂无赛事信息！";
    static constexpr const char* kPageName = "Page_LotteryNotice";
    static constexpr const char* kCellIdentifier = "noticecell";
    static constexpr const char* kMatchResultsClass = "LotteryMatchDetailViewController";
    static constexpr double kRowHeight = 73;
    static constexpr double kEmptyPageTop = 100;

    static rt::Ref<NoticeController> create();
    static void describeClass(rt::ClassDescription<NoticeController>& d);
    ~NoticeController() override;
    // The table style is taken as given: the list is always plain.
    void initWithStyle(const fnd::Value& style);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidUnload() override;

    void reloadTableViewDataSourceHasLoading(bool overlay);
    void getAwards();
    void getLotteryTypeList();
    Ref<AwardInfo> GetAwardsInfo(int lotteryType) const;
    void doneLoadingTableViewData();
    void showNoDataPage();
    void stopNetRequset();

    // NoticeDelegate
    void updateWithNewAward(const Ref<AwardInfo>& award) override;

    // CPPulrRefreshTableHeaderDelegate
    void pulrRefreshTableHeaderDidTriggerRefresh(CPPulrRefreshTableHeaderView& view) override;
    bool pulrRefreshTableHeaderDataSourceIsLoading(CPPulrRefreshTableHeaderView& view) override;
    std::optional<std::string> pulrRefreshTableHeaderDataSourceLastUpdated(CPPulrRefreshTableHeaderView& view) override;

    // ui::TableViewDataSource, ui::TableViewDelegate
    std::size_t tableViewNumberOfRowsInSection(ui::TableView& table, std::size_t section) override;
    rt::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDraggingWillDecelerate(ui::ScrollView& scrollView, bool decelerate) override;

    bool reloading() const { return m_reloading; }
    bool isRequestRunning() const { return m_currencyOperation != nullptr; }
    const std::vector<Ref<AwardInfo>>& awards() const { return m_awards; }
    const std::vector<int>& noticeLotteryTypeList() const { return m_noticeLotteryTypeList; }
    const std::optional<std::string>& connectTime() const { return m_connectTime; }
    const rt::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const rt::Ref<ui::View>& noDataView() const { return m_noDataView; }
    const rt::Ref<CPPulrRefreshTableHeaderView>& refreshHeaderView() const { return m_refreshHeaderView; }

protected:
    NoticeController();

private:
    void openDetail(int lotteryType, const Ref<AwardInfo>& award);

    rt::Ref<CPPulrRefreshTableHeaderView> m_refreshHeaderView;
    bool m_reloading = false;
    Ref<LotteryOperation> m_currencyOperation;
    std::vector<Ref<AwardInfo>> m_awards;
    std::optional<std::string> m_connectTime;
    rt::Ref<ui::View> m_noDataView;
    std::vector<int> m_noticeLotteryTypeList;
    rt::Ref<ui::TableView> m_tableView;
};

}  // namespace zm::lottery
