/*
 * Pairs a running spinner with a label and centres them as one row. The factory creates both
 * children before it sets the text, because setText() and layoutSubviews() use them without a null
 * check. A text change only asks for layout, and the positions are worked out there.
 */
#include "platform/ui/ActivityLabel.h"

#include <algorithm>

namespace ui {
namespace {

constexpr double kSpinnerTextGap = 8;
constexpr double kActivityTextSize = 16;

}  // namespace

Ref<ActivityLabel> ActivityLabel::create(gfx::Rect frame, int style, const std::string& text) {
    auto view = makeRef<ActivityLabel>(frame, style);
    view->m_spinner = ActivityIndicatorView::create(style == kStyleWhite ? ActivityIndicatorViewStyle::Gray
                                                                        : ActivityIndicatorViewStyle::White);
    view->m_spinner->sizeToFit();
    view->m_spinner->startAnimating();
    view->addSubview(view->m_spinner);
    view->m_label = Label::create();
    view->m_label->setFont(gfx::Font::systemFont(kActivityTextSize));
    view->m_label->setBackgroundColor(gfx::Color::clear());
    view->m_label->setTextColor(style == kStyleWhite ? gfx::Color::white(0.3) : gfx::Color::whiteColor());
    view->addSubview(view->m_label);
    view->setBackgroundColor(style == kStyleWhite ? gfx::Color::whiteColor() : gfx::Color::white(0, 0.6));
    view->setText(text);
    return view;
}

ActivityLabel::ActivityLabel(gfx::Rect frame, int style) : View(frame), m_style(style) {}

void ActivityLabel::setText(const std::string& text) {
    m_label->setText(text);
    setNeedsLayout();
}

void ActivityLabel::layoutSubviews() {
    const gfx::Rect box = bounds();
    const gfx::Size spinner = m_spinner->frame().size;
    // The text gets the width left beside the spinner and gap, never below 0 in a narrow box.
    gfx::Size text = m_label->sizeThatFits({std::max(0.0, box.size.width - spinner.width - kSpinnerTextGap), box.size.height});
    const double width = spinner.width + kSpinnerTextGap + text.width;
    // In a box 200 wide, a 20 wide spinner and 100 wide text make a row of 128, so left is 36 and
    // the label starts at 64. A row wider than the box starts at its left edge.
    const double left = box.origin.x + std::max(0.0, (box.size.width - width) / 2);
    const double middle = box.origin.y + box.size.height / 2;
    m_spinner->setFrame({{left, middle - spinner.height / 2}, spinner});
    m_label->setFrame({{left + spinner.width + kSpinnerTextGap, middle - text.height / 2}, text});
}

}  // namespace ui
