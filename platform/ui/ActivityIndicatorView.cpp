/*
 * Keeps the wheel's size and visibility in step with its style and animation state. A new view is
 * stopped, hidden and ignores touches, so it appears only after startAnimating() or once hiding is
 * turned off.
 */
#include "platform/ui/ActivityIndicatorView.h"

namespace ui {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style) : View({}), m_style(style) {
    setFrame({{0, 0}, sizeThatFits({})});
    setHidden(true);
    setUserInteractionEnabled(false);
}

Ref<ActivityIndicatorView> ActivityIndicatorView::create(ActivityIndicatorViewStyle style) {
    return makeRef<ActivityIndicatorView>(style);
}

gfx::Size ActivityIndicatorView::sizeThatFits(gfx::Size) const {
    return m_style == ActivityIndicatorViewStyle::WhiteLarge ? gfx::Size{37, 37} : gfx::Size{20, 20};
}

// Resizes about the centre: going from 20 to 37 points around x = 50 moves the left edge from 40
// to 31.5.
void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style) {
    m_style = style;
    const gfx::Point c = center();
    const gfx::Size s = sizeThatFits({});
    setFrame({c.x - s.width / 2, c.y - s.height / 2, s.width, s.height});
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    m_hidesWhenStopped = hides;
    // While the wheel spins only the flag changes; stopAnimating() applies it later.
    if (!m_animating)
        setHidden(hides);
}

void ActivityIndicatorView::startAnimating() {
    m_animating = true;
    setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
    m_animating = false;
    if (m_hidesWhenStopped)
        setHidden(true);
}

}  // namespace ui
