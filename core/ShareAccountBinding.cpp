/*
 * Keeps one binding for the whole process and passes share reports to it; installing another
 * replaces it, and an empty one turns reporting off.
 */
#include "core/ShareAccountBinding.h"

#include "platform/foundation/Log.h"

namespace zm {

namespace {

ShareAccountBinding& bindingSlot() {
    static ShareAccountBinding slot;
    return slot;
}

}  // namespace

void setShareAccountBinding(ShareAccountBinding binding) { bindingSlot() = std::move(binding); }

bool bindSharedAccount(std::weak_ptr<const void> owner, std::function<void()> failed, const fnd::Value& userInfo) {
    // Held for the call: the binding may install another one.
    const ShareAccountBinding binding = bindingSlot();
    if (!binding) {
        fnd::logText(fnd::LogLevel::Info, "core.share", "no share-bind report is installed; the account stays unbound");
        return false;
    }
    binding(std::move(owner), std::move(failed), userInfo);
    // True means only that the binding was called; its outcome is not known here.
    return true;
}

}  // namespace zm
