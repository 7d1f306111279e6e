// Pages bring their own scripts: any source must end in an answer or a failure within the page's script
// budget and memory cap, whatever it does to the document, its timers or the engine.
#include "platform/ui/HtmlDocument.h"
#include "platform/ui/WebScriptEngine.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace {

// A page with a little of everything scripts reach; navigations and cookies go nowhere.
class FuzzHost : public ui::WebScriptHost {
  public:
    FuzzHost()
        : m_document(ui::HtmlDocument::parse("<title>t</title><body><div id=box><a id=l href=/n>n</a></div>"
                                             "<form id=f><input id=q name=q value=v></form></body>",
                                             "http://h.example/a/b.html")) {}
    ui::HtmlDocument* scriptDocument() override { return m_document.get(); }
    std::string scriptLocation() override { return "http://h.example/a/b.html"; }
    void scriptNavigate(const std::string&) override {}
    void scriptReload() override {}
    std::string scriptCookies() override { return m_cookies; }
    void scriptSetCookie(const std::string& text) override { m_cookies = text.substr(0, 256); }
    void scriptClick(const ui::HtmlNode&) override {}
    void scriptSubmit(const ui::HtmlNode&) override {}
    void scriptDocumentChanged() override {}

  private:
    std::unique_ptr<ui::HtmlDocument> m_document;
    std::string m_cookies;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string source(reinterpret_cast<const char*>(data), size);
    FuzzHost host;
    const ui::WebScriptEngine::Limits limits{.timeBudget = 0.05, .memoryCap = 16u * 1024u * 1024u,
                                             .pageBudget = 0.1, .pageWindow = 60};
    auto budget = std::make_shared<ui::WebScriptBudget>(limits.pageBudget, limits.pageWindow);
    auto engine = ui::WebScriptEngine::create(host, limits, budget);
    if (!engine)
        return 0;
    (void)engine->evaluate(source);
    if (engine->isUsable())
        (void)engine->evaluate("document.title + document.body.innerHTML");
    if (engine->pendingTimerCount() > ui::WebScriptEngine::kMaxPendingTimers)
        __builtin_trap();
    return 0;
}
