/*
 * Draws styled text with inline pictures and links, and turns touches on the links into actions.
 * setText parses its source into an attributed string and a list of pictures; links are not
 * written into that string but detected again and laid over a copy, with the custom ones, whenever
 * a layout is needed. textFrame makes the layout for both drawing and hit testing, so that a touch
 * meets what is seen. The view's touch methods and the tap recognizer both report the same finger,
 * in either order, and m_phase keeps them from both following the link.
 */
#include "messaging/chat/YLAttributedLabel.h"

#include "platform/foundation/DataDetector.h"
#include "platform/ui/Application.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace zm::msg {
namespace {

// The end is exclusive: a range at 4 of length 3 holds 4, 5 and 6 but not 7, and an empty range
// holds nothing.
bool contains(fnd::TextRange range, std::size_t index) {
    return index >= range.location && index < range.location + range.length;
}

// Ranges that merely touch do not meet: one at 0 of length 4 ends where one at 4 begins.
bool meets(fnd::TextRange a, fnd::TextRange b) {
    return a.location < b.location + b.length && b.location < a.location + a.length;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that itself contains the
    // sought text is not replaced again. The sought text must not be empty, as an empty one is
    // found at every position.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

// The recognizer is attached here and not in the constructor because its target is given as a
// shared reference, which exists only once the label is made.
ui::Ref<YLAttributedLabel> YLAttributedLabel::create(gfx::Rect frame) {
    auto label = ui::makeRef<YLAttributedLabel>(frame);
    auto tap = ui::TapGestureRecognizer::create();
    // The label's own touches still arrive, so the highlight shows and ends with the finger.
    tap->setCancelsTouchesInView(false);
    tap->addTarget(label, &YLAttributedLabel::handleTapGesture);
    label->addGestureRecognizer(tap);
    return label;
}

YLAttributedLabel::YLAttributedLabel(gfx::Rect frame) : ui::AttributedLabel(frame) {
    setUserInteractionEnabled(true);
    // A change of bounds draws the text again instead of stretching the old picture of it.
    setContentMode(ui::ContentMode::Redraw);
    setAutomaticallyAddLinksForType(YLLink::kTypeLink | YLLink::kTypePhoneNumber);
}

// Core Text numbers right as 1 and centre as 2, the reverse of UIKit, so those two trade places.
// Unknown values become 4, the natural alignment.
int YLAttributedLabel::coreTextAlignment(int alignment) {
    switch (alignment) {
    case 0: return 0;
    case 1: return 2;
    case 2: return 1;
    case 3: return 3;
    default: return 4;
    }
}

int YLAttributedLabel::coreTextLineBreakMode(int mode) { return mode >= 0 && mode <= 5 ? mode : 0; }

unsigned YLAttributedLabel::detectorTypes() const {
    unsigned types = fnd::DataDetectorTypeNone;
    if (m_linkTypes & YLLink::kTypeLink)
        types |= fnd::DataDetectorTypeLink;
    // A device that cannot dial shows numbers as plain text.
    if ((m_linkTypes & YLLink::kTypePhoneNumber) && ui::Application::sharedApplication().canOpenURL("tel:0"))
        types |= fnd::DataDetectorTypePhoneNumber;
    return types;
}

void YLAttributedLabel::setText(const std::optional<std::string>& text) {
    // A missing text is treated as an empty one. Line ends are made single characters before the
    // trim, so " a\r\nb\n" is kept as "a\nb".
    m_plainText = text ? fnd::trimWhitespaceAndNewlines(replaceAll(*text, "\r\n", "\n")) : std::string();
    YLRichTextParser parser;
    gfx::AttributedString parsed = parser.mutableAttributedStringFromString(m_plainText);
    parsed.setFont(font());
    // The picture list belongs to this one parse, and its positions count in the parsed string, so
    // text and pictures are handed over together.
    setAttStringWithImages(std::move(parsed), m_plainText.empty() ? std::vector<RichTextImageInfo>{} : parser.imageInfos());
}

void YLAttributedLabel::setAttStringWithImages(gfx::AttributedString text, std::vector<RichTextImageInfo> images) {
    m_images = std::move(images);
    // Custom links go because their ranges were counted in the text being replaced; callers add
    // theirs after setting the text.
    m_customLinks.clear();
    setDataDetectorTypes(detectorTypes());
    setAttributedText(std::move(text));
}

// The font goes onto the text already shown as well as into the label, where the next setText
// picks it up.
void YLAttributedLabel::setFont(const gfx::Font& font) {
    gfx::AttributedString text = attributedText();
    text.setFont(font);
    ui::AttributedLabel::setFont(font);
    setAttributedText(std::move(text));
}

void YLAttributedLabel::setLinkColor(const gfx::Color& color) {
    m_linkColor = color;
    setNeedsDisplay();
}

void YLAttributedLabel::setHighlightedLinkColor(const gfx::Color& color) {
    m_highlightedLinkColor = color;
    setNeedsDisplay();
}

void YLAttributedLabel::setUnderlineLinks(bool underline) {
    m_underlineLinks = underline;
    setNeedsDisplay();
}

void YLAttributedLabel::setCenterVertically(bool center) {
    m_centerVertically = center;
    setNeedsDisplay();
}

void YLAttributedLabel::setExtendBottomToFit(bool extend) {
    m_extendBottomToFit = extend;
    setNeedsDisplay();
}

void YLAttributedLabel::setAutomaticallyAddLinksForType(std::uint64_t types) {
    m_linkTypes = types;
    setDataDetectorTypes(detectorTypes());
}

void YLAttributedLabel::setHighlighted(bool highlighted) {
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void YLAttributedLabel::setHighlightedTextColor(std::optional<gfx::Color> color) {
    m_highlightedTextColor = std::move(color);
    setNeedsDisplay();
}

void YLAttributedLabel::setShadowColor(std::optional<gfx::Color> color) {
    m_shadowColor = std::move(color);
    setNeedsDisplay();
}

void YLAttributedLabel::setShadowOffset(gfx::Size offset) {
    m_shadowOffset = offset;
    setNeedsDisplay();
}

// The range counts in the attributed text as shown, not in the string given to setText, which the
// parser may have changed.
void YLAttributedLabel::addCustomLink(const std::string& url, fnd::TextRange range) {
    m_customLinks.push_back({YLLink::kTypeLink, range, url, {}});
    setNeedsDisplay();
}

void YLAttributedLabel::removeAllCustomLinks() {
    m_customLinks.clear();
    setNeedsDisplay();
}

// Runs the detector anew on each call and keeps no result, so a change of text or link types needs
// no cache cleared.
std::vector<YLLink> YLAttributedLabel::detectedLinks(const gfx::AttributedString& text) const {
    std::vector<YLLink> links;
    const unsigned types = detectorTypes();
    if (text.empty() || types == fnd::DataDetectorTypeNone)
        return links;
    for (const auto& match : fnd::detectData(text.string(), types)) {
        // The detector's address for a number starts with "tel:", and dropping those four
        // characters turns "tel:12345" into "12345". followLink puts the prefix back.
        if (match.type == fnd::DataDetectorTypePhoneNumber)
            links.push_back({YLLink::kTypePhoneNumber, match.range, {}, match.url.substr(4)});
        else
            links.push_back({YLLink::kTypeLink, match.range, match.url, {}});
    }
    return links;
}

// The label's own colour and underline are the starting point; a colour from the delegate wins,
// and without one the label's stays. A negative underline counts as none.
void YLAttributedLabel::styleLink(gfx::AttributedString& text, const YLLink& link) const {
    int underline = m_underlineLinks ? 1 : 0;
    std::optional<gfx::Color> color = m_linkColor;
    if (auto delegate = m_delegate.lock())
        if (auto answer = delegate->colorForLinkUnderlineStyle(link, underline))
            color = answer;
    if (color)
        text.setColor(*color, link.range);
    // The toolkit's detector underlines its links; the label's own choice replaces that.
    text.setUnderlineStyle(std::max(0, underline), link.range);
    if (link.type == YLLink::kTypeLink && !link.url.empty())
        text.setLink(link.url, link.range);
}

// Works on a copy, so a later change of link colour or underline leaves no old styling in the
// stored text. Custom links are styled last and so win the look where they overlap a detected one.
gfx::AttributedString YLAttributedLabel::attributedTextWithLinks() const {
    gfx::AttributedString text = attributedText();
    for (const auto& link : detectedLinks(text))
        styleLink(text, link);
    for (const auto& link : m_customLinks) {
        // A link beyond the text is left out.
        if (link.range.location + link.range.length > text.length())
            continue;
        styleLink(text, link);
    }
    return text;
}

// Detected links are asked first, so one of them answers where a custom link overlaps it.
std::optional<YLLink> YLAttributedLabel::linkAtCharacterIndex(std::size_t index) const {
    for (const auto& link : detectedLinks(attributedText()))
        if (contains(link.range, index))
            return link;
    for (const auto& link : m_customLinks)
        if (contains(link.range, index))
            return link;
    return std::nullopt;
}

gfx::Rect YLAttributedLabel::drawingRect() const { return textFrame().rect; }

// Extending comes before centring, because the offset depends on the final height. In bounds 100
// high, text of 60 is moved down by 20 when centred; text of 130 with extension makes the
// rectangle 130 high, and centring then adds nothing. The measuring pass uses a height of 0,
// meaning unlimited.
YLAttributedLabel::TextFrame YLAttributedLabel::textFrame() const {
    gfx::AttributedString text = attributedTextWithLinks();
    // Laid on after the links, so the highlighted colour covers them too.
    if (m_highlighted && m_highlightedTextColor)
        text.setColor(*m_highlightedTextColor);
    // The placeholders under the pictures never show, whatever colour the text has.
    for (const auto& image : m_images) {
        // Stopping rather than skipping counts on the pictures being listed in text order.
        if (image.location >= text.length())
            break;
        text.setColor(gfx::Color::clear(), fnd::TextRange{image.location, image.textFlagLen});
    }
    gfx::Rect rect = bounds();
    gfx::TextLayoutOptions options;
    options.defaultFont = font();
    options.defaultColor = textColor();
    options.alignment = textAlignment();
    options.lineBreakMode = lineBreakMode();
    if (m_centerVertically || m_extendBottomToFit) {
        options.constraint = {rect.width(), 0};
        const double suggested = gfx::AttributedTextLayout(text, options).size().height;
        if (m_extendBottomToFit)
            rect.size.height += std::max(0.0, std::ceil(suggested - rect.height()));
        if (m_centerVertically)
            rect.origin.y += (rect.height() - suggested) / 2;
    }
    options.constraint = rect.size;
    gfx::AttributedTextLayout layout(text, options);
    return {rect, std::move(text), std::move(layout)};
}

// Accepts a point up to 5 above or below the text, and likewise for each line. Grown lines can
// overlap, so the search goes on to the next line when the first one has no link at that point.
std::optional<YLLink> YLAttributedLabel::linkAtPoint(gfx::Point point) const {
    const TextFrame frame = textFrame();
    if (!frame.rect.inset(0, -5).contains(point))
        return std::nullopt;
    const gfx::Point local{point.x - frame.rect.x(), point.y - frame.rect.y()};
    for (const auto& line : frame.layout.lines()) {
        if (!line.frame.inset(0, -5).contains(local))
            continue;
        // Brings a near miss back into the line before asking for the character: with a line from
        // 20 to 40, a touch at 43 is looked up at 39.99.
        const double y = std::clamp(local.y, line.frame.minY(), line.frame.maxY() - 0.01);
        if (auto index = frame.layout.characterIndexAtPoint({local.x, y}))
            if (auto link = linkAtCharacterIndex(*index))
                return link;
    }
    return std::nullopt;
}

gfx::Size YLAttributedLabel::sizeThatFits(gfx::Size size) const {
    if (attributedText().empty())
        return {0, 0};
    gfx::TextLayoutOptions options;
    options.defaultFont = font();
    options.lineBreakMode = lineBreakMode();
    // A caller's "no limit" height, close to the largest double, becomes 0, the layout's own sign
    // for unlimited.
    options.constraint = {size.width, size.height >= std::numeric_limits<double>::max() / 2 ? 0 : size.height};
    const gfx::Size suggested = gfx::AttributedTextLayout(attributedTextWithLinks(), options).size();
    // Rounds up past the measured size: 80.3 gives 81, and so does 80. Empty text returned
    // earlier, or it would measure 1 by 1.
    return {std::floor(suggested.width + 1), std::floor(suggested.height + 1)};
}

void YLAttributedLabel::drawRect(gfx::GraphicsContext& ctx, const gfx::Rect&) {
    if (attributedText().empty())
        return;
    const TextFrame frame = textFrame();
    const gfx::Point origin = frame.rect.origin;
    ctx.saveGState();
    // Set for the whole pass, so the link boxes and pictures cast the shadow as well as the text,
    // until the saved state is restored.
    if (m_shadowColor)
        ctx.setShadow(m_shadowOffset, 0, *m_shadowColor);
    if (m_activeLink) {
        // One box per stretch of the link on a line, each run grown by a point.
        ctx.setFillColor(m_highlightedLinkColor);
        for (const auto& line : frame.layout.lines()) {
            gfx::Rect box;
            for (const auto& run : line.runs) {
                // A run outside the link closes the box gathered so far, so that it does not
                // stretch over text between two parts of the link. The check after the loop fills
                // a box that reaches the end of the line.
                if (run.isTruncationMark || !meets(run.range, m_activeLink->range)) {
                    if (!box.isEmpty())
                        ctx.fillRect(box.offset(origin.x, origin.y));
                    box = {};
                    continue;
                }
                // The rectangles cover the whole link, perhaps over several lines; only those
                // crossing this run count. One from x 10.4 to 50.2 is widened to whole points, 10
                // to 51, and then to 9 to 52.
                for (const auto& part : frame.layout.rectsForRange(m_activeLink->range))
                    if (part.intersects(run.frame))
                        box = box.unionWith(part.integral().inset(-1, -1));
            }
            if (!box.isEmpty())
                ctx.fillRect(box.offset(origin.x, origin.y));
        }
    }
    // Pictures first, then the text over them; each in a box 25 above and 7 below the baseline.
    const fnd::TextRange visible = frame.layout.visibleRange();
    for (const auto& image : m_images) {
        if (image.location < visible.location || !image.image)
            continue;
        // A picture whose character was cut away by truncation lies in no ordinary run and is not
        // drawn.
        for (const auto& line : frame.layout.lines())
            for (const auto& run : line.runs)
                if (!run.isTruncationMark && contains(run.range, image.location)) {
                    const double x = origin.x + frame.layout.rectsForRange({image.location, 1}).front().x();
                    // With the baseline at 40 the picture reaches from 15 to 47, before the origin
                    // is added.
                    ctx.drawImage(image.image, {x, origin.y + run.baseline - kEmoticonPlaceholderMetrics.ascent,
                                                kEmoticonPlaceholderMetrics.width,
                                                kEmoticonPlaceholderMetrics.ascent + kEmoticonPlaceholderMetrics.descent});
                }
    }
    frame.layout.draw(ctx, origin);
    ctx.restoreGState();
}

ui::Ref<ui::View> YLAttributedLabel::hitTest(gfx::Point point, const ui::Event* event) {
    // Only a hit on the label itself is given up, not one on a subview. Returning none lets the
    // touch reach the view behind. The link search comes last, as it lays the text out anew.
    auto hit = ui::View::hitTest(point, event);
    if (hit.get() == this && m_onlyCatchTouchesOnLinks && !linkAtPoint(point))
        return nullptr;
    return hit;
}

void YLAttributedLabel::touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event&) {
    resignFirstResponder();
    // Overwrites whatever the previous touch left, such as TouchEnded when no tap followed it.
    m_phase = TouchPhase::Down;
    m_touchStartPoint = touches.empty() ? gfx::Point{} : touches.front().locationInView(this);
    m_activeLink = linkAtPoint(m_touchStartPoint);
    setNeedsDisplay();
}

void YLAttributedLabel::touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    // Following a link calls the delegate, which may let go of the label; this reference keeps it
    // alive to the end of the method.
    auto protector = shared_from_this();
    // If the tap came first it has already dealt with the link, and this end only resets the
    // phase. Otherwise TouchEnded is left behind for the tap that may still come.
    const bool tapActedFirst = m_phase == TouchPhase::TapHandled;
    m_phase = tapActedFirst ? TouchPhase::Idle : TouchPhase::TouchEnded;
    if (!m_activeLink) {
        if (!tapActedFirst)
            ui::View::touchesEnded(touches, event);
        return;
    }
    const gfx::Point end = touches.empty() ? m_touchStartPoint : touches.front().locationInView(this);
    const auto endLink = linkAtPoint(end);
    // Fractions are cut off, so a shift of 9.9 still counts as staying and 10 on either axis as
    // moving.
    const bool moved = std::abs(std::trunc(end.x - m_touchStartPoint.x)) >= 10 ||
                       std::abs(std::trunc(end.y - m_touchStartPoint.y)) >= 10;
    // Copied because endTouch clears m_activeLink before the link is followed.
    const YLLink link = *m_activeLink;
    endTouch();
    // A finger lifted on the same link follows it however far it went; one that barely moved
    // follows it even if it slipped just off.
    if ((endLink && endLink->range == link.range) || !moved)
        followLink(link, false);
}

void YLAttributedLabel::touchesCancelled(const std::vector<ui::Touch>&, const ui::Event&) {
    m_phase = TouchPhase::Idle;
    endTouch();
}

void YLAttributedLabel::handleTapGesture(ui::GestureRecognizer& recognizer) {
    if (recognizer.state() != ui::GestureRecognizerState::Ended)
        return;
    auto protector = shared_from_this();
    // The touch's own end already followed (or refused) the link.
    if (m_phase == TouchPhase::TouchEnded) {
        m_phase = TouchPhase::Idle;
        return;
    }
    // TapHandled is set only while a touch is down, since its end is still to come. A tap in
    // another phase leaves Idle, so that a later touch end is not taken for one already handled.
    m_phase = m_phase == TouchPhase::Down ? TouchPhase::TapHandled : TouchPhase::Idle;
    m_touchStartPoint = recognizer.locationInView(this);
    m_activeLink = linkAtPoint(m_touchStartPoint);
    if (!m_activeLink)
        return;
    const YLLink link = *m_activeLink;
    endTouch();
    followLink(link, true);
}

void YLAttributedLabel::endTouch() {
    m_activeLink.reset();
    setNeedsDisplay();
}

void YLAttributedLabel::followLink(const YLLink& link, bool fromTap) {
    auto delegate = m_delegate.lock();
    // A delegate that gives no answer counts as agreeing, and so does having no delegate.
    if (delegate && !delegate->attributedLabelShouldFollowLink(*this, link).value_or(true))
        return;
    // Only a tap offers the delegate the link to handle itself, and true then stops here. A link
    // followed from the touch's own end goes straight to the application.
    if (fromTap && delegate && delegate->attributedLabelDidFollowLink(*this, link))
        return;
    auto& application = ui::Application::sharedApplication();
    if (link.type == YLLink::kTypeLink)
        application.openURL(link.url);
    else if (link.type == YLLink::kTypePhoneNumber)
        application.openURL("tel:" + link.phoneNumber);
}

}  // namespace zm::msg
