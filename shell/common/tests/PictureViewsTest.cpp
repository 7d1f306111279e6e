/*
 * Checks the remote picture views, their naming and sizing helpers and the paged flow view against
 * a test server with canned answers. Loading tests hand a view a URL, run the event loop until a
 * callback count, a cache entry or a view change shows the answer has arrived, and then compare
 * the image on show. Where a load must finish inside the setter, nothing pumps the loop between
 * the call and the check. Small delegate classes record callbacks, so the vectors they fill serve
 * both as the wait condition and as the evidence. Paging tests move the scroll offset directly and
 * compare the loaded pages with worked geometry.
 */
#include "shell/common/ImageCategories.h"
#include "shell/common/PagedFlowView.h"
#include "shell/common/PictureViews.h"
#include "shell/common/ShellCommonClasses.h"
#include "shell/common/tests/ShellPictures.h"

#include "platform/net/DownloadCache.h"
#include "platform/net/HttpResponse.h"
#include "platform/runtime/KeyedArchiver.h"
#include "platform/runtime/KeyedUnarchiver.h"
#include "platform/ui/Animation.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gfx::Rect;
using gfx::Size;

// Alpha and the red channel stay at 255 while green and blue drop to 255 - red, so the argument
// sets the strength of the tint: 0 gives white, 200 gives (255, 55, 55) and 255 gives pure red.
std::string pngOf(int w, int h, std::uint8_t red) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w * h * 4), 255);
    for (std::size_t i = 0; i < px.size(); i += 4)
        px[i + 1] = px[i + 2] = 255 - red;
    auto png = gfx::Image::create(w, h, std::move(px))->pngRepresentation();
    return std::string(png->begin(), png->end());
}

// Logs outcomes in arrival order. A null request means the picture came from the memory cache
// without any request, and is logged under its own marker so that tests can tell the two paths
// apart.
class Reports : public zm::HTTPImageViewDelegate {
public:
    void imageRequestDidFinished(zm::HTTPImageView&, const zm::HTTPImageRequest* request) override {
        finished.push_back(request ? request->imageURL : "(memory cache)");
    }
    void imageRequestDidFailed(zm::HTTPImageView&, const zm::HTTPImageRequest& request) override {
        failed.push_back(request.imageURL);
    }
    std::vector<std::string> finished, failed;
};

class PictureViewsTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ui::testing::ScreenTest::SetUp();
        useRepositoryBundle();
        zm::shellcommon::registerClasses();
        // Sizes are chosen to identify a picture once it is on show. The exception is big.png and
        // held.png, both 120x110, which have to be told apart by image identity.
        server().route("/big.png", {200, {}, pngOf(120, 110, 200), "image/png"});
        server().route("/small.png", {200, {}, pngOf(100, 300, 200), "image/png"});
        server().route("/odd.png", {200, {}, pngOf(101, 101, 100), "image/png"});
        server().route("/text", {200, {}, "not a picture", "text/plain"});
        // The last argument holds the answer back until release("/held.png"), which lets a request
        // made later finish first.
        server().route("/held.png", {200, {}, pngOf(120, 110, 50), "image/png", 0, false, true});
    }
    // Returns whether the condition came true, so callers wrap it in ASSERT_TRUE: going on after a
    // timeout would read images that have not arrived.
    bool settle(const std::function<bool()>& done) { return runUntil(done); }
};

TEST_F(PictureViewsTest, SizedImagesComeInTwentyPointStepsWithFallbacks) {
    // The expected edge is the longer side rounded up to a multiple of 20: 75 becomes 80, 19.9
    // becomes 20, while 60 and 320 are multiples already and stay.
    const std::pair<Size, int> edges[] = {{{75, 60}, 80}, {{60, 60}, 60}, {{0, 0}, 0}, {{19.9, 3}, 20}, {{300, 320}, 320}};
    for (const auto& [size, n] : edges)
        EXPECT_EQ(zm::sizedImageEdge(size), n) << size;
    ASSERT_TRUE(zm::placeHolderForSize({75, 60}));
    EXPECT_EQ(zm::placeHolderForSize({75, 60})->size(), (Size{80, 80}));
    EXPECT_EQ(zm::emptyImageForSize({60, 60})->size(), (Size{60, 60}));
    // An edge with no shipped picture falls back to a fixed one, and the two families differ: 360
    // points for placeholders, 310 for the no-picture image.
    EXPECT_EQ(zm::placeHolderForSize({0, 0})->size(), (Size{360, 360})) << "no 0x0 file: the fallback";
    EXPECT_EQ(zm::emptyImageForSize({500, 10})->size(), (Size{310, 310}));
    // Every view of a size shares one decoded placeholder (a list of picture cells is many views).
    EXPECT_EQ(zm::placeHolderForSize({75, 60}), zm::placeHolderForSize({80, 71}));
    // Sharing holds for the fallback as well, yet the 80-point picture and the fallback remain two
    // separate images.
    EXPECT_EQ(zm::placeHolderForSize({0, 0}), zm::placeHolderForSize({0, 0}));
    EXPECT_NE(zm::placeHolderForSize({75, 60}), zm::placeHolderForSize({0, 0}));
    // The second argument decides whether a bare name is completed: "a" becomes "a.png" at 3.1 and
    // stays "a" at 6.0. A name that is nothing but ".png" counts as having no extension and so
    // gains one.
    EXPECT_EQ(zm::resourceImageName("a.png", 3.1), "a.png");
    EXPECT_EQ(zm::resourceImageName(".png", 3.1), ".png.png");
    EXPECT_EQ(zm::resourceImageName("a", 3.1), "a.png");
    EXPECT_EQ(zm::resourceImageName("a", 6.0), "a");
    EXPECT_TRUE(zm::imageWithName("gray_button_normal"));
    EXPECT_FALSE(zm::imageWithName("no_such_picture"));
}

TEST_F(PictureViewsTest, ImageSizesFromNames) {
    // The size comes from two dash-separated numbers right before the extension. Everything else
    // yields 16x16: a missing extension, a single number, or a further dot within the file name. A
    // dot in the directory part does no harm, as dir.v2 shows.
    const std::pair<const char*, Size> names[] = {{"icon-24-24.png", {24, 24}},     {"a.b-x-30-12.png", {16, 16}},
                                                  {"x-40-20.png", {40, 20}},        {"x-40-20", {16, 16}},
                                                  {"dir.v2/x-8-9.jpg", {8, 9}},   {"x-8.png", {16, 16}}};
    for (const auto& [name, size] : names)
        EXPECT_EQ(zm::HTTPImageView::getImageSize(name), size) << name;
}

TEST_F(PictureViewsTest, EmptyAndSameUrlsLoadNothing) {
    auto view = zm::HTTPImageView::create({0, 0, 75, 60});
    EXPECT_EQ(view->placeHolder()->size(), (Size{80, 80}));
    // Blanks are trimmed before the comparison, so this equals the empty URL a new view starts
    // with, and the setter returns without even showing the no-picture image.
    view->setUrl("   \t ");
    EXPECT_FALSE(view->image()) << "the same (empty) URL as before: nothing happens";
    // The unusable URL is there to make the stored one differ; without it the blank string below
    // would again count as unchanged.
    view->setUrl("not a url");
    view->setUrl("   \t ");
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), (Size{80, 80})) << "the no-picture image of the view's size";
    // Surrounding blanks are stripped from the stored URL too, and the placeholder is on show
    // until the answer arrives.
    view->setUrl(" " + server().url("/big.png") + "\t");
    EXPECT_EQ(view->url(), server().url("/big.png"));
    EXPECT_EQ(view->image(), view->placeHolder());
    ASSERT_TRUE(settle([&] { return view->image() && view->image()->size().width == 120; }));
    // Trimming makes this the URL already loaded. Running until idle first gives a mistaken second
    // request time to reach the server before the count is read.
    view->setUrl(server().url("/big.png") + "  ");
    runUntilIdle();
    EXPECT_EQ(server().requestCount("/big.png"), 1u);
}

TEST_F(PictureViewsTest, MemoryCacheAnswersAtOnceAndKeepsOnlyUsablePictures) {
    auto reports = std::make_shared<Reports>();
    auto cache = zm::ZMMemoryCache::create();
    auto view = zm::HTTPImageView::create({0, 0, 100, 100});
    view->setDelegate(reports);
    view->setMemoryCache(cache);
    // A picture has to exceed this size, not just match it: small.png is 100x300 and fails on its
    // width of exactly 100, whereas odd.png at 101x101 passes.
    view->setImageMinSize({100, 100});

    view->setUrl(server().url("/small.png"));
    // A picture rejected for its size still counts as finished, not failed, so this is the list to
    // wait on.
    ASSERT_TRUE(settle([&] { return reports->finished.size() == 1; }));
    EXPECT_EQ(view->image()->size(), (Size{100, 100})) << "too small: the no-picture image";
    EXPECT_TRUE(cache->objectForKey(server().url("/small.png")).isNull()) << "a substitute is never cached";

    view->setUrl(server().url("/odd.png"));
    ASSERT_TRUE(settle([&] { return reports->finished.size() == 2; }));
    EXPECT_EQ(view->image()->size(), (Size{101, 101}));
    EXPECT_TRUE(zm::ZMCodingImage::unwrap(cache->objectForKey(server().url("/odd.png"))));

    // A fresh view sharing the cache finds the picture stored by the first one. There is no wait
    // before the checks because the lookup happens inside setUrl, and its report is the third in
    // the list.
    auto second = zm::HTTPImageView::create({0, 0, 100, 100});
    second->setDelegate(reports);
    second->setMemoryCache(cache);
    second->setUrl(server().url("/odd.png"));
    EXPECT_EQ(second->image()->size(), (Size{101, 101})) << "shown at once";
    EXPECT_EQ(reports->finished.back(), "(memory cache)");
    EXPECT_EQ(server().requestCount("/odd.png"), 1u);

    // An answer that does not decode is reported as finished as well, the fourth entry, but leaves
    // nothing in the cache.
    view->setUrl(server().url("/text"));
    ASSERT_TRUE(settle([&] { return reports->finished.size() == 4; }));
    EXPECT_TRUE(cache->objectForKey(server().url("/text")).isNull());
}

TEST_F(PictureViewsTest, LateAnswersAreCachedButNotShownAndFailuresKeepThePicture) {
    auto reports = std::make_shared<Reports>();
    auto cache = zm::ZMMemoryCache::create();
    auto view = zm::HTTPImageView::create({0, 0, 100, 100});
    view->setDelegate(reports);
    view->setMemoryCache(cache);
    view->setShowPlaceHolderWithCache(true);
    view->setUrl(server().url("/held.png"));
    EXPECT_EQ(view->image(), view->placeHolder());
    // The held request must have reached the server before the URL changes; otherwise there might
    // be no late answer to release.
    ASSERT_TRUE(server().waitForRequests(1));
    view->setUrl(server().url("/big.png"));
    ASSERT_TRUE(settle([&] { return reports->finished.size() == 1; }));
    // Keeps the image itself rather than its size, since the late picture has the same 120x110 and
    // a size check could not notice a swap.
    const auto shown = view->image();
    server().release("/held.png");
    // The overtaken request still reports to the delegate, so a finished callback does not imply
    // that the view now shows that picture.
    ASSERT_TRUE(settle([&] { return reports->finished.size() == 2; }));
    EXPECT_EQ(view->image(), shown) << "the late answer is not shown";
    EXPECT_TRUE(zm::ZMCodingImage::unwrap(cache->objectForKey(server().url("/held.png")))) << "but cached";

    // Here the connection itself fails, which is the case that reaches the failure callback,
    // unlike the undecodable text answer that counts as finished.
    view->setUrl("http://127.0.0.1:" + std::to_string(zmtest::closedLoopbackPort()) + "/x.png");
    ASSERT_TRUE(settle([&] { return reports->failed.size() == 1; }));
    EXPECT_EQ(view->image(), view->placeHolder()) << "the placeholder stays";
}

TEST_F(PictureViewsTest, DownloadCacheAnswersSynchronously) {
    // The server has no route for this path. The picture can therefore only come from the response
    // stored below, and the request count of 0 confirms it.
    const std::string url = server().url("/stored.png");
    net::HttpResponse stored;
    stored.statusCode = 200;
    const std::string png = pngOf(40, 40, 255);
    stored.body.assign(png.begin(), png.end());
    stored.url = url;
    ASSERT_TRUE(net::DownloadCache::shared()->storeResponse(url, stored));
    auto view = zm::HTTPImageView::create({0, 0, 40, 40});
    view->setUrl(url);
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), (Size{40, 40})) << "shown before setUrl returns";
    EXPECT_EQ(server().requestCount(), 0u);

    int successes = 0;
    // The same guarantee without a cached response: with sync on, the request, the decoding and
    // the success callback are all done when setUrl returns, so the counter is read without
    // running the loop.
    auto blocky = zm::HTTPImageViewWithBlock::create({0, 0, 40, 40});
    blocky->setOnSuccess([&](zm::HTTPImageViewWithBlock&) { ++successes; });
    blocky->setSync(true);
    blocky->setUrl(server().url("/big.png"));
    EXPECT_EQ(successes, 1) << "a synchronous load finishes inside setUrl";
    EXPECT_EQ(blocky->image()->size(), (Size{120, 110}));
}

TEST_F(PictureViewsTest, SelectionShadeShowsAndFades) {
    auto view = zm::HTTPImageView::create({0, 0, 80, 80});
    view->setSelected(true, false);
    ASSERT_TRUE(view->hoverView());
    EXPECT_EQ(view->hoverView()->superview(), view);
    EXPECT_DOUBLE_EQ(view->hoverView()->alpha(), 0.3);
    EXPECT_EQ(view->hoverView()->frame(), (Rect{0, 0, 80, 80}));
    // An animated deselection sets the alpha to 0 at once but leaves the shade in the view tree
    // until the fade ends. Code that asks whether the shade is gone must look at its superview,
    // not its alpha.
    view->setSelected(false, true);
    EXPECT_DOUBLE_EQ(view->hoverView()->alpha(), 0);
    advance(0.29);
    EXPECT_EQ(view->hoverView()->superview(), view);
    // Reselecting 0.29 s into the fade has to cancel the pending removal. The further 0.1 s takes
    // the clock to 0.39 s, giving a removal left over from the first deselection time to run and
    // be noticed.
    view->setSelected(true, false);
    advance(0.1);
    EXPECT_EQ(view->hoverView()->superview(), view) << "a selection within the fade keeps the shade";
    EXPECT_DOUBLE_EQ(view->hoverView()->alpha(), 0.3);
    // Without animation the shade leaves the tree immediately, though the view still holds it.
    view->setSelected(false, false);
    EXPECT_EQ(view->hoverView()->superview(), nullptr);
}

TEST_F(PictureViewsTest, PicturesArchiveAsPng) {
    // 3 x 2 pixels of 4 bytes make the 24 bytes. The alpha is 90 too, so the round trip covers
    // translucent pixels.
    auto picture = gfx::Image::create(3, 2, std::vector<std::uint8_t>(24, 90));
    auto archived = rt::KeyedArchiver::archivedDataWithRootObject(zm::ZMCodingImage::wrap(picture));
    ASSERT_TRUE(archived);
    auto back = rt::KeyedUnarchiver::unarchiveObjectWithData(*archived);
    ASSERT_TRUE(back);
    auto image = zm::ZMCodingImage::unwrap(*back);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 3);
    EXPECT_EQ(image->pixelAt(1, 1), picture->pixelAt(1, 1));
}

TEST_F(PictureViewsTest, UrlImageViewSendsOnACacheMissAndFadesIn) {
    auto cache = zm::ZMMemoryCache::create();
    auto view = zm::ZMURLImageView::create({0, 0, 60, 60});
    view->setMemoryCache(cache);
    auto spinner = ui::View::create({0, 0, 20, 20});
    view->setLoadingIndicator(spinner);
    EXPECT_EQ(spinner->center(), (gfx::Point{30, 30}));
    // As with the other view, an unusable URL goes first so that the blank one counts as a change
    // and brings up the no-picture image.
    view->setUrlString("::");
    view->setUrlString(" ");
    ASSERT_TRUE(view->imageView()->image());
    EXPECT_EQ(view->imageView()->image()->size(), (Size{60, 60}));

    // Earlier animations are dropped so that the search below can only find a fade started by the
    // loads that follow.
    ui::Animation::clearRecorded();
    view->setUrlString(server().url("/held.png"));
    ASSERT_TRUE(server().waitForRequests(1)) << "the request is sent on a memory-cache miss";
    view->setUrlString(server().url("/big.png"));
    // This view has no delegate here, so the removal of the spinner marks the end of loading.
    ASSERT_TRUE(settle([&] { return spinner->superview() == nullptr; }));
    ASSERT_TRUE(view->imageView()->image());
    EXPECT_DOUBLE_EQ(view->imageView()->alpha(), 1);
    bool faded = false;
    for (const auto& record : ui::Animation::recorded())
        faded = faded || (record.name == "AlphaChange" && record.duration == 0.4);
    EXPECT_TRUE(faded);
    const auto shown = view->imageView()->image();
    server().release("/held.png");
    // The older answer leaves no trace in the view, which makes the shared cache the one place to
    // see that it has arrived.
    ASSERT_TRUE(settle([&] { return !cache->objectForKey(server().url("/held.png")).isNull(); }));
    EXPECT_EQ(view->imageView()->image(), shown) << "the older answer is cached, not shown";

    auto again = zm::ZMURLImageView::create({0, 0, 60, 60});
    again->setMemoryCache(cache);
    again->setUrlString(server().url("/big.png"));
    EXPECT_TRUE(again->imageView()->image()) << "from the memory cache at once";
    EXPECT_EQ(server().requestCount("/big.png"), 1u);
}

// --- the paged flow view ---

class Pages : public zm::ZMPagedFlowViewDataSource, public zm::ZMPagedFlowViewDelegate {
public:
    explicit Pages(int count) : count(count) {}
    std::optional<int> numberOfPagesInFlowView(zm::ZMPagedFlowView&) override { return count; }
    // The colour is set when a page is built and not when it is reused, so a recycled page keeps
    // the colour of the index it was first made for. Index 2 gives a red of 40 * 2 = 80.
    ui::Ref<ui::View> flowViewCellForPageAtIndex(zm::ZMPagedFlowView& flow, int index) override {
        asked.push_back(index);
        auto page = flow.dequeueReusableCell();
        if (!page) {
            page = ui::View::create();
            page->setBackgroundColor(gfx::Color::rgb255(40 * (index % 6), 120, 200));
        }
        return page;
    }
    std::optional<Size> sizeForPageInFlowView(zm::ZMPagedFlowView&) override { return Size{200, 150}; }
    int count;
    std::vector<int> asked;
};

TEST_F(PictureViewsTest, PagedFlowViewKeepsOnePageEachSideLoaded) {
    auto pages = std::make_shared<Pages>(10);
    auto flow = zm::ZMPagedFlowView::create({0, 0, 320, 150});
    flow->setDataSource(pages);
    flow->setDelegate(pages);
    auto dots = ui::PageControl::create();
    flow->setPageControl(dots);
    flow->layoutIfNeeded();
    // A 200-point page centred in 320 points leaves 60 on either side, and ten such pages make the
    // content 2000 wide.
    EXPECT_EQ(flow->scrollView()->frame(), (Rect{60, 0, 200, 150}));
    EXPECT_EQ(flow->scrollView()->contentSize(), (Size{2000, 150}));
    EXPECT_EQ(dots->numberOfPages(), 10);
    // The pair is first page and count. At offset 0 the flow view shows content from -60 to 260,
    // touching pages 0 and 1; one spare page on the right makes three.
    EXPECT_EQ(flow->visibleRange(), (std::pair<int, int>{0, 3}));
    const auto page0 = flow->pageAt(0);
    ASSERT_TRUE(page0);
    EXPECT_EQ(page0->frame(), (Rect{0, 0, 200, 150}));

    // Now content 540 to 860 is in sight, which is pages 2 to 4, and a spare page on each side
    // gives 1 to 5.
    flow->scrollView()->setContentOffset({600, 0});
    EXPECT_EQ(flow->visibleRange(), (std::pair<int, int>{1, 5}));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(flow->pageAt(i) != nullptr, i >= 1 && i <= 5) << i;
    // Page 0 is still queued although pages 3 to 5 were just requested, so new pages are loaded
    // before old ones are recycled; the reverse order would have handed page 0 out again.
    ASSERT_EQ(flow->reuseQueueSize(), 1u);
    EXPECT_EQ(flow->reuseQueue().front(), page0) << "page 0 waits for reuse";
    EXPECT_EQ(page0->superview(), nullptr);
    flow->scrollView()->setContentOffset({1800, 0});
    EXPECT_EQ(flow->visibleRange(), (std::pair<int, int>{7, 3}));
    // The page control follows the end of a swipe, which setting the offset does not produce, so
    // the callback is made by hand: 1800 / 200 = 9.
    flow->scrollViewDidEndDecelerating(*flow->scrollView());
    EXPECT_EQ(dots->currentPage(), 9);

    auto window = makeWindow();
    window->addSubview(flow);
    // x = 10 lies left of the scroll view, which starts at 60, yet the touch is passed to it. A
    // point below the 150-point height hits nothing.
    EXPECT_EQ(flow->hitTest({10, 50}, nullptr), flow->scrollView()) << "swipes anywhere page the scroll view";
    EXPECT_EQ(flow->hitTest({10, 200}, nullptr), nullptr);
}

TEST_F(PictureViewsTest, PagedFlowViewFadesPagesAwayFromTheCentre) {
    auto pages = std::make_shared<Pages>(5);
    auto flow = zm::ZMPagedFlowView::create({0, 0, 320, 150});
    flow->setDataSource(pages);
    flow->setDelegate(pages);
    flow->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(flow->pageAt(1)->alpha(), 1);
    EXPECT_EQ(flow->pageAt(1)->frame(), (Rect{200, 0, 200, 150})) << "full frames without fading";

    flow->minimumPageAlpha = 0.4;
    flow->minimumPageScale = 0.8;
    flow->scrollView()->setContentOffset({200, 0});
    EXPECT_DOUBLE_EQ(flow->pageAt(1)->alpha(), 1);
    EXPECT_EQ(flow->pageAt(1)->frame(), (Rect{200, 0, 200, 150}));
    // Page 2 is one full page from the centre and so gets the minimum alpha. The scale turns into
    // an inset of 200 * (1 - 0.8) / 2 = 20 points on all four sides, so the height shrinks by 40
    // as well, to 110 and not to 120.
    EXPECT_DOUBLE_EQ(flow->pageAt(2)->alpha(), 0.4);
    EXPECT_TRUE(zmshelltest::nearRect(flow->pageAt(2)->frame(), {420, 20, 160, 110}));
    EXPECT_EQ(flow->pageAt(2)->backgroundColor(), gfx::Color::rgb255(80, 120, 200)) << "pages keep their background";

    // Offset 400 centres page 2, whose colour (80, 120, 200) is what the middle pixel is compared
    // with.
    flow->scrollView()->setContentOffset({400, 0});
    flow->setBackgroundColor(gfx::Color::whiteColor());
    // Frames drawn while the pages animate show them in between: look once they have settled.
    ui::testing::advance(1);
    const zmshelltest::ShellPicture p(*flow, "ShellPagedFlowView");
    EXPECT_NEAR(p.at(160, 75).b, 200, 4) << "the middle page";
    EXPECT_NEAR(p.at(160, 75).r, 80, 15) << "nearly opaque: fading reads the frame of the last refresh";
    EXPECT_GT(p.at(40, 75).r, 60) << "a faded neighbour";

    // With no pages the data source must not be asked for a cell, as there is no valid index to
    // pass.
    auto empty = std::make_shared<Pages>(0);
    auto none = zm::ZMPagedFlowView::create({0, 0, 320, 150});
    none->setDataSource(empty);
    none->layoutIfNeeded();
    EXPECT_TRUE(empty->asked.empty());
    EXPECT_EQ(none->scrollView()->contentSize().width, 0);
}

}  // namespace
