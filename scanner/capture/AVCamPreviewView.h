#pragma once
// The view behind the camera picture: a tap on it (one finger, touches still reaching the view) is
// passed to the delegate as a point in the view, when the delegate wants taps.

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/View.h"

namespace zm {

class AVCamPreviewViewDelegate {
public:
    virtual ~AVCamPreviewViewDelegate() = default;
    virtual void tapToFocus(gfx::Point) {}
};

class AVCamPreviewView : public ui::View {
public:
    friend struct ui::Access;
    // As an interface file makes it: with its tap recognizer in place.
    static ui::Ref<AVCamPreviewView> create(gfx::Rect frame = {});
    std::string className() const override { return "AVCamPreviewView"; }

    ui::Ref<AVCamPreviewViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(ui::Weak<AVCamPreviewViewDelegate> delegate) { m_delegate = std::move(delegate); }
    const ui::Ref<ui::TapGestureRecognizer>& tapGR() const { return m_tapGR; }

    void tapped(ui::GestureRecognizer& recognizer);

protected:
    explicit AVCamPreviewView(gfx::Rect frame) : View(frame) {}

private:
    ui::Weak<AVCamPreviewViewDelegate> m_delegate;
    ui::Ref<ui::TapGestureRecognizer> m_tapGR;
};

}  // namespace zm
