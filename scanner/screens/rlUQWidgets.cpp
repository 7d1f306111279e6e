#include "scanner/screens/rlUQWidgets.h"

#include "scanner/styles/rlGlobalStyle.h"

namespace zm {

std::string rlSpanMarkup(const std::string& styleName, const std::string& text) {
    return ui::spanMarkup(styleName, text);
}

void rlUQLabel1::setStyleTextWithClass(const std::string& text, const std::string& styleName) {
    setStyleTextWithClassLinbreakWithURL(text, styleName, false, false);
}

void rlUQLabel1::setStyleTextWithClassLinbreakWithURL(const std::string& text, const std::string& styleName,
                                                      bool lineBreak, bool links) {
    setHtml(rlSpanMarkup(styleName, text), ui::MarkupOptions{.lineBreaks = lineBreak, .links = links});
    // The span carries the class's font and colour; its lines are the label's ("...NewLine2": a link on two).
    if (const auto textClass = rlGlobalStyle::textClassNamed(styleName); textClass && textClass->numberOfLines)
        setNumberOfLines(*textClass->numberOfLines);
    // Fitted to the text, but never wider than the card made it: a long link ends in the label.
    const gfx::Rect before = frame();
    const gfx::Size fitted = sizeThatFits(before.size);
    setFrame({before.origin, {std::min(before.width(), fitted.width), fitted.height}});
}

void rlUQLabel1::setTextWithLineBreak(const std::string& markup) {
    setHtml(markup, ui::MarkupOptions{.lineBreaks = true, .links = false});
}

void rlUQPlainButton::applyStyleText(const std::string& text, const std::string& styleName) {
    setTitleForState(text, ui::ControlStateNormal);
    setStylesWithSelector(styleName);
}

void rlUQPlainButton::setStyleTextWithClass(const std::string& text, const std::string& styleName) {
    applyStyleText(text, styleName);
    setUserInteractionEnabled(false);
}

void rlUQPlainButton2::setStyleTextWithClass(const std::string& text, const std::string& styleName) {
    applyStyleText(text, styleName);
    setUserInteractionEnabled(true);
}

bool rlTapGestureRecognizer::handleTap(int taps, int touches, gfx::Point location) {
    // Held for the call: the tap's action may take the card away, and the view owns this recognizer.
    auto styled = view() ? std::dynamic_pointer_cast<ui::StyledView>(view()->shared_from_this()) : nullptr;
    if (styled)
        styled->setStyle(rlGlobalStyle::classStyleNamed("CardStyle6"));
    const bool handled = TapGestureRecognizer::handleTap(taps, touches, location);
    if (styled)
        styled->setStyle(rlGlobalStyle::CardStyle1());
    return handled;
}

}  // namespace zm
