/*
 * Checks how the label trims and measures text, finds links and phone numbers, draws emoticons and
 * turns touches into opened URLs. The tests share a fixture that resets shared state around each
 * of them, puts labels in a window and supplies helpers to draw into a recording, find a point on
 * a link and send touches. The link tests look a link up by character index, turn its range into a
 * point and then read the application's list of opened URLs. That list grows through a test, so
 * later counts include earlier taps.
 */
#include "messaging/chat/EmoticonFactory.h"
#include "messaging/chat/YLAttributedLabel.h"

#include "platform/graphics/RecordingContext.h"
#include "platform/ui/Application.h"
#include "platform/ui/URLCache.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace zm::msg {
namespace {

using Kind = gfx::RecordedOperation::Kind;

// Records the links it is handed and gives canned answers. With `follow` unset it has no opinion
// and the link is expected to open; false refuses it. `takesTaps` true says the delegate has dealt
// with the tap, so the label opens nothing.
class RecordingDelegate : public YLAttributedLabelDelegate {
public:
    std::optional<bool> attributedLabelShouldFollowLink(YLAttributedLabel&, const YLLink& link) override {
        asked.push_back(link);
        return follow;
    }
    bool attributedLabelDidFollowLink(YLAttributedLabel&, const YLLink& link) override {
        followed.push_back(link);
        return takesTaps;
    }
    std::optional<bool> follow;
    bool takesTaps = false;
    std::vector<YLLink> asked;
    // Grows on the tap recogniser's path; a link followed by the end of a touch is expected to
    // leave it unchanged.
    std::vector<YLLink> followed;
};

class YLAttributedLabelTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The bundle is chosen first, so the catalogue reload below runs against it.
        useRepositoryBundle();
        ui::URLCache::resetShared();
        EmoticonFactory::reloadCatalogues();
        auto& application = ui::Application::sharedApplication();
        // A phone number becomes a link only when `tel` can be opened, as the dialling test shows,
        // so both schemes are switched on before a label is made.
        application.setCanOpenScheme("http", true);
        application.setCanOpenScheme("tel", true);
        window = makeWindow();
    }
    void TearDown() override {
        // Shared state is put back before the base class tears down, so that nothing loaded or
        // cached here reaches the next test.
        EmoticonFactory::reloadCatalogues();
        ui::URLCache::resetShared();
        ScreenTest::TearDown();
    }

    ui::Ref<YLAttributedLabel> label(const std::string& text, gfx::Rect frame = {0, 0, 300, 100}) {
        auto made = YLAttributedLabel::create(frame);
        made->setFont(gfx::Font::fontWithName("Helvetica", 15));
        made->setText(text);
        window->addSubview(made);
        return made;
    }
    // A point of the label over the link of that range.
    static gfx::Point pointOnLink(YLAttributedLabel& view, fnd::TextRange range) {
        // Scans the label every two points, row by row from the top left, and stops at the first
        // hit. The answer lies two points right of that hit, past the link's left edge.
        // ADD_FAILURE doesn't stop the test, so a miss carries on with a default point.
        for (double y = 1; y < view.bounds().height(); y += 2)
            for (double x = 1; x < view.bounds().width(); x += 2)
                if (auto link = view.linkAtPoint({x, y}); link && link->range == range)
                    return {x + 2, y};
        ADD_FAILURE() << "no point on the link";
        return {};
    }
    static std::vector<gfx::RecordedOperation> draw(YLAttributedLabel& view, std::optional<Kind> kind = std::nullopt) {
        gfx::RecordingContext ctx(view.bounds().size);
        view.drawRect(ctx, view.bounds());
        return kind ? ctx.operationsOfKind(*kind) : ctx.operations();
    }
    static gfx::Size suggestedSize(const YLAttributedLabel& view, double width) {
        // Lays the text out apart from the label's own measuring, which gives the tests an
        // independent size to compare sizeThatFits with.
        gfx::TextLayoutOptions options;
        options.defaultFont = view.font();
        options.constraint = {width, 0};
        return gfx::AttributedTextLayout(view.attributedText(), options).size();
    }
    void touch(YLAttributedLabel& view, gfx::Point from, gfx::Point to) {
        // Calls the touch handlers directly, with no hit testing and no recogniser in between, so
        // only the label's touch path runs. Points come in label coordinates and are converted to
        // window ones.
        const ui::Event event;
        view.touchesBegan({ui::Touch{view.convertPointToView(from, nullptr), view.shared_from_this()}}, event);
        view.touchesEnded({ui::Touch{view.convertPointToView(to, nullptr), view.shared_from_this()}}, event);
    }
    static std::vector<std::string> opened() { return ui::Application::sharedApplication().openedURLs(); }

    ui::Ref<ui::Window> window;
};

TEST_F(YLAttributedLabelTest, TextLosesBlankEndsAndCarriageReturnsAndNoneLeavesItEmpty) {
    // The leading newline, space and CR LF go, as do the trailing newlines and space; the CR LF in
    // the middle becomes a single newline.
    auto view = label("\n \r\nfirst\r\nsecond\n\n ");
    EXPECT_EQ(view->text(), "first\nsecond");
    EXPECT_EQ(view->attributedText().string(), "first\nsecond");
    EXPECT_EQ(view->sizeThatFits({170, 1e9}).height, suggestedSize(*view, 170).height + 1);

    view->setText(std::nullopt);
    EXPECT_EQ(view->text(), "");
    EXPECT_TRUE(view->attributedText().empty());
    // Empty text measures zero by zero: the extra measuring point is not added here.
    EXPECT_EQ(view->sizeThatFits({170, 1e9}), (gfx::Size{0, 0}));
    EXPECT_TRUE(draw(*view).empty());
}

TEST_F(YLAttributedLabelTest, ALoneEmoticonDrawsOnlyItsPictureWhateverTheTextColour) {
    // The spaces around the emoticon are trimmed, which is why its picture can start at x 0.
    auto view = label("  /:)  ");
    view->setTextColor(gfx::Color::red());
    ASSERT_EQ(view->images().size(), 1u);
    const auto pictures = draw(*view, Kind::Image);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures.front().rect.size, (gfx::Size{32, 32}));
    EXPECT_EQ(pictures.front().rect.x(), 0);
    // Text may still be drawn for the emoticon, but it must be fully transparent although the
    // label's colour is red; the loop also passes when there is none.
    for (const auto& text : draw(*view, Kind::Text))
        EXPECT_EQ(text.state.fillColor.alpha(), 0) << text.text;
    // 32 wide and as high as its box, plus the measuring point.
    EXPECT_EQ(view->sizeThatFits({170, 1e9}), (gfx::Size{33, 33}));
}

TEST_F(YLAttributedLabelTest, MeasuringAddsOnePointAndBottomExtensionRoundsUp) {
    auto view = label("a line of text that wraps onto a second line here", {0, 0, 170, 10});
    const gfx::Size suggested = suggestedSize(*view, 170);
    EXPECT_EQ(view->sizeThatFits({170, 1e9}), (gfx::Size{suggested.width + 1, suggested.height + 1}));

    // The frame has exactly the needed height, so there is nothing to extend.
    view->setFrame({0, 0, 170, suggested.height});
    view->setExtendBottomToFit(true);
    EXPECT_EQ(view->drawingRect(), gfx::Rect(0, 0, 170, suggested.height));
    // 1.5 points are missing and the extension rounds up to 2: with a needed height of 36, the
    // frame is 34.5 high and the drawing rectangle 36.5.
    view->setFrame({0, 0, 170, suggested.height - 1.5});
    EXPECT_EQ(view->drawingRect(), gfx::Rect(0, 0, 170, suggested.height - 1.5 + 2));

    // Extension is switched off so that only centring moves the rectangle: 20 spare points leave
    // 10 above the text.
    view->setExtendBottomToFit(false);
    view->setCenterVertically(true);
    view->setFrame({0, 0, 170, suggested.height + 20});
    EXPECT_EQ(view->drawingRect().y(), 10);
}

TEST_F(YLAttributedLabelTest, AlignmentAndLineBreakValuesBecomeCoreTextOnes) {
    // Centre and right trade places, since the toolkit numbers them 1 and 2 and Core Text 2 and 1;
    // an unknown value such as -1 becomes 4, natural alignment.
    const std::vector<std::pair<int, int>> alignments{{0, 0}, {1, 2}, {2, 1}, {3, 3}, {4, 4}, {-1, 4}};
    for (auto [toolkit, coreText] : alignments)
        EXPECT_EQ(YLAttributedLabel::coreTextAlignment(toolkit), coreText) << toolkit;
    for (int mode = 0; mode <= 5; ++mode)
        EXPECT_EQ(YLAttributedLabel::coreTextLineBreakMode(mode), mode);
    // Values outside 0 to 5 fall back to 0, word wrapping.
    EXPECT_EQ(YLAttributedLabel::coreTextLineBreakMode(6), 0);
    EXPECT_EQ(YLAttributedLabel::coreTextLineBreakMode(-3), 0);
}

TEST_F(YLAttributedLabelTest, LinksAndPhoneNumbersAreFoundAndNumbersNeedDialling) {
    auto view = label("see www.example.com or call 13812345678");
    // Index 6 lies in the address, which covers 4 to 18, and index 30 in the number, which covers
    // 28 to 38; index 1 is in plain text.
    const auto link = view->linkAtCharacterIndex(6);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->type, YLLink::kTypeLink);
    EXPECT_EQ(link->url, "http://www.example.com");
    const auto phone = view->linkAtCharacterIndex(30);
    ASSERT_TRUE(phone);
    EXPECT_EQ(phone->type, YLLink::kTypePhoneNumber);
    EXPECT_EQ(phone->phoneNumber, "13812345678");
    EXPECT_FALSE(view->linkAtCharacterIndex(1));

    touch(*view, pointOnLink(*view, phone->range), pointOnLink(*view, phone->range));
    EXPECT_EQ(opened(), std::vector<std::string>{"tel:13812345678"});

    // The scheme is turned off before the second label is made, so its text is examined with
    // dialling unavailable.
    ui::Application::sharedApplication().setCanOpenScheme("tel", false);
    auto inert = label("call 13812345678");
    EXPECT_FALSE(inert->linkAtCharacterIndex(7));
    EXPECT_TRUE(inert->linkAtCharacterIndex(7) == std::nullopt);
    // Drawn in the text colour, not as a link.
    for (const auto& text : draw(*inert, Kind::Text))
        EXPECT_EQ(text.state.fillColor, inert->textColor()) << text.text;
}

TEST_F(YLAttributedLabelTest, ATouchFollowsItsLinkUnlessItMovedTenPointsOff) {
    auto view = label("open http://a.example.com/path now", {0, 0, 300, 60});
    const auto link = view->linkAtCharacterIndex(6);
    ASSERT_TRUE(link);
    const gfx::Point on = pointOnLink(*view, link->range);

    touch(*view, on, {on.x, on.y + 9.9});
    EXPECT_EQ(opened().size(), 1u) << "9.9 points counts as not moved";
    // The end is both too far away and off the link, so the count must stay at the 1 left by the
    // touch before.
    touch(*view, on, {on.x, on.y + 40});
    EXPECT_EQ(opened().size(), 1u) << "10 points or more off the link";
    const auto far = pointOnLink(*view, link->range);
    // 60 points is well beyond the slip limit, but the end is still on the same link, and that is
    // enough to follow it.
    touch(*view, {far.x, far.y}, {far.x + 60, far.y});
    EXPECT_EQ(opened().size(), 2u) << "ended on the same link";
    EXPECT_EQ(opened().back(), "http://a.example.com/path");
    EXPECT_FALSE(view->activeLink());
}

TEST_F(YLAttributedLabelTest, ARefusingDelegateStillSeesTheHighlight) {
    auto view = label("go to www.example.com");
    auto delegate = std::make_shared<RecordingDelegate>();
    delegate->follow = false;
    view->setDelegate(delegate);
    const auto link = view->linkAtCharacterIndex(8);
    ASSERT_TRUE(link);
    const gfx::Point on = view->convertPointToView(pointOnLink(*view, link->range), nullptr);

    const ui::Event event;
    // The touch is sent in two halves so that the label can be drawn while the link is active; the
    // delegate's refusal must not suppress the highlight.
    view->touchesBegan({ui::Touch{on, view}}, event);
    ASSERT_TRUE(view->activeLink());
    bool highlighted = false;
    for (const auto& fill : draw(*view, Kind::Fill))
        highlighted |= fill.state.fillColor == view->highlightedLinkColor();
    EXPECT_TRUE(highlighted);
    // Over the whole touch the delegate is asked once, its refusal keeps the URL closed, and the
    // active link is cleared all the same.
    view->touchesEnded({ui::Touch{on, view}}, event);
    EXPECT_EQ(delegate->asked.size(), 1u);
    EXPECT_TRUE(opened().empty());
    EXPECT_FALSE(view->activeLink());
}

TEST_F(YLAttributedLabelTest, ATapFollowsItsLinkOnceInEitherOrder) {
    auto view = label("go to www.example.com");
    auto delegate = std::make_shared<RecordingDelegate>();
    view->setDelegate(delegate);
    const auto link = view->linkAtCharacterIndex(8);
    ASSERT_TRUE(link);
    const gfx::Point on = view->convertPointToView(pointOnLink(*view, link->range), nullptr);

    // The toolkit's order: the recogniser between touch down and touch up; the delegate is told.
    ui::testing::tapAtPoint(*window, on);
    EXPECT_EQ(delegate->followed.size(), 1u);
    EXPECT_EQ(opened(), std::vector<std::string>{"http://www.example.com"});

    // The other order: the touch's end follows, the recogniser then finds nothing to do.
    const ui::Event event;
    view->touchesBegan({ui::Touch{on, view}}, event);
    view->touchesEnded({ui::Touch{on, view}}, event);
    // Relies on the tap recogniser being the first in the label's list.
    auto tap = std::dynamic_pointer_cast<ui::TapGestureRecognizer>(view->gestureRecognizers().front());
    tap->handleTap(1, 1, on);
    // One URL from the first tap and one from this touch; the late handleTap adds neither a URL
    // nor a delegate call.
    EXPECT_EQ(opened().size(), 2u);
    EXPECT_EQ(delegate->followed.size(), 1u);

    // A delegate that takes the tap opens nothing itself.
    delegate->takesTaps = true;
    ui::testing::tapAtPoint(*window, on);
    EXPECT_EQ(delegate->followed.size(), 2u);
    EXPECT_EQ(opened().size(), 2u);
}

TEST_F(YLAttributedLabelTest, OnlyCatchingTouchesOnLinksLetsTheRestThrough) {
    // Added first, so it lies under the label, which covers the same rectangle.
    auto behind = ui::View::create({0, 0, 300, 100});
    window->addSubview(behind);
    auto view = label("plain words then www.example.com");
    const auto link = view->linkAtCharacterIndex(20);
    ASSERT_TRUE(link);
    // The label's frame starts at (0, 0), so this point serves unchanged as a window coordinate
    // below.
    const gfx::Point on = pointOnLink(*view, link->range);
    EXPECT_EQ(window->hitTest({3, 5}, nullptr), view);
    view->setOnlyCatchTouchesOnLinks(true);
    EXPECT_EQ(window->hitTest({3, 5}, nullptr), behind);
    EXPECT_EQ(window->hitTest(on, nullptr), view);
}

}  // namespace
}  // namespace zm::msg
