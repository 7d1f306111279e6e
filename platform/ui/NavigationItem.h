#pragma once
// What a navigation bar shows for one controller: title or title view, left, right and back items. A change
// reaches the bar that holds the item: it makes its views again at its next layout.

#include "platform/ui/BarButtonItem.h"

namespace ui {

class NavigationBar;

class NavigationItem {
public:
    friend struct ui::Access;
    static Ref<NavigationItem> create(std::string title = {}) { return makeRef<NavigationItem>(std::move(title)); }

    const std::string& title() const { return m_title; }
    void setTitle(std::string title);
    const Ref<View>& titleView() const { return m_titleView; }
    void setTitleView(const Ref<View>& view);
    const std::string& prompt() const { return m_prompt; }
    void setPrompt(std::string prompt);
    const Ref<BarButtonItem>& leftBarButtonItem() const { return m_left; }
    void setLeftBarButtonItem(const Ref<BarButtonItem>& item, bool animated = false);
    const Ref<BarButtonItem>& rightBarButtonItem() const { return m_right; }
    void setRightBarButtonItem(const Ref<BarButtonItem>& item, bool animated = false);
    // Shown on the bar when the next controller is pushed over this one.
    const Ref<BarButtonItem>& backBarButtonItem() const { return m_back; }
    void setBackBarButtonItem(const Ref<BarButtonItem>& item);
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides, bool animated = false);

protected:
    explicit NavigationItem(std::string title) : m_title(std::move(title)) {}

private:
    friend class NavigationBar;
    // Tells the bar that holds the item, if any.
    void changed();

    Weak<NavigationBar> m_bar;
    std::string m_title;
    Ref<View> m_titleView;
    std::string m_prompt;
    Ref<BarButtonItem> m_left;
    Ref<BarButtonItem> m_right;
    Ref<BarButtonItem> m_back;
    bool m_hidesBackButton = false;
};

}  // namespace ui
