#pragma once
// The buyers' reviews of one item, a page at a time from the review page service, paged by the toolkit's
// page loader (PageLoader.h): a loading row ends the list while more reviews are reported and its sight
// asks for the next page; a page without reviews ends the list whatever count it reports; a failed page
// turns the row into "数据加载失败" / "请检查您的设备是否已联网, 点击重新加载", and a tap on it asks again.
// A list without reviews gives the row "暂时没有评价". Answers for an item shown before are dropped.

#include "platform/ui/Label.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/PageLoader.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

#include <cstdint>
#include <vector>

namespace zm {

class RYXRequest;
class ZMRateListRequest;
class ZMRateRecord;

class ItemRateTableViewCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static ui::Ref<ItemRateTableViewCell> initWithStyleReuseIdentifier(ui::TableViewCellStyle style, std::string identifier);
    std::string className() const override { return "ItemRateTableViewCell"; }
    // The row height for the review in the view's width.
    static double heightForRateInView(const ZMRateRecord& rate, const ui::View& view);

    const rt::Ref<ZMRateRecord>& rateRecord() const { return m_rateRecord; }
    void setRateRecord(rt::Ref<ZMRateRecord> rate);
    const ui::Ref<ui::Label>& usernameLabel() const { return m_usernameLabel; }
    const ui::Ref<ui::Label>& rateDateLabel() const { return m_rateDateLabel; }
    const ui::Ref<ui::Label>& rateContentLabel() const { return m_rateContentLabel; }
    const ui::Ref<ui::ImageView>& userGradeImageView() const { return m_userGradeImageView; }

protected:
    using ui::TableViewCell::TableViewCell;

private:
    void loadView();
    void refreshDisplay();

    rt::Ref<ZMRateRecord> m_rateRecord;
    ui::Ref<ui::Label> m_usernameLabel;
    ui::Ref<ui::Label> m_rateDateLabel;
    ui::Ref<ui::Label> m_rateContentLabel;
    ui::Ref<ui::ImageView> m_userGradeImageView;
};

class ItemRateListController : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kNoRateText = "暂时没有评价";
    static constexpr const char* kFailedTitle = "数据加载失败";
    static constexpr const char* kFailedDetail = "请检查您的设备是否已联网, 点击重新加载";

    static ui::Ref<ItemRateListController> initWithItemIdUser(std::int64_t itemId, std::int64_t userId);
    ~ItemRateListController() override;

    void reloadDataForItemIdUser(std::int64_t itemId, std::int64_t userId);
    void loadDataOfPage(int page);
    void zmRequestSuccess(RYXRequest& request);
    void zmRequestFailed(RYXRequest& request);

    std::int64_t num_iid() const { return m_numIid; }
    std::int64_t user_id() const { return m_userId; }
    const std::vector<rt::Ref<ZMRateRecord>>& ratesList() const { return m_ratesList; }
    int ratesCount() const { return m_ratesCount; }
    // The page asked for last (0 before the first).
    int page() const { return m_page; }
    bool isLoading() const { return m_pager.isLoading(); }
    const ui::PageLoader& pager() const { return m_pager; }
    const rt::Ref<ZMRateListRequest>& request() const { return m_request; }
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }

    void viewDidLoad() override;
    void viewDidUnload() override;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

protected:
    ItemRateListController() = default;

private:
    void detachRequest();

    std::int64_t m_numIid = 0;
    std::int64_t m_userId = 0;
    rt::Ref<ZMRateListRequest> m_request;
    std::vector<rt::Ref<ZMRateRecord>> m_ratesList;
    int m_ratesCount = -1;
    int m_page = 0;
    ui::PageLoader m_pager;
    ui::Ref<ui::TableView> m_tableView;
};

}  // namespace zm
