#pragma once
// The styles a chain is made of (Style.h). Each is made by create() and filled through its public
// fields (or by key: the property names are the field names).

#include "platform/ui/Style.h"

#include <optional>

namespace ui {

// Sets the shape for the styles after it.
class ShapeStyle : public Style {
public:
    static Ref<ShapeStyle> create() { return Ref<ShapeStyle>(new ShapeStyle()); }
    static Ref<ShapeStyle> withShape(Ref<Shape> shape);
    static void describeClass(rt::ClassDescription<ShapeStyle>& d);
    void draw(gfx::GraphicsContext& ctx, StyleContext& context) const override;
    Ref<Shape> shape;
};

// Margin (outside the frame the next styles draw in) and padding (between it and the content), with a
// minimum size.
class BoxStyle : public Style {
public:
    static Ref<BoxStyle> create() { return Ref<BoxStyle>(new BoxStyle()); }
    static void describeClass(rt::ClassDescription<BoxStyle>& d);
    void draw(gfx::GraphicsContext& ctx, StyleContext& context) const override;
    gfx::Size addToSize(gfx::Size size, const StyleContext& context) const override;
    gfx::EdgeInsets margin;
    gfx::EdgeInsets padding;
    gfx::Size minSize;
};

// Moves the frame of the next styles in (negative insets move it out).
class InsetStyle : public Style {
public:
    static Ref<InsetStyle> create() { return Ref<InsetStyle>(new InsetStyle()); }
    static void describeClass(rt::ClassDescription<InsetStyle>& d);
    void draw(gfx::GraphicsContext& ctx, StyleContext& context) const override;
    gfx::Size addToSize(gfx::Size size, const StyleContext& context) const override;
    gfx::EdgeInsets inset;
};

class SolidFillStyle : public Style {
public:
    static Ref<SolidFillStyle> create() { return Ref<SolidFillStyle>(new SolidFillStyle()); }
    static Ref<SolidFillStyle> withColor(const gfx::Color& color);
    static void describeClass(rt::ClassDescription<SolidFillStyle>& d);
    void draw(gfx::GraphicsContext& ctx, StyleContext& context) const override;
    gfx::Color color;
};

// A vertical gradient from color1 at the top to color2 at the bottom of the shape.
class LinearGradientFillStyle : public Style {
public:
    static Ref<LinearGradientFillStyle> create() { return Ref<LinearGradientFillStyle>(new LinearGradientFillStyle()); }
    static void describeClass(rt::ClassDescription<LinearGradientFillStyle>& d);
    void draw(gfx::GraphicsContext& ctx, StyleContext& context) const override;
    gfx::Color color1;
    gfx::Color color2;
};

// The shape's outline stroked inside the frame.
class SolidBorderStyle : public Style {
public:
    static Ref<SolidBorderStyle> create() { return Ref<SolidBorderStyle>(new SolidBorderStyle()); }
    static void describeClass(rt::ClassDescription<SolidBorderStyle>& d);
    void draw(gfx::GraphicsContext& ctx, StyleContext& context) const override;
    gfx::Color color = gfx::Color::black();
    double width = 1;
};

// Each edge of the frame in its own colour (none: no line on that edge).
class FourBorderStyle : public Style {
public:
    static Ref<FourBorderStyle> create() { return Ref<FourBorderStyle>(new FourBorderStyle()); }
    static void describeClass(rt::ClassDescription<FourBorderStyle>& d);
    void draw(gfx::GraphicsContext& ctx, StyleContext& context) const override;
    gfx::Size addToSize(gfx::Size size, const StyleContext& context) const override;
    std::optional<gfx::Color> top, right, bottom, left;
    double width = 1;
};

// The styles after it drawn with a shadow; the frame shrinks so that the shadow stays inside.
class ShadowStyle : public Style {
public:
    static Ref<ShadowStyle> create() { return Ref<ShadowStyle>(new ShadowStyle()); }
    static void describeClass(rt::ClassDescription<ShadowStyle>& d);
    void draw(gfx::GraphicsContext& ctx, StyleContext& context) const override;
    gfx::Size addToSize(gfx::Size size, const StyleContext& context) const override;
    gfx::Color color = gfx::Color::black().withAlpha(0.5);
    double blur = 0;
    gfx::Size offset;

private:
    gfx::EdgeInsets room() const;
};

// A shadow cast inside the shape, as if the shape were sunk.
class InnerShadowStyle : public Style {
public:
    static Ref<InnerShadowStyle> create() { return Ref<InnerShadowStyle>(new InnerShadowStyle()); }
    static void describeClass(rt::ClassDescription<InnerShadowStyle>& d);
    void draw(gfx::GraphicsContext& ctx, StyleContext& context) const override;
    gfx::Color color = gfx::Color::black().withAlpha(0.5);
    double blur = 0;
    gfx::Size offset;
};

// A picture placed in the content frame by its content mode, clipped to the shape: the one the URL
// cache holds for imageURL, else the delegate's, else defaultImage. A size other than zero is the size
// the style asks for.
class ImageStyle : public Style {
public:
    static Ref<ImageStyle> create() { return Ref<ImageStyle>(new ImageStyle()); }
    static void describeClass(rt::ClassDescription<ImageStyle>& d);
    void draw(gfx::GraphicsContext& ctx, StyleContext& context) const override;
    gfx::Size addToSize(gfx::Size size, const StyleContext& context) const override;
    gfx::ImageRef imageForContext(const StyleContext& context) const;
    // The size this style asks for: its own, else (per side left at zero) its picture's.
    gfx::Size ownSize(const StyleContext& context) const;
    std::string imageURL;
    gfx::ImageRef image;
    gfx::ImageRef defaultImage;
    gfx::ContentMode contentMode = gfx::ContentMode::ScaleToFill;
    gfx::Size size;
};

// The styles after it drawn with a blend mode.
class BlendStyle : public Style {
public:
    static Ref<BlendStyle> create() { return Ref<BlendStyle>(new BlendStyle()); }
    static void describeClass(rt::ClassDescription<BlendStyle>& d);
    void draw(gfx::GraphicsContext& ctx, StyleContext& context) const override;
    gfx::BlendMode blendMode = gfx::BlendMode::Normal;
};

enum class VerticalAlignment { Center, Top, Bottom };

// The delegate's text in the content frame; measured by the text-metrics model.
class TextStyle : public Style {
public:
    static Ref<TextStyle> create() { return Ref<TextStyle>(new TextStyle()); }
    static void describeClass(rt::ClassDescription<TextStyle>& d);
    void draw(gfx::GraphicsContext& ctx, StyleContext& context) const override;
    gfx::Size addToSize(gfx::Size size, const StyleContext& context) const override;
    // The font used: this style's, else the context's.
    gfx::Font fontForContext(const StyleContext& context) const { return font ? *font : context.font; }
    std::optional<gfx::Font> font;
    gfx::Color color = gfx::Color::black();
    std::optional<gfx::Color> shadowColor;
    gfx::Size shadowOffset{0, -1};
    gfx::TextAlignment textAlignment = gfx::TextAlignment::Center;
    VerticalAlignment verticalAlignment = VerticalAlignment::Center;
    gfx::LineBreakMode lineBreakMode = gfx::LineBreakMode::TailTruncation;
    int numberOfLines = 1;
    // The smallest size a label may shrink the font to when its text is too wide (0: no shrinking).
    double minimumFontSize = 0;
};

// A named chain the view draws in a place of its own (a button's picture: the part "image"); the chain
// itself passes over it.
class PartStyle : public Style {
public:
    static Ref<PartStyle> create() { return Ref<PartStyle>(new PartStyle()); }
    static void describeClass(rt::ClassDescription<PartStyle>& d);
    // The chain of the first part of this name in chain; none without one.
    static const Style* partNamed(const Style* chain, const std::string& name);
    std::string name;
    Ref<Style> style;
};

// Where the view draws its own content (StyleDelegate::drawContentForStyle).
class ContentStyle : public Style {
public:
    static Ref<ContentStyle> create() { return Ref<ContentStyle>(new ContentStyle()); }
    void draw(gfx::GraphicsContext& ctx, StyleContext& context) const override;
};

}  // namespace ui
