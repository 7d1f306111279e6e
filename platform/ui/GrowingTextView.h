#pragma once
// A text view that grows with its text: from minNumberOfLines up to maxNumberOfLines lines it takes the
// height its text needs (the chat input's box), growing from its bottom edge upwards or downwards as
// told; past the limit it keeps the limit's height and scrolls its text to the end. Its delegate hears
// each height change before it happens and every change of the text.

#include "platform/ui/TextView.h"

namespace ui {

class GrowingTextView;

class GrowingTextViewDelegate {
public:
    virtual ~GrowingTextViewDelegate() = default;
    virtual void growingTextViewWillChangeHeight(GrowingTextView&, double /*height*/) {}
    virtual void growingTextViewDidChange(GrowingTextView&) {}
    // Empty: no opinion (the change is made).
    virtual std::optional<bool> growingTextViewShouldChangeText(GrowingTextView&, TextRange, const std::string&) {
        return std::nullopt;
    }
};

class GrowingTextView : public View {
public:
    friend struct ui::Access;
    static Ref<GrowingTextView> create(gfx::Rect frame = {});
    std::string className() const override { return "GrowingTextView"; }
    std::string displayedText() const override { return m_textView->text(); }

    TextView& textView() const { return *m_textView; }
    const std::string& text() const { return m_textView->text(); }
    void setText(std::string text);
    void setFont(const gfx::Font& font);
    int minNumberOfLines() const { return m_minLines; }
    void setMinNumberOfLines(int lines);
    int maxNumberOfLines() const { return m_maxLines; }
    void setMaxNumberOfLines(int lines);
    // Height changes animate (0.1 s) when on.
    void setAnimateHeightChange(bool animate) { m_animate = animate; }
    // Grows upwards (the bottom edge stays, as above a keyboard) when on; downwards otherwise.
    void setGrowsUpwards(bool upwards) { m_upwards = upwards; }
    void setDelegate(Weak<GrowingTextViewDelegate> delegate) { m_delegate = std::move(delegate); }

    // The lines the text takes at the current width, and whether it scrolls (more than the limit).
    int numberOfLines() const;
    bool isScrolling() const { return numberOfLines() > m_maxLines; }
    // The height for a number of lines (limits applied).
    double heightForLines(int lines) const;

    bool becomeFirstResponder() override { return m_textView->becomeFirstResponder(); }
    bool resignFirstResponder() override { return m_textView->resignFirstResponder(); }
    bool isFirstResponder() const override { return m_textView->isFirstResponder(); }
    void layoutSubviews() override;

protected:
    explicit GrowingTextView(gfx::Rect frame);

private:
    class Relay;
    void textDidChange();
    void fitHeight();

    Ref<TextView> m_textView;
    std::shared_ptr<Relay> m_relay;
    int m_minLines = 1;
    int m_maxLines = 3;
    bool m_animate = false;
    bool m_upwards = true;
    Weak<GrowingTextViewDelegate> m_delegate;
};

}  // namespace ui
