// What reaches Messenger from the transport and the kit: server notifies, call outcomes, contact results,
// several-profiles answers and plug-in notices. This is the one entry of each; they are not acted on yet
// (notifies, answers and plug-in notices are dispatched by the receiving side of the client).

#include "messaging/core/client/Messenger.h"

namespace zm::msg {

void Messenger::Notify(std::uint32_t, const std::string&) {}

void Messenger::ResponseSuccess(std::uint32_t, const std::string&, const std::string&) {}

void Messenger::ResponseFail(std::uint32_t, const std::string&, const fnd::Error&) {}

void Messenger::onBudyyOpResult(int, const fnd::Value&, const std::optional<fnd::Error>&) {}

void Messenger::onProfilesAnswer(ProfileRequestKind, const fnd::Dictionary&) {}

void Messenger::processPluginNotify(const SNotifyPlugin&, bool) {}

}  // namespace zm::msg
