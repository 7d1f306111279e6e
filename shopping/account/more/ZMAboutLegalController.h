#pragma once
// A legal page of the bundle ("<name>.html", read as UTF-8) in a web view over the whole screen, with the
// bundle's folder as base; links reach only files inside the bundle. A missing page shows an empty page.

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {
class WebView;
class WebViewDelegate;
}

namespace zm {

class ZMAboutLegalController : public ui::ViewController {
public:
    friend struct ui::Access;
    static ui::Ref<ZMAboutLegalController> createWithNameTitle(const std::string& name, const std::string& title);
    ~ZMAboutLegalController() override;

    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    ui::WebView* webView() const { return m_webView.get(); }

    void viewDidLoad() override;
    void viewDidUnload() override;

protected:
    ZMAboutLegalController() = default;

private:
    std::string m_name;
    ui::Ref<ui::WebView> m_webView;
    std::shared_ptr<ui::WebViewDelegate> m_policy;
};

}  // namespace zm
