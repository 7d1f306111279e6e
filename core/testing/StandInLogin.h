#pragma once
// The login screen's stand-in for screen tests: registered under the login screen's class name, it is made
// by the login route, keeps the route's target (weakly, as the real one does) and its success and cancel
// selectors, and answers as a person finishing the login would.

#include "core/PlugInManager.h"
#include "core/PluginCategory.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Url.h"
#include "platform/foundation/Value.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/runtime/Object.h"
#include "platform/ui/ViewController.h"

#include <string>
#include <vector>

namespace zm::coretest {

class StandInLogin : public ui::ViewController, public PluginCategory {
public:
    friend struct ui::Access;
    static ui::Ref<StandInLogin> create() { return ui::makeRef<StandInLogin>(); }

    // The selectors come as query items or inside "_obj_property_" (the tab bar's login route).
    void configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url) override {
        ++made;
        m_target = target;
        lastMade() = target;
        for (const auto& item : url.queryItems().value_or(std::vector<fnd::QueryItem>{})) {
            if (item.name == "_obj_property_") {
                const fnd::Value properties = fnd::Json::read(item.value);
                takeSelectors(properties["loginSuccessSelector"].stringValue(), properties["loginCancelSelector"].stringValue());
            } else if (item.name == "loginSuccessSelector") {
                takeSelectors(item.value, {});
            } else if (item.name == "loginCancelSelector") {
                takeSelectors({}, item.value);
            }
        }
    }

    // A finished login (true) or a cancel (false): the screen closes, then its target is told. A selector
    // that takes an argument gets an empty dictionary.
    void finish(bool loggedIn) {
        auto keep = self();
        if (presentingViewController())
            dismissViewControllerAnimated(false);
        const std::string& selector = loggedIn ? m_success : m_cancel;
        auto target = m_target.lock();
        if (!target || selector.empty() || !target->respondsToSelector(selector))
            return;
        if (selector.back() == ':')
            (void)target->performSelector(selector, fnd::Value::dictionary({}));
        else
            (void)target->performSelector(selector);
    }

    // Registers Login (this stand-in, or a test's own class over it) as the login screen, and the "login"
    // route to it.
    template <class Login = StandInLogin>
    static void registerLoginRoute() {
        rt::registerClass<Login, ui::ViewController>(kLoginScreenClass);
        PlugInManager::registerPluginForScheme(kLoginScreenClass, "login");
    }
    static constexpr const char* kLoginScreenClass = "LoginWindowController";

    rt::Ref<rt::Object> target() const { return m_target.lock(); }
    // The target of the stand-in made last, while something else keeps it.
    static rt::Ref<rt::Object> lastTarget() { return lastMade().lock(); }

    // How many stand-ins the login route has configured; a test sets it to 0 where it counts them.
    static inline int made = 0;

protected:
    StandInLogin() = default;

private:
    static rt::Weak<rt::Object>& lastMade() {
        static rt::Weak<rt::Object> target;
        return target;
    }
    void takeSelectors(const std::string& success, const std::string& cancel) {
        if (!success.empty())
            m_success = success;
        if (!cancel.empty())
            m_cancel = cancel;
    }

    rt::Weak<rt::Object> m_target;
    std::string m_success, m_cancel;
};

}  // namespace zm::coretest
