/*
 * Fetches one nick's presence digit over HTTP and keeps it as a yes or no. getContactStatus starts
 * the load, requestForLoad supplies the request, and requestDidFinishLoad reads the digit. The
 * status is set before the base class finishes its part, so code run from there sees the new
 * value.
 */
#include "messaging/chat/ZMQuilloContactStatusModel.h"

#include "messaging/chat/MessengerAccess.h"

#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/net/HttpResponse.h"

namespace zm::msg {

namespace {

// The status digit's place in the answer.
constexpr std::size_t kPresenceStatusIndex = 10;

}  // namespace

ui::Ref<ZMQuilloContactStatusModel> ZMQuilloContactStatusModel::createWithContactNickName(std::string nick) {
    return ui::makeRef<ZMQuilloContactStatusModel>(std::move(nick));
}

void ZMQuilloContactStatusModel::getContactStatus() {
    if (isLoading())
        cancel();
    setCacheExpirationAge(0);
    load(ui::ModelCachePolicyNetwork, false);
}

std::optional<net::HttpRequest> ZMQuilloContactStatusModel::requestForLoad(bool) {
    return net::HttpRequest(fnd::Settings::shared().stringValue(kPresenceServiceSetting) + kPresencePath +
                            "?beginnum=0&site=" + kQuilloSite + "&charset=utf-8&uids=" +
                            fnd::percentEscapeQuery(m_contactNickName));
}

void ZMQuilloContactStatusModel::requestDidFinishLoad(const net::HttpResponse& response) {
    const std::string text(response.body.begin(), response.body.end());
    // Invalid UTF-8 also keeps the old status. An answer of 11 UTF-16 units passes, since 11 > 10;
    // a '3' in last place then means online, a '0' or a letter offline.
    if (fnd::isValidUtf8(text) && fnd::utf16Length(text) > kPresenceStatusIndex) {
        const auto status = fnd::characterAtIndex(text, kPresenceStatusIndex);
        m_online = status && *status >= u'1' && *status <= u'9';
    }
    ui::URLRequestModel::requestDidFinishLoad(response);
}

}  // namespace zm::msg
