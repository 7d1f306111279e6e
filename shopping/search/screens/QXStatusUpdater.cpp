/*
 * Keeps at most one presence question open and applies its answer to the button that was passed
 * with it. A call goes through the shared instance: ask stores the nick and the button,
 * requestForLoad turns the nick into an address, and a finished or failed load clears both fields
 * before the base class takes over.
 */
#include "shopping/search/screens/QXStatusUpdater.h"

#include "shell/common/ImageCategories.h"

#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/net/HttpResponse.h"

namespace zm {

const ui::Ref<QXStatusUpdater>& QXStatusUpdater::shareUpdater() {
    static const ui::Ref<QXStatusUpdater> shared = ui::makeRef<QXStatusUpdater>();
    return shared;
}

void QXStatusUpdater::requestQXStatus(const std::string& nick, const ui::Ref<ui::Button>& button) {
    shareUpdater()->ask(nick, button);
}

void QXStatusUpdater::ask(const std::string& nick, const ui::Ref<ui::Button>& button) {
    // The question under way is dropped with its answer: only the latest button may change.
    if (isLoading())
        cancel();
    // Stored after the cancel and before load, because requestForLoad reads m_nick to build the
    // address.
    m_button = button;
    m_nick = nick;
    setCacheExpirationAge(0);
    load(ui::ModelCachePolicyNetwork, false);
}

std::string QXStatusUpdater::statusOfAnswer(const std::string& text) {
    // Index 10 needs at least 11 units, so an answer of exactly 10 already counts as "0".
    if (!fnd::isValidUtf8(text) || fnd::utf16Length(text) <= kStatusIndex)
        return "0";
    const auto unit = fnd::characterAtIndex(text, kStatusIndex);
    if (!unit)
        return "0";
    return fnd::fromUtf16(std::u16string(1, *unit));
}

std::optional<net::HttpRequest> QXStatusUpdater::requestForLoad(bool) {
    if (m_nick.empty())
        return std::nullopt;
    return net::HttpRequest(fnd::Settings::shared().stringValue(kPresenceServiceSetting) + kPresencePath +
                            "?beginnum=0&site=cnzumaro&charset=utf-8&uids=" + fnd::percentEscapeQuery(m_nick));
}

void QXStatusUpdater::requestDidFinishLoad(const net::HttpResponse& response) {
    const std::string status = statusOfAnswer(std::string(response.body.begin(), response.body.end()));
    if (status == "1" && m_button) {
        m_button->setImage(imageWithName("icon-qx-online"));
        m_button->setTitle("联系卖家");
    }
    // Cleared before the base class runs, so a new question asked from there would not be wiped
    // afterwards.
    forgetQuestion();
    ui::URLRequestModel::requestDidFinishLoad(response);
}

void QXStatusUpdater::requestDidFailLoadWithError(const fnd::Error& error) {
    forgetQuestion();
    ui::URLRequestModel::requestDidFailLoadWithError(error);
}

void QXStatusUpdater::forgetQuestion() {
    m_button.reset();
    m_nick.clear();
}

}  // namespace zm
