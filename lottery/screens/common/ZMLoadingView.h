#pragma once
// A 195 x 95 loading panel: a background picture, a top picture, a "flow" picture between them that grows
// and rises in an endless 4-second animation, and a one-line title, with an optional half-dark view behind
// it that stops touches. One shared panel shows in the key window; further panels show in any view. In a
// window the panel turns with the interface; in a view it keeps itself centred.

#include "platform/foundation/Value.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace zm::lottery {

class ZMLoadingView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr double kWidth = 195;
    static constexpr double kHeight = 95;
    static constexpr double kFlowDuration = 4;
    static constexpr double kFadeDuration = 0.5;
    static constexpr const char* kFlowAnimationKey = "flow";
    // Title attribute keys.
    static constexpr const char* kTitleContent = "TitleContent";
    static constexpr const char* kTitleColor = "TiTleColor";
    static constexpr const char* kTitleFont = "TiTleFont";
    static constexpr const char* kTitleShadowColor = "TitleShadowColor";

    // The parent's frame gives the panel's place.
    static rt::Ref<ZMLoadingView> create(gfx::Rect parentFrame);
    std::string className() const override { return "ZMLoadingView"; }

    // --- the shared panel ---
    // Made on first use with the key window's frame of that moment.
    static const rt::Ref<ZMLoadingView>& shareInstance();
    // Unless it animates, adds the shared panel to the key window and begins.
    static void showAnimation();
    static void stopAnimation();
    // Ends the panels in the view, then shows a new one there (with the shared panel's title and pictures
    // when the shared panel exists).
    static rt::Ref<ZMLoadingView> showAnimationInView(const rt::Ref<ui::View>& view);
    // Ends the last panel in the view.
    static void stopAnimationInView(const ui::View& view);
    static void setBlockScreen(bool block);
    static void setImageWithBgNameAndMiddleAndTop(const std::string& background, const std::string& middle,
                                                  const std::string& top);
    // Title attributes: values of the keys above (a colour or font as the toolkit's value forms).
    static void setTitleAttribute(const fnd::Value& attributes);

    void beginAnimation();
    void endAnimation();
    void renderTitle();
    void resetLoadingView();
    void constructImageView();
    void reloadPositionWithParentFrame(const gfx::Rect& parentFrame);
    void computeOrginPointWithParentFrame(const gfx::Rect& parentFrame);
    // Radians of the turn for the interface's orientation (numbers as the device reports them).
    double getRotateAngle(int deviceOrientation) const;
    void orientationChanged();
    void layoutSubviews() override;
    void removeFromSuperview();

    bool isAnimationing() const { return m_isAnimationing; }
    bool isBlockScreen() const { return m_isBlockScreen; }
    gfx::Point orginPoint() const { return m_orginPoint; }
    int currentOrientation() const { return m_currentOrientation; }
    void setCurrentOrientation(int orientation) { m_currentOrientation = orientation; }
    const fnd::Value& titleAttributes() const { return m_titleAttributes; }
    void setZMLoadingViewTiTleAttribute(fnd::Value attributes) { m_titleAttributes = std::move(attributes); }
    const rt::Ref<ui::Label>& titleLabel() const { return m_titleLabel; }
    const rt::Ref<ui::ImageView>& loadingBgView() const { return m_loadingBgView; }
    const rt::Ref<ui::ImageView>& loadingFontView() const { return m_loadingFontView; }
    const rt::Ref<ui::ImageView>& loadingFlowView() const { return m_loadingFlowView; }
    const rt::Ref<ui::View>& blockView() const { return m_blockView; }

protected:
    explicit ZMLoadingView(gfx::Rect parentFrame);

private:
    void initLoadingView();
    static rt::Ref<ZMLoadingView>& sharedSlot();

    gfx::ImageRef m_loadingBg;
    gfx::ImageRef m_loadingFont;
    gfx::ImageRef m_loadingFlow;
    rt::Ref<ui::Label> m_titleLabel;
    rt::Ref<ui::ImageView> m_loadingBgView;
    rt::Ref<ui::ImageView> m_loadingFontView;
    rt::Ref<ui::ImageView> m_loadingFlowView;
    gfx::Point m_orginPoint;
    bool m_isAnimationing = false;
    fnd::Value m_titleAttributes;
    bool m_isBlockScreen = true;
    rt::Ref<ui::View> m_blockView;
    int m_currentOrientation = 1;
};

}  // namespace zm::lottery
