#pragma once
// The scanner's styled label and buttons, which take a text and a text class of rlGlobalStyle, and the
// tap recognizer that highlights a styled card while it is touched.

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/StyledViews.h"

#include <string>

namespace zm {

// A view that shows a text in a text class.
class rlStyleTextTarget {
public:
    virtual ~rlStyleTextTarget() = default;
    virtual void setStyleTextWithClass(const std::string& text, const std::string& styleName) = 0;
};

// The markup of one span of a text class around a text (both escaped).
std::string rlSpanMarkup(const std::string& styleName, const std::string& text);

class rlUQLabel1 : public ui::StyledLabel, public rlStyleTextTarget {
public:
    friend struct ui::Access;
    static ui::Ref<rlUQLabel1> create(gfx::Rect frame = {}) { return ui::makeRef<rlUQLabel1>(frame); }
    std::string className() const override { return "rlUQLabel1"; }

    // No line breaks, no links, as many lines as the class sets; the label then fits its size to the text, never
    // growing wider.
    void setStyleTextWithClass(const std::string& text, const std::string& styleName) override;
    void setStyleTextWithClassLinbreakWithURL(const std::string& text, const std::string& styleName, bool lineBreak,
                                              bool links);
    // Markup with line breaks and without links; the size stays.
    void setTextWithLineBreak(const std::string& markup);

protected:
    explicit rlUQLabel1(gfx::Rect frame) : StyledLabel(frame) {}
};

// A styled caption: the title and the text class's look, no touches.
class rlUQPlainButton : public ui::StyledButton, public rlStyleTextTarget {
public:
    friend struct ui::Access;
    static ui::Ref<rlUQPlainButton> create(gfx::Rect frame = {}) { return ui::makeRef<rlUQPlainButton>(frame); }
    std::string className() const override { return "rlUQPlainButton"; }
    void setStyleTextWithClass(const std::string& text, const std::string& styleName) override;

protected:
    explicit rlUQPlainButton(gfx::Rect frame) : StyledButton(frame) {}
    void applyStyleText(const std::string& text, const std::string& styleName);
};

// The same as a button that takes touches.
class rlUQPlainButton2 : public rlUQPlainButton {
public:
    friend struct ui::Access;
    static ui::Ref<rlUQPlainButton2> create(gfx::Rect frame = {}) { return ui::makeRef<rlUQPlainButton2>(frame); }
    std::string className() const override { return "rlUQPlainButton2"; }
    void setStyleTextWithClass(const std::string& text, const std::string& styleName) override;

protected:
    explicit rlUQPlainButton2(gfx::Rect frame) : rlUQPlainButton(frame) {}
};

// While touched its styled view takes CardStyle6, and CardStyle1 again when the recognizer resets (the
// toolkit delivers a tap whole: the highlight is drawn, then the tap is handled, then the reset).
class rlTapGestureRecognizer : public ui::TapGestureRecognizer {
public:
    friend struct ui::Access;
    static ui::Ref<rlTapGestureRecognizer> create() { return ui::makeRef<rlTapGestureRecognizer>(); }
    std::string className() const override { return "rlTapGestureRecognizer"; }
    bool handleTap(int taps, int touches, gfx::Point location) override;

protected:
    rlTapGestureRecognizer() = default;
};

}  // namespace zm
