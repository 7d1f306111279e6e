/*
 * Wraps a text view and keeps its own height fitted to the number of lines, between a minimum and
 * a maximum. Changes to the text, the font or the limits lead to fitHeight, which tells the
 * delegate, sets the frame and asks for layout. Layout then sizes the inner view and scrolls it to
 * the end. Typing arrives through the relay, which passes the inner view's questions and changes
 * on to the owner.
 */
#include "platform/ui/GrowingTextView.h"

#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr double kGrowDuration = 0.1;
}  // namespace

// Hears the inner text view for the growing view (which the text view cannot hold strongly).
class GrowingTextView::Relay : public TextViewDelegate {
public:
    explicit Relay(GrowingTextView& owner) : m_owner(owner) {}
    std::optional<bool> textViewShouldChangeTextInRangeReplacementText(TextView&, TextRange range,
                                                                        const std::string& text) override {
        auto delegate = m_owner.m_delegate.lock();
        // Without a delegate the relay gives no answer of its own.
        return delegate ? delegate->growingTextViewShouldChangeText(m_owner, range, text) : std::nullopt;
    }
    void textViewDidChange(TextView&) override { m_owner.textDidChange(); }

private:
    GrowingTextView& m_owner;  // owns the relay
};

Ref<GrowingTextView> GrowingTextView::create(gfx::Rect frame) {
    auto view = makeRef<GrowingTextView>(frame);
    // Added once the view is owned: a subview keeps a weak link to its superview.
    view->addSubview(view->m_textView);
    // Cannot move into the constructor: fitHeight may call shared_from_this, which throws while
    // nothing owns the view yet.
    view->fitHeight();
    return view;
}

GrowingTextView::GrowingTextView(gfx::Rect frame)
    : View(frame), m_textView(TextView::create({0, 0, frame.width(), frame.height()})),
      m_relay(std::make_shared<Relay>(*this)) {
    m_textView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    m_textView->setDelegate(m_relay);
}

void GrowingTextView::setText(std::string text) {
    m_textView->setText(std::move(text));
    // The delegate thus hears of text set by code as well as of typed text.
    textDidChange();
}

void GrowingTextView::setFont(const gfx::Font& font) {
    m_textView->setFont(font);
    fitHeight();
}

void GrowingTextView::setMinNumberOfLines(int lines) {
    m_minLines = std::max(1, lines);
    // Raising the minimum past the maximum takes the maximum along: limits 1 and 3 become 5 and 5
    // for a minimum of 5. The clamp in heightForLines needs the minimum never to exceed the
    // maximum.
    m_maxLines = std::max(m_maxLines, m_minLines);
    fitHeight();
}

void GrowingTextView::setMaxNumberOfLines(int lines) {
    m_maxLines = std::max(1, lines);
    // The newest call wins here too: a maximum of 2 pulls a minimum of 4 down to 2.
    m_minLines = std::min(m_minLines, m_maxLines);
    fitHeight();
}

int GrowingTextView::numberOfLines() const {
    // The wrapping width leaves out the inset on both sides and stops at zero for a very narrow
    // view.
    const double width = std::max(0.0, bounds().width() - 2 * TextView::kTextInset);
    const auto layout = gfx::layoutText(text(), m_textView->font(), {width, 0}, gfx::LineBreakMode::WordWrap);
    // A text ending in a line break starts another (empty) line, as the caret shows.
    const bool openLine = !text().empty() && text().back() == '\n';
    return std::max(1, static_cast<int>(layout.lines.size()) + (openLine ? 1 : 0));
}

double GrowingTextView::heightForLines(int lines) const {
    // With limits 1 and 3, six lines count as 3; at a line height of 18.5 that is 55.5, rounded up
    // to 56 before the insets are added.
    const int shown = std::clamp(lines, m_minLines, m_maxLines);
    return std::ceil(shown * m_textView->font().lineHeight()) + 2 * TextView::kTextInset;
}

void GrowingTextView::textDidChange() {
    // The height is fitted first, so a delegate told of the change finds the new frame already
    // set.
    fitHeight();
    if (auto delegate = m_delegate.lock())
        delegate->growingTextViewDidChange(*this);
}

void GrowingTextView::fitHeight() {
    const double height = heightForLines(numberOfLines());
    if (height != frame().height()) {
        // The delegate may let go of this view in the call below, and the frame is still to be
        // set. It is told before the change, so it can still read the old height.
        auto protector = shared_from_this();
        if (auto delegate = m_delegate.lock())
            delegate->growingTextViewWillChangeHeight(*this, height);
        gfx::Rect f = frame();
        // Growing upwards keeps the bottom edge in place: y 400 with height 40 becomes y 380 with
        // height 60.
        if (m_upwards)
            f = {f.x(), f.maxY() - height, f.width(), height};
        else
            f.size.height = height;
        if (m_animate)
            Animation::animateWithDuration(kGrowDuration, [&] { setFrame(f); });
        else
            setFrame(f);
    }
    // Asked for even when the height stays the same, because new text past the maximum still has
    // to be scrolled into sight.
    setNeedsLayout();
}

void GrowingTextView::layoutSubviews() {
    // The frame must be set first, as the overflow is measured against the inner view's new
    // bounds.
    m_textView->setFrame(bounds());
    // Past the limit the newest text stays in sight.
    const double overflow = m_textView->contentSize().height - m_textView->bounds().height();
    // Content 120 high in a view of 80 scrolls by 40; content that fits gives a negative overflow
    // and stays at the top.
    m_textView->setContentOffset({0, std::max(0.0, overflow)});
}

}  // namespace ui
