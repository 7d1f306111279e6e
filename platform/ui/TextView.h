#pragma once
// A scrolling multi-line text, editable or not, with a delegate asked before editing and before each
// change. Becoming first responder shows the keyboard, resigning hides it. A long press shows the edit menu
// (EditMenu.h).

#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"

namespace ui {

class TextView;

class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<bool> textViewShouldBeginEditing(TextView&) { return std::nullopt; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual std::optional<bool> textViewShouldEndEditing(TextView&) { return std::nullopt; }
    virtual void textViewDidEndEditing(TextView&) {}
    virtual std::optional<bool> textViewShouldChangeTextInRangeReplacementText(TextView&, TextRange, const std::string&) {
        return std::nullopt;
    }
    virtual void textViewDidChange(TextView&) {}
};

inline constexpr const char* kTextViewTextDidChangeNotification = "UITextViewTextDidChangeNotification";

class TextView : public ScrollView {
public:
    friend struct ui::Access;
    static Ref<TextView> create(gfx::Rect frame = {}) { return makeRef<TextView>(frame); }
    std::string className() const override { return "TextView"; }
    // Between the text and each edge of the view.
    static constexpr double kTextInset = 8;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    std::string displayedText() const override { return m_text; }

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const gfx::Font& font() const { return m_font; }
    void setFont(const gfx::Font& font);
    const gfx::Color& textColor() const { return m_textColor; }
    void setTextColor(const gfx::Color& color) { m_textColor = color; }
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment) { m_alignment = alignment; }
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    void setDelegate(Weak<TextViewDelegate> delegate);
    Ref<TextViewDelegate> textViewDelegate() const { return m_delegate.lock(); }

    bool canBecomeFirstResponder() const override { return m_editable; }
    bool becomeFirstResponder() override;
    // Shown in place of the keyboard, and above it, while editing.
    Ref<View> inputView() const override { return m_inputView; }
    void setInputView(Ref<View> view) { m_inputView = std::move(view); }
    Ref<View> inputAccessoryView() const override { return m_inputAccessoryView; }
    void setInputAccessoryView(Ref<View> view) { m_inputAccessoryView = std::move(view); }
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;

    // Typing at the end, or over the selection (the return key inserts "\n"); answers whether the text changed.
    bool insertText(const std::string& text);
    // The last character, or the selection.
    bool deleteBackward();
    // The edit menu's "全选": the whole text, while it edits; typing, a new text and the end of the editing
    // drop it.
    void selectAll();
    bool isTextSelected() const { return m_selected; }
    void didMoveToWindow() override;
    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override;

protected:
    explicit TextView(gfx::Rect frame) : ScrollView(frame) {}

private:
    Ref<View> m_inputView;
    Ref<View> m_inputAccessoryView;
    bool replace(TextRange range, const std::string& replacement, std::string newText);
    void updateContentSize();

    std::string m_text;
    gfx::Font m_font = gfx::Font::systemFont(12);
    gfx::Color m_textColor = gfx::Color::black();
    TextAlignment m_alignment = TextAlignment::Left;
    bool m_editable = true;
    bool m_selected = false;
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    Weak<TextViewDelegate> m_delegate;
};

}  // namespace ui
