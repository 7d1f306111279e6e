#pragma once
// The sharing screens' tests: the kit's test fixture with the real activity panel and form screens
// installed, and helpers to reach the screens the kit presents.

#include "sharing/screens/PXWActivityIndicator.h"
#include "sharing/screens/PXWFormController.h"
#include "sharing/screens/SharingScreensClasses.h"
#include "sharing/tests/SharingTestSupport.h"

#include "platform/foundation/Paths.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/testing/WebViewDriver.h"
#include "sharing/PXWOAuthView.h"

#include <cstdlib>

namespace sharingtest {

class SharingScreensTest : public SharingTest {
  protected:
    void SetUp() override {
        SharingTest::SetUp();
        zm::sharingscreens::registerClasses();
        PXW::setFormScreens(std::make_shared<PXWFormControllerScreens>());
        PXW::setActivityPanel(std::make_shared<PXWActivityIndicatorPanel>());
    }

    void TearDown() override {
        PXWActivityIndicator::resetForTesting();
        SharingTest::TearDown();
    }

    // The last controller of the chain of modal presentations from the root, and the top of it when it
    // is a navigation controller.
    rt::Ref<ui::ViewController> topPresented() const {
        rt::Ref<ui::ViewController> top = window->rootViewController();
        while (top && top->presentedViewController())
            top = top->presentedViewController();
        return top;
    }
    template <class T>
    rt::Ref<T> shown() const {
        auto top = topPresented();
        if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(top))
            return std::dynamic_pointer_cast<T>(navigation->topViewController());
        return std::dynamic_pointer_cast<T>(top);
    }

    // Approves the sign-in page the kit shows once it has loaded.
    bool approveSignIn() {
        rt::Ref<PXWOAuthView> page;
        settle([&] {
            page = shown<PXWOAuthView>();
            return page && page->isViewLoaded() && !page->webView()->isLoading() &&
                   page->webView()->document() != nullptr;
        });
        advance(1);
        return page && ui::testing::tapWebLink(*page->webView(), "授权");
    }

    // Signs the service in through its page with a first share of a text.
    void signIn(const std::string& service) {
        const auto finishedBefore = events.count(kPXWSendDidFinish);
        PXWSharer::shareItem(service, PXWItem::itemWithText("第一条"));
        ASSERT_TRUE(approveSignIn());
        ASSERT_TRUE(settle([&] { return events.count(kPXWSendDidFinish) > finishedBefore; }));
        advance(2);  // the panel and the page go
    }

    static std::vector<zm::sandbox::SharingPost> postsTo(const std::string& service) {
        std::vector<zm::sandbox::SharingPost> posts;
        for (const auto& post : zm::sandbox::sharingPosts()) {
            if (post.service == service)
                posts.push_back(post);
        }
        return posts;
    }

    static std::string saveSnapshot(const std::string& name) {
        const char* folder = std::getenv("ZM_UI_SCREENSHOT_DIR");
        if (!folder || !*folder)
            return {};
        const std::string path = fnd::Paths::join(folder, name);
        return ui::testing::screenshot(path).ok() ? path : std::string();
    }

    NotificationLog events;
};

}  // namespace sharingtest
