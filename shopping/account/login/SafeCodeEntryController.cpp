/*
 * Reads a four-digit code through one hidden text view and mirrors it into four visible boxes. The
 * text view has the keyboard and is the source of the entry; the boxes show the last accepted
 * state, and textViewDidChange compares the two to tell a real change from noise. Subclasses
 * supply the prompts and receive the finished code, then end the screen through closeAfter. From
 * that call on, further input no longer reaches the boxes or the subclass.
 */
#include "shopping/account/login/SafeCodeEntryController.h"

#include "platform/foundation/MainLoop.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Control.h"
#include "platform/ui/Toolbar.h"
#include "shell/common/SmallLabelsAndButtons.h"

namespace zm {

namespace {

// Boxes are 50 wide and start 60 apart, which leaves gaps of 10. The row runs from 45 to 275 and
// so is centred in the 320 wide layout.
constexpr double kBoxLefts[SafeCodeEntryController::kDigits] = {45, 105, 165, 225};

}  // namespace

// Drops a delayed close that closeAfter posted under this object as its owner.
SafeCodeEntryController::~SafeCodeEntryController() { fnd::MainLoop::main().cancelDelayed(this); }

void SafeCodeEntryController::viewDidLoad() {
    addCommonBackgroundView(*view());

    m_infoLabel = ui::Label::create({0, 84, 320, 30});
    m_infoLabel->setTextColor(gfx::Color::black());
    m_infoLabel->setFont(gfx::Font::boldSystemFont(20));
    m_infoLabel->setBackgroundColor(gfx::Color::clear());
    m_infoLabel->setTextAlignment(ui::TextAlignment::Center);
    m_infoLabel->setText(initialPrompt());
    view()->addSubview(m_infoLabel);

    // Zero size keeps the text view out of sight, yet it is in the view tree and can take the
    // keyboard.
    m_textviewCopy = ui::TextView::create({0, 0, 0, 0});
    m_textviewCopy->setKeyboardType(ui::KeyboardType::NumberPad);
    m_textviewCopy->setDelegate(selfAs<ui::TextViewDelegate>(this));
    view()->addSubview(m_textviewCopy);

    for (std::size_t i = 0; i < kDigits; ++i) {
        auto box = ui::TextField::create({kBoxLefts[i], 124, 50, 50});
        box->setFont(gfx::Font::boldSystemFont(40));
        box->setTextColor(gfx::Color::black());
        box->setTextAlignment(ui::TextAlignment::Center);
        box->setBackgroundColor(gfx::Color::whiteColor());
        box->setBorderStyle(ui::TextBorderStyle::Bezel);
        box->setKeyboardType(ui::KeyboardType::NumberPad);
        box->setSecureTextEntry(true);
        view()->addSubview(box);
        m_boxes[i] = box;
    }

    auto toolbar = ui::Toolbar::create({0, 0, 320, 44});
    toolbar->setTag(kToolbarTag);
    toolbar->setTintColor(gfx::Color::rgb255(245, 138, 0));
    auto cancel = ui::BarButtonItem::createWithTitle("取消", ui::BarButtonItemStyle::Bordered);
    // The screen's view holds the toolbar and with it this action, so a strong reference here
    // would form a cycle that keeps the screen alive.
    rt::Weak<SafeCodeEntryController> weak = std::static_pointer_cast<SafeCodeEntryController>(self());
    cancel->setAction([weak](ui::BarButtonItem&) {
        if (auto me = weak.lock())
            me->cancelAction();
    });
    toolbar->setItems({ui::BarButtonItem::createWithSystemItem(ui::BarButtonSystemItem::FlexibleSpace), cancel});
    view()->addSubview(toolbar);

    // A control, so that a touch on it leaves the pad up (the toolkit puts a keyboard away at a touch beside
    // its input elsewhere): the code can only be typed or the screen cancelled.
    auto cover = ui::Control::create({0, 44, 320, 480});
    cover->setBackgroundColor(gfx::Color::clear());
    view()->addSubview(cover);
}

void SafeCodeEntryController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    m_textviewCopy->becomeFirstResponder();
}

void SafeCodeEntryController::setPrompt(const std::string& text) { m_infoLabel->setText(text); }

// Text and boxes are emptied together because textViewDidChange compares them. With digits left in
// the boxes, the next entry would not count as a new one and entryStarted would not run.
void SafeCodeEntryController::clearEntry() {
    m_textviewCopy->setText("");
    for (const auto& box : m_boxes)
        box->setText("");
}

void SafeCodeEntryController::textViewDidChange(ui::TextView& textView) {
    // Digits only and four at most, however they came (typed one by one, several at once, pasted).
    std::string digits;
    for (const char c : textView.text())
        if (c >= '0' && c <= '9' && digits.size() < kDigits)
            digits += c;
    if (digits != textView.text())
        textView.setText(digits);
    std::string shown;
    for (const auto& box : m_boxes)
        shown += box->text();
    // Equal strings mean that nothing valid changed: with "12" in the boxes, typing "x" gives
    // "12x", which is cut back to "12" and ends here. "12x3" gives "123" and goes on.
    if (m_closing || digits == shown)
        return;
    if (digits.empty()) {
        setPrompt(emptiedPrompt());
        clearEntry();
        return;
    }
    // Each digit's dot in its own box.
    for (std::size_t i = 0; i < kDigits; ++i)
        m_boxes[i]->setText(i < digits.size() ? digits.substr(i, 1) : "");
    // The boxes' earlier content decides this, so a paste of four digits into an empty entry runs
    // entryStarted and then codeEntered in the same call.
    if (shown.empty())
        entryStarted();
    if (digits.size() == kDigits)
        codeEntered(digits);
}

void SafeCodeEntryController::cancelAction() { closeAfter(0); }

// Input is shut off at once, even when the dismissal comes later, so a code cannot be handed over
// twice while the screen waits to close. The closure holds the screen weakly, and if the screen is
// gone by then, the callback does not run either. A delay of zero or less closes within this call.
void SafeCodeEntryController::closeAfter(double delay, std::function<void()> then) {
    m_closing = true;
    auto protector = self();
    auto close = [weak = rt::Weak<ui::ViewController>(protector), then = std::move(then)] {
        auto me = weak.lock();
        if (!me)
            return;
        me->dismissViewControllerAnimated(true);
        if (then)
            then();
    };
    if (delay <= 0)
        close();
    else
        fnd::MainLoop::main().postAfter(delay, std::move(close), this);
}

}  // namespace zm
