#pragma once
// A drawing context that keeps every operation (with the state it was made in) instead of marking
// pixels, so tests can check what a view drew: paths, colours, gradients, images, text and clips.

#include "platform/graphics/GraphicsContext.h"

#include <string>
#include <vector>

namespace gfx {

struct RecordedOperation {
    enum class Kind { Save, Restore, Fill, Stroke, Clip, Gradient, Image, Text, BeginLayer, EndLayer };
    Kind kind = Kind::Fill;
    GraphicsState state;   // the state at the time of the operation
    Path path;             // fill, stroke and clip, in the context's points
    FillRule rule = FillRule::NonZero;
    Gradient gradient;     // gradients
    bool radial = false;
    Point start, end;      // gradient ends (user space)
    double startRadius = 0, endRadius = 0;
    unsigned options = 0;
    ImageRef image;        // images
    ImageRef mask;
    Rect rect;             // the image rectangle (user space)
    std::string text;      // text: the glyphs of one line, as UTF-8
    std::vector<PlacedGlyph> glyphs;
    Font font;
};

std::string toString(RecordedOperation::Kind kind);

class RecordingContext final : public GraphicsContext {
public:
    explicit RecordingContext(Size size = {320, 480}, double scale = 1) : GraphicsContext(size, scale) {}

    const std::vector<RecordedOperation>& operations() const { return m_operations; }
    // The operations of one kind, in order.
    std::vector<RecordedOperation> operationsOfKind(RecordedOperation::Kind kind) const;
    // The text of every text operation, one line each.
    std::vector<std::string> texts() const;
    // "save fill stroke restore ...": the kinds in order.
    std::string summary() const;
    void clearOperations() { m_operations.clear(); }

private:
    RecordedOperation& record(RecordedOperation::Kind kind);
    void didSave() override;
    void didRestore() override;
    void fillDevicePath(const Path& path, FillRule rule) override;
    void strokeDevicePath(const Path& path) override;
    void clipDevicePath(const Path& path, FillRule rule) override;
    void paintGradient(const GradientDraw& draw) override;
    void paintImage(const ImageRef& image, const Rect& rect, const ImageRef& mask) override;
    void paintGlyphs(const std::vector<PlacedGlyph>& glyphs, const Font& font) override;
    void beginLayer() override;
    void endLayer() override;

    std::vector<RecordedOperation> m_operations;
};

}  // namespace gfx
