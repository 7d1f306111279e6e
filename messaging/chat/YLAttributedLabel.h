#pragma once
// The chat bubbles' text label: message text with its emoticon codes turned into pictures (the rich-text
// parser), links and phone numbers found by the toolkit's data detector and coloured as links, the touched
// link highlighted while the finger is down and followed on a tap (the URL opened, or "tel:" and the
// number dialled) unless the delegate takes over. Phone numbers are links only while the application can
// open "tel". Text is drawn from the top of the bounds unless centred; measuring adds one point each way.
// Main thread only.

#include "messaging/chat/YLRichTextParser.h"

#include "platform/foundation/StringUtils.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/GestureRecognizer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zm::msg {

// A found or added link (a text-checking result): web links are of type 32, phone numbers of type 2048.
struct YLLink {
    static constexpr std::uint64_t kTypeLink = 32;
    static constexpr std::uint64_t kTypePhoneNumber = 2048;
    std::uint64_t type = kTypeLink;
    fnd::TextRange range;
    std::string url;          // a link's address
    std::string phoneNumber;  // a phone number's digits
    bool operator==(const YLLink&) const = default;
};

class YLAttributedLabel;

class YLAttributedLabelDelegate {
public:
    virtual ~YLAttributedLabelDelegate() = default;
    // Empty: no opinion (the link is followed).
    virtual std::optional<bool> attributedLabelShouldFollowLink(YLAttributedLabel&, const YLLink&) { return std::nullopt; }
    // A tap's link; false: not taken (the label opens it).
    virtual bool attributedLabelDidFollowLink(YLAttributedLabel&, const YLLink&) { return false; }
    // The colour of one link (none: no opinion); may change the underline style.
    virtual std::optional<gfx::Color> colorForLinkUnderlineStyle(const YLLink&, int& /*underlineStyle*/) { return std::nullopt; }
};

class YLAttributedLabel : public ui::AttributedLabel {
public:
    friend struct ui::Access;
    static ui::Ref<YLAttributedLabel> create(gfx::Rect frame = {});
    std::string className() const override { return "YLAttributedLabel"; }

    // Line-break pairs become single breaks and blank space at both ends goes; emoticon codes become
    // pictures. None leaves the label empty.
    void setText(const std::optional<std::string>& text);
    const std::string& text() const { return m_plainText; }
    // The attributed text and the pictures that go over its placeholders; custom links are dropped.
    void setAttStringWithImages(gfx::AttributedString text, std::vector<RichTextImageInfo> images);
    const std::vector<RichTextImageInfo>& images() const { return m_images; }
    // Applies to the whole attributed text too.
    void setFont(const gfx::Font& font);

    const ui::Weak<YLAttributedLabelDelegate>& delegate() const { return m_delegate; }
    void setDelegate(ui::Weak<YLAttributedLabelDelegate> delegate) { m_delegate = std::move(delegate); }
    const gfx::Color& linkColor() const { return m_linkColor; }
    void setLinkColor(const gfx::Color& color);
    const gfx::Color& highlightedLinkColor() const { return m_highlightedLinkColor; }
    void setHighlightedLinkColor(const gfx::Color& color);
    bool underlineLinks() const { return m_underlineLinks; }
    void setUnderlineLinks(bool underline);
    bool centerVertically() const { return m_centerVertically; }
    void setCenterVertically(bool center);
    bool extendBottomToFit() const { return m_extendBottomToFit; }
    void setExtendBottomToFit(bool extend);
    // Text-checking types (32 links, 2048 phone numbers).
    std::uint64_t automaticallyAddLinksForType() const { return m_linkTypes; }
    void setAutomaticallyAddLinksForType(std::uint64_t types);
    bool onlyCatchTouchesOnLinks() const { return m_onlyCatchTouchesOnLinks; }
    void setOnlyCatchTouchesOnLinks(bool only) { m_onlyCatchTouchesOnLinks = only; }
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    const std::optional<gfx::Color>& highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(std::optional<gfx::Color> color);
    const std::optional<gfx::Color>& shadowColor() const { return m_shadowColor; }
    void setShadowColor(std::optional<gfx::Color> color);
    gfx::Size shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(gfx::Size offset);

    void addCustomLink(const std::string& url, fnd::TextRange range);
    void removeAllCustomLinks();
    // The attributed text with every link styled; made anew for each drawing and measuring.
    gfx::AttributedString attributedTextWithLinks() const;
    std::optional<YLLink> linkAtCharacterIndex(std::size_t index) const;
    std::optional<YLLink> linkAtPoint(gfx::Point point) const;
    const std::optional<YLLink>& activeLink() const { return m_activeLink; }

    // Where the text is laid out in the view: the bounds, grown below by extendBottomToFit and moved
    // down by centerVertically.
    gfx::Rect drawingRect() const;

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    ui::Ref<ui::View> hitTest(gfx::Point point, const ui::Event* event) override;
    void touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesCancelled(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void handleTapGesture(ui::GestureRecognizer& recognizer);

    // The Core Text values of the toolkit's alignment (0 left, 1 centre, 2 right, 3 justified) and
    // line-break modes (0-5).
    static int coreTextAlignment(int alignment);
    static int coreTextLineBreakMode(int mode);

protected:
    explicit YLAttributedLabel(gfx::Rect frame);

private:
    // Which touch handler acted on the current touch, so a tap follows its link once.
    enum class TouchPhase { Idle, Down, TouchEnded, TapHandled };
    struct TextFrame {
        gfx::Rect rect;
        gfx::AttributedString text;
        gfx::AttributedTextLayout layout;
    };

    unsigned detectorTypes() const;
    std::vector<YLLink> detectedLinks(const gfx::AttributedString& text) const;
    void styleLink(gfx::AttributedString& text, const YLLink& link) const;
    TextFrame textFrame() const;
    void followLink(const YLLink& link, bool fromTap);
    void endTouch();

    std::string m_plainText;
    std::vector<RichTextImageInfo> m_images;
    std::vector<YLLink> m_customLinks;
    std::optional<YLLink> m_activeLink;
    gfx::Point m_touchStartPoint;
    TouchPhase m_phase = TouchPhase::Idle;
    ui::Weak<YLAttributedLabelDelegate> m_delegate;
    gfx::Color m_linkColor = gfx::Color::blue();
    gfx::Color m_highlightedLinkColor = gfx::Color::white(0.4, 0.3);
    bool m_underlineLinks = false;
    bool m_centerVertically = false;
    bool m_extendBottomToFit = false;
    std::uint64_t m_linkTypes = 0;
    bool m_onlyCatchTouchesOnLinks = false;
    bool m_highlighted = false;
    std::optional<gfx::Color> m_highlightedTextColor;
    std::optional<gfx::Color> m_shadowColor;
    gfx::Size m_shadowOffset{0, -1};
};

}  // namespace zm::msg
