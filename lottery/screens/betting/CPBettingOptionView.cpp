/*
 * Builds the option panel for how often and how high to bet, and moves it clear of the keyboard
 * while one of its number fields is edited. A field that begins editing starts the keyboard
 * observers, raises the panel to uncover a second row and records the focus; the end of editing
 * undoes this. The focus state ties these steps together: it tells how far the panel is raised, so
 * each raise must be matched by an equal lowering. The pursue field accounts for 45 points, the
 * multiple field and the append box for 10. Keyboard notifications move the panel and a dimming
 * layer that lives in the window.
 */
#include "lottery/screens/betting/CPBettingOptionView.h"

#include "lottery/screens/common/UIFactories.h"
#include "lottery/screens/support/LotteryTracking.h"
#include "shell/screens/Colors.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

namespace zm::lottery {
namespace {

constexpr std::uint32_t kPanelText = 0x3C3C3C;
constexpr double kPanelHeight = 45;
constexpr double kBarsAbove = 64;  // status bar and navigation bar

struct PanelLayout {
    std::vector<double> separators;
    // Label text, x and width; the pass-method layout has no pursue label.
    struct Prompt {
        const char* text;
        double x, width;
    };
    std::vector<Prompt> prompts;
};

// The sports layout wins whatever the flag says. Otherwise the flag picks three columns, split at
// 98 and 208, or two, split at 159. The runs of blanks inside the texts leave the gap in which the
// input field sits, so texts and field frames have to be changed together.
const PanelLayout& layoutFor(int type, bool dltPursue) {
    static const PanelLayout narrow{{98, 208}, {{"追            期", 10, 98}, {"投            倍", 115, 108}}};
    static const PanelLayout wide{{159}, {{"追                          期", 10, 140}, {"投                          倍", 171, 140}}};
    static const PanelLayout sports{{159}, {{"投                          倍", 171, 140}}};
    if (type == CPBettingOptionView::kTypeSports)
        return sports;
    return dltPursue ? narrow : wide;
}

rt::Ref<ui::Label> promptLabel(const PanelLayout::Prompt& prompt) {
    auto label = ui::Label::create({prompt.x, 0, prompt.width, kPanelHeight});
    label->setText(prompt.text);
    label->setFont(gfx::Font::systemFont(15));
    label->setTextColor(colorFromRGB(kPanelText));
    label->setShadowColor(gfx::Color::whiteColor());
    label->setShadowOffset({0, 1});
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

// Touches are switched on because these pictures carry fields, buttons and check boxes that must
// receive taps.
rt::Ref<ui::ImageView> touchableImageView(const gfx::ImageRef& image, const gfx::Rect& frame) {
    auto view = ui::ImageView::createWithImage(image);
    view->setFrame(frame);
    view->setUserInteractionEnabled(true);
    return view;
}

gfx::ImageRef stretched(const char* name, int left, int top) {
    auto image = lotteryImage(name);
    return image ? image->stretchableImage(left, top) : nullptr;
}

}  // namespace

// build needs shared_from_this for its delegates and weak callbacks, so it runs after makeRef and
// not in the constructor.
rt::Ref<CPBettingOptionView> CPBettingOptionView::initWithType(int type) {
    auto panel = ui::makeRef<CPBettingOptionView>(type);
    panel->build();
    return panel;
}

CPBettingOptionView::CPBettingOptionView(int type) : ui::View({}), m_type(type) {}

// The dimming layer is a child of the window, not of the panel, and would stay on screen if it
// were not removed here.
CPBettingOptionView::~CPBettingOptionView() {
    stopObservingKeyboard();
    if (m_blockView)
        m_blockView->removeFromSuperview();
    if (m_doneKey)
        m_doneKey->remove();
}

void CPBettingOptionView::build() {
    // Written directly rather than through the setter, which would rebuild separators and labels
    // before the option view exists.
    m_isDLTPursue = true;
    // These pictures must be loaded first: makeField, the option view and addSeparators read them.
    m_input = stretched("lottery_background_input_roundFrame", 9, 0);
    m_inputBg = stretched("lottery_background_input_frame", 10, 0);
    m_seqLine = lotteryImage("lottery_seqline_vertical_bettingOption");
    m_optionView = touchableImageView(m_inputBg, {0, 0, 320, kPanelHeight});
    addSubview(m_optionView);
    addSeparators();

    const auto self = std::static_pointer_cast<CPBettingOptionView>(shared_from_this());
    // The panel owns this key, so a strong reference in the callback would form a cycle and the
    // panel would never be destroyed.
    m_doneKey.emplace([w = rt::Weak<CPBettingOptionView>(self)] {
        if (auto panel = w.lock())
            panel->hideKeyboad();
    });

    if (m_type == kTypeNumber) {
        m_multipleInput = makeField({134, 10, 45, 25});
        m_addNumInput = makeField({27, 10, 45, 25});
        m_DLTPursueBetCheckBox = CPCheckBox::create({}, CPCheckBox::kStyleCheck);
        m_DLTPursueBetCheckBox->setPromptText("追加投注");
        m_DLTPursueBetCheckBox->setPromptColor(colorFromRGB(kPanelText));
        m_DLTPursueBetCheckBox->setFrame({{220, 12}, m_DLTPursueBetCheckBox->sizeThatFits({})});
        m_DLTPursueBetCheckBox->setDelegate(self);
        m_stopPurSueWhenWin = CPCheckBox::create({}, CPCheckBox::kStyleCheck);
        m_stopPurSueWhenWin->setPromptText("中奖后停止追号");
        m_stopPurSueWhenWin->setPromptColor(colorFromRGB(kPanelText));
        m_stopPurSueWhenWin->promptLabelBtn()->setTitleShadowColor(gfx::Color::whiteColor());
        // Measured only now, because the size depends on the prompt text set above.
        m_stopPurSueWhenWin->setFrame({{10, 10}, m_stopPurSueWhenWin->sizeThatFits({})});
        m_stopPurSueWhenWin->setDelegate(self);
        // The second row starts at 44, one point inside the 45-point option row, so no gap shows
        // between them. It is only created here; showStopPurSueWhenWinBgViewWithOffest puts it
        // into the panel.
        m_stopPurSueWhenWinBgView =
            touchableImageView(stretched("lottery_backgound_stopPurSueWhenWin", 79, 10), {0, 44, 320, kPanelHeight});
        m_stopPurSueWhenWinBgView->addSubview(m_stopPurSueWhenWin);
        // The arrow joins the panel once the keyboard lift has finished. From y = 36 to 46 it
        // crosses the seam between the two rows.
        m_arrowView = ui::ImageView::createWithImage(lotteryImage("lottery_arrow_up_bettingoption"));
        m_arrowView->setFrame({33, 36, 18, 10});
        m_optionView->addSubview(m_multipleInput);
        m_optionView->addSubview(m_addNumInput);
        m_optionView->addSubview(m_DLTPursueBetCheckBox);
    } else if (m_type == kTypeSports) {
        m_passMethod = ui::Button::buttonWithType(ui::ButtonType::Custom);
        m_passMethod->setFrame({10, 7, 140, 30});
        m_passMethod->titleLabel()->setFont(gfx::Font::systemFont(15));
        m_passMethod->setTitleColor(colorFromRGB(kPanelText));
        m_passMethod->setTitleShadowColor(gfx::Color::whiteColor());
        m_passMethod->titleLabel()->setShadowOffset({0, 1});
        m_passMethod->setBackgroundImage(stretched("lottery_button_selectMatch_normal", 10, 10));
        m_passMethod->setBackgroundImage(stretched("lottery_button_selectMatch_highlight", 10, 10), ui::ControlStateHighlighted);
        m_passMethod->addAction([w = rt::Weak<CPBettingOptionView>(self)](ui::Control&) {
            if (auto panel = w.lock())
                panel->passMethodcliked();
        }, ui::ControlEventTouchUpInside);
        // These words lie on the button itself, and setPassMethodBtnTitle shows them only while
        // the title still contains the placeholder.
        m_mustSelectWords = ui::Label::create();
        m_mustSelectWords->setText(kMustSelect);
        m_mustSelectWords->setFont(gfx::Font::systemFont(15));
        m_mustSelectWords->setTextColor(colorFromRGB(0xFF5000));
        m_mustSelectWords->setShadowColor(gfx::Color::whiteColor());
        m_mustSelectWords->setShadowOffset({0, 1});
        m_mustSelectWords->setBackgroundColor(gfx::Color::clear());
        m_passMethod->addSubview(m_mustSelectWords);
        m_multipleInput = makeField({221, 10, 40, 25});
        m_stopPurSueWhenWinBgView = touchableImageView(nullptr, {0, 44, 320, kPanelHeight});
        m_optionView->addSubview(m_passMethod);
        m_optionView->addSubview(m_multipleInput);
        setIsDLTPursue(false);
    }
    // Repeats what setIsDLTPursue has just done for the sports kind, without harm, as old labels
    // are removed first. For the number kind it is the first call.
    addPromptLabels();
    m_focus = kFocusNone;
    m_helpBtn = ui::Button::buttonWithType(ui::ButtonType::Custom);
    m_helpBtn->setBackgroundColor(gfx::Color::clear());
    // The button is wired but not placed. layHelpButtonOver puts it on a field when the append box
    // is tapped during editing.
    m_helpBtn->addTarget(self, &CPBettingOptionView::addNumTextFieldTap, ui::ControlEventTouchUpInside);
}

rt::Ref<ui::TextField> CPBettingOptionView::makeField(const gfx::Rect& frame) {
    auto field = ui::TextField::create(frame);
    field->setFont(gfx::Font::systemFont(15));
    field->setBackground(m_input);
    field->setDelegate(std::static_pointer_cast<CPBettingOptionView>(shared_from_this()));
    field->setKeyboardType(ui::KeyboardType::NumberPad);
    field->setTextAlignment(ui::TextAlignment::Center);
    field->setReturnKeyType(ui::ReturnKeyType::Done);
    return field;
}

// Can be called again at any time: the old lines are taken out first, so a change of layout
// replaces 98 and 208 by 159 instead of adding to them.
void CPBettingOptionView::addSeparators() {
    for (const auto& line : m_separators)
        line->removeFromSuperview();
    m_separators.clear();
    for (double x : layoutFor(m_type, m_isDLTPursue).separators) {
        auto line = ui::ImageView::createWithImage(m_seqLine);
        line->setFrame({x, 1, 2, 43});
        m_optionView->addSubview(line);
        m_separators.push_back(std::move(line));
    }
}

void CPBettingOptionView::addPromptLabels() {
    for (const auto& label : m_labels)
        label->removeFromSuperview();
    m_labels.clear();
    // Other types get separators but no texts.
    if (m_type != kTypeNumber && m_type != kTypeSports)
        return;
    for (const auto& prompt : layoutFor(m_type, m_isDLTPursue).prompts) {
        auto label = promptLabel(prompt);
        // Behind the fields, so a tap between 追 and 期 reaches the field.
        m_optionView->insertSubviewAtIndex(label, 0);
        m_labels.push_back(std::move(label));
    }
}

// An unchanged value returns at once, so separators and labels are rebuilt only on a real change.
// Switching off takes the append box out; switching on does not add it, as only build does that.
void CPBettingOptionView::setIsDLTPursue(bool on) {
    if (on == m_isDLTPursue)
        return;
    m_isDLTPursue = on;
    addSeparators();
    addPromptLabels();
    if (!on && m_DLTPursueBetCheckBox)
        m_DLTPursueBetCheckBox->removeFromSuperview();
    setNeedsLayout();
}

// No title means keep the present one. Panels without a pass-method button ignore the call.
void CPBettingOptionView::setPassMethodBtnTitle(const std::optional<std::string>& title) {
    if (!title || !m_passMethod)
        return;
    m_passMethodBtnTitle = *title;
    m_passMethod->setTitle(*title);
    m_mustSelectWords->setHidden(title->find(kPassMethodPlaceholder) == std::string::npos);
    setNeedsLayout();
}

// With two columns the fields grow to 100 points; the three-column number panel keeps the frames
// from build.
void CPBettingOptionView::layoutSubviews() {
    if ((m_type == kTypeNumber && !m_isDLTPursue) || m_type == kTypeSports)
        m_multipleInput->setFrame({191, 10, 100, 25});
    if (m_type == kTypeNumber && !m_isDLTPursue)
        m_addNumInput->setFrame({30, 10, 100, 25});
    if (m_type == kTypeSports) {
        const gfx::Size size = m_mustSelectWords->sizeThatFits({});
        // Centres the words in the button, then lifts them by 2: with a button of 30 and words 18
        // high, y is (30 - 18) / 2 - 2 = 4.
        m_mustSelectWords->setFrame({85, (m_passMethod->bounds().height() - size.height) / 2 - 2, size.width, size.height});
    }
}

// The order is pursue count, stop flag, multiple, and the pursue count again. Pursue 10 with the
// stop box ticked and multiple 2 gives {10, 1, 2, 10}. A field the panel does not have counts as
// 0, so a sports panel fills only the third place.
std::vector<int> CPBettingOptionView::getChoice() const {
    const int pursue = m_addNumInput ? static_cast<int>(fnd::Value(m_addNumInput->text()).intValue()) : 0;
    const int multiple = m_multipleInput ? static_cast<int>(fnd::Value(m_multipleInput->text()).intValue()) : 0;
    return {pursue, m_stopPurSueWhenWin && m_stopPurSueWhenWin->isSelect() ? 1 : 0, multiple, pursue};
}

// --- focus and the stop row ---

void CPBettingOptionView::setPurSueWhenWinBgViewPading(int state) {
    if (state == m_focus)
        return;
    if (m_arrowView && state != kFocusNone) {
        double x = 256;
        if (state == kFocusPursue)
            x = m_addNumInput->frame().midX() - 9;
        else if (state == kFocusMultiple)
            x = m_multipleInput->frame().midX() - 9;
        ui::Animation::animateWithDuration(kSlideDuration, [arrow = m_arrowView, x] { arrow->setFrame({x, 36, 18, 10}); });
    }
    m_focus = state;
}

void CPBettingOptionView::showStopPurSueWhenWinBgViewWithOffest(double offset, bool animated) {
    if (!m_stopPurSueWhenWinBgView)
        return;
    // If the arrow is already in the panel the row goes in beneath it, as it would otherwise cover
    // the arrow.
    if (m_arrowView && m_arrowView->superview().get() == this)
        insertSubviewBelowSubview(m_stopPurSueWhenWinBgView, m_arrowView);
    else
        addSubview(m_stopPurSueWhenWinBgView);
    if (m_stopPurSueWhenWin) {
        // The box is set from the remembered choice each time the row appears.
        m_stopPurSueWhenWin->setIsSelect(m_isStopWhenWin);
    }
    // The top edge moves up while the bottom stays. A panel at y = 300 and 45 high, raised by 45,
    // ends at y = 255 and 90 high, with its foot still at 345. The dimming layer above loses the
    // same 45, so the two keep meeting.
    auto move = [panel = std::static_pointer_cast<CPBettingOptionView>(shared_from_this()), offset] {
        const gfx::Rect f = panel->frame();
        panel->setFrame({f.x(), f.y() - offset, f.width(), f.height() + offset});
        if (panel->m_blockView) {
            const gfx::Rect b = panel->m_blockView->frame();
            panel->m_blockView->setFrame({b.x(), b.y(), b.width(), b.height() - offset});
        }
    };
    if (animated)
        ui::Animation::animateWithDuration(kSlideDuration, move);
    else
        move();
}

// The exact reverse of the raise, so the offsets must add up to what was raised. The row itself
// stays in the panel; keyBoardWillHide removes it after its slide.
void CPBettingOptionView::hideStopPurSueWhenWinBgViewWithOffest(double offset, bool animated) {
    auto move = [panel = std::static_pointer_cast<CPBettingOptionView>(shared_from_this()), offset] {
        const gfx::Rect f = panel->frame();
        panel->setFrame({f.x(), f.y() + offset, f.width(), f.height() - offset});
        if (panel->m_blockView) {
            const gfx::Rect b = panel->m_blockView->frame();
            panel->m_blockView->setFrame({b.x(), b.y(), b.width(), b.height() + offset});
        }
    };
    if (animated)
        ui::Animation::animateWithDuration(kSlideDuration, move);
    else
        move();
}

// --- editing ---

bool CPBettingOptionView::isEditing() const {
    return (m_addNumInput && m_addNumInput->isFirstResponder()) || (m_multipleInput && m_multipleInput->isFirstResponder());
}

void CPBettingOptionView::observeKeyboard() {
    // Moving from one field to the other begins editing again, and without this each notification
    // would then be handled twice.
    stopObservingKeyboard();
    auto& center = fnd::NotificationCenter::defaultCenter();
    const auto self = std::static_pointer_cast<CPBettingOptionView>(shared_from_this());
    m_keyboardObservers.push_back(center.addObserver(std::weak_ptr<void>(self), ui::kKeyboardWillShowNotification, nullptr,
                                                     [w = rt::Weak<CPBettingOptionView>(self)](const fnd::Notification& n) {
                                                         if (auto panel = w.lock())
                                                             panel->keyBoardWillShow(n);
                                                     }));
    m_keyboardObservers.push_back(center.addObserver(std::weak_ptr<void>(self), ui::kKeyboardWillHideNotification, nullptr,
                                                     [w = rt::Weak<CPBettingOptionView>(self)](const fnd::Notification& n) {
                                                         if (auto panel = w.lock())
                                                             panel->keyBoardWillHide(n);
                                                     }));
}

void CPBettingOptionView::stopObservingKeyboard() {
    for (const auto& handle : m_keyboardObservers)
        fnd::NotificationCenter::defaultCenter().removeObserver(handle);
    m_keyboardObservers.clear();
}

void CPBettingOptionView::textFieldDidBeginEditing(ui::TextField& field) {
    observeKeyboard();
    // The keyboard may have announced itself before the editing began: lift the panel now.
    if (ui::Keyboard::isVisible() && !(m_blockView && m_blockView->superview()))
        liftAboveKeyboard(ui::Keyboard::frame(), ui::Keyboard::kAnimationDuration);
    else if (m_doneKey->button()->superview())
        m_doneKey->lay();
    if (&field == m_addNumInput.get()) {
        (void)CPCtrlClicked("Button-LotteryChaseNumDial");
        // From rest the pursue field needs the full 45. From the multiple field or the append box
        // 10 are already raised, so 35 complete them.
        if (m_focus == kFocusNone)
            showStopPurSueWhenWinBgViewWithOffest(45, false);
        else
            showStopPurSueWhenWinBgViewWithOffest(35, true);
        setPurSueWhenWinBgViewPading(kFocusPursue);
    } else if (&field == m_multipleInput.get()) {
        (void)CPCtrlClicked("Button-LotteryDoubleDial");
        // Coming from the pursue field nothing is raised here: textFieldDidEndEditing has lowered
        // 35 of the 45, and the remaining 10 are what this field needs.
        if (m_focus == kFocusNone)
            showStopPurSueWhenWinBgViewWithOffest(10, true);
        if (m_focus == kFocusAppendBox)
            removeHelpButton();
        setPurSueWhenWinBgViewPading(kFocusMultiple);
    }
}

void CPBettingOptionView::textFieldDidEndEditing(ui::TextField& field) {
    // The focus is tested too, because a tap on the append box has already lowered these 35 points
    // and changed the focus; without the test they would be taken off twice.
    if (&field == m_addNumInput.get() && m_focus == kFocusPursue)
        hideStopPurSueWhenWinBgViewWithOffest(35, true);
    // Moving to the other field keeps the keyboard; anything else that ended the editing ends it for both.
    if (!ui::Keyboard::isHandingOver())
        editingEnded();
}

// The panel's y counts from below the two bars, while the layer starts at the top of the window. A
// panel at y = 200 therefore needs a layer 264 high.
double CPBettingOptionView::blockHeight() const { return frame().y() + kBarsAbove; }

void CPBettingOptionView::keyBoardWillShow(const fnd::Notification& notification) {
    liftAboveKeyboard(ui::rectFromValue(notification.userInfo[ui::kKeyboardFrameEndUserInfoKey]),
                      notification.userInfo[ui::kKeyboardAnimationDurationUserInfoKey].realValue());
}

void CPBettingOptionView::liftAboveKeyboard(const gfx::Rect& keyboardOnScreen, double duration) {
    auto host = superview();
    // Without a parent there is no coordinate system to convert the keyboard's frame into, so the
    // panel stays put.
    if (!host)
        return;
    const gfx::Rect keyboard = host->convertRectFromView(keyboardOnScreen, nullptr);
    // Layer and recogniser are made once and used again for later keyboards.
    if (!m_blockView) {
        m_blockView = ui::View::create({0, 0, 320, blockHeight()});
        m_blockView->setBackgroundColor(gfx::Color::black().withAlpha(0.5));
        m_tapGestureRecognizer = ui::TapGestureRecognizer::create();
        m_tapGestureRecognizer->addAction([w = rt::Weak<CPBettingOptionView>(std::static_pointer_cast<CPBettingOptionView>(shared_from_this()))](
                                              ui::GestureRecognizer& g) {
            if (auto panel = w.lock(); panel && g.state() == ui::GestureRecognizerState::Ended)
                panel->hideKeyboad();
        });
    }
    // Attached on each lift, because keyBoardWillHide detaches it.
    m_blockView->addGestureRecognizer(m_tapGestureRecognizer);
    if (auto window = ui::Application::sharedApplication().keyWindow())
        window->addSubview(m_blockView);
    const auto self = std::static_pointer_cast<CPBettingOptionView>(shared_from_this());
    ui::Animation::animateWithDuration(
        duration,
        [self, keyboard] {
            const gfx::Rect f = self->frame();
            // The foot of the panel ends 5 points below the keyboard's top edge. With the keyboard
            // at 240 and a height of 90, the panel goes to y = 155 and ends at 245, and the layer
            // becomes 155 + 64 = 219 high.
            self->setFrame({f.x(), keyboard.y() + 5 - f.height(), f.width(), f.height()});
            const gfx::Rect b = self->m_blockView->frame();
            self->m_blockView->setFrame({b.x(), b.y(), b.width(), self->blockHeight()});
        },
        [w = rt::Weak<CPBettingOptionView>(self)](bool) {
            auto panel = w.lock();
            // Editing may have ended while the panel was still moving, and arrow and done key must
            // not appear after that.
            if (!panel || !panel->isEditing())
                return;
            if (panel->m_arrowView)
                panel->addSubview(panel->m_arrowView);
            panel->m_doneKey->lay();
        });
}

// Layer, arrow and done key go at once, while the second row stays until the slide is over so that
// it does not vanish from a moving panel.
void CPBettingOptionView::keyBoardWillHide(const fnd::Notification& notification) {
    if (m_blockView) {
        m_blockView->removeFromSuperview();
        if (m_tapGestureRecognizer)
            m_blockView->removeGestureRecognizer(m_tapGestureRecognizer);
    }
    if (m_arrowView)
        m_arrowView->removeFromSuperview();
    m_doneKey->remove();
    const double duration = notification.userInfo[ui::kKeyboardAnimationDurationUserInfoKey].realValue();
    // The panel goes down by the keyboard's height less 50: a keyboard of 216 gives 166. The begin
    // frame is used, which is the keyboard as it stood before hiding.
    const double drop = ui::rectFromValue(notification.userInfo[ui::kKeyboardFrameBeginUserInfoKey]).height() - 50;
    const auto self = std::static_pointer_cast<CPBettingOptionView>(shared_from_this());
    ui::Animation::animateWithDuration(
        duration,
        [self, drop] {
            const gfx::Point c = self->center();
            // Moving the centre leaves the panel's size alone, which the raising and lowering
            // methods change on their own.
            self->setCenter({c.x, c.y + drop});
        },
        [w = rt::Weak<CPBettingOptionView>(self)](bool) {
            auto panel = w.lock();
            if (!panel)
                return;
            if (panel->m_stopPurSueWhenWinBgView)
                panel->m_stopPurSueWhenWinBgView->removeFromSuperview();
            if (panel->m_blockView) {
                const gfx::Rect b = panel->m_blockView->frame();
                // Fits the layer to the panel's resting place, ready for the next lift.
                panel->m_blockView->setFrame({b.x(), b.y(), b.width(), panel->blockHeight()});
            }
        });
}

void CPBettingOptionView::hideKeyboad() {
    // Resigning calls back into this panel and its delegate, which might release it halfway
    // through.
    auto keep = shared_from_this();
    // The field that resigns ends the editing (textFieldDidEndEditing); a tap on the dimming layer that
    // the touch itself already ended has nothing left to do.
    if (m_addNumInput)
        m_addNumInput->resignFirstResponder();
    if (m_multipleInput)
        m_multipleInput->resignFirstResponder();
}

void CPBettingOptionView::editingEnded() {
    auto keep = shared_from_this();
    // Takes back the last 10 points, which every focus state shares; the pursue field's extra 35
    // are already gone by now. The test also keeps a second call from lowering the panel again.
    if (m_focus != kFocusNone) {
        hideStopPurSueWhenWinBgViewWithOffest(10, true);
        setPurSueWhenWinBgViewPading(kFocusNone);
    }
    removeHelpButton();
    // The delegate is told after the focus is reset, so it finds the panel at rest if it calls
    // back.
    if (auto d = delegate())
        d->optionViewEndEdit();
    stopObservingKeyboard();
}

// --- the append box, the stop box and the help button ---

void CPBettingOptionView::layHelpButtonOver(const rt::Ref<ui::TextField>& field) {
    m_helpBtn->setFrame(field->bounds());
    field->addSubview(m_helpBtn);
}

void CPBettingOptionView::removeHelpButton() {
    if (m_helpBtn)
        m_helpBtn->removeFromSuperview();
}

void CPBettingOptionView::checkBoxStateChange(CPCheckBox& box) {
    auto keep = shared_from_this();
    if (&box == m_stopPurSueWhenWin.get()) {
        // Remembered in the panel, and written back to the box whenever the second row is shown.
        m_isStopWhenWin = box.isSelect();
        return;
    }
    if (&box != m_DLTPursueBetCheckBox.get())
        return;
    (void)CPCtrlClicked("Button-LotteryBetMoreOnButton");
    // The keyboard stays up here. Coming from the pursue field, the panel drops its extra 35
    // points and keeps the 10 that the append box shares with the multiple field.
    if (m_focus == kFocusPursue) {
        hideStopPurSueWhenWinBgViewWithOffest(35, true);
        layHelpButtonOver(m_addNumInput);
    } else if (m_focus == kFocusMultiple) {
        layHelpButtonOver(m_multipleInput);
    }
    if (m_focus != kFocusNone)
        setPurSueWhenWinBgViewPading(kFocusAppendBox);
    // Sent on every toggle of the append box, even when no field is being edited.
    if (auto d = delegate())
        d->optionViewEndEdit();
}

// The parent of the help button tells which field it covers, so it has to be read before the
// button is removed at the end. For the pursue field the 35 points lowered by the append box are
// raised again; the multiple field already has its 10.
void CPBettingOptionView::addNumTextFieldTap(ui::Control& help) {
    auto keep = shared_from_this();
    auto over = help.superview();
    if (over == m_addNumInput) {
        showStopPurSueWhenWinBgViewWithOffest(35, true);
        setPurSueWhenWinBgViewPading(kFocusPursue);
    } else if (over == m_multipleInput) {
        if (m_focus == kFocusPursue)
            hideStopPurSueWhenWinBgViewWithOffest(35, true);
        setPurSueWhenWinBgViewPading(kFocusMultiple);
    }
    removeHelpButton();
}

// Editing is ended before the delegate is asked, so the keyboard and the dimming layer do not
// stand in the way of whatever it opens.
void CPBettingOptionView::passMethodcliked() {
    auto keep = shared_from_this();
    if (isEditing())
        hideKeyboad();
    if (auto d = delegate())
        d->passMethodChooseBtnCliked();
}

}  // namespace zm::lottery
