/*
 * Holds the state of a progress bar: how far it has come, its style, and optional tints and
 * pictures for the progress and the track. Owners get a bar from create and move it with
 * setProgress; drawRect is overridden to draw the bar.
 */
#pragma once
// A progress bar from 0 to 1.

#include "platform/graphics/Image.h"
#include "platform/ui/View.h"

namespace ui {

enum class ProgressViewStyle { Default, Bar };

class ProgressView : public View {
public:
    friend struct ui::Access;
    // The constructor is protected, so outside code makes bars here and receives them already held
    // by a Ref.
    static Ref<ProgressView> create(ProgressViewStyle style = ProgressViewStyle::Default) {
        return makeRef<ProgressView>(style);
    }
    std::string className() const override { return "ProgressView"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

    double progress() const { return m_progress; }
    // Clamped to 0...1.
    void setProgress(double progress, bool animated = false);
    ProgressViewStyle progressViewStyle() const { return m_style; }
    void setProgressViewStyle(ProgressViewStyle style) { m_style = style; }
    const std::optional<gfx::Color>& progressTintColor() const { return m_progressTint; }
    void setProgressTintColor(std::optional<gfx::Color> color) { m_progressTint = std::move(color); }
    const std::optional<gfx::Color>& trackTintColor() const { return m_trackTint; }
    void setTrackTintColor(std::optional<gfx::Color> color) { m_trackTint = std::move(color); }
    const gfx::ImageRef& progressImage() const { return m_progressImage; }
    void setProgressImage(gfx::ImageRef image) { m_progressImage = std::move(image); }
    const gfx::ImageRef& trackImage() const { return m_trackImage; }
    void setTrackImage(gfx::ImageRef image) { m_trackImage = std::move(image); }

protected:
    // A new bar is 150 by 9 at the origin, so it has a size before its owner sets a frame.
    explicit ProgressView(ProgressViewStyle style) : View({0, 0, 150, 9}), m_style(style) {}

private:
    double m_progress = 0;
    ProgressViewStyle m_style;
    // Empty means that no tint was chosen, which differs from choosing a clear colour.
    std::optional<gfx::Color> m_progressTint;
    std::optional<gfx::Color> m_trackTint;
    gfx::ImageRef m_progressImage;
    gfx::ImageRef m_trackImage;
};

}  // namespace ui
