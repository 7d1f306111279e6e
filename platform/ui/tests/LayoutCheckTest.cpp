// The layout check on small screens made for each fault, and on screens that look the same to a careless
// rule but are sound (a truncated title in its one line, a title on its own button, a row scrolled away).

#include "platform/ui/LayoutCheck.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/StyledViews.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using ui::LayoutFault;

// Hands the label back after adding it, so a case can chain one more setting (clip mode, line
// count, font, alpha) onto the same statement; the check runs only after the whole case is built.
ui::Ref<ui::Label> addLabel(ui::View& into, const std::string& text, gfx::Rect frame) {
    auto label = ui::Label::create(frame);
    label->setText(text);
    into.addSubview(label);
    return label;
}

// Makes a RoundedRect button, which draws its own shape. The case about a button that draws
// nothing builds a Custom one by hand instead.
ui::Ref<ui::Button> addButton(ui::View& into, const std::string& title, gfx::Rect frame) {
    auto button = ui::Button::buttonWithType(ui::ButtonType::RoundedRect);
    button->setTitle(title);
    button->setFrame(frame);
    into.addSubview(button);
    return button;
}

// A plain view with a light grey fill. It is a bare View, which is why a text hidden by it is
// expected to be reported as "under View".
ui::Ref<ui::View> addCover(ui::View& into, gfx::Rect frame) {
    auto cover = ui::View::create(frame);
    cover->setBackgroundColor(gfx::Color::white(0.9));
    into.addSubview(cover);
    return cover;
}

// Frame and content size are given apart because the cases turn on their difference: content of
// the frame's own height leaves nothing to scroll, while 2000 points in 431 leave 1569.
ui::Ref<ui::ScrollView> addScroll(ui::View& into, gfx::Rect frame, gfx::Size content) {
    auto scroll = ui::ScrollView::create(frame);
    scroll->setContentSize(content);
    into.addSubview(scroll);
    return scroll;
}

// Takes y 431 to 480 over a width of 320. Rows and buttons in the cases are placed against these
// numbers, so moving the bar changes what they test.
ui::Ref<ui::TabBar> addTabBar(ui::View& into) {
    auto bar = ui::TabBar::create({0, 431, 320, 49});
    bar->setBackgroundColor(gfx::Color::black());
    into.addSubview(bar);
    return bar;
}

// Fills all bytes with 255, then sets the first of every four to 40, which gives one opaque
// colour. Only the picture's size matters to the cases.
gfx::ImageRef solidPicture(int w, int h) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4), 255);
    for (std::size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = 40;
    return gfx::Image::create(w, h, std::move(rgba));
}

// Gives a test a window holding one white screen. Both tests replace that screen for each case, so
// nothing one case adds is left for the next.
class LayoutCheckTest : public ui::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = makeWindow();
        screen = ui::View::create(window->bounds());
        screen->setBackgroundColor(gfx::Color::whiteColor());
        window->addSubview(screen);
    }
    // Checks the window from its root, not just the current screen, and returns each report as its
    // text line.
    std::vector<std::string> lines() {
        std::vector<std::string> found;
        for (const ui::LayoutReport& report : ui::checkLayout(*window))
            found.push_back(report.line());
        return found;
    }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::View> screen;
};

// Ends every line with a newline, so the result is empty exactly when there are no reports, and a
// failure prints them all.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines)
        out += line + "\n";
    return out;
}

// Each case must raise its own fault and no other. When adding one, keep the rest of its screen
// free of side faults, or the count of one fails.
TEST_F(LayoutCheckTest, EachFaultIsReportedOnceOnAScreenMadeForIt) {
    struct Case {
        const char* name;
        std::function<void(ui::View&)> build;
        const char* line;  // the start of the one report expected
        const char* detail;
    } cases[] = {
        {"a character no face draws",
         [](ui::View& s) { addLabel(s, "\u540D\u5B57\u0378", {20, 100, 200, 21}); },
         "glyphs Label \"\u540D\u5B57\u0378\"", "U+0378 cannot be drawn"},
        {"cut with no mark",
         [](ui::View& s) {
             // Clip ends the text at the frame's edge without an ellipsis, and that missing mark
             // is what the expected detail speaks of.
             addLabel(s, "\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D\u4E03\u516B", {20, 100, 60, 21})
                 ->setLineBreakMode(gfx::LineBreakMode::Clip);
         },
         "cut Label", "cut without a mark"},
        {"a tall card showing one truncated line",
         [](ui::View& s) { addLabel(s, std::string(300, 'x'), {10, 60, 300, 355}); },
         "cut Label", "1 of 9 lines shown in room for 17"},
        {"a tall card showing one truncated line of rich text",
         [](ui::View& s) {
             // Same frame and same 300 letters as the plain card before it, but bold and set as
             // HTML. The expected numbers differ (10 lines and room for 16, against 9 and 17), so
             // the two details are not interchangeable.
             auto label = ui::StyledLabel::create({10, 60, 300, 355});
             label->setHtml("<b>" + std::string(300, 'x') + "</b>");
             s.addSubview(label);
         },
         "cut StyledLabel", "1 of 10 lines shown in room for 16"},
        {"unlimited lines in too little room",
         [](ui::View& s) { addLabel(s, std::string(300, 'x'), {10, 60, 300, 42})->setNumberOfLines(0); },
         "cut Label", "2 of 9 lines shown in 42 points"},
        {"a time run into an airport",
         [](ui::View& s) {
             // The first frame runs from x 20 to 80 and the second starts at 50 on the same row,
             // so they share 30 points. The report is expected to name the label added first.
             addLabel(s, "13:30", {20, 100, 60, 21});
             addLabel(s, "\u8427\u5C71\u56FD\u9645\u673A\u573A", {50, 100, 120, 21});
         },
         "overlap Label \"13:30\"", "texts drawn over each other"},
        {"a price over a chevron",
         [](ui::View& s) {
             // The cell is laid out with its accessory before the label goes in. The label then
             // runs to x 310 in a cell 320 wide, reaching the indicator at the right.
             auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "row");
             cell->setFrame({0, 100, 320, 44});
             cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
             s.addSubview(cell);
             cell->layoutIfNeeded();
             addLabel(*cell->contentView(), "\u8FD0\u8D39 12", {250, 12, 60, 20});
         },
         "overlap Label \"\u8FD0\u8D39 12\"", "text over a control's drawing"},
        {"an amount button over the next step",
         [](ui::View& s) {
             // The first button ends at y 344 and the second starts at 340, so four shared points
             // are enough for a report.
             addButton(s, "50\u5143", {20, 300, 80, 44});
             addButton(s, "\u4E0B\u4E00\u6B65", {20, 340, 280, 44});
         },
         "overlap Button \"50\u5143\"", "controls drawn over each other"},
        {"a notice drawn over a hint",
         [](ui::View& s) {
             // The hint, y 200 to 221, lies wholly inside the cover's 180 to 240. The cover is
             // added later, so it is drawn on top.
             addLabel(s, "\u5411\u5DE6\u6ED1\u52A8\u67E5\u770B", {20, 200, 200, 21});
             addCover(s, {0, 180, 320, 60});
         },
         "unseen Label \"\u5411\u5DE6\u6ED1\u52A8\u67E5\u770B\"", "under View"},
        {"a button under the tab bar",
         [](ui::View& s) {
             // The button, y 440 to 470, is inside the bar's strip and added before it. The
             // expected report names the Label that shows the title, not the Button around it.
             addButton(s, "\u63D0\u4EA4", {20, 440, 280, 30});
             addTabBar(s);
         },
         "unseen Label \"\u63D0\u4EA4\"", "under TabBar"},
        {"a row past the content's end",
         [](ui::View& s) {
             // Content and frame are both 200 high, so no scrolling can bring up a row that starts
             // at y 260.
             auto scroll = addScroll(s, {0, 0, 320, 200}, {320, 200});
             addLabel(*scroll, "\u6700\u540E\u4E00\u884C", {20, 260, 200, 21});
         },
         "unseen Label \"\u6700\u540E\u4E00\u884C\"", "outside what its scroll view can show up and down"},
        {"a last row kept under the tab bar",
         [](ui::View& s) {
             // With content as high as the frame and no inset, the row at y 450 to 471 cannot
             // leave the bar's strip. The sound case with a 49-point inset differs from this one
             // only in that inset.
             auto scroll = addScroll(s, {0, 0, 320, 480}, {320, 480});
             addLabel(*scroll, "\u6700\u540E\u4E00\u884C", {20, 450, 200, 21});
             addTabBar(s);
         },
         "unseen Label \"\u6700\u540E\u4E00\u884C\"", "under TabBar"},
        {"an 8-point view showing a piece of a large picture",
         [](ui::View& s) {
             // Center draws the picture at its own size without scaling, so 200x200 is clipped to
             // an 8x8 piece.
             auto image = ui::ImageView::create({100, 100, 8, 8});
             image->setContentMode(gfx::ContentMode::Center);
             image->setImage(solidPicture(200, 200));
             s.addSubview(image);
         },
         "picture ImageView", "drawn 200x200 in a view of 8x8"},
        {"page dots over a list's last row, which cannot scroll clear of them",
         [](ui::View& s) {
             // The content does not scroll, and the row at y 405 to 425 meets the dots' strip at
             // 402 to 422 in the middle of the width.
             auto scroll = addScroll(s, {0, 0, 320, 431}, {320, 431});
             addLabel(*scroll, "\u6700\u540E\u4E00\u884C", {120, 405, 80, 20});
             auto dots = ui::PageControl::create({0, 402, 320, 20});
             dots->setNumberOfPages(3);
             s.addSubview(dots);
         },
         "dots PageControl", "page dots over Label \"\u6700\u540E\u4E00\u884C\""},
        {"page dots over the prices",
         [](ui::View& s) {
             // No scroll view here at all: the price stays under the dots. The same two frames
             // with the price in a long scroll view are a sound case below.
             addLabel(s, "\u00A5128.00", {140, 400, 80, 20});
             auto dots = ui::PageControl::create({0, 398, 320, 20});
             dots->setNumberOfPages(3);
             s.addSubview(dots);
         },
         "dots PageControl", "page dots over Label \"\u00A5128.00\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen = ui::View::create(window->bounds());
        screen->setBackgroundColor(gfx::Color::whiteColor());
        // Walks a copy of the list, so taking views out of the window cannot disturb the loop. On
        // the first turn this also removes the screen SetUp made.
        for (const auto& sub : std::vector<ui::Ref<ui::View>>(window->subviews()))
            sub->removeFromSuperview();
        window->addSubview(screen);
        c.build(*screen);
        const auto found = lines();
        // Stops the whole test on a wrong count, because the next lines read the first report.
        ASSERT_EQ(found.size(), 1u) << joined(found);
        // rfind with position 0 can match only at the start, so this tests a prefix; the detail
        // below may stand anywhere in the line.
        EXPECT_EQ(found[0].rfind(c.line, 0), 0u) << found[0];
        EXPECT_NE(found[0].find(c.detail), std::string::npos) << found[0];
    }
}

// Most of these screens sit close to a reported one and differ in the point that makes them sound,
// so a rule made stricter for one list should be tried against the other.
TEST_F(LayoutCheckTest, SoundScreensThatLookAlikeAreNotReported) {
    struct Case {
        const char* name;
        std::function<void(ui::View&)> build;
    } cases[] = {
        {"a long title truncated in its one line",
         [](ui::View& s) { addLabel(s, std::string(80, 'x'), {20, 100, 100, 21}); }},
        {"rich text limited to the lines its card has room for",
         [](ui::View& s) {
             // The text needs more lines than three, but three is the limit the label was given
             // and not a lack of room, so what is left out is no fault.
             auto label = ui::StyledLabel::create({10, 60, 300, 61});
             label->setNumberOfLines(3);
             label->setHtml(std::string(300, 'x'));
             s.addSubview(label);
         }},
        {"wrapped lines that all fit",
         [](ui::View& s) { addLabel(s, std::string(60, 'x'), {20, 100, 100, 200})->setNumberOfLines(0); }},
        {"titles on their own buttons, side by side",
         [](ui::View& s) {
             // The first button ends at x 120 where the second begins: touching edges share no
             // area. Each title also lies on its own button without counting as an overlap.
             addButton(s, "\u53D6\u6D88", {20, 300, 100, 44});
             addButton(s, "\u786E\u5B9A", {120, 300, 100, 44});
         }},
        {"a row-wide button that draws nothing over the row's texts",
         [](ui::View& s) {
             // The button covers the label's whole frame and lies above it, but with no title,
             // picture or background it hides nothing.
             addLabel(s, "\u6536\u8D27\u5730\u5740", {20, 100, 200, 21});
             auto row = ui::Button::buttonWithType(ui::ButtonType::Custom);
             row->setFrame({0, 90, 320, 44});
             s.addSubview(row);
         }},
        {"rows scrolled away that a finger brings back",
         [](ui::View& s) {
             // The offset can reach 2000 - 431 = 1569. There the last row shows at y 401 to 422,
             // just above the bar, and at offset 0 the first row is back.
             auto scroll = addScroll(s, {0, 0, 320, 431}, {320, 2000});
             addLabel(*scroll, "\u7B2C\u4E00\u884C", {20, 10, 200, 21});
             addLabel(*scroll, "\u6700\u540E\u4E00\u884C", {20, 1970, 200, 21});
             scroll->setContentOffset({0, 600});
             addTabBar(s);
         }},
        {"a last row the content inset lifts above the tab bar",
         [](ui::View& s) {
             // The bottom inset allows 49 points of scrolling though content and frame are equal:
             // the row moves from y 450 to 401 and ends at 422, clear of the bar at 431.
             auto scroll = addScroll(s, {0, 0, 320, 480}, {320, 480});
             scroll->setContentInset({0, 0, 49, 0});
             addLabel(*scroll, "\u6700\u540E\u4E00\u884C", {20, 450, 200, 21});
             addTabBar(s);
         }},
        {"a picture filling its view",
         [](ui::View& s) {
             // Filling 300x100 with a square picture scales it to 300x300, so two thirds are cut
             // off. That is how this mode works, unlike the unscaled piece in the 8-point view.
             auto image = ui::ImageView::create({10, 10, 300, 100});
             image->setContentMode(gfx::ContentMode::ScaleAspectFill);
             image->setImage(solidPicture(100, 100));
             s.addSubview(image);
         }},
        {"page dots over a banner's picture",
         [](ui::View& s) {
             // The dots take the banner's last 20 points. Dots over a text are reported, dots over
             // a picture are not.
             auto image = ui::ImageView::create({0, 0, 320, 120});
             image->setImage(solidPicture(320, 120));
             s.addSubview(image);
             auto dots = ui::PageControl::create({0, 100, 320, 20});
             dots->setNumberOfPages(4);
             s.addSubview(dots);
         }},
        {"a label padded with blanks around the field between its words",
         [](ui::View& s) {
             // The frames overlap, but the field, x 30 to 130, sits in the run of blanks, so the
             // check has to go by where the words are drawn. The font size sets how wide that gap
             // is.
             addLabel(s, "\u8FFD                          \u671F", {10, 385, 140, 45})
                 ->setFont(gfx::Font::systemFont(15));
             auto field = ui::TextField::create({30, 395, 100, 25});
             field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
             s.addSubview(field);
         }},
        {"a pull-up footer below a long list's end",
         [](ui::View& s) {
             // The footer starts 10 points past the content's end, like the reported row, but this
             // list is 1000 points long in a 431-point view and does scroll.
             auto scroll = addScroll(s, {0, 0, 320, 431}, {320, 1000});
             addLabel(*scroll, "\u4E0A\u62C9\u53EF\u4EE5\u52A0\u8F7D", {0, 1010, 320, 20});
         }},
        {"a next step's page over the whole form",
         [](ui::View& s) {
             // The cover hides the label as completely as the notice hides its hint, but it
             // reaches from y 64 to 480 over the full width, as a page of its own.
             addLabel(s, "\u8D26\u6237\u540D", {20, 100, 200, 21});
             addCover(s, {0, 64, 320, 416});
         }},
        {"page dots over rows a scroll brings clear of them",
         [](ui::View& s) {
             // At offset 0 the price lies under the dots, but the content can scroll 1569 points
             // and carry it clear.
             auto scroll = addScroll(s, {0, 0, 320, 431}, {320, 2000});
             addLabel(*scroll, "\u00A5128.00", {140, 400, 80, 20});
             auto dots = ui::PageControl::create({0, 398, 320, 20});
             dots->setNumberOfPages(3);
             s.addSubview(dots);
         }},
        {"a faint label fading out over another",
         [](ui::View& s) {
             // Both labels have the same frame; only the alpha of 0.05 on the second keeps this
             // from being two texts over each other.
             addLabel(s, "\u52A0\u8F7D\u4E2D", {20, 100, 200, 21});
             addLabel(s, "\u52A0\u8F7D\u5931\u8D25", {20, 100, 200, 21})->setAlpha(0.05);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& sub : std::vector<ui::Ref<ui::View>>(window->subviews()))
            sub->removeFromSuperview();
        screen = ui::View::create(window->bounds());
        screen->setBackgroundColor(gfx::Color::whiteColor());
        window->addSubview(screen);
        c.build(*screen);
        // Comparing the joined text with an empty string makes a failure print every report, and
        // the remaining cases still run.
        EXPECT_EQ(joined(lines()), "");
    }
}

}  // namespace
