/*
 * Gives the messaging screens one process-wide object to reach their host through, with neutral
 * defaults for a subclass to override and a lookup of login error texts. The installed helper and
 * the parsed texts live in one static state, made on first use. The texts do not depend on the
 * helper, so installing another one keeps them.
 */
#include "messaging/chat/ZMQuilloHelper.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/PropertyList.h"

#include <mutex>

namespace zm::msg {

namespace {

struct HelperState {
    std::shared_ptr<ZMQuilloHelper> installed;
    // Read once it could be read; an unreadable file is tried again on the next call.
    std::optional<fnd::Value> loginTexts;
};

HelperState& helperState() {
    static HelperState state;
    return state;
}

// The pointer refers into the static state and must not be kept across resetForTesting. Only a
// dictionary is ever stored, so a caller with a non-null result can look up keys directly; each
// failure returns null and stores nothing.
const fnd::Value* loginErrorTexts() {
    auto& state = helperState();
    if (!state.loginTexts) {
        const auto path = fnd::Bundle::main().pathForResource(kLoginReturnCodeName, "plist", kQuilloBundleFolder);
        if (!path)
            return nullptr;
        auto bytes = fnd::readFile(*path);
        if (!bytes.ok())
            return nullptr;
        fnd::Value texts = fnd::PropertyList::read(bytes.value());
        if (!texts.isDictionary())
            return nullptr;
        state.loginTexts = std::move(texts);
    }
    return &*state.loginTexts;
}

}  // namespace

std::shared_ptr<ZMQuilloHelper> ZMQuilloHelper::defaultHelper() {
    auto& installed = helperState().installed;
    if (!installed)
        installed = std::make_shared<ZMQuilloHelper>();
    return installed;
}

// Installing null makes the next defaultHelper call create a plain helper. Callers still holding
// the previous one keep it alive.
void ZMQuilloHelper::setDefaultHelper(std::shared_ptr<ZMQuilloHelper> helper) {
    helperState().installed = std::move(helper);
}

void ZMQuilloHelper::resetForTesting() { helperState() = {}; }

rt::Ref<ui::NavigationController> ZMQuilloHelper::createNavigationControllerWithRootViewController(
    const rt::Ref<ui::ViewController>&) {
    return nullptr;
}

void ZMQuilloHelper::customNavigationBarWhenComeInToQuillo(ui::NavigationBar*) {}

void ZMQuilloHelper::loadTablePage(ui::NavigationController*) {}

void ZMQuilloHelper::customNavigationBarWhenLeaveFromQuillo(ui::NavigationBar*) {}

void ZMQuilloHelper::visitShopWithSellerNickContainerController(const std::string&, const rt::Ref<ui::ViewController>&) {}

void ZMQuilloHelper::handleLinkURLInMessageContentMessageView(const std::string&, const rt::Ref<ui::View>&) {}

void ZMQuilloHelper::viewImageWithImageURLContainerController(const std::string&, const rt::Ref<ui::ViewController>&) {}

void ZMQuilloHelper::loginToZumaroWithTargetContainerController(const rt::Ref<rt::Object>&,
                                                                const rt::Ref<ui::ViewController>&) {}

std::optional<std::string> ZMQuilloHelper::loginErrorMessageForError(const fnd::Value& error) {
    const auto code = error["code"].asInt();
    const fnd::Value* texts = loginErrorTexts();
    if (!code || !texts)
        return std::nullopt;
    // The keys are strings, so code 7 is looked up as "7". An entry that is not a string counts as
    // no text.
    const fnd::Value& text = (*texts)[std::to_string(*code)];
    if (!text.isString())
        return std::nullopt;
    return text.stringValue();
}

std::optional<std::string> ZMQuilloHelper::titleForQuilloError(const fnd::Value&) { return std::nullopt; }

std::optional<std::string> ZMQuilloHelper::subtitleForQuilloError(const fnd::Value&) { return std::nullopt; }

}  // namespace zm::msg
