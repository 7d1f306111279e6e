// A web page's forms as a person uses them: a finger on a submit button, a field tapped and typed into on the
// keyboard, return in it; the form goes by its method to its action (the page itself without one) and the answer,
// after any redirect, replaces the page.

#include "platform/ui/WebPageLayout.h"
#include "platform/ui/WebView.h"
#include "platform/ui/testing/UiDriver.h"
#include "platform/testing/TestHttpServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Control = ui::WebPageLayout::Control;

// Counts the loads that ended, so that a test waits for the answer it looks at.
class LoadCounter : public ui::WebViewDelegate {
  public:
    int ended = 0;
    void webViewDidFinishLoad(ui::WebView&) override { ended += 1; }
    void webViewDidFailLoadWithError(ui::WebView&, const fnd::Error&) override { ended += 1; }
};

class WebFormTest : public ui::testing::ScreenTest {
  protected:
    void SetUp() override {
        ScreenTest::SetUp();
        window = makeWindow();
        web = ui::WebView::create({0, 20, 320, 460});
        counter = std::make_shared<LoadCounter>();
        web->setDelegate(counter);
        window->addSubview(web);
        server().route("/done", {.body = "<title>Done</title><p>thanks</p>", .contentType = "text/html"});
    }
    void waitForLoads(int count) {
        ASSERT_TRUE(runUntil([&] { return counter->ended >= count && !web->isLoading(); }));
        ui::View::flushPendingUpdates();
    }
    // A finger on the middle of a box of the page's content view.
    void tapOnPage(const gfx::Rect& box) {
        ui::testing::tapAtPoint(*window, web->contentView().convertPointToView(box.center(), nullptr));
    }
    void tapButton(const std::string& label) {
        const auto box = web->revealLinkWithText(label);
        ASSERT_TRUE(box) << label;
        tapOnPage(*box);
    }
    void tapField(std::size_t index) {
        const auto box = web->pageLayout()->rectOfLink(ui::WebPageLayout::controlTarget(Control::Field, index));
        ASSERT_TRUE(box) << index;
        tapOnPage(*box);
        ASSERT_TRUE(web->fieldEditor() && web->fieldEditor()->isFirstResponder()) << "the keyboard is up";
    }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::WebView> web;
    std::shared_ptr<LoadCounter> counter;
};

TEST_F(WebFormTest, AFormGoesByItsMethodToItsActionAndTheAnswerReplacesThePage) {
    struct Case {
        const char* name;
        const char* form;
        const char* typed;   // into the first field, tapped; none: no field is touched
        const char* button;  // tapped; none: return in the field
        const char* method;  // of the form's request
        const char* path;
        const char* query;
        zmtest::HeaderList fields;  // of a posted form
        const char* shown;   // the answer's title, at that address
        const char* shownPath;
    };
    const Case cases[] = {
        {"get by its button", R"(<form action="/done"><input name="q" value="a b"><input type="submit" name="go" value="Go"></form>)",
         nullptr, "Go", "GET", "/done", "q=a%20b&go=Go", {}, "Done", "/done?q=a%20b&go=Go"},
        {"post by its button", R"(<form action="/done" method="post"><input type="hidden" name="no" value="7">
            <input type="submit" name="pay" value="付款"></form>)",
         nullptr, "付款", "POST", "/done", "", {{"no", "7"}, {"pay", "付款"}}, "Done", "/done"},
        {"post answered by a redirect", R"(<form action="/moved" method="post"><input type="hidden" name="no" value="7">
            <input type="submit" value="Send"></form>)",
         nullptr, "Send", "POST", "/moved", "", {{"no", "7"}}, "Done", "/done"},
        {"typed value sent", R"(<form action="/done" method="post"><input name="who" value="old"><input type="password" name="pw">
            <input type="submit" value="Send"></form>)",
         "小明 2", "Send", "POST", "/done", "", {{"who", "old小明 2"}, {"pw", ""}}, "Done", "/done"},
        {"return sends by the first button", R"(<form action="/done" method="post"><textarea name="note"></textarea>
            <input name="other" value="x"><input type="submit" name="a" value="A"><input type="submit" name="b" value="B"></form>)",
         "hi", nullptr, "POST", "/done", "", {{"note", "hi"}, {"other", "x"}, {"a", "A"}}, "Done", "/done"},
        {"without an action, to the page itself", R"(<form><input name="q"></form>)",
         "tea", nullptr, "GET", "/form", "q=tea", {}, "Form", "/form?q=tea"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().route("/form", {.body = std::string("<title>Form</title>") + c.form, .contentType = "text/html"});
        server().route("/moved", {.status = 303, .headers = {{"Location", "/done"}}});
        counter->ended = 0;
        web->loadRequest(net::HttpRequest(server().url("/form")));
        waitForLoads(1);
        const std::size_t before = server().requests().size();
        if (c.typed) {
            tapField(0);
            ASSERT_EQ(ui::testing::typeText(*web->fieldEditor(), c.typed), fnd::utf16Length(c.typed));
        }
        if (c.button)
            tapButton(c.button);
        else
            web->fieldEditor()->returnKey();
        waitForLoads(2);
        EXPECT_EQ(web->fieldEditor(), nullptr) << "the keyboard went with the form";

        const auto requests = server().requests();
        ASSERT_GT(requests.size(), before);
        const auto& sent = requests[before];
        EXPECT_EQ(sent.method, c.method);
        EXPECT_EQ(sent.path, c.path);
        EXPECT_EQ(sent.query, c.query);
        EXPECT_EQ(sent.formFields, c.fields);
        // The answer shows; after a redirect, the page it named, asked for without the form.
        EXPECT_EQ(web->pageTitle(), c.shown);
        EXPECT_EQ(web->request()->url(), server().url(c.shownPath));
        EXPECT_EQ(requests.back().method, requests.size() == before + 1 ? c.method : "GET");
        EXPECT_EQ(requests.size(), before + (c.path == std::string("/moved") ? 2u : 1u));
    }
}

// The keyboard goes by a tap elsewhere on the page too, keeping what was typed; the page shows it in the field, and
// a field of several in a form without a button sends nothing on return.
TEST_F(WebFormTest, ATapOutsideKeepsWhatWasTypedAndReturnInOneOfSeveralFieldsSendsNothing) {
    server().route("/form", {.body = R"(<title>Form</title><form action="/done"><p>Name <input name="a"> <input name="b" value="2"></p>
        <p>a long line of text below the fields</p></form>)",
                             .contentType = "text/html"});
    web->loadRequest(net::HttpRequest(server().url("/form")));
    waitForLoads(1);
    tapField(0);
    ASSERT_EQ(ui::testing::typeText(*web->fieldEditor(), "Li"), 2u);
    tapOnPage(*web->pageLayout()->rectOfLink(ui::WebPageLayout::controlTarget(Control::Field, 1)));
    ASSERT_TRUE(web->fieldEditor()) << "the tap on the next field edits it";
    EXPECT_EQ(web->fieldEditor()->text(), "2");
    EXPECT_NE(web->pageText().find("Name [Li] [2]"), std::string::npos) << web->pageText();

    const std::size_t before = server().requests().size();
    web->fieldEditor()->returnKey();
    EXPECT_EQ(web->fieldEditor(), nullptr);
    tapField(0);
    tapOnPage({160, web->pageLayout()->contentSize().height - 12, 1, 1});
    EXPECT_EQ(web->fieldEditor(), nullptr) << "a tap on the text puts the keyboard away";
    runUntilIdle();
    EXPECT_EQ(server().requests().size(), before);
    EXPECT_FALSE(web->isLoading());
}

}  // namespace
