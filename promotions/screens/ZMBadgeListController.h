#pragma once
// "我的勋章": the twelve medal slots of a medal store in rows of four, the exchange rules of the prize draw
// (ascending by their medal combination) and "兑换", which offers the exchange of the selected medals when
// the rules know their combination. Found by name ("ZMBadgeListController", "setBadgeController:").

#include "promotions/screens/ZMBadgeController.h"
#include "shell/common/ActivityHUD.h"
#include "shell/common/SmallLabelsAndButtons.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

// A label whose text keeps 10 points from the left and 5 from the other edges.
class ZMPrizeTipLabel : public ZMInsetsLabel {
public:
    friend struct ui::Access;
    static ui::Ref<ZMPrizeTipLabel> create(gfx::Rect frame);
    std::string className() const override { return "ZMPrizeTipLabel"; }

protected:
    explicit ZMPrizeTipLabel(gfx::Rect frame) : ZMInsetsLabel(frame) {}
};

// One row of four medal slots (buttons tagged 0 to 3); a tap toggles the button and its medal together.
class ZMBadgeListCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static constexpr double kSlotSize = 80;
    static ui::Ref<ZMBadgeListCell> create(std::string reuseIdentifier);
    std::string className() const override { return "ZMBadgeListCell"; }

    const std::vector<rt::Ref<ZMBadge>>& badges() const { return m_badges; }
    // Redraws the row: empty slots show the empty picture and stay disabled.
    void setBadges(std::vector<rt::Ref<ZMBadge>> badges);
    const rt::Ref<ZMBadgeController>& badgeController() const { return m_badgeController; }
    void setBadgeController(rt::Ref<ZMBadgeController> store) { m_badgeController = std::move(store); }
    ui::Ref<ui::Button> slotButton(std::size_t index) const { return m_buttons.at(index); }

protected:
    explicit ZMBadgeListCell(std::string reuseIdentifier);

private:
    void build();
    void slotTapped(std::size_t index);

    std::array<ui::Ref<ui::Button>, 4> m_buttons;
    std::vector<rt::Ref<ZMBadge>> m_badges;
    rt::Ref<ZMBadgeController> m_badgeController;
};

class ZMBadgeListController : public ui::ViewController,
                              public ui::TableViewDataSource,
                              public ui::TableViewDelegate,
                              public ui::AlertViewDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "ZMBadgeListController";
    static constexpr const char* kRulesAlertText = "请按照规则选择勋章来进行奖品的兑换";
    static constexpr const char* kConfirmAlertText = "您确认要兑换？";
    static constexpr std::size_t kSlotsPerRow = 4;

    static rt::Ref<ZMBadgeListController> create() { return ui::makeRef<ZMBadgeListController>(); }
    ~ZMBadgeListController() override;

    const rt::Ref<ZMBadgeController>& badgeController() const { return m_badgeController; }
    void setBadgeController(rt::Ref<ZMBadgeController> store) { m_badgeController = std::move(store); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidUnload() override;

    // "兑换".
    void exchangeClicked();
    // The rules as listed ("1.<desc>\n" ...).
    std::string rulesText() const;
    // Holds the medal grid and the rules, scrolling where the view is shorter than they are.
    const ui::Ref<ui::ScrollView>& contentView() const { return m_contentView; }
    const ui::Ref<ui::TableView>& tableView() const { return m_tableView; }
    const ui::Ref<ZMPrizeTipLabel>& rulesLabel() const { return m_rulesLabel; }
    const ui::Ref<HUDActivityView>& loadingView() const { return m_loadingView; }
    ui::Ref<ZMBadgeListCell> rowCell(std::size_t row);

    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override;
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override;
    std::optional<double> tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
        return ZMBadgeListCell::kSlotSize;
    }
    void alertViewClickedButtonAtIndex(ui::AlertView& alert, int index) override;

    static void describeClass(rt::ClassDescription<ZMBadgeListController>& d);

protected:
    ZMBadgeListController() = default;

private:
    void setBadgeControllerValue(const fnd::Value& store);
    void observe();
    void stopObserving();
    void badgesArrived();
    void badgesFailed();

    rt::Ref<ZMBadgeController> m_badgeController;
    ui::Ref<ui::ScrollView> m_contentView;
    ui::Ref<ui::TableView> m_tableView;
    ui::Ref<ZMPrizeTipLabel> m_rulesLabel;
    ui::Ref<HUDActivityView> m_loadingView;
    std::vector<fnd::ObserverHandle> m_observers;
};

}  // namespace zm
