/*
 * Declares a view whose size comes from its style and whose visibility follows two flags, one for
 * running and one for hiding when stopped. Starting shows it whatever the second flag says;
 * stopping hides it only if that flag is set.
 */
#pragma once
// A spinning wheel: styles, start and stop, hidden while stopped unless told otherwise.

#include "platform/ui/View.h"

namespace ui {

enum class ActivityIndicatorViewStyle { WhiteLarge, White, Gray };

class ActivityIndicatorView : public View {
public:
    friend struct ui::Access;
    static Ref<ActivityIndicatorView> create(ActivityIndicatorViewStyle style = ActivityIndicatorViewStyle::White);
    std::string className() const override { return "ActivityIndicatorView"; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

    ActivityIndicatorViewStyle activityIndicatorViewStyle() const { return m_style; }
    void setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style);
    // Empty until a colour is set; setting an empty optional clears it again.
    const std::optional<gfx::Color>& color() const { return m_color; }
    void setColor(std::optional<gfx::Color> color) { m_color = std::move(color); }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);
    void startAnimating();
    void stopAnimating();
    // Reports the running flag, not visibility: a stopped wheel can still be on screen when
    // hidesWhenStopped is false.
    bool isAnimating() const { return m_animating; }
    gfx::Size sizeThatFits(gfx::Size) const override;

protected:
    explicit ActivityIndicatorView(ActivityIndicatorViewStyle style);

private:
    ActivityIndicatorViewStyle m_style;
    std::optional<gfx::Color> m_color;
    bool m_hidesWhenStopped = true;
    bool m_animating = false;
};

}  // namespace ui
