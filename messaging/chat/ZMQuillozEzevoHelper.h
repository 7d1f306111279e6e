#pragma once
// The shopping client's host hooks of the messaging screens. Screens of other features (the shop page
// "NewShopController", the page screen "ZMPageTableViewController", the login window
// "LoginWindowController") are made by registered class name; a class that is not registered leaves its
// hook doing nothing. The shell's navigation controller, bar skins and URL router are used directly.

#include "messaging/chat/ZMQuilloHelper.h"

namespace zm::msg {

// The messaging help page: this path below the host of the setting kHelpPageHostSetting.
inline constexpr const char* kHelpPagePath = "/go/rgn/zumaroiphone/quillohelp.php";
inline constexpr const char* kHelpPageHostSetting = "messaging.helpPageHost";
// The title of the back button a message's screen gets for a page that a link opened.
inline constexpr const char* kLinkBackButtonTitle = "返回";

class ZMQuillozEzevoHelper : public ZMQuilloHelper {
public:
    static constexpr const char* kShopControllerClass = "NewShopController";
    static constexpr const char* kPageControllerClass = "ZMPageTableViewController";
    static constexpr const char* kLoginWindowClass = "LoginWindowController";

    // The address of the messaging help page.
    static std::string helpPageURL();

    rt::Ref<ui::NavigationController> createNavigationControllerWithRootViewController(
        const rt::Ref<ui::ViewController>& root) override;
    void customNavigationBarWhenComeInToQuillo(ui::NavigationBar* bar) override;
    void loadTablePage(ui::NavigationController* navigationController) override;
    void customNavigationBarWhenLeaveFromQuillo(ui::NavigationBar* bar) override;
    void visitShopWithSellerNickContainerController(const std::string& sellerNick,
                                                    const rt::Ref<ui::ViewController>& container) override;
    // The URL router first (the message's screen's navigation controller as container); a link it does
    // not take opens the in-chat web screen, presented modally on the message's screen.
    void handleLinkURLInMessageContentMessageView(const std::string& url, const rt::Ref<ui::View>& messageView) override;
    void viewImageWithImageURLContainerController(const std::string& imageURL,
                                                  const rt::Ref<ui::ViewController>& container) override;
    void loginToZumaroWithTargetContainerController(const rt::Ref<rt::Object>& target,
                                                    const rt::Ref<ui::ViewController>& container) override;
};

}  // namespace zm::msg
