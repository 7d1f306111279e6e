/*
 * Checks how pictures named by URL reach image views, table cells and styled buttons from the
 * server, the disk, the memory cache or the bundle. The test pictures are solid PNGs told apart by
 * their red value, so one pixel shows which URL a view ended up with. Network answers arrive while
 * the loop runs, so a test sets a URL, runs the loop until a condition holds, and then inspects
 * the view, the shared cache and the server's request counts. The cache and the load counters live
 * outside the views, which is why counts are taken as differences or against fresh routes.
 */
#include "platform/ui/URLImageView.h"

#include "platform/foundation/Paths.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/StyledViews.h"
#include "platform/ui/Styles.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/URLCache.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ui::Ref;

// Builds a one-colour opaque RGBA buffer, four bytes a pixel (8 x 6 gives 192 bytes), and encodes
// it as PNG. The string holds raw bytes, ready to serve as a response body.
std::string urlImageViewPngOf(std::uint8_t red, int width = 8, int height = 6) {
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < width * height; ++i)
        rgba.insert(rgba.end(), {red, 0, 0, 255});
    auto png = gfx::Image::create(width, height, rgba)->pngRepresentation();
    return std::string(png->begin(), png->end());
}

// Red sits in the top byte of a pixel, so 0x0A0000FF gives 10. A null image gives 0, so the
// pictures served here use non-zero reds to stay distinct from no picture.
std::uint8_t redOf(const gfx::ImageRef& image) { return image ? image->pixelAt(0, 0) >> 24 : 0; }

// A cell that places its picture by the picture's own size, as list cells do.
class PictureCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static Ref<PictureCell> create() {
        auto cell = ui::makeRef<PictureCell>();
        cell->setUp();
        cell->contentView()->addSubview(cell->picture);
        return cell;
    }
    Ref<ui::URLImageView> picture = ui::URLImageView::create();
    // Counts layout passes, so a test can tell that a cell was laid out again after its picture
    // arrived.
    int layouts = 0;
    void layoutSubviews() override {
        ui::TableViewCell::layoutSubviews();
        ++layouts;
        // The frame follows the picture's current size, so it becomes 8 x 6 only if a layout runs
        // after the picture has arrived.
        picture->setFrame({10, 2, picture->sizeThatFits({}).width, picture->sizeThatFits({}).height});
    }

protected:
    // The identifier must match the one PictureList dequeues with, or no cell would be found for
    // reuse.
    PictureCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, "picture") {}
};

class PictureList : public ui::TableViewDataSource {
public:
    std::vector<std::string> urls;
    std::size_t tableViewNumberOfRowsInSection(ui::TableView&, std::size_t) override { return urls.size(); }
    Ref<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
        auto cell = std::dynamic_pointer_cast<PictureCell>(table.dequeueReusableCellWithIdentifier("picture"));
        if (!cell)
            cell = PictureCell::create();
        else
            ++reused;
        // A reused cell still carries the URL of its former row, so the URL is set on both paths,
        // new cell or old.
        cell->picture->setUrlPath(urls[path.row]);
        return cell;
    }
    int reused = 0;
};

class URLImageViewTest : public ui::testing::ScreenTest {
protected:
    // Serves /p0.png to /p3.png with reds 10 to 13, so a red of 12 means /p2.png. The base sets up
    // first because the routes go on its server.
    void SetUp() override {
        ScreenTest::SetUp();
        for (int i = 0; i < 4; ++i)
            server().route(
                "/p" + std::to_string(i) + ".png",
                {.body = urlImageViewPngOf(static_cast<std::uint8_t>(10 + i)), .contentType = "image/png"});
    }
    // Waits until no view is loading. A failed load ends the wait as well, so callers that need a
    // picture must still check isLoaded().
    bool waitForLoads(const std::vector<Ref<ui::URLImageView>>& views) {
        return runUntil([&] {
            for (auto& v : views)
                if (v->isLoading())
                    return false;
            return true;
        });
    }
};

// Forty rows share four URLs, so row 5 shows /p1.png again. Scrolling must reuse cells and still
// cost one request per URL.
TEST_F(URLImageViewTest, ScrollingReusesCellsWithoutFetchingAgainAndCellsRelayout) {
    const int loadsBefore = ui::URLImageView::networkLoadCount();  // the process's count, earlier tests' loads too
    auto window = makeWindow();
    auto list = std::make_shared<PictureList>();
    for (int i = 0; i < 40; ++i)
        list->urls.push_back(server().url("/p" + std::to_string(i % 4) + ".png"));
    auto table = ui::TableView::create({0, 0, 320, 460});
    table->setDataSource(list);
    window->addSubview(table);
    table->reloadData();
    ui::View::flushPendingUpdates();

    // Collected afresh on each call, because a swipe changes which cells are visible.
    auto visiblePictures = [&] {
        std::vector<Ref<ui::URLImageView>> views;
        for (auto& cell : table->visibleCells())
            views.push_back(std::static_pointer_cast<PictureCell>(cell)->picture);
        return views;
    };
    ASSERT_TRUE(waitForLoads(visiblePictures()));
    // An arriving picture asks for a new layout; this flush carries it out before the frames are
    // compared.
    ui::View::flushPendingUpdates();
    for (auto& cell : table->visibleCells()) {
        auto pictureCell = std::static_pointer_cast<PictureCell>(cell);
        EXPECT_EQ(pictureCell->picture->frame(), gfx::Rect(10, 2, 8, 6));  // laid out again with the picture
        // One layout before the picture came and at least one after it.
        EXPECT_GE(pictureCell->layouts, 2);
    }

    for (int step = 0; step < 6; ++step) {
        ui::testing::swipe(*table, {0, -300});
        ui::View::flushPendingUpdates();
        ASSERT_TRUE(waitForLoads(visiblePictures()));
    }
    EXPECT_GT(list->reused, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(server().requestCount("/p" + std::to_string(i) + ".png"), 1u) << i;
    EXPECT_EQ(ui::URLImageView::networkLoadCount() - loadsBefore, 4);
    for (auto& view : visiblePictures())
        EXPECT_TRUE(view->isLoaded());

    EXPECT_TRUE(ui::testing::screenshot("/tmp/i17-pictures.png"));
}

// Changes the URL while the first request is held at the server, then lets the old answer in after
// the new picture is showing.
TEST_F(URLImageViewTest, ASlowAnswerForAnOldURLNeverLandsOnTheNewOne) {
    server().route("/slow.png", {.body = urlImageViewPngOf(99), .contentType = "image/png", .hold = true});
    auto view = ui::URLImageView::create({0, 0, 20, 20});
    const std::string fallbackPng = urlImageViewPngOf(1);
    auto fallback = *gfx::Image::decode(std::vector<std::uint8_t>(fallbackPng.begin(), fallbackPng.end()));
    view->setDefaultImage(fallback);
    view->setUrlPath(server().url("/slow.png"));
    EXPECT_TRUE(view->isLoading());
    EXPECT_EQ(view->displayedImage(), fallback);
    // The slow request must have reached the server before the URL changes; otherwise there might
    // be no late answer to test.
    ASSERT_TRUE(runUntil([&] { return server().requestCount("/slow.png") == 1; }));

    // The spaces around the URL must be trimmed for this to reach the /p2.png route.
    view->setUrlPath("  " + server().url("/p2.png") + " ");
    ASSERT_TRUE(runUntil([&] { return view->isLoaded(); }));
    EXPECT_EQ(redOf(view->image()), 12);

    server().release("/slow.png");
    const std::string slowURL = server().url("/slow.png");
    // Seeing the picture in the cache proves the late answer has arrived. Without this wait the
    // next check could pass simply because nothing had come yet.
    ASSERT_TRUE(runUntil([&] { return ui::URLCache::shared()->imageForURL(slowURL) != nullptr; }));
    runUntilIdle();
    EXPECT_EQ(redOf(view->image()), 12);  // the late answer was kept, not shown

    // Setting the same URL (spaces aside) changes nothing; going back uses the cache.
    view->setUrlPath(server().url("/p2.png") + "\t");
    EXPECT_TRUE(view->isLoaded());
    view->setUrlPath(slowURL);
    // Read without running the loop, so the picture has to come from memory; the request count
    // below confirms it.
    EXPECT_EQ(redOf(view->image()), 99);
    EXPECT_EQ(server().requestCount("/slow.png"), 1u);
}

// Covers two ways to fail: a body that arrives but cannot be decoded, and an HTTP error status.
// One delegate hears both in loop order, so codes[1] belongs to /missing.png.
TEST_F(URLImageViewTest, FailuresKeepTheDefaultAndTellTheDelegate) {
    server().route("/broken.png", {.body = "not a picture", .contentType = "image/png"});
    server().route("/missing.png", {.status = 404});
    struct Delegate : ui::URLImageViewDelegate {
        std::vector<int> codes;
        void imageViewDidFailLoadWithError(ui::URLImageView&, const fnd::Error& error) override {
            codes.push_back(error.code);
        }
    };
    auto delegate = std::make_shared<Delegate>();
    for (const char* path : {"/broken.png", "/missing.png"}) {
        auto view = ui::URLImageView::create({0, 0, 20, 20});
        view->setDelegate(delegate);
        view->setUrlPath(server().url(path));
        // Waits for loading to end rather than for isLoaded(), which stays false after a failure.
        ASSERT_TRUE(runUntil([&] { return !view->isLoading(); })) << path;
        EXPECT_FALSE(view->isLoaded()) << path;
    }
    ASSERT_EQ(delegate->codes.size(), 2u);
    EXPECT_EQ(delegate->codes[1], 404);
    // Bytes that did not decode must not stay in the cache as if they were a picture.
    EXPECT_FALSE(ui::URLCache::shared()->dataForURL(server().url("/broken.png")));
}

TEST_F(URLImageViewTest, PicturesComeFromDiskAfterARestartAndFromTheBundle) {
    auto first = ui::URLImageView::create();
    first->setUrlPath(server().url("/p1.png"));
    ASSERT_TRUE(runUntil([&] { return first->isLoaded(); }));
    EXPECT_EQ(first->frame().size, (gfx::Size{8, 6}));  // no size of its own: the picture's

    // Dropping the shared cache object loses the pictures in memory, and stopping the server rules
    // out the network, so only the copy on disk can answer.
    ui::URLCache::resetShared();  // a new process
    server().stop();
    auto again = ui::URLImageView::create({0, 0, 30, 30});
    again->setUrlPath(server().url("/p1.png"));
    ASSERT_TRUE(runUntil([&] { return !again->isLoading(); }));
    EXPECT_EQ(redOf(again->image()), 11);
    // A view created with a size keeps it, unlike the first view, which took 8 x 6 from its
    // picture.
    EXPECT_EQ(again->frame().size, (gfx::Size{30, 30}));

    writeBundleFile("logo.png", urlImageViewPngOf(77));
    auto bundled = ui::URLImageView::create();
    bundled->setUrlPath("bundle://logo.png");
    EXPECT_EQ(redOf(bundled->image()), 77);  // at once, from the bundle
}

TEST_F(URLImageViewTest, InTheBackgroundABundlePictureIsDecodedOnTheWorkerOnceThenAnsweredAtOnce) {
    writeBundleFile("badge.png", urlImageViewPngOf(66));
    struct Answer {
        bool returned = false;  // the call has returned
        bool inCall = false;    // answered before it returned
        // Three outcomes stay distinct: -1 is no answer yet, 0 is an answer without a picture, and
        // anything else is the picture's red.
        int red = -1;
        bool error = false;
    };
    // The callback writes through a reference, so the Answer must outlive the load. Because
    // returned is set after the call, a callback running inside the call still sees it false and
    // records inCall as true.
    const auto ask = [](const std::string& url, Answer& answer) {
        ui::loadPictureInBackground(url, [&answer](const gfx::ImageRef& picture, const fnd::Error* error) {
            answer.inCall = !answer.returned;
            answer.red = redOf(picture);
            answer.error = error != nullptr;
        });
        answer.returned = true;
    };
    Answer first, again, missing;
    ask("bundle://badge.png", first);
    EXPECT_EQ(first.red, -1) << "not read on the caller's thread";
    ASSERT_TRUE(runUntil([&] { return first.red != -1; }));
    EXPECT_FALSE(first.inCall);
    EXPECT_EQ(first.red, 66);
    EXPECT_EQ(redOf(ui::URLCache::shared()->imageInMemory("bundle://badge.png")), 66) << "kept in memory";

    // The loop is not run between this call and the checks, so the answer must come from inside
    // the call.
    ask("bundle://badge.png", again);
    EXPECT_TRUE(again.inCall) << "from memory at once";
    EXPECT_EQ(again.red, 66);

    ask("bundle://none.png", missing);
    ASSERT_TRUE(runUntil([&] { return missing.error; }));
    EXPECT_FALSE(missing.inCall);
    EXPECT_EQ(missing.red, 0);
    EXPECT_FALSE(ui::URLCache::shared()->imageInMemory("bundle://none.png"));
}

// Buttons given pictures by URL, two of them the same URL (one load shared), with room in the cache for a single
// picture, shown once every picture has arrived: each button draws the picture it was handed, whatever the cache
// let go since.
TEST_F(URLImageViewTest, ButtonsDrawThePicturesTheyWereHandedAfterTheCacheLetThemGo) {
    // Room for 48 pixels, exactly one 8 x 6 picture, so three different URLs force the cache to
    // let pictures go.
    ui::URLCache::shared()->setMaxPixelCount(8 * 6);
    auto window = makeWindow();
    struct Case {
        const char* path;
        std::uint8_t red;
        Ref<ui::StyledButton> button;
    };
    std::vector<Case> cases{{"/p0.png", 10, nullptr}, {"/p1.png", 11, nullptr}, {"/p0.png", 10, nullptr},
                            {"/p3.png", 13, nullptr}};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        cases[i].button = ui::StyledButton::create({0, 40.0 + 40.0 * static_cast<double>(i), 20, 20});  // below the status bar
        cases[i].button->setStyleForState(ui::ImageStyle::create(), ui::ControlStateNormal);
        cases[i].button->setImageForState(server().url(cases[i].path), ui::ControlStateNormal);
    }
    // Every picture has been decoded once each URL's answer is stored.
    ASSERT_TRUE(runUntil([&] {
        for (const Case& c : cases)
            if (!ui::URLCache::shared()->hasDataForURL(server().url(c.path)))
                return false;
        return true;
    }));
    // Stored data does not mean the buttons have been handed their pictures yet; running until
    // idle finishes that.
    runUntilIdle();
    EXPECT_EQ(ui::URLCache::shared()->memoryImageCount(), 1u) << "the cache kept one picture";
    EXPECT_EQ(server().requestCount("/p0.png"), 1u) << "one load for both buttons";
    // Shown only now, so no drawing before held on to a picture the cache has let go.
    for (const Case& c : cases)
        window->addSubview(c.button);

    auto shot = ui::snapshotImage(*window, 1);
    ASSERT_TRUE(shot);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The buttons sit directly in the window and the snapshot's scale is 1, so a centre in
        // points is also a pixel position: button 1 at y 80 with height 20 is read at (10, 90).
        const gfx::Point middle = cases[i].button->center();
        EXPECT_EQ(int((*shot)->pixelAt(int(middle.x), int(middle.y)) >> 24), int(cases[i].red)) << cases[i].path << " in button " << i;
    }
}

}  // namespace

namespace {

// A page naming 20,000 pictures (a screen of views, not a table that shows only some): the fetches on the
// network stay within the limit, and the screen leaving drops the rest.
TEST_F(URLImageViewTest, TwentyThousandPicturesFetchWithinTheLimitAndLeavingDropsTheRest) {
    server().route("/many.png", {.body = urlImageViewPngOf(7), .contentType = "image/png", .hold = true});
    auto window = makeWindow();
    auto page = ui::View::create({0, 0, 320, 460});
    window->addSubview(page);
    constexpr int kPictures = 20000;
    for (int i = 0; i < kPictures; ++i) {
        auto view = ui::URLImageView::create({0, 0, 4, 4});
        // The differing query makes each URL its own load, so none can be shared or answered from
        // the cache. The server still counts them together under /many.png.
        view->setUrlPath(server().url("/many.png?n=" + std::to_string(i)));
        page->addSubview(view);
    }
    // The disk cache is asked for each on the worker; the misses queue for the network.
    ASSERT_TRUE(runUntil([] { return ui::URLImageView::fetchesInFlight() == ui::kPictureFetchLimit; }));
    ASSERT_TRUE(server().waitForRequests(ui::kPictureFetchLimit));
    // Each release frees one slot, which a queued fetch must fill: with answered at 0, the wait
    // ends once the limit plus one requests have come in. Requests no longer held are the answered
    // ones, at most answered + 1.
    for (int answered = 0; answered < 3; ++answered) {
        server().release("/many.png", 1);
        ASSERT_TRUE(runUntil([&] { return server().requestCount("/many.png") > ui::kPictureFetchLimit + answered; }));
        EXPECT_LE(ui::URLImageView::fetchesInFlight(), ui::kPictureFetchLimit);
        EXPECT_LE(server().requestCount("/many.png") - server().heldCount("/many.png"), std::size_t(answered) + 1);
    }
    EXPECT_GT(ui::URLImageView::fetchesQueued(), 0u);

    // The local reference keeps the page and its views alive, so the queue empties because they
    // left the window, not because they were destroyed.
    page->removeFromSuperview();
    EXPECT_EQ(ui::URLImageView::fetchesQueued(), 0u) << "leaving drops the queued fetches";
    EXPECT_LE(ui::URLImageView::fetchesInFlight(), ui::kPictureFetchLimit) << "the running ones end";
    server().releaseAll();
    ASSERT_TRUE(runUntil([] { return ui::URLImageView::fetchesInFlight() == 0; }));
    runUntilIdle();
    const std::size_t sent = server().requestCount("/many.png");
    // The first batch up to the limit plus one refill for each of the three releases; nothing
    // further may start once the page has left.
    EXPECT_LE(sent, ui::kPictureFetchLimit + 3);
    EXPECT_EQ(server().heldCount("/many.png"), 0u);
}

}  // namespace
