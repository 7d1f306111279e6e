/*
 * Creates the login window together with its login screen and relays the caller's settings to that
 * screen. Delegate, selectors and user info are each stored in the window first and then handed to
 * the inner screen if there is one, so both hold the same values. A route uses the same setters:
 * configureWithTarget turns the URL into a delegate, two checked selector names and optional user
 * info. The window also decides how the delegate is held, strongly or weakly.
 */
#include "shopping/account/login/LoginWindowController.h"

#include "shopping/account/login/LoginViewController.h"

#include "platform/foundation/Json.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/InterfaceFile.h"
#include "shell/router/QueryString.h"

#include <typeinfo>

namespace zm {

// The factory yields a bare window without a login screen. createLoginWindowController adds the
// screen after loading, which is why the setters test m_loginViewController before forwarding.
void LoginWindowController::registerInterfaceFile() {
    ui::InterfaceFile::registerFactory(kInterfaceFile, [](rt::Object*) {
        ui::InterfaceObjects objects;
        objects.controllers.push_back(ui::makeRef<LoginWindowController>());
        return objects;
    });
}

rt::Ref<LoginWindowController> LoginWindowController::createLoginWindowController() {
    auto objects = ui::InterfaceFile::load(kInterfaceFile);
    if (!objects)
        return nullptr;
    for (const auto& candidate : objects->controllers) {
        if (!candidate)
            continue;
        const ui::ViewController& controller = *candidate;
        // typeid compares the exact dynamic type, so a subclass of this window is passed over too.
        // The static_pointer_cast below relies on this test.
        if (typeid(controller) != typeid(LoginWindowController))
            continue;
        auto window = std::static_pointer_cast<LoginWindowController>(candidate);
        // The screen has to exist before the caller configures the window, because the setters
        // forward only to a screen that is already there.
        window->m_loginViewController = LoginViewController::create();
        window->setViewControllers({window->m_loginViewController});
        return window;
    }
    return nullptr;
}

rt::Ref<LoginWindowController> LoginWindowController::create() { return createLoginWindowController(); }

LoginWindowController::~LoginWindowController() {
    if (m_loginViewController)
        m_loginViewController->setDelegate({});
}

rt::Ref<rt::Object> LoginWindowController::loginDelegate() const {
    return m_loginDelegate ? m_loginDelegate : m_screenDelegate.lock();
}

// Fills one of the two links and empties the other, so a second call leaves no old delegate
// behind. A UserAuthorizeUtility, for example, is no view controller and is kept alive by
// m_loginDelegate, while a navigation stack goes into the weak m_screenDelegate. A null delegate
// clears both.
void LoginWindowController::setLoginDelegate(const rt::Ref<rt::Object>& delegate) {
    const bool screen = std::dynamic_pointer_cast<ui::ViewController>(delegate) != nullptr;
    m_loginDelegate = screen ? nullptr : delegate;
    m_screenDelegate = screen ? delegate : nullptr;
    if (m_loginViewController)
        m_loginViewController->setDelegate(delegate);
}

void LoginWindowController::setLoginSuccessSelector(const std::string& selector) {
    m_loginSuccessSelector = selector;
    if (m_loginViewController)
        m_loginViewController->setLoginSuccessSelector(selector);
}

void LoginWindowController::setLoginCancelSelector(const std::string& selector) {
    m_loginCancelSelector = selector;
    if (m_loginViewController)
        m_loginViewController->setLoginCancelSelector(selector);
}

void LoginWindowController::setUserInfo(const fnd::Value& userInfo) {
    m_userInfo = userInfo;
    if (m_loginViewController)
        m_loginViewController->setUserInfo(userInfo);
}

void LoginWindowController::viewDidLoad() {
    ZMNavigationController::viewDidLoad();
    navigationBar()->setTintColor(gfx::Color::rgb255(255, 80, 0));
}

bool LoginWindowController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    return orientation == ui::InterfaceOrientation::Portrait ||
           orientation == ui::InterfaceOrientation::PortraitUpsideDown;
}

// Gives the name back unchanged or an empty string, which the setters then store as "no callback".
// The name comes from route text, so it is checked against the target before it is kept.
std::string LoginWindowController::declaredSelector(const rt::Ref<rt::Object>& target, const std::string& name) {
    if (!target || name.empty() || !target->respondsToSelector(name))
        return {};
    return name;
}

void LoginWindowController::configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url) {
    setLoginDelegate(target);
    const fnd::Dictionary query = queryParamsFromString(url.absoluteString()).value_or(fnd::Dictionary());
    fnd::Value request = fnd::Value::dictionary();
    for (const auto& [key, value] : query)
        request.set(key, value);
    // The object's entries are written after the query's, so they win on a duplicate key:
    // "loginSuccessSelector" as "a" in the query and "b" in the object ends as "b". Text that does
    // not read as a dictionary adds nothing.
    if (const fnd::Value* object = query.find(kObjectPropertyKey)) {
        const fnd::Value properties = fnd::Json::read(object->stringValue());
        if (properties.isDictionary())
            for (const auto& [key, value] : properties.dictionaryValue())
                request.set(key, value);
    }
    // Both selectors are overwritten on every call, with an empty string when the route names
    // none. User info is different: without a dictionary the earlier value stays.
    setLoginSuccessSelector(declaredSelector(target, request[kSuccessSelectorKey].stringValue()));
    setLoginCancelSelector(declaredSelector(target, request[kCancelSelectorKey].stringValue()));
    if (request["userInfo"].isDictionary())
        setUserInfo(request["userInfo"]);
}

std::string LoginWindowController::sampleURL() const {
    const fnd::Value properties =
        fnd::Value::dictionary({{kSuccessSelectorKey, "loginSuccess"}, {kCancelSelectorKey, "loginCancel"}});
    return std::string(kRouteScheme) + "://xxx?_obj_properties:" + fnd::Json::write(properties);
}

void LoginWindowController::describeClass(rt::ClassDescription<LoginWindowController>& d) {
    d.method("setLoginDelegate:", &LoginWindowController::setLoginDelegate)
        .method("setLoginSuccessSelector:", &LoginWindowController::setLoginSuccessSelector)
        .method("setLoginCancelSelector:", &LoginWindowController::setLoginCancelSelector)
        .method("setUserInfo:", &LoginWindowController::setUserInfo);
}

}  // namespace zm
