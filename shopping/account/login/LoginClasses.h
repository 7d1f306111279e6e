#pragma once
// The login area's classes (the login window under "LoginWindowController", registered for the route
// "login"), its interface files, and the re-authorisation the tab bar asks before gated tabs.

#include "shell/tabs/SystemTabBarDelegate.h"

#include <memory>

namespace zm::accountlogin {

void registerClasses();

// The tab bar's SessionAuthorizer over UserAuthorizeUtility's session authorisation.
std::shared_ptr<SessionAuthorizer> makeSessionAuthorizer();

}  // namespace zm::accountlogin
