#pragma once
// The about screen: the app's name, version and build with the rights line; after three shakes (or three
// taps on it) the credits, gone again on the fourth; the update notes with an update button when the
// launch's version check found a newer version; and the three legal pages. Shakes count only while this
// screen is the visible screen of the selected tab.

#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class ZMAboutAppController : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kTitle = "关于";
    static constexpr const char* kShakeNotification = "DeviceShaken";
    static constexpr const char* kCreditsResource = "about_credits";
    static constexpr double kAboutRowHeight = 100;
    static constexpr double kCreditsRowHeight = 312;
    static constexpr double kLegalRowHeight = 44;
    static constexpr double kNotesFontSize = 14;
    static constexpr const char* kUpdatePage = "Page_About";
    static constexpr const char* kUpdateControl = "Page_About_Button_Update";
    static constexpr int kNameLabelTag = 201;
    static constexpr int kVersionLabelTag = 202;
    static constexpr int kRightsLabelTag = 203;

    struct LegalPage {
        const char* name;
        const char* title;
    };
    static constexpr LegalPage kLegalPages[] = {
        {"Legal", "版权信息"}, {"agreement", "软件许可使用协议"}, {"special-intro", "特别说明"}};

    static ui::Ref<ZMAboutAppController> create();
    ~ZMAboutAppController() override;

    ui::TableView* tableView() const { return m_tableView.get(); }
    int shakenCount() const { return m_shakenCount; }
    int cellsCount() const { return m_cellsCount; }
    const std::string& appUpdateUrl() const { return m_appUpdateUrl; }
    const std::string& appUpdateInfo() const { return m_appUpdateInfo; }
    const std::string& appNewver() const { return m_appNewver; }

    // Reads the stored answer into appUpdateUrl, appNewver and (when newer) appUpdateInfo.
    bool isHaveNewVersion();
    void updateVersion();
    void deviceShaken();
    void showFeedback();
    void setupTableFooterView(gfx::Size size);

    void loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    static void describeClass(rt::ClassDescription<ZMAboutAppController>& d);

protected:
    ZMAboutAppController() = default;

private:
    ui::Ref<ui::TableViewCell> aboutCell(ui::TableView& table);
    ui::Ref<ui::TableViewCell> creditsCell(ui::TableView& table);
    ui::Ref<ui::TableViewCell> updateCell(ui::TableView& table);
    ui::Ref<ui::TableViewCell> legalCell(ui::TableView& table, std::size_t row);
    double notesHeight() const;
    void stopObservingShakes();

    ui::Ref<ui::TableView> m_tableView;
    int m_shakenCount = 0;
    int m_cellsCount = 1;
    std::string m_appUpdateUrl;
    std::string m_appUpdateInfo;
    std::string m_appNewver;
    std::shared_ptr<int> m_shakeObserver;
};

}  // namespace zm
