#pragma once
// A label that shows attributed text (gfx::AttributedString): runs in their own fonts and colours,
// underlines, emoticon pictures, laid out by gfx::AttributedTextLayout within the bounds and centred
// vertically as labels are. A tap on a run with a link asks the delegate and tells it the link.
// Styled labels with rich text share the delegate and deliverLinkTap.

#include "platform/graphics/AttributedString.h"
#include "platform/graphics/AttributedTextLayout.h"
#include "platform/ui/View.h"

#include <functional>
#include <optional>
#include <string>

namespace ui {

class AttributedLabel;

// label: the AttributedLabel or StyledLabel whose link was tapped.
class AttributedLabelDelegate {
  public:
    virtual ~AttributedLabelDelegate() = default;
    // Empty: no opinion (the link is followed).
    virtual std::optional<bool> attributedLabelShouldFollowLink(View& /*label*/, const std::string&) { return std::nullopt; }
    virtual void attributedLabelDidSelectLink(View& /*label*/, const std::string&) {}
};

// A tap that ended on a label showing links: the link under it (found by the label) goes to the
// delegate, asked first, then told. False when no link lies under the touch (it goes on up the chain).
bool deliverLinkTap(View& label, const std::vector<Touch>& touches,
                    const std::function<std::optional<std::string>(gfx::Point)>& linkAtPoint,
                    const Weak<AttributedLabelDelegate>& delegate);

class AttributedLabel : public View {
  public:
    friend struct ui::Access;
    static Ref<AttributedLabel> create(gfx::Rect frame = {}) { return makeRef<AttributedLabel>(frame); }
    std::string className() const override { return "AttributedLabel"; }
    std::string displayedText() const override { return m_text.string(); }

    const gfx::AttributedString& attributedText() const { return m_text; }
    void setAttributedText(gfx::AttributedString text);
    // The font and colour of characters that have none of their own.
    const gfx::Font& font() const { return m_options.defaultFont; }
    void setFont(const gfx::Font& font);
    const gfx::Color& textColor() const { return m_options.defaultColor; }
    void setTextColor(const gfx::Color& color);
    gfx::TextAlignment textAlignment() const { return m_options.alignment; }
    void setTextAlignment(gfx::TextAlignment alignment);
    gfx::LineBreakMode lineBreakMode() const { return m_options.lineBreakMode; }
    void setLineBreakMode(gfx::LineBreakMode mode);
    int numberOfLines() const { return m_options.maxLines; }
    void setNumberOfLines(int lines);
    double lineSpacing() const { return m_options.lineSpacing; }
    void setLineSpacing(double spacing);
    // fnd::DataDetectorTypes: links and phone numbers found in the text become links (StyledText.h).
    unsigned dataDetectorTypes() const { return m_detectorTypes; }
    void setDataDetectorTypes(unsigned types);

    Weak<AttributedLabelDelegate> delegate() const { return m_delegate; }
    void setDelegate(Weak<AttributedLabelDelegate> delegate) { m_delegate = std::move(delegate); }

    // The text laid out within the bounds, and where its top left lies in the view.
    gfx::AttributedTextLayout textLayout() const;
    gfx::Point textOrigin(const gfx::AttributedTextLayout& layout) const;
    // The link under a point of the view; none when there is none.
    std::optional<std::string> linkAtPoint(gfx::Point point) const;

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override;

  protected:
    explicit AttributedLabel(gfx::Rect frame) : View(frame) { m_options.maxLines = 0; }

  private:
    void changed();
    gfx::AttributedString m_text;
    gfx::TextLayoutOptions m_options;
    unsigned m_detectorTypes = 0;
    Weak<AttributedLabelDelegate> m_delegate;
};

}  // namespace ui
