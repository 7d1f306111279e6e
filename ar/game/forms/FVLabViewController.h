#pragma once
// The game's lab: one switch, "开启图像识别", that turns the game's image recognition on or off for the rest
// of the process (the flag lives in memory only and is off at every start), with a short explanation below.
// The switch acts when the finger leaves it while dragging and when it is lifted inside it. Main thread only.

#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace zm::ar {

class ZMFluvaneHelper;

inline constexpr const char* kFVLabTitle = "实验室";
inline constexpr const char* kFVLabSwitchText = "开启图像识别";
inline constexpr const char* kFVLabSwitchCellId = "__ar_hard_switch__";

class FVLabViewController : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    friend struct ui::Access;
    // None without a context.
    static ui::Ref<FVLabViewController> initWithFluvaneHelper(std::shared_ptr<ZMFluvaneHelper> helper);

    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;

    // The switch's action: writes its state into the process-wide flag.
    void switchCurrentStatus(ui::Control& sender);

    std::optional<std::size_t> numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return 1; }
    ui::Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;

    const std::shared_ptr<ZMFluvaneHelper>& fluvaneHelper() const { return m_fluvaneHelper; }
    const ui::Ref<ui::TableView>& switchTableContainer() const { return m_switchTableContainer; }
    // The switch, once its row was built.
    ui::Ref<ui::Switch> arSwitch() const { return m_arSwitch.lock(); }

protected:
    explicit FVLabViewController(std::shared_ptr<ZMFluvaneHelper> helper) : m_fluvaneHelper(std::move(helper)) {}

private:
    ui::Ref<ui::TableView> m_switchTableContainer;
    ui::Weak<ui::Switch> m_arSwitch;
    std::shared_ptr<ZMFluvaneHelper> m_fluvaneHelper;
};

}  // namespace zm::ar
