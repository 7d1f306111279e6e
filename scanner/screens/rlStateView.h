#pragma once
// The scanner's shared full-screen waiting view: in the key window, dimmed, with a 41-frame animation
// (state 1 busy); dimmed without the animation (state 2); hidden (state 0). A touch that ends on it
// while busy goes to its delegate. Main thread only.

#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

#include <functional>
#include <vector>

namespace zm {

class rlStateViewDelegate {
public:
    virtual ~rlStateViewDelegate() = default;
    virtual void onStateViewTouchEnd() = 0;
};

class rlStateView : public ui::View {
public:
    friend struct ui::Access;
    enum State : int { kHidden = 0, kBusy = 1, kDimmed = 2 };
    static constexpr int kAnimationFrames = 41;

    // The one state view, made on first use over the screen with a back view.
    static ui::Ref<rlStateView> sharedInst();
    // Drops the shared view (a new process's state, for tests).
    static void resetShared();
    static ui::Ref<rlStateView> createWithFrameBackView(gfx::Rect frame, bool backView);
    std::string className() const override { return "rlStateView"; }

    ui::Weak<rlStateViewDelegate> delegate() const { return m_delegate; }
    void setDelegate(ui::Weak<rlStateViewDelegate> delegate) { m_delegate = std::move(delegate); }
    int state() const { return m_state; }
    void setState(int state);
    // Only for state 0: the animation fades out while growing sixfold in 0.2 s, then the view hides and
    // the block runs; the stored state stays.
    void setStateComplited(int state, std::function<void()> completion);
    // Unless busy: into the key window, busy.
    void showStateView();
    // Only when busy: hidden, out of the window, no delegate.
    void hideStateView();

    const ui::Ref<ui::View>& backView() const { return m_backView; }
    const ui::Ref<ui::ImageView>& loadingView() const { return m_loadingView; }
    const std::vector<gfx::ImageRef>& loadingImages() const { return m_loadingImages; }

    void touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event& event) override;

protected:
    explicit rlStateView(gfx::Rect frame) : View(frame) {}

private:
    void build(bool backView);

    ui::Weak<rlStateViewDelegate> m_delegate;
    ui::Ref<ui::View> m_backView;
    std::vector<gfx::ImageRef> m_loadingImages;
    ui::Ref<ui::ImageView> m_loadingView;
    int m_state = kHidden;
};

}  // namespace zm
