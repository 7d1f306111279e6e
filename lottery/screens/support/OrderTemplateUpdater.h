#pragma once
// Keeps the order-detail page template current. The lottery service announces the template's package (an
// address, a version and its SHA-256) in its configuration; the order screen owns one updater, which checks
// when the screen appears and after the configuration has loaded, downloads the package and installs it as
// a whole: unpacked into a fresh folder, checked, swapped in by renames, and only then is the version
// recorded. Any failure keeps the installed template and its version.

#include "lottery/service/FunctionHelper.h"
#include "lottery/service/HttpEngine.h"

#include "platform/foundation/Result.h"

#include <functional>
#include <string>

namespace zm::lottery {

// What the order screen does for the updater. Each may be left empty.
struct OrderTemplateHandlers {
    std::function<void()> showLoadingView;
    std::function<void()> hideLoadingView;
    std::function<void()> showLogin;         // the download was refused with -105
    std::function<void()> showRealNameForm;  // the download was refused with -111
    std::function<void(const std::string&)> showAlert;
};

class OrderTemplateUpdater : public CPFunctionHelperObserver,
                             public std::enable_shared_from_this<OrderTemplateUpdater> {
public:
    static constexpr int kTemplateOrderType = 1103;
    static constexpr const char* kDownloadFailedText = "订单文件下载失败";

    // Null engine: the shared one.
    static Ref<OrderTemplateUpdater> create(OrderTemplateHandlers handlers, Ref<HttpEngine> engine = nullptr);
    ~OrderTemplateUpdater() override;

    // Below the Documents folder: "ZMLottery/orderDetail/orderDetail" (the installed template, its page
    // "orderDetail.html") and "ZMLottery/orderDetail/tmp" (download and unpacking).
    static std::string templateFolder();
    static std::string templatePagePath();
    static std::string downloadFolder();

    bool loseFile() const;
    // The order screen appears: loads the configuration first when it is not there (and updates once it
    // arrives, if the version is newer); otherwise updates when the version is newer or the page is missing.
    void viewWillAppear();
    // Downloads the announced package (cancelling one in flight) and installs it.
    void updateOrdersCaches();
    void CPFunctionHelperDidLoadFinish(CPFunctionHelper& helper) override;

    // 1103 once a download has started, so a refused one is repeated after the login or the form.
    int getOrderType() const { return m_getOrderType; }
    bool isDownloading() const { return m_updateFileCache != nullptr; }

    // Installs a downloaded package: its bytes must match the announced SHA-256; entries must stay inside the
    // folder (no absolute names, "..", backslashes, control characters or links) and within the limits; the
    // template page must be there. Records the announced version after the swap.
    fnd::Status installPackage(const std::string& archivePath);

private:
    OrderTemplateUpdater(OrderTemplateHandlers handlers, Ref<HttpEngine> engine);
    bool isServicePackageUrl(const std::string& url) const;
    void downloadFailed(const LotteryError& error);
    static void call(const std::function<void()>& handler);

    OrderTemplateHandlers m_handlers;
    Ref<HttpEngine> m_engine;
    Ref<LotteryOperation> m_updateFileCache;
    int m_getOrderType = 0;
};

}  // namespace zm::lottery
