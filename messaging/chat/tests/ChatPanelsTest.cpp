/*
 * Drives the item card and the emoticon panel in a test window with simulated taps, scrolls and
 * long presses, then reads back what their delegates were told. The sinks append each callback to
 * a vector, so a test can check repeats and order as well as values. Emoticon tests go through
 * panel(), which writes the bundle's list, builds the controller from it and lays out the pages;
 * frames and touch points are read after that layout. The shared URL cache is emptied around each
 * test.
 */
#include "messaging/chat/ZMEmoticonSelectionViewController.h"
#include "messaging/chat/ZMMessageCurrentItemView.h"

#include "models/ZMWapItem.h"
#include "platform/ui/URLCache.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace zm::msg {
namespace {

class LinkSink : public ZMMessageCurrentItemViewDelegate {
public:
    // Appends rather than overwrites, so two taps on one card leave two equal entries.
    bool itemViewItemLinkToSend(ZMMessageCurrentItemView&, const std::string& link) override {
        links.push_back(link);
        return true;
    }
    std::vector<std::string> links;
};

class EmoticonSink : public ZMEmoticonSelectionViewControllerDelegate {
public:
    void emoticonSelectionViewControllerDidSelectEmoticon(ZMEmoticonSelectionViewController&,
                                                          const ZMEmoticonRef& emoticon) override {
        codes.push_back(emoticon->code);
    }
    std::vector<std::string> codes;
};

class ChatPanelsTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ui::URLCache::resetShared();
        window = makeWindow();
    }
    void TearDown() override {
        ui::URLCache::resetShared();
        ScreenTest::TearDown();
    }

    // count emoticons "/:01".."/:NN" under keys f001.., and one entry that has only a title.
    void writeEmoticons(int count) {
        std::string list = R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)";
        // This entry has one string and so no code. In key order it comes before f001, so if it
        // were kept it would be at the front, where the 45-emoticon test expects "/:1".
        list += "<key>f000</key><array><string>only a title</string></array>";
        for (int i = 1; i <= count; ++i) {
            char key[16];
            // Zero padding makes the text order of the keys match their number order: f002 sorts
            // before f010, while f2 would sort after f10.
            std::snprintf(key, sizeof key, "f%03d", i);
            list += std::string("<key>") + key + "</key><array><string>t" + std::to_string(i) +
                    "</string><string>/:" + std::to_string(i) + "</string></array>";
        }
        writeBundleFile("Quillo.bundle/EmoticonInfo.plist", list + "</dict></plist>");
    }
    ui::Ref<ZMEmoticonSelectionViewController> panel(int count) {
        // The list has to be written before defaultEmoticons() is called below, because that call
        // supplies the emoticons the controller is made with.
        writeEmoticons(count);
        auto made = ZMEmoticonSelectionViewController::create(ZMEmoticonHelper::defaultEmoticons(), 3, 7);
        made->setDelegate(sink);
        made->view()->setFrame({0, 264, 320, ZMEmoticonSelectionViewController::kPanelHeight});
        window->addSubview(made->view());
        made->viewWillAppear(false);
        // The controller's view is laid out first, then each page, so that the emoticon views have
        // their frames by the time a test taps or measures them.
        made->view()->layoutIfNeeded();
        for (const auto& page : made->emoticonGridViews())
            page->layoutIfNeeded();
        return made;
    }
    // A null target view stands for the window, whose coordinates the simulated touches use.
    static gfx::Point inWindow(ui::View& view, gfx::Point point) { return view.convertPointToView(point, nullptr); }

    ui::Ref<ui::Window> window;
    std::shared_ptr<EmoticonSink> sink = std::make_shared<EmoticonSink>();
};

TEST_F(ChatPanelsTest, TheItemCardShowsPriceAndSalesAndSendsOnlyALinkItHas) {
    struct Case {
        std::string detailUrl;
        std::vector<std::string> sent;
    };
    // Two taps on a card with a link must give two sends; the same two taps with an empty detail
    // URL must give none.
    for (const Case& c : {Case{"http://item.example.com/1", {"http://item.example.com/1", "http://item.example.com/1"}},
                          Case{"", {}}}) {
        auto item = std::make_shared<ZMWapItem>();
        item->setTitle("A long item title that runs on over more than the two lines the card gives to it");
        item->setPrice("12.50");
        item->setSold("3");
        item->setDetail_url(c.detailUrl);
        auto card = ZMMessageCurrentItemView::createWithItem(*item);
        auto links = std::make_shared<LinkSink>();
        card->setDelegate(links);
        window->addSubview(card);
        EXPECT_EQ(card->frame(), gfx::Rect(0, 0, 320, 158));
        EXPECT_EQ(card->itemPriceLabel()->text(), "￥12.50");
        EXPECT_EQ(card->itemSoldOutLabel()->text(), "最近售出:3");
        EXPECT_EQ(card->itemTitleLabel()->numberOfLines(), 2);
        ASSERT_TRUE(ui::testing::findViewByText(*card, "发送宝贝链接"));
        // The card stays and sends again.
        ui::testing::tap(*card->sendButton());
        ui::testing::tap(*card->sendButton());
        EXPECT_EQ(links->links, c.sent) << c.detailUrl;
        // Takes the card out again so that the next case's card is not stacked on this one.
        card->removeFromSuperview();
    }
}

TEST_F(ChatPanelsTest, FortyFiveEmoticonsMakeThreePagesWithDotsAndTitleOnlyEntriesAreLeftOut) {
    auto made = panel(45);
    ASSERT_EQ(made->emoticons().size(), 45u);
    EXPECT_EQ(made->emoticons().front()->code, "/:1");
    const auto& pages = made->emoticonGridViews();
    ASSERT_EQ(pages.size(), 3u);
    // 45 emoticons at 3 x 7 = 21 a page split into 21, 21 and 3. The third page therefore starts
    // at 2 x 320 = 640 and the content is 3 x 320 = 960 wide.
    EXPECT_EQ(pages[0]->emoticons().size(), 21u);
    EXPECT_EQ(pages[1]->emoticons().size(), 21u);
    EXPECT_EQ(pages[2]->emoticons().size(), 3u);
    EXPECT_EQ(pages[2]->frame(), gfx::Rect(640, 0, 320, 216));
    EXPECT_EQ(made->pageControl()->numberOfPages(), 3);
    EXPECT_FALSE(made->pageControl()->isHidden());
    EXPECT_EQ(made->emoticonScrollView()->contentSize(), (gfx::Size{960, 216}));

    // The grid: 7 columns of 304 / 7 by 3 rows of 164 / 3 at (8, 8), origins rounded down.
    EXPECT_EQ(pages[0]->emoticonViews()[8]->frame().origin, (gfx::Point{43, 54}));

    // Half a page on turns the dot.
    made->emoticonScrollView()->setContentOffset({161, 0});
    // 161 of 320 is just past the half, so the nearest page is the second, index 1.
    EXPECT_EQ(made->pageControl()->currentPage(), 1);
    // Besides turning the last dot, this brings the third page into view for the taps that follow.
    made->emoticonScrollView()->setContentOffset({640, 0});
    EXPECT_EQ(made->pageControl()->currentPage(), 2);

    // A tap on an emoticon of the last page picks it; one on an empty cell picks nothing.
    ui::testing::tap(*pages[2]->emoticonViews()[2]);
    // In the grid, (200, 100) is column 4 of row 1, as 200 / 43.4 = 4.6 and 100 / 54.7 = 1.8. That
    // is cell 1 x 7 + 4 = 11, while this page fills cells 0 to 2.
    ui::testing::tapAtPoint(*window, inWindow(*pages[2]->gridContainerView(), {200, 100}));
    EXPECT_EQ(sink->codes, std::vector<std::string>{"/:45"});
}

TEST_F(ChatPanelsTest, OnePageShowsNoDots) {
    // 21 fills the 3 x 7 grid exactly, the largest count that still fits on one page.
    auto made = panel(21);
    EXPECT_EQ(made->emoticonGridViews().size(), 1u);
    EXPECT_TRUE(made->pageControl()->isHidden());
}

TEST_F(ChatPanelsTest, TheLongPressPreviewFollowsTheFingerAndReleasingOffTheEmoticonsPicksNothing) {
    auto made = panel(10);
    auto page = made->emoticonGridViews().front();
    auto press = page->gestureRecognizers().front();
    // An emoticon view's centre is in the grid container's coordinates, but the preview is placed
    // in the page's, so the centre is converted before the two are compared.
    const auto centreOf = [&](std::size_t i) {
        return page->gridContainerView()->convertPointToView(page->emoticonViews()[i]->center(), page.get());
    };

    // Pressed on the first, moved to the second, lifted there: the preview went along, the second is picked.
    const gfx::Point first = centreOf(0), second = centreOf(1);
    std::vector<gfx::Point> seen;
    // Notes where the preview is whenever the recognizer reports while it is showing. Lifting the
    // finger hides it, so a path of two points leaves two entries and not three.
    press->addAction([&](ui::GestureRecognizer&) {
        if (page->emoticonPreviewView() && !page->emoticonPreviewView()->isHidden())
            seen.push_back(page->emoticonPreviewView()->center());
    });
    ASSERT_TRUE(press->handleLongPressPath(1.0, {inWindow(*page, first), inWindow(*page, second)}));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (gfx::Point{first.x + 8, first.y - 36}));
    EXPECT_EQ(seen[1], (gfx::Point{second.x + 8, second.y - 36}));
    EXPECT_TRUE(page->emoticonPreviewView()->isHidden());
    EXPECT_EQ(page->emoticonPreviewView()->frame().size, (gfx::Size{76, 110}));
    EXPECT_EQ(sink->codes, std::vector<std::string>{"/:2"});

    // Moved off the emoticons: the preview hides and nothing is picked.
    seen.clear();
    // (300, 170) in the page is (292, 162) in the grid, which starts at (8, 8): column 6 of row 2,
    // cell 20. Ten emoticons fill cells 0 to 9, so the finger ends on an empty cell.
    ASSERT_TRUE(press->handleLongPressPath(1.0, {inWindow(*page, first), inWindow(*page, {300, 170})}));
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(page->emoticonPreviewView()->isHidden());
    // The one code is still the "/:2" of the first press.
    EXPECT_EQ(sink->codes.size(), 1u);
}

}  // namespace
}  // namespace zm::msg
