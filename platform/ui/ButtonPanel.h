#pragma once
// What alerts and action sheets share: titled buttons by index with a cancel button, a delegate, the
// record of those on screen (oldest first), and the show / tap / dismiss sequence their delegate hears.

#include "platform/ui/View.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {

// Where a panel's texts and buttons sit (panel coordinates) and how tall the panel is.
struct PanelLayout {
    gfx::Rect title;
    gfx::Rect message;
    std::vector<gfx::Rect> buttons;
    double height = 0;
};

// Self is the panel class, Delegate its delegate.
template <class Self, class Delegate>
class ButtonPanel : public View {
public:
    void setDelegate(Weak<Delegate> delegate) { m_delegate = std::move(delegate); }
    Ref<Delegate> delegate() const { return m_delegate.lock(); }

    int addButtonWithTitle(std::string title) {
        m_buttons.push_back(std::move(title));
        return numberOfButtons() - 1;
    }
    int numberOfButtons() const { return static_cast<int>(m_buttons.size()); }
    // "" for an index out of range.
    std::string buttonTitleAtIndex(int index) const {
        return index >= 0 && index < numberOfButtons() ? m_buttons[static_cast<std::size_t>(index)]
                                                        : std::string();
    }
    const std::vector<std::string>& buttonTitles() const { return m_buttons; }
    int cancelButtonIndex() const { return m_cancelButtonIndex; }
    void setCancelButtonIndex(int index) { m_cancelButtonIndex = index; }

    bool isVisible() const { return m_visible; }
    // The tap on a button: clicked, then dismissal with that index.
    void tapButtonAtIndex(int index) {
        if (!m_visible || index < 0 || index >= numberOfButtons())
            return;
        auto protector = shared_from_this();
        if (auto d = delegate())
            std::invoke(m_calls.clicked, *d, self(), index);
        dismissWithClickedButtonIndex(index, true);
    }
    void dismissWithClickedButtonIndex(int index, bool /*animated*/) {
        if (!m_visible)
            return;
        auto protector = std::static_pointer_cast<Self>(shared_from_this());
        auto d = delegate();
        if (d)
            std::invoke(m_calls.willDismiss, *d, self(), index);
        m_visible = false;
        std::erase(visible(), protector);
        if (d)
            std::invoke(m_calls.didDismiss, *d, self(), index);
    }

    static void resetForTesting() { visible().clear(); }

    // The delegate's calls in Self's names.
    struct DelegateCalls {
        void (Delegate::*clicked)(Self&, int);
        void (Delegate::*willPresent)(Self&);
        void (Delegate::*didPresent)(Self&);
        void (Delegate::*willDismiss)(Self&, int);
        void (Delegate::*didDismiss)(Self&, int);
    };

protected:
    // calls outlives the panel (a constant of Self's).
    ButtonPanel(gfx::Rect frame, const DelegateCalls& calls) : View(frame), m_calls(calls) {}

    // Shows the panel unless it is on screen: will-present, then noteShown (what Self records about the
    // showing) and the record as visible, then did-present.
    void present(const std::function<void()>& noteShown = {}) {
        if (m_visible)
            return;
        auto shown = std::static_pointer_cast<Self>(shared_from_this());
        auto d = delegate();
        if (d)
            std::invoke(m_calls.willPresent, *d, self());
        if (noteShown)
            noteShown();
        m_visible = true;
        visible().push_back(shown);
        if (d)
            std::invoke(m_calls.didPresent, *d, self());
    }

    // The panels of this kind on screen, oldest first.
    static std::vector<Ref<Self>>& visible() {
        static std::vector<Ref<Self>> list;
        return list;
    }

private:
    Self& self() { return static_cast<Self&>(*this); }

    const DelegateCalls& m_calls;
    Weak<Delegate> m_delegate;
    std::vector<std::string> m_buttons;
    int m_cancelButtonIndex = -1;
    bool m_visible = false;
};

}  // namespace ui
