/*
 * Posts the item's text, with or without a picture, as a Weibo status and turns the answers into
 * the base sharer's reports. A send validates first, reports its start, then takes the text or the
 * picture path; both build on the same status request and end in the same two ticket handlers. A
 * refused answer becomes an error that keeps the parsed JSON, which the failure delegate later
 * searches to tell revoked access from other failures.
 */
#include "sharing/PXWSina.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "sharing/TSMutableString.h"

namespace zm::sharing {

// These addresses are fixed at construction, while status and lookup requests read the base
// setting again each time.
PXWSina::PXWSina() {
    configure("sharing.sina");
    m_serviceStr = kServiceFlagSina;
    m_authorizeURL = apiUrl("/oauth/authorize");
    m_requestURL = apiUrl("/oauth/request_token");
    m_accessURL = apiUrl("/oauth/access_token");
    m_accountURL = apiUrl("/users/show");
}

std::string PXWSina::apiUrl(const char* path) const {
    return fnd::Settings::shared().stringValue("sharing.sina.apiBase") + path;
}

void PXWSina::promptAuthorization() {
    // The first branch names PXWSharer explicitly to bypass the PXWOAuthSharer version.
    if (m_xAuth)
        PXWSharer::promptAuthorization();
    else
        PXWOAuthSharer::promptAuthorization();
}

bool PXWSina::validate() const {
    // Counts UTF-16 units, not bytes: 140 Chinese characters pass although they take 420 bytes in
    // UTF-8, while 71 emoji of two units each make 142 and fail. An empty text passes, a missing
    // one does not.
    return item()->text && fnd::utf16Length(*item()->text) <= kPXWMaxStatusLength;
}

bool PXWSina::send() {
    if (!validate()) {
        if (!shareFormFieldsForType(item()->shareType).empty())
            show();
        // Leaves before sendDidStart(), so a rejected item never reports a start.
        return false;
    }
    sendDidStart();
    if (item()->shareType == PXWShareImage)
        sendImage();
    else
        sendStatus();
    return true;
}

// An answer without the service's own text (a failing server's page) gets the kit's.
PXWError PXWSina::serviceError(const std::vector<std::uint8_t>& answer) {
    const fnd::Value json = fnd::Json::read(std::string(answer.begin(), answer.end()));
    const std::string text = json["error"].stringValue();
    return PXWError{kPXWServiceErrorDomain, static_cast<int>(json["error_code"].intValue()),
                    text.empty() ? "服务暂时不可用，请稍后再试" : text, json};
}

OAMutableURLRequest PXWSina::statusRequest(const char* path) const {
    auto request = apiRequest(TSMutableString::urlEncode(apiUrl(path)), "POST");
    request.setParameters({{"status", item()->text.value_or("")}});
    return request;
}

void PXWSina::fetchStatus(OAMutableURLRequest request) {
    fetch(std::move(request),
          [](PXWOAuthSharer& self, const OAServiceTicket& ticket, const std::vector<std::uint8_t>& data) {
              static_cast<PXWSina&>(self).sendStatusTicketFinishedWithData(ticket, data);
          },
          [](PXWOAuthSharer& self, const OAServiceTicket& ticket, const std::optional<PXWError>& error) {
              static_cast<PXWSina&>(self).sendStatusTicketFailedWithError(ticket, error);
          });
}

void PXWSina::sendStatus() {
    fetchStatus(statusRequest("/statuses/update.json"));
}

void PXWSina::sendImage() {
    auto request = statusRequest("/statuses/upload.json");
    request.prepare();  // the signature covers the text, not the picture
    const auto jpeg = compressJPEGImageWithCompression(0.9);
    prepareRequestWithMultipartFormDataAndContentKey(request, jpeg.value_or(std::vector<std::uint8_t>{}), "status");
    fetchStatus(std::move(request));
}

void PXWSina::sendStatusTicketFinishedWithData(const OAServiceTicket& ticket, const std::vector<std::uint8_t>& data) {
    if (ticket.didSucceed) {
        sendDidFinish();
        return;
    }
    PXWError error = serviceError(data);
    setLastError(error);
    hideActivityView();
    // A refused token travels on as shouldRelogin, which lets the failure handling ask for a new
    // sign-in.
    sendDidFailWithError(error, ticket.tokenRefused());
}

void PXWSina::sendStatusTicketFailedWithError(const OAServiceTicket&, const std::optional<PXWError>& error) {
    hideActivityView();
    sendDidFailWithError(error.value_or(PXW::error("分享时发生错误")));
}

void PXWSina::accountWithUserId(const std::string& userId, std::function<void()> done) {
    // The caller waits on done(), so an empty id, a failed request and an answer without a name
    // must run it too. The stored account name changes only when the answer holds a string "name".
    if (userId.empty()) {
        done();
        return;
    }
    auto request = apiRequest(TSMutableString::urlEncode(apiUrl("/users/show.json")), "POST");
    request.setParameters({{"user_id", userId}});
    sendDidStart();
    fetch(std::move(request),
          [done](PXWOAuthSharer& self, const OAServiceTicket&, const std::vector<std::uint8_t>& data) {
              const fnd::Value json = fnd::Json::read(std::string(data.begin(), data.end()));
              if (json.isDictionary()) {
                  if (auto name = json["name"].asString())
                      PXW::setAuthValueForKeyForSharer(*name, "account", self.sharerId());
              }
              done();
          },
          [done](PXWOAuthSharer&, const OAServiceTicket&, const std::optional<PXWError>&) { done(); });
}

void PXWSina::sharerFailedWithErrorShouldRelogin(PXWSharer& sharer, const PXWError& error, bool shouldRelogin) {
    if (error.userInfo["error"].stringValue().find("accessor was revoked") == std::string::npos) {
        handleFailure(sharer, error, shouldRelogin);
        return;
    }
    hideActivityView();
    const std::string className = sharerId();
    // The login must go before the share restarts, or the new sharer could still find the revoked
    // token.
    PXW::logoutOfService(className);
    auto again = item();
    // Captures the class name and the item rather than this, since the posted block runs later and
    // this sharer may be gone by then.
    fnd::MainLoop::main().post([className, again] { PXWSharer::shareItem(className, again); });
}

}  // namespace zm::sharing
