#pragma once
// How a web page is shown: its text blocks (HtmlDocument::blocks) as attributed text stacked down the
// page at its width: headings larger and bold, links blue and underlined (the link attribute holds the
// address), submit buttons as their label on a grey rounded box and text fields as their value in brackets on a
// white one (the link attribute holds controlTarget),
// list items with a bullet, preformatted lines in a fixed-pitch face, pictures as attachments (their given
// size, else their own, never wider than the page; the alternative text while a picture has not arrived).

#include "platform/graphics/AttributedTextLayout.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/HtmlDocument.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class WebPageLayout {
  public:
    static constexpr double kMargin = 8;
    static constexpr double kBlockSpacing = 8;
    static constexpr double kBodyFontSize = 16;

    struct Block {
        gfx::AttributedTextLayout layout;
        gfx::Point origin;
    };

    WebPageLayout(const HtmlDocument& document, const std::map<std::string, gfx::ImageRef>& images, double width);

    const std::vector<Block>& blocks() const { return m_blocks; }
    gfx::Size contentSize() const { return m_contentSize; }
    // What a tap at a point of the page reaches: a link's address, or a control's target.
    std::optional<std::string> linkAtPoint(gfx::Point point) const;
    // The controls a tap reaches: a submit button (HtmlDocument::buttons) and a text field (textFields).
    enum class Control { Button, Field };
    // A control's target, never an address, and back (none for an address or another kind's target).
    static std::string controlTarget(Control kind, std::size_t index);
    static std::optional<std::size_t> controlOfTarget(Control kind, std::string_view target);
    // The box of the first run of the link with that address.
    std::optional<gfx::Rect> rectOfLink(std::string_view href) const;
    void draw(gfx::GraphicsContext& ctx, const gfx::Rect& visible) const;

    static gfx::AttributedString attributedBlock(const HtmlBlock& block, const std::vector<HtmlLink>& links,
                                                 const std::vector<HtmlImage>& images,
                                                 const std::map<std::string, gfx::ImageRef>& loaded, double width);
    static constexpr double kButtonPadding = 3;
    // A text field's box holds at least this many characters.
    static constexpr std::size_t kLeastFieldCharacters = 12;

  private:
    std::vector<Block> m_blocks;
    gfx::Size m_contentSize;
};

}  // namespace ui
