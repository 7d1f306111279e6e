/*
 * Keeps the scores of one mall trade in a shared model and gives two table screens the means to
 * edit it, one for the whole trade and one for a single line. A tap leaves the star view as a
 * score plus an item tag, through the callback its cell handed in, and both controllers take that
 * same pair in rateScoreForItem. Ownership runs one way: the trade screen holds the model and the
 * model holds the trade, while the line screen has weak references to its order and the model. The
 * end of a send comes back through the model's two callbacks.
 */
#pragma once
// Rating a mall seller's trade: step one scores each line against its description (with a comment and
// anonymity), step two scores the shop on three criteria; everything is kept in one model shared by the
// trade screen and the line screens, and sent together to the gateway. Scores survive moving between the
// screens and failed sends.

#include "platform/foundation/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class HUDActivityView;
class KGWRequest;
class TradeOrderCellView;
class ZMErrorResponse;
class ZMOrder;
class ZMTrade;

// Shop scores go in by key, but a line's settings are reached through its ZMOrder: lineKey turns
// the order into text inside the model, so callers do not build that key themselves. rateData()
// returns a const reference, which leaves the setters as the way to change a score.
class ZMPalvoTradeRateModel : public rt::Object {
public:
    static constexpr const char* kApi = "com.zumaro.kgw.trade.rateForMall";
    static constexpr const char* kItemScoreKey = "orderMerchandiseScore";
    static constexpr const char* kAnonymousKey = "rateAnnoy";
    static constexpr const char* kFeedbackKey = "feedback";
    // These keys name the shop scores of step two. A line's own score uses kItemScoreKey instead,
    // so it has no part in hasNoShopScore().
    static inline const char* const kShopScoreKeys[] = {"serviceQualityScore", "saleConsignmentScore",
                                                        "logisticsServiceScore"};

    static rt::Ref<ZMPalvoTradeRateModel> initWithTrade(const rt::Ref<ZMTrade>& trade);
    ~ZMPalvoTradeRateModel() override;

    const rt::Ref<ZMTrade>& trade() const { return m_trade; }
    // Another trade empties the data and sets the shop scores back to "0".
    void setTrade(const rt::Ref<ZMTrade>& trade);
    const fnd::Value& rateData() const { return m_rateData; }
    // A shop score (the text "0" or a number) under its key.
    void setRateValue(const std::string& key, fnd::Value value) { m_rateData.set(key, std::move(value)); }
    // A line's settings, made with "orderMerchandiseScore" and "rateAnnoy" at "0" when missing.
    fnd::Value lineSettings(const ZMOrder& order);
    // The order picks the line and the key picks the setting within it, so the same key, such as
    // "feedback", can hold a different value for each line.
    void setLineSetting(const ZMOrder& order, const std::string& key, fnd::Value value);
    void removeLineSetting(const ZMOrder& order, const std::string& key);
    // The shop scores are all "0".
    bool hasNoShopScore() const;
    // What "data" carries, and sending it.
    fnd::Dictionary requestData();
    // The outcome arrives later through rateFinished or rateFailed, so set both before calling
    // this. Each is a single slot: assigning a new handler replaces the earlier one.
    void sendRateData();
    const rt::Ref<KGWRequest>& rateRequest() const { return m_rateRequest; }

    // Sent after a successful send, and with the error after a failed one.
    std::function<void()> rateFinished;
    // The error is passed as a raw pointer that the handler does not own, so copy what is needed
    // from it rather than keeping the pointer.
    std::function<void(const ZMErrorResponse*)> rateFailed;

private:
    // Static, so the key can depend on nothing but the order itself; the same line finds its
    // settings again whichever screen asks.
    static std::string lineKey(const ZMOrder& order);

    // A strong reference. ZMPalvoRateController has only a weak one to the trade, so this is what
    // keeps the trade alive between the two.
    rt::Ref<ZMTrade> m_trade;
    // Starts as an empty dictionary rather than a default value, so that setRateValue has
    // something to write its keys into from the start.
    fnd::Value m_rateData = fnd::Value::dictionary();
    rt::Ref<KGWRequest> m_rateRequest;
};

// Five stars, 135 x 36: yellow up to the score, grey after it; a tap on the n-th star scores n.
class ZMRateScoreView : public ui::View {
public:
    friend struct ui::Access;
    // 135 across five stars comes to 27 points a star. The constructor fixes the frame to this
    // size at the origin, so whoever places the view moves it afterwards.
    static constexpr double kWidth = 135;
    static constexpr double kHeight = 36;
    static ui::Ref<ZMRateScoreView> create();
    std::string className() const override { return "ZMRateScoreView"; }

    int rateScore() const { return m_rateScore; }
    // 0 is the starting score and means that no star is yellow; the highest score is 5.
    void setRateScore(int score);
    const std::string& rateItemTag() const { return m_rateItemTag; }
    // The tag is handed back with each tap, which lets one handler serve several star rows and
    // still know which score was meant.
    void setRateItemTag(std::string tag) { m_rateItemTag = std::move(tag); }
    // Hears the score and the item tag after a tap.
    std::function<void(int score, const std::string& item)> rateScoreSelector;
    const ui::Ref<ui::ImageView>& yellowStars() const { return m_yellow; }
    const ui::Ref<ui::ImageView>& grayStars() const { return m_gray; }
    ui::Ref<ui::Button> starButton(int score) const;

protected:
    ZMRateScoreView() : ui::View({0, 0, kWidth, kHeight}) {}

private:
    void build();
    void tapped(ui::Control& star);

    int m_rateScore = 0;
    std::string m_rateItemTag;
    ui::Ref<ui::ImageView> m_yellow;
    ui::Ref<ui::ImageView> m_gray;
};

// A table row that passes its setters on to the star view. The constructor leaves m_stars empty
// and the setters use it without a check, so make cells through create(). A reused cell still
// carries the title, tag, score and handler of its former row, so set all four each time a row is
// filled.
class ZMRateScoreCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static ui::Ref<ZMRateScoreCell> create(std::string reuseIdentifier);
    std::string className() const override { return "ZMRateScoreCell"; }
    void setRateTitle(const std::string& title) { textLabel()->setText(title); }
    void setRateItemTag(const std::string& tag) { m_stars->setRateItemTag(tag); }
    void setRateScore(int score) { m_stars->setRateScore(score); }
    // Replaces the handler of the star view directly; the cell keeps no copy, and a second call
    // drops the first handler.
    void setDelegate(std::function<void(int, const std::string&)> rateScore) { m_stars->rateScoreSelector = std::move(rateScore); }
    const ui::Ref<ZMRateScoreView>& stars() const { return m_stars; }

protected:
    explicit ZMRateScoreCell(std::string reuseIdentifier)
        : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

private:
    ui::Ref<ZMRateScoreView> m_stars;
};

// A step header: the bold title and, right of it, "轻按星形来评价" when asked.
ui::Ref<ui::View> makeRateStepHeader(double width, const std::string& title, bool withHint);

// The trade screen, with one section for each step. It holds the model strongly, which keeps the
// scores alive while line screens come and go.
class ZMPalvoRateController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::AlertViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kTitle = "评价";
    static constexpr const char* kSentText = "您已成功作出了一个评价";

    // Makes the screen without a trade or a model. Call initWithTrade before using it, since
    // tradeRateModel() is empty until one has been set.
    static ui::Ref<ZMPalvoRateController> create() { return ui::makeRef<ZMPalvoRateController>(); }
    void initWithTrade(const rt::Ref<ZMTrade>& trade);
    const rt::Ref<ZMPalvoTradeRateModel>& tradeRateModel() const { return m_tradeRateModel; }
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const ui::Ref<HUDActivityView>& loadingView() const { return m_loadingView; }

    void rateButtonClicked();
    void rateScoreForItem(int score, const std::string& item);
    void showLoadingView(bool show);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    // Rows of the first section are 96 high and those of the second 44; the section number alone
    // decides, so changing the order of the sections means changing this too.
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
        return path.section == 0 ? 96 : 44;
    }
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, std::size_t) override { return 40; }
    ui::Ref<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::size_t section) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    static void describeClass(rt::ClassDescription<ZMPalvoRateController>& d);

protected:
    ZMPalvoRateController() = default;

private:
    // Numbered from 1, so an alert whose tag is 0 is not taken for the one that confirms a sent
    // rating.
    enum AlertTag { kSentAlert = 1 };
    void rateFinished();
    // Takes the same argument as the model's rateFailed callback; the pointer is borrowed for the
    // call.
    void rateFailed(const ZMErrorResponse* error);

    // Weak, so lock it and test the result before use; the model holds the strong reference.
    rt::Weak<ZMTrade> m_trade;
    // The owning reference that the line screens' weak ones depend on. Replacing or dropping it
    // here can leave an open line screen without a model.
    rt::Ref<ZMPalvoTradeRateModel> m_tradeRateModel;
    ui::Ref<HUDActivityView> m_loadingView;
    ui::Ref<ui::TableView> m_tableView;
};

// The screen for one line: three sections of one row each. Row heights are 44, 44 and 150 and
// header heights 40, 10 and 40, so the content comes to 238 + 90 = 328 points.
class ZMPalvoOrderRateController : public ui::ViewController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kScoreTitle = "宝贝与描述相符";

    static ui::Ref<ZMPalvoOrderRateController> create() { return ui::makeRef<ZMPalvoOrderRateController>(); }
    // Neither argument is kept alive by this screen, so the caller has to hold on to both the
    // order and the model for as long as it is shown.
    void initWithOrderWithRateModel(const rt::Ref<ZMOrder>& order, const rt::Ref<ZMPalvoTradeRateModel>& model);
    void setOrderWithRateModel(const rt::Ref<ZMOrder>& order, const rt::Ref<ZMPalvoTradeRateModel>& model);
    const ui::Ref<ui::TextView>& scoreTextView() const { return m_scoreTextView; }
    const ui::Ref<ui::Switch>& anonySwitch() const { return m_anonySwitch; }
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }

    void rateButtonClicked();
    void rateScoreForItem(int score, const std::string& item);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return 1; }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override {
        return path.section == 2 ? 150 : 44;
    }
    std::optional<double> tableViewHeightForHeaderInSection(ui::TableView&, std::size_t section) override {
        return section == 1 ? 10 : 40;
    }
    ui::Ref<ui::View> tableViewViewForHeaderInSection(ui::TableView& table, std::size_t section) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override;

    static void describeClass(rt::ClassDescription<ZMPalvoOrderRateController>& d);

protected:
    ZMPalvoOrderRateController() = default;

private:
    rt::Weak<ZMOrder> m_order;
    // Weak, because the scores belong to the trade screen. Once the model is gone, locking this
    // gives null and there is nowhere to store a change.
    rt::Weak<ZMPalvoTradeRateModel> m_rateModel;
    ui::Ref<ui::Switch> m_anonySwitch;
    ui::Ref<ui::TextView> m_scoreTextView;
    ui::Ref<ui::TableView> m_tableView;
};

}  // namespace zm
