// The stake list's option panel: its layouts, the focus states with their slides, the stop row, the
// append box and the help button, the number pad's Done key and the dimming layer.
#include "lottery/screens/betting/CPBettingOptionView.h"

#include "platform/foundation/Files.h"
#include "platform/graphics/Image.h"
#include "platform/ui/Application.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/UiDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

using namespace zm::lottery;
using ui::Ref;

class Owner : public CPBettingOptionViewDelegate {
public:
    void optionViewEndEdit() override { ++endEdits; }
    void passMethodChooseBtnCliked() override { ++passTaps; }
    int endEdits = 0, passTaps = 0;
};

class BettingOptionViewTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        useRepositoryBundle();
        ui::registerClasses();
        m_window = makeWindow();
        // Where a stake list's view lies: under the status and navigation bars.
        m_host = ui::View::create({0, 64, 320, 416});
        m_window->addSubview(m_host);
    }
    void TearDown() override {
        m_panel.reset();
        m_host.reset();
        m_window.reset();
        ScreenTest::TearDown();
    }
    Ref<CPBettingOptionView> panel(int type) {
        m_panel = CPBettingOptionView::initWithType(type);
        // The owner's bottom bar (y 361, 55 high) moved up by 40, 45 high.
        m_panel->setFrame({0, 321, 320, 45});
        m_panel->setDelegate(m_owner);
        m_host->addSubview(m_panel);
        ui::View::flushPendingUpdates();
        return m_panel;
    }
    static std::vector<std::string> labelTexts(const CPBettingOptionView& p) {
        std::vector<std::string> texts;
        for (const auto& label : p.promptLabels())
            texts.push_back(label->text());
        return texts;
    }
    static std::vector<double> separatorXs(const CPBettingOptionView& p) {
        std::vector<double> xs;
        for (const auto& line : p.separators())
            xs.push_back(line->frame().x());
        return xs;
    }
    void finishAnimations() {
        advance(0.6);
        ui::View::flushPendingUpdates();
    }

    Ref<ui::Window> m_window;
    Ref<ui::View> m_host;
    Ref<CPBettingOptionView> m_panel;
    std::shared_ptr<Owner> m_owner = std::make_shared<Owner>();
};

TEST_F(BettingOptionViewTest, LayoutsOfTheNumberAndSportsPanels) {
    auto p = panel(CPBettingOptionView::kTypeNumber);
    EXPECT_EQ(labelTexts(*p), (std::vector<std::string>{"追            期", "投            倍"}));
    EXPECT_EQ(separatorXs(*p), (std::vector<double>{98, 208}));
    EXPECT_EQ(p->addNumInput()->frame(), (gfx::Rect{27, 10, 45, 25}));
    EXPECT_EQ(p->multipleInput()->frame(), (gfx::Rect{134, 10, 45, 25}));
    EXPECT_EQ(p->DLTPursueBetCheckBox()->frame().origin, (gfx::Point{220, 12}));
    EXPECT_EQ(p->DLTPursueBetCheckBox()->promptText(), "追加投注");
    EXPECT_EQ(p->arrowView()->frame(), (gfx::Rect{33, 36, 18, 10}));
    EXPECT_EQ(p->stopPurSueWhenWinBgView()->frame(), (gfx::Rect{0, 44, 320, 45}));
    EXPECT_EQ(p->stopPurSueWhenWin()->promptText(), "中奖后停止追号");
    EXPECT_EQ(p->addNumInput()->keyboardType(), ui::KeyboardType::NumberPad);
    EXPECT_EQ(p->purSueWhenWinBgViewPading(), -1);

    p->setIsDLTPursue(false);
    ui::View::flushPendingUpdates();
    EXPECT_EQ(labelTexts(*p), (std::vector<std::string>{"追                          期", "投                          倍"}));
    EXPECT_EQ(separatorXs(*p), std::vector<double>{159});
    EXPECT_FALSE(p->DLTPursueBetCheckBox()->superview()) << "no append bet";
    EXPECT_EQ(p->addNumInput()->frame(), (gfx::Rect{30, 10, 100, 25}));
    EXPECT_EQ(p->multipleInput()->frame(), (gfx::Rect{191, 10, 100, 25}));

    p->addNumInput()->setText("3");
    p->multipleInput()->setText("5");
    p->stopPurSueWhenWin()->setIsSelect(true);
    EXPECT_EQ(p->getChoice(), (std::vector<int>{3, 1, 5, 3}));

    auto sports = panel(CPBettingOptionView::kTypeSports);
    EXPECT_EQ(labelTexts(*sports), std::vector<std::string>{"投                          倍"});
    EXPECT_EQ(sports->passMethod()->frame(), (gfx::Rect{10, 7, 140, 30}));
    EXPECT_EQ(sports->multipleInput()->frame(), (gfx::Rect{191, 10, 100, 25}));
    sports->setPassMethodBtnTitle(std::string("过关方式"));
    EXPECT_FALSE(sports->mustSelectWords()->isHidden());
    EXPECT_EQ(sports->mustSelectWords()->text(), "(必选)");
    sports->setPassMethodBtnTitle(std::string("2串1"));
    EXPECT_TRUE(sports->mustSelectWords()->isHidden());
    sports->setPassMethodBtnTitle(std::nullopt);
    EXPECT_EQ(sports->passMethodBtnTitle(), "2串1") << "none changes nothing";
    ui::View::flushPendingUpdates();
    EXPECT_EQ(sports->mustSelectWords()->frame().x(), 85);
    ui::testing::tap(*sports->passMethod());
    EXPECT_EQ(m_owner->passTaps, 1);
}

TEST_F(BettingOptionViewTest, EditingSlidesTheStopRowAndLaysTheDoneKeyOnTheKeyboard) {
    auto p = panel(CPBettingOptionView::kTypeNumber);
    // Pursue field from rest: the stop row shows at once (45 points), the panel sits on the keyboard.
    ASSERT_TRUE(p->addNumInput()->becomeFirstResponder());
    EXPECT_EQ(p->purSueWhenWinBgViewPading(), 0);
    EXPECT_EQ(p->stopPurSueWhenWinBgView()->superview(), p);
    finishAnimations();
    EXPECT_EQ(p->frame().height(), 90);
    const double keyboardTop = ui::Keyboard::frame().y() - 64;
    EXPECT_EQ(p->frame().maxY(), keyboardTop + 5);
    ASSERT_TRUE(p->blockView());
    EXPECT_EQ(p->blockView()->superview(), ui::Application::sharedApplication().keyWindow());
    EXPECT_EQ(p->blockView()->frame(), (gfx::Rect{0, 0, 320, p->frame().y() + 64}));
    EXPECT_EQ(p->arrowView()->superview(), p);
    EXPECT_EQ(p->arrowView()->frame().x(), p->addNumInput()->frame().midX() - 9);
    ASSERT_TRUE(ui::Keyboard::window());
    EXPECT_EQ(p->doneButton()->superview(), ui::Keyboard::window());
    const auto keys = ui::Keyboard::keyView();
    EXPECT_EQ(p->doneButton()->frame(), keys->convertRectToView(keys->frameOfKey(""), ui::Keyboard::window().get()));
    // The picture: the dimmed screen above the panel, the panel with its stop row over the number pad.
    const char* kept = std::getenv("ZM_UI_SCREENSHOT_DIR");
    const std::string shot = (kept && *kept ? std::string(kept) : temporaryFolder()) + "/BettingOptionView.pursue.png";
    ASSERT_TRUE(ui::testing::screenshot(shot).ok());
    auto bytes = fnd::readFile(shot);
    ASSERT_TRUE(bytes.ok());
    auto picture = gfx::Image::decode(std::vector<std::uint8_t>(bytes->begin(), bytes->end()));
    ASSERT_TRUE(picture);
    const auto dimmed = (*picture)->pixelAt(320, 200) >> 8;
    EXPECT_LT(dimmed >> 16, 0x90u) << std::hex << dimmed << ": the dimming layer";

    // The stop box's choice is kept while its row hides.
    ui::testing::tap(*p->stopPurSueWhenWin()->checkBoxBtn());
    EXPECT_TRUE(p->isStopWhenWin());
    ASSERT_TRUE(p->multipleInput()->becomeFirstResponder());
    finishAnimations();
    EXPECT_EQ(p->frame().height(), 55) << "folded by 35: the arrow's strip shows";
    EXPECT_EQ(p->purSueWhenWinBgViewPading(), 1);
    EXPECT_EQ(p->arrowView()->frame().x(), p->multipleInput()->frame().midX() - 9);
    p->stopPurSueWhenWin()->setIsSelect(false);
    ASSERT_TRUE(p->addNumInput()->becomeFirstResponder());
    finishAnimations();
    EXPECT_EQ(p->frame().height(), 90);
    EXPECT_TRUE(p->stopPurSueWhenWin()->isSelect()) << "the kept choice comes back with the row";

    // The append box while the pursue field is edited: the row folds, the arrow goes under the box, the
    // owner hears at once; the covered field resumes the editing look.
    ui::testing::tap(*p->DLTPursueBetCheckBox()->checkBoxBtn());
    finishAnimations();
    EXPECT_EQ(p->purSueWhenWinBgViewPading(), 2);
    EXPECT_EQ(p->arrowView()->frame().x(), 256);
    EXPECT_EQ(p->frame().height(), 55);
    EXPECT_EQ(m_owner->endEdits, 1);
    EXPECT_EQ(p->helpBtn()->superview(), p->addNumInput());
    ui::testing::tap(*p->helpBtn());
    finishAnimations();
    EXPECT_EQ(p->purSueWhenWinBgViewPading(), 0);
    EXPECT_EQ(p->frame().height(), 90);
    EXPECT_FALSE(p->helpBtn()->superview());

    // Done: both fields resign, the row folds away, the owner hears, the dimming and the key go.
    ASSERT_EQ(p->doneButton()->superview(), ui::Keyboard::window());
    EXPECT_TRUE(p->addNumInput()->isFirstResponder());
    EXPECT_EQ(ui::testing::tap(*p->doneButton()), p->doneButton());
    finishAnimations();
    EXPECT_EQ(p->purSueWhenWinBgViewPading(), -1);
    EXPECT_EQ(p->frame().height(), 45);
    EXPECT_FALSE(p->addNumInput()->isFirstResponder());
    EXPECT_EQ(m_owner->endEdits, 2);
    EXPECT_FALSE(p->blockView()->superview());
    EXPECT_FALSE(p->doneButton()->superview());
    EXPECT_FALSE(p->arrowView()->superview());
    EXPECT_FALSE(p->stopPurSueWhenWinBgView()->superview());
}

TEST_F(BettingOptionViewTest, TheMultipleFieldFromRestLiftsOnlyTheArrowsStrip) {
    auto p = panel(CPBettingOptionView::kTypeNumber);
    ASSERT_TRUE(p->multipleInput()->becomeFirstResponder());
    finishAnimations();
    EXPECT_EQ(p->frame().height(), 55);
    EXPECT_EQ(p->purSueWhenWinBgViewPading(), 1);
    // A tap on the dimming layer ends the editing too.
    ASSERT_TRUE(p->blockView() && p->blockView()->superview());
    ui::testing::tapAtPoint(*m_window, {160, 40});
    finishAnimations();
    EXPECT_FALSE(p->multipleInput()->isFirstResponder());
    EXPECT_EQ(p->frame().height(), 45);
    EXPECT_EQ(m_owner->endEdits, 1);
}

}  // namespace

// However the editing of either field ends, the panel folds back onto its bar, the dimming and the Done key
// go, and the owner hears it once, so its clamp runs.
TEST_F(BettingOptionViewTest, EveryWayOfEndingTheEditingFoldsThePanelAndTellsTheOwnerOnce) {
    struct Way {
        const char* name;
        std::function<void(CPBettingOptionView&, ui::TextField&)> end;
    };
    const Way ways[] = {
        {"the Done key", [](CPBettingOptionView& p, ui::TextField&) {
             ASSERT_EQ(p.doneButton()->accessibilityLabel(), "完成");
             ASSERT_EQ(p.doneButton()->superview(), ui::Keyboard::window());
             ui::testing::tap(*p.doneButton());
         }},
        {"return", [](CPBettingOptionView&, ui::TextField& field) { field.returnKey(); }},
        {"a tap on the dimmed list", [this](CPBettingOptionView&, ui::TextField&) {
             ui::testing::tapAtPoint(*m_window, {160, 150});
         }},
        {"a tap beside the fields", [this](CPBettingOptionView& p, ui::TextField&) {
             // The panel's own background, left of the pursue field.
             ui::testing::tapAtPoint(*m_window, p.convertPointToView({5, 20}, nullptr));
         }},
    };
    for (const bool pursue : {true, false}) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(way.name) + (pursue ? " (pursue field)" : " (multiple field)"));
            m_owner->endEdits = 0;
            auto p = panel(CPBettingOptionView::kTypeNumber);
            auto& field = pursue ? *p->addNumInput() : *p->multipleInput();
            ASSERT_TRUE(field.becomeFirstResponder());
            finishAnimations();
            ASSERT_TRUE(p->blockView() && p->blockView()->superview());
            way.end(*p, field);
            finishAnimations();
            EXPECT_FALSE(field.isFirstResponder());
            EXPECT_FALSE(ui::Keyboard::isVisible());
            EXPECT_EQ(m_owner->endEdits, 1);
            EXPECT_EQ(p->purSueWhenWinBgViewPading(), CPBettingOptionView::kFocusNone);
            // Back down on its bar (it drops by the keyboard's height less 50, as it always has).
            EXPECT_EQ(p->frame().size, (gfx::Size{320, 45}));
            EXPECT_GE(p->frame().y(), 321);
            EXPECT_FALSE(p->blockView()->superview());
            EXPECT_FALSE(p->doneButton()->superview());
            EXPECT_FALSE(p->stopPurSueWhenWinBgView()->superview());
            p->removeFromSuperview();
        }
    }
}
