#pragma once
// The screen standing in for a page this version cannot show: the "您的版本太低" block, whose button opens
// the application's store page. The page screen shows the same block over a page that asks for more.

#include "shell/common/ErrorAndScrollViews.h"

#include "platform/ui/ViewController.h"

#include <functional>

namespace zm {

inline constexpr const char* kPageNotSupportedTitle = "您的版本太低";
inline constexpr const char* kPageNotSupportedSubtitle = "页面无法显示，请到App Store下载新版。";

// The not-supported block; its button calls onUpdate.
ui::Ref<ZMErrorView> makeNotSupportedView(std::function<void()> onUpdate);
// Opens the application's store page.
void openAppUpdatePage();

class ZMPageNotSupoortedViewController : public ui::ViewController {
public:
    friend struct ui::Access;
    static rt::Ref<ZMPageNotSupoortedViewController> create() { return ui::makeRef<ZMPageNotSupoortedViewController>(); }

    void loadView() override;
    void goToUpdateApp() { openAppUpdatePage(); }

protected:
    ZMPageNotSupoortedViewController() = default;
};

}  // namespace zm
