#pragma once
// The one screen of the login window: account name and password in a grouped table, a row that opens the
// registration screen, and the check-code panel the server may demand. "登录" sends the gateway login
// (KGWLoginRequest); success stores the account name and a verifier of the password (never the password),
// hands the account to the messaging client in memory, announces the login, marks the run as authorised
// and calls the opener back 0.6 s later; failure brings the form back with "登录失败" or the check-code
// panel. The form comes from the interface file "LoginWindow".

#include "core/KGWLoginRequest.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class HUDActivityView;
class HTTPImageView;

class LoginViewController : public ui::ViewController,
                            public ui::TableViewDataSource,
                            public ui::TableViewDelegate,
                            public ui::TextFieldDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kInterfaceFile = "LoginWindow";
    // The field inside each form cell, and the view hidden after a successful login.
    static constexpr int kCellFieldTag = 2;
    static constexpr int kLoginHintTag = 200;
    static constexpr const char* kNeedCheckCode = "ERROR_NEED_CHECK_CODE";
    static constexpr const char* kNeedCheckCodeNumber = "1003";
    static constexpr const char* kFirstLoginAction = "login1";
    static constexpr double kFocusDelay = 0.3;
    static constexpr double kSuccessCallbackDelay = 0.6;
    static constexpr double kFormHiddenTop = -300;

    static rt::Ref<LoginViewController> create();
    ~LoginViewController() override;

    // --- the opener ---
    void setDelegate(rt::Weak<rt::Object> delegate) { m_delegate = std::move(delegate); }
    rt::Ref<rt::Object> delegate() const { return m_delegate.lock(); }
    void setLoginSuccessSelector(std::string selector) { m_loginSuccessSelector = std::move(selector); }
    void setLoginCancelSelector(std::string selector) { m_loginCancelSelector = std::move(selector); }
    void setUserInfo(fnd::Value userInfo) { m_userInfo = std::move(userInfo); }
    const fnd::Value& userInfo() const { return m_userInfo; }

    // --- actions ---
    void loginAction();
    void cancelAction();
    // The login request's answer.
    void zmLoginRequestIsSuccess(rt::Ref<rt::Object> request, bool success);

    // --- outlets (the interface file fills them) ---
    ui::Ref<ui::TableView> tableView_;
    ui::Ref<ui::TableViewCell> username_;
    ui::Ref<ui::TableViewCell> password_;
    ui::Ref<ui::TextField> usernameField_;
    ui::Ref<ui::TextField> passwordField_;
    ui::Ref<ui::TableViewCell> registerCell_;

    const rt::Ref<KGWLoginRequest>& loginRequest() const { return m_loginRequest; }
    const ui::Ref<HUDActivityView>& hudLoadingView() const { return m_hudLoadingView; }
    const std::string& checkCodeId() const { return m_checkCodeId; }
    const ui::Ref<ui::View>& checkCodeInputView() const { return m_checkCodeInputView; }
    const ui::Ref<HTTPImageView>& checkCodeImageView() const { return m_checkCodeImageView; }
    const ui::Ref<ui::Label>& checkCodeLabel() const { return m_checkCodeLabel; }
    const ui::Ref<ui::TextField>& checkCodeField() const { return m_checkCodeField; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;

    // --- table ---
    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    void scrollViewWillBeginDragging(ui::ScrollView&) override;

    // --- fields ---
    std::optional<bool> textFieldShouldReturn(ui::TextField& field) override;
    std::optional<bool> textFieldShouldClear(ui::TextField& field) override;

    // The interface file of the form (table, the two field cells, the hint with tag 200).
    static void registerInterfaceFile();
    static void describeClass(rt::ClassDescription<LoginViewController>& d);

protected:
    LoginViewController() = default;

private:
    // The field is empty: it takes the keyboard and "请输入%@" names it.
    bool requireText(const ui::Ref<ui::TextField>& field, const char* name);
    void hideForm();
    void showForm();
    void showCheckCodePanel(const std::string& pictureUrl, const std::string& message);
    void loginSucceeded();
    void loginFailed(KGWLoginRequest& request);
    void callDelegate(const std::string& selector);

    rt::Weak<rt::Object> m_delegate;
    std::string m_loginSuccessSelector;
    std::string m_loginCancelSelector;
    fnd::Value m_userInfo;
    rt::Ref<KGWLoginRequest> m_loginRequest;
    ui::Ref<HUDActivityView> m_hudLoadingView;
    std::string m_checkCodeId;
    ui::Ref<ui::View> m_checkCodeInputView;
    ui::Ref<HTTPImageView> m_checkCodeImageView;
    ui::Ref<ui::Label> m_checkCodeLabel;
    ui::Ref<ui::TextField> m_checkCodeField;
    gfx::Rect m_formFrame;
};

}  // namespace zm
