#pragma once
// One-call alerts with the application's fixed button texts, and dismissal after a delay.

#include "platform/ui/AlertView.h"

#include <optional>
#include <string>

namespace zm {

inline constexpr const char* kAlertDefaultTitle = "温馨提示";
inline constexpr const char* kAlertOkTitle = "确定";

// "温馨提示" with the message and one button "确定", no delegate; shown at once.
ui::Ref<ui::AlertView> showAlert(const std::string& message);
// The title and message with one button "确定", no delegate.
ui::Ref<ui::AlertView> showAlertWithTitle(const std::string& title, const std::string& message);
// Any of the two button titles may be missing; the alert carries the tag.
ui::Ref<ui::AlertView> showAlertWithTitle(const std::string& title, ui::Weak<ui::AlertViewDelegate> delegate,
                                          const std::string& message, std::optional<std::string> cancelTitle,
                                          std::optional<std::string> okTitle, int tag);
// Dismisses with button index 0, animated (the delegate hears index 0).
void dismissAlert(ui::AlertView& alert);
// Dismisses after the delay on the main loop; the alert is kept until then.
void autoDismissAfterTimeDelay(const ui::Ref<ui::AlertView>& alert, double seconds);

}  // namespace zm
