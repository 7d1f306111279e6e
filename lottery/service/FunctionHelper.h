#pragma once
// The lottery service's small configuration for the client (banners, two information texts, a special
// version, and the version, address and SHA-256 of the order-page package), loaded once and told to the
// registered observers; the versions of the package on the phone; and the answers of the version check.

#include "platform/foundation/Value.h"
#include "platform/runtime/Ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace zm::lottery {

using rt::Ref;
using rt::Weak;

class CPFunctionHelper;
class LotteryOperation;

// Both operations are optional: an observer overrides the ones it wants.
class CPFunctionHelperObserver {
public:
    virtual ~CPFunctionHelperObserver() = default;
    virtual void CPFunctionHelperDidLoadFinish(CPFunctionHelper&) {}
    virtual void CPFunctionHelperDidLoadFaild(CPFunctionHelper&) {}
};

class CPFunctionHelper {
public:
    static CPFunctionHelper& shareInstance();

    // Starts a load through the shared engine unless one is running.
    void loadInfo();
    // Observers are held weakly, each at most once, and told in the order they registered.
    void registerToObserver(const Ref<CPFunctionHelperObserver>& observer);
    void removeObserver(const Ref<CPFunctionHelperObserver>& observer);
    void removeAllObserver() { m_observers.clear(); }

    // Yes while none of the six configuration values is present.
    bool isNeedLoadInfo() const;
    // The phone's package version (an integer, 0 when missing) is below the published one.
    bool isNeedResetOrderCache() const;
    // The last path component of the package's address.
    std::string orderCompressFileName() const;
    // The published version becomes the phone's, saved.
    void updateNewOrderVersionCode();
    // The package's bytes match the published SHA-256 ("order_down_sha256"); a package without a published
    // digest matches nothing.
    bool isPublishedPackage(std::string_view bytes) const;

    // Takes the configuration answer ("results" of "api/lottery/lottery_init").
    void applyConfiguration(const fnd::Value& configuration);

    const fnd::Value& bannerImages() const { return m_bannerImages; }
    const std::string& present_info() const { return m_present_info; }
    const std::string& specail_info() const { return m_specail_info; }
    const std::string& specail_version() const { return m_specail_version; }
    const std::string& order_version() const { return m_order_version; }
    const std::string& orderDownloadUrl() const { return m_orderDownloadUrl; }
    const std::string& orderDownloadSha256() const { return m_orderDownloadSha256; }
    const fnd::Value& data() const { return m_data; }
    bool isLoading() const { return m_isLoading; }

private:
    CPFunctionHelper() = default;
    template <class Call>
    void tellObservers(Call call);

    fnd::Value m_bannerImages;
    std::string m_present_info;
    std::string m_specail_info;
    std::string m_specail_version;
    std::string m_order_version;
    std::string m_orderDownloadUrl;
    std::string m_orderDownloadSha256;
    fnd::Value m_data;
    bool m_isLoading = false;
    Ref<LotteryOperation> m_loadHelperOperation;
    std::vector<Weak<CPFunctionHelperObserver>> m_observers;
};

// The versions of the order-page package on the phone, in the standard user defaults.
class CPVersionManager {
public:
    static constexpr const char* kOrderVersionKey = "order_version";
    static constexpr const char* kSpecailVersionKey = "specail_version";
    static constexpr const char* kClientVersionKey = "client_version";
    static constexpr const char* kFirstLaunchKey = "first_launch";

    static CPVersionManager& shareInstance();
    // Reads both versions from the user defaults.
    CPVersionManager();

    const std::string& order_version() const { return m_order_version; }
    void setOrder_version(std::string version) { m_order_version = std::move(version); }
    const std::string& specail_version() const { return m_specail_version; }
    void setSpecail_version(std::string version) { m_specail_version = std::move(version); }
    // Writes both versions (an empty one removes its key).
    void saveToUserDefaults();

    std::string client_version() const;
    bool isFirstLaunch() const;
    void setHasLaunched();
    float systemVersion() const;

private:
    std::string m_order_version;
    std::string m_specail_version;
};

struct Upgrade {
    int mandatory = 0;
    std::string currentVersion;
    std::string message;
    std::string downloadURL;
};

}  // namespace zm::lottery
