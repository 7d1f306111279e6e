#pragma once
// Styles: chains of small drawing steps (a shape, a box, a fill, a border, a shadow, a picture, a
// text...) that a styled view draws through the graphics context and measures itself by. Each style
// does its part and hands the context on to the next one; a step that changes the context (the shape,
// the frame, the blend mode) does so for the styles after it only.
//
// Styles and shapes are runtime objects: documents make them by class name and set their properties by
// key (a style's "next" is the following style). Registered names are listed in docs/architecture.md.

#include "platform/graphics/AttributedString.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Path.h"
#include "platform/runtime/Object.h"
#include "platform/ui/Types.h"

#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace gfx {
class AttributedTextLayout;
}

namespace ui {

class Style;
class StyleContext;

// The outline a style fills, strokes or clips to.
class Shape : public rt::Object {
public:
    static Ref<Shape> create() { return Ref<Shape>(new Shape()); }
    // Adds the outline of rect to the context's path.
    virtual void addToPath(gfx::GraphicsContext& ctx, const gfx::Rect& rect) const;
};

class RoundedRectangleShape : public Shape {
public:
    static Ref<RoundedRectangleShape> create() { return Ref<RoundedRectangleShape>(new RoundedRectangleShape()); }
    static Ref<RoundedRectangleShape> withRadius(double radius);
    static void describeClass(rt::ClassDescription<RoundedRectangleShape>& d);
    void addToPath(gfx::GraphicsContext& ctx, const gfx::Rect& rect) const override;
    // Radii larger than half the rectangle's shorter side are cut to it.
    gfx::CornerRadii radii;
};

// What the view being drawn gives the styles that need its content.
class StyleDelegate {
public:
    virtual ~StyleDelegate() = default;
    // The text a text style draws and measures.
    virtual std::string textForStyle(const Style&) const { return {}; }
    // Rich text a text style draws and measures in place of the plain text; none by default.
    virtual const gfx::AttributedString* attributedTextForStyle(const Style&) const { return nullptr; }
    // Where a text style has just laid out and drawn that rich text (its top left in the view).
    virtual void didPlaceAttributedText(const gfx::AttributedTextLayout&, gfx::Point) const {}
    // The picture an image style without an address of its own draws.
    virtual gfx::ImageRef imageForStyle(const Style&) const { return nullptr; }
    // Draws the view's own content where a content style stands (the content frame of the context).
    virtual void drawContentForStyle(gfx::GraphicsContext&, const StyleContext&) {}
};

// The state a chain is drawn and measured in.
class StyleContext {
public:
    gfx::Rect frame;         // where the next style draws
    gfx::Rect contentFrame;  // where content goes (a box style's padding applies here)
    Ref<Shape> shape;        // a rectangle when none
    gfx::Font font = gfx::Font::systemFont(17);
    StyleDelegate* delegate = nullptr;
    // Drawn (and measured) after the chain's last style: a view's own text when its chain has none.
    const Style* tail = nullptr;
    bool didDrawContent = false;

    const Shape& currentShape() const;
};

class Style : public rt::Object {
public:
    static void describeClass(rt::ClassDescription<Style>& d);

    const Ref<Style>& next() const { return m_next; }
    void setNext(Ref<Style> next) { m_next = std::move(next); }
    // Appends style at the end of the chain; answers this style.
    Ref<Style> then(Ref<Style> style);

    // Draws this style's part, then the next ones.
    virtual void draw(gfx::GraphicsContext& ctx, StyleContext& context) const;
    // The size the chain needs around content of size.
    virtual gfx::Size addToSize(gfx::Size size, const StyleContext& context) const;

    // The first style of the chain (this one included) of type S.
    template <class S>
    const S* firstOfType() const {
        for (const Style* s = this; s; s = s->m_next.get())
            if (auto found = dynamic_cast<const S*>(s))
                return found;
        return nullptr;
    }

protected:
    Style() = default;
    void drawNext(gfx::GraphicsContext& ctx, StyleContext& context) const;
    gfx::Size nextSize(gfx::Size size, const StyleContext& context) const;

private:
    Ref<Style> m_next;
};

}  // namespace ui
