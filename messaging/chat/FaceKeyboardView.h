#pragma once
// The face (emoticon) keyboard of the earlier messaging screens, which no screen makes now. It takes the
// place of the system keys as the text input's input view on the toolkit's keyboard window (swapped in and
// out with Keyboard::reloadInputViews()); its pages of face buttons come from the interface file
// "FaceKeyboardView" (three pages), its send and cancel bar from "FaceKeyboardButtonBgView". A pressed face
// shows an enlarged preview above the finger that follows it; releasing types the face's title through
// the delegate. Sizes are those of the 320 x 480 screen. Main thread only.

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace zm::msg {

class FaceItemButton;

class FaceItemButtonDelegate {
public:
    virtual ~FaceItemButtonDelegate() = default;
    // The button and where the finger is, in the window's coordinates.
    virtual void onPresses(FaceItemButton& button, gfx::Point inWindow) = 0;
    virtual void onDrag(FaceItemButton& button, gfx::Point inWindow) = 0;
    virtual void onRelease(FaceItemButton& button, gfx::Point inWindow) = 0;
    virtual void onReleaseOutSide(FaceItemButton& button, gfx::Point inWindow) = 0;
};

class FaceKeyboardDelegate {
public:
    virtual ~FaceKeyboardDelegate() = default;
    // The chosen face's text.
    virtual void onReturnKeyboardInput(const std::string& text) = 0;
    // The tapped bar button (send or cancel).
    virtual void onReturnAction(ui::Button& button) = 0;
};

// A protocol without operations: whatever the keyboard's owner keeps there.
class FaceKeyboardDataSources {
public:
    virtual ~FaceKeyboardDataSources() = default;
};

// A face: its picture and, as title, the text it types. It reports its touches to its delegate (its page).
class FaceItemButton : public ui::Button {
public:
    friend struct ui::Access;
    static ui::Ref<FaceItemButton> create(gfx::Rect frame = {});
    std::string className() const override { return "FaceItemButton"; }
    void setDelegate(ui::Weak<FaceItemButtonDelegate> delegate) { m_delegate = std::move(delegate); }

    void touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesMoved(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    // The button itself reported, at its centre.
    void selfOnPress();
    void selfOnDrag();
    void selfOnRelease();
    void selfOnReleaseOutSide();

protected:
    explicit FaceItemButton(gfx::Rect frame);

private:
    gfx::Point inWindow(const std::vector<ui::Touch>& touches) const;
    ui::Weak<FaceItemButtonDelegate> m_delegate;
};

// A page of faces over its background; it passes its buttons' touches on to its delegate.
class FaceItemView : public ui::View, public FaceItemButtonDelegate {
public:
    friend struct ui::Access;
    static ui::Ref<FaceItemView> create(gfx::Rect frame);
    std::string className() const override { return "FaceItemView"; }
    const ui::Ref<ui::ImageView>& bgImageView() const { return m_bgImageView; }
    const ui::Ref<ui::View>& faceItemsView() const { return m_faceItemsView; }
    void setDelegate(ui::Weak<FaceItemButtonDelegate> delegate) { m_delegate = std::move(delegate); }
    // Loaded: the background picture, and this page the delegate of every face button of its face-items view.
    void awakeFromFile();

    void onPresses(FaceItemButton& button, gfx::Point inWindow) override;
    void onDrag(FaceItemButton& button, gfx::Point inWindow) override;
    void onRelease(FaceItemButton& button, gfx::Point inWindow) override;
    void onReleaseOutSide(FaceItemButton& button, gfx::Point inWindow) override;

protected:
    explicit FaceItemView(gfx::Rect frame);

private:
    ui::Ref<ui::ImageView> m_bgImageView;
    ui::Ref<ui::View> m_faceItemsView;
    ui::Weak<FaceItemButtonDelegate> m_delegate;
};

// The bar under the faces: cancel on the left, send on the right.
class FaceKeyboardButtonBgView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr double kHeight = 37;
    static ui::Ref<FaceKeyboardButtonBgView> create();
    std::string className() const override { return "FaceKeyboardButtonBgView"; }
    // Held weakly: the keyboard that is the delegate owns the bar.
    ui::Ref<FaceKeyboardDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(ui::Weak<FaceKeyboardDelegate> delegate) { m_delegate = std::move(delegate); }
    const ui::Ref<ui::Button>& sendButton() const { return m_sendButton; }
    const ui::Ref<ui::Button>& cancleButton() const { return m_cancleButton; }
    void sendButtonAction();
    void cancleButtonAction();

protected:
    FaceKeyboardButtonBgView();

private:
    ui::Weak<FaceKeyboardDelegate> m_delegate;
    ui::Ref<ui::Button> m_sendButton;
    ui::Ref<ui::Button> m_cancleButton;
    ui::Ref<ui::ImageView> m_backgroundView;
};

class FaceKeyboardView : public ui::View, public FaceKeyboardDelegate, public FaceItemButtonDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kPagesFile = "FaceKeyboardView";
    static constexpr const char* kBarFile = "FaceKeyboardButtonBgView";
    static constexpr double kKeyboardWidth = 320;
    static constexpr double kKeyboardHeight = 163;
    static constexpr double kScreenHeight = 480;

    static ui::Ref<FaceKeyboardView> create();
    std::string className() const override { return "FaceKeyboardView"; }
    // The interface files: three pages of the catalogue's static emoticons (21 a page) and the bar.
    static void registerInterfaceFiles();

    void setKDelegate(ui::Weak<FaceKeyboardDelegate> delegate) { m_kDelegate = std::move(delegate); }
    void setKDataSources(std::shared_ptr<FaceKeyboardDataSources> sources) { m_kDataSources = std::move(sources); }
    const ui::Ref<FaceKeyboardButtonBgView>& buttonBar() const { return m_buttonBar; }
    const ui::Ref<ui::ScrollView>& scrollView() const { return m_scrollView; }
    const ui::Ref<ui::ImageView>& previewView() const { return m_previewView; }
    const ui::Ref<ui::ImageView>& previewImageView() const { return m_previewImageView; }
    int pageCount() const { return m_pageCount; }

    // The input becomes first responder with this keyboard in place of the system keys.
    void showKeyBoard(const ui::Ref<ui::View>& input);
    // The system keys again.
    void reKeyBoard();
    // Both keyboards go: the input resigns.
    void hideKeyBoard();
    // The end of the preview's growth: it settles at 1.2 times its size.
    void scaleKeyboardIcon();

    void onReturnKeyboardInput(const std::string& text) override;
    void onReturnAction(ui::Button& button) override;
    void onPresses(FaceItemButton& button, gfx::Point inWindow) override;
    void onDrag(FaceItemButton& button, gfx::Point inWindow) override;
    void onRelease(FaceItemButton& button, gfx::Point inWindow) override;
    void onReleaseOutSide(FaceItemButton& button, gfx::Point inWindow) override;

protected:
    FaceKeyboardView();
    void build();

private:
    // The preview's place for a finger at that point of the window, in this keyboard's window's terms.
    void placePreview(gfx::Point inWindow, double lift);
    void setInputView(const ui::Ref<ui::View>& view);

    ui::Weak<FaceKeyboardDelegate> m_kDelegate;
    std::shared_ptr<FaceKeyboardDataSources> m_kDataSources;
    ui::Weak<ui::View> m_input;
    ui::Ref<FaceKeyboardButtonBgView> m_buttonBar;
    ui::Ref<ui::ScrollView> m_scrollView;
    ui::Ref<ui::ImageView> m_previewView;
    ui::Ref<ui::ImageView> m_previewImageView;
    int m_pageCount = 0;
    gfx::Rect m_previewStartBounds;
    gfx::Rect m_innerStartBounds;
    double m_buttonBarHeight = 0;
};

}  // namespace zm::msg
