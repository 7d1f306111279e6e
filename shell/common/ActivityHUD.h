#pragma once
// The loading overlay of almost every screen: a small dark rounded box with a spinner (or a small
// picture) and a short white text, which zooms in when shown and out when hidden. And a process-wide
// helper over the toolkit's progress overlay for screens that show one at a time.

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"

#include <string>

namespace ui {
class ViewController;
}

namespace zm {

class HUDActivityView : public ui::View, public ui::ScrollViewDelegate {
public:
    friend struct ui::Access;
    static constexpr double kZoomDuration = 0.2;
    // The text is made on the phone always, on the tablet only with showTip.
    static ui::Ref<HUDActivityView> create(gfx::Rect frame, bool showTip = false);
    // Shrunk to its box in the middle of area, staying in the middle as its superview resizes.
    static ui::Ref<HUDActivityView> createCentred(gfx::Rect area);
    std::string className() const override { return "HUDActivityView"; }
    ~HUDActivityView() override;

    double indicatorWidth() const { return m_indicatorWidth; }
    void setIndicatorWidth(double width) { m_indicatorWidth = width; }
    double indicatorHeight() const { return m_indicatorHeight; }
    void setIndicatorHeight(double height) { m_indicatorHeight = height; }
    const ui::Ref<ui::Label>& textLabel() const { return m_textLabel; }
    void setTextLabel(ui::Ref<ui::Label> label) { m_textLabel = std::move(label); }
    const ui::Ref<ui::ImageView>& imageView() const { return m_imageView; }
    // Shows the picture in place of the spinner.
    void setImageView(ui::Ref<ui::ImageView> imageView);
    // An image view of the image, filling 20 x 20.
    void setIndicatorImage(gfx::ImageRef image);
    const ui::Ref<ui::ScrollView>& box() const { return m_scrollView; }
    const ui::Ref<ui::View>& maskView() const { return m_maskView; }
    const ui::Ref<ui::View>& backView() const { return m_backView; }
    const ui::Ref<ui::ActivityIndicatorView>& activityView() const { return m_activityView; }

    // Shrinks the overlay to the box, keeping the box where it is.
    void sizeToIndicator();
    // Out of its superview, the box back to rest.
    void resetView();
    void animateShowInView(const ui::Ref<ui::View>& view);
    // Then hides by itself after seconds + the zoom (a later show does not cancel it).
    void animateShowInView(const ui::Ref<ui::View>& view, double autoHideAfter);
    // Zooms out and removes the overlay; nothing when it is in no view.
    void animateToHide();

    ui::Ref<ui::View> viewForZoomingInScrollView(ui::ScrollView&) override { return m_backView; }

protected:
    HUDActivityView(gfx::Rect frame, bool showTip);

private:
    void build();
    void placeIndicator(ui::View& indicator);

    double m_indicatorWidth = 80;
    double m_indicatorHeight = 80;
    bool m_needShowTip = false;
    bool m_tablet = false;
    ui::Ref<ui::ScrollView> m_scrollView;
    ui::Ref<ui::View> m_maskView;
    ui::Ref<ui::View> m_backView;
    ui::Ref<ui::ActivityIndicatorView> m_activityView;
    ui::Ref<ui::Label> m_textLabel;
    ui::Ref<ui::ImageView> m_imageView;
};

// A screen's loading overlay over its whole view: made on first use with the view's bounds and put on top when
// shown (nothing before the view is loaded), taken out of its view when not.
void showScreenLoadingView(ui::Ref<HUDActivityView>& overlay, ui::ViewController& screen, bool shown);

// One progress overlay at a time for the whole process.
class ZMProgressHUDHelper {
public:
    static ZMProgressHUDHelper& sharedHUDHelper();
    // Drops the overlay shown now, then shows a new spinning one with the text on the view (zoomed in).
    void showLoadingInView(const ui::Ref<ui::View>& view, const std::string& text);
    void hideWithText(const std::string& text, double delay);
    // Nothing without an overlay.
    void hideAfterDelay(double delay);
    const ui::Ref<ui::ProgressHUD>& hud() const { return m_hud; }
    // Forgets the overlay (the toolkit reset between tests).
    void reset() { m_hud = nullptr; }

private:
    ui::Ref<ui::ProgressHUD> m_hud;
};

}  // namespace zm
