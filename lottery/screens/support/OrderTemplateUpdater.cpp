/*
 * Decides when the order page's package must be fetched, then fetches and installs it.
 * viewWillAppear and the configuration observer both lead to updateOrdersCaches, which vets the
 * announced address and starts a download; its success callback runs installPackage, and its
 * failure callback runs downloadFailed. The operation held in m_updateFileCache marks a download
 * in flight, so both callbacks clear it. The installed template and the working folder share one
 * parent, and a package reaches the installed place only by a rename after it has been unpacked
 * and checked.
 */
#include "lottery/screens/support/OrderTemplateUpdater.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/ZipArchive.h"

namespace zm::lottery {

namespace {

constexpr fnd::Logger kLog{"lottery.template"};
constexpr const char* kDomain = "lottery.template";
constexpr const char* kPageName = "orderDetail.html";
// 32 MiB (32 × 1,048,576 = 33,554,432 bytes), the bound given when the downloaded package is read
// into memory for its digest.
constexpr std::uint64_t kMaxPackageBytes = std::uint64_t{32} << 20;
// A page with its scripts, styles and pictures: generous, and still far from filling a phone.
constexpr fnd::ZipLimits kTemplateLimits{.entryBytes = std::uint64_t{16} << 20,
                                         .totalBytes = std::uint64_t{64} << 20,
                                         .entries = 500};

std::string orderDetailFolder() {
    return fnd::Paths::join(fnd::Paths::documentsFolder(), "ZMLottery/orderDetail");
}

fnd::Error templateError(int code, std::string message) {
    return fnd::makeError(kDomain, code, std::move(message));
}

// "js/order.js" gives "js"; a name without a slash, such as "order.js", gives the empty text,
// meaning the entry lies directly in the folder.
std::string parentOf(const std::string& name) {
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

// Writes one entry below the folder; its name has been checked.
bool unpackEntry(const std::string& folder, const fnd::ZipEntry& entry) {
    const std::string target = fnd::Paths::join(folder, entry.name);
    // A ZIP archive marks a folder entry by a trailing slash; it has no bytes to write.
    if (entry.name.ends_with('/'))
        return fnd::createDirectory(target).ok();
    // An archive need not list a folder before the files in it, so the parent is made here as
    // well.
    const std::string parent = parentOf(entry.name);
    if (!parent.empty() && !fnd::createDirectory(fnd::Paths::join(folder, parent)).ok())
        return false;
    return fnd::writeFileAtomically(target, entry.bytes).ok();
}

// Schemes and host names do not depend on case, so "HTTP" and "http" must count as equal.
bool sameText(const std::string& a, const std::string& b) {
    return fnd::compare(a, b, fnd::CompareOptions::CaseInsensitive) == 0;
}

}  // namespace

// The constructor is private so that each updater is owned by a Ref from the start;
// shared_from_this and weak_from_this depend on that.
Ref<OrderTemplateUpdater> OrderTemplateUpdater::create(OrderTemplateHandlers handlers, Ref<HttpEngine> engine) {
    return Ref<OrderTemplateUpdater>(new OrderTemplateUpdater(std::move(handlers), std::move(engine)));
}

OrderTemplateUpdater::OrderTemplateUpdater(OrderTemplateHandlers handlers, Ref<HttpEngine> engine)
    : m_handlers(std::move(handlers)), m_engine(std::move(engine)) {}

OrderTemplateUpdater::~OrderTemplateUpdater() {
    // The configuration helper holds its observers weakly; only the download needs stopping.
    if (m_updateFileCache)
        m_updateFileCache->cancel();
}

std::string OrderTemplateUpdater::templateFolder() {
    return fnd::Paths::join(orderDetailFolder(), "orderDetail");
}

std::string OrderTemplateUpdater::templatePagePath() {
    return fnd::Paths::join(templateFolder(), kPageName);
}

std::string OrderTemplateUpdater::downloadFolder() {
    return fnd::Paths::join(orderDetailFolder(), "tmp");
}

// Looks at the page alone; a missing script or style beside it does not count as a loss.
bool OrderTemplateUpdater::loseFile() const {
    return !fnd::fileExists(templatePagePath());
}

// Calling an empty std::function throws, and each handler may be left empty, hence the test.
void OrderTemplateUpdater::call(const std::function<void()>& handler) {
    if (handler)
        handler();
}

void OrderTemplateUpdater::viewWillAppear() {
    auto& helper = CPFunctionHelper::shareInstance();
    if (helper.isNeedLoadInfo()) {
        // Registered before the load starts, so that its end cannot be missed. The update then
        // continues in CPFunctionHelperDidLoadFinish.
        helper.registerToObserver(shared_from_this());
        helper.loadInfo();
        return;
    }
    if (helper.isNeedResetOrderCache() || loseFile())
        updateOrdersCaches();
}

void OrderTemplateUpdater::CPFunctionHelperDidLoadFinish(CPFunctionHelper& helper) {
    if (helper.isNeedResetOrderCache())
        updateOrdersCaches();
}

// The package must come from the same scheme, host and port as the service itself. An address that
// does not parse or has no host is refused.
bool OrderTemplateUpdater::isServicePackageUrl(const std::string& url) const {
    const auto package = fnd::Url::urlWithString(url);
    const auto service = fnd::Url::urlWithString((m_engine ? m_engine : HttpEngine::httpEnging())->serviceBase());
    if (!package || !service || !package->host() || !service->host())
        return false;
    return sameText(package->scheme(), service->scheme()) && sameText(*package->host(), *service->host()) &&
           package->port() == service->port();
}

void OrderTemplateUpdater::updateOrdersCaches() {
    // Shown before the address is checked, because a refusal also goes through downloadFailed,
    // which hides the view again.
    call(m_handlers.showLoadingView);
    const auto& helper = CPFunctionHelper::shareInstance();
    const std::string url = helper.orderDownloadUrl();
    const std::string fileName = helper.orderCompressFileName();
    // The file name becomes the last part of the destination path, so it must be a single safe
    // name without any slash; otherwise the download could land outside the working folder.
    if (!isServicePackageUrl(url) || !fnd::zipEntryNameIsSafe(fileName) || fileName.find('/') != std::string::npos) {
        kLog.warning("refused the announced order-page package address");
        // This code is neither of the two that downloadFailed treats specially, so the user gets
        // the plain alert.
        downloadFailed(LotteryError::withCode(kTransportFailed));
        return;
    }
    (void)fnd::createDirectory(templateFolder());
    (void)fnd::createDirectory(downloadFolder());
    m_getOrderType = kTemplateOrderType;
    // The earlier download is stopped first, since both could be writing to the same destination.
    if (m_updateFileCache)
        m_updateFileCache->cancel();
    m_updateFileCache.reset();

    const std::string destination = fnd::Paths::join(downloadFolder(), fileName);
    // The updater holds the operation, and the operation's callbacks refer back to the updater. A
    // weak reference avoids that cycle and lets a late callback find the updater gone.
    const Weak<OrderTemplateUpdater> weak = weak_from_this();
    auto engine = m_engine ? m_engine : HttpEngine::httpEnging();
    m_updateFileCache = engine->downloadFileWithUrl(
        url, destination,
        [weak, destination] {
            const auto self = weak.lock();
            if (!self)
                return;
            call(self->m_handlers.hideLoadingView);
            // Cleared before the installation, so isDownloading already answers no while the
            // package is unpacked.
            self->m_updateFileCache.reset();
            // A package that cannot be installed is only logged. The user sees no alert, and the
            // template already in place goes on being used.
            if (const fnd::Status installed = self->installPackage(destination); !installed.ok())
                kLog.warning("order-page package not installed: %s", installed.error().message);
        },
        [weak](const LotteryError& error) {
            if (const auto self = weak.lock()) {
                self->m_updateFileCache.reset();
                self->downloadFailed(error);
            }
        });
}

// Two error codes lead the user to the step that is lacking, the real-name form or the login;
// every other code gives the general alert. showAlert takes a text, so it is tested here instead
// of going through call.
void OrderTemplateUpdater::downloadFailed(const LotteryError& error) {
    call(m_handlers.hideLoadingView);
    if (error.code == kNeedLotteryUserDetail)
        call(m_handlers.showRealNameForm);
    else if (error.code == kUnauthorizedUser)
        call(m_handlers.showLogin);
    else if (m_handlers.showAlert)
        m_handlers.showAlert(kDownloadFailedText);
}

// The order is fixed: digest, unpacking, page check, swap, version. Each failure before the swap
// returns with the installed template untouched.
fnd::Status OrderTemplateUpdater::installPackage(const std::string& archivePath) {
    auto& helper = CPFunctionHelper::shareInstance();
    const auto bytes = fnd::readFile(archivePath, kMaxPackageBytes);
    if (!bytes.ok())
        return templateError(1, "package unreadable");
    if (!helper.isPublishedPackage(*bytes))
        return templateError(2, "package does not match the announced digest");

    // The staging folder is emptied first, so that files left by an interrupted run cannot mix
    // with the new package.
    const std::string staging = fnd::Paths::join(downloadFolder(), "orderDetail");
    (void)fnd::removeItem(staging);
    if (!fnd::createDirectory(staging).ok())
        return templateError(3, "cannot make the unpacking folder");
    // Holds the first reason an entry was turned down. It stays apart from the archive's own
    // status, because the walk ends early in both cases.
    std::string refusal;
    const fnd::Status unpacked = fnd::zipForEachEntry(
        archivePath,
        [&](const fnd::ZipEntry& entry) {
            // Links are refused along with unsafe names, since a later entry could be written
            // through a link to a place outside the folder. The message uses the printable form of
            // the name, which comes from the archive.
            if (entry.isLink || !fnd::zipEntryNameIsSafe(entry.name))
                refusal = "refused entry " + fnd::zipPrintableName(entry.name);
            else if (!unpackEntry(staging, entry))
                refusal = "cannot write entry " + fnd::zipPrintableName(entry.name);
            return refusal.empty();
        },
        kTemplateLimits);
    if (!unpacked.ok() || !refusal.empty() || !fnd::fileExists(fnd::Paths::join(staging, kPageName))) {
        (void)fnd::removeItem(staging);
        // An error of the archive itself takes precedence; next comes the refusal text, and an
        // empty one here means that only the page was missing.
        if (!unpacked.ok())
            return unpacked;
        return templateError(4, refusal.empty() ? "package has no order page" : refusal);
    }

    // Swap by renames: the old template goes aside, the new one takes its place, the old one goes.
    const std::string installed = templateFolder();
    const std::string aside = fnd::Paths::join(downloadFolder(), "orderDetail.old");
    (void)fnd::removeItem(aside);
    // updateOrdersCaches creates this folder beforehand, so it is normally there, though perhaps
    // empty. The test covers a direct call of installPackage without it.
    const bool hadTemplate = fnd::fileExists(installed);
    if (hadTemplate && !fnd::moveItem(installed, aside).ok()) {
        (void)fnd::removeItem(staging);
        return templateError(5, "cannot move the installed template aside");
    }
    // If this rename fails, the template set aside is moved back before the staging folder is
    // dropped.
    if (!fnd::moveItem(staging, installed).ok()) {
        if (hadTemplate)
            (void)fnd::moveItem(aside, installed);
        (void)fnd::removeItem(staging);
        return templateError(5, "cannot install the new template");
    }
    (void)fnd::removeItem(aside);
    // Recorded only after the swap. Were it recorded earlier, a failed swap would leave the old
    // page counted as current, and the version check would no longer ask for the new one.
    helper.updateNewOrderVersionCode();
    (void)fnd::removeItem(archivePath);
    return fnd::Status::success();
}

}  // namespace zm::lottery
