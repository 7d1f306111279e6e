#pragma once
// Feedback: a logged-in user's free-text remark sent to the gateway ("com.zumaro.client.user.feedback")
// with the app and system versions. A remark of five characters (UTF-16 units) or fewer is refused. The
// success alert closes the screen; a failure keeps it with the typed remark, so nothing typed is lost.
// A bar above the keyboard points to the other channels: a chat with the client's operations account
// (only while the remote switch for it is on) and the client's microblog account (a setting).

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class HUDActivityView;
class KGWRequest;

class ZMFeedbackViewController : public ui::ViewController,
                                 public ui::TextViewDelegate,
                                 public ui::AlertViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kTitle = "使用反馈";
    static constexpr const char* kApi = "com.zumaro.client.user.feedback";
    static constexpr const char* kAppType = "zumaro_zezevo";
    static constexpr const char* kPlaceholder = "用的不爽，说两句。";
    static constexpr const char* kTooShortTitle = "您输入的反馈内容太短，请重新输入。";
    static constexpr const char* kSuccessTitle = "提交成功";
    static constexpr const char* kSuccessMessage = "感谢您的反馈";
    static constexpr const char* kFailureTitle = "数据加载失败";
    static constexpr const char* kFailureMessage = "请检查您的设备是否已联网";
    static constexpr const char* kOperationsNick = "手机祖玛罗客户端运营";
    static constexpr const char* kQuilloControl = "Page_Detail_Button-GroQuillo";
    static constexpr std::size_t kMinimumLength = 6;
    static constexpr int kClosingAlertTag = 100;
    static constexpr int kFailureAlertTag = 102;
    static constexpr int kPlaceholderTag = 101;
    static inline const gfx::Rect kQuilloButtonFrame{10, 7, 132, 44};
    static inline const gfx::Rect kMicroblogFrame{180, 7, 132, 44};

    static ui::Ref<ZMFeedbackViewController> create();
    ~ZMFeedbackViewController() override;

    // "<app version>:<system version>:<remark>", each version's "." replaced by "_".
    static std::string feedbackContent(const std::string& appVersion, const std::string& systemVersion,
                                       const std::string& remark);

    const ui::Ref<ui::TextView>& textView() const { return m_textView; }
    const ui::Ref<HUDActivityView>& hudLoadingView() const { return m_hudLoadingView; }
    const rt::Ref<KGWRequest>& feedbackRequest() const { return m_feedbackRequest; }
    const rt::Ref<rt::Object>& chatHelper() const { return m_chatHelper; }
    // The bar above the keyboard.
    ui::Ref<ui::View> accessoryBar() const;

    void submitFeedbackButtonClicked();
    void zmRequestSuccess(const fnd::Value& request);
    void zmRequestFailed(const fnd::Value& request);
    void quilloButtonClicked();

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidUnload() override;
    void textViewDidChange(ui::TextView& view) override;
    void alertViewDidDismissWithButtonIndex(ui::AlertView& alert, int index) override;

    static void describeClass(rt::ClassDescription<ZMFeedbackViewController>& d);

protected:
    ZMFeedbackViewController() = default;

private:
    ui::Ref<ui::View> makeAccessoryBar(double width);
    void dropRequest();
    void removeOverlay();

    ui::Ref<ui::TextView> m_textView;
    ui::Ref<HUDActivityView> m_hudLoadingView;
    rt::Ref<KGWRequest> m_feedbackRequest;
    rt::Ref<rt::Object> m_chatHelper;
};

}  // namespace zm
