/*
 * Checks that a text input grows upwards with its lines to a limit and scrolls beyond it. The test
 * sets or types text and then compares the line count, the frame, the scroll offset and the
 * heights told to the delegate. A height is 18 per line plus 16 of padding, and the bottom edge
 * stays at 410.
 */
#include "platform/ui/GrowingTextView.h"

#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

class HeightWatcher : public ui::GrowingTextViewDelegate {
public:
    std::vector<double> heights;
    int changes = 0;
    void growingTextViewWillChangeHeight(ui::GrowingTextView&, double height) override { heights.push_back(height); }
    void growingTextViewDidChange(ui::GrowingTextView&) override { ++changes; }
};

class GrowingTextViewTest : public ui::testing::UiTest {};

TEST_F(GrowingTextViewTest, GrowsWithItsLinesUpToTheLimitThenScrolls) {
    auto window = makeWindow();
    auto input = ui::GrowingTextView::create({10, 400, 300, 10});
    input->setFont(gfx::Font::systemFont(15));  // 18-point lines
    input->setMaxNumberOfLines(4);
    auto watcher = std::make_shared<HeightWatcher>();
    input->setDelegate(watcher);
    window->addSubview(input);
    // The bottom edge is 400 + 10 = 410, so a height of 34 moves the top to 376.
    EXPECT_EQ(input->frame(), gfx::Rect(10, 376, 300, 34)) << "one line: 18 + 2 x 8, bottom edge kept";

    struct Case {
        const char* text;
        int lines;
        double height;
        bool scrolls;
    };
    // 3 x 18 + 16 = 70 and 4 x 18 + 16 = 88; six lines stay at 88 because the limit is 4.
    const Case cases[] = {
        {"你好", 1, 34, false},
        {"第一行\n第二行\n第三行", 3, 70, false},
        {"1\n2\n3\n4", 4, 88, false},
        {"1\n2\n3\n4\n5\n6", 6, 88, true},
        {"", 1, 34, false},
    };
    for (const Case& c : cases) {
        input->setText(c.text);
        ui::View::flushPendingUpdates();
        EXPECT_EQ(input->numberOfLines(), c.lines) << c.text;
        EXPECT_EQ(input->frame().height(), c.height) << c.text;
        EXPECT_EQ(input->frame().maxY(), 410) << c.text;
        EXPECT_EQ(input->isScrolling(), c.scrolls) << c.text;
        EXPECT_EQ(input->textView().contentOffset().y > 0, c.scrolls) << "the end of the text in sight: " << c.text;
    }
    // Five texts give three reports: the first keeps 34 and the six lines keep 88, and an
    // unchanged height is not reported.
    EXPECT_EQ(watcher->heights, (std::vector<double>{70, 88, 34}));

    // Typing grows it too: a long line wraps.
    watcher->changes = 0;
    EXPECT_TRUE(input->becomeFirstResponder());
    EXPECT_EQ(ui::testing::typeText(input->textView(), std::string(60, 'w')), 60u);
    EXPECT_GT(input->numberOfLines(), 1);
    EXPECT_GT(input->frame().height(), 34);
    EXPECT_EQ(watcher->changes, 60);
}

}  // namespace
