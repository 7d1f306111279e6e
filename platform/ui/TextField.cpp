#include "platform/ui/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

namespace ui {

std::size_t utf16Length(const std::string& utf8) {
    std::size_t n = 0;
    for (char32_t c : gfx::decodeUtf8(utf8))
        n += c >= 0x10000 ? 2 : 1;
    return n;
}

std::string TextField::displayedText() const {
    if (m_text.empty())
        return m_placeholder;
    if (!m_secure)
        return m_text;
    std::string bullets;
    for (std::size_t i = 0, n = gfx::decodeUtf8(m_text).size(); i < n; ++i)
        bullets += "\u25CF";
    return bullets;
}

void TextField::setText(std::string text) {
    m_text = std::move(text);
    setNeedsDisplay();
}

void TextField::setLeftView(const Ref<View>& view) {
    if (m_leftView)
        m_leftView->removeFromSuperview();
    m_leftView = view;
    if (view)
        addSubview(view);
}

void TextField::setRightView(const Ref<View>& view) {
    if (m_rightView)
        m_rightView->removeFromSuperview();
    m_rightView = view;
    if (view)
        addSubview(view);
}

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
    if (auto previous = w->firstResponderView()) {
        Keyboard::setHandingOver(true);
        const bool resigned = previous->resignFirstResponder();
        Keyboard::setHandingOver(false);
        if (!resigned)
            return false;
    }
    w->setFirstResponderView(protector);
    m_editing = true;
    if (m_clearsOnBeginEditing)
        m_text.clear();
    Keyboard::show();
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
    std::u32string chars = gfx::decodeUtf8(m_text);
    const std::size_t lastUnits = chars.back() >= 0x10000 ? 2 : 1;
    chars.pop_back();
    return replace({utf16Length(m_text) - lastUnits, lastUnits}, "", gfx::encodeUtf8(chars));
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
