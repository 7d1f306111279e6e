#include "app/PaymentAppStandIn.h"

#include "app/OtherProgramWindow.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/foundation/PercentEscaping.h"
#include "platform/foundation/Settings.h"
#include "platform/net/HttpRequest.h"
#include "platform/ui/Application.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

#include <memory>

namespace zm::app {

namespace {

// The app while it is shown: its window and page. Leaving it (a link back to a program) closes it.
class PaymentApp final : public ui::WebViewDelegate, public std::enable_shared_from_this<PaymentApp> {
  public:
    static void open(const std::string& page, const std::string& source, const std::string& url) {
        // The request is what follows the first '?'; the page gets it whole as one query value.
        const auto question = url.find('?');
        const std::string request = question == std::string::npos ? std::string() : url.substr(question + 1);
        if (const auto& previous = shown())
            previous->m_window->setHidden(true);  // one request at a time, as the app shows them
        auto app = std::make_shared<PaymentApp>();
        app->m_source = source;
        app->m_window = showOtherProgramWindow();
        app->m_page = ui::WebView::create(app->m_window->bounds());
        app->m_page->setDelegate(app);
        app->m_window->addSubview(app->m_page);
        app->m_page->loadRequest(net::HttpRequest(page + "?request=" + fnd::percentEscapeQuery(request)));
        shown() = app;
    }

    std::optional<bool> webViewShouldStartLoadWithRequestNavigationType(ui::WebView&, const net::HttpRequest& request,
                                                                        ui::WebViewNavigationType) override {
        if (isWebURL(request.url()))
            return std::nullopt;
        close();
        openInTheProgramLater(request.url(), m_source);
        return false;
    }

  private:
    static std::shared_ptr<PaymentApp>& shown() {
        static auto* app = new std::shared_ptr<PaymentApp>();  // the app shown now; lives for the process
        return *app;
    }

    void close() {
        m_window->setHidden(true);
        // The page is in the middle of its own call: it goes on the next turn.
        fnd::MainLoop::main().post([kept = shared_from_this()] {
            kept->m_page->removeFromSuperview();
            if (shown() == kept)
                shown().reset();
        });
    }

    std::string m_source;
    ui::Ref<ui::Window> m_window;
    ui::Ref<ui::WebView> m_page;
};

}  // namespace

bool installPaymentAppStandIn(const fnd::Settings& settings) {
    if (!settings.boolean("payment.app.installed").value_or(false))
        return false;
    const std::string page = settings.stringValue("payment.app.page");
    const std::string source = settings.stringValue("payment.clientApplication");
    if (page.empty() || source.empty()) {
        fnd::logText(fnd::LogLevel::Warning, "app",
                     "the payment app is installed but the settings name no payment.app.page or clientApplication");
        return false;
    }
    for (const char* scheme : {"sorvan", "ostrino"})
        ui::Application::sharedApplication().installOtherProgram(scheme, [page, source](const std::string& url) {
            PaymentApp::open(page, source, url);
        });
    return true;
}

}  // namespace zm::app
