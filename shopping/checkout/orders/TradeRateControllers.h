/*
 * Declares two screens that work in sequence, along with the table factory they share. Each is
 * made with create(), given its data through its init method and then pushed. They hold references
 * to the trade and ask it for its unrated lines whenever needed, keeping no count of their own.
 * The rating screen is also the delegate of its alerts and of its text view, so its whole flow
 * stays in one class.
 */
#pragma once
// Rating the seller per bought line: the list of a trade's lines that still wait for the buyer's rating,
// and the rating of one line (good, neutral or bad, a comment, anonymity) sent to the open platform.
// After the answer the rating screen is left: one step back while lines remain, else back to the screen
// that opened the rating (over the line list).

#include "platform/ui/AlertView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

// Declared without their headers, since this header refers to them just through references and
// rt::Ref or ui::Ref; the .cpp includes the definitions.
class HUDActivityView;
class RYXRequest;
class ZMOrder;
class ZMTrade;

// The rating screens' table: grouped over the view, the shared colours.
ui::Ref<ui::TableView> makeRatingTable(ui::ViewController& owner);

class TradeRateListController : public ui::ViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
public:
    // Grants ui::Access entry to the protected constructor; outside code goes through create().
    friend struct ui::Access;
    static constexpr const char* kTitle = "请选择要评价的商品";
    static constexpr const char* kMallRefusal = "暂不支持对帕沃订单的评价";

    static ui::Ref<TradeRateListController> create() { return ui::makeRef<TradeRateListController>(); }
    // Call it before the screen appears: without a trade, viewWillAppear pops the screen again.
    void initWithTrade(const rt::Ref<ZMTrade>& trade);
    const rt::Ref<ZMTrade>& trade() const { return m_trade; }
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 96; }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    static void describeClass(rt::ClassDescription<TradeRateListController>& d);

protected:
    TradeRateListController() = default;

private:
    rt::Ref<ZMTrade> m_trade;
    ui::Ref<ui::TableView> m_tableView;
};

class TradeRateController : public ui::ViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ui::AlertViewDelegate,
                            public ui::TextViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kMethod = "zumaro.traderate.add";
    static constexpr const char* kDoneTitle = "您已成功作出了一个评价";

    static ui::Ref<TradeRateController> create() { return ui::makeRef<TradeRateController>(); }
    // Also clears any earlier choice. Both arguments are needed for sending; with either one null,
    // sendRateRequest returns without doing anything.
    void initWithOrderOfTrade(const rt::Ref<ZMOrder>& order, const rt::Ref<ZMTrade>& trade);

    // -1 while nothing is chosen, else 0 for good, 1 for neutral and 2 for bad.
    int selectedRate() const { return m_selectedRate; }
    const ui::Ref<ui::TextView>& commentField() const { return m_commentField; }
    const ui::Ref<ui::Switch>& anonySwitch() const { return m_anonySwitch; }
    // Null until the first request is sent, as is rateRequest().
    const ui::Ref<HUDActivityView>& hudLoadingView() const { return m_hudLoadingView; }
    const rt::Ref<RYXRequest>& rateRequest() const { return m_rateRequest; }
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }

    // Needs a loaded view, since it reads the comment field that viewDidLoad creates; the same
    // holds for sendRateRequest and the switch.
    void confirmRate();
    void sendRateRequest();

    void viewDidLoad() override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    // The 3 must match the number of entries in kRatings, which the cell method indexes by row.
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override { return section == 0 ? 3 : 1; }
    std::optional<std::string> tableViewTitleForHeaderInSection(ui::TableView&, std::size_t section) override;
    std::optional<std::string> tableViewTitleForFooterInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    // The comment row's 100 is tied to the field's frame in the cell method, which subtracts its
    // insets from the same number.
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
        return path.section == 2 ? 100 : 44;
    }
    // An empty inner value refuses the selection; just the rating rows can be selected.
    std::optional<std::optional<ui::IndexPath>> tableViewWillSelectRowAtIndexPath(ui::TableView&,
                                                                                 const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    static void describeClass(rt::ClassDescription<TradeRateController>& d);

protected:
    TradeRateController() = default;

private:
    // Unscoped, so the values convert to the int that setTag takes and tag() is compared with.
    enum AlertTag { kConfirmAlert = 1, kAnswerAlert = 2 };
    void answered(const std::string& title);
    void leave();

    rt::Ref<ZMTrade> m_trade;
    // The line being rated; the success block sets its rated mark.
    rt::Ref<ZMOrder> m_order;
    int m_selectedRate = -1;
    ui::Ref<ui::TextView> m_commentField;
    ui::Ref<ui::Switch> m_anonySwitch;
    // Replaced by a new request on each send. Its blocks refer back to the screen weakly, so
    // holding it here makes no cycle.
    rt::Ref<RYXRequest> m_rateRequest;
    ui::Ref<HUDActivityView> m_hudLoadingView;
    ui::Ref<ui::TableView> m_tableView;
};

}  // namespace zm
