#include "app/program/ProgramHooks.h"

#include "app/AppHooks.h"
#include "app/CameraPictures.h"
#include "app/HeadlessDriver.h"
#include "app/program/MessagingHooks.h"
#include "core/MessagingAccountHandOff.h"
#include "core/PaymentHandOff.h"
#include "core/ShareAccountBinding.h"
#include "messaging/chat/ZMQuilloUser.h"
#include "messaging/services/LocalDataTool.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Settings.h"
#include "platform/runtime/ClassDescription.h"
#include "promotions/groupbuy/MrfCityLocator.h"
#include "promotions/prizedraw/ZMSlotMachineUtility.h"
#include "scanner/picture/ZMCameraSearchUtility.h"
#include "sharing/ZMShareUtility.h"
#include "shell/common/ActivityHUD.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/SmallLabelsAndButtons.h"
#include "shell/navigation/ZMLocationUtility.h"
#include "shell/navigation/ZMSafeLinkUtility.h"
#include "shell/router/ZMURLRecognizeHelper.h"
#include "shell/tabs/SystemTabBarDelegate.h"
#include "shell/tabs/TabTags.h"
#include "shopping/account/login/LoginClasses.h"
#include "shopping/checkout/cart/ZMCartBagRequests.h"
#include "shopping/checkout/payment/ZMSorvanUtility.h"
#include "shopping/home/ZMPageActions.h"
#include "shopping/search/ShoppingShell.h"

#include <vector>

namespace zm::app {

namespace {

constexpr const char* kProgramHooksLog = "app.hooks";

// The cart count from the cart module's quantity model: one model, created on first use; each answer
// goes to the callers waiting for it.
class CartBagCount : public CartCountSource, public ui::ModelDelegate, public std::enable_shared_from_this<CartBagCount> {
public:
    void queryCartCount(std::function<void(std::uint32_t)> done) override {
        if (!m_model) {
            m_model = ZMCartBagQueryQuantityModel::create();
            m_model->addDelegate(shared_from_this());
        }
        m_waiting.push_back(std::move(done));
        m_model->queryCartBagQuantity();
    }
    void modelDidFinishLoad(ui::Model& model) override {
        auto* quantity = dynamic_cast<ZMCartBagQueryQuantityModel*>(&model);
        if (!quantity)
            return;
        auto waiting = std::move(m_waiting);
        m_waiting.clear();
        for (const auto& done : waiting)
            done(quantity->validItemCount());
    }
    void modelDidFailLoadWithError(ui::Model&, const ui::ModelError&) override { m_waiting.clear(); }

private:
    rt::Ref<ZMCartBagQueryQuantityModel> m_model;
    std::vector<std::function<void(std::uint32_t)>> m_waiting;
};

// High-density pictures as the shell's environment helper decides (screen, Wi-Fi or the preference);
// location events sent with the process-wide last position; the action overlay is the shell's
// activity overlay with a picture.
class ProgramShoppingShell : public ShoppingShell {
public:
    bool isShowRetinaImage() const override { return AppExecEnvHelper::isShowRetinaImage(); }
    void uploadLBSInfomationForEvent(int event, const std::string& itemId) override {
        if (!m_location)
            m_location = ZMLocationUtility::create();
        m_location->uploadLBSInfomationForEventWithItemId(event, itemId);
    }
    void showActionOverlay(const rt::Ref<ui::ViewController>& controller, const std::string& imageName,
                           const std::string& text, double seconds) override {
        if (!controller)
            return;
        const auto view = controller->view();
        auto overlay = HUDActivityView::create(view->bounds(), true);
        overlay->setIndicatorImage(imageWithName(imageName));
        if (overlay->textLabel())
            overlay->textLabel()->setText(text);
        overlay->animateShowInView(view, seconds);
    }

private:
    rt::Ref<ZMLocationUtility> m_location;
};

// The group-buy model's city locator: the shell's location utility, its answers passed on (a refusal,
// which the utility reports without an error, as one of its own).
class ProgramCityLocator : public MrfCityLocator,
                           public ZMLocationUtilityDelegate,
                           public std::enable_shared_from_this<ProgramCityLocator> {
public:
    static constexpr const char* kErrorDomain = "zm.location";

    void setDelegate(rt::Weak<MrfCityLocatorDelegate> delegate) override { m_delegate = std::move(delegate); }
    void startLocationCity() override {
        if (!m_utility) {
            m_utility = ZMLocationUtility::create();
            m_utility->setDelegate(std::static_pointer_cast<ZMLocationUtilityDelegate>(shared_from_this()));
        }
        m_utility->startLocationCity();
    }
    void locationCityDidChanged(const std::string& city) override {
        if (auto delegate = m_delegate.lock())
            delegate->locationCityDidChanged(city);
    }
    void locationFailedWithError(const std::optional<fnd::Error>& error) override {
        if (auto delegate = m_delegate.lock())
            delegate->locationFailedWithError(error.value_or(fnd::Error{kErrorDomain, 1, "location access was refused"}));
    }

private:
    rt::Ref<ZMLocationUtility> m_utility;
    rt::Weak<MrfCityLocatorDelegate> m_delegate;
};

// The prize draw: the prize-draw layer's one utility, which hears every navigation stack once set up.
class ProgramSlotMachine : public SlotMachine {
public:
    void setup() override { ZMSlotMachineUtility::sharedUtility()->setup(); }
    void loadConfig() override { ZMSlotMachineUtility::sharedUtility()->loadConfig(); }
};

// Page taps: the login route over the tab bar, chats and the picture search through their hooks, any
// other address through the URL router.
class ProgramPageActions : public ZMPageActions {
public:
    void presentLogin(std::function<void()> onSuccess) override {
        // The last request wins: the login screen may hold its target weakly.
        m_pendingLogin = LoginContinuation::create(std::move(onSuccess));
        if (!SystemTabBarDelegate::sharedDelegate()->presentLoginScreen(fnd::Value::dictionary({}), m_pendingLogin))
            m_pendingLogin.reset();
    }
    bool isMessagingLoggingIn() const override {
        const auto& chat = appHooks().chat;
        return chat && chat->isLoggingIn();
    }
    void startChat(const std::string& nick) override {
        const auto& chat = appHooks().chat;
        if (!chat) {
            fnd::logText(fnd::LogLevel::Info, kProgramHooksLog, "no chat is installed; the chat stays closed");
            return;
        }
        chat->startChat(nick, SystemTabBarDelegate::sharedDelegate()->tabBarController());
    }
    void showCameraSearch() override {
        const auto& camera = appHooks().cameraSearch;
        if (!camera) {
            fnd::logText(fnd::LogLevel::Info, kProgramHooksLog, "no picture search is installed");
            return;
        }
        camera->showCameraFromViewController(SystemTabBarDelegate::sharedDelegate()->controllerForTabWithTag(kTabHome));
    }
    bool isCameraAvailable() const override {
        const auto& camera = appHooks().cameraSearch;
        return camera && camera->isCameraAvailable();
    }
    void openURL(const std::string& url) override { (void)ZMURLRecognizeHelper::handleOpenURL(url); }

private:
    rt::Ref<LoginContinuation> m_pendingLogin;
};

// The picture search: a new utility for each showing, which keeps itself alive while its camera is up.
class ProgramCameraSearch : public CameraSearch {
public:
    bool isCameraAvailable() const override {
        return ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera);
    }
    void showCameraFromViewController(const ui::Ref<ui::ViewController>& controller) override {
        ZMCameraSearchUtility::create()->showCameraFromViewControllerAnimated(controller, true);
    }
};

// A login's hand-off of the account to the messaging client, through the application's messaging hook.
class ProgramMessagingHandOff : public MessagingAccountHandOff {
public:
    void setAccount(const std::string& originalUserId, const std::string& quilloUserId,
                    const std::string& password) override {
        if (const auto& messaging = appHooks().messaging)
            messaging->setAccount(originalUserId, quilloUserId, password);
    }
    bool isLoggedIn() const override { return msg::ZMQuilloUser::currentUser()->isLogined(); }
    bool isLoggedInOnce() const override { return msg::ZMQuilloUser::currentUser()->isLoginedOnce(); }
    void login() override { msg::ZMQuilloUser::currentUser()->login(); }
    void logout() override { msg::ZMQuilloUser::currentUser()->logout(); }
    std::int64_t unreadMessageCount() const override { return msg::ZMQuilloUser::currentUser()->unreadMessageCount(); }
};

// Payments of features outside the shopping screens: the payment app, or the web cashier in the account tab.
class ProgramPaymentHandOff : public PaymentHandOff {
public:
    bool gotoOstrinoForOrderIds(const std::vector<std::string>& orderIds, const rt::Ref<ui::ViewController>& from) override {
        return ZMSorvanUtility::gotoOstrinoForOrderIds(orderIds, from);
    }
};

}  // namespace

void installProgramHooks() {
    appHooks().cartCount = std::make_shared<CartBagCount>();
    appHooks().slotMachine = std::make_shared<ProgramSlotMachine>();
    appHooks().cameraSearch = std::make_shared<ProgramCameraSearch>();
    ShoppingShell::install(std::make_shared<ProgramShoppingShell>());
    setSharedPageActions(std::make_shared<ProgramPageActions>());
    MrfCityLocator::setFactory([] { return std::make_shared<ProgramCityLocator>(); });
    ZMSafeLinkUtility::setSafeLinksSource(
        [] { return msg::LocalDataTool::getSafeLinks().value_or(std::vector<std::string>{}); });
    installMessagingHooks();
    setMessagingAccountHandOff(std::make_shared<ProgramMessagingHandOff>());
    setPaymentHandOff(std::make_shared<ProgramPaymentHandOff>());
    setShareAccountBinding([](std::weak_ptr<const void> owner, std::function<void()> failed, const fnd::Value& userInfo) {
        sharing::ZMShareUtility::bindAccount(std::move(owner), std::move(failed), userInfo);
    });
    HeadlessDriver::setPageSchemeHook([](const std::string& url) {
        const auto actions = sharedPageActions();
        return actions && sendPageSchemeURL(*actions, url);
    });
    if (const fnd::Status camera = CameraPictures::useSetting(fnd::Settings::shared()); !camera)
        fnd::logText(fnd::LogLevel::Warning, kProgramHooksLog, "no camera pictures: " + camera.error().message);
    SystemTabBarDelegate::sharedDelegate()->setSessionAuthorizer(accountlogin::makeSessionAuthorizer());
}

}  // namespace zm::app
