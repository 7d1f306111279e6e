/*
 * Binds the MessengerAccess seam to a Messenger by forwarding. Every override goes through
 * client(), which picks the messenger given at construction or else the process's shared one. Most
 * pass arguments and answers on unchanged; the session lookup goes to the client's store instead,
 * and a few calls convert between the seam's plain types and the client's own.
 */
#include "messaging/chat/MessengerClientAccess.h"

#include "messaging/core/client/Messenger.h"

namespace zm::msg {

// The null messenger is what selects the shared one later. Installing replaces whatever client the
// seam held before.
void MessengerClientAccess::installShared() {
    install(std::make_shared<MessengerClientAccess>(nullptr));
}

// The choice is made anew at each call and the shared messenger is not kept here, so constructing
// this object touches no client.
Messenger& MessengerClientAccess::client() { return m_messenger ? *m_messenger : *Messenger::sharedMessenger(); }

void MessengerClientAccess::loginToServer(const std::string& allotSrv, const std::string& userId,
                                          const std::string& token, const std::string& site,
                                          const std::optional<std::string>& checkCode,
                                          const std::optional<std::string>& authCodeUrl, std::int32_t pwType) {
    client().loginToServer(allotSrv, userId, token, site, checkCode, authCodeUrl, pwType);
}

void MessengerClientAccess::logout() { client().logout(); }

void MessengerClientAccess::abortLogin() { client().abortLogin(); }

void MessengerClientAccess::manualLogout() { client().manualLogout(); }

rt::Ref<db::Context> MessengerClientAccess::managedObjectContext() { return client().managedObjectContext(); }

bool MessengerClientAccess::storageIsFull() { return client().storageIsFull(); }

bool MessengerClientAccess::isLoadingOfflineMessages() { return client().isLoadingOfflineMessages(); }

// The client holds the failure itself as an optional; callers of the seam learn only whether there
// is one.
bool MessengerClientAccess::offlineMessagesFailed() { return client().offlineMessagesFailure().has_value(); }

rt::Ref<db::ManagedObject> MessengerClientAccess::getQuilloSessionById(const std::string& sessionId) {
    // Lookup asks the store directly, while insertion below goes through the client.
    return client().store().getQuilloSessionById(sessionId);
}

rt::Ref<db::ManagedObject> MessengerClientAccess::insertQuilloSession(std::int32_t flag, const std::string& sessionId,
                                                                      const std::optional<std::string>& name,
                                                                      std::int32_t save) {
    // A missing name becomes an empty one, so the client cannot tell the two apart. Only a save of
    // exactly 1 saves at once: 0 and 2 both arrive as false.
    return client().insertQuilloSession(flag, sessionId, name.value_or(""), save == 1);
}

void MessengerClientAccess::sendQuilloText(const std::string& text, const rt::Ref<db::ManagedObject>& session) {
    client().sendQuilloText(text, session);
}

rt::Ref<db::ManagedObject> MessengerClientAccess::currentQuilloSession() { return client().currentQuilloSession(); }

void MessengerClientAccess::setCurrentQuilloSession(const rt::Ref<db::ManagedObject>& session) {
    client().setCurrentQuilloSession(session);
}

rt::Ref<db::ManagedObject> MessengerClientAccess::getLastQuilloMessage(const rt::Ref<db::ManagedObject>& session) {
    return client().getLastQuilloMessage(session);
}

void MessengerClientAccess::deleteResendMsg(const rt::Ref<db::ManagedObject>& message) { client().deleteResendMsg(message); }

void MessengerClientAccess::sendQuilloAudio(const fnd::Bytes& amrData, const rt::Ref<db::ManagedObject>& session,
                                            std::int32_t duration, const std::string& mimeType,
                                            const fnd::Bytes& wavData) {
    client().sendQuilloAudio(amrData, session, duration, mimeType, wavData);
}

}  // namespace zm::msg
