#pragma once
// What alerts and action sheets share: titled buttons by index with a cancel button, a delegate, the
// record of those on screen (oldest first), and the show / tap / dismiss sequence their delegate hears.
// A shown panel lies in the panel window (PanelWindow), above the application's windows: its texts and
// buttons are views of their own (PanelButton), so hit testing, the drivers and the tree dump reach
// them, and while a panel is up the dimmed window takes every touch that misses it.

#include "platform/graphics/Font.h"
#include "platform/ui/Control.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ui {

// Where a panel's texts and buttons sit (panel coordinates) and how tall the panel is.
struct PanelLayout {
    gfx::Rect title;
    gfx::Rect message;
    std::vector<gfx::Rect> buttons;
    double height = 0;
};

// Fits a panel taller than maxHeight: its long text (the member `text`, an alert's message or a sheet's
// title) gives up what is too much and scrolls inside the panel, and what lies below it moves up, so the
// buttons stay on screen. Answers how far they moved (0 when it fitted).
double fitPanelLayout(PanelLayout& layout, gfx::Rect PanelLayout::*text, double maxHeight);

// Above the application's windows and the keyboard (the page's keyboard goes dim behind an alert); an
// alert's own text field brings the keyboard in front of it (Keyboard.h).
inline constexpr double kPanelWindowLevel = 20;

// The window alerts and action sheets are shown in: the whole screen, dimmed, with the panels on top
// (newest last). It is made on first use and then listed by Application::windows(); it is shown while
// a panel is up.
class PanelWindow {
public:
    static Ref<Window> window();
    // The window while a panel is up, else none.
    static Ref<Window> shownWindow();
    static void add(const Ref<View>& panel);
    static void remove(View& panel);
    static void resetForTesting();
};

// Drops every alert and action sheet on screen unanswered (ButtonPanel::dropShown), at the program's end.
void dropShownPanels();

// What a panel's button looks like.
enum class PanelButtonKind { Alert, AlertCancel, Sheet, SheetCancel, SheetDestructive };

// A button of an alert or action sheet: its title on a face of its kind.
class PanelButton : public Control {
public:
    friend struct ui::Access;
    static Ref<PanelButton> create(std::string title, PanelButtonKind kind, gfx::Rect frame);
    std::string className() const override { return "PanelButton"; }
    std::string displayedText() const override { return m_title; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    PanelButtonKind kind() const { return m_kind; }

protected:
    PanelButton(std::string title, PanelButtonKind kind, gfx::Rect frame);

private:
    std::string m_title;
    PanelButtonKind m_kind;
};

// A text of a panel (title, message) at its place.
struct PanelText {
    std::string text;
    gfx::Rect frame;
    gfx::Font font;
    gfx::Color color;
    double fullHeight = 0;  // the text's own height when taller than frame: it scrolls inside frame
};
// The label that shows it: centred, wrapped over as many lines as it needs; in a scroll view of the
// frame's size when it is taller.
Ref<View> makePanelLabel(const PanelText& text);

// Self is the panel class, Delegate its delegate.
template <class Self, class Delegate>
class ButtonPanel : public View {
public:
    void setDelegate(Weak<Delegate> delegate) { m_delegate = std::move(delegate); }
    Ref<Delegate> delegate() const { return m_delegate.lock(); }
    // For a delegate that lives only for the panel's answer (nothing else holds it): the panel holds it until
    // it is dismissed or dropped, so that the panel going away lets it go, and it holds nothing of its own.
    void holdDelegateUntilDismissed() { m_heldDelegate = m_delegate.lock(); }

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
        // Let go at the end of the dismissal, not again if the delegate shows this panel anew meanwhile.
        const Ref<Delegate> held = std::move(m_heldDelegate);
        if (d)
            std::invoke(m_calls.willDismiss, *d, self(), index);
        m_visible = false;
        std::erase(visible(), protector);
        PanelWindow::remove(*this);
        if (d)
            std::invoke(m_calls.didDismiss, *d, self(), index);
    }

    // The panels of this kind on screen go without an answer (their delegates hear nothing), and what they
    // hold with them: the program's end drops them while the services their delegates reach still exist.
    static void dropShown() {
        for (const auto& panel : std::exchange(visible(), {})) {
            panel->m_visible = false;
            PanelWindow::remove(*panel);
            panel->m_heldDelegate.reset();
        }
    }

    static void resetForTesting() {
        visible().clear();
        PanelWindow::resetForTesting();
    }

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
        PanelWindow::add(shown);
        if (d)
            std::invoke(m_calls.didPresent, *d, self());
    }

    // Replaces the panel's texts (those not empty) and buttons by views at their places (a button per
    // frame, by index; kindOf tells each one's look). Other subviews (an alert's text fields) stay.
    void placeContent(const std::vector<PanelText>& texts, const std::vector<gfx::Rect>& buttonFrames,
                      const std::function<PanelButtonKind(int)>& kindOf) {
        for (auto& view : m_content)
            view->removeFromSuperview();
        m_content.clear();
        for (const auto& text : texts)
            if (!text.text.empty())
                m_content.push_back(makePanelLabel(text));
        const std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
        for (int i = 0; i < numberOfButtons() && static_cast<std::size_t>(i) < buttonFrames.size(); ++i) {
            auto button = PanelButton::create(buttonTitleAtIndex(i), kindOf(i), buttonFrames[static_cast<std::size_t>(i)]);
            button->addAction([weak, i](Control&) {
                if (auto panel = weak.lock())
                    static_cast<Self&>(*panel).tapButtonAtIndex(i);
            }, ControlEventTouchUpInside);
            m_content.push_back(button);
        }
        for (auto& view : m_content)
            addSubview(view);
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
    Ref<Delegate> m_heldDelegate;
    std::vector<std::string> m_buttons;
    int m_cancelButtonIndex = -1;
    bool m_visible = false;
    std::vector<Ref<View>> m_content;
};

}  // namespace ui
