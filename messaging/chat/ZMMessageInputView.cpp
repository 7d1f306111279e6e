/*
 * Lays out the chat bar and runs it as a small state machine shared by its text, voice and
 * emoticon modes. Button taps, keyboard notifications and text growth all end in a change of the
 * bar's frame, which the delegate hears of first; animated moves go through moveTop and settle in
 * animationDidStop. m_currentAnimation holds the move in progress and blocks both switch buttons,
 * while m_keyboardStatus holds what was open when the last move ended. For voice, touches on the
 * talk button reach the bar as its delegate, drive the record manager and show level and cancel
 * views on the window until endRecording removes them.
 */
#include "messaging/chat/ZMMessageInputView.h"

#include "messaging/chat/ChatPictures.h"
#include "messaging/services/GlobalSoundPlayer.h"
#include "messaging/services/ZMAudioRecorder.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace zm::msg {
namespace {

// Height of the field with one line of text. restoreFieldHeight measures extra lines against it,
// so it has to agree with the toolbar's 45 points: 5 above the field, 36 for it, 4 below.
constexpr double kFieldHeight = 36;
// In window coordinates, because the mark is added to the window and not to the bar.
constexpr gfx::Point kCancelMarkCentre{160, 320};

ui::Ref<ui::Button> toolbarButton(gfx::Rect frame, unsigned mask) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setAutoresizingMask(mask);
    return button;
}

// Each picture name needs a partner ending in "_alt" for the pressed state.
void setButtonPictures(ui::Button& button, const std::string& name) {
    button.setImage(quilloPicture(name + ".png"));
    button.setImage(quilloPicture(name + "_alt.png"), ui::ControlStateHighlighted);
}

}  // namespace

// --- press-to-talk views ---

ui::Ref<ZMSpeakerTouchView> ZMSpeakerTouchView::create(gfx::Rect frame) {
    auto view = ui::makeRef<ZMSpeakerTouchView>(frame);
    view->setImage(quilloPicture("zmmessage_button_press_speak.png"));
    // Press-to-talk depends wholly on touches reaching this image view, so interaction is switched
    // on explicitly.
    view->setUserInteractionEnabled(true);
    return view;
}

// The delegate may drop the last outside reference to this view while it handles the call, so the
// protector holds the view until the method returns. An empty touch list reaches the delegate as a
// null pointer.
void ZMSpeakerTouchView::touchesBegan(const std::vector<ui::Touch>& touches, const ui::Event&) {
    auto protector = shared_from_this();
    setImage(quilloPicture("zmmessage_button_press_speak_alt.png"));
    if (auto delegate = m_delegate.lock())
        delegate->speakerTouchViewDidBeganTouch(*this, touches.empty() ? nullptr : &touches.front());
}

void ZMSpeakerTouchView::touchesMoved(const std::vector<ui::Touch>& touches, const ui::Event&) {
    auto protector = shared_from_this();
    if (auto delegate = m_delegate.lock())
        delegate->speakerTouchViewDidMovedTouch(*this, touches.empty() ? nullptr : &touches.front());
}

// Besides real touches, the bar's level timer calls this with an empty list when the recording
// limit is reached. The delegate then gets a null touch, which endRecording takes as "not on the
// cancel mark".
void ZMSpeakerTouchView::touchesEnded(const std::vector<ui::Touch>& touches, const ui::Event&) {
    auto protector = shared_from_this();
    setImage(quilloPicture("zmmessage_button_press_speak.png"));
    if (auto delegate = m_delegate.lock())
        delegate->speakerTouchViewDidEndTouch(*this, touches.empty() ? nullptr : &touches.front());
}

// A touch taken away by the system ends the recording like a lifted finger: its position still
// decides between cancelling and sending.
void ZMSpeakerTouchView::touchesCancelled(const std::vector<ui::Touch>& touches, const ui::Event& event) {
    touchesEnded(touches, event);
}

ui::Ref<ZMSpeakerPowerInfoView> ZMSpeakerPowerInfoView::create() {
    auto view = ui::makeRef<ZMSpeakerPowerInfoView>(gfx::Rect{88, 140, 144, 128});
    view->layer().cornerRadius = 18;
    view->setBackgroundColor(gfx::Color::black().withAlpha(0.5));
    auto icon = ui::ImageView::create({36, 35, 28, 53});
    icon->setImage(quilloPicture("zmmessage_speaker_icon.png"));
    view->addSubview(icon);
    view->m_powerLevelView = ui::ImageView::create({77, 33, 20, 56});
    view->addSubview(view->m_powerLevelView);
    // The level starts at -1, so this first 0 counts as a change and loads a picture; starting at
    // 0 would leave the view empty.
    view->setPowerLevel(0);
    return view;
}

// Called on every tick of the bar's timer, ten times a second, so an unchanged level returns
// before a picture is loaded. Clamping first makes 7 and 5 the same level, and keeps the picture
// name within the six that exist, 0 to 5.
void ZMSpeakerPowerInfoView::setPowerLevel(int level) {
    level = std::clamp(level, 0, 5);
    if (level == m_powerLevel)
        return;
    m_powerLevel = level;
    m_powerLevelView->setImage(quilloPicture("zmmessage_speaker_power_" + std::to_string(level) + ".png"));
}

ui::Ref<ZMSpeakerAlertView> ZMSpeakerAlertView::create() {
    auto view = ui::makeRef<ZMSpeakerAlertView>(gfx::Rect{89, 149, 150, 150});
    view->layer().cornerRadius = 15;
    view->setBackgroundColor(gfx::Color::black().withAlpha(0.5));
    auto mark = ui::ImageView::create();
    mark->setImage(quilloPicture("zmmessage_alert_mark.png"));
    mark->sizeToFit();
    // Centred across the 150-point box and above the label, which fills the bottom strip from 106
    // to 150.
    mark->setCenter({75, 60});
    view->addSubview(mark);
    view->m_alertLabel = ui::Label::create({0, 106, 150, 44});
    view->m_alertLabel->setTextAlignment(ui::TextAlignment::Center);
    view->m_alertLabel->setFont(gfx::Font::systemFont(16));
    view->m_alertLabel->setTextColor(gfx::Color::whiteColor());
    view->m_alertLabel->setBackgroundColor(gfx::Color::clear());
    view->addSubview(view->m_alertLabel);
    return view;
}

// --- the bar ---

ZMMessageInputView::ZMMessageInputView() : ui::View({0, 0, 320, kToolbarHeight + kPanelHeight}) {}

// The repeating timer and the notification centre hold callbacks that outlive the bar unless they
// are taken back here. The delayed blocks were posted with this as their owner, which is the key
// that cancels them.
ZMMessageInputView::~ZMMessageInputView() {
    stopObservingKeyboard();
    if (m_speakerPowerUpdateTimer)
        m_speakerPowerUpdateTimer->invalidate();
    fnd::MainLoop::main().cancelDelayed(this);
}

// Building is a separate step because build calls shared_from_this, which works only once a shared
// pointer owns the object; in the constructor it would fail.
ui::Ref<ZMMessageInputView> ZMMessageInputView::create() {
    auto bar = ui::makeRef<ZMMessageInputView>();
    bar->build();
    return bar;
}

void ZMMessageInputView::build() {
    setBackgroundColor(gfx::Color::clear());
    // The bar owns the buttons and the buttons own their actions, so a strong capture would form a
    // cycle and the bar would never be freed.
    auto weak = ui::Weak<ZMMessageInputView>(std::static_pointer_cast<ZMMessageInputView>(shared_from_this()));
    m_toolbarView = ui::ImageView::create({0, 0, bounds().width(), kToolbarHeight});
    m_toolbarView->setImage(zmqxResizableImageWithCapInsets(quilloPicture("zmmessage_input_toolbar_bkg.png"), 22, 1, 22, 0));
    m_toolbarView->setUserInteractionEnabled(true);
    m_toolbarView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleBottomMargin);
    addSubview(m_toolbarView);

    // The flexible top margin keeps the button at the toolbar's lower edge as the text grows: with
    // the toolbar going from 45 to 64, its top goes from 5 to 24. The other switch button does the
    // same.
    m_inputSwitchButton = toolbarButton({7, 5, 36, 36}, ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleRightMargin);
    m_inputSwitchButton->addAction([weak](ui::Control&) { if (auto bar = weak.lock()) bar->inputSwitchAction(); },
                                   ui::ControlEventTouchUpInside);
    m_toolbarView->addSubview(m_inputSwitchButton);
    m_keyboardSwitchButton = toolbarButton({278, 5, 36, 36}, ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleTopMargin);
    m_keyboardSwitchButton->addAction([weak](ui::Control&) { if (auto bar = weak.lock()) bar->keyboardSwitchAction(); },
                                      ui::ControlEventTouchUpInside);
    m_toolbarView->addSubview(m_keyboardSwitchButton);

    m_inputFieldBackgroundView = ui::ImageView::create({46, 5, 228, kFieldHeight});
    m_inputFieldBackgroundView->setImage(zmqxResizableImageWithCapInsets(quilloPicture("zmmessage_input_bkg.png"), 18, 18, 18, 18));
    // Only the width follows the toolbar. The height is set by growingTextViewWillChangeHeight,
    // and must stay untouched when voice mode shrinks the toolbar, since restoreFieldHeight reads
    // the lost lines from it.
    m_inputFieldBackgroundView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    m_inputFieldBackgroundView->setUserInteractionEnabled(true);
    m_toolbarView->addSubview(m_inputFieldBackgroundView);

    m_textInputViewContainer = ui::View::create(m_inputFieldBackgroundView->bounds().inset(10, 3));
    m_textInputViewContainer->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    // The text view is placed partly above the container's top, so without clipping its text could
    // draw over the field's border.
    m_textInputViewContainer->setClipsToBounds(true);
    m_textInputViewContainer->setBackgroundColor(gfx::Color::clear());
    m_inputFieldBackgroundView->addSubview(m_textInputViewContainer);

    m_textInputView = ui::GrowingTextView::create(m_textInputViewContainer->bounds().offset(0, -3));
    m_textInputView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    m_textInputView->setFont(gfx::Font::systemFont(16));
    m_textInputView->setBackgroundColor(gfx::Color::clear());
    m_textInputView->textView().setBackgroundColor(gfx::Color::clear());
    // Pressing this key arrives as a "\n" change, which growingTextViewShouldChangeText turns into
    // a send.
    m_textInputView->textView().setReturnKeyType(ui::ReturnKeyType::Send);
    m_textInputView->setMinNumberOfLines(1);
    m_textInputView->setMaxNumberOfLines(4);
    // It grows downwards inside its container while the bar moves up by as much. Fitted to its font while it
    // still grew upwards, it is put back at the container's top, 3 points up: one line then sits in the middle
    // of the field, and more lines start below its top border.
    m_textInputView->setGrowsUpwards(false);
    m_textInputView->setFrame({0, -3, m_textInputViewContainer->bounds().width(), m_textInputView->frame().height()});
    // This pointer shares the bar's own reference count while pointing at its delegate base, so no
    // second, independent owner is created. The talk button and the emoticon panel get their
    // delegate the same way.
    m_textInputView->setDelegate(ui::Ref<ui::GrowingTextViewDelegate>(shared_from_this(), this));
    m_textInputViewContainer->addSubview(m_textInputView);

    refreshInputSwitchButton();
    refreshKeyboardSwitchButton();
}

// The shared manager is fetched on first use, so a manager set beforehand is the one used. Setting
// null makes the next call fall back to the shared one.
const std::shared_ptr<AudioRecordManager>& ZMMessageInputView::recordManager() {
    if (!m_recordManager)
        m_recordManager = AudioRecordManager::shareAudioRecordManager();
    return m_recordManager;
}

// The delegate is told before the frame is applied, so during its call frame() still gives the old
// value and the argument the new one. moveTop comes through here inside its animation block, so
// the delegate is called there too.
void ZMMessageInputView::setFrame(const gfx::Rect& frame) {
    auto protector = shared_from_this();
    if (auto delegate = m_delegate.lock())
        delegate->messageInputViewWillChangeToFrame(*this, frame);
    ui::View::setFrame(frame);
}

// The picture shows where a tap leads, not the present mode: type 0 is text mode and offers
// speaking, type 1 is voice mode and offers text.
void ZMMessageInputView::refreshInputSwitchButton() {
    setButtonPictures(*m_inputSwitchButton, m_inputSwitchButtonType == 0 ? "zmmessage_button_speak" : "zmmessage_button_text");
}

// Again the picture is the destination: 0 offers the emoticon panel, 1 means the panel is showing
// and offers the keyboard.
void ZMMessageInputView::refreshKeyboardSwitchButton() {
    setButtonPictures(*m_keyboardSwitchButton,
                      m_keyboardSwitchButtonType == 0 ? "zmmessage_button_emoticon" : "zmmessage_button_keyboard");
}

// Without a superview this is 0 and a position counted from the bottom would be negative, so
// closeKeyboardArea and the switch actions check for a superview before they move the bar.
double ZMMessageInputView::containerHeight() const {
    auto parent = superview();
    return parent ? parent->bounds().height() : 0;
}

// The kind is recorded before the animation starts, so the switch buttons ignore taps from that
// moment until animationDidStop clears it. Kinds 1 and 2 close the keyboard and the panel; 3 and 4
// open them.
void ZMMessageInputView::moveTop(double y, int animation, double duration, double delay) {
    m_currentAnimation = animation;
    auto weak = ui::Weak<ZMMessageInputView>(std::static_pointer_cast<ZMMessageInputView>(shared_from_this()));
    gfx::Rect target = frame();
    target.origin.y = y;
    // The changes block captures locals by reference and therefore has to run before this call
    // returns. The completion runs later, so it holds the bar weakly.
    ui::Animation::animateWithDuration(
        duration, delay, ui::AnimationOptionBeginFromCurrentState, [&] { setFrame(target); },
        [weak](bool) {
            if (auto bar = weak.lock())
                bar->animationDidStop();
        });
}

// Turns the finished move into a lasting status: 3 gives 1 (keyboard up), 4 gives 2 (panel up), 1
// and 2 give 0 (closed). Clearing the kind afterwards lets the switch buttons work again.
void ZMMessageInputView::animationDidStop() {
    switch (m_currentAnimation) {
    case 3: m_keyboardStatus = 1; break;
    case 4: m_keyboardStatus = 2; break;
    case 1:
    case 2: m_keyboardStatus = 0; break;
    default: break;
    }
    m_currentAnimation = 0;
}

void ZMMessageInputView::startObservingKeyboard() {
    // Dropping earlier observers first makes repeated calls harmless; otherwise each notification
    // would be handled twice.
    stopObservingKeyboard();
    auto weak = ui::Weak<ZMMessageInputView>(std::static_pointer_cast<ZMMessageInputView>(shared_from_this()));
    auto& center = fnd::NotificationCenter::defaultCenter();
    m_keyboardObservers.push_back(center.addObserverForName(ui::kKeyboardWillShowNotification, nullptr,
                                                            [weak](const fnd::Notification& note) {
                                                                if (auto bar = weak.lock())
                                                                    bar->keyboardWillShow(note);
                                                            }));
    m_keyboardObservers.push_back(center.addObserverForName(ui::kKeyboardWillHideNotification, nullptr,
                                                            [weak](const fnd::Notification& note) {
                                                                if (auto bar = weak.lock())
                                                                    bar->keyboardWillHide(note);
                                                            }));
}

void ZMMessageInputView::stopObservingKeyboard() {
    for (auto handle : m_keyboardObservers)
        fnd::NotificationCenter::defaultCenter().removeObserver(handle);
    m_keyboardObservers.clear();
}

// Puts the toolbar's bottom on the keyboard's top. In a container 460 high with the closed bar at
// 415 and the keyboard's top at 244, d is 415 + 45 - 244 = 216, so the bar goes to 199. A negative
// d, from a lower keyboard, moves the bar down.
void ZMMessageInputView::keyboardWillShow(const fnd::Notification& notification) {
    auto parent = superview();
    if (!parent)
        return;
    const gfx::Rect keyboard =
        parent->convertRectFromView(ui::rectFromValue(notification.userInfo[ui::kKeyboardFrameEndUserInfoKey]), nullptr);
    const double toolbar = m_toolbarView->frame().height();
    const double d = frame().minY() + toolbar - keyboard.minY();
    // Nothing has to move, for example when a keyboard of 216 points replaces the panel of the
    // same height. No animation will end to set the status, so it is set here.
    if (d == 0) {
        m_keyboardStatus = 1;
    } else {
        const double duration = notification.userInfo[ui::kKeyboardAnimationDurationUserInfoKey].doubleValue();
        moveTop(frame().minY() - d, 3, duration, 0);
    }
    // keyboardSwitchAction relies on this reset: when it goes from panel to keyboard it only
    // focuses the field and leaves both types to this handler.
    m_inputSwitchButtonType = 0;
    m_keyboardSwitchButtonType = 0;
    refreshInputSwitchButton();
    refreshKeyboardSwitchButton();
}

void ZMMessageInputView::keyboardWillHide(const fnd::Notification& notification) {
    // Only a close the bar asked for; the panel's opening moves the bar itself.
    if (m_currentAnimation != 1)
        return;
    // Taking the keyboard's own duration keeps the bar in step with it. The target leaves just the
    // toolbar visible, with the panel below the container's bottom edge.
    const double duration = notification.userInfo[ui::kKeyboardAnimationDurationUserInfoKey].doubleValue();
    moveTop(containerHeight() - m_toolbarView->frame().height(), 1, duration, 0);
}

// The caller sets m_currentAnimation to 1 beforehand, so that the hide notification this causes
// passes the check in keyboardWillHide and moves the bar. Focus is checked again when the block
// runs, as it may have gone in the meantime.
void ZMMessageInputView::resignFieldSoon() {
    auto weak = ui::Weak<ZMMessageInputView>(std::static_pointer_cast<ZMMessageInputView>(shared_from_this()));
    fnd::MainLoop::main().postAfter(0.01, [weak] {
        if (auto bar = weak.lock(); bar && bar->m_textInputView->isFirstResponder())
            bar->m_textInputView->resignFirstResponder();
    }, this);
}

// The two open states close by different routes. The panel has no notification, so the bar moves
// itself; for the keyboard only the kind is set and the field resigned, and keyboardWillHide makes
// the move.
void ZMMessageInputView::closeKeyboardArea() {
    if (m_keyboardStatus == 0)
        return;
    m_inputSwitchButtonType = 0;
    m_keyboardSwitchButtonType = 0;
    refreshInputSwitchButton();
    refreshKeyboardSwitchButton();
    if (m_keyboardStatus == 2 && superview()) {
        moveTop(containerHeight() - m_toolbarView->frame().height(), 2, 0.25, 0.01);
    } else if (m_keyboardStatus == 1) {
        m_currentAnimation = 1;
        resignFieldSoon();
    }
}

// Changes only what is inside the bar: the emoticon panel, if loaded, is put directly below the
// toolbar's new bottom. The bar's own frame is the caller's part, and must change by the same
// amount.
void ZMMessageInputView::setToolbarHeight(double height) {
    gfx::Rect toolbar = m_toolbarView->frame();
    toolbar.size.height = height;
    m_toolbarView->setFrame(toolbar);
    if (m_emoticonSelectionViewController && m_emoticonSelectionViewController->isViewLoaded()) {
        auto panel = m_emoticonSelectionViewController->view();
        panel->setFrame({0, height, panel->frame().width(), panel->frame().height()});
    }
}

// Voice mode shrinks the toolbar and the bar but not the hidden field, so the field's height still
// tells how much to give back. A field of 74 gives extra 38: the toolbar goes from 45 to 83 and
// the bar's top rises by 38 with its bottom fixed. Call it only while leaving voice mode; a second
// call would add the lines again.
void ZMMessageInputView::restoreFieldHeight() {
    const double extra = m_inputFieldBackgroundView->frame().height() - kFieldHeight;
    if (extra <= 0)
        return;
    setToolbarHeight(m_toolbarView->frame().height() + extra);
    const gfx::Rect f = frame();
    setFrame({f.x(), f.y() - extra, f.width(), f.height() + extra});
}

// The field and the talk button share the same place, so one is shown as the other is hidden. The
// talk button does not exist until voice mode is first entered.
void ZMMessageInputView::showField(bool show) {
    m_inputFieldBackgroundView->setHidden(!show);
    if (m_speakerTouchView)
        m_speakerTouchView->setHidden(show);
}

void ZMMessageInputView::inputSwitchAction() {
    if (m_currentAnimation != 0)
        return;
    // Leaving voice mode: the field is made visible and gets its height back before it takes
    // focus, so keyboardWillShow measures the bar with its full toolbar.
    if (m_inputSwitchButtonType == 1) {
        showField(true);
        restoreFieldHeight();
        m_inputSwitchButtonType = 0;
        refreshInputSwitchButton();
        m_textInputView->becomeFirstResponder();
        return;
    }
    if (!m_speakerTouchView) {
        m_speakerTouchView = ZMSpeakerTouchView::create({66, 5, 188, 36});
        m_speakerTouchView->setAutoresizingMask(ui::AutoresizingFlexibleBottomMargin);
        m_speakerTouchView->setDelegate(ui::Ref<ZMSpeakerTouchViewDelegate>(shared_from_this(), this));
        m_toolbarView->addSubview(m_speakerTouchView);
    }
    // Hiding the field takes the keyboard away at once, as the close that follows asks.
    if (m_keyboardStatus == 1)
        m_currentAnimation = 1;
    showField(false);
    // Takes the extra text lines off for the one-line talk button. With a toolbar of 83, extra is
    // 38: the bar's top moves down 38 and its height drops by 38, so its bottom stays in place.
    const double extra = m_toolbarView->frame().height() - kToolbarHeight;
    if (extra > 0) {
        setToolbarHeight(kToolbarHeight);
        const gfx::Rect f = frame();
        setFrame({f.x(), f.y() + extra, f.width(), f.height() - extra});
    }
    // The toolbar is already back at kToolbarHeight here, so the constant gives the closed
    // position. With neither panel nor keyboard open, the bar stays where it is.
    if (m_keyboardStatus == 2 && superview())
        moveTop(containerHeight() - kToolbarHeight, 2, 0.25, 0.01);
    else if (m_keyboardStatus == 1)
        resignFieldSoon();
    m_keyboardSwitchButtonType = 0;
    m_inputSwitchButtonType = 1;
    refreshInputSwitchButton();
    refreshKeyboardSwitchButton();
}

void ZMMessageInputView::keyboardSwitchAction() {
    if (m_currentAnimation != 0)
        return;
    // The panel is showing, so focusing the field is enough: the keyboard's notification positions
    // the bar and resets both buttons.
    if (m_keyboardSwitchButtonType == 1) {
        showField(true);
        m_textInputView->becomeFirstResponder();
        return;
    }
    if (!m_emoticonSelectionViewController) {
        m_emoticonSelectionViewController =
            ZMEmoticonSelectionViewController::create(ZMEmoticonHelper::defaultEmoticons(), 3, 7);
        m_emoticonSelectionViewController->setDelegate(
            ui::Ref<ZMEmoticonSelectionViewControllerDelegate>(shared_from_this(), this));
        auto panel = m_emoticonSelectionViewController->view();
        panel->setFrame({0, m_toolbarView->frame().height(), bounds().width(), kPanelHeight});
        panel->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        // The controller's view is added straight into the bar, so its appearance call is made by
        // hand, before the view goes in.
        m_emoticonSelectionViewController->viewWillAppear(false);
        addSubview(panel);
    }
    // The current animation is 0 at this point, so keyboardWillHide ignores this hide and the bar
    // does not drop before the panel opens.
    if (m_keyboardStatus == 1 && m_textInputView->isFirstResponder())
        m_textInputView->resignFirstResponder();
    if (superview()) {
        // The extra lines must be back on the toolbar before its height is read below, or the
        // target would be too low by that amount.
        if (m_inputSwitchButtonType == 1)
            restoreFieldHeight();
        showField(true);
        // With a container of 460 and a toolbar of 45 the bar's top belongs at 460 - 261 = 199. A
        // 216-point keyboard has already put it there, and then the status is set directly because
        // no move will end to do it.
        const double toolbar = m_toolbarView->frame().height();
        if (containerHeight() - frame().minY() == toolbar + kPanelHeight)
            m_keyboardStatus = 2;
        else
            moveTop(containerHeight() - (toolbar + kPanelHeight), 4, 0.25, 0);
    }
    m_keyboardSwitchButtonType = 1;
    m_inputSwitchButtonType = 0;
    refreshInputSwitchButton();
    refreshKeyboardSwitchButton();
}

// Runs before the text view takes its new height, so its frame still gives the old one. From 36 to
// 55, diff is 19: the bar's top rises by 19 and its height, the toolbar, the field and its
// container all grow by 19, leaving the bar's bottom fixed. A negative diff shrinks them likewise.
void ZMMessageInputView::growingTextViewWillChangeHeight(ui::GrowingTextView& view, double height) {
    const double diff = height - view.frame().height();
    const gfx::Rect f = frame();
    setFrame({f.x(), f.y() - diff, f.width(), f.height() + diff});
    setToolbarHeight(m_toolbarView->frame().height() + diff);
    for (ui::View* grown : {static_cast<ui::View*>(m_inputFieldBackgroundView.get()), m_textInputViewContainer.get()}) {
        gfx::Rect r = grown->frame();
        r.size.height += diff;
        grown->setFrame(r);
    }
}

// Only a change that is exactly one newline counts as the return key; longer text containing
// newlines is typed as it is. On an empty field the key does nothing.
std::optional<bool> ZMMessageInputView::growingTextViewShouldChangeText(ui::GrowingTextView& view, ui::TextRange,
                                                                        const std::string& text) {
    if (text != "\n")
        return true;
    // The return key sends and is never typed.
    const std::string message = view.text();
    if (message.empty())
        return false;
    // The delegate may release the bar, which is still needed afterwards. It gets a copy of the
    // text, and the field is cleared once it returns, whether or not there is a delegate.
    auto protector = shared_from_this();
    if (auto delegate = m_delegate.lock())
        delegate->messageInputViewTextToSend(*this, message);
    view.setText("");
    return false;
}

// The code goes at the end of the text, wherever the caret is. Focusing the field then brings the
// keyboard up in place of the panel.
void ZMMessageInputView::emoticonSelectionViewControllerDidSelectEmoticon(ZMEmoticonSelectionViewController&,
                                                                         const ZMEmoticonRef& emoticon) {
    m_textInputView->setText(m_textInputView->text() + emoticon->code);
    m_textInputView->becomeFirstResponder();
}

// The pictures may differ in size, so the view is refitted and centred again after each change.
// The mark must already exist.
void ZMMessageInputView::placeCancelMark(const char* picture) {
    m_speakerCancelView->setImage(quilloPicture(picture));
    m_speakerCancelView->sizeToFit();
    m_speakerCancelView->setCenter(kCancelMarkCentre);
}

// Starts a voice session. Without a window nothing is created, and the missing cancel view then
// makes the later move and end calls return at once.
void ZMMessageInputView::speakerTouchViewDidBeganTouch(ZMSpeakerTouchView&, const ui::Touch* touch) {
    ui::Window* screen = window();
    if (!screen)
        return;
    // Gives the first move a previous point to compare with.
    m_lastTouchPoint = touch ? touch->locationInWindow : gfx::Point{};
    m_speakerPowerView = ZMSpeakerPowerInfoView::create();
    screen->addSubview(m_speakerPowerView);
    auto weak = ui::Weak<ZMMessageInputView>(std::static_pointer_cast<ZMMessageInputView>(shared_from_this()));
    m_speakerPowerUpdateTimer = fnd::MainLoop::main().scheduleTimer(0.1, true, [weak](fnd::Timer&) {
        if (auto bar = weak.lock())
            bar->updateSpeakerPowerLevel();
    });
    m_speakerCancelView = ui::ImageView::create();
    placeCancelMark("zmmessage_speaker_small_close.png");
    screen->addSubview(m_speakerCancelView);
    auto& player = GlobalSoundPlayer::sharedSoundPlayer();
    // Playback is stopped, and its listeners told, before the recorder is asked to start.
    if (player.isPlaying()) {
        player.stopPlaySound();
        fnd::NotificationCenter::defaultCenter().postNotificationName(kQuilloDidStopPlayingAudioNotification);
    }
    recordManager()->addOperationWithType(RecordOperationStart);
}

// Each tick maps the recorder's power to a level: -60 gives 0, -24 gives (-24 + 60) / 12 = 3, and
// 0 gives 5; lower or higher readings are clamped by setPowerLevel. At the time limit it ends the
// touch itself, which stops this timer from within its own callback.
void ZMMessageInputView::updateSpeakerPowerLevel() {
    ZMAudioRecorder& recorder = recordManager()->recorder();
    if (m_speakerPowerView)
        m_speakerPowerView->setPowerLevel(static_cast<int>((recorder.averagePowerForChannel(0) + 60) / 12));
    // Recordings end by themselves at the limit, and are sent.
    if (recorder.recordingTime() >= kLongestRecording && m_speakerTouchView)
        m_speakerTouchView->touchesEnded({}, ui::Event{});
}

// Compares the last point with the new one, so pictures change only when the finger crosses an
// edge and not on every move. Off the button the mark is big, back on it small.
void ZMMessageInputView::speakerTouchViewDidMovedTouch(ZMSpeakerTouchView& view, const ui::Touch* touch) {
    if (!touch || !m_speakerCancelView)
        return;
    const gfx::Point previous = m_lastTouchPoint;
    const gfx::Point current = touch->locationInWindow;
    m_lastTouchPoint = current;
    const bool wasOnButton = view.bounds().contains(view.convertPointFromView(previous, nullptr));
    const bool isOnButton = view.bounds().contains(view.convertPointFromView(current, nullptr));
    if (wasOnButton && !isOnButton)
        placeCancelMark("zmmessage_speaker_big_close.png");
    else if (!wasOnButton && isOnButton)
        placeCancelMark("zmmessage_speaker_small_close.png");
    // Tested after a possible picture change, so both points are measured against the mark's
    // present size.
    const ui::View& mark = *m_speakerCancelView;
    const bool wasOnMark = mark.bounds().contains(mark.convertPointFromView(previous, nullptr));
    const bool isOnMark = mark.bounds().contains(mark.convertPointFromView(current, nullptr));
    // The pop plays once on entering the mark; moving about inside it does not repeat it.
    if (isOnMark && !wasOnMark) {
        auto pop = ui::KeyframeAnimation::create("transform");
        pop->values = {gfx::Transform3D::scale(1.3, 1.3), gfx::Transform3D::scale(1.0, 1.0)};
        pop->keyTimes = {0, 0.5};
        pop->duration = 0.2;
        pop->removedOnCompletion = false;
        m_speakerCancelView->layer().addAnimation(pop, "popup");
    }
}

void ZMMessageInputView::speakerTouchViewDidEndTouch(ZMSpeakerTouchView&, const ui::Touch* touch) { endRecording(touch); }

// The cancel view doubles as the sign of a running session. After the time limit has ended a
// recording, the finger's real lift finds it null and returns, so no second end is sent.
void ZMMessageInputView::endRecording(const ui::Touch* touch) {
    if (!m_speakerCancelView)
        return;
    // A null touch cannot be on the mark, so a recording ended by the limit is kept.
    const bool onMark =
        touch && m_speakerCancelView->bounds().contains(m_speakerCancelView->convertPointFromView(touch->locationInWindow, nullptr));
    recordManager()->addOperationWithType(onMark ? RecordOperationCancel : RecordOperationEnd);
    if (m_speakerPowerUpdateTimer)
        m_speakerPowerUpdateTimer->invalidate();
    m_speakerPowerUpdateTimer.reset();
    // Created together with the cancel view, so it exists whenever the check at the top has
    // passed.
    m_speakerPowerView->removeFromSuperview();
    m_speakerPowerView = nullptr;
    m_speakerCancelView->removeFromSuperview();
    m_speakerCancelView = nullptr;
}

// Finished recordings go on to the delegate and too short ones show a notice for 0.8 seconds;
// other results, such as a cancel, need nothing here. The notice is created once and reused, and
// it needs a window to appear on.
void ZMMessageInputView::recorderOperationDidFinished(ZMAudioRecorder& recorder, int type) {
    auto protector = shared_from_this();
    if (type == RecordOperationEnd) {
        if (auto delegate = m_delegate.lock())
            delegate->messageInputViewRecorderToSend(*this, recorder);
    } else if (type == RecordOperationTooShort) {
        ui::Window* screen = window();
        if (!screen)
            return;
        if (!m_speakerAlertView)
            m_speakerAlertView = ZMSpeakerAlertView::create();
        m_speakerAlertView->setAlert(kRecordingTooShortText);
        screen->addSubview(m_speakerAlertView);
        // The delayed block looks after the alert alone and holds it weakly, so it does not keep
        // the view alive.
        auto alert = ui::Weak<ZMSpeakerAlertView>(m_speakerAlertView);
        fnd::MainLoop::main().postAfter(0.8, [alert] {
            if (auto view = alert.lock())
                view->removeFromSuperview();
        }, this);
    }
}

}  // namespace zm::msg
