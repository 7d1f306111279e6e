#pragma once
// The host hooks of the messaging screens: wherever they need the shopping client (its navigation
// controller and bar skins, its shop and web pages, its login window, a picture viewer) they ask the one
// installed helper. This base does nothing in every hook (the navigation controller hook answers none, so
// no chat can be opened) except the login error texts; the shopping client installs its subclass
// ZMQuillozEzevoHelper at launch. Main thread only.

#include "platform/foundation/Value.h"
#include "platform/runtime/Ref.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace rt {
class Object;
}

namespace zm::msg {

// The login error texts, decimal codes to texts: a property list of the messaging bundle folder.
inline constexpr const char* kQuilloBundleFolder = "Quillo.bundle";
inline constexpr const char* kLoginReturnCodeName = "quillix_login_return_code";

class ZMQuilloHelper {
public:
    virtual ~ZMQuilloHelper() = default;

    // The installed helper; a plain ZMQuilloHelper, made once, when none was installed.
    static std::shared_ptr<ZMQuilloHelper> defaultHelper();
    static void setDefaultHelper(std::shared_ptr<ZMQuilloHelper> helper);

    virtual rt::Ref<ui::NavigationController> createNavigationControllerWithRootViewController(
        const rt::Ref<ui::ViewController>& root);
    virtual void customNavigationBarWhenComeInToQuillo(ui::NavigationBar* bar);
    // The help button of the recent contacts.
    virtual void loadTablePage(ui::NavigationController* navigationController);
    virtual void customNavigationBarWhenLeaveFromQuillo(ui::NavigationBar* bar);
    virtual void visitShopWithSellerNickContainerController(const std::string& sellerNick,
                                                            const rt::Ref<ui::ViewController>& container);
    // A web link tapped in a message shown by messageView.
    virtual void handleLinkURLInMessageContentMessageView(const std::string& url, const rt::Ref<ui::View>& messageView);
    virtual void viewImageWithImageURLContainerController(const std::string& imageURL,
                                                          const rt::Ref<ui::ViewController>& container);
    // The shopping login window, calling back "loginToQuillo:" or "cancelLoginTop:" on target.
    virtual void loginToZumaroWithTargetContainerController(const rt::Ref<rt::Object>& target,
                                                            const rt::Ref<ui::ViewController>& container);
    // The text kept for the error's "code" in the login error texts; none for an unknown code.
    virtual std::optional<std::string> loginErrorMessageForError(const fnd::Value& error);
    virtual std::optional<std::string> titleForQuilloError(const fnd::Value& error);
    virtual std::optional<std::string> subtitleForQuilloError(const fnd::Value& error);

    // Forgets the installed helper and the texts read (tests).
    static void resetForTesting();
};

}  // namespace zm::msg
