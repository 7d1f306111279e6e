#pragma once
// Douban: a share's text as a miniblog saying (an Atom entry; Douban takes no pictures); the bound
// account's name from the title of the person's Atom entry; every failure answered with one fixed advice
// to bind the account again. Settings: "sharing.douban" (consumerKey, consumerSecret, siteBase, apiBase,
// atomNamespace, doubanNamespace).

#include "sharing/PXWOAuthSharer.h"

namespace zm::sharing {

class PXWDouban : public PXWOAuthSharer {
  public:
    friend struct ui::Access;
    static rt::Ref<PXWDouban> create() { return ui::makeRef<PXWDouban>(); }

    std::string sharerTitle() const override { return "豆瓣社区"; }
    std::string sharerIcon() const override { return "service_douban"; }
    bool canShareURL() const override { return true; }
    bool canShareText() const override { return true; }

    bool xAuth() const { return m_xAuth; }
    void setXAuth(bool xAuth) { m_xAuth = xAuth; }
    void promptAuthorization() override;
    std::string authorizationPageURL() const override;

    bool validate() const;
    bool send() override;
    void sendStatus();
    void sendStatusTicketFinishedWithData(const OAServiceTicket& ticket, const std::vector<std::uint8_t>& data);
    void sendStatusTicketFailedWithError(const OAServiceTicket& ticket, const std::optional<PXWError>& error);
    void accountWithUserId(const std::string& userId, std::function<void()> done) override;
    void sharerFailedWithErrorShouldRelogin(PXWSharer& sharer, const PXWError& error, bool shouldRelogin) override;

    // The saying's Atom entry for a text (XML special characters escaped).
    static std::string sayingEntry(const std::string& text);
    // The text between the first "<title>" and the next "</title>", its entities read; none without both.
    static std::optional<std::string> titleOfEntry(const std::string& entry);

  protected:
    PXWDouban();

  private:
    bool m_xAuth = false;
};

}  // namespace zm::sharing
