#pragma once
// The game context handed from screen to screen: its data access, its downloads, the network state, the
// system version as a number, and the process-wide image-recognition switch (off at every start).

#include <cstdint>
#include <memory>

namespace net {
class Reachability;
}

namespace zm::ar {

class FVDALHelper;
class FVRequestHelper;

class ZMFluvaneHelper {
public:
    // The watcher, a new data-access helper, a new download helper and the system version.
    static std::shared_ptr<ZMFluvaneHelper> create();
    ~ZMFluvaneHelper();
    ZMFluvaneHelper(const ZMFluvaneHelper&) = delete;
    ZMFluvaneHelper& operator=(const ZMFluvaneHelper&) = delete;

    // 0 not reachable, 1 only through the mobile network, 2 through Wi-Fi; asked at each call.
    int networkStatus() const;

    const std::shared_ptr<FVDALHelper>& dalHelper() const { return m_dalHelper; }
    void setDalHelper(std::shared_ptr<FVDALHelper> helper) { m_dalHelper = std::move(helper); }
    const std::shared_ptr<FVRequestHelper>& requestHelper() const { return m_requestHelper; }
    void setRequestHelper(std::shared_ptr<FVRequestHelper> helper) { m_requestHelper = std::move(helper); }
    // "5.1.1" reads as 5.1.
    float iOSVersionFloat() const { return m_iOSVersionFloat; }
    void setIOSVersionFloat(float version) { m_iOSVersionFloat = version; }

    static bool getLocalARStatus();
    static void setLocalARStatus(bool on);

private:
    ZMFluvaneHelper() = default;

    std::shared_ptr<net::Reachability> m_reachability;
    std::shared_ptr<FVDALHelper> m_dalHelper;
    std::shared_ptr<FVRequestHelper> m_requestHelper;
    float m_iOSVersionFloat = 0;
};

}  // namespace zm::ar
