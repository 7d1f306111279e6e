#pragma once
// The messaging login's check-code screen: the picture the server sent and a field for its characters.
// "完成" (enabled while the field holds text) posts the code with the picture's address to the account
// state and closes; "取消" posts the give-up notification without an object and closes. The shell presents
// it by name ("ZMQuillixCheckCodeViewController", "initWithCheckCodeURL:"). Main thread only.

#include "platform/foundation/Value.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/URLImageView.h"
#include "platform/ui/ViewController.h"

#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm::msg {

class ZMQuillixCheckCodeViewController : public ui::ViewController, public ui::TextFieldDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "ZMQuillixCheckCodeViewController";
    static constexpr const char* kExplanation = "发现您的帐号异常，请输入图中字符点击完成，进行验证。";

    static ui::Ref<ZMQuillixCheckCodeViewController> create() { return ui::makeRef<ZMQuillixCheckCodeViewController>(); }
    static ui::Ref<ZMQuillixCheckCodeViewController> createWithCheckCodeURL(std::string url);
    static void describeClass(rt::ClassDescription<ZMQuillixCheckCodeViewController>& d);
    void initWithCheckCodeURL(const fnd::Value& url);

    const std::string& checkCodeURL() const { return m_checkCodeURL; }
    const ui::Ref<ui::BarButtonItem>& finishButtonItem() const { return m_finishButtonItem; }
    const ui::Ref<ui::BarButtonItem>& cancelButtonItem() const { return m_cancelButtonItem; }
    // A bar item holding a large white spinner, made on first use; nothing shows it.
    const ui::Ref<ui::BarButtonItem>& activityButtonItem();
    const ui::Ref<ui::Label>& titleLabel() const { return m_titleLabel; }
    const ui::Ref<ui::URLImageView>& checkCodeImageView() const { return m_checkCodeImageView; }
    const ui::Ref<ui::TextField>& checkCodeTextField() const { return m_checkCodeTextField; }

    void onClickFinishButton();
    void onClickCancelButton();
    void layoutSubviews();

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewDidUnload() override;
    std::optional<bool> textFieldShouldChangeCharactersInRangeReplacementString(ui::TextField&, ui::TextRange range,
                                                                               const std::string& replacement) override;

protected:
    ZMQuillixCheckCodeViewController() = default;

private:
    std::string m_checkCodeURL;
    ui::Ref<ui::BarButtonItem> m_finishButtonItem;
    ui::Ref<ui::BarButtonItem> m_cancelButtonItem;
    ui::Ref<ui::BarButtonItem> m_activityButtonItem;
    ui::Ref<ui::Label> m_titleLabel;
    ui::Ref<ui::URLImageView> m_checkCodeImageView;
    ui::Ref<ui::TextField> m_checkCodeTextField;
};

}  // namespace zm::msg
