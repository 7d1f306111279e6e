#pragma once
// The More tab ("MoreTabRootController"): the app settings, the about screen (behind a rating invitation
// at most once a week, marked when a newer version is known), feedback (behind the session's
// authorisation) and the help page. Operations no row offers (browse history, favourites, more apps)
// open their screens by class name; a name nobody registered opens nothing.

#include "platform/ui/AlertView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class ZMMoreInfoViewController : public ui::ViewController,
                                 public ui::AlertViewDelegate,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    using Action = void (ZMMoreInfoViewController::*)();
    struct Entry {
        std::string title;
        Action action = nullptr;  // none: the row does nothing
    };

    static constexpr const char* kTitle = "更多";
    static constexpr const char* kAboutRow = "关于本软件";
    static constexpr const char* kLastAboutKey = "more_softabout_app_store";
    static constexpr double kRatingInterval = 604800;  // 7 days
    static constexpr int kRatingAlertTag = 102;
    static constexpr int kTableTag = 100;
    static constexpr int kNewVersionMarkTag = 120;
    static constexpr const char* kHistoryTitle = "浏览过的宝贝";

    static ui::Ref<ZMMoreInfoViewController> create();

    const std::vector<std::vector<Entry>>& tableData() const { return m_tableData; }
    void setTableData(std::vector<std::vector<Entry>> data) { m_tableData = std::move(data); }
    ui::TableView* tableView();
    static bool isHaveNewVersion();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidUnload() override;
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return m_tableData.size(); }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    void showAccountInfoController() {}
    void showAboutController();
    void showVisitHistoryController();
    void showFavoritesController();
    void showSettingsController();
    void showMoreApps();
    void showFeedback();
    void showHelpView();

    static void describeClass(rt::ClassDescription<ZMMoreInfoViewController>& d);

protected:
    ZMMoreInfoViewController() = default;

private:
    void push(const ui::Ref<ui::ViewController>& screen);
    void pushAbout();

    std::vector<std::vector<Entry>> m_tableData;
};

}  // namespace zm
