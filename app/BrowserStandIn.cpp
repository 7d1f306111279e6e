#include "app/BrowserStandIn.h"

#include "app/OtherProgramWindow.h"

#include "platform/foundation/MainLoop.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/WebView.h"

#include <memory>

namespace zm::app {

namespace {

constexpr double kBarHeight = 44;
constexpr const char* kWayBackTitle = "返回祖玛罗";

// The browser while it is shown: its window, bar and page.
class Browser final : public ui::WebViewDelegate, public std::enable_shared_from_this<Browser> {
  public:
    static void open(const std::string& url) {
        // One browser: a further page opens in it.
        if (const auto& browser = shown()) {
            browser->m_page->loadRequest(net::HttpRequest(url));
            return;
        }
        auto browser = std::make_shared<Browser>();
        browser->build();
        shown() = browser;
        browser->m_page->loadRequest(net::HttpRequest(url));
        ui::Application& application = ui::Application::sharedApplication();
        application.resignActive();
        application.enterBackground();
    }

    void webViewDidFinishLoad(ui::WebView& page) override { m_item->setTitle(page.pageTitle()); }

    std::optional<bool> webViewShouldStartLoadWithRequestNavigationType(ui::WebView&, const net::HttpRequest& request,
                                                                        ui::WebViewNavigationType) override {
        if (isWebURL(request.url()))
            return std::nullopt;
        // The phone hands the link to the program of its scheme: the program comes back and opens it.
        back();
        openInTheProgramLater(request.url());
        return false;
    }

  private:
    static std::shared_ptr<Browser>& shown() {
        static auto* browser = new std::shared_ptr<Browser>();  // the browser shown now; lives for the process
        return *browser;
    }

    void build() {
        m_window = showOtherProgramWindow();
        const gfx::Rect bounds = m_window->bounds();
        auto bar = ui::NavigationBar::create({0, 0, bounds.width(), kBarHeight});
        bar->setBarStyle(ui::BarStyle::Black);
        m_item = ui::NavigationItem::create("");
        auto wayBack = ui::BarButtonItem::createWithTitle(kWayBackTitle, ui::BarButtonItemStyle::Bordered);
        wayBack->setAction([weak = weak_from_this()](ui::BarButtonItem&) {
            if (auto browser = weak.lock())
                browser->back();
        });
        m_item->setLeftBarButtonItem(wayBack);
        bar->pushNavigationItem(m_item);
        m_page = ui::WebView::create({0, kBarHeight, bounds.width(), bounds.height() - kBarHeight});
        m_page->setDelegate(shared_from_this());
        m_window->addSubview(m_page);
        m_window->addSubview(bar);
    }

    void back() {
        if (shown().get() != this)
            return;
        m_window->setHidden(true);
        // The bar's button or the page is in the middle of its own call: the window goes on the next turn.
        fnd::MainLoop::main().post([kept = shared_from_this()] { kept->m_page->removeFromSuperview(); });
        shown().reset();
        ui::Application& application = ui::Application::sharedApplication();
        application.enterForeground();
        application.becomeActive();
    }

    ui::Ref<ui::Window> m_window;
    ui::Ref<ui::NavigationItem> m_item;
    ui::Ref<ui::WebView> m_page;
};

}  // namespace

void installBrowserStandIn() {
    for (const char* scheme : {"http", "https"})
        ui::Application::sharedApplication().installOtherProgram(scheme, [](const std::string& url) { Browser::open(url); });
}

}  // namespace zm::app
