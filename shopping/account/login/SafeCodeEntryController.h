#pragma once
// What the two modal screens that read a 4-digit safe code share: a prompt line, four secure digit boxes
// fed by a hidden text view that holds the number pad, a toolbar with "取消", and a clear cover that keeps
// touches away from the boxes (and keeps the pad up). Each change of the hidden text fills the boxes, each digit
// in its own box, however many came at once; the fourth digit hands the code to the subclass; what is not a
// digit, or past the fourth, is dropped and does nothing else.

#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <string>

namespace zm {

class SafeCodeEntryController : public ui::ViewController, public ui::TextViewDelegate {
public:
    static constexpr int kToolbarTag = 300;
    static constexpr std::size_t kDigits = 4;
    static constexpr double kCloseDelay = 0.3;

    ~SafeCodeEntryController() override;

    const std::array<ui::Ref<ui::TextField>, kDigits>& digitBoxes() const { return m_boxes; }
    const ui::Ref<ui::TextView>& textviewCopy() const { return m_textviewCopy; }
    const ui::Ref<ui::Label>& infoLabel() const { return m_infoLabel; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void textViewDidChange(ui::TextView& textView) override;

    virtual void cancelAction();

protected:
    SafeCodeEntryController() = default;

    // The prompt of a fresh screen.
    virtual std::string initialPrompt() const = 0;
    // The prompt when the entry is emptied by the user.
    virtual std::string emptiedPrompt() const = 0;
    // The first digit of an entry was typed.
    virtual void entryStarted() {}
    virtual void codeEntered(const std::string& code) = 0;

    void setPrompt(const std::string& text);
    // The hidden text and the boxes emptied.
    void clearEntry();
    // Dismisses the screen, animated, after the delay (none for 0); the callback runs after the dismissal
    // has started.
    void closeAfter(double delay, std::function<void()> then = {});

private:
    std::array<ui::Ref<ui::TextField>, kDigits> m_boxes;
    ui::Ref<ui::TextView> m_textviewCopy;
    ui::Ref<ui::Label> m_infoLabel;
    bool m_closing = false;
};

}  // namespace zm
