// The web view as a person sees it: the page painted as text, scrolled, and tapped.
#include "platform/graphics/RecordingContext.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/WebPageLayout.h"
#include "platform/ui/WebView.h"
#include "platform/ui/testing/UiDriver.h"
#include "platform/ui/testing/WebViewDriver.h"

#include <gtest/gtest.h>

namespace {

using ui::WebViewNavigationType;

// Lets the first load through and refuses (and records) every later navigation.
class Gatekeeper : public ui::WebViewDelegate {
  public:
    // In order of asking. Entry 0 is the load made by show, so the first navigation a test causes
    // is entry 1.
    std::vector<std::pair<WebViewNavigationType, std::string>> asked;
    int finished = 0;
    std::optional<bool> webViewShouldStartLoadWithRequestNavigationType(ui::WebView&, const net::HttpRequest& request,
                                                                         WebViewNavigationType type) override {
        // Recorded before the count is read, so the size is 1 just for the first request. A tapped
        // link makes it 2: its address is kept for the test, the answer is no, and the page stays.
        asked.emplace_back(type, request.url());
        return asked.size() == 1;
    }
    void webViewDidFinishLoad(ui::WebView&) override { finished += 1; }
};

// No server is involved: pages are handed over as text with a base address, and links are checked
// by what the delegate is asked, since the gate refuses to follow them.
class WebViewPageTest : public ui::testing::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        window = makeWindow();
        web = ui::WebView::create({0, 20, 320, 460});
        gate = std::make_shared<Gatekeeper>();
        web->setDelegate(gate);
        window->addSubview(web);
    }
    // Call this once in a test. The gate would refuse a second page, and finished would still be
    // 1, so the first page would stay without the check noticing.
    void show(const std::string& html) {
        web->loadHTMLStringBaseURL(html, "http://127.0.0.1/");
        runUntilIdle();
        ASSERT_EQ(gate->finished, 1);
        // Brings the layout up to date, as the tests read line positions and tap right after this.
        ui::View::flushPendingUpdates();
    }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::WebView> web;
    std::shared_ptr<Gatekeeper> gate;
};

TEST_F(WebViewPageTest, ThePageIsPaintedAsReadableTextWithItsLinksUnderlined) {
    show("<h1>Daily deals</h1><p>Shoes at <a href=\"/shoes\">half price</a> today.</p><ul><li>One</li></ul>");
    EXPECT_EQ(ui::testing::webPageText(*web), "Daily deals\nShoes at half price today.\nOne");

    gfx::RecordingContext ctx({320, 460});
    // Draws straight into a recorder that keeps the operations, so text, fonts and fills can be
    // compared without looking at pixels.
    web->contentView().drawRect(ctx, web->contentView().bounds());
    const auto texts = ctx.texts();
    // A lower bound, as the paragraph is split into runs around its link; the exact number of
    // pieces is not what is tested.
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0], "Daily deals");
    const auto text = ctx.operationsOfKind(gfx::RecordedOperation::Kind::Text);
    EXPECT_EQ(text[0].font, gfx::Font::fontWithName("Helvetica-Bold", 24));

    // The link: its run in blue, and an underline of the same colour drawn just below its baseline.
    const ui::WebPageLayout* layout = web->pageLayout();
    ASSERT_NE(layout, nullptr);
    const auto rect = layout->rectOfLink("http://127.0.0.1/shoes");
    ASSERT_TRUE(rect);
    // Starts false, so a page with no fill of the link's position and width fails too.
    bool underlined = false;
    for (const auto& op : ctx.operationsOfKind(gfx::RecordedOperation::Kind::Fill)) {
        const gfx::Rect box = op.path.boundingBox();
        // The underline is recognized by its geometry: the same left edge and width as the link
        // within a tiny tolerance, lying below the link's top and not past its bottom. Should
        // several fills match, the last one decides.
        if (std::abs(box.minX() - rect->minX()) < 1e-6 && std::abs(box.width() - rect->width()) < 1e-6 &&
            box.minY() > rect->minY() && box.maxY() <= rect->maxY())
            underlined = op.state.fillColor == gfx::Color::rgba(0, 0, 0.93);
    }
    EXPECT_TRUE(underlined);
}

TEST_F(WebViewPageTest, ATapOnALinkIsALinkNavigationAndElsewhereNothing) {
    show("<p>Read <a href=\"item?id=3\">the item</a> now</p>");
    ASSERT_TRUE(ui::testing::tapWebLink(*web, "the item"));
    // One entry from show and one from the tap; the relative address was resolved against the base
    // before the delegate saw it.
    ASSERT_EQ(gate->asked.size(), 2u);
    EXPECT_EQ(gate->asked[1], std::make_pair(WebViewNavigationType::LinkClicked, std::string("http://127.0.0.1/item?id=3")));

    // A tap on plain text asks nothing.
    const ui::WebPageLayout* layout = web->pageLayout();
    // The gate refused the link, so the page and its layout still stand. The point is just inside
    // the first word, ahead of the link; block origins are in content coordinates and the tap
    // wants the window's.
    const gfx::Point plain = web->contentView().convertPointToView(
        {layout->blocks()[0].origin.x + 2, layout->blocks()[0].origin.y + 5}, window.get());
    ui::testing::tapAtPoint(*window, plain);
    EXPECT_EQ(gate->asked.size(), 2u);
    EXPECT_FALSE(ui::testing::tapWebLink(*web, "no such link"));
}

TEST_F(WebViewPageTest, ALongPageScrollsToTheLinkThatIsTapped) {
    std::string html;
    for (int i = 0; i < 60; ++i)
        html += "<p>Paragraph " + std::to_string(i) + "</p>";
    html += "<p><a href=\"/end\">Last link</a></p>";
    show(html);
    // The page has to be much taller than the view, more than 3 x 460 = 1380 points, or the last
    // link could be reached without scrolling.
    EXPECT_GT(web->scrollView().contentSize().height, web->bounds().height() * 3);
    EXPECT_EQ(web->scrollView().contentOffset().y, 0);
    ASSERT_TRUE(ui::testing::tapWebLink(*web, "Last link"));
    EXPECT_GT(web->scrollView().contentOffset().y, 0);
    ASSERT_EQ(gate->asked.size(), 2u);
    EXPECT_EQ(gate->asked[1].second, "http://127.0.0.1/end");
}

TEST_F(WebViewPageTest, PicturesTakeTheirBoxAndTheAlternativeTextStandsInUntilThen) {
    show("<p><img src=\"file:///nowhere/a.png\" width=\"400\" height=\"100\"><img src=\"/b.png\" alt=\"Logo\"></p>");
    const ui::WebPageLayout* layout = web->pageLayout();
    ASSERT_EQ(layout->blocks().size(), 1u);
    // A reference into the current layout, so it must not be used after the page is laid out
    // again.
    const auto& runs = layout->blocks()[0].layout.lines()[0].runs;
    ASSERT_TRUE(runs[0].attributes.attachment);
    // Wider than the page: scaled down to the page's text width, keeping its shape.
    EXPECT_NEAR(runs[0].attributes.attachment->size.width, 320 - 2 * ui::WebPageLayout::kMargin, 1e-9);
    // With 304 points of text width, the 400 by 100 picture becomes 304 by 76. The 16 is twice the
    // margin used in the line above.
    EXPECT_NEAR(runs[0].attributes.attachment->size.height, 100 * (320 - 16) / 400.0, 1e-9);
    EXPECT_EQ(layout->blocks()[0].layout.lines().back().runs.back().text, "Logo");
}

} // namespace
