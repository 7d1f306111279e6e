#pragma once
// Action sheets: title, destructive, other and cancel buttons (in that order of indices), tag and
// delegate. Shown sheets are recorded (visibleActionSheets); a test taps a button and the delegate
// hears the index.

#include "platform/ui/ButtonPanel.h"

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

class ActionSheet : public ButtonPanel<ActionSheet, ActionSheetDelegate> {
public:
    friend struct ui::Access;
    static Ref<ActionSheet> create(std::string title, Weak<ActionSheetDelegate> delegate,
                                   std::optional<std::string> cancelButtonTitle,
                                   std::optional<std::string> destructiveButtonTitle,
                                   std::vector<std::string> otherButtonTitles = {});
    std::string className() const override { return "ActionSheet"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    std::string displayedText() const override { return m_title; }

    const std::string& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    int destructiveButtonIndex() const { return m_destructiveButtonIndex; }
    void setDestructiveButtonIndex(int index) { m_destructiveButtonIndex = index; }
    int firstOtherButtonIndex() const;
    ActionSheetStyle actionSheetStyle() const { return m_style; }
    void setActionSheetStyle(ActionSheetStyle style) { m_style = style; }

    // Shows the sheet at the bottom of the screen, in the panel window (view is recorded as shownInView).
    void showInView(const Ref<View>& view);
    View* shownInView() const { return m_shownIn.lock().get(); }
    PanelLayout panelLayout(double width) const;

    static std::vector<Ref<ActionSheet>> visibleActionSheets() { return visible(); }

protected:
    explicit ActionSheet(std::string title);

private:
    std::string m_title;
    int m_destructiveButtonIndex = -1;
    ActionSheetStyle m_style = ActionSheetStyle::Automatic;
    Weak<View> m_shownIn;
};

}  // namespace ui
