// The factories, the coloured-run label and the bars.
#include "lottery/screens/common/CPAttributedLabel.h"
#include "lottery/screens/common/LotteryBars.h"
#include "lottery/screens/common/UIFactories.h"

#include "shell/screens/Colors.h"

#include "platform/graphics/RecordingContext.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

namespace {

using namespace zm::lottery;
using ui::Ref;

class LotteryWidgetsTest : public ui::testing::ScreenTest {
protected:
    // The base fixture goes first, then the bundle and the class registration, so that both are in
    // place before a test body builds a widget or looks for a picture such as the button's
    // backgrounds.
    void SetUp() override {
        ScreenTest::SetUp();
        useRepositoryBundle();
        ui::registerClasses();
    }
};

TEST_F(LotteryWidgetsTest, ButtonAndLabelFactories) {
    // Types outside the known range give null rather than a plain button, so a caller has to check
    // the result before using it.
    EXPECT_FALSE(CPButtonWithType(2));
    EXPECT_FALSE(CPButtonWithType(-1));
    auto button = CPButtonWithType(1);
    ASSERT_TRUE(button);
    // The factory places nothing: the frame is empty until the caller sets one.
    EXPECT_EQ(button->frame(), gfx::Rect{});
    EXPECT_EQ(button->titleColorForState(ui::ControlStateNormal), gfx::Color::rgb255(65, 31, 29));
    EXPECT_EQ(button->titleLabel()->font(), gfx::Font::systemFont(15));
    ASSERT_TRUE(button->backgroundImageForState(ui::ControlStateHighlighted));
    // A left cap of 5 keeps the first five points of the picture unstretched, so the rounded end
    // keeps its shape on a button of whatever width.
    EXPECT_EQ(button->backgroundImageForState(ui::ControlStateNormal)->leftCapWidth(), 5);

    auto label = LabelWithFrame({1, 2, 3, 4}, gfx::Color::red(), "一", gfx::Color::blue(), gfx::Font::systemFont(11),
                                gfx::TextAlignment::Right, gfx::Color::whiteColor(), {0, 1});
    EXPECT_EQ(label->backgroundColor(), gfx::Color::clear()) << "the background colour has no effect";
    EXPECT_EQ(label->frame(), (gfx::Rect{1, 2, 3, 4}));
    EXPECT_EQ(label->textAlignment(), gfx::TextAlignment::Right);
    // This shorter factory takes neither alignment nor shadow offset; centred text and an offset
    // of one point downwards are its fixed choices.
    auto plain = labelWithTextColor(gfx::Color::black(), gfx::Color::whiteColor(), gfx::Font::systemFont(13));
    EXPECT_EQ(plain->textAlignment(), gfx::TextAlignment::Center);
    EXPECT_EQ(plain->shadowOffset(), (gfx::Size{0, 1}));
}

TEST_F(LotteryWidgetsTest, PicturesAreScaledToFitAndCentred) {
    // All bytes are 255, so the source is opaque everywhere and a zero low byte in the result can
    // only come from an area the picture does not cover.
    auto image = gfx::Image::create(100, 50, gfx::PixelBytes(100 * 50 * 4, 255));
    ASSERT_TRUE(image);
    // The smaller ratio wins: 40/100 = 0.4 against 40/50 = 0.8, so the picture becomes 40 x 20 and
    // is centred in the 40 x 40 canvas, covering y 10 to 30.
    auto scaled = scaleToSize(image, {40, 40});
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->pixelWidth(), 40);
    EXPECT_EQ(scaled->pixelHeight(), 40);
    EXPECT_EQ(scaled->pixelAt(20, 5) & 0xFF, 0u) << "above the picture stays clear";
    EXPECT_EQ(scaled->pixelAt(20, 20) & 0xFF, 0xFFu);
    EXPECT_EQ(scaled->pixelAt(20, 34) & 0xFF, 0u) << "the picture ends at y 30";
    // The same fit expressed as margins: 40 - 20 = 20 points are left over in height, split 10
    // above and 10 below, and none are left in width.
    EXPECT_EQ(getEdgeInsets(image, {0, 0, 40, 40}), (gfx::EdgeInsets{10, 0, 10, 0}));
    // Cutting out a part does not scale: the result has exactly the size of the rectangle asked
    // for.
    auto part = getSubImage(image, {10, 10, 20, 5});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->pixelWidth(), 20);
    EXPECT_EQ(part->pixelHeight(), 5);
    EXPECT_FALSE(scaleToSize(nullptr, {40, 40}));
}

TEST_F(LotteryWidgetsTest, AlertsAndTheirSelfClosing) {
    auto plain = showAlertButtonTitle("出错了", "知道了");
    EXPECT_EQ(plain->title(), "提示");
    EXPECT_EQ(plain->buttonTitles(), std::vector<std::string>{"知道了"});
    auto timed = showAlertDismissAfterTime("网络连接不可用，请检查网络设置", 5);
    EXPECT_EQ(timed->title(), "");
    EXPECT_EQ(timed->buttonTitles(), std::vector<std::string>{"确定"});
    // The two steps stop on either side of the limit, at 4.9 s and 5.1 s, so a timer that fires
    // early or late fails here.
    advance(4.9);
    EXPECT_TRUE(timed->isVisible());
    advance(0.2);
    EXPECT_FALSE(timed->isVisible()) << "closed after 5 s";

    // The alert is tapped away before its timer is due; the clock then runs past 5 s to show that
    // the timer copes with an alert that has already gone.
    auto closedFirst = showAlertButtonTitleDismissAfterTime("已提交", "好", 5);
    EXPECT_TRUE(ui::testing::tapAlertButton("好"));
    advance(6);
    EXPECT_FALSE(closedFirst->isVisible());
}

TEST_F(LotteryWidgetsTest, ColouredRunsTakeTheLabelsFontName) {
    auto label = CPAttributedLabel::create({0, 0, 200, 30});
    EXPECT_EQ(label->backgroundColor(), gfx::Color::clear());
    label->setFont(gfx::Font::systemFont(17));
    // The first two runs agree in colour and size and so become one; the third differs in colour,
    // which leaves two runs for three appends. A colour can be given as an object or as a plain
    // RGB number.
    label->addLabelTextUIColorAndfontsize("01  ", zm::colorFromRGB(0xBF0000), 17);
    label->addLabelTextUIColorAndfontsize("02  ", zm::colorFromRGB(0xBF0000), 17);
    label->addLabelText("03", 0x2059CC, 17);
    EXPECT_EQ(label->displayedText(), "01  02  03");
    const auto runs = label->attributedText().runs();
    ASSERT_EQ(runs.size(), 2u) << "equal neighbouring runs merge";
    EXPECT_EQ(runs[0].attributes.color, gfx::Color::rgb255(0xBF, 0, 0));
    EXPECT_EQ(runs[1].attributes.color, gfx::Color::rgb255(0x20, 0x59, 0xCC));
    EXPECT_EQ(label->textLayout().lines().size(), 1u);

    auto bold = CPAttributedLabel::create();
    // The label's font supplies the face and the append supplies the size: bold 13 with a run of
    // 20 gives bold 20.
    bold->setFont(gfx::Font::boldSystemFont(13));
    bold->addLabelText("注", 0x686868, 20);
    EXPECT_EQ(bold->attributedText().runs()[0].attributes.font, gfx::Font::boldSystemFont(20));

    // Clearing empties only the string under construction, while the shown text changes at the
    // next append. A writer can therefore clear and refill a label without a blank state in
    // between.
    bold->clearAttributedString();
    EXPECT_EQ(bold->displayedText(), "注") << "the old text stays until the next append";
    EXPECT_TRUE(bold->attributedString().empty());
    AttributedLabelComponent component;
    EXPECT_FALSE(component.text());
    EXPECT_EQ(component.color(), gfx::Color::rgb255(0x68, 0x68, 0x68));
    EXPECT_EQ(component.fontsize(), 12);
    bold->addLabelComponent(component);
    EXPECT_EQ(bold->displayedText(), "注") << "a component without text adds nothing";
    component.setText(std::string("新"));
    // Because the string was cleared earlier, the new text stands alone; without that clearing it
    // would follow the old character.
    bold->addLabelComponent(component);
    EXPECT_EQ(bold->displayedText(), "新");
}

// A bet that records which writers the bar called.
class RecordingBet : public zm::lottery::ZMBettingHelper {
public:
    explicit RecordingBet(bool single) : m_single(single) {}
    // Clears before it appends, because the bar leaves old text in place; without the clearing,
    // each update would add another copy to the line.
    void resetTopLabelContent(ColouredRunSink& label) override {
        calls.push_back("top");
        label.clearAttributedString();
        label.addLabelText("共1注", 0xA30D0D, 12);
    }
    void resetBottomLabelContent(ColouredRunSink& label) override {
        calls.push_back("bottom");
        label.clearAttributedString();
        label.addLabelText("2元", 0xA30D0D, 12);
    }
    int playMethodCount() const override { return 1; }
    // The return value steers the bar: true means the single line has been written and the
    // two-line writers are skipped, false makes the bar go on to the top and bottom writers.
    bool resetLabelContent(ColouredRunSink& label) override {
        calls.push_back("single");
        if (!m_single)
            return false;
        label.addLabelText("单行", 0xA30D0D, 12);
        return true;
    }
    // Kept in call order, so the tests check the sequence as well as which writers ran.
    std::vector<std::string> calls;

private:
    bool m_single;
};

TEST_F(LotteryWidgetsTest, BottomBarLayoutAndDelegateDispatch) {
    auto bar = ZMBottomBar::create({0, 0, 320, 44});
    auto left = ui::Button::create(), right = ui::Button::create();
    bar->setLeftBtnItemWithSize(left, {60, 30});
    bar->setRightBtnItemWithSize(right, {60, 30});
    bar->layoutIfNeeded();
    // The left button starts at x 10 and ends at 70; the right one ends 5 points before the edge,
    // 320 - 5 - 60 = 255. The two stacked labels take the gap, 255 - 70 = 185 wide, while the
    // single-line label spans the whole bar.
    EXPECT_EQ(left->frame(), (gfx::Rect{10, 9, 60, 30}));
    EXPECT_EQ(right->frame(), (gfx::Rect{255, 10, 60, 30}));
    EXPECT_EQ(bar->topLabel()->frame(), (gfx::Rect{70, 11, 185, 16}));
    EXPECT_EQ(bar->bottomLabel()->frame(), (gfx::Rect{70, 27, 185, 16}));
    EXPECT_EQ(bar->label()->frame(), (gfx::Rect{0, 14, 320, 20}));

    // The test must hold the bet itself, since the bar's reference does not keep it alive.
    auto single = std::make_shared<RecordingBet>(true);
    bar->setTheDelegate(single);
    bar->bettingItemChanged();
    EXPECT_EQ(single->calls, std::vector<std::string>{"single"});
    EXPECT_EQ(bar->label()->displayedText(), "单行");

    auto lines = std::make_shared<RecordingBet>(false);
    bar->setTheDelegate(lines);
    bar->updateContent();
    EXPECT_EQ(lines->calls, (std::vector<std::string>{"single", "top", "bottom"}));
    EXPECT_EQ(bar->topLabel()->displayedText(), "共1注");
    EXPECT_EQ(bar->bottomLabel()->displayedText(), "2元");
    EXPECT_EQ(bar->label()->displayedText(), "单行") << "the bar never clears a line itself";

    // Drops the last owner. The update that follows runs without a delegate and must simply do
    // nothing.
    lines.reset();
    EXPECT_FALSE(bar->theDelegate()) << "the bar does not keep its bet";
    bar->updateContent();

    // A new left button replaces the old one; an old one moved elsewhere stays where it is.
    auto second = ui::Button::create();
    bar->setLeftBtnItemWithSize(second, {50, 30});
    EXPECT_FALSE(left->superview());
    auto elsewhere = ui::View::create();
    // Adding the button to another view takes it out of the bar, although the bar was last given
    // it as its left item. The next replacement must therefore check the superview before removing
    // it.
    elsewhere->addSubview(second);
    bar->setLeftBtnItemWithSize(ui::Button::create(), {50, 30});
    EXPECT_EQ(second->superview(), elsewhere);
}

TEST_F(LotteryWidgetsTest, TitleBarAndDividerLine) {
    auto title = OrderTitleBar::create({0, 0, 320, 30});
    EXPECT_EQ(title->issueName()->frame(), (gfx::Rect{0, 0, 320, 30}));
    EXPECT_EQ(title->issueName()->textColor(), gfx::Color::rgb255(0xA3, 0x0D, 0x0D));
    // The shadow starts at y 30, where the bar ends, so it lies outside the bar's bounds and would
    // vanish if the bar clipped its subviews.
    EXPECT_EQ(title->subviews().back()->frame(), (gfx::Rect{0, 30, 320, 10})) << "the shadow hangs below the bar";

    auto line = DividerLine::create({0, 0, 300, 1});
    EXPECT_EQ(line->color(), gfx::Color::rgb255(0xDF, 0xDB, 0xD6));
    line->setColor(gfx::Color::red());
    gfx::RecordingContext ctx;
    // Drawing is called by hand into a recording context, so the fill colour can be read from the
    // last operation's state without looking at pixels.
    line->drawRect(ctx, line->bounds());
    ASSERT_FALSE(ctx.operations().empty());
    EXPECT_EQ(ctx.operations().back().state.fillColor, gfx::Color::red());
}

}  // namespace
