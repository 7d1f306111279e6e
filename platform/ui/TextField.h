#pragma once
// A one-line text input: text, placeholder, font, border style, secure entry, keyboard and return key
// types, clear button, left and right views, and a delegate asked before editing begins, before each
// change (a range in UTF-16 units and the replacement) and on return. Becoming first responder shows
// the keyboard (with its notifications); resigning hides it. The left and right views keep their own
// size; the field places them inside its border, vertically centred, and is their superview only while
// their mode shows them; the text goes between them. The clear button is drawn by the field itself, at its
// right end (before a right view shown), while its mode shows it and there is text; a tap on it clears. A long
// press shows the edit menu (EditMenu.h).

#include "platform/foundation/StringUtils.h"
#include "platform/graphics/Font.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"

namespace ui {

class TextField;

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad,
                          EmailAddress, DecimalPad };
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
// What the keyboard offers while typing: corrections, and capital letters at the start of a kind of unit.
enum class TextAutocorrectionType { Default, No, Yes };
enum class TextAutocapitalizationType { None, Words, Sentences, AllCharacters };

// Ranges and lengths count UTF-16 units, as foundation's text helpers do.
using fnd::TextRange;
using fnd::utf16Length;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual std::optional<bool> textFieldShouldBeginEditing(TextField&) { return std::nullopt; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual std::optional<bool> textFieldShouldEndEditing(TextField&) { return std::nullopt; }
    virtual void textFieldDidEndEditing(TextField&) {}
    virtual std::optional<bool> textFieldShouldChangeCharactersInRangeReplacementString(TextField&, TextRange,
                                                                                       const std::string&) {
        return std::nullopt;
    }
    virtual std::optional<bool> textFieldShouldClear(TextField&) { return std::nullopt; }
    virtual std::optional<bool> textFieldShouldReturn(TextField&) { return std::nullopt; }
};

inline constexpr const char* kTextFieldTextDidChangeNotification = "UITextFieldTextDidChangeNotification";

// What the delete key does to a text that is not empty: the range of its last character and the text
// without it.
struct BackwardDeletion {
    TextRange range;
    std::string text;
};
BackwardDeletion deletingLastCharacter(const std::string& utf8);

class TextField : public Control {
public:
    friend struct ui::Access;
    static Ref<TextField> create(gfx::Rect frame = {}) { return makeRef<TextField>(frame); }
    std::string className() const override { return "TextField"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    // The text (bullets when secure), or the placeholder when empty.
    std::string displayedText() const override;

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(std::string placeholder) { m_placeholder = std::move(placeholder); }
    const gfx::Font& font() const { return m_font; }
    void setFont(const gfx::Font& font) { m_font = font; }
    const gfx::Color& textColor() const { return m_textColor; }
    void setTextColor(const gfx::Color& color) { m_textColor = color; }
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment) { m_alignment = alignment; }
    TextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(TextBorderStyle style);
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure) { m_secure = secure; }
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    TextAutocorrectionType autocorrectionType() const { return m_autocorrectionType; }
    void setAutocorrectionType(TextAutocorrectionType type) { m_autocorrectionType = type; }
    TextAutocapitalizationType autocapitalizationType() const { return m_autocapitalizationType; }
    void setAutocapitalizationType(TextAutocapitalizationType type) { m_autocapitalizationType = type; }
    TextFieldViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(TextFieldViewMode mode) { m_clearButtonMode = mode; }
    bool clearsOnBeginEditing() const { return m_clearsOnBeginEditing; }
    void setClearsOnBeginEditing(bool clears) { m_clearsOnBeginEditing = clears; }
    const Ref<View>& leftView() const { return m_leftView; }
    void setLeftView(const Ref<View>& view);
    TextFieldViewMode leftViewMode() const { return m_leftViewMode; }
    void setLeftViewMode(TextFieldViewMode mode);
    const Ref<View>& rightView() const { return m_rightView; }
    void setRightView(const Ref<View>& view);
    TextFieldViewMode rightViewMode() const { return m_rightViewMode; }
    void setRightViewMode(TextFieldViewMode mode);
    const gfx::ImageRef& background() const { return m_background; }
    void setBackground(gfx::ImageRef image) { m_background = std::move(image); }
    bool isEditing() const { return m_editing; }
    // Whether the clear button, the left view and the right view show now (by their modes and editing).
    bool isClearButtonVisible() const;
    bool isLeftViewVisible() const { return m_leftView && shows(m_leftViewMode); }
    bool isRightViewVisible() const { return m_rightView && shows(m_rightViewMode); }
    // Where the side views and the text go in these bounds: a side view at the edge (inside the border when
    // there is one), vertically centred; the text between the border's insets and the side views shown.
    gfx::Rect leftViewRectForBounds(const gfx::Rect& bounds) const;
    gfx::Rect rightViewRectForBounds(const gfx::Rect& bounds) const;
    // The clear button's place whether it shows or not: a 19 pt square, vertically centred.
    gfx::Rect clearButtonRectForBounds(const gfx::Rect& bounds) const;
    gfx::Rect textRectForBounds(const gfx::Rect& bounds) const;
    void layoutSubviews() override;
    void setDelegate(Weak<TextFieldDelegate> delegate) { m_delegate = std::move(delegate); }
    Ref<TextFieldDelegate> delegate() const { return m_delegate.lock(); }

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    // Shown in place of the keyboard, and above it, while editing.
    Ref<View> inputView() const override { return m_inputView; }
    void setInputView(Ref<View> view) { m_inputView = std::move(view); }
    Ref<View> inputAccessoryView() const override { return m_inputAccessoryView; }
    void setInputAccessoryView(Ref<View> view) { m_inputAccessoryView = std::move(view); }
    bool resignFirstResponder() override;
    bool isFirstResponder() const override;

    // --- typing, as the keyboard does it (the test driver calls these) ---
    // Inserts at the end (over the selection, when the whole text is selected) after asking the delegate;
    // answers whether the text changed.
    bool insertText(const std::string& text);
    // The last character, or the selection.
    bool deleteBackward();
    // The edit menu's "全选": the whole text, while the field edits; typing, a new text and the end of the
    // editing drop it.
    void selectAll();
    bool isTextSelected() const { return m_selected; }
    void didMoveToWindow() override;
    // The clear button: asks the delegate, then empties the text (as typing does: the change is sent).
    bool clear();
    // The return key: asks the delegate, sends "did end on exit" and, unless the delegate said no or moved
    // the focus elsewhere, ends the editing; answers the delegate's say (yes).
    bool returnKey();

    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override;

protected:
    explicit TextField(gfx::Rect frame) : Control(frame) {}

private:
    Ref<View> m_inputView;
    Ref<View> m_inputAccessoryView;
    bool shows(TextFieldViewMode mode) const;
    // The border's inset on either side: the text's, and where the side views stand.
    double borderInset() const;
    void setEditing(bool editing);
    bool replace(TextRange range, const std::string& replacement, std::string newText);

    std::string m_text;
    std::string m_placeholder;
    gfx::Font m_font = gfx::Font::systemFont(17);
    gfx::Color m_textColor = gfx::Color::black();
    TextAlignment m_alignment = TextAlignment::Left;
    TextBorderStyle m_borderStyle = TextBorderStyle::None;
    TextAutocorrectionType m_autocorrectionType = TextAutocorrectionType::Default;
    TextAutocapitalizationType m_autocapitalizationType = TextAutocapitalizationType::Sentences;
    bool m_secure = false;
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    TextFieldViewMode m_clearButtonMode = TextFieldViewMode::Never;
    bool m_clearsOnBeginEditing = false;
    Ref<View> m_leftView;
    TextFieldViewMode m_leftViewMode = TextFieldViewMode::Never;
    Ref<View> m_rightView;
    TextFieldViewMode m_rightViewMode = TextFieldViewMode::Never;
    gfx::ImageRef m_background;
    bool m_editing = false;
    bool m_selected = false;
    Weak<TextFieldDelegate> m_delegate;
};

}  // namespace ui
