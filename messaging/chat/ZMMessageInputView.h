#pragma once
// The bar at the bottom of the chat (320 x 261: a 45-point toolbar above the 216-point emoticon panel):
// a growing text field (one line up to four, then scrolling) whose return key sends, the emoticon panel
// that types codes into it, and a press-to-talk button that records a voice message while the finger is
// down (released on the cancel mark it cancels; held for 60 s it sends by itself; under half a second it
// says "对讲时间太短"). The bar follows the keyboard, slides the panel in and out, and tells its delegate
// before every change of its frame. The press-to-talk button, the level box and the alert box live here.
// Main thread only.

#include "messaging/chat/ZMEmoticonSelectionViewController.h"
#include "messaging/services/AudioRecordManager.h"

#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/GrowingTextView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <memory>
#include <optional>
#include <string>

namespace zm::msg {

class ZMAudioRecorder;
class ZMMessageInputView;

inline constexpr const char* kQuilloDidStopPlayingAudioNotification = "NOTIFICATION_QUILLO_DID_STOP_PLAYING_AUDIO";
inline constexpr const char* kRecordingTooShortText = "对讲时间太短";

class ZMMessageInputViewDelegate {
public:
    virtual ~ZMMessageInputViewDelegate() = default;
    virtual void messageInputViewWillChangeToFrame(ZMMessageInputView&, const gfx::Rect&) {}
    virtual void messageInputViewTextToSend(ZMMessageInputView&, const std::string&) {}
    virtual void messageInputViewRecorderToSend(ZMMessageInputView&, ZMAudioRecorder&) {}
};

class ZMSpeakerTouchView;

class ZMSpeakerTouchViewDelegate {
public:
    virtual ~ZMSpeakerTouchViewDelegate() = default;
    // touch: none when the end comes without one (the 60 s limit).
    virtual void speakerTouchViewDidBeganTouch(ZMSpeakerTouchView&, const ui::Touch*) {}
    virtual void speakerTouchViewDidMovedTouch(ZMSpeakerTouchView&, const ui::Touch*) {}
    virtual void speakerTouchViewDidEndTouch(ZMSpeakerTouchView&, const ui::Touch*) {}
};

class ZMSpeakerTouchView : public ui::ImageView {
public:
    friend struct ui::Access;
    static ui::Ref<ZMSpeakerTouchView> create(gfx::Rect frame);
    std::string className() const override { return "ZMSpeakerTouchView"; }
    void setDelegate(ui::Weak<ZMSpeakerTouchViewDelegate> delegate) { m_delegate = std::move(delegate); }
    void touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesMoved(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event& event) override;
    void touchesCancelled(const std::vector<ui::Touch>& touches, const ui::Event& event) override;

protected:
    using ui::ImageView::ImageView;

private:
    ui::Weak<ZMSpeakerTouchViewDelegate> m_delegate;
};

class ZMSpeakerPowerInfoView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<ZMSpeakerPowerInfoView> create();
    std::string className() const override { return "ZMSpeakerPowerInfoView"; }
    int powerLevel() const { return m_powerLevel; }
    // Clamped to 0..5; the picture changes only with the level.
    void setPowerLevel(int level);
    const ui::Ref<ui::ImageView>& powerLevelView() const { return m_powerLevelView; }

protected:
    using ui::View::View;

private:
    ui::Ref<ui::ImageView> m_powerLevelView;
    int m_powerLevel = -1;
};

class ZMSpeakerAlertView : public ui::View {
public:
    friend struct ui::Access;
    static ui::Ref<ZMSpeakerAlertView> create();
    std::string className() const override { return "ZMSpeakerAlertView"; }
    void setAlert(const std::string& text) { m_alertLabel->setText(text); }
    const ui::Ref<ui::Label>& alertLabel() const { return m_alertLabel; }

protected:
    using ui::View::View;

private:
    ui::Ref<ui::Label> m_alertLabel;
};

class ZMMessageInputView : public ui::View,
                           public ui::GrowingTextViewDelegate,
                           public ZMSpeakerTouchViewDelegate,
                           public ZMEmoticonSelectionViewControllerDelegate,
                           public AudioRecordManagerDelegate {
public:
    friend struct ui::Access;
    static constexpr double kToolbarHeight = 45;
    static constexpr double kPanelHeight = 216;
    static constexpr double kLongestRecording = 60;
    static ui::Ref<ZMMessageInputView> create();
    std::string className() const override { return "ZMMessageInputView"; }
    ~ZMMessageInputView() override;

    void setDelegate(ui::Weak<ZMMessageInputViewDelegate> delegate) { m_delegate = std::move(delegate); }
    // The recordings' manager (the shared one unless told).
    void setRecordManager(std::shared_ptr<AudioRecordManager> manager) { m_recordManager = std::move(manager); }
    const std::shared_ptr<AudioRecordManager>& recordManager();

    void setFrame(const gfx::Rect& frame) override;
    void closeKeyboardArea();
    bool isKeyboardAreaOpened() const { return m_keyboardStatus != 0; }
    // The screen makes the bar follow the keyboard while it is visible.
    void startObservingKeyboard();
    void stopObservingKeyboard();
    void keyboardWillShow(const fnd::Notification& notification);
    void keyboardWillHide(const fnd::Notification& notification);
    void inputSwitchAction();
    void keyboardSwitchAction();

    int inputSwitchButtonType() const { return m_inputSwitchButtonType; }
    int keyboardSwitchButtonType() const { return m_keyboardSwitchButtonType; }
    int keyboardStatus() const { return m_keyboardStatus; }
    int currentAnimation() const { return m_currentAnimation; }
    const ui::Ref<ui::ImageView>& toolbarView() const { return m_toolbarView; }
    const ui::Ref<ui::GrowingTextView>& textInputView() const { return m_textInputView; }
    const ui::Ref<ui::ImageView>& inputFieldBackgroundView() const { return m_inputFieldBackgroundView; }
    const ui::Ref<ZMSpeakerTouchView>& speakerTouchView() const { return m_speakerTouchView; }
    const ui::Ref<ZMSpeakerPowerInfoView>& speakerPowerView() const { return m_speakerPowerView; }
    const ui::Ref<ui::ImageView>& speakerCancelView() const { return m_speakerCancelView; }
    const ui::Ref<ZMSpeakerAlertView>& speakerAlertView() const { return m_speakerAlertView; }
    const ui::Ref<ui::Button>& inputSwitchButton() const { return m_inputSwitchButton; }
    const ui::Ref<ui::Button>& keyboardSwitchButton() const { return m_keyboardSwitchButton; }
    const ui::Ref<ZMEmoticonSelectionViewController>& emoticonSelectionViewController() const {
        return m_emoticonSelectionViewController;
    }

    void growingTextViewWillChangeHeight(ui::GrowingTextView& view, double height) override;
    std::optional<bool> growingTextViewShouldChangeText(ui::GrowingTextView& view, ui::TextRange range,
                                                        const std::string& text) override;
    void emoticonSelectionViewControllerDidSelectEmoticon(ZMEmoticonSelectionViewController&,
                                                          const ZMEmoticonRef& emoticon) override;
    void speakerTouchViewDidBeganTouch(ZMSpeakerTouchView& view, const ui::Touch* touch) override;
    void speakerTouchViewDidMovedTouch(ZMSpeakerTouchView& view, const ui::Touch* touch) override;
    void speakerTouchViewDidEndTouch(ZMSpeakerTouchView& view, const ui::Touch* touch) override;
    void recorderOperationDidFinished(ZMAudioRecorder& recorder, int type) override;

protected:
    ZMMessageInputView();

private:
    void build();
    void refreshInputSwitchButton();
    void refreshKeyboardSwitchButton();
    double containerHeight() const;
    // Moves the bar's top to y, animated as the move of that kind (currentAnimation).
    void moveTop(double y, int animation, double duration, double delay);
    void animationDidStop();
    // The field's extra lines back on the toolbar (leaving voice mode), or off it (entering it).
    void restoreFieldHeight();
    void setToolbarHeight(double height);
    void resignFieldSoon();
    void showField(bool show);
    void updateSpeakerPowerLevel();
    void endRecording(const ui::Touch* touch);
    void placeCancelMark(const char* picture);

    int m_inputSwitchButtonType = 0;
    int m_keyboardSwitchButtonType = 0;
    int m_keyboardStatus = 0;
    int m_currentAnimation = 0;
    ui::Ref<ui::ImageView> m_toolbarView;
    ui::Ref<ui::GrowingTextView> m_textInputView;
    ui::Ref<ui::ImageView> m_inputFieldBackgroundView;
    ui::Ref<ui::View> m_textInputViewContainer;
    ui::Ref<ZMSpeakerTouchView> m_speakerTouchView;
    ui::Ref<ZMSpeakerPowerInfoView> m_speakerPowerView;
    std::shared_ptr<fnd::Timer> m_speakerPowerUpdateTimer;
    ui::Ref<ui::ImageView> m_speakerCancelView;
    ui::Ref<ZMSpeakerAlertView> m_speakerAlertView;
    ui::Ref<ui::Button> m_inputSwitchButton;
    ui::Ref<ui::Button> m_keyboardSwitchButton;
    ui::Ref<ZMEmoticonSelectionViewController> m_emoticonSelectionViewController;
    ui::Weak<ZMMessageInputViewDelegate> m_delegate;
    std::shared_ptr<AudioRecordManager> m_recordManager;
    std::vector<fnd::ObserverHandle> m_keyboardObservers;
    gfx::Point m_lastTouchPoint;  // the finger's last point, in the window
};

}  // namespace zm::msg
