#pragma once
// The pictures of earlier picture searches, newest first, three to a row; a tap searches that picture
// again (the camera closes and the upload screen opens on the home tab), "清空" empties the history after
// a confirmation. Presented over the camera by its history button.

#include "platform/ui/ActionSheet.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm {

class ZMCameraSearchUtility;
class ZMMemoryCache;

class ZMCameraSearchHistoryViewController : public ui::ViewController, public ui::ActionSheetDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kTitle = "搜索历史";
    static constexpr double kRowHeight = 130;

    static ui::Ref<ZMCameraSearchHistoryViewController> create() {
        return ui::makeRef<ZMCameraSearchHistoryViewController>();
    }
    static void describeClass(rt::ClassDescription<ZMCameraSearchHistoryViewController>&) {}

    // The utility whose camera is shown underneath (it keeps itself alive while shown).
    void setParentUtility(std::weak_ptr<ZMCameraSearchUtility> utility) { m_parentUtility = std::move(utility); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidUnload() override;

    void back();
    void clearHistory();
    // Searches again the picture at that index of the caches' key lists.
    void selectImage(std::size_t keyIndex);
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override;

    const ui::Ref<ui::ScrollView>& showHistoryScrollView() const { return m_showHistoryScrollView; }
    const ui::Ref<ui::Button>& clearBtn() const { return m_clearBtn; }

protected:
    ZMCameraSearchHistoryViewController() = default;

private:
    void showGrid();

    ui::Ref<ui::ScrollView> m_showHistoryScrollView;
    rt::Ref<ZMMemoryCache> m_memoryCache;
    rt::Ref<ZMMemoryCache> m_smallMemoryCache;
    std::weak_ptr<ZMCameraSearchUtility> m_parentUtility;
    ui::Ref<ui::Button> m_clearBtn;
    ui::Weak<ui::NavigationBar> m_navigationBar;
};

}  // namespace zm
