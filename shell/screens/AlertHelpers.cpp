/*
 * Each way of showing an alert ends in the six-argument showAlertWithTitle, which builds the view,
 * tags it and shows it before handing it back. The two shorter forms only fill in defaults, with
 * no cancel title and tag 0.
 */
#include "shell/screens/AlertHelpers.h"

#include "platform/foundation/MainLoop.h"

namespace zm {

ui::Ref<ui::AlertView> showAlert(const std::string& message) { return showAlertWithTitle(kAlertDefaultTitle, message); }

ui::Ref<ui::AlertView> showAlertWithTitle(const std::string& title, const std::string& message) {
    return showAlertWithTitle(title, {}, message, std::nullopt, std::string(kAlertOkTitle), 0);
}

ui::Ref<ui::AlertView> showAlertWithTitle(const std::string& title, ui::Weak<ui::AlertViewDelegate> delegate,
                                          const std::string& message, std::optional<std::string> cancelTitle,
                                          std::optional<std::string> okTitle, int tag) {
    // The list stays empty without an OK title, so the alert then has at most the cancel button.
    std::vector<std::string> others;
    if (okTitle)
        others.push_back(std::move(*okTitle));
    auto alert = ui::AlertView::create(title, message, std::move(delegate), std::move(cancelTitle), std::move(others));
    alert->setTag(tag);
    alert->show();
    return alert;
}

void dismissAlert(ui::AlertView& alert) { alert.dismissWithClickedButtonIndex(0, true); }

void autoDismissAfterTimeDelay(const ui::Ref<ui::AlertView>& alert, double seconds) {
    if (!alert)
        return;
    // The block holds its own copy of the reference, because the caller's may be gone when the
    // delay ends.
    fnd::MainLoop::main().postAfter(seconds, [alert] { dismissAlert(*alert); });
}

}  // namespace zm
