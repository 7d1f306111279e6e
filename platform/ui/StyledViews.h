#pragma once
// Views drawn by styles (Style.h): a styled view draws its style over its bounds and sizes itself from
// it; a styled label adds a text; a styled button has a style, a picture and a title per control state.
// A chain without a text style still shows the text: it is drawn in the content frame after the chain.

#include "platform/graphics/AttributedTextLayout.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Control.h"
#include "platform/ui/Style.h"
#include "platform/ui/StyledText.h"

#include <map>
#include <string>

namespace ui {

class StyledView : public View, public StyleDelegate {
public:
    friend struct ui::Access;
    static Ref<StyledView> create(gfx::Rect frame = {}) { return makeRef<StyledView>(frame); }
    static void describeClass(rt::ClassDescription<StyledView>& d);
    std::string className() const override { return "StyledView"; }

    const Ref<Style>& style() const { return m_style; }
    void setStyle(Ref<Style> style);

    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    // What the style adds around the content, at least.
    gfx::Size sizeThatFits(gfx::Size size) const override;

protected:
    explicit StyledView(gfx::Rect frame);
    // The context the style is drawn in over the bounds.
    StyleContext styleContext() const;

private:
    Ref<Style> m_style;
};

class StyledLabel : public StyledView {
public:
    friend struct ui::Access;
    static Ref<StyledLabel> create(gfx::Rect frame = {}) { return makeRef<StyledLabel>(frame); }
    static void describeClass(rt::ClassDescription<StyledLabel>& d);
    std::string className() const override { return "StyledLabel"; }
    std::string displayedText() const override { return m_attributedText.empty() ? m_text : m_attributedText.string(); }

    const std::string& text() const { return m_text; }
    void setText(std::string text);
    const gfx::Font& font() const { return m_font; }
    void setFont(const gfx::Font& font);
    const gfx::Color& textColor() const { return m_textColor; }
    void setTextColor(const gfx::Color& color);
    gfx::TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(gfx::TextAlignment alignment);
    // Lines and their cutting for the label's own text when its style has no text style (1 and tail truncation
    // unless set).
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    // Rich text (runs with their own fonts, colours, underlines, links, pictures) shown in place of text;
    // characters without a font or colour take the label's.
    const gfx::AttributedString& attributedText() const { return m_attributedText; }
    void setAttributedText(gfx::AttributedString text);
    // Rich text from span markup (StyledText.h) in the label's font; documents set it by the keys
    // "html" and "attributedText".
    const std::string& html() const { return m_html; }
    void setHtml(std::string markup, const MarkupOptions& options = {});

    // Taps on links go to the delegate, as with AttributedLabel.
    Weak<AttributedLabelDelegate> delegate() const { return m_delegate; }
    void setDelegate(Weak<AttributedLabelDelegate> delegate) { m_delegate = std::move(delegate); }
    // The link under a point of the view (the label lays its text out through its style to find it).
    std::optional<std::string> linkAtPoint(gfx::Point point);
    // How the last drawing laid the rich text out (none before one, or for plain text).
    const std::optional<gfx::AttributedTextLayout>& placedText() const { return m_placedText; }

    std::string textForStyle(const Style&) const override { return m_text; }
    const gfx::AttributedString* attributedTextForStyle(const Style&) const override { return &m_attributedText; }
    void didPlaceAttributedText(const gfx::AttributedTextLayout& layout, gfx::Point origin) const override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void touchesEnded(const std::vector<Touch>& touches, const Event& event) override;

protected:
    explicit StyledLabel(gfx::Rect frame) : StyledView(frame) {}

private:
    std::string m_text;
    gfx::AttributedString m_attributedText;
    std::string m_html;
    Weak<AttributedLabelDelegate> m_delegate;
    // Where the last drawing put the rich text.
    mutable std::optional<gfx::AttributedTextLayout> m_placedText;
    mutable gfx::Point m_placedOrigin;
    gfx::Font m_font = gfx::Font::systemFont(17);
    gfx::Color m_textColor = gfx::Color::black();
    gfx::TextAlignment m_alignment = gfx::TextAlignment::Left;
    int m_numberOfLines = 1;
};

class StyledButton : public Control, public StyleDelegate {
public:
    friend struct ui::Access;
    static Ref<StyledButton> create(gfx::Rect frame = {}) { return makeRef<StyledButton>(frame); }
    static void describeClass(rt::ClassDescription<StyledButton>& d);
    std::string className() const override { return "StyledButton"; }
    std::string displayedText() const override { return titleForState(state()); }

    // Per-state values fall back to the normal state's.
    void setStyleForState(Ref<Style> style, unsigned state);
    Ref<Style> styleForState(unsigned state) const;
    // Styles of the global style sheet's selector, one per state the sheet answers for.
    void setStylesWithSelector(const std::string& selector);
    void setTitleForState(std::string title, unsigned state);
    std::string titleForState(unsigned state) const;
    // A picture by URL, loaded through the URL cache; the button keeps it and draws again when it arrives.
    void setImageForState(std::string url, unsigned state);
    std::string imageForState(unsigned state) const;
    const gfx::Font& font() const { return m_font; }
    void setFont(const gfx::Font& font);

    std::string textForStyle(const Style&) const override { return titleForState(state()); }
    gfx::ImageRef imageForStyle(const Style&) const override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;
    gfx::Size sizeThatFits(gfx::Size size) const override;

protected:
    explicit StyledButton(gfx::Rect frame) : Control(frame) {}
    void stateDidChange() override;
    // The bounds as frame and content frame, the button's font, the button as delegate.
    StyleContext styleContext() const;
    // Draws style in context, with the title after it when the style has no text of its own.
    void drawStyle(gfx::GraphicsContext& ctx, const Style* style, const StyleContext& context) const;

private:
    template <class V>
    static const V* forState(const std::map<unsigned, V>& values, unsigned state);

    std::map<unsigned, Ref<Style>> m_styles;
    std::map<unsigned, std::string> m_titles;
    // A state's picture URL and, once it arrived, the picture itself.
    struct StatePicture {
        std::string url;
        gfx::ImageRef picture;
    };
    std::map<unsigned, StatePicture> m_images;
    gfx::Font m_font = gfx::Font::boldSystemFont(12);
};

}  // namespace ui
