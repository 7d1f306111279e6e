/*
 * Runs a one-line text input: focus, typing, clearing and the layout of what stands around the
 * text. A tap or a call to become first responder asks the delegate, takes the window's focus,
 * turns editing on and shows the keyboard; resigning undoes this in a similar order. Typed changes
 * compose the whole new text first and pass through one step that asks the delegate, stores the
 * text and announces it. The rectangle methods build on each other from the edges inwards, and the
 * editing flag and view modes decide which side views take up room.
 */
#include "platform/ui/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace ui {

namespace {

// Inside a border, text and side views stand this far from its edges; without one they touch the edges.
constexpr double kBorderInset = 8;
// Between a side view and the text.
constexpr double kSideViewGap = 2;
// The clear button's square, and how far around it a finger still hits it (a 19 pt target is small).
constexpr double kClearButtonSize = 19;
// The slop grows the hit area on every side: 19 + 2 * 6 gives a 31 pt square, while the button's
// own rectangle stays 19 pt.
constexpr double kClearButtonTouchSlop = 6;

// The left or right view: the old one leaves; the field's layout adds the new one while its mode shows it.
void replaceSideView(View& field, Ref<View>& slot, const Ref<View>& view) {
    // The old view is a subview only while its mode showed it, so it is removed only if this field
    // is still its superview.
    if (slot && slot->superview().get() == &field)
        slot->removeFromSuperview();
    slot = view;
    field.setNeedsLayout();
}

// A side view of that size, centred on the bounds' height, at x.
gfx::Rect sideViewRect(const gfx::Rect& bounds, double x, const View& view) {
    // Only the size of the view's frame is used. A view 40 high in bounds 30 high gets y = -5, so
    // it overhangs equally above and below.
    const gfx::Size size = view.frame().size;
    return {x, bounds.minY() + (bounds.height() - size.height) / 2, size.width, size.height};
}

// Puts the side view in the field at its place while it shows, out of it otherwise.
void placeSideView(View& field, const Ref<View>& view, bool visible, const gfx::Rect& place) {
    if (!view)
        return;
    if (!visible) {
        if (view->superview().get() == &field)
            view->removeFromSuperview();
        return;
    }
    view->setFrame(place);
    // Layout runs repeatedly, so a view that is already in the field is only moved, not added
    // again.
    if (view->superview().get() != &field)
        field.addSubview(view);
}

}  // namespace

// The text must not be empty, since the last character is read unchecked. A character from 0x10000
// up takes two UTF-16 units: for "a😀" (3 units) the range is {1, 2} and the text left is "a".
BackwardDeletion deletingLastCharacter(const std::string& utf8) {
    std::u32string chars = fnd::toUtf32(utf8);
    const std::size_t lastUnits = chars.back() >= 0x10000 ? 2 : 1;
    chars.pop_back();
    return {{utf16Length(utf8) - lastUnits, lastUnits}, fnd::fromUtf32(chars)};
}

std::string TextField::displayedText() const {
    if (m_text.empty())
        return m_placeholder;
    if (!m_secure)
        return m_text;
    // One bullet per code point, not per UTF-8 byte, so "é中" shows two. The placeholder was
    // returned earlier and is never masked.
    std::string bullets;
    for (std::size_t i = 0, n = fnd::toUtf32(m_text).size(); i < n; ++i)
        bullets += "\u25CF";
    return bullets;
}

// Setting the text from code neither asks the delegate nor sends a change event; typing goes
// through replace for that.
void TextField::setText(std::string text) {
    m_text = std::move(text);
    m_selected = false;
    setNeedsDisplay();
}

void TextField::selectAll() {
    // The selection is a single flag, the whole text or nothing, so an empty or idle field cannot
    // have one.
    m_selected = m_editing && !m_text.empty();
    setNeedsDisplay();
}

void TextField::didMoveToWindow() {
    Control::didMoveToWindow();
    if (window())
        addEditMenuPress(*this);
}

void TextField::setLeftView(const Ref<View>& view) { replaceSideView(*this, m_leftView, view); }

void TextField::setRightView(const Ref<View>& view) { replaceSideView(*this, m_rightView, view); }

void TextField::setLeftViewMode(TextFieldViewMode mode) {
    m_leftViewMode = mode;
    setNeedsLayout();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
    m_rightViewMode = mode;
    setNeedsLayout();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    m_borderStyle = style;
    setNeedsLayout();
    setNeedsDisplay();
}

bool TextField::shows(TextFieldViewMode mode) const {
    switch (mode) {
    case TextFieldViewMode::Always: return true;
    case TextFieldViewMode::WhileEditing: return m_editing;
    case TextFieldViewMode::UnlessEditing: return !m_editing;
    case TextFieldViewMode::Never: return false;
    }
    return false;
}

bool TextField::isClearButtonVisible() const { return !m_text.empty() && shows(m_clearButtonMode); }

double TextField::borderInset() const { return m_borderStyle == TextBorderStyle::None ? 0 : kBorderInset; }

gfx::Rect TextField::leftViewRectForBounds(const gfx::Rect& bounds) const {
    return m_leftView ? sideViewRect(bounds, bounds.minX() + borderInset(), *m_leftView) : gfx::Rect{};
}

gfx::Rect TextField::rightViewRectForBounds(const gfx::Rect& bounds) const {
    if (!m_rightView)
        return {};
    return sideViewRect(bounds, bounds.maxX() - borderInset() - m_rightView->frame().size.width, *m_rightView);
}

gfx::Rect TextField::clearButtonRectForBounds(const gfx::Rect& bounds) const {
    // The button moves left only for a right view that shows. In borderless bounds 200 wide with a
    // right view 24 wide, its right edge is 200 - 24 - 2 = 174 and its x is 155.
    const double right =
        isRightViewVisible() ? rightViewRectForBounds(bounds).minX() - kSideViewGap : bounds.maxX() - borderInset();
    return {right - kClearButtonSize, bounds.minY() + (bounds.height() - kClearButtonSize) / 2, kClearButtonSize,
            kClearButtonSize};
}

// With a border, bounds 200 wide, a left view 20 wide and the clear button showing, the text runs
// from 8 + 20 + 2 = 30 to 192 - 19 - 2 = 171, so it is 141 wide. In a field too narrow for its
// side views the width stops at 0 instead of going negative.
gfx::Rect TextField::textRectForBounds(const gfx::Rect& bounds) const {
    double left = bounds.minX() + borderInset();
    double right = bounds.maxX() - borderInset();
    if (isLeftViewVisible())
        left = std::max(left, leftViewRectForBounds(bounds).maxX() + kSideViewGap);
    if (isRightViewVisible())
        right = std::min(right, rightViewRectForBounds(bounds).minX() - kSideViewGap);
    if (isClearButtonVisible())
        right = std::min(right, clearButtonRectForBounds(bounds).minX() - kSideViewGap);
    return {left, bounds.minY(), std::max(0.0, right - left), bounds.height()};
}

void TextField::layoutSubviews() {
    const gfx::Rect b = bounds();
    placeSideView(*this, m_leftView, isLeftViewVisible(), leftViewRectForBounds(b));
    placeSideView(*this, m_rightView, isRightViewVisible(), rightViewRectForBounds(b));
}

void TextField::setEditing(bool editing) {
    m_editing = editing;
    // Side views shown only while editing (or only while not) come and go.
    setNeedsLayout();
    setNeedsDisplay();
}

bool TextField::isFirstResponder() const {
    Window* w = window();
    return w && w->firstResponderView().get() == this;
}

bool TextField::becomeFirstResponder() {
    // A field that already has the focus succeeds at once, so a second tap does not repeat the
    // delegate calls or the begin event.
    if (isFirstResponder())
        return true;
    Window* w = window();
    if (!w || !canBecomeFirstResponder())
        return false;
    // Delegate calls and actions may drop the last outside reference to the field; this one keeps
    // it alive until the method returns.
    auto protector = shared_from_this();
    auto d = delegate();
    if (d && d->textFieldShouldBeginEditing(*this).value_or(true) == false)
        return false;
    // The focus is taken before any state changes, so a refusal leaves the text and the editing
    // flag as they were.
    if (!w->handFirstResponderTo(protector))
        return false;
    setEditing(true);
    // Emptied before the keyboard and the begin event, so listeners already see the empty text. No
    // change event is sent for it.
    if (m_clearsOnBeginEditing)
        m_text.clear();
    Keyboard::show(*w, *this);
    sendActionsForControlEvents(ControlEventEditingDidBegin);
    if (d)
        d->textFieldDidBeginEditing(*this);
    return true;
}

bool TextField::resignFirstResponder() {
    if (!isFirstResponder())
        return true;
    auto protector = shared_from_this();
    auto d = delegate();
    if (d && d->textFieldShouldEndEditing(*this).value_or(true) == false)
        return false;
    // Focus, editing flag and selection are all dropped before the end event and the delegate
    // call, so their handlers find a field that is no longer editing.
    window()->setFirstResponderView(nullptr);
    setEditing(false);
    m_selected = false;
    editMenuInputChanged(*this);
    Keyboard::hide();
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    if (d)
        d->textFieldDidEndEditing(*this);
    return true;
}

// The range and replacement are what the delegate judges; newText is the full result, composed by
// the caller beforehand. A refusal returns before anything changes, and no answer counts as
// consent.
bool TextField::replace(TextRange range, const std::string& replacement, std::string newText) {
    auto protector = shared_from_this();
    if (auto d = delegate();
        d && d->textFieldShouldChangeCharactersInRangeReplacementString(*this, range, replacement).value_or(true) == false)
        return false;
    m_text = std::move(newText);
    m_selected = false;
    editMenuInputChanged(*this);
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventEditingChanged);
    fnd::NotificationCenter::defaultCenter().postNotificationName(kTextFieldTextDidChangeNotification, this);
    return true;
}

bool TextField::insertText(const std::string& text) {
    if (!m_editing || text.empty())
        return false;
    // Over a selection the range covers the whole text; otherwise it is empty and stands at the
    // end. Typing "c" after "ab" asks about {2, 0} and stores "abc".
    if (m_selected)
        return replace({0, utf16Length(m_text)}, text, text);
    return replace({utf16Length(m_text), 0}, text, m_text + text);
}

bool TextField::deleteBackward() {
    if (!m_editing || m_text.empty())
        return false;
    if (m_selected)
        return replace({0, utf16Length(m_text)}, "", "");
    BackwardDeletion deletion = deletingLastCharacter(m_text);
    return replace(deletion.range, "", std::move(deletion.text));
}

// Unlike deleteBackward, this works without editing and asks textFieldShouldClear instead of the
// per-change question.
bool TextField::clear() {
    auto protector = shared_from_this();
    if (auto d = delegate(); d && d->textFieldShouldClear(*this).value_or(true) == false)
        return false;
    m_text.clear();
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventEditingChanged);
    fnd::NotificationCenter::defaultCenter().postNotificationName(kTextFieldTextDidChangeNotification, this);
    return true;
}

bool TextField::returnKey() {
    auto protector = shared_from_this();
    const bool answer = delegate() ? delegate()->textFieldShouldReturn(*this).value_or(true) : true;
    // Sent even when the delegate answered no; the answer only decides whether the focus is given
    // up.
    sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
    // Return puts the keyboard away unless the delegate refused it or already moved the focus on.
    if (answer && isFirstResponder())
        resignFirstResponder();
    return answer;
}

void TextField::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    auto protector = shared_from_this();
    // Whether the lifted finger is on the clear button is decided before the touch's actions run.
    const bool onClearButton =
        isClearButtonVisible() && !touches.empty() &&
        clearButtonRectForBounds(bounds())
            .inset(-kClearButtonTouchSlop, -kClearButtonTouchSlop)
            .contains(touches.front().locationInView(this));
    Control::touchesEnded(touches, event);
    if (onClearButton)
        clear();
    // Runs after a tap on the clear button too, so clearing an idle field also tries to start
    // editing.
    becomeFirstResponder();
}

}  // namespace ui
