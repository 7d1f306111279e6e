#pragma once
// The drawing context every view paints into. The base class keeps the graphics state stack, the
// current transform and the current path, lays text out with the one text-metrics model and fits images
// to their content mode; a back end only turns finished operations into marks. Two back ends exist: a
// recording context (RecordingContext.h) for tests of geometry, and a raster context (RasterContext.h)
// that makes pixels.
//
// Coordinates are points with y growing downwards. Paths are kept in device space: each point is
// transformed by the current transform when it is added, so a later transform change does not move it.

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Path.h"
#include "platform/graphics/TextMetrics.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {

enum class FillRule { NonZero, EvenOdd };
enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };
enum class BlendMode { Normal, SourceAtop, Multiply, Clear };
enum class TextAlignment { Left, Center, Right };
// How an image (or a view's content) fits its bounds.
enum class ContentMode {
    ScaleToFill, ScaleAspectFit, ScaleAspectFill, Redraw, Center, Top, Bottom, Left, Right,
    TopLeft, TopRight, BottomLeft, BottomRight
};

// Where content of a size lands inside bounds for a content mode (it may overflow the bounds).
Rect rectForContentMode(ContentMode mode, Size content, const Rect& bounds);

// Colours at locations 0..1; without locations the colours are spread evenly.
struct Gradient {
    std::vector<Color> colors;
    std::vector<double> locations;
    // The colour at t, interpolated between the neighbouring stops (clamped at the ends).
    Color colorAt(double t) const;
    bool operator==(const Gradient&) const = default;
};

enum GradientOptions : unsigned {
    GradientDrawsBeforeStart = 1 << 0,
    GradientDrawsAfterEnd = 1 << 1,
};

struct Shadow {
    Size offset;       // in points of the context, not affected by the current transform
    double blur = 0;   // blur radius in points
    Color color = Color::black().withAlpha(1.0 / 3);
    bool operator==(const Shadow&) const = default;
};

struct StrokeStyle {
    double width = 1;
    LineCap cap = LineCap::Butt;
    LineJoin join = LineJoin::Miter;
    double miterLimit = 10;
    std::vector<double> dashes;  // on, off, on, ... lengths; empty: solid
    double dashPhase = 0;
    bool operator==(const StrokeStyle&) const = default;
};

struct GraphicsState {
    AffineTransform ctm;
    Color fillColor = Color::black();
    Color strokeColor = Color::black();
    StrokeStyle stroke;
    std::optional<Shadow> shadow;
    BlendMode blendMode = BlendMode::Normal;
    double alpha = 1;
};

// One character placed by the text metrics: the character, the left end of its baseline (user space) and its
// advance. A character that continues the glyph before it (a skin tone, a joined emoji, a flag's second
// letter, a variation selector) follows that glyph with no advance.
struct PlacedGlyph {
    char32_t character = 0;
    Point origin;
    double advance = 0;
};

class GraphicsContext {
public:
    virtual ~GraphicsContext() = default;
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    // Points of the context and device pixels per point.
    Size size() const { return m_size; }
    double scale() const { return m_scale; }

    // --- graphics state ---
    void saveGState();
    // An unbalanced restore is ignored.
    void restoreGState();
    std::size_t stateDepth() const { return m_stack.size(); }
    const GraphicsState& state() const { return m_state; }
    void translate(double dx, double dy);
    void scaleBy(double sx, double sy);
    void rotate(double radians);
    void concatTransform(const AffineTransform& t);
    // The transform from user space to the context's points.
    AffineTransform userTransform() const;
    void setFillColor(const Color& color) { m_state.fillColor = color; }
    void setStrokeColor(const Color& color) { m_state.strokeColor = color; }
    void setLineWidth(double width) { m_state.stroke.width = width; }
    void setLineCap(LineCap cap) { m_state.stroke.cap = cap; }
    void setLineJoin(LineJoin join) { m_state.stroke.join = join; }
    void setMiterLimit(double limit) { m_state.stroke.miterLimit = limit; }
    void setLineDash(double phase, std::vector<double> lengths);
    void setShadow(Size offset, double blur, const Color& color) { m_state.shadow = Shadow{offset, blur, color}; }
    void clearShadow() { m_state.shadow.reset(); }
    void setBlendMode(BlendMode mode) { m_state.blendMode = mode; }
    void setAlpha(double alpha);

    // --- the current path, in user space ---
    void beginPath() { m_path = Path(); }
    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point c1, Point c2, Point p);
    void quadCurveTo(Point c, Point p);
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void addArcToPoint(Point p1, Point p2, double radius);
    void addRect(const Rect& r);
    void addEllipse(const Rect& r);
    void addRoundedRect(const Rect& r, const CornerRadii& radii);
    void addPath(const Path& path);
    void closePath() { m_path.close(); }
    // The current path in device space.
    const Path& currentPath() const { return m_path; }

    // --- painting: each consumes the current path ---
    void fillPath(FillRule rule = FillRule::NonZero);
    void strokePath();
    // Intersects the clip with the path.
    void clip(FillRule rule = FillRule::NonZero);
    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    // Makes the rectangle fully transparent.
    void clearRect(const Rect& r);
    void fillEllipse(const Rect& r);
    void strokeEllipse(const Rect& r);
    void clipToRect(const Rect& r);

    // --- gradients: they fill the clip area ---
    void drawLinearGradient(const Gradient& gradient, Point start, Point end, unsigned options = 0);
    void drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius, Point endCenter,
                            double endRadius, unsigned options = 0);

    // --- images ---
    // Stretched to the rectangle; the caps of a resizable image keep their size.
    void drawImage(const ImageRef& image, const Rect& rect);
    // Placed by the content mode inside bounds and clipped to them.
    void drawImage(const ImageRef& image, const Rect& bounds, ContentMode mode);
    // Stretched to the rectangle and seen through the mask's alpha (the mask is stretched the same way).
    void drawImageWithMask(const ImageRef& image, const Rect& rect, const ImageRef& mask);

    // --- transparency layers: what is drawn between begin and end is composited as one, with the
    // alpha, shadow and blend mode of the state at begin (inside, they start as none) ---
    void beginTransparencyLayer();
    void endTransparencyLayer();

    // --- text, in the fill colour, glyphs placed by the text-metrics model ---
    // One line whose top left is at point; answers its width.
    double drawText(std::string_view utf8, Point topLeft, const Font& font);
    // Wrapped and truncated as the metrics model lays it out in the rectangle.
    void drawText(std::string_view utf8, const Rect& rect, const Font& font, LineBreakMode mode,
                  TextAlignment alignment, int maxLines = 0);

protected:
    GraphicsContext(Size size, double scale);

    // Back-end hooks. Paths arrive in device space; the state (with the device transform) is current.
    virtual void didSave() {}
    virtual void didRestore() {}
    virtual void fillDevicePath(const Path& path, FillRule rule) = 0;
    virtual void strokeDevicePath(const Path& path) = 0;
    virtual void clipDevicePath(const Path& path, FillRule rule) = 0;
    struct GradientDraw {
        Gradient gradient;
        bool radial = false;
        Point start, end;  // user space
        double startRadius = 0, endRadius = 0;
        unsigned options = 0;
    };
    virtual void paintGradient(const GradientDraw& draw) = 0;
    // rect in user space; mask may be none.
    virtual void paintImage(const ImageRef& image, const Rect& rect, const ImageRef& mask) = 0;
    virtual void paintGlyphs(const std::vector<PlacedGlyph>& glyphs, const Font& font) = 0;
    virtual void beginLayer() = 0;
    // The state is the one of the layer's begin.
    virtual void endLayer() = 0;

    // The device transform: points to pixels, then the user transform.
    const AffineTransform& deviceTransform() const { return m_state.ctm; }

private:
    // Whether the current transform can draw at all (a transform that squashes space to a line or
    // holds a non-number draws nothing rather than breaking the back end).
    bool drawable() const;

    Size m_size;
    double m_scale;
    GraphicsState m_state;
    std::vector<GraphicsState> m_stack;
    struct OpenLayer {
        std::size_t depth;    // the state depth at its begin
        GraphicsState state;  // the state at its begin, composited with at its end
    };
    std::vector<OpenLayer> m_layers;
    Path m_path;
};

// The pieces of a nine-part stretch: source rectangles in image pixels and where each lands in rect.
// An image without cap insets is one piece.
struct ImagePiece {
    Rect source;
    Rect dest;
};
std::vector<ImagePiece> imagePieces(const Image& image, const Rect& rect);

}  // namespace gfx
