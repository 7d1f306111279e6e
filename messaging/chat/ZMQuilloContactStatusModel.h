#pragma once
// Asks the messaging presence service whether one nick is online. The answer is text whose eleventh
// character is the status digit; a shorter answer leaves the status as it was. The service's address is
// the setting kPresenceServiceSetting.

#include "platform/ui/URLRequestModel.h"

#include <string>

namespace zm::msg {

inline constexpr const char* kPresenceServiceSetting = "messaging.presenceServiceUrl";
inline constexpr const char* kPresencePath = "/muliuserstatus.aw";

class ZMQuilloContactStatusModel : public ui::URLRequestModel {
public:
    friend struct ui::Access;
    // initWithContactNickName:
    static ui::Ref<ZMQuilloContactStatusModel> createWithContactNickName(std::string nick);

    const std::string& contactNickName() const { return m_contactNickName; }
    bool online() const { return m_online; }
    // Cancels a load still running, then asks the service without any caching.
    void getContactStatus();

protected:
    explicit ZMQuilloContactStatusModel(std::string nick) : m_contactNickName(std::move(nick)) {}
    std::optional<net::HttpRequest> requestForLoad(bool more) override;
    void requestDidFinishLoad(const net::HttpResponse& response) override;

private:
    std::string m_contactNickName;
    bool m_online = false;
};

}  // namespace zm::msg
