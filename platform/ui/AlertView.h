#pragma once
// Alerts: title, message, cancel and other buttons, tag, delegate, text-input styles. Shown alerts are
// recorded (visibleAlertViews, newest last); a test reads them and taps a button, and the delegate hears
// the tapped index. The cancel button comes first, the other buttons follow in order.

#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace ui {

class AlertView;

enum class AlertViewStyle { Default, SecureTextInput, PlainTextInput, LoginAndPasswordInput };

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView&, int) {}
    virtual void alertViewCancel(AlertView&) {}
    virtual void willPresentAlertView(AlertView&) {}
    virtual void didPresentAlertView(AlertView&) {}
    virtual void alertViewWillDismissWithButtonIndex(AlertView&, int) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView&, int) {}
    virtual std::optional<bool> alertViewShouldEnableFirstOtherButton(AlertView&) { return std::nullopt; }
};

class AlertView : public View {
public:
    friend struct ui::Access;
    static Ref<AlertView> create(std::string title, std::string message, Weak<AlertViewDelegate> delegate,
                                 std::optional<std::string> cancelButtonTitle,
                                 std::vector<std::string> otherButtonTitles = {});
    std::string className() const override { return "AlertView"; }
    std::string displayedText() const override { return m_title; }

    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    const std::string& message() const { return m_message; }
    void setMessage(std::string message) { m_message = std::move(message); }
    void setDelegate(Weak<AlertViewDelegate> delegate) { m_delegate = std::move(delegate); }
    Ref<AlertViewDelegate> delegate() const { return m_delegate.lock(); }

    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return static_cast<int>(m_buttons.size()); }
    // "" for an index out of range.
    std::string buttonTitleAtIndex(int index) const;
    const std::vector<std::string>& buttonTitles() const { return m_buttons; }
    int cancelButtonIndex() const { return m_cancelButtonIndex; }
    void setCancelButtonIndex(int index) { m_cancelButtonIndex = index; }
    // -1 when there is no other button.
    int firstOtherButtonIndex() const;
    AlertViewStyle alertViewStyle() const { return m_style; }
    void setAlertViewStyle(AlertViewStyle style);
    // The text fields of the input styles (login: 0, password: 1); none otherwise.
    Ref<TextField> textFieldAtIndex(int index) const;

    void show();
    bool isVisible() const { return m_visible; }
    // The tap on a button: clicked, then dismissal with that index.
    void tapButtonAtIndex(int index);
    void dismissWithClickedButtonIndex(int index, bool animated);

    // Alerts on screen, oldest first.
    static std::vector<Ref<AlertView>> visibleAlertViews();
    static void resetForTesting();

protected:
    AlertView(std::string title, std::string message) : View({0, 0, 284, 141}), m_title(std::move(title)),
                                                        m_message(std::move(message)) {}

private:
    std::string m_title;
    std::string m_message;
    Weak<AlertViewDelegate> m_delegate;
    std::vector<std::string> m_buttons;
    int m_cancelButtonIndex = -1;
    AlertViewStyle m_style = AlertViewStyle::Default;
    std::vector<Ref<TextField>> m_textFields;
    bool m_visible = false;
};

}  // namespace ui
