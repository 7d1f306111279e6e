#include "messaging/chat/ZMQuillozEzevoHelper.h"

#include "messaging/chat/ChatScreens.h"
#include "messaging/chat/ZMSingleImageViewController.h"
#include "shell/navigation/ZMNavigationBar.h"
#include "shell/navigation/ZMNavigationController.h"
#include "shell/router/ZMURLRecognizeHelper.h"
#include "shell/tabs/NamedScreens.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/BarButtonItem.h"

namespace zm::msg {

namespace {

rt::Ref<ui::NavigationController> asNavigationController(const rt::Ref<ui::ViewController>& controller) {
    return std::dynamic_pointer_cast<ui::NavigationController>(controller);
}

// The controller of the nearest view up the superview chain that has one.
ui::ViewController* controllerShowingView(ui::View* view) {
    for (; view; view = view->superview().get())
        if (auto* controller = view->viewController())
            return controller;
    return nullptr;
}

void performIfAnswered(rt::Object& object, std::string_view selector, const fnd::Value& argument) {
    if (object.respondsToSelector(selector))
        (void)object.performSelector(selector, argument);
}

}  // namespace

std::string ZMQuillozEzevoHelper::helpPageURL() {
    return fnd::Settings::shared().stringValue(kHelpPageHostSetting) + kHelpPagePath;
}

rt::Ref<ui::NavigationController> ZMQuillozEzevoHelper::createNavigationControllerWithRootViewController(
    const rt::Ref<ui::ViewController>& root) {
    return ZMNavigationController::createCustomNavigationControlelrWithRootViewController(root);
}

void ZMQuillozEzevoHelper::customNavigationBarWhenComeInToQuillo(ui::NavigationBar* bar) {
    if (auto* skinned = dynamic_cast<ZMNavigationBar*>(bar))
        skinned->restoreToQuillixDefault();
}

void ZMQuillozEzevoHelper::loadTablePage(ui::NavigationController* navigationController) {
    if (!navigationController)
        return;
    if (auto page = makeNamedController(kPageControllerClass, "initWithPageURL:", {fnd::Value(helpPageURL())}))
        navigationController->pushViewController(page, true);
}

void ZMQuillozEzevoHelper::customNavigationBarWhenLeaveFromQuillo(ui::NavigationBar* bar) {
    if (auto* skinned = dynamic_cast<ZMNavigationBar*>(bar))
        skinned->restoreToZumaroDefault();
}

void ZMQuillozEzevoHelper::visitShopWithSellerNickContainerController(const std::string& sellerNick,
                                                                      const rt::Ref<ui::ViewController>& container) {
    auto navigation = asNavigationController(container);
    if (!navigation)
        return;
    auto shop = makeNamedController(kShopControllerClass, "initWithSellerNick:", {fnd::Value(sellerNick)});
    if (!shop)
        return;
    performIfAnswered(*shop, "setSearchKeyword:", fnd::Value(""));
    customNavigationBarWhenLeaveFromQuillo(navigation->navigationBar().get());
    navigation->pushViewController(shop, true);
}

void ZMQuillozEzevoHelper::handleLinkURLInMessageContentMessageView(const std::string& url,
                                                                    const rt::Ref<ui::View>& messageView) {
    ui::ViewController* controller = controllerShowingView(messageView.get());
    if (!controller)
        return;
    ui::NavigationController* navigation = controller->navigationController();
    const auto container =
        navigation ? std::static_pointer_cast<ui::NavigationController>(navigation->self()) : nullptr;
    // Without a navigation controller the router would push on a tab behind the chat: the web screen opens.
    if (container && ZMURLRecognizeHelper::handleOpenURL(url, container)) {
        auto* bar = dynamic_cast<ZMNavigationBar*>(container->navigationBar().get());
        if (!bar)
            return;
        customNavigationBarWhenLeaveFromQuillo(bar);
        if (fnd::Device::current().compareSystemVersion("5") < 0)
            return;
        auto back = ui::BarButtonItem::createWithTitle(kLinkBackButtonTitle, ui::BarButtonItemStyle::Bordered);
        back->setBackButtonBackgroundImage(bar->theBackButtonBackgroundImage(), ui::ControlStateNormal);
        back->setBackButtonBackgroundImage(bar->theBackButtonBackgroundHighlightedImage(), ui::ControlStateHighlighted);
        controller->navigationItem()->setBackBarButtonItem(back);
        return;
    }
    auto web = ChatScreens::makeLinkWeb(url);
    if (!web)
        return;
    controller->presentModalViewController(ui::NavigationController::createWithRootViewController(web), true);
}

void ZMQuillozEzevoHelper::viewImageWithImageURLContainerController(const std::string& imageURL,
                                                                    const rt::Ref<ui::ViewController>& container) {
    if (auto navigation = asNavigationController(container))
        navigation->pushViewController(ZMSingleImageViewController::createWithImageURLPath(imageURL), true);
}

void ZMQuillozEzevoHelper::loginToZumaroWithTargetContainerController(const rt::Ref<rt::Object>& target,
                                                                      const rt::Ref<ui::ViewController>& container) {
    if (!container)
        return;
    auto login = makeNamedController(kLoginWindowClass);
    if (!login)
        return;
    performIfAnswered(*login, "setLoginDelegate:", fnd::Value(target));
    performIfAnswered(*login, "setLoginSuccessSelector:", fnd::Value("loginToQuillo:"));
    performIfAnswered(*login, "setLoginCancelSelector:", fnd::Value("cancelLoginTop:"));
    container->presentModalViewController(login, true);
}

}  // namespace zm::msg
