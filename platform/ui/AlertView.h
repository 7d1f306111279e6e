#pragma once
// Alerts: title, message, cancel and other buttons, tag, delegate, text-input styles. Shown alerts are
// recorded (visibleAlertViews, newest last); a test reads them and taps a button, and the delegate hears
// the tapped index. The cancel button comes first, the other buttons follow in order.

#include "platform/ui/ButtonPanel.h"
#include "platform/ui/TextField.h"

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

class AlertView : public ButtonPanel<AlertView, AlertViewDelegate> {
public:
    friend struct ui::Access;
    static Ref<AlertView> create(std::string title, std::string message, Weak<AlertViewDelegate> delegate,
                                 std::optional<std::string> cancelButtonTitle,
                                 std::vector<std::string> otherButtonTitles = {});
    std::string className() const override { return "AlertView"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    std::string displayedText() const override { return m_title; }

    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    const std::string& message() const { return m_message; }
    void setMessage(std::string message) { m_message = std::move(message); }

    // -1 when there is no other button.
    int firstOtherButtonIndex() const;
    AlertViewStyle alertViewStyle() const { return m_style; }
    void setAlertViewStyle(AlertViewStyle style);
    // The text fields of the input styles (login: 0, password: 1); none otherwise.
    Ref<TextField> textFieldAtIndex(int index) const;

    // Sizes and centres the panel on the screen, then shows it.
    void show();
    // The layout of a panel of this width (text fields are placed between message and buttons).
    PanelLayout panelLayout(double width) const;

    // Alerts on screen, oldest first.
    static std::vector<Ref<AlertView>> visibleAlertViews() { return visible(); }

protected:
    AlertView(std::string title, std::string message);

private:
    std::string m_title;
    std::string m_message;
    AlertViewStyle m_style = AlertViewStyle::Default;
    std::vector<Ref<TextField>> m_textFields;
};

}  // namespace ui
