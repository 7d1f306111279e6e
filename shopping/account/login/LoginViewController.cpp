/*
 * Shows the login form, sends the entered name and password, and carries out what follows from the
 * answer. The form comes from the factory that registerInterfaceFile() registers, so that must run
 * before loadView(). loginAction() checks the fields, swaps the form for a progress view and sends
 * a KGWLoginRequest, whose answer arrives in zmLoginRequestIsSuccess(). Success stores the name,
 * dismisses the screen and informs the app and the delegate; failure brings the form back with an
 * alert or a check code panel. A non-empty m_checkCodeId makes the next attempt require a code.
 */
#include "shopping/account/login/LoginViewController.h"

#include "shopping/account/login/UserAuthorizeUtility.h"
#include "shopping/account/login/ZMLoginDataStore.h"
#include "shopping/account/login/ZMRegisterViewController.h"

#include "core/MessagingAccountHandOff.h"
#include "core/RYX.h"
#include "core/SystemHelper.h"
#include "core/ZMErrorResponse.h"
#include "core/ZMSession.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringFormat.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Animation.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/NavigationController.h"
#include "shell/common/ActivityHUD.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/PictureViews.h"
#include "shell/common/SmallLabelsAndButtons.h"
#include "shell/navigation/ZMBarButtonItem.h"

namespace zm {

namespace {

constexpr const char* kLoginScreenLog = "account.login";
constexpr double kFormAnimationDuration = 0.3;

const gfx::Color& formBackground() {
    // Built on first use and then shared by the view, the table and the check code panel, which
    // must match.
    static const gfx::Color colour = gfx::Color::white(249 / 255.0);
    return colour;
}

// A form cell holding its field (tag 2) right of the title.
ui::Ref<ui::TableViewCell> fieldCell(const std::string& title, const ui::Ref<ui::TextField>& field) {
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, {});
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->textLabel()->setText(title);
    field->setFrame({90, 12, 200, 21});
    field->setTag(LoginViewController::kCellFieldTag);
    field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    cell->contentView()->addSubview(field);
    return cell;
}

}  // namespace

void LoginViewController::registerInterfaceFile() {
    // The factory runs on each load with the loading object as owner; it builds the views in code
    // and hands the outlets to that owner.
    ui::InterfaceFile::registerFactory(kInterfaceFile, [](rt::Object* owner) {
        auto root = ui::View::create({0, 0, 320, 416});
        root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        auto table = ui::TableView::create({0, 0, 320, 220}, ui::TableViewStyle::Grouped);
        table->setScrollEnabled(false);
        root->addSubview(table);

        auto nameField = ui::TextField::create();
        nameField->setPlaceholder("手机号/会员名/邮箱");
        nameField->setReturnKeyType(ui::ReturnKeyType::Next);
        auto passwordField = ui::TextField::create();
        passwordField->setPlaceholder("请输入密码");
        passwordField->setSecureTextEntry(true);
        passwordField->setReturnKeyType(ui::ReturnKeyType::Done);
        auto nameCell = fieldCell("账户名", nameField);
        auto passwordCell = fieldCell("密码", passwordField);
        auto registerCell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, {});
        registerCell->textLabel()->setText("免费注册");
        registerCell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);

        auto hint = ui::Label::create({20, 230, 280, 40});
        hint->setTag(LoginViewController::kLoginHintTag);
        hint->setText("使用祖玛罗帐号登录，购物、聊天一号通行");
        hint->setNumberOfLines(0);
        hint->setFont(gfx::Font::systemFont(13));
        hint->setTextColor(gfx::Color::white(0.45));
        hint->setTextAlignment(ui::TextAlignment::Center);
        hint->setBackgroundColor(gfx::Color::clear());
        root->addSubview(hint);

        // Only a LoginViewController receives the outlets. The cells are not in the view tree yet,
        // so the owner's references keep them, and the fields inside them, alive until the table
        // asks for them.
        if (auto* screen = dynamic_cast<LoginViewController*>(owner)) {
            screen->tableView_ = table;
            screen->username_ = nameCell;
            screen->password_ = passwordCell;
            screen->usernameField_ = nameField;
            screen->passwordField_ = passwordField;
            screen->registerCell_ = registerCell;
        }
        ui::InterfaceObjects objects;
        // loadView() takes the first entry as the screen's view.
        objects.views.push_back(root);
        return objects;
    });
}

rt::Ref<LoginViewController> LoginViewController::create() { return ui::makeRef<LoginViewController>(); }

// Drops a focus call still waiting under this object's address. The delayed success callback is
// posted without that key, so it still runs after the screen is gone.
LoginViewController::~LoginViewController() { fnd::MainLoop::main().cancelDelayed(this); }

void LoginViewController::loadView() {
    auto objects = ui::InterfaceFile::load(kInterfaceFile, this);
    // Falls back to a plain view when nothing was loaded. The table and fields are then null,
    // which is why the methods below test them before use.
    if (!objects || objects->views.empty()) {
        ui::ViewController::loadView();
        return;
    }
    setView(objects->views.front());
}

void LoginViewController::viewDidLoad() {
    setTitle("登录");
    // Null when the screen is shown without a navigation controller; the bar is then left alone.
    if (auto* window = navigationController()) {
        addCommonBackgroundView(*window->view());
        window->navigationBar()->setTintColor(gfx::Color::rgb255(245, 138, 0));
        window->navigationBar()->setBarStyle(ui::BarStyle::Black);
    }
    if (auto titleIcon = imageWithName("zumaro-title-icon")) {
        auto titleView = ui::ImageView::createWithImage(titleIcon);
        navigationItem()->setTitleView(titleView);
    }
    // The buttons belong to this screen's own navigation item, so a strong reference back to the
    // screen would form a cycle; hence the weak actions.
    auto me = std::static_pointer_cast<LoginViewController>(self());
    // A titled item: the skinned bar draws no title for a system item.
    navigationItem()->setLeftBarButtonItem(ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(
        "取消", ui::BarButtonItemStyle::Bordered, ZMBarButtonItem::weakAction(me, &LoginViewController::cancelAction)));
    navigationItem()->setRightBarButtonItem(ZMBarButtonItem::createBarButtonItemWithTitleStyleTargetAction(
        "登录", ui::BarButtonItemStyle::Done, ZMBarButtonItem::weakAction(me, &LoginViewController::loginAction)));

    // Both fields start empty; afterwards only the name is filled in from the store, so the
    // password has to be typed each time.
    for (const auto& field : {usernameField_, passwordField_}) {
        if (!field)
            continue;
        field->setText("");
        field->setDelegate(selfAs<ui::TextFieldDelegate>(this));
    }
    if (usernameField_)
        usernameField_->setText(ZMLoginDataStore::userName());

    view()->setBackgroundColor(formBackground());
    if (tableView_) {
        tableView_->setDataSource(selfAs<ui::TableViewDataSource>(this));
        tableView_->setDelegate(selfAs<ui::TableViewDelegate>(this));
        tableView_->setBackgroundColor(formBackground());
        tableView_->setBackgroundView(nullptr);
        tableView_->setSeparatorColor(gfx::Color::white(238 / 255.0));
        tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
        tableView_->reloadData();
    }
}

void LoginViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Appearing again before the delay is over replaces the waiting call, so the focus is set
    // once.
    fnd::MainLoop::main().cancelDelayed(this, "focus");
    rt::Weak<LoginViewController> weak = std::static_pointer_cast<LoginViewController>(self());
    fnd::MainLoop::main().postAfter(
        kFocusDelay,
        [weak] {
            auto me = weak.lock();
            if (!me)
                return;
            // With a remembered name the cursor goes straight to the password, otherwise to the
            // name. The store is read when the call fires, not when it is posted.
            const auto& field = ZMLoginDataStore::userName().empty() ? me->usernameField_ : me->passwordField_;
            if (field)
                field->becomeFirstResponder();
        },
        this, "focus");
}

bool LoginViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    return orientation == ui::InterfaceOrientation::Portrait ||
           orientation == ui::InterfaceOrientation::PortraitUpsideDown;
}

// --- table ---

std::size_t LoginViewController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    // Section 0 has the name and password rows; the register row stands alone in the next one.
    return section == 0 ? 2 : 1;
}

ui::Ref<ui::TableViewCell> LoginViewController::tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    // Hands out the same three cells each time instead of recycled ones, so typed text survives a
    // reload of the table.
    if (path.section == 0)
        return path.row == 0 ? username_ : password_;
    return registerCell_;
}

void LoginViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // A tap beside the field, on the title for instance, still puts the cursor into that row's
    // field. Only the register row is deselected and leads to another screen.
    if (path.section == 0) {
        const auto& field = path.row == 0 ? usernameField_ : passwordField_;
        if (field)
            field->becomeFirstResponder();
        return;
    }
    table.deselectRowAtIndexPath(path, true);
    if (auto* window = navigationController())
        window->pushViewController(ZMRegisterViewController::create(), true);
}

void LoginViewController::scrollViewWillBeginDragging(ui::ScrollView&) {
    for (const auto& field : {usernameField_, passwordField_})
        if (field)
            field->resignFirstResponder();
}

// --- fields ---

std::optional<bool> LoginViewController::textFieldShouldReturn(ui::TextField& field) {
    // The return key walks through the form: from the name to the password, and from the password
    // or the check code to the login itself. The fields are told apart by address; the check code
    // field is null until its panel is built and so matches nothing before that.
    if (&field == usernameField_.get()) {
        if (passwordField_)
            passwordField_->becomeFirstResponder();
    } else if (&field == passwordField_.get() || &field == m_checkCodeField.get()) {
        loginAction();
    }
    return true;
}

std::optional<bool> LoginViewController::textFieldShouldClear(ui::TextField& field) {
    // Clearing the name also asks the store to forget the remembered one; clearing another field
    // leaves the store alone.
    if (&field == usernameField_.get())
        ZMLoginDataStore::forgetUserNameLater();
    return true;
}

// --- login ---

bool LoginViewController::requireText(const ui::Ref<ui::TextField>& field, const char* name) {
    // A missing field counts as empty. On failure the cursor moves to the field and an alert names
    // what is wanted: with the name "密码" it reads "请输入密码".
    if (field && !field->text().empty())
        return true;
    if (field)
        field->becomeFirstResponder();
    ui::AlertView::create(fnd::stringWithFormat("请输入%@", std::string(name)), "", {}, std::string("确定"))->show();
    return false;
}

void LoginViewController::loginAction() {
    // The checks stop at the first gap, so one alert appears even when both fields are empty. Once
    // past them, both field pointers are known to be non-null, which the request set-up below
    // relies on.
    if (!requireText(usernameField_, "用户名") || !requireText(passwordField_, "密码"))
        return;
    // The code is demanded only after a failed attempt has brought an id for it.
    if (!m_checkCodeId.empty() && !requireText(m_checkCodeField, "验证码"))
        return;

    // Built on the first attempt and reused by later ones; the answer only takes it out of the
    // view.
    if (!m_hudLoadingView) {
        m_hudLoadingView = HUDActivityView::create(view()->frame());
        if (const auto& label = m_hudLoadingView->textLabel())
            label->setText("正在登录");
    }
    view()->addSubview(m_hudLoadingView);
    hideForm();

    // An earlier request loses its delegate, so a late answer to it cannot be taken for the answer
    // to the new one.
    if (m_loginRequest)
        m_loginRequest->setDelegate(nullptr);
    m_loginRequest = KGWLoginRequest::create();
    m_loginRequest->setDelegate(self());
    m_loginRequest->setUsername(usernameField_->text());
    m_loginRequest->setPassword(passwordField_->text());
    // On a first attempt both the id and the code are empty strings.
    m_loginRequest->setCheckCodeId(m_checkCodeId);
    m_loginRequest->setCheckCode(m_checkCodeField ? m_checkCodeField->text() : std::string());
    m_loginRequest->sendRequest();
}

void LoginViewController::hideForm() {
    if (tableView_) {
        // Remembers where the table stood, because showForm() slides it back to exactly this
        // frame; hideForm() must therefore have run before it.
        m_formFrame = tableView_->frame();
        gfx::Rect hidden = m_formFrame;
        hidden.origin.y = kFormHiddenTop;
        ui::Animation::animateWithDuration(kFormAnimationDuration, [&] { tableView_->setFrame(hidden); });
    }
    for (const auto& field : {usernameField_, passwordField_, m_checkCodeField})
        if (field)
            field->resignFirstResponder();
    // Leaves the view but is not destroyed: loginAction() reads the code from its field after this
    // call, and a later demand reuses the panel.
    if (m_checkCodeInputView)
        m_checkCodeInputView->removeFromSuperview();
}

void LoginViewController::showForm() {
    if (usernameField_)
        usernameField_->becomeFirstResponder();
    if (tableView_)
        ui::Animation::animateWithDuration(kFormAnimationDuration, [&] { tableView_->setFrame(m_formFrame); });
}

void LoginViewController::zmLoginRequestIsSuccess(rt::Ref<rt::Object> request, bool success) {
    // Dismissing the screen or informing others may release the last outside reference to it; this
    // one keeps it alive until the method returns.
    auto protector = self();
    if (m_hudLoadingView)
        m_hudLoadingView->removeFromSuperview();
    // Only the failure path needs the concrete request, for its error and its JSON; success goes
    // on without it.
    auto* login = dynamic_cast<KGWLoginRequest*>(request.get());
    if (success)
        loginSucceeded();
    else if (login)
        loginFailed(*login);
}

void LoginViewController::loginSucceeded() {
    if (auto hint = view()->viewWithTag(kLoginHintTag))
        hint->setHidden(true);
    // Copied once, as both the verifier and the messaging account need it further down.
    const std::string password = passwordField_ ? passwordField_->text() : std::string();
    ZMLoginDataStore::storeUserName(usernameField_ ? usernameField_->text() : std::string());
    // A failure to store the verifier is logged and does not undo the login.
    if (fnd::Status stored = ZMLoginDataStore::storePasswordVerifier(password); !stored.ok())
        fnd::logText(fnd::LogLevel::Warning, kLoginScreenLog, "the password verifier was not stored");

    if (auto* window = navigationController())
        window->dismissViewControllerAnimated(true);
    else
        dismissViewControllerAnimated(true);

    // Messaging receives the account only if the session is really logged in and a hand-off is
    // installed. For the nick "anna" the second argument is "cnzumaroanna".
    if (RYX::isLoggedIn()) {
        if (const auto& messaging = messagingAccountHandOff()) {
            const std::string nick = RYX::userNick();
            messaging->setAccount(nick, "cnzumaro" + nick, password);
            // The messaging tab's login starts the messaging login too.
            if (m_userInfo["LoginQuillo"].boolValue())
                messaging->login();
        }
    }
    // The notice precedes the session flag, so an observer that runs during the post still sees
    // the earlier authorisation state.
    fnd::NotificationCenter::defaultCenter().postNotificationName(kUserLoggedInNotification);
    UserAuthorizeUtility::setSessionUserAuthorized(true);

    // Like a delayed perform: the delegate and the user info are held until the call.
    rt::Ref<rt::Object> target = delegate();
    fnd::MainLoop::main().postAfter(kSuccessCallbackDelay, [target, selector = m_loginSuccessSelector, info = m_userInfo] {
        UserAuthorizeUtility::performSelectorOnDelegate(selector, target, info);
    });

    // The first login is reported once: the mark set here makes later logins skip the block.
    if (!ZMLoginDataStore::hasLoggedInBefore()) {
        ZMLoginDataStore::markFirstLogin();
        SystemHelper::statUserAction(kFirstLoginAction);
    }
    SystemHelper::registerPushNotification();
}

void LoginViewController::loginFailed(KGWLoginRequest& request) {
    // The form returns first in either case; when a code is demanded, the panel is then laid over
    // it and takes the focus from the name field.
    showForm();
    // The error may be absent; the sub code and message are then empty, and the plain alert at the
    // end is shown.
    const auto& error = request.responseError();
    const std::string subCode = error ? error->sub_code() : std::string();
    // A transport failure has no sub message of its own: the person reads the client's network text.
    const std::string subMessage = error ? error->userSubMessage() : std::string();
    // The old id and code are dropped after each failure. If the next answer is only a wrong
    // password, the following attempt no longer asks for a code; if it demands one again, a fresh
    // id and picture replace the old.
    m_checkCodeId.clear();
    if (m_checkCodeField)
        m_checkCodeField->setText("");
    // Either sub code leads to the panel, which shows the message itself, so the alert is skipped.
    if (subCode == kNeedCheckCode || subCode == kNeedCheckCodeNumber) {
        const fnd::Value& answer = request.responseJSON();
        m_checkCodeId = answer["checkCodeId"].stringValue();
        showCheckCodePanel(answer["checkCodeUrl"].stringValue(), subMessage);
        return;
    }
    ui::AlertView::create("登录失败", subMessage, {}, std::string("确定"))->show();
}

void LoginViewController::showCheckCodePanel(const std::string& pictureUrl, const std::string& message) {
    // Built on the first demand and kept. Later calls change only the message, the picture and the
    // text.
    if (!m_checkCodeInputView) {
        m_checkCodeInputView = ui::View::create(view()->bounds());
        m_checkCodeInputView->setBackgroundColor(formBackground());
        m_checkCodeLabel = ui::Label::create({20, 20, 280, 50});
        m_checkCodeLabel->setTextAlignment(ui::TextAlignment::Center);
        m_checkCodeLabel->setNumberOfLines(0);
        m_checkCodeLabel->setBackgroundColor(gfx::Color::clear());
        m_checkCodeLabel->setFont(gfx::Font::systemFont(16));
        m_checkCodeImageView = HTTPImageView::create({50, 70, 220, 40});
        m_checkCodeImageView->setContentMode(ui::ContentMode::Center);
        m_checkCodeImageView->setClipsToBounds(true);
        m_checkCodeField = ui::TextField::create({110, 125, 100, 40});
        m_checkCodeField->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        m_checkCodeField->setBackgroundColor(gfx::Color::whiteColor());
        m_checkCodeField->setTextAlignment(ui::TextAlignment::Center);
        m_checkCodeField->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
        m_checkCodeField->setFont(gfx::Font::systemFont(18));
        // Makes the return key in this field submit the login through textFieldShouldReturn().
        m_checkCodeField->setDelegate(selfAs<ui::TextFieldDelegate>(this));
        m_checkCodeInputView->addSubview(m_checkCodeLabel);
        m_checkCodeInputView->addSubview(m_checkCodeImageView);
        m_checkCodeInputView->addSubview(m_checkCodeField);
    }
    m_checkCodeLabel->setText(message);
    m_checkCodeImageView->setUrl(pictureUrl);
    // Added on every call, since hideForm() takes the panel out of the view with each attempt.
    view()->addSubview(m_checkCodeInputView);
    m_checkCodeField->setText("");
    m_checkCodeField->becomeFirstResponder();
}

void LoginViewController::cancelAction() {
    // Keeps the screen alive through the dismissal, as its members are still read for the delegate
    // call below.
    auto protector = self();
    if (auto* window = navigationController())
        window->dismissViewControllerAnimated(true);
    else
        dismissViewControllerAnimated(true);
    // The cancel selector is performed at once, whereas the success selector waits for
    // kSuccessCallbackDelay.
    UserAuthorizeUtility::performSelectorOnDelegate(m_loginCancelSelector, delegate(), m_userInfo);
}

void LoginViewController::describeClass(rt::ClassDescription<LoginViewController>& d) {
    // The request knows its delegate only as a runtime object and reaches the method by this name;
    // changing it on one side alone would leave answers undelivered.
    d.method("zmLoginRequest:isSuccess:", &LoginViewController::zmLoginRequestIsSuccess);
}

}  // namespace zm
