/*
 * Turns drawing calls into a list that can be read back afterwards. Every override goes through
 * record(), which appends an entry holding the kind and a copy of the current state; the override
 * then fills in whatever else its kind needs. Paths arrive in device pixels and are scaled back to
 * points, while gradients and images keep the values they were given.
 */
#include "platform/graphics/RecordingContext.h"

#include "platform/foundation/StringUtils.h"

namespace gfx {

std::string toString(RecordedOperation::Kind kind) {
    using K = RecordedOperation::Kind;
    switch (kind) {
    case K::Save: return "save";
    case K::Restore: return "restore";
    case K::Fill: return "fill";
    case K::Stroke: return "stroke";
    case K::Clip: return "clip";
    case K::Gradient: return "gradient";
    case K::Image: return "image";
    case K::Text: return "text";
    case K::BeginLayer: return "begin-layer";
    case K::EndLayer: return "end-layer";
    }
    // Reached only by a value that has no case above, so a kind added without one shows up as a
    // question mark in summary().
    return "?";
}

std::vector<RecordedOperation> RecordingContext::operationsOfKind(RecordedOperation::Kind kind) const {
    std::vector<RecordedOperation> out;
    for (const auto& op : m_operations)
        if (op.kind == kind)
            out.push_back(op);
    return out;
}

std::vector<std::string> RecordingContext::texts() const {
    std::vector<std::string> out;
    for (const auto& op : m_operations)
        if (op.kind == RecordedOperation::Kind::Text)
            out.push_back(op.text);
    return out;
}

std::string RecordingContext::summary() const {
    std::string out;
    for (const auto& op : m_operations) {
        // The separator goes before each kind but the first: Save, Fill, Restore gives "save fill
        // restore", and an empty recording gives an empty string.
        if (!out.empty())
            out += ' ';
        out += toString(op.kind);
    }
    return out;
}

// Fields the caller does not set keep their defaults. The reference points into m_operations, so
// finish with it before recording again or clearing: growth of the vector may move the entries.
RecordedOperation& RecordingContext::record(RecordedOperation::Kind kind) {
    RecordedOperation op;
    op.kind = kind;
    op.state = state();
    m_operations.push_back(std::move(op));
    return m_operations.back();
}

void RecordingContext::didSave() { record(RecordedOperation::Kind::Save); }
void RecordingContext::didRestore() { record(RecordedOperation::Kind::Restore); }

void RecordingContext::fillDevicePath(const Path& path, FillRule rule) {
    auto& op = record(RecordedOperation::Kind::Fill);
    // Divides out the context's scale: at scale 2, a device x of 100 is kept as 50.
    op.path = path.transformed(AffineTransform::scale(1 / scale(), 1 / scale()));
    op.rule = rule;
}

void RecordingContext::strokeDevicePath(const Path& path) {
    record(RecordedOperation::Kind::Stroke).path = path.transformed(AffineTransform::scale(1 / scale(), 1 / scale()));
}

void RecordingContext::clipDevicePath(const Path& path, FillRule rule) {
    auto& op = record(RecordedOperation::Kind::Clip);
    op.path = path.transformed(AffineTransform::scale(1 / scale(), 1 / scale()));
    op.rule = rule;
}

void RecordingContext::paintGradient(const GradientDraw& draw) {
    auto& op = record(RecordedOperation::Kind::Gradient);
    op.gradient = draw.gradient;
    op.radial = draw.radial;
    op.start = draw.start;
    op.end = draw.end;
    op.startRadius = draw.startRadius;
    op.endRadius = draw.endRadius;
    op.options = draw.options;
}

void RecordingContext::paintImage(const ImageRef& image, const Rect& rect, const ImageRef& mask) {
    auto& op = record(RecordedOperation::Kind::Image);
    op.image = image;
    op.rect = rect;
    op.mask = mask;
}

void RecordingContext::paintGlyphs(const std::vector<PlacedGlyph>& glyphs, const Font& font) {
    auto& op = record(RecordedOperation::Kind::Text);
    std::u32string text;
    // Joins the characters in glyph order; gaps between glyphs add no spaces here, and the
    // placement survives only in op.glyphs.
    for (const auto& g : glyphs)
        text += g.character;
    op.text = fnd::fromUtf32(text);
    op.glyphs = glyphs;
    op.font = font;
}

void RecordingContext::beginLayer() { record(RecordedOperation::Kind::BeginLayer); }
void RecordingContext::endLayer() { record(RecordedOperation::Kind::EndLayer); }

}  // namespace gfx
