#pragma once
// The option panel at the foot of the stake list. For a number bet: the pursue-issue field (between 追
// and 期 of its label), the multiple field (between 投 and 倍) and, for the 5+2 lottery, the append-bet
// box; while the pursue field is edited a row with the stop-after-win box slides out under the fields.
// For a sports bet: the pass-method button and the multiple field. The panel lifts itself above the
// number pad, dims the rest of the screen, lays a Done key over the pad's empty key and tells its owner
// when editing ends, however it ends (the Done key, the dimming, return, a tap beside the fields); it
// checks no values (the owner clamps them).

#include "lottery/screens/common/CPCheckBox.h"
#include "lottery/screens/common/UIFactories.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>
#include <vector>

namespace zm::lottery {

class CPBettingOptionViewDelegate {
public:
    virtual ~CPBettingOptionViewDelegate() = default;
    virtual void optionViewEndEdit() {}
    virtual void passMethodChooseBtnCliked() {}
};

class CPBettingOptionView : public ui::View, public ui::TextFieldDelegate, public CPCheckBoxDelegate {
public:
    friend struct ui::Access;
    static constexpr int kTypeSports = 1111;
    static constexpr int kTypeNumber = 1112;
    static constexpr int kFocusNone = -1;
    static constexpr int kFocusPursue = 0;
    static constexpr int kFocusMultiple = 1;
    static constexpr int kFocusAppendBox = 2;
    static constexpr double kSlideDuration = 0.5;
    static constexpr const char* kMustSelect = "(必选)";
    static constexpr const char* kPassMethodPlaceholder = "过关方式";

    static rt::Ref<CPBettingOptionView> initWithType(int type);
    ~CPBettingOptionView() override;
    std::string className() const override { return "CPBettingOptionView"; }

    int type() const { return m_type; }
    bool isDLTPursue() const { return m_isDLTPursue; }
    void setIsDLTPursue(bool on);
    bool isStopWhenWin() const { return m_isStopWhenWin; }
    void setIsStopWhenWin(bool on) { m_isStopWhenWin = on; }
    // Ignored when none; "(必选)" shows exactly while the title holds "过关方式".
    void setPassMethodBtnTitle(const std::optional<std::string>& title);
    const std::string& passMethodBtnTitle() const { return m_passMethodBtnTitle; }
    int purSueWhenWinBgViewPading() const { return m_focus; }
    void setPurSueWhenWinBgViewPading(int state);
    // Pursue count, stop box, multiple, pursue count again.
    std::vector<int> getChoice() const;
    rt::Ref<CPBettingOptionViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(rt::Weak<CPBettingOptionViewDelegate> delegate) { m_delegate = std::move(delegate); }

    const rt::Ref<ui::TextField>& multipleInput() const { return m_multipleInput; }
    const rt::Ref<ui::TextField>& addNumInput() const { return m_addNumInput; }
    const rt::Ref<ui::Button>& passMethod() const { return m_passMethod; }
    const rt::Ref<ui::Label>& mustSelectWords() const { return m_mustSelectWords; }
    const rt::Ref<CPCheckBox>& DLTPursueBetCheckBox() const { return m_DLTPursueBetCheckBox; }
    const rt::Ref<CPCheckBox>& stopPurSueWhenWin() const { return m_stopPurSueWhenWin; }
    const rt::Ref<ui::ImageView>& stopPurSueWhenWinBgView() const { return m_stopPurSueWhenWinBgView; }
    const rt::Ref<ui::ImageView>& optionView() const { return m_optionView; }
    const rt::Ref<ui::ImageView>& arrowView() const { return m_arrowView; }
    const rt::Ref<ui::View>& blockView() const { return m_blockView; }
    const rt::Ref<ui::Button>& doneButton() const { return m_doneKey->button(); }
    const rt::Ref<ui::Button>& helpBtn() const { return m_helpBtn; }
    // The prompt labels of the current layout, left to right.
    const std::vector<rt::Ref<ui::Label>>& promptLabels() const { return m_labels; }
    const std::vector<rt::Ref<ui::ImageView>>& separators() const { return m_separators; }

    void hideKeyboad();
    void passMethodcliked();
    void addNumTextFieldTap(ui::Control& help);
    void showStopPurSueWhenWinBgViewWithOffest(double offset, bool animated);
    void hideStopPurSueWhenWinBgViewWithOffest(double offset, bool animated);
    void keyBoardWillShow(const fnd::Notification& notification);
    void keyBoardWillHide(const fnd::Notification& notification);
    // The keyboard's frame on the screen: the panel's bottom 5 points below its top, the rest dimmed.
    void liftAboveKeyboard(const gfx::Rect& keyboardOnScreen, double duration);
    void layoutSubviews() override;

    // ui::TextFieldDelegate
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    // CPCheckBoxDelegate
    void checkBoxStateChange(CPCheckBox& box) override;

protected:
    explicit CPBettingOptionView(int type);

private:
    void build();
    void addSeparators();
    void addPromptLabels();
    rt::Ref<ui::TextField> makeField(const gfx::Rect& frame);
    void layHelpButtonOver(const rt::Ref<ui::TextField>& field);
    void removeHelpButton();
    void observeKeyboard();
    void stopObservingKeyboard();
    bool isEditing() const;
    // Both fields are done with: the stop row folds, the help button goes and the owner is told.
    void editingEnded();
    // The panel's top in its superview plus the bars above it (status and navigation).
    double blockHeight() const;

    int m_type;
    rt::Ref<ui::TextField> m_multipleInput, m_addNumInput;
    rt::Ref<ui::Button> m_passMethod;
    rt::Ref<ui::Label> m_mustSelectWords;
    std::string m_passMethodBtnTitle;
    rt::Ref<CPCheckBox> m_DLTPursueBetCheckBox;
    rt::Ref<CPCheckBox> m_stopPurSueWhenWin;
    rt::Ref<ui::ImageView> m_stopPurSueWhenWinBgView;
    bool m_isStopWhenWin = false;
    bool m_isDLTPursue = true;
    int m_focus = kFocusNone;
    rt::Ref<ui::ImageView> m_optionView;
    gfx::ImageRef m_input, m_inputBg, m_seqLine;
    rt::Ref<ui::ImageView> m_arrowView;
    rt::Ref<ui::View> m_blockView;
    rt::Ref<ui::TapGestureRecognizer> m_tapGestureRecognizer;
    std::optional<NumberPadDoneKey> m_doneKey;
    rt::Ref<ui::Button> m_helpBtn;
    std::vector<rt::Ref<ui::Label>> m_labels;
    std::vector<rt::Ref<ui::ImageView>> m_separators;
    std::vector<fnd::ObserverHandle> m_keyboardObservers;
    rt::Weak<CPBettingOptionViewDelegate> m_delegate;
};

}  // namespace zm::lottery
