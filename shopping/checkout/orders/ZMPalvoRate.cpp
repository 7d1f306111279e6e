/*
 * Lets a buyer rate one trade: scores for the shop, and for its order lines a score, a comment and
 * an anonymity choice, all sent in one request. The trade screen owns a ZMPalvoTradeRateModel and
 * lends it to the line screen, which keeps a weak reference. Star taps pass from ZMRateScoreView
 * through the cell's callback to the screen, which writes them into the model's m_rateData.
 * Comment and anonymity get there when the line screen is confirmed. Sending starts from the trade
 * screen once a shop score exists, and the outcome returns through the model's rateFinished and
 * rateFailed callbacks.
 */
#include "shopping/checkout/orders/ZMPalvoRate.h"

#include "shopping/checkout/orders/TradeCells.h"
#include "shopping/checkout/orders/TradeRateControllers.h"

#include "core/DataBase64.h"
#include "core/KGWRequest.h"
#include "core/RYX.h"
#include "core/ZMErrorResponse.h"
#include "core/ZMUserTrack.h"
#include "models/ZMTrade.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "shell/common/ActivityHUD.h"
#include "shell/common/ImageCategories.h"
#include "shell/navigation/ZMBarButtonItem.h"

#include <cmath>

namespace zm {
namespace {

// Matched by index with kShopScoreKeys: the cell method uses the same row number for title and
// key, so both lists must keep the same order and the row count of 3.
constexpr const char* kShopTitles[] = {"卖家的服务态度", "卖家发货的速度", "物流发货的速度"};
constexpr const char* kHint = "轻按星形来评价";

// A stored score: 0 for the text "0", else the number.
int scoreOf(const fnd::Value& value) { return value.isString() ? 0 : static_cast<int>(value.intValue()); }

// Returns a reference, so the missing view needs a string that outlives the call; the static one
// serves for that.
const std::string& textOf(const ui::Ref<ui::TextView>& view) {
    static const std::string none;
    return view ? view->text() : none;
}

}  // namespace

// --- ZMPalvoTradeRateModel ---

rt::Ref<ZMPalvoTradeRateModel> ZMPalvoTradeRateModel::initWithTrade(const rt::Ref<ZMTrade>& trade) {
    auto model = std::make_shared<ZMPalvoTradeRateModel>();
    model->setTrade(trade);
    return model;
}

// A rating still being sent when the model goes away is cancelled, so the model must live until
// the answer is in. The trade screen holds it for that time.
ZMPalvoTradeRateModel::~ZMPalvoTradeRateModel() {
    if (m_rateRequest)
        m_rateRequest->cancel();
}

// Starts from a fresh dictionary, dropping the scores and line settings of an earlier trade. Shop
// scores begin as the text "0", which scoreOf reads as not rated; a tapped score replaces it with
// a number.
void ZMPalvoTradeRateModel::setTrade(const rt::Ref<ZMTrade>& trade) {
    m_trade = trade;
    m_rateData = fnd::Value::dictionary();
    for (const char* key : kShopScoreKeys)
        m_rateData.set(key, "0");
}

// Line settings sit in the same dictionary as the shop scores, keyed by the order id in decimal.
// An order without an id is filed under "0".
std::string ZMPalvoTradeRateModel::lineKey(const ZMOrder& order) { return std::to_string(order.oid().value_or(0)); }

// Reading also creates: a line without settings gets a dictionary, missing score and anonymity
// entries become "0", and the result is stored back. A line the buyer never opened therefore still
// has complete settings when the request is built. The comment gets no default, so its absence
// means there is none.
fnd::Value ZMPalvoTradeRateModel::lineSettings(const ZMOrder& order) {
    fnd::Value settings = m_rateData[lineKey(order)];
    if (!settings.isDictionary())
        settings = fnd::Value::dictionary();
    for (const char* key : {kItemScoreKey, kAnonymousKey})
        if (!settings.contains(key))
            settings.set(key, "0");
    m_rateData.set(lineKey(order), settings);
    return settings;
}

// Goes through lineSettings so the defaults exist even if this is the first access, then stores
// the changed dictionary back under the line's key.
void ZMPalvoTradeRateModel::setLineSetting(const ZMOrder& order, const std::string& key, fnd::Value value) {
    fnd::Value settings = lineSettings(order);
    settings.set(key, std::move(value));
    m_rateData.set(lineKey(order), std::move(settings));
}

void ZMPalvoTradeRateModel::removeLineSetting(const ZMOrder& order, const std::string& key) {
    fnd::Value settings = lineSettings(order);
    settings.remove(key);
    m_rateData.set(lineKey(order), std::move(settings));
}

// One rated shop item is enough to return false: "0", 4, "0" stops at the second key. Three times
// "0" gives true, and the trade screen then refuses to send.
bool ZMPalvoTradeRateModel::hasNoShopScore() const {
    for (const char* key : kShopScoreKeys)
        if (scoreOf(m_rateData[key]) != 0)
            return false;
    return true;
}

// Gathers the trade id, the shop scores, the session id and one entry for each order line still to
// be rated. Without a trade the id is "0" and the list stays empty. Unrated shop items go out as
// their stored "0".
fnd::Dictionary ZMPalvoTradeRateModel::requestData() {
    fnd::Dictionary data;
    data.set("orderId", std::to_string(m_trade ? m_trade->tid().value_or(0) : 0));
    for (const char* key : kShopScoreKeys)
        data.set(key, m_rateData[key]);
    data.set("sid", RYX::wapSID());
    fnd::Value lines = fnd::Value::array();
    if (m_trade)
        for (const auto& order : m_trade->ordersNeedBuyerRate()) {
            fnd::Value line = lineSettings(*order);
            line.set("key", order->oid().value_or(0));
            // The comment is present just for lines where one was confirmed, and it travels as
            // Base64 of its bytes. The encoded string is complete before set replaces the entry
            // that text refers to.
            if (const fnd::Value* feedback = line.find(kFeedbackKey)) {
                const std::string& text = feedback->stringValue();
                line.set(kFeedbackKey, base64EncodedString(sec::ByteView(
                                           reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
            }
            lines.append(std::move(line));
        }
    data.set("arr", std::move(lines));
    return data;
}

// Cancels an earlier request before building a new one, so at most one rating request of this
// model is current. The parameters are read from requestData at this moment; later taps do not
// change them.
void ZMPalvoTradeRateModel::sendRateData() {
    if (m_rateRequest)
        m_rateRequest->cancel();
    m_rateRequest = KGWRequest::requestWithMethod(kApi);
    for (const auto& [key, value] : requestData())
        m_rateRequest->addParamForKey(value, key);
    // shared_from_this needs a model already owned by a shared pointer, which initWithTrade
    // provides. The blocks hold it weakly because the model owns the request that holds them.
    rt::Weak<ZMPalvoTradeRateModel> weak = std::static_pointer_cast<ZMPalvoTradeRateModel>(shared_from_this());
    m_rateRequest->setSuccessBlock([weak](RYXRequest&) {
        auto model = weak.lock();
        if (!model || !model->m_trade)
            return;
        // The lines and the trade are marked as rated before rateFinished runs, so whoever listens
        // already sees the new state. If the model or its trade is gone, neither the marks nor the
        // callback happen.
        for (const auto& order : model->m_trade->ordersNeedBuyerRate())
            order->setBuyer_rate(true);
        model->m_trade->setBuyer_rate(true);
        if (model->rateFinished)
            model->rateFinished();
    });
    // The error is passed as a plain pointer for use during the call; a receiver should not keep
    // it.
    m_rateRequest->setFailBlock([weak](RYXRequest& request) {
        if (auto model = weak.lock(); model && model->rateFailed)
            model->rateFailed(request.responseError().get());
    });
    m_rateRequest->sendRequest();
}

// --- ZMRateScoreView ---

ui::Ref<ZMRateScoreView> ZMRateScoreView::create() {
    // build runs after construction because the star buttons take the view as target through
    // shared_from_this, which does not work inside a constructor.
    auto view = ui::makeRef<ZMRateScoreView>();
    view->build();
    return view;
}

void ZMRateScoreView::build() {
    const double top = (kHeight - 16) / 2;
    m_yellow = ui::ImageView::create({0, top, 0, 16});
    m_yellow->setImage(imageWithName("trade_rate_yellow"));
    // The yellow picture is anchored left and the gray one right, and both are clipped. Changing
    // just their widths then uncovers yellow stars from the left while the gray ones stay in
    // place.
    m_yellow->setContentMode(gfx::ContentMode::Left);
    m_yellow->setClipsToBounds(true);
    addSubview(m_yellow);
    m_gray = ui::ImageView::create({0, top, kWidth, 16});
    m_gray->setImage(imageWithName("trade_rate_gray"));
    m_gray->setContentMode(gfx::ContentMode::Right);
    m_gray->setClipsToBounds(true);
    addSubview(m_gray);
    // Five invisible buttons, 27 wide, lie over the pictures because they are added last. The tag
    // is the score the button gives: the one for score 4 starts at x 81.
    for (int score = 1; score <= 5; ++score) {
        auto star = ui::Button::buttonWithType(ui::ButtonType::Custom);
        star->setFrame({27.0 * (score - 1), 0, 27, kHeight});
        star->setTag(score);
        star->addTarget(std::static_pointer_cast<ZMRateScoreView>(shared_from_this()), &ZMRateScoreView::tapped,
                        ui::ControlEventTouchUpInside);
        addSubview(star);
    }
    setRateScore(0);
}

// Image views are skipped by the cast, so a tag match must be a star. A score outside 1 to 5 finds
// nothing and gives null.
ui::Ref<ui::Button> ZMRateScoreView::starButton(int score) const {
    for (const auto& subview : subviews())
        if (auto star = std::dynamic_pointer_cast<ui::Button>(subview); star && star->tag() == score)
            return star;
    return nullptr;
}

// Values are clamped, so 7 becomes 5 and -1 becomes 0. Score 3 puts the split at three fifths of
// kWidth: yellow fills the part before it, gray the rest. The selector is not called here, so
// showing a stored score does not write it back as if tapped.
void ZMRateScoreView::setRateScore(int score) {
    m_rateScore = std::clamp(score, 0, 5);
    const double split = m_rateScore / 5.0 * kWidth;
    m_yellow->setFrame({0, m_yellow->frame().y(), split, 16});
    m_gray->setFrame({split, m_gray->frame().y(), kWidth - split, 16});
}

// The view is updated first, so the selector receives the clamped score along with the tag that
// tells which item was rated.
void ZMRateScoreView::tapped(ui::Control& star) {
    setRateScore(star.tag());
    if (rateScoreSelector)
        rateScoreSelector(m_rateScore, m_rateItemTag);
}

// --- ZMRateScoreCell and the step header ---

ui::Ref<ZMRateScoreCell> ZMRateScoreCell::create(std::string reuseIdentifier) {
    auto cell = ui::makeRef<ZMRateScoreCell>(std::move(reuseIdentifier));
    cell->setUp();
    cell->m_stars = ZMRateScoreView::create();
    cell->setAccessoryView(cell->m_stars);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->textLabel()->setFont(gfx::Font::systemFont(15));
    return cell;
}

ui::Ref<ui::View> makeRateStepHeader(double width, const std::string& title, bool withHint) {
    auto header = ui::View::create({0, 0, width, 40});
    auto label = ui::Label::create({20, 10, 0, 22});
    label->setFont(gfx::Font::boldSystemFont(17));
    label->setTextColor(gfx::Color::rgb255(76, 86, 108));
    label->setShadowColor(gfx::Color::whiteColor());
    label->setShadowOffset({0, 1});
    label->setBackgroundColor(gfx::Color::clear());
    label->setText(title);
    // The width can be measured once font and text are set, and the hint depends on it: a title
    // 120 wide ends at x 140, so the hint starts at 148.
    label->setFrame({20, 10, gfx::widthOfText(title, label->font()), 22});
    header->addSubview(label);
    if (withHint) {
        auto hint = ui::Label::create({label->frame().maxX() + 8, 16, 100, 14});
        hint->setFont(gfx::Font::boldSystemFont(10));
        hint->setTextColor(gfx::Color::rgb255(76, 86, 108));
        hint->setBackgroundColor(gfx::Color::clear());
        hint->setText(kHint);
        header->addSubview(hint);
    }
    return header;
}

// --- ZMPalvoRateController ---

void ZMPalvoRateController::initWithTrade(const rt::Ref<ZMTrade>& trade) {
    m_trade = trade;
    m_tradeRateModel = ZMPalvoTradeRateModel::initWithTrade(trade);
    // The screen owns the model and the bar button, and both keep these callbacks. Weak references
    // avoid a cycle and turn a late call into nothing.
    ui::Weak<ZMPalvoRateController> weak = std::static_pointer_cast<ZMPalvoRateController>(self());
    m_tradeRateModel->rateFinished = [weak] {
        if (auto screen = weak.lock())
            screen->rateFinished();
    };
    m_tradeRateModel->rateFailed = [weak](const ZMErrorResponse* error) {
        if (auto screen = weak.lock())
            screen->rateFailed(error);
    };
    setTitle(kTitle);
    navigationItem()->setRightBarButtonItem(ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(
        "确认评价", ui::BarButtonItemStyle::Bordered, [weak] {
            if (auto screen = weak.lock())
                screen->rateButtonClicked();
        }));
}

void ZMPalvoRateController::viewDidLoad() {
    m_tableView = makeRatingTable(*this);
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
}

// Runs on each appearance, so the rows are read afresh when the buyer comes back from a line
// screen.
void ZMPalvoRateController::viewWillAppear(bool) {
    if (m_tableView)
        m_tableView->reloadData();
}

// Section 1 holds the three shop items. The other section lists the lines still to be rated, and
// is empty once the weakly held trade is gone.
std::size_t ZMPalvoRateController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    if (section == 1)
        return 3;
    auto trade = m_trade.lock();
    return trade ? trade->ordersNeedBuyerRateCount() : 0;
}

ui::Ref<ui::View> ZMPalvoRateController::tableViewViewForHeaderInSection(ui::TableView& table, std::size_t section) {
    return makeRateStepHeader(table.bounds().width(), section == 0 ? "第一步: 商品评分" : "第二步: 店铺评分", section == 1);
}

ui::Ref<ui::TableViewCell> ZMPalvoRateController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                const ui::IndexPath& path) {
    if (path.section == 0) {
        constexpr const char* kId = "ZMOrderCell";
        auto cell = table.dequeueReusableCellWithIdentifier(kId);
        if (!cell)
            cell = makeOrderCell(kId);
        if (auto trade = m_trade.lock())
            orderViewOfCell(*cell)->setOrder(trade->ordersNeedBuyerRate().at(path.row));
        return cell;
    }
    // Score cells are made new instead of reused, so no callback, tag or score of another item can
    // linger in them.
    auto cell = ZMRateScoreCell::create("ZMRateScoreCell");
    const char* key = ZMPalvoTradeRateModel::kShopScoreKeys[path.row];
    cell->setRateTitle(kShopTitles[path.row]);
    // The tag is the model key itself. It comes back in the delegate call, and rateScoreForItem
    // can store the score under it without a lookup.
    cell->setRateItemTag(key);
    cell->setRateScore(scoreOf(m_tradeRateModel->rateData()[key]));
    ui::Weak<ZMPalvoRateController> weak = std::static_pointer_cast<ZMPalvoRateController>(self());
    cell->setDelegate([weak](int score, const std::string& item) {
        if (auto screen = weak.lock())
            screen->rateScoreForItem(score, item);
    });
    return cell;
}

// Shop rows are rated by their stars, so a tap on the row just clears the selection. A line row
// opens a screen working on the same model, which is why its settings need no handing back.
void ZMPalvoRateController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    auto trade = m_trade.lock();
    if (path.section != 0 || !trade) {
        table.deselectRowAtIndexPath(path, true);
        return;
    }
    auto line = ZMPalvoOrderRateController::create();
    line->initWithOrderWithRateModel(trade->ordersNeedBuyerRate().at(path.row), m_tradeRateModel);
    if (navigationController())
        navigationController()->pushViewController(line, true);
}

void ZMPalvoRateController::rateScoreForItem(int score, const std::string& item) {
    m_tradeRateModel->setRateValue(item, score);
}

// The activity view is created on the first show and kept for later ones. Hiding before any show
// does nothing.
void ZMPalvoRateController::showLoadingView(bool show) {
    if (!show) {
        if (m_loadingView)
            m_loadingView->removeFromSuperview();
        return;
    }
    if (!m_loadingView)
        m_loadingView = HUDActivityView::create(view()->bounds());
    m_loadingView->textLabel()->setText("正在发送");
    view()->addSubview(m_loadingView);
}

// Sending needs at least one shop score; line scores and comments may be missing. The activity
// view goes up before the send, so that an outcome reported at once could still take it down.
void ZMPalvoRateController::rateButtonClicked() {
    (void)ZMUserTrack::trackPageControlClicked("Page_OrderComments", "Page_OrderComments_Button-ConfirmComments");
    if (m_tradeRateModel->hasNoShopScore()) {
        ui::AlertView::create("提示", "请至少对店铺中的一项进行评分！", {}, std::string("确定"))->show();
        return;
    }
    showLoadingView(true);
    m_tradeRateModel->sendRateData();
}

// Removing the button keeps a finished rating from being sent again. The tag marks this alert as
// the one whose dismissal leaves the screen.
void ZMPalvoRateController::rateFinished() {
    showLoadingView(false);
    navigationItem()->setRightBarButtonItem(nullptr);
    auto alert = ui::AlertView::create("提示", kSentText, selfAs<ui::AlertViewDelegate>(this), std::string("确定"));
    alert->setTag(kSentAlert);
    alert->show();
}

// The button stays, so the buyer can try again. Two error codes are replaced by a text asking for
// a shop score; other errors show their own message, and a missing error shows an empty one.
void ZMPalvoRateController::rateFailed(const ZMErrorResponse* error) {
    showLoadingView(false);
    std::string message = error ? error->userMessage() : std::string();
    if (error && (error->code() == "FAIL" || error->code() == "ERRCODE_NEED_RATE_DSR"))
        message = "至少需要对店铺进行一项评分！";
    ui::AlertView::create("评价失败", message, {}, std::string("确定"))->show();
}

// The check of the tag matters because leaving the screen is right just after a sent rating.
void ZMPalvoRateController::alertViewClickedButtonAtIndex(ui::AlertView& alert, int) {
    if (alert.tag() == kSentAlert && navigationController())
        (void)navigationController()->popViewControllerAnimated(true);
}

void ZMPalvoRateController::describeClass(rt::ClassDescription<ZMPalvoRateController>& d) {
    d.method("initWithTrade:", &ZMPalvoRateController::initWithTrade)
        .method("rateButtonClicked:", &ZMPalvoRateController::rateButtonClicked)
        .method("showLoadingView:", &ZMPalvoRateController::showLoadingView);
}

// --- ZMPalvoOrderRateController ---

void ZMPalvoOrderRateController::initWithOrderWithRateModel(const rt::Ref<ZMOrder>& order,
                                                            const rt::Ref<ZMPalvoTradeRateModel>& model) {
    setOrderWithRateModel(order, model);
    setTitle(fnd::stringWithFormat("对“%@”评价", order ? order->title() : std::string()));
    ui::Weak<ZMPalvoOrderRateController> weak = std::static_pointer_cast<ZMPalvoOrderRateController>(self());
    navigationItem()->setRightBarButtonItem(ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(
        "完成", ui::BarButtonItemStyle::Bordered, [weak] {
            if (auto screen = weak.lock())
                screen->rateButtonClicked();
        }));
}

void ZMPalvoOrderRateController::setOrderWithRateModel(const rt::Ref<ZMOrder>& order,
                                                       const rt::Ref<ZMPalvoTradeRateModel>& model) {
    m_order = order;
    m_rateModel = model;
    // Called for its side effect: the line gets its default settings as soon as it is assigned,
    // and the returned copy is not needed.
    if (order && model)
        (void)model->lineSettings(*order);
}

void ZMPalvoOrderRateController::viewDidLoad() {
    m_tableView = makeRatingTable(*this);
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    // Switch and text view belong to the screen, not to a cell. Cells are rebuilt on every reload,
    // and what the buyer entered would be lost with them.
    m_anonySwitch = ui::Switch::create();
    m_scoreTextView = ui::TextView::create();
    m_scoreTextView->setFont(gfx::Font::systemFont(14));
    m_scoreTextView->setReturnKeyType(ui::ReturnKeyType::Done);
    m_scoreTextView->setBackgroundColor(gfx::Color::clear());
}

// Loads the stored comment and anonymity into the controls, replacing entries that were not
// confirmed. Without order, model or text view it leaves everything as it is.
void ZMPalvoOrderRateController::viewWillAppear(bool) {
    auto order = m_order.lock();
    auto model = m_rateModel.lock();
    if (!order || !model || !m_scoreTextView)
        return;
    const fnd::Value settings = model->lineSettings(*order);
    m_scoreTextView->setText(settings[ZMPalvoTradeRateModel::kFeedbackKey].stringValue());
    m_anonySwitch->setOn(settings[ZMPalvoTradeRateModel::kAnonymousKey].stringValue() == "1");
    m_tableView->reloadData();
}

ui::Ref<ui::View> ZMPalvoOrderRateController::tableViewViewForHeaderInSection(ui::TableView& table, std::size_t section) {
    if (section == 0)
        return makeRateStepHeader(table.bounds().width(), "选择评价", true);
    if (section == 2)
        return makeRateStepHeader(table.bounds().width(), "您的评语", false);
    return nullptr;
}

// Section 0 shows the stars, section 1 the anonymity switch, any other section the comment field.
// If order or model is gone, the stars stay at the 0 set when the view was built.
ui::Ref<ui::TableViewCell> ZMPalvoOrderRateController::tableViewCellForRowAtIndexPath(ui::TableView&,
                                                                                     const ui::IndexPath& path) {
    auto order = m_order.lock();
    auto model = m_rateModel.lock();
    if (path.section == 0) {
        auto cell = ZMRateScoreCell::create("ZMRateScoreCell");
        cell->setRateTitle(kScoreTitle);
        cell->setRateItemTag(ZMPalvoTradeRateModel::kItemScoreKey);
        if (order && model)
            cell->setRateScore(scoreOf(model->lineSettings(*order)[ZMPalvoTradeRateModel::kItemScoreKey]));
        ui::Weak<ZMPalvoOrderRateController> weak = std::static_pointer_cast<ZMPalvoOrderRateController>(self());
        cell->setDelegate([weak](int score, const std::string& item) {
            if (auto screen = weak.lock())
                screen->rateScoreForItem(score, item);
        });
        return cell;
    }
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (path.section == 1) {
        cell->textLabel()->setText("匿名评价？");
        cell->setAccessoryView(m_anonySwitch);
    } else {
        const gfx::Rect content = cell->contentView()->bounds();
        // Margins of 6 on all sides of a row 150 high leave 138 for the text.
        m_scoreTextView->setFrame({6, 6, content.width() - 12, 150 - 12});
        m_scoreTextView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        cell->contentView()->addSubview(m_scoreTextView);
    }
    return cell;
}

void ZMPalvoOrderRateController::scrollViewWillBeginDragging(ui::ScrollView&) {
    if (m_scoreTextView)
        (void)m_scoreTextView->resignFirstResponder();
}

// A score enters the model at the tap, unlike comment and anonymity, which wait for
// rateButtonClicked. Leaving the screen without confirming therefore keeps the score.
void ZMPalvoOrderRateController::rateScoreForItem(int score, const std::string& item) {
    auto order = m_order.lock();
    auto model = m_rateModel.lock();
    if (order && model)
        model->setLineSetting(*order, item, score);
}

void ZMPalvoOrderRateController::rateButtonClicked() {
    auto order = m_order.lock();
    auto model = m_rateModel.lock();
    if (!order || !model)
        return;
    (void)m_scoreTextView->resignFirstResponder();
    const std::string& comment = textOf(m_scoreTextView);
    const int score = scoreOf(model->lineSettings(*order)[ZMPalvoTradeRateModel::kItemScoreKey]);
    // A comment needs a score, but a score needs no comment, and leaving both out is accepted too.
    // The return comes before any write, so a refused comment does not reach the model.
    if (!comment.empty() && score == 0) {
        ui::AlertView::create("提示", "您写了评语，需要对宝贝进行打分！", {}, std::string("确定"))->show();
        return;
    }
    // Emptying a confirmed comment withdraws it, so the withdrawn text is not sent.
    if (!comment.empty())
        model->setLineSetting(*order, ZMPalvoTradeRateModel::kFeedbackKey, comment);
    else
        model->removeLineSetting(*order, ZMPalvoTradeRateModel::kFeedbackKey);
    // Stored as the text "1" or "0", since viewWillAppear compares with "1" to restore the switch.
    model->setLineSetting(*order, ZMPalvoTradeRateModel::kAnonymousKey, m_anonySwitch->isOn() ? "1" : "0");
    if (navigationController())
        (void)navigationController()->popViewControllerAnimated(true);
}

void ZMPalvoOrderRateController::describeClass(rt::ClassDescription<ZMPalvoOrderRateController>& d) {
    d.method("rateButtonClicked:", &ZMPalvoOrderRateController::rateButtonClicked);
}

}  // namespace zm
