#pragma once
// Registration happens outside the program: by a text message to the service's registration number, or
// on the service's web registration page in the in-app browser. Pushed on the login window from "免费注册".
// The number and the page's base address are settings ("account.registrationSmsNumber",
// "account.registrationBase"); the screen sends no registration request.

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <string>
#include <utility>
#include <vector>

namespace zm {

class ZMRegisterViewController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kInterfaceFile = "ZMRegisterViewController";
    static constexpr const char* kRegisterPath = "/member/new_register.jhtml?from=&ex_info=&ex_sign=";
    static constexpr const char* kNoSmsTitle = "对不起，您的设备不支持发送短信。";

    static rt::Ref<ZMRegisterViewController> create();

    // --- outlets ---
    ui::Ref<ui::Label> oldSystemTip;
    ui::Ref<ui::TableView> tableView_;
    // Title and text-message number of each row; none are defined, so the table is empty.
    std::vector<std::pair<std::string, std::string>> regMobileNums;

    void showSMSWriter();
    void showRegPage();

    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return regMobileNums.size(); }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    static void registerInterfaceFile();

protected:
    ZMRegisterViewController() = default;

private:
    // Opens "sms://" with the number, or says the device cannot send text messages.
    static void openSms(const std::string& number);
};

}  // namespace zm
