#pragma once
// The payment service's app, as a stand-in for the one a phone may have installed. When the settings say
// it is installed ("payment.app.installed"), its schemes ("sorvan", "ostrino") open: a request shows the app's
// confirmation page ("payment.app.page", served by the sandbox) in a window of its own over the program, and
// the link the person taps there ("付款" or "取消") comes back to the program as the real app answers, through
// the URL it names (the program's own scheme, host "sorvan"), from the source application the settings name
// ("payment.clientApplication").

#include <string>

namespace fnd {
class Settings;
}

namespace zm::app {

// Installs the stand-in when the settings say the app is installed; answers whether they do.
bool installPaymentAppStandIn(const fnd::Settings& settings);

}  // namespace zm::app
