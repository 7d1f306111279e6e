/*
 * Loads the service's configuration, keeps it in a shared object and tells observers how the load
 * ended. From it come the banner, the notice texts and the version, address and digest of a
 * downloadable order package. The configured order version is compared with the one kept in the
 * user defaults by a second shared object, which shows whether the order cache is out of date. The
 * parser methods at the end read the configuration, upgrade, push and app list answers.
 */
#include "lottery/service/FunctionHelper.h"

#include "lottery/service/AnswerReading.h"
#include "lottery/service/HttpEngine.h"
#include "lottery/service/LotteryParser.h"
#include "lottery/service/LotteryTypes.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/security/Digest.h"

#include <algorithm>

namespace zm::lottery {

using namespace reading;

namespace {

fnd::UserDefaults& defaults() { return fnd::UserDefaults::standardUserDefaults(); }

// Versions are compared as whole numbers, so "10" is above "9"; compared as text it would be
// below.
int versionNumber(const std::string& version) { return static_cast<int>(fnd::Value(version).intValue()); }

}  // namespace

CPFunctionHelper& CPFunctionHelper::shareInstance() {
    static CPFunctionHelper* shared = new CPFunctionHelper();  // lives until the process ends
    return *shared;
}

// Each observer is locked for the length of its call, so it cannot vanish midway; those already
// gone are skipped. Because a copy is walked, an observer removed during the round is still told
// if it is alive, and one added is told only from the next round.
template <class Call>
void CPFunctionHelper::tellObservers(Call call) {
    const auto observers = m_observers;  // an observer may register or remove others while told
    for (const auto& weak : observers) {
        if (auto observer = weak.lock())
            call(*observer);
    }
}

// A call during a running load does nothing; the caller hears of the running one if it is
// registered. The callbacks keep a plain this, which relies on the shared instance never being
// destroyed.
void CPFunctionHelper::loadInfo() {
    if (m_isLoading)
        return;
    m_isLoading = true;
    m_loadHelperOperation = HttpEngine::httpEnging()->GetFunctionHelper(
        [this](fnd::Value configuration) {
            // The new values are in place and the loading flag is down before observers are told,
            // so they can read the configuration or start another load from the callback.
            applyConfiguration(configuration);
            m_isLoading = false;
            m_loadHelperOperation.reset();
            tellObservers([this](CPFunctionHelperObserver& o) { o.CPFunctionHelperDidLoadFinish(*this); });
        },
        [this](const LotteryError&) {
            tellObservers([this](CPFunctionHelperObserver& o) { o.CPFunctionHelperDidLoadFaild(*this); });
            m_isLoading = false;
            m_loadHelperOperation.reset();
        });
}

// Replaces the whole configuration: a key missing from the new answer empties its field and does
// not keep the old value.
void CPFunctionHelper::applyConfiguration(const fnd::Value& configuration) {
    m_data = configuration;
    m_bannerImages = configuration["banner"];
    m_present_info = textOf(configuration, "present_info");
    m_specail_info = textOf(configuration, "specail_info");
    m_specail_version = textOf(configuration, "specail_version");
    m_order_version = textOf(configuration, "order_version");
    m_orderDownloadUrl = textOf(configuration, "order_down_url");
    m_orderDownloadSha256 = textOf(configuration, "order_down_sha256");
}

// Only a weak reference is kept, so registering does not keep the observer alive and its owner
// must hold it. Registering twice has no effect, and it is told once.
void CPFunctionHelper::registerToObserver(const Ref<CPFunctionHelperObserver>& observer) {
    if (!observer)
        return;
    const bool known = std::any_of(m_observers.begin(), m_observers.end(),
                                   [&](const auto& weak) { return weak.lock() == observer; });
    if (!known)
        m_observers.push_back(observer);
}

void CPFunctionHelper::removeObserver(const Ref<CPFunctionHelperObserver>& observer) {
    // Clears out observers that no longer exist along with the given one. With a null argument it
    // only does that clearing.
    std::erase_if(m_observers, [&](const auto& weak) {
        auto held = weak.lock();
        return !held || held == observer;
    });
}

// True while none of these fields has a value. An answer that left all of them empty therefore
// counts as not loaded.
bool CPFunctionHelper::isNeedLoadInfo() const {
    return m_bannerImages.isNull() && m_present_info.empty() && m_specail_info.empty() && m_specail_version.empty() &&
           m_order_version.empty() && m_orderDownloadUrl.empty();
}

// With 3 stored and 4 configured the cache must be reset; with equal numbers, or a higher stored
// one, it is kept.
bool CPFunctionHelper::isNeedResetOrderCache() const {
    return versionNumber(CPVersionManager::shareInstance().order_version()) < versionNumber(m_order_version);
}

// The query and fragment are cut first, since a slash inside them would otherwise be taken for the
// last one of the path. "/pkg/order.zip?v=2/3" gives "order.zip"; a path that ends in a slash
// gives an empty name.
std::string CPFunctionHelper::orderCompressFileName() const {
    const std::string path = m_orderDownloadUrl.substr(0, m_orderDownloadUrl.find_first_of("?#"));
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Records the configured version as the stored one and saves it, after which isNeedResetOrderCache
// no longer asks for a reset for this version. Call it only once the cache matches that version.
void CPFunctionHelper::updateNewOrderVersionCode() {
    CPVersionManager& versions = CPVersionManager::shareInstance();
    versions.setOrder_version(m_order_version);
    versions.saveToUserDefaults();
}

// Without a published digest no package is accepted.
bool CPFunctionHelper::isPublishedPackage(std::string_view bytes) const {
    if (m_orderDownloadSha256.empty())
        return false;
    std::string expected = m_orderDownloadSha256;
    // The digests are compared as exact text, so one published in capitals is lowered first:
    // "AB12" becomes "ab12". The unsigned char matters because tolower is undefined for negative
    // values.
    std::transform(expected.begin(), expected.end(), expected.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return sec::sha256Hex(bytes) == expected;
}

CPVersionManager& CPVersionManager::shareInstance() {
    static CPVersionManager* shared = new CPVersionManager();  // lives until the process ends
    return *shared;
}

// A key that was never stored reads as an empty version.
CPVersionManager::CPVersionManager()
    : m_order_version(defaults().stringForKey(kOrderVersionKey).value_or(std::string())),
      m_specail_version(defaults().stringForKey(kSpecailVersionKey).value_or(std::string())) {}

void CPVersionManager::saveToUserDefaults() {
    // An empty version removes its key, so nothing stale is left behind and the next start reads
    // it as empty again.
    const auto save = [](const std::string& value, const char* key) {
        if (value.empty())
            defaults().removeObjectForKey(key);
        else
            defaults().setObjectForKey(value, key);
    };
    save(m_order_version, kOrderVersionKey);
    save(m_specail_version, kSpecailVersionKey);
    (void)defaults().synchronize();
}

std::string CPVersionManager::client_version() const {
    return defaults().stringForKey(kClientVersionKey).value_or(std::string());
}

// A missing key also differs from "launched", so this is true until setHasLaunched has been
// called.
bool CPVersionManager::isFirstLaunch() const { return defaults().stringForKey(kFirstLaunchKey) != "launched"; }

void CPVersionManager::setHasLaunched() { defaults().setObjectForKey("launched", kFirstLaunchKey); }

// Only the leading number counts: "7.1.2" gives about 7.1. As a float it suits comparisons by
// range rather than for equality.
float CPVersionManager::systemVersion() const {
    return static_cast<float>(fnd::Value(fnd::Device::current().systemVersion()).realValue());
}

LotteryResult<fnd::Value> LotteryParser::getCPFuncionHelperInfo(std::string_view answer) { return RootPareser(answer); }

LotteryResult<Ref<Upgrade>> LotteryParser::checkUpgrade(std::string_view answer) {
    auto results = RootPareser(answer);
    if (!results)
        return results.error();
    auto upgrade = std::make_shared<Upgrade>();
    upgrade->mandatory = intOf(*results, "mandatory");
    upgrade->message = textOf(*results, "changes");
    upgrade->currentVersion = textOf(*results, "current_version");
    upgrade->downloadURL = textOf(*results, "download_url");
    return upgrade;
}

// Hands on the raw value under the key, which is null when the answer has none; the caller has to
// test for that.
LotteryResult<fnd::Value> LotteryParser::pushSubscribePareser(std::string_view answer) {
    auto results = RootPareser(answer);
    if (!results)
        return results.error();
    return (*results)["subscribe_status"];
}

// A missing count reads as 0 and is not reported as an error.
LotteryResult<int> LotteryParser::pushReadCountPareser(std::string_view answer) {
    auto results = RootPareser(answer);
    if (!results)
        return results.error();
    return intOf(*results, "read_count");
}

LotteryResult<Ref<AppRecords>> LotteryParser::freindshipRecommend(std::string_view answer) {
    auto results = RootPareser(answer);
    if (!results)
        return results.error();
    const fnd::Array& entries = arrayOf(*results, "appStoreList");
    // An empty list is a success that holds a null reference, so callers must check the reference
    // as well as the error.
    if (entries.empty())
        return Ref<AppRecords>();
    auto records = std::make_shared<AppRecords>();
    records->appSum = static_cast<int>(entries.size());
    for (const fnd::Value& e : entries) {
        auto app = std::make_shared<AppRecord>();
        app->appName = textOf(e, "appName");
        app->appDesc = textOf(e, "appDesc");
        app->appId = textOf(e, "appId");
        app->iconURL = textOf(e, "appIcon");
        app->appLink = textOf(e, "appLink");
        records->appList.push_back(std::move(app));
    }
    return records;
}

}  // namespace zm::lottery
