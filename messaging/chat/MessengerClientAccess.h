#pragma once
// The account's and chat opener's seam bound to the messaging client (Messenger).

#include "messaging/chat/MessengerAccess.h"

namespace zm::msg {

class Messenger;

class MessengerClientAccess : public MessengerAccess {
public:
    explicit MessengerClientAccess(rt::Ref<Messenger> messenger) : m_messenger(std::move(messenger)) {}
    // Installs one over the process's client. That client is made on the first call through the seam, not
    // here: it reads the client version at its start, which the launch sets after installing the hooks.
    static void installShared();

    void loginToServer(const std::string& allotSrv, const std::string& userId, const std::string& token,
                       const std::string& site, const std::optional<std::string>& checkCode,
                       const std::optional<std::string>& authCodeUrl, std::int32_t pwType) override;
    void logout() override;
    void abortLogin() override;
    void manualLogout() override;
    rt::Ref<db::Context> managedObjectContext() override;
    bool storageIsFull() override;
    bool isLoadingOfflineMessages() override;
    bool offlineMessagesFailed() override;
    rt::Ref<db::ManagedObject> getQuilloSessionById(const std::string& sessionId) override;
    rt::Ref<db::ManagedObject> insertQuilloSession(std::int32_t flag, const std::string& sessionId,
                                                   const std::optional<std::string>& name, std::int32_t save) override;
    void sendQuilloText(const std::string& text, const rt::Ref<db::ManagedObject>& session) override;
    rt::Ref<db::ManagedObject> currentQuilloSession() override;
    void setCurrentQuilloSession(const rt::Ref<db::ManagedObject>& session) override;
    rt::Ref<db::ManagedObject> getLastQuilloMessage(const rt::Ref<db::ManagedObject>& session) override;
    void deleteResendMsg(const rt::Ref<db::ManagedObject>& message) override;
    void sendQuilloAudio(const fnd::Bytes& amrData, const rt::Ref<db::ManagedObject>& session, std::int32_t duration,
                         const std::string& mimeType, const fnd::Bytes& wavData) override;

private:
    Messenger& client();

    // None: the process's client.
    rt::Ref<Messenger> m_messenger;
};

}  // namespace zm::msg
