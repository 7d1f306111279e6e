#include "platform/ui/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

namespace ui {

namespace {

// The left or right view: the old one leaves, the new one becomes a subview.
void replaceSideView(View& field, Ref<View>& slot, const Ref<View>& view) {
    if (slot)
        slot->removeFromSuperview();
    slot = view;
    if (view)
        field.addSubview(view);
}

}  // namespace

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
    std::string bullets;
    for (std::size_t i = 0, n = fnd::toUtf32(m_text).size(); i < n; ++i)
        bullets += "\u25CF";
    return bullets;
}

void TextField::setText(std::string text) {
    m_text = std::move(text);
    setNeedsDisplay();
}

void TextField::setLeftView(const Ref<View>& view) { replaceSideView(*this, m_leftView, view); }

void TextField::setRightView(const Ref<View>& view) { replaceSideView(*this, m_rightView, view); }

bool TextField::isClearButtonVisible() const {
    if (m_text.empty())
        return false;
    switch (m_clearButtonMode) {
    case TextFieldViewMode::Always: return true;
    case TextFieldViewMode::WhileEditing: return m_editing;
    case TextFieldViewMode::UnlessEditing: return !m_editing;
    case TextFieldViewMode::Never: return false;
    }
    return false;
}

bool TextField::isFirstResponder() const {
    Window* w = window();
    return w && w->firstResponderView().get() == this;
}

bool TextField::becomeFirstResponder() {
    if (isFirstResponder())
        return true;
    Window* w = window();
    if (!w || !canBecomeFirstResponder())
        return false;
    auto protector = shared_from_this();
    auto d = delegate();
    if (d && d->textFieldShouldBeginEditing(*this).value_or(true) == false)
        return false;
    if (!w->handFirstResponderTo(protector))
        return false;
    m_editing = true;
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
    window()->setFirstResponderView(nullptr);
    m_editing = false;
    Keyboard::hide();
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    if (d)
        d->textFieldDidEndEditing(*this);
    return true;
}

bool TextField::replace(TextRange range, const std::string& replacement, std::string newText) {
    auto protector = shared_from_this();
    if (auto d = delegate();
        d && d->textFieldShouldChangeCharactersInRangeReplacementString(*this, range, replacement).value_or(true) == false)
        return false;
    m_text = std::move(newText);
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventEditingChanged);
    fnd::NotificationCenter::defaultCenter().postNotificationName(kTextFieldTextDidChangeNotification, this);
    return true;
}

bool TextField::insertText(const std::string& text) {
    if (!m_editing || text.empty())
        return false;
    return replace({utf16Length(m_text), 0}, text, m_text + text);
}

bool TextField::deleteBackward() {
    if (!m_editing || m_text.empty())
        return false;
    BackwardDeletion deletion = deletingLastCharacter(m_text);
    return replace(deletion.range, "", std::move(deletion.text));
}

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
    sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
    return answer;
}

void TextField::touchesEnded(const std::vector<Touch>& touches, const Event& event) {
    Control::touchesEnded(touches, event);
    becomeFirstResponder();
}

}  // namespace ui
