#pragma once
// The chosen numbers page ("选号方案") of the plan in the co-buy part of the shared bet: the bundle page
// "lottery_choose_numDetail" filled by its script function showpage(sports, numbers, matches) once the
// plan's numbers answer (and, for a sports plan, its matches answer) are in and the page has loaded. Each
// answer is parsed and written into the call as a JSON value, never pasted as text. A failed request or
// page load, or closing the page, ends the waiting.

#include "lottery/service/HttpEngine.h"

#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"

#include <memory>
#include <optional>
#include <string>

namespace fnd {
class Timer;
class Value;
}

namespace zm::lottery {

class CPChooseBallAndTeamDetailController : public ui::ViewController, public ui::WebViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "CPChooseBallAndTeamDetailController";
    static constexpr const char* kTitle = "选号方案";
    static constexpr const char* kCloseTitle = "关闭";
    static constexpr const char* kPage = "lottery_choose_numDetail";
    static constexpr const char* kLoading = "正在载入...";
    static constexpr double kRetryDelay = 0.5;

    static rt::Ref<CPChooseBallAndTeamDetailController> create();
    ~CPChooseBallAndTeamDetailController() override;

    // A JSON value as script text: the writer's output with the two line separators escaped, which a
    // script's string may not hold raw.
    static std::string scriptLiteral(const fnd::Value& value);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void close();
    // Calls showpage once every answer is in and the page has loaded; waits 0.5 s at a time for the page.
    void loadDataFinished();

    // ui::WebViewDelegate
    void webViewDidFinishLoad(ui::WebView& webView) override;
    void webViewDidFailLoadWithError(ui::WebView& webView, const fnd::Error& error) override;

    const rt::Ref<ui::WebView>& webView() const { return m_webView; }
    const std::optional<std::string>& chooseNumJsonStr() const { return m_chooseNumJsonStr; }
    const std::optional<std::string>& chooseTeamJsonStr() const { return m_chooseTeamJsonStr; }
    bool loadFinished() const { return m_loadFinished; }
    int blockCount() const { return m_blockCount; }
    bool isWaiting() const { return m_wait != nullptr; }
    int showpageCalls() const { return m_showpageCalls; }

protected:
    CPChooseBallAndTeamDetailController() = default;

private:
    rt::Ref<CPChooseBallAndTeamDetailController> selfRef();
    void answerArrived(bool numbers, const std::string& text);
    void requestFailed(bool numbers, const LotteryError& error);
    void stopWaiting();
    void cancelRequests();

    rt::Ref<ui::WebView> m_webView;
    rt::Ref<LotteryOperation> m_getChooseNumOperation;
    rt::Ref<LotteryOperation> m_getChooseTeamOperation;
    std::optional<std::string> m_chooseNumJsonStr;
    std::optional<std::string> m_chooseTeamJsonStr;
    bool m_loadFinished = false;
    bool m_loadFailed = false;
    int m_blockCount = 0;
    int m_showpageCalls = 0;
    std::shared_ptr<fnd::Timer> m_wait;
};

}  // namespace zm::lottery
