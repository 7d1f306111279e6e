/*
 * Taps a label whose text holds one link and checks what its delegate hears, then where the text
 * sits and how it measures and draws. The fixture puts the label in a window with a recorder as
 * its delegate. The link's touch point is worked out from the label's own layout, so it follows
 * the font instead of fixed coordinates.
 */
#include "platform/graphics/RecordingContext.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

class LinkRecorder : public ui::AttributedLabelDelegate {
  public:
    bool follow = true;
    std::vector<std::string> asked;
    std::vector<std::string> followed;
    // The question is recorded before the answer is given, so a refused tap still shows up in
    // asked.
    std::optional<bool> attributedLabelShouldFollowLink(ui::View&, const std::string& link) override {
        asked.push_back(link);
        return follow;
    }
    void attributedLabelDidSelectLink(ui::View&, const std::string& link) override { followed.push_back(link); }
};

class AttributedLabelTest : public ui::testing::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        window = makeWindow();
        label = ui::AttributedLabel::create({10, 100, 200, 60});
        // Two appended pieces with different attributes make two runs: "Visit " is run 0 and the
        // link is run 1, which linkPoint relies on.
        gfx::AttributedString text("Visit ");
        gfx::TextAttributes link;
        link.link = "zm://shop";
        link.underlineStyle = 1;
        text.append("our shop", link);
        label->setAttributedText(text);
        label->setFont(gfx::Font::systemFont(15));
        recorder = std::make_shared<LinkRecorder>();
        label->setDelegate(recorder);
        window->addSubview(label);
    }
    // A point of the window inside the link's run.
    gfx::Point linkPoint() const {
        const auto layout = label->textLayout();
        const gfx::Point origin = label->textOrigin(layout);
        const auto& run = layout.lines().at(0).runs.at(1);
        // Run frames count from the text's origin, so the origin is added before the point goes
        // from label to window coordinates.
        return label->convertPointToView({origin.x + run.frame.midX(), origin.y + run.frame.midY()}, window.get());
    }

    ui::Ref<ui::Window> window;
    ui::Ref<ui::AttributedLabel> label;
    std::shared_ptr<LinkRecorder> recorder;
};

TEST_F(AttributedLabelTest, ATapOnALinkAsksAndTellsTheDelegate) {
    ui::testing::tapAtPoint(*window, linkPoint());
    EXPECT_EQ(recorder->asked, (std::vector<std::string>{"zm://shop"}));
    EXPECT_EQ(recorder->followed, (std::vector<std::string>{"zm://shop"}));

    recorder->follow = false;
    ui::testing::tapAtPoint(*window, linkPoint());
    EXPECT_EQ(recorder->asked.size(), 2u);
    EXPECT_EQ(recorder->followed.size(), 1u);

    // Off the link: nobody is asked.
    ui::testing::tapAtPoint(*window, label->convertPointToView({2, 30}, window.get()));
    EXPECT_EQ(recorder->asked.size(), 2u);
}

TEST_F(AttributedLabelTest, TextSitsInTheMiddleAndMeasuresByTheModel) {
    const auto layout = label->textLayout();
    // One 15 pt line (18 high) centred in 60.
    EXPECT_NEAR(label->textOrigin(layout).y, 21, 1e-9);
    EXPECT_EQ(label->sizeThatFits({200, 0}), layout.size());
    EXPECT_EQ(label->displayedText(), "Visit our shop");

    gfx::RecordingContext ctx({200, 60});
    label->drawRect(ctx, label->bounds());
    EXPECT_EQ(ctx.texts(), (std::vector<std::string>{"Visit ", "our shop"}));

    label->setNumberOfLines(1);
    label->setLineBreakMode(gfx::LineBreakMode::TailTruncation);
    // At 60 wide, "Visit our shop" no longer fits on one 15 pt line. The layout is fetched again
    // because the local one was made for a width of 200.
    label->setFrame({10, 100, 60, 60});
    EXPECT_TRUE(label->textLayout().isTruncated());
}

} // namespace
