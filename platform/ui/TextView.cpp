/*
 * Keeps a text view's content, selection and editing session in step with the keyboard, the edit
 * menu and the delegate. insertText and deleteBackward work out the whole new text and hand it to
 * replace, which asks the delegate, stores it through setText and then reports the change. Whether
 * the view is editing is read from the window's first responder, not from a flag here. The
 * selection is all or nothing, so one bool holds it.
 */
#include "platform/ui/TextView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {
constexpr double kInset = TextView::kTextInset;
}  // namespace

void TextView::setDelegate(Weak<TextViewDelegate> delegate) {
    m_delegate = delegate;
    ScrollView::setDelegate(delegate);
}

void TextView::setText(std::string text) {
    m_text = std::move(text);
    m_selected = false;
    updateContentSize();
}

void TextView::selectAll() {
    m_selected = isFirstResponder() && !m_text.empty();
    setNeedsDisplay();
}

void TextView::didMoveToWindow() {
    ScrollView::didMoveToWindow();
    if (window())
        addEditMenuPress(*this);
}

void TextView::setFont(const gfx::Font& font) {
    m_font = font;
    updateContentSize();
}

void TextView::updateContentSize() {
    // A view 100 wide wraps its text at 84; one narrower than the two insets gets 0 instead of a
    // negative width.
    const double width = std::max(0.0, bounds().width() - 2 * kInset);
    const gfx::Size text = gfx::layoutText(m_text, m_font, {width, 0}, gfx::LineBreakMode::WordWrap).size;
    setContentSize({bounds().width(), text.height + 2 * kInset});
    setNeedsDisplay();
}

bool TextView::isFirstResponder() const {
    Window* w = window();
    return w && w->firstResponderView().get() == this;
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    Window* w = window();
    if (!w || !m_editable)
        return false;
    // Delegate code may drop the last outside reference to this view; the local one keeps it alive
    // until the method returns.
    auto protector = shared_from_this();
    auto d = textViewDelegate();
    // An empty answer counts as consent, so only an explicit false refuses.
    if (d && d->textViewShouldBeginEditing(*this).value_or(true) == false)
        return false;
    if (!w->handFirstResponderTo(protector))
        return false;
    Keyboard::show(*w, *this);
    if (d)
        d->textViewDidBeginEditing(*this);
    return true;
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder())
        return true;
    auto protector = shared_from_this();
    auto d = textViewDelegate();
    if (d && d->textViewShouldEndEditing(*this).value_or(true) == false)
        return false;
    // Given up before the menu, the keyboard and the delegate are told, so isFirstResponder() is
    // already false by then.
    window()->setFirstResponderView(nullptr);
    m_selected = false;
    editMenuInputChanged(*this);
    setNeedsDisplay();
    Keyboard::hide();
    if (d)
        d->textViewDidEndEditing(*this);
    return true;
}

bool TextView::replace(TextRange range, const std::string& replacement, std::string newText) {
    auto protector = shared_from_this();
    auto d = textViewDelegate();
    if (d && d->textViewShouldChangeTextInRangeReplacementText(*this, range, replacement).value_or(true) == false)
        return false;
    // This also clears the selection, so the next typed text is appended.
    setText(std::move(newText));
    editMenuInputChanged(*this);
    if (d)
        d->textViewDidChange(*this);
    fnd::NotificationCenter::defaultCenter().postNotificationName(kTextViewTextDidChangeNotification, this);
    return true;
}

bool TextView::insertText(const std::string& text) {
    if (!isFirstResponder() || text.empty())
        return false;
    // With "abc" selected, typing "x" reports the range {0, 3} and leaves "x"; unselected, it
    // reports {3, 0} and leaves "abcx".
    if (m_selected)
        return replace({0, utf16Length(m_text)}, text, text);
    return replace({utf16Length(m_text), 0}, text, m_text + text);
}

bool TextView::deleteBackward() {
    if (!isFirstResponder() || m_text.empty())
        return false;
    if (m_selected)
        return replace({0, utf16Length(m_text)}, "", "");
    BackwardDeletion deletion = deletingLastCharacter(m_text);
    return replace(deletion.range, "", std::move(deletion.text));
}

void TextView::touchesEnded(const std::vector<Touch>&, const Event&) { becomeFirstResponder(); }

}  // namespace ui
