/*
 * Loads a bundled web page and one or two server answers side by side, then passes the answers to
 * the page's script in a single call. m_blockCount holds the number of answers still missing and
 * m_loadFinished tells whether the page is ready; loadDataFinished is where the two conditions
 * meet. Each appearance starts the cycle anew, so the timer and requests of the previous one are
 * ended first, or their results would count towards the new one. Callbacks hold the controller
 * weakly and do nothing once it is gone.
 */
#include "lottery/screens/cobuy/CPChooseBallAndTeamDetailController.h"

#include "lottery/betting/BettingInfo.h"
#include "lottery/screens/cobuy/CoBuyJoin.h"
#include "lottery/screens/common/LotteryScreenFrame.h"
#include "lottery/screens/common/UIFactories.h"
#include "lottery/service/LotteryUser.h"
#include "lottery/service/OrderCreation.h"
#include "lottery/service/SchemeDetail.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringFormat.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/NavigationItem.h"

namespace zm::lottery {
namespace {

constexpr fnd::Logger kLog("lottery.cobuy");

// The search resumes behind the inserted text, so a replacement is never scanned again, even if it
// contained the searched text.
void replaceAll(std::string& text, std::string_view from, std::string_view to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

rt::Ref<CPChooseBallAndTeamDetailController> CPChooseBallAndTeamDetailController::create() {
    return ui::makeRef<CPChooseBallAndTeamDetailController>();
}

// Neither call needs a shared reference to this object, which could no longer be obtained during
// destruction.
CPChooseBallAndTeamDetailController::~CPChooseBallAndTeamDetailController() {
    stopWaiting();
    cancelRequests();
}

rt::Ref<CPChooseBallAndTeamDetailController> CPChooseBallAndTeamDetailController::selfRef() {
    return std::static_pointer_cast<CPChooseBallAndTeamDetailController>(self());
}

// A plain text replacement is enough here: in JSON the two separators can only occur inside
// strings, so the structure around them is not touched.
std::string CPChooseBallAndTeamDetailController::scriptLiteral(const fnd::Value& value) {
    std::string text = fnd::Json::write(value);
    replaceAll(text, "\u2028", "\\u2028");
    replaceAll(text, "\u2029", "\\u2029");
    return text;
}

void CPChooseBallAndTeamDetailController::viewDidLoad() {
    auto self = selfRef();
    loadNavBackground(*this);
    setNavTitle(*this, std::string(kTitle));
    navigationItem()->setLeftBarButtonItem(
        navLeftButtonWithTitle(std::string(kCloseTitle), weakAction(self, &CPChooseBallAndTeamDetailController::close)));
    view()->setBackgroundColor(gfx::Color::patternImage(lotteryImage("lottery_backgound_common")));
    gfx::Rect frame = view()->bounds();
    frame.size.height -= 44;
    m_webView = ui::WebView::create(frame);
    m_webView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    // The delegate is weak because the controller owns the web view; a strong reference back would
    // keep both alive for good.
    m_webView->setDelegate(rt::Weak<ui::WebViewDelegate>(std::static_pointer_cast<ui::WebViewDelegate>(self)));
    view()->addSubview(m_webView);
}

void CPChooseBallAndTeamDetailController::viewWillAppear(bool) {
    stopWaiting();
    cancelRequests();
    // The flags and answers are cleared before the load and the requests start, so that a quick
    // callback is not wiped out afterwards.
    m_loadFinished = false;
    m_loadFailed = false;
    m_chooseNumJsonStr.reset();
    m_chooseTeamJsonStr.reset();
    const std::string page = fnd::Paths::join(fnd::Paths::bundleFolder(), std::string(kPage) + ".html");
    m_webView->loadRequest(net::HttpRequest("file://" + page));

    const BettingInfo& bet = BettingInfo::sharedBettingInfo();
    const CPCooperateBettingInfo& plan = CoBuyJoin::plan();
    auto req = std::make_shared<ChooseNumberOrTeamDetailReq>();
    req->issue_id = std::to_string(plan.issueID);
    req->order_id = std::to_string(plan.unitedId);
    req->order_type = "1";
    req->db_type = std::to_string(plan.dbType);
    req->lottery_type = std::to_string(bet.lotteryType());
    req->user_id = std::to_string(ZMLoginUser::sharedInstance().caipiaoUserId());

    showLoadingViewWithText(*this, kLoading);
    auto w = rt::Weak<CPChooseBallAndTeamDetailController>(selfRef());
    // Both requests share the same handlers; the flag travels with each callback and selects the
    // operation and the text it belongs to.
    const auto send = [&](bool numbers) {
        auto done = [w, numbers](std::string text) {
            if (auto s = w.lock())
                s->answerArrived(numbers, text);
        };
        auto failed = [w, numbers](const LotteryError& error) {
            if (auto s = w.lock())
                s->requestFailed(numbers, error);
        };
        auto engine = HttpEngine::httpEnging();
        return numbers ? engine->GetChooseNumDetailJsonStr(req, done, failed) : engine->GetChooseTeamDetailJsonStr(req, done, failed);
    };
    // One answer is awaited for an ordinary plan and two for a sports plan, whose matches come
    // separately.
    m_blockCount = 1;
    m_getChooseNumOperation = send(true);
    if (bet.isPickspal()) {
        m_blockCount = 2;
        m_getChooseTeamOperation = send(false);
    }
}

void CPChooseBallAndTeamDetailController::answerArrived(bool numbers, const std::string& text) {
    (numbers ? m_getChooseNumOperation : m_getChooseTeamOperation).reset();
    (numbers ? m_chooseNumJsonStr : m_chooseTeamJsonStr) = text;
    // For a sports plan the first answer takes the count from 2 to 1 and loadDataFinished returns
    // at once; the second takes it to 0 and lets the page be filled. The order of arrival does not
    // matter.
    --m_blockCount;
    loadDataFinished();
}

// The count is left as it is on purpose of the logic in loadDataFinished: it then never reaches 0
// in this appearance, so an answer to the other request cannot fill half a page.
void CPChooseBallAndTeamDetailController::requestFailed(bool numbers, const LotteryError& error) {
    error.showAlertWithDefMsg(std::nullopt);
    (numbers ? m_getChooseNumOperation : m_getChooseTeamOperation).reset();
    hideLoadingView();
}

void CPChooseBallAndTeamDetailController::loadDataFinished() {
    // Drops the current timer first, so that at most one is pending however often this is called.
    stopWaiting();
    if (m_blockCount != 0)
        return;
    if (!m_loadFinished) {
        // Checked before a new wait is set up; otherwise a page that cannot load would be polled
        // for ever.
        if (m_loadFailed) {
            hideLoadingView();
            return;
        }
        m_wait = fnd::MainLoop::main().postAfter(kRetryDelay, [w = rt::Weak<CPChooseBallAndTeamDetailController>(selfRef())] {
            if (auto s = w.lock())
                s->loadDataFinished();
        });
        return;
    }
    // Hidden before parsing, so the loading view also goes away when an answer turns out to be
    // unusable.
    hideLoadingView();
    const auto numbers = fnd::Json::parse(m_chooseNumJsonStr.value_or(""));
    std::optional<fnd::Result<fnd::Value>> matches;
    if (m_chooseTeamJsonStr)
        matches = fnd::Json::parse(*m_chooseTeamJsonStr);
    if (!numbers.ok() || (matches && !matches->ok())) {
        kLog.warning("a scheme answer is not JSON: the page stays empty");
        return;
    }
    // An ordinary plan with the answer {"a":1} gives showpage(0,{"a":1},0); where the last 0
    // stands in for the matches. A sports plan passes 1 first and its matches last.
    const std::string script = fnd::stringWithFormat("showpage(%d,%@,%@);", BettingInfo::sharedBettingInfo().isPickspal() ? 1 : 0,
                                                     scriptLiteral(*numbers), matches ? scriptLiteral(**matches) : std::string("0"));
    ++m_showpageCalls;
    (void)m_webView->stringByEvaluatingJavaScriptFromString(script);
}

// Only sets the flag. If the answers are already in, the pending timer notices it within
// kRetryDelay; if not, the last answer finds it set.
void CPChooseBallAndTeamDetailController::webViewDidFinishLoad(ui::WebView&) { m_loadFinished = true; }

void CPChooseBallAndTeamDetailController::webViewDidFailLoadWithError(ui::WebView&, const fnd::Error&) {
    m_loadFailed = true;
    // With answers outstanding nothing needs doing yet, since the last one will see m_loadFailed.
    // With none left, this call ends the wait at once.
    if (m_blockCount == 0)
        loadDataFinished();
}

void CPChooseBallAndTeamDetailController::stopWaiting() {
    if (m_wait)
        m_wait->invalidate();
    m_wait.reset();
}

void CPChooseBallAndTeamDetailController::cancelRequests() {
    // Loops over the addresses of the members, so that reset() clears the members themselves and
    // not copies.
    for (auto* operation : {&m_getChooseNumOperation, &m_getChooseTeamOperation}) {
        if (*operation)
            (*operation)->cancel();
        operation->reset();
    }
}

void CPChooseBallAndTeamDetailController::close() {
    // The retry timer would otherwise go on polling for as long as something keeps the controller
    // alive.
    stopWaiting();
    cancelRequests();
    hideLoadingView();
    dismissViewControllerAnimated(true);
}

}  // namespace zm::lottery
