/*
 * Checks how items measure themselves, how linear layouts place their children, how buttons take
 * looks for their states, and what a tap leads to. Layouts are mostly read from JSON and run
 * through place(), which measures, marks the layout as due and asks for its view; the view's
 * frames are then compared. Taps are sent straight to the control and show up as strings in the
 * recorder that the fixture installed. Tracked clicks are read back through a further probe click,
 * which itself becomes the last one recorded.
 */
#include "shopping/home/tests/HomeTestSupport.h"

#include "shopping/home/PageView.h"
#include "shopping/home/ZMLayouts.h"

#include "core/SystemHelper.h"
#include "core/ZMUserTrack.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/URLCache.h"
#include "platform/ui/StyledViews.h"
#include "platform/ui/Styles.h"

#include <array>

namespace {

using zm::ZMLayout;
using zm::ZMLinerLayout;
using zm::ZMViewItem;

class LayoutTest : public hometest::HomeTest {
protected:
    // Null when the document builds an object of another class.
    template <class T>
    rt::Ref<T> read(std::string_view document) {
        return std::dynamic_pointer_cast<T>(zm::pageview::toObject(json(document)));
    }
    // Measures a layout and places its children, as the renderer does.
    static rt::Ref<ui::View> place(ZMLayout& layout) {
        // Measuring comes first, since children are placed by their sizes. The mark is set by hand
        // so that a layout whose view already exists is placed again too.
        layout.sizeToFit();
        layout.setNeedLayout(true);
        return layout.view();
    }
    // The frame leaves out the element's margins, while size() includes them.
    static gfx::Rect frameOf(const rt::Ref<zm::ZMPageElement>& element) { return element->view()->frame(); }
    // The control the tracker last recorded a click on, seen from a probe click.
    static std::string lastTrackedControl() {
        // The reply to a click names in "arg2" the control clicked before it. Asking is therefore
        // a click as well: two calls in a row, with nothing tracked between them, answer
        // "Page_probe_probe".
        const auto probe = zm::ZMUserTrack::trackPageControlClicked(zm::ZMTrackPage("probe"), "probe");
        return probe["arg2"].stringValue();
    }
    void tap(const rt::Ref<ZMViewItem>& item) {
        auto control = std::dynamic_pointer_cast<ui::Control>(item->view());
        // Fails for items whose view is no control, such as labels. The assertion leaves only this
        // helper, and the calling test goes on.
        ASSERT_TRUE(control);
        control->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    }
};

TEST_F(LayoutTest, AViewItemOfFixedSizeKeepsItAndItsViewIsInsideTheMargins) {
    auto item = read<ZMViewItem>(R"({"ZMViewItem": {"_viewClass": "UIView", "_width": 100, "_height": 40,
        "_marginTop": 5, "_marginLeft": 5, "_marginBottom": 5, "_marginRight": 5}})");
    ASSERT_TRUE(item);
    item->sizeToFit();
    EXPECT_EQ(item->size(), (gfx::Size{100, 40}));
    // The margins are taken out of the given size and not added to it: 100 - 5 - 5 = 90 wide and
    // 40 - 5 - 5 = 30 high.
    EXPECT_EQ(item->view()->frame(), (gfx::Rect{5, 5, 90, 30}));
}

TEST_F(LayoutTest, ALabelMeasuresItsTextWithinItsLines) {
    auto item = read<ZMViewItem>(R"({"ZMViewItem": {"_viewClass": "UILabel", "text": "Fresh fruit of the season, every day",
        "font": "15", "numberOfLines": 1}})");
    ASSERT_TRUE(item);
    // The context size is the room offered to an item without a size of its own; here it limits
    // the text to a width of 300.
    item->setContextSize({300, 44});
    item->sizeToFit();
    const gfx::Font font = gfx::Font::systemFont(15);
    // The expected size comes from the text measuring function itself, held to one line, so the
    // test does not depend on the exact widths of the font's letters.
    const gfx::Size expected = gfx::sizeWithFontConstrainedToSize("Fresh fruit of the season, every day", font,
                                                                  {300, font.lineHeight()},
                                                                  gfx::LineBreakMode::TailTruncation);
    EXPECT_EQ(item->size(), expected);
    EXPECT_EQ(item->size().height, std::ceil(font.lineHeight()));

    auto empty = read<ZMViewItem>(R"({"ZMViewItem": {"_viewClass": "UILabel", "_marginLeft": 4}})");
    empty->sizeToFit();
    // Only the left margin is left in the size: 4 + 0 wide and 0 high.
    EXPECT_EQ(empty->size(), (gfx::Size{4, 0})) << "a label without text measures 0 x 0";

    // A class that cannot be found gives no view, but the item is still measured: the given width
    // of 30, and a height made of nothing but the top margin of 2.
    auto unknown = read<ZMViewItem>(R"({"ZMViewItem": {"_viewClass": "NoView", "_width": 30, "_marginTop": 2}})");
    unknown->sizeToFit();
    EXPECT_FALSE(unknown->view());
    EXPECT_EQ(unknown->size(), (gfx::Size{30, 2}));
}

TEST_F(LayoutTest, FillParentTakesWhatTheEarlierChildrenLeft) {
    auto layout = read<ZMLinerLayout>(R"({"ZMLinerLayout": {"_width": 300, "_height": 44, "_viewItems": [
        {"ZMViewItem": {"_viewClass": "UIView", "_width": 100, "_height": 20}},
        {"ZMViewItem": {"_viewClass": "UIView", "_width": "fill_parent", "_height": 20}}]}})");
    ASSERT_TRUE(layout);
    place(*layout);
    const auto children = layout->viewItems();
    ASSERT_EQ(children.size(), 2u);
    // The first child uses 100 of 300, so 200 are left, and the second starts where the first
    // ends.
    EXPECT_EQ(children[1]->size().width, 200);
    EXPECT_EQ(frameOf(children[1]), (gfx::Rect{100, 0, 200, 20}));

    // With only one of the two extents given, "fill_parent" is not used for the layout itself, and
    // its single child decides both.
    auto fromChildren = read<ZMLinerLayout>(R"({"ZMLinerLayout": {"_width": "fill_parent", "_viewItems": [
        {"ZMViewItem": {"_viewClass": "UIView", "_width": 50, "_height": 20}}]}})");
    fromChildren->sizeToFit();
    EXPECT_EQ(fromChildren->size(), (gfx::Size{50, 20})) << "one given extent: both come from the content";
}

TEST_F(LayoutTest, GravityPlacesTheChildrenAsAGroupAndAlignsEachAcross) {
    struct Case {
        const char* name;
        int orientation, gravity;
        gfx::Size view;
        std::vector<gfx::Size> children;
        std::vector<gfx::Point> origins;
    };
    // Along the layout's direction the children move as one group, across it each one alone. In
    // the first case the group is 40 high and starts at (100 - 40) / 2 = 30, and each child stands
    // at (300 - 100) / 2 = 100. In the second the group is 150 wide and starts at 320 - 150 = 170,
    // while the bottoms meet at 44: 44 - 20 = 24 and 44 - 30 = 14. A gravity that is not known
    // packs the children from the top left corner.
    const Case cases[] = {
        {"column centre", 1, 2, {300, 100}, {{100, 20}, {100, 20}}, {{100, 30}, {100, 50}}},
        {"row bottom right", 0, 8, {320, 44}, {{100, 20}, {50, 30}}, {{170, 24}, {270, 14}}},
        {"row top right", 0, 1, {320, 44}, {{100, 20}, {50, 30}}, {{170, 0}, {270, 0}}},
        {"column centre left", 1, 3, {300, 100}, {{100, 20}, {50, 20}}, {{0, 30}, {0, 50}}},
        {"row unknown gravity", 0, 12, {320, 44}, {{100, 20}, {50, 30}}, {{0, 0}, {100, 0}}},
    };
    for (const Case& c : cases) {
        auto layout = std::make_shared<ZMLinerLayout>();
        layout->setOrientation(c.orientation);
        layout->setGravity(c.gravity);
        // The size is set and not measured, so the free room is just what the case says. This is
        // why place() is not used here.
        layout->setSize(c.view);
        std::vector<rt::Ref<zm::ZMPageElement>> items;
        for (gfx::Size size : c.children) {
            auto item = std::make_shared<ZMViewItem>();
            item->setViewClass("UIView");
            item->setViewAttributes({{"_width", fnd::Value(size.width)}, {"_height", fnd::Value(size.height)}});
            // The layout is not measured in this test, so each child has to be measured on its own
            // before it is placed.
            item->sizeToFit();
            items.push_back(item);
        }
        layout->setViewItems(items);
        // Asking for the view is what places the children.
        layout->view();
        for (std::size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(frameOf(items[i]).origin, c.origins[i]) << c.name << " child " << i;
    }
}

TEST_F(LayoutTest, WithoutGravityChildrenStandAtTheirOwnMargins) {
    auto layout = read<ZMLinerLayout>(R"({"ZMLinerLayout": {"_viewItems": [
        {"ZMViewItem": {"_viewClass": "UIView", "_width": 40, "_height": 20, "_marginLeft": 5, "_marginTop": 3}},
        {"ZMViewItem": {"_viewClass": "UIView", "_width": 60, "_height": 20, "_marginLeft": 5, "_marginTop": 7}},
        "not an item"]}})");
    ASSERT_TRUE(layout);
    place(*layout);
    const auto children = layout->viewItems();
    // The string among the children is dropped without disturbing the others.
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(frameOf(children[0]), (gfx::Rect{5, 3, 35, 17}));
    // The first child takes 40 with its margin included, so the second starts at 40 + 5 = 45 and
    // is 60 - 5 = 55 wide. Top margins count for each child alone: 7 down, 20 - 7 = 13 high.
    EXPECT_EQ(frameOf(children[1]), (gfx::Rect{45, 7, 55, 13}));
    // Widths add up, 40 + 60 = 100, while the height is that of the tallest child.
    EXPECT_EQ(layout->size(), (gfx::Size{100, 20}));
    EXPECT_EQ(layout->view()->subviews().size(), 2u);
}

TEST_F(LayoutTest, APlainBackgroundColourShowsOnlyWithAStyle) {
    // "_size" gives both extents in one string, so the view can be asked for without measuring
    // first.
    auto plain = read<ZMLayout>(R"({"ZMLayout": {"_size": "{100, 20}", "backgroundColor": "red"}})");
    EXPECT_EQ(plain->view()->backgroundColor(), gfx::Color::clear());
    auto styled = read<ZMLayout>(R"({"ZMLayout": {"_size": "{100, 20}", "backgroundColor": "red",
        "style": {"SolidBorderStyle": {"color": "blue"}}}})");
    EXPECT_EQ(styled->view()->backgroundColor(), gfx::Color::red());
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::StyledView>(styled->view())->style());
    EXPECT_EQ(styled->view()->frame(), (gfx::Rect{0, 0, 100, 20}));
}

TEST_F(LayoutTest, ReplacingChildrenReplacesTheirViewsInPlace) {
    auto layout = read<ZMLinerLayout>(R"({"ZMLinerLayout": {"_viewItems": [{"ZMViewItem": {"_viewClass": "UIView",
        "_width": 10, "_height": 10}}], "_backgroundViewItem": {"ZMViewItem": {"_viewClass": "UIView"}}}})");
    auto view = place(*layout);
    EXPECT_EQ(view->subviews().size(), 2u) << "background and child";
    auto a = std::make_shared<ZMViewItem>();
    a->setViewClass("UILabel");
    auto b = std::make_shared<ZMViewItem>();
    b->setViewClass("UIView");
    // The views change at once on the view already handed out, with no second place(). Only the
    // placing is still due, which is what needLayout() tells.
    layout->setViewItems({a, b});
    ASSERT_EQ(view->subviews().size(), 2u);
    EXPECT_EQ(view->subviews()[0], a->view());
    EXPECT_TRUE(layout->needLayout());
}

// A row that counts how often it is measured and placed.
class CountedRow : public ZMLinerLayout {
public:
    // Counts and then hands on to the real method, so a counted row behaves like a plain one.
    void sizeToFit() override {
        ++measured;
        ZMLinerLayout::sizeToFit();
    }
    void layoutViewItems() override {
        ++placed;
        ZMLinerLayout::layoutViewItems();
    }
    // Shared by all rows, so the counts have to go back to 0 before each column is built.
    static inline long measured = 0;
    static inline long placed = 0;
};

// Adds up the layout passes of all views below the given one, at any depth. The given view's own
// passes are left out: they belong to the column and would spoil a count per row.
long layoutPassesBelow(const ui::View& view) {
    long passes = 0;
    for (const auto& sub : view.subviews())
        passes += sub->layoutCount() + layoutPassesBelow(*sub);
    return passes;
}

TEST_F(LayoutTest, PlacingAColumnDoesTheSameWorkForEachRowWhateverItsLength) {
    // Per row: measures, placements and view layout passes, for a short and a long column.
    auto workPerRow = [this](int rows) {
        // Left from the run before, these counts would be added to this column's.
        CountedRow::measured = CountedRow::placed = 0;
        auto column = read<ZMLinerLayout>(R"({"ZMLinerLayout": {"_orientation": 1, "_width": 320}})");
        std::vector<rt::Ref<zm::ZMPageElement>> children;
        for (int i = 0; i < rows; ++i) {
            auto row = std::make_shared<CountedRow>();
            row->setGravity(3);
            row->setViewAttributes(json(R"({"_width": "fill_parent", "_height": 44})").dictionaryValue());
            row->setViewItems({read<ZMViewItem>(R"({"ZMViewItem": {"_viewClass": "UIImageView", "_width": 40, "_height": 40}})"),
                               read<ZMViewItem>(R"({"ZMViewItem": {"_viewClass": "UILabel", "text": "Goods", "font": "15"}})")});
            children.push_back(row);
        }
        column->setViewItems(std::move(children));
        auto view = place(*column);
        // Runs the updates that are still pending, so that their layout passes are in the count
        // read below.
        ui::View::flushPendingUpdates();
        EXPECT_EQ(view->subviews().size(), static_cast<std::size_t>(rows));
        return std::array<double, 3>{double(CountedRow::measured) / rows, double(CountedRow::placed) / rows,
                                     double(layoutPassesBelow(*view)) / rows};
    };
    const auto shortColumn = workPerRow(10);
    EXPECT_EQ(shortColumn[0], 1) << "each row measured once";
    EXPECT_EQ(shortColumn[1], 1) << "each row placed once";
    // Exact equality catches both kinds of extra work. If each added row measured the earlier ones
    // again, 10 rows would give 5.5 measures per row and 400 rows 200.5; a single extra pass for
    // the whole column would already give 1.1 against 1.0025.
    EXPECT_EQ(workPerRow(400), shortColumn) << "measures, placements, layout passes per row";
}

// The inner row keeps its size of 320 x 44 whatever its label says, so an unchanged size must not
// be taken as a reason to leave its children where they were.
TEST_F(LayoutTest, MeasuringANestedRowAgainPlacesItsChildrenAgain) {
    auto column = read<ZMLinerLayout>(R"({"ZMLinerLayout": {"_orientation": 1, "_width": 320, "_viewItems": [
        {"ZMLinerLayout": {"_width": "fill_parent", "_height": 44, "_viewItems": [
            {"ZMViewItem": {"_viewClass": "UILabel", "text": "Tea", "font": "15", "numberOfLines": 1}},
            {"ZMViewItem": {"_viewClass": "UIView", "_width": 20, "_height": 20}}]}}]}})");
    ASSERT_TRUE(column);
    place(*column);
    auto row = std::dynamic_pointer_cast<ZMLayout>(column->viewItems().at(0));
    ASSERT_TRUE(row);
    const auto label = std::dynamic_pointer_cast<ui::Label>(row->viewItems().at(0)->view());
    ASSERT_TRUE(label);
    const double before = frameOf(row->viewItems().at(1)).x();
    // Set on the view itself and not through the item, so only measuring again can find out that
    // the text has grown.
    label->setText("Green tea from the hills, picked in spring");
    place(*column);
    // Neither child has margins, so the square begins exactly where the label ends.
    EXPECT_EQ(frameOf(row->viewItems().at(1)).x(), frameOf(row->viewItems().at(0)).maxX())
        << "the square follows the longer text";
    EXPECT_GT(frameOf(row->viewItems().at(1)).x(), before);
}

// The keys in the three dictionaries are the states as numbers, "0" for normal and "1" for
// highlighted. The entry for "4" is a word and not a style, and it does not keep the other states
// from getting theirs.
TEST_F(LayoutTest, StyledButtonsTakeTheirStatesStylesImagesAndTitles) {
    auto item = read<ZMViewItem>(R"({"ZMViewItem": {"_viewClass": "StyledButton", "_url": "http://x/",
        "buttonStyles": {"0": {"SolidFillStyle": {"color": "red"}}, "1": {"SolidFillStyle": {"color": "blue"}}, "4": "plain"},
        "buttonImages": {"0": "http://x/n.png", "1": "http://x/h.png"}, "buttonTitles": {"1": "Pressed"}}})");
    auto button = std::dynamic_pointer_cast<ui::StyledButton>(item->view());
    ASSERT_TRUE(button);
    auto normal = std::dynamic_pointer_cast<ui::SolidFillStyle>(button->styleForState(ui::ControlStateNormal));
    auto pressed = std::dynamic_pointer_cast<ui::SolidFillStyle>(button->styleForState(ui::ControlStateHighlighted));
    ASSERT_TRUE(normal && pressed);
    EXPECT_EQ(normal->color, gfx::Color::red());
    EXPECT_EQ(pressed->color, gfx::Color::blue());
    EXPECT_EQ(button->imageForState(ui::ControlStateHighlighted), "http://x/h.png");
    EXPECT_EQ(button->titleForState(ui::ControlStateHighlighted), "Pressed");
    // A title given for the highlighted state alone does not spread to the normal one.
    EXPECT_EQ(button->titleForState(ui::ControlStateNormal), "");
}

TEST_F(LayoutTest, PlatformButtonsTakeTheirNormalStatePicturesFromTheURLCache) {
    // Four bytes for each of the 4 x 4 pixels.
    auto picture = gfx::Image::create(4, 4, std::vector<std::uint8_t>(4 * 4 * 4, 255));
    ASSERT_TRUE(picture);
    // Stored before the view is built, because the button takes its pictures from the cache at
    // that time.
    ui::URLCache::shared()->storeImage(picture, "http://p/bg.png");
    auto item = read<ZMViewItem>(R"({"ZMViewItem": {"_viewClass": "UIButton", "backgroundImage": "http://p/bg.png",
        "image": "http://p/missing.png"}})");
    auto button = std::dynamic_pointer_cast<ui::Button>(item->view());
    ASSERT_TRUE(button);
    // The very image that was stored, not one that looks the same.
    EXPECT_EQ(button->backgroundImageForState(ui::ControlStateNormal), picture);
    EXPECT_FALSE(button->imageForState(ui::ControlStateNormal)) << "not in the cache: no picture";
}

TEST_F(LayoutTest, TapsOpenTheirURLAndAreTrackedOnlyWithBothCodes) {
    auto item = read<ZMViewItem>(R"({"ZMViewItem": {"_viewClass": "UIButton", "_url": "http://x/a", "_trackCode": "banner"}})");
    // Tracking takes two codes: the item's own from its document, and the page's, which is handed
    // to it here.
    item->setPageTrackCodeOfViewItems("home");
    // Makes the probe the last recorded click, so that the name read after the tap can only come
    // from the tap.
    lastTrackedControl();
    tap(item);
    EXPECT_EQ(actions->calls, (std::vector<std::string>{"open http://x/a"}));
    EXPECT_EQ(lastTrackedControl(), "Page_home_banner");

    auto untracked = read<ZMViewItem>(R"({"ZMViewItem": {"_viewClass": "UIButton", "_url": "http://x/b"}})");
    untracked->setPageTrackCodeOfViewItems("home");
    tap(untracked);
    // The answer is the probe from the check before, since the tap between them recorded nothing.
    // The URL is opened all the same.
    EXPECT_EQ(lastTrackedControl(), "Page_probe_probe") << "no track code: nothing recorded";
    EXPECT_EQ(actions->calls.back(), "open http://x/b");

    auto label = read<ZMViewItem>(R"({"ZMViewItem": {"_viewClass": "UILabel", "_url": "http://x/c", "text": "t"}})");
    EXPECT_FALSE(std::dynamic_pointer_cast<ui::Control>(label->view())) << "a label never reacts to taps";
    auto noURL = read<ZMViewItem>(R"({"ZMViewItem": {"_viewClass": "UIButton"}})");
    tap(noURL);
    // A button without a URL takes the tap and asks for nothing, so the count stays at 2.
    EXPECT_EQ(actions->calls.size(), 2u);
}

// Only the exact spelling "talkTo" starts a chat, with the rest of the URL as the nick. Any other
// spelling counts as an ordinary URL and is opened unchanged.
TEST_F(LayoutTest, ChatSchemesAreMatchedWithTheirCase) {
    auto chat = read<ZMViewItem>(R"({"ZMViewItem": {"_viewClass": "UIButton", "_url": "talkTo://abc"}})");
    auto other = read<ZMViewItem>(R"({"ZMViewItem": {"_viewClass": "UIButton", "_url": "TalkTo://abc"}})");
    EXPECT_TRUE(chat->isQuilloTalkAction());
    EXPECT_FALSE(other->isQuilloTalkAction());
    tap(chat);
    tap(other);
    EXPECT_EQ(actions->calls, (std::vector<std::string>{"chat abc", "open TalkTo://abc"}));
    actions->messagingLoggingIn = true;
    tap(chat);
    // The tap is neither kept for later nor opened as a URL.
    EXPECT_EQ(actions->calls.size(), 2u) << "dropped while messaging logs in";
}

TEST_F(LayoutTest, LoginGatedURLsOpenOnlyAfterASuccessfulLogin) {
    auto item = read<ZMViewItem>(R"({"ZMViewItem": {"_viewClass": "UIButton", "_url": "http://x/orders", "_isNeedLogin": true}})");
    tap(item);
    EXPECT_EQ(actions->calls, (std::vector<std::string>{"login"}));
    // The cancelled attempt leaves nothing behind, so the next tap asks for a login again.
    actions->pendingLogin = nullptr;  // cancelled: nothing more happens
    tap(item);
    ASSERT_TRUE(actions->pendingLogin);
    // The session is there before the callback runs, in the order of a real login; the callback
    // then opens the URL that was tapped.
    logIn("amy");
    actions->pendingLogin();
    EXPECT_EQ(actions->calls, (std::vector<std::string>{"login", "login", "open http://x/orders"}));
    tap(item);
    EXPECT_EQ(actions->calls.back(), "open http://x/orders") << "logged in: at once";
}

// Two things are needed, the setting and a camera, and they are switched on one after the other to
// show that the setting alone is not enough.
TEST_F(LayoutTest, PictureSearchItemsAreDisabledWithoutTheirMeans) {
    rt::Ref<ZMViewItem> item;
    auto scan = [&] {
        // Each call builds a new item and view, so the conditions are looked at afresh. The item
        // is kept in the outer variable so that it is still alive when its control is tapped after
        // the lambda has returned.
        item = read<ZMViewItem>(R"({"ZMViewItem": {"_viewClass": "UIButton", "_url": "bookCoverScan://go"}})");
        return std::dynamic_pointer_cast<ui::Control>(item->view());
    };
    EXPECT_FALSE(scan()->isEnabled()) << "configuration off";
    (void)fnd::UserDefaults::standardUserDefaults().setObjectForKey(fnd::Value("true"), "appconfig_enable_camera_search");
    EXPECT_FALSE(scan()->isEnabled()) << "no camera";
    actions->cameraAvailable = true;
    auto enabled = scan();
    EXPECT_TRUE(enabled->isEnabled());
    enabled->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(actions->calls, (std::vector<std::string>{"camera"}));

    auto qr = read<ZMViewItem>(R"({"ZMViewItem": {"_viewClass": "UIButton", "_url": "qrcode://scan"}})");
    // Whether codes can be scanned depends on the system the test runs on, so the button is
    // compared with the helper's answer and not with a fixed value.
    EXPECT_EQ(std::dynamic_pointer_cast<ui::Control>(qr->view())->isEnabled(), zm::SystemHelper::isSupportQRCode());
}

}  // namespace
