/*
 * Builds the registration page in code and connects its two buttons and its table.
 * registerInterfaceFile files the layout under kInterfaceFile and loadView asks for it by the same
 * name, so the registration has to come first. The factory fills the outlets of the screen that
 * loads it, and viewDidLoad then configures them. The message button and the table rows both end
 * in openSms; the web button pushes a browser.
 */
#include "shopping/account/login/ZMRegisterViewController.h"

#include "platform/foundation/Device.h"
#include "platform/foundation/Settings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/NavigationController.h"
#include "shell/navigation/SimpleWebBrowserController.h"

namespace zm {

namespace {

ui::Ref<ui::Button> registerButton(const std::string& title, gfx::Rect frame) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::RoundedRect);
    button->setFrame(frame);
    button->setTitle(title);
    return button;
}

}  // namespace

void ZMRegisterViewController::registerInterfaceFile() {
    // The lambda captures nothing and gets the screen as its owner argument, so a single
    // registration serves every instance.
    ui::InterfaceFile::registerFactory(kInterfaceFile, [](rt::Object* owner) {
        auto root = ui::View::create({0, 0, 320, 416});
        // The .0 matters: 249 / 255.0 is about 0.976, a near white, while the integer division 249
        // / 255 would give 0.
        root->setBackgroundColor(gfx::Color::white(249 / 255.0));
        auto intro = ui::Label::create({20, 16, 280, 40});
        intro->setText("发送短信或在网页上注册祖玛罗帐号");
        intro->setNumberOfLines(0);
        intro->setBackgroundColor(gfx::Color::clear());
        intro->setFont(gfx::Font::systemFont(15));
        root->addSubview(intro);
        auto sms = registerButton("发短信注册", {20, 66, 280, 44});
        auto page = registerButton("网页注册", {20, 120, 280, 44});
        root->addSubview(sms);
        root->addSubview(page);
        auto tip = ui::Label::create({20, 172, 280, 40});
        tip->setText("您的系统版本过低，短信注册需手动输入号码");
        tip->setNumberOfLines(0);
        tip->setFont(gfx::Font::systemFont(13));
        tip->setBackgroundColor(gfx::Color::clear());
        // Stays hidden until viewDidLoad has compared the system version.
        tip->setHidden(true);
        root->addSubview(tip);
        // Starts at 220 and is 196 high, so it ends at 416, the bottom edge of the root view.
        auto table = ui::TableView::create({0, 220, 320, 196}, ui::TableViewStyle::Plain);
        root->addSubview(table);
        // A null owner or one of another type still gets the views, but without outlets and button
        // actions.
        if (auto* screen = dynamic_cast<ZMRegisterViewController*>(owner)) {
            screen->oldSystemTip = tip;
            screen->tableView_ = table;
            // The screen holds the view, which holds the buttons and their actions; a strong
            // reference in an action would close that ring and keep the screen alive for good.
            // shared_from_this needs a screen already owned by a shared pointer, which rules out
            // loading from the constructor.
            auto weak = rt::Weak<ZMRegisterViewController>(
                std::static_pointer_cast<ZMRegisterViewController>(screen->shared_from_this()));
            sms->addAction([weak](ui::Control&) {
                if (auto me = weak.lock())
                    me->showSMSWriter();
            }, ui::ControlEventTouchUpInside);
            page->addAction([weak](ui::Control&) {
                if (auto me = weak.lock())
                    me->showRegPage();
            }, ui::ControlEventTouchUpInside);
        }
        ui::InterfaceObjects objects;
        // loadView takes the front view, so the root has to be the first one here.
        objects.views.push_back(root);
        return objects;
    });
}

rt::Ref<ZMRegisterViewController> ZMRegisterViewController::create() { return ui::makeRef<ZMRegisterViewController>(); }

void ZMRegisterViewController::loadView() {
    auto objects = ui::InterfaceFile::load(kInterfaceFile, this);
    // Without a layout the base class supplies the view, and both outlets stay null; viewDidLoad
    // tests them for that reason.
    if (!objects || objects->views.empty()) {
        ui::ViewController::loadView();
        return;
    }
    setView(objects->views.front());
}

void ZMRegisterViewController::viewDidLoad() {
    setTitle("免费注册");
    if (oldSystemTip)
        oldSystemTip->setHidden(fnd::Device::current().compareSystemVersion("4") >= 0);
    if (tableView_) {
        // The data source is set before the reload, which needs it to learn the number of rows.
        tableView_->setDataSource(selfAs<ui::TableViewDataSource>(this));
        tableView_->setDelegate(selfAs<ui::TableViewDelegate>(this));
        tableView_->reloadData();
        // Without numbers to list, the page is its one face, not a white field of empty rows.
        tableView_->setHidden(regMobileNums.empty());
    }
}

bool ZMRegisterViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    return orientation == ui::InterfaceOrientation::Portrait ||
           orientation == ui::InterfaceOrientation::PortraitUpsideDown;
}

void ZMRegisterViewController::openSms(const std::string& number) {
    const std::string url = "sms://" + number;
    auto& application = ui::Application::sharedApplication();
    if (application.canOpenURL(url)) {
        (void)application.openURL(url);
        return;
    }
    ui::AlertView::create(kNoSmsTitle, "", {}, std::string("确定"))->show();
}

void ZMRegisterViewController::showSMSWriter() {
    openSms(fnd::Settings::shared().stringValue("account.registrationSmsNumber"));
}

void ZMRegisterViewController::showRegPage() {
    // kRegisterPath begins with a slash and is simply appended, so the base address in the
    // settings has to end without one.
    const std::string url = fnd::Settings::shared().stringValue("account.registrationBase") + kRegisterPath;
    if (auto* navigation = navigationController())
        navigation->pushViewController(SimpleWebBrowserController::createWithURL(url), true);
}

ui::Ref<ui::TableViewCell> ZMRegisterViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                    const ui::IndexPath& path) {
    auto cell = table.dequeueReusableCellWithIdentifier("RegCell");
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, "RegCell");
    // at() throws for a row outside the list. The row count comes from the same vector, so
    // changing regMobileNums calls for a reload of the table.
    const auto& [title, number] = regMobileNums.at(path.row);
    cell->textLabel()->setText(title);
    cell->textLabel()->setFont(gfx::Font::boldSystemFont(16));
    cell->detailTextLabel()->setText(number);
    cell->detailTextLabel()->setTextAlignment(ui::TextAlignment::Left);
    return cell;
}

void ZMRegisterViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    // Unlike the cell method, a tap on a row beyond the list is ignored.
    if (path.row < regMobileNums.size())
        openSms(regMobileNums[path.row].second);
}

}  // namespace zm
