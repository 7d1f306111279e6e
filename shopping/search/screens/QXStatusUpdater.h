#pragma once
// Asks the messaging presence service whether a seller is online and, when so, gives a contact button its
// online look (the picture "icon-qx-online" and the title "联系卖家"). One shared updater serves the shop
// information screen and the item page's seller row: a newer question replaces the one under way, whose
// answer is then dropped. The button is held only between a question and its answer; an offline, short or
// failed answer leaves it as it is. The service's address is the setting kPresenceServiceSetting. Main
// thread only.

#include "platform/ui/Button.h"
#include "platform/ui/URLRequestModel.h"

#include <string>

namespace zm {

class QXStatusUpdater : public ui::URLRequestModel {
public:
    friend struct ui::Access;
    static constexpr const char* kPresenceServiceSetting = "messaging.presenceServiceUrl";
    static constexpr const char* kPresencePath = "/muliuserstatus.aw";
    // The status digit's place in the answer, in UTF-16 units.
    static constexpr std::size_t kStatusIndex = 10;

    static const ui::Ref<QXStatusUpdater>& shareUpdater();
    // Asks for the nick's status for the button (on the shared updater).
    static void requestQXStatus(const std::string& nick, const ui::Ref<ui::Button>& button);
    // The status of an answer: its character at kStatusIndex, "0" when it is shorter or no UTF-8 text.
    static std::string statusOfAnswer(const std::string& text);

    const ui::Ref<ui::Button>& button() const { return m_button; }
    const std::string& nick() const { return m_nick; }

protected:
    QXStatusUpdater() = default;
    std::optional<net::HttpRequest> requestForLoad(bool more) override;
    void requestDidFinishLoad(const net::HttpResponse& response) override;
    void requestDidFailLoadWithError(const fnd::Error& error) override;

private:
    void ask(const std::string& nick, const ui::Ref<ui::Button>& button);
    void forgetQuestion();

    ui::Ref<ui::Button> m_button;
    std::string m_nick;
};

}  // namespace zm
