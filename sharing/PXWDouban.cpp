/*
 * Turns the item's text into a signed POST of an XML entry and adapts the inherited OAuth sign-in
 * to this service's addresses. send() validates and hands over to sendStatus(), which builds the
 * request with apiRequest() and passes it to fetch(); one of the two ticket handlers then reports
 * the outcome through sendDidFinish() or sendDidFailWithError(). During sign-in the base class
 * calls accountWithUserId() once the access token is held, and its done callback lets the binding
 * go on.
 */
#include "sharing/PXWDouban.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/AlertView.h"
#include "sharing/PXWSina.h"

namespace zm::sharing {

namespace {

constexpr double kDoubanPanelHideDelay = 1.0;

std::string doubanSetting(const char* key) {
    return fnd::Settings::shared().stringValue(std::string("sharing.douban.") + key);
}

// Works character by character on the input, so the ampersands it writes are not escaped again:
// "a<b&c" becomes "a&lt;b&amp;c". Quotes stay as they are, which is valid because the result goes
// into element content, not into an attribute.
std::string escapeXmlText(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string unescapeXmlText(std::string text) {
    // "&amp;" has to stay last. The text "&amp;lt;" stands for a literal "&lt;"; if "&amp;" were
    // replaced first, the "&lt;" it leaves would be turned into "<" by a later pass.
    static const std::pair<const char*, const char*> kEntities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [entity, character] : kEntities)
        text = fnd::stringByReplacingOccurrencesOfString(text, entity, character);
    return text;
}

}  // namespace

PXWDouban::PXWDouban() {
    configure("sharing.douban");
    // The paths below start with a slash, so siteBase and apiBase are expected without a trailing
    // one.
    const std::string site = doubanSetting("siteBase");
    m_authorizeURL = site + "/service/auth/authorize";
    m_requestURL = site + "/service/auth/request_token";
    m_accessURL = site + "/service/auth/access_token";
    m_accountURL = doubanSetting("apiBase") + "/people";
}

void PXWDouban::promptAuthorization() {
    // With xAuth set, the OAuth override is bypassed and the prompt of PXWSharer is used, so no
    // request token is fetched here.
    if (m_xAuth)
        PXWSharer::promptAuthorization();
    else
        PXWOAuthSharer::promptAuthorization();
}

std::string PXWDouban::authorizationPageURL() const {
    // The base URL already carries a query ("?oauth_token=..."), which is why this parameter is
    // joined with "&".
    return PXWOAuthSharer::authorizationPageURL() + "&p=1";
}

bool PXWDouban::validate() const {
    // Length is counted in UTF-16 units, so a character outside the basic plane, such as most
    // emoji, counts as two. A text of exactly kPXWMaxStatusLength units passes; an absent text
    // fails.
    return item()->text && fnd::utf16Length(*item()->text) <= kPXWMaxStatusLength;
}

bool PXWDouban::send() {
    if (!validate()) {
        // An invalid item goes back to the form for correction if its type has form fields;
        // otherwise the call just returns false.
        if (!shareFormFieldsForType(item()->shareType).empty())
            show();
        return false;
    }
    if (item()->shareType != PXWShareImage)
        sendStatus();
    return true;
}

std::string PXWDouban::sayingEntry(const std::string& text) {
    return "<?xml version='1.0' encoding='UTF-8'?><entry xmlns:ns0=\"" + doubanSetting("atomNamespace") +
           "\" xmlns:db=\"" + doubanSetting("doubanNamespace") + "\"><content>" + escapeXmlText(text) +
           "</content></entry>";
}

std::optional<std::string> PXWDouban::titleOfEntry(const std::string& entry) {
    const std::size_t open = entry.find("<title>");
    if (open == std::string::npos)
        return std::nullopt;
    // 7 is the length of "<title>". For "<title>A &amp; B</title>" open is 0, start is 7 and close
    // is 16, so the nine characters "A &amp; B" are cut out and read as "A & B".
    const std::size_t start = open + 7;
    const std::size_t close = entry.find("</title>", start);
    if (close == std::string::npos)
        return std::nullopt;
    return unescapeXmlText(entry.substr(start, close - start));
}

void PXWDouban::sendStatus() {
    auto request = apiRequest(doubanSetting("apiBase") + "/miniblog/saying", "POST");
    request.setValueForHTTPHeaderField("application/atom+xml", "Content-Type");
    request.prepare();  // before the body: the entry is not signed
    request.setHTTPBody(sayingEntry(item()->text.value_or("")), "application/atom+xml");
    sendDidStart();
    fetch(std::move(request),
          [](PXWOAuthSharer& self, const OAServiceTicket& ticket, const std::vector<std::uint8_t>& data) {
              // The downcast holds because fetch() passes back the same object it was called on,
              // which is a PXWDouban here.
              static_cast<PXWDouban&>(self).sendStatusTicketFinishedWithData(ticket, data);
          },
          [](PXWOAuthSharer& self, const OAServiceTicket& ticket, const std::optional<PXWError>& error) {
              static_cast<PXWDouban&>(self).sendStatusTicketFailedWithError(ticket, error);
          });
}

void PXWDouban::sendStatusTicketFinishedWithData(const OAServiceTicket& ticket, const std::vector<std::uint8_t>&) {
    if (ticket.didSucceed) {
        sendDidFinish();
        hideActivityView();
        return;
    }
    // Without a response the error code is 0. tokenRefused() travels along as the relogin flag,
    // separate from the status.
    const int status = ticket.response ? ticket.response->statusCode : 0;
    sendDidFailWithError(PXWError{kPXWServiceErrorDomain, status, "the service refused the saying", {}},
                         ticket.tokenRefused());
}

void PXWDouban::sendStatusTicketFailedWithError(const OAServiceTicket&, const std::optional<PXWError>& error) {
    sendDidFailWithError(error.value_or(PXW::error("分享时发生错误")));
}

void PXWDouban::accountWithUserId(const std::string& userId, std::function<void()> done) {
    // Every path has to end in done(), since the base class finishes the binding there. Without an
    // id there is nothing to look up, and a failed lookup or a reply without a title merely leaves
    // "account" unwritten.
    if (userId.empty()) {
        done();
        return;
    }
    auto request = apiRequest(m_accountURL + "/" + URLEncodedString(userId), "GET");
    request.prepare();
    sendDidStart();
    fetch(std::move(request),
          [done](PXWOAuthSharer& self, const OAServiceTicket&, const std::vector<std::uint8_t>& data) {
              if (auto title = titleOfEntry(std::string(data.begin(), data.end())))
                  PXW::setAuthValueForKeyForSharer(*title, "account", self.sharerId());
              done();
          },
          [done](PXWOAuthSharer&, const OAServiceTicket&, const std::optional<PXWError>&) { done(); });
}

void PXWDouban::sharerFailedWithErrorShouldRelogin(PXWSharer&, const PXWError&, bool) {
    if (quiet())
        return;
    // The captured reference keeps the sharer alive until the delayed hide has run.
    auto self = oauthProtector();
    fnd::MainLoop::main().postAfter(kDoubanPanelHideDelay, [self] { self->hideActivityView(); }, this);
    ui::AlertView::create("错误",
                          fnd::stringWithFormat("分享到%@%@", sharerTitle(),
                                                std::string("发生错误，可能授权已经被取消，请删除帐号后重新授权")),
                          {}, std::string("关闭"))
        ->show();
}

}  // namespace zm::sharing
