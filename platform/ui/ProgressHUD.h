#pragma once
// The progress overlay: a dark rounded box in the middle of the view it covers, with a spinner, a
// progress ring or a custom view, a text and a smaller details text under it. It swallows the touches
// of what it covers. Showing and hiding zoom (or fade) over kProgressHUDAnimationDuration on the main
// loop; hiding after a delay is a delayed call; a hidden overlay tells its delegate and, when asked,
// leaves its superview.

#include "platform/ui/View.h"

#include <string>

namespace ui {

class ActivityIndicatorView;
class Label;
class ProgressHUD;

inline constexpr double kProgressHUDAnimationDuration = 0.3;

// Text: only the texts, in a box fitted to them (a short message such as "已收藏").
enum class ProgressHUDMode { Indeterminate, Determinate, CustomView, Text };
enum class ProgressHUDAnimation { Fade, Zoom };

class ProgressHUDDelegate {
public:
    virtual ~ProgressHUDDelegate() = default;
    virtual void hudWasHidden(ProgressHUD&) {}
};

class ProgressHUD : public View {
public:
    friend struct ui::Access;
    // Covers the view's bounds (it still has to be added).
    static Ref<ProgressHUD> createForView(View& view);
    // Adds a new overlay to the view and shows it; it leaves the view when hidden.
    static Ref<ProgressHUD> showHUDAddedTo(const Ref<View>& view, bool animated);
    // Hides the newest overlay the view holds; false when there is none.
    static bool hideHUDForView(View& view, bool animated);
    ~ProgressHUD() override;
    std::string className() const override { return "ProgressHUD"; }
    std::string displayedText() const override { return m_labelText; }

    ProgressHUDMode mode() const { return m_mode; }
    void setMode(ProgressHUDMode mode);
    ProgressHUDAnimation animationType() const { return m_animationType; }
    void setAnimationType(ProgressHUDAnimation type) { m_animationType = type; }
    const std::string& labelText() const { return m_labelText; }
    void setLabelText(std::string text);
    const std::string& detailsLabelText() const { return m_detailsText; }
    void setDetailsLabelText(std::string text);
    // 0..1, shown by the ring of the determinate mode.
    double progress() const { return m_progress; }
    void setProgress(double progress);
    const Ref<View>& customView() const { return m_customView; }
    void setCustomView(Ref<View> view);
    bool removeFromSuperViewOnHide() const { return m_removeOnHide; }
    void setRemoveFromSuperViewOnHide(bool remove) { m_removeOnHide = remove; }
    void setDelegate(Weak<ProgressHUDDelegate> delegate) { m_delegate = std::move(delegate); }
    // The room between the box's edge and what it holds (20 by default).
    double margin() const { return m_margin; }
    void setMargin(double margin);
    // How far the box sits below the middle of the overlay (negative: above).
    double yOffset() const { return m_yOffset; }
    void setYOffset(double offset);

    void show(bool animated);
    void hide(bool animated);
    // Hides after the delay (a delayed call of the main loop; a later show does not cancel it).
    void hideAfterDelay(bool animated, double delay);
    bool isShowing() const { return m_showing; }
    // The dark box in the overlay's coordinates.
    gfx::Rect boxRect() const;

    void layoutSubviews() override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

protected:
    explicit ProgressHUD(gfx::Rect frame);

private:
    gfx::Size contentSize() const;
    double paddingAbove(double contentAbove) const;
    const View* indicator() const;
    void done();

    ProgressHUDMode m_mode = ProgressHUDMode::Indeterminate;
    ProgressHUDAnimation m_animationType = ProgressHUDAnimation::Zoom;
    std::string m_labelText;
    std::string m_detailsText;
    double m_progress = 0;
    Ref<View> m_customView;
    Ref<ActivityIndicatorView> m_spinner;
    Ref<Label> m_label;
    Ref<Label> m_detailsLabel;
    double m_margin = 20;
    double m_yOffset = 0;
    bool m_removeOnHide = false;
    bool m_showing = false;
    std::uint64_t m_transition = 0;  // tells a finished hide from one a show overtook
    Weak<ProgressHUDDelegate> m_delegate;
};

}  // namespace ui
