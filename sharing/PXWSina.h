#pragma once
// Sina Weibo: a status update for a text (URL items post their text too), a status with a picture for an
// image; the bound account's name from the user lookup; revoked access signs out and starts the same share
// again, which opens the sign-in. Settings: "sharing.sina" (consumerKey, consumerSecret, apiBase).

#include "sharing/PXWOAuthSharer.h"

namespace zm::sharing {

inline constexpr std::size_t kPXWMaxStatusLength = 140;

class PXWSina : public PXWOAuthSharer {
  public:
    friend struct ui::Access;
    static rt::Ref<PXWSina> create() { return ui::makeRef<PXWSina>(); }

    std::string sharerTitle() const override { return "新浪微博"; }
    std::string sharerIcon() const override { return "service_sina"; }
    bool canShareURL() const override { return true; }
    bool canShareText() const override { return true; }
    bool canShareImage() const override { return true; }

    bool xAuth() const { return m_xAuth; }
    void setXAuth(bool xAuth) { m_xAuth = xAuth; }
    void promptAuthorization() override;

    // A text of at most 140 characters.
    bool validate() const;
    bool send() override;
    void sendStatus();
    void sendImage();
    void sendStatusTicketFinishedWithData(const OAServiceTicket& ticket, const std::vector<std::uint8_t>& data);
    void sendStatusTicketFailedWithError(const OAServiceTicket& ticket, const std::optional<PXWError>& error);
    void accountWithUserId(const std::string& userId, std::function<void()> done) override;
    void sharerFailedWithErrorShouldRelogin(PXWSharer& sharer, const PXWError& error, bool shouldRelogin) override;

    // The service's failure from its JSON answer: domain "ZMPlexwave", the code of "error_code", the answer
    // as user information.
    static PXWError serviceError(const std::vector<std::uint8_t>& answer);

  protected:
    PXWSina();

  private:
    std::string apiUrl(const char* path) const;
    // A POST to the API path carrying the item's text as "status".
    OAMutableURLRequest statusRequest(const char* path) const;
    // Sends a status request whose answer goes to the two status-ticket handlers.
    void fetchStatus(OAMutableURLRequest request);
    bool m_xAuth = false;
};

}  // namespace zm::sharing
