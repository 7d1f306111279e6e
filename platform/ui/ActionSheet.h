#pragma once
// Action sheets: title, destructive, other and cancel buttons (in that order of indices), tag and
// delegate. Shown sheets are recorded (visibleActionSheets); a test taps a button and the delegate
// hears the index.

#include "platform/ui/View.h"

namespace ui {

class ActionSheet;

enum class ActionSheetStyle { Automatic = -1, Default = 0, BlackTranslucent = 2, BlackOpaque = 1 };

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet&, int) {}
    virtual void actionSheetCancel(ActionSheet&) {}
    virtual void willPresentActionSheet(ActionSheet&) {}
    virtual void didPresentActionSheet(ActionSheet&) {}
    virtual void actionSheetWillDismissWithButtonIndex(ActionSheet&, int) {}
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet&, int) {}
};

class ActionSheet : public View {
public:
    friend struct ui::Access;
    static Ref<ActionSheet> create(std::string title, Weak<ActionSheetDelegate> delegate,
                                   std::optional<std::string> cancelButtonTitle,
                                   std::optional<std::string> destructiveButtonTitle,
                                   std::vector<std::string> otherButtonTitles = {});
    std::string className() const override { return "ActionSheet"; }
    std::string displayedText() const override { return m_title; }

    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    void setDelegate(Weak<ActionSheetDelegate> delegate) { m_delegate = std::move(delegate); }
    Ref<ActionSheetDelegate> delegate() const { return m_delegate.lock(); }
    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return static_cast<int>(m_buttons.size()); }
    std::string buttonTitleAtIndex(int index) const;
    const std::vector<std::string>& buttonTitles() const { return m_buttons; }
    int cancelButtonIndex() const { return m_cancelButtonIndex; }
    void setCancelButtonIndex(int index) { m_cancelButtonIndex = index; }
    int destructiveButtonIndex() const { return m_destructiveButtonIndex; }
    void setDestructiveButtonIndex(int index) { m_destructiveButtonIndex = index; }
    int firstOtherButtonIndex() const;
    ActionSheetStyle actionSheetStyle() const { return m_style; }
    void setActionSheetStyle(ActionSheetStyle style) { m_style = style; }

    // Shows the sheet over view (recorded as shownInView).
    void showInView(const Ref<View>& view);
    View* shownInView() const { return m_shownIn.lock().get(); }
    bool isVisible() const { return m_visible; }
    void tapButtonAtIndex(int index);
    void dismissWithClickedButtonIndex(int index, bool animated);

    static std::vector<Ref<ActionSheet>> visibleActionSheets();
    static void resetForTesting();

protected:
    explicit ActionSheet(std::string title) : View({0, 0, 320, 200}), m_title(std::move(title)) {}

private:
    std::string m_title;
    Weak<ActionSheetDelegate> m_delegate;
    std::vector<std::string> m_buttons;
    int m_cancelButtonIndex = -1;
    int m_destructiveButtonIndex = -1;
    ActionSheetStyle m_style = ActionSheetStyle::Automatic;
    Weak<View> m_shownIn;
    bool m_visible = false;
};

}  // namespace ui
