/*
 * Tests the activity panel and the form screen through the kit's own entry points,
 * PXW::activityPanel() and PXW::formScreens(). The panel tests move the clock in small steps
 * around the moment the panel starts to hide. The form tests build a form, show it with a
 * recording delegate, then type, tap or scroll and compare the cells with the form's values.
 * Validation runs from the form to the delegate, which may call saveForm, and that comes back to
 * the delegate as formSave.
 */
#include "SharingScreensTestSupport.h"

#include "platform/graphics/TextMetrics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Switch.h"

namespace sharingtest {
namespace {

using PanelTest = SharingScreensTest;

TEST_F(PanelTest, TheTickShowsAndGoesByItselfAboutASecondLater) {
    PXW::activityPanel().displayCompleted("已保存!");
    auto panel = PXWActivityIndicator::existingIndicator();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->superview().get(), window.get());
    EXPECT_EQ(panel->frame(), gfx::Rect(80, 160, 160, 160));
    EXPECT_FALSE(panel->isUserInteractionEnabled()) << "touches pass through the panel";
    EXPECT_EQ(panel->centerMessageLabel()->text(), "✓");
    EXPECT_EQ(panel->subMessageLabel()->text(), "已保存!");
    EXPECT_FALSE(panel->spinner());
    EXPECT_DOUBLE_EQ(panel->alpha(), 1);

    // The steps bracket the hide: at 0.5 s the panel is still opaque, at 0.7 s it is still in the
    // window, and at 1.1 s it is gone.
    advance(0.5);
    EXPECT_DOUBLE_EQ(panel->alpha(), 1);
    saveSnapshot("PXWActivityIndicator.png");
    advance(0.2);  // the hide has started: it fades over 0.4 s
    EXPECT_TRUE(panel->superview());
    advance(0.4);
    EXPECT_FALSE(panel->superview());
    EXPECT_FALSE(PXWActivityIndicator::existingIndicator()) << "a faded panel is forgotten";
}

TEST_F(PanelTest, ActivityReplacesTheTickAndCancelsTheHide) {
    PXW::activityPanel().displayCompleted("已保存!");
    auto panel = PXWActivityIndicator::existingIndicator();
    // At 0.3 s the tick's own hide is still pending. The 3 s waited below go well past it, so a
    // panel that is still opaque shows that the new activity cancelled it.
    advance(0.3);
    PXW::activityPanel().displayActivity("正在连接...");
    EXPECT_EQ(PXWActivityIndicator::existingIndicator(), panel) << "one panel at a time";
    EXPECT_FALSE(panel->centerMessageLabel());
    ASSERT_TRUE(panel->spinner());
    EXPECT_TRUE(panel->spinner()->isAnimating());
    EXPECT_EQ(panel->subMessageLabel()->text(), "正在连接...");
    advance(3);
    EXPECT_EQ(panel->superview().get(), window.get());
    EXPECT_DOUBLE_EQ(panel->alpha(), 1);

    PXW::activityPanel().hide();
    // Longer than the 0.4 s fade, after which the panel is no longer the existing indicator.
    advance(0.5);
    EXPECT_FALSE(PXWActivityIndicator::existingIndicator());
}

// Records what the form asked of its delegate; accepts the form when told to.
class FormDelegate final : public PXWFormDelegate {
  public:
    // Saving is the delegate's decision: with accept false the form is only counted and stays
    // open; with true, saveForm leads on to formSave below.
    void formValidate(PXWForm& form) override {
        ++validations;
        if (accept)
            form.saveForm();
    }
    // Stores the values as they were at the moment of saving.
    void formSave(PXWForm& form) override { saved.push_back(form.formValues()); }
    bool accept = false;
    int validations = 0;
    std::vector<fnd::Dictionary> saved;
};

class FormTest : public SharingScreensTest {
  protected:
    // Shows the form as the kit shows its forms.
    rt::Ref<PXWFormController> show(const std::shared_ptr<PXWForm>& form) {
        // Every call makes a new delegate, so counts and saved values start empty for each form
        // shown. The fixture keeps it so that tests can set accept and read the results.
        delegate = std::make_shared<FormDelegate>();
        form->setDelegate(delegate);
        auto controller = std::dynamic_pointer_cast<PXWFormController>(PXW::formScreens()->formControllerForForm(form));
        PXW::currentHelper().showViewController(controller);
        advance(1);
        ui::View::flushPendingUpdates();
        return controller;
    }

    PXWFormFieldCell* cellAt(PXWFormController& controller, ui::IndexPath path) {
        // Null when the row has no cell at the moment, as after scrolling away, or when the cell
        // is not a form cell.
        return dynamic_cast<PXWFormFieldCell*>(controller.tableView()->cellForRowAtIndexPath(path).get());
    }

    // The second section has a longer label than any in the first, and a field with a start value.
    // The tests use it to show that only the first section sets the label width and is saved.
    static std::shared_ptr<PXWForm> loginForm() {
        auto form = PXWForm::create(true, "登陆", "登陆");
        form->addSectionHeaderFooter({PXWFormFieldSettings::labelKeyTypeStart("用户名称很长", "user", PXWFormFieldType::Text),
                                      PXWFormFieldSettings::labelKeyTypeStart("密码", "password", PXWFormFieldType::Password),
                                      PXWFormFieldSettings::labelKeyTypeStart("自动分享", "autoShare",
                                                                              PXWFormFieldType::Switch, "1")},
                                     std::string("账号"), std::string("只用于登录"));
        form->addSectionHeaderFooter(
            {PXWFormFieldSettings::labelKeyTypeStart("第二节里一个更加长的标签", "note", PXWFormFieldType::Text, "起始")});
        return form;
    }

    std::shared_ptr<FormDelegate> delegate;
};

TEST_F(FormTest, TheFirstSectionsWidestLabelSetsWhereEveryFieldStarts) {
    auto controller = show(loginForm());
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->className(), "PXWCustomFormController");
    // The widest label of the first section, measured in the same bold 17 point font that the
    // expected width assumes.
    const double width = gfx::widthOfText("用户名称很长", gfx::Font::boldSystemFont(17));
    EXPECT_DOUBLE_EQ(controller->labelWidth(), width);
    for (ui::IndexPath path : {ui::IndexPath{0, 0}, ui::IndexPath{0, 1}, ui::IndexPath{1, 0}}) {
        auto* cell = cellAt(*controller, path);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->className(), "PXWCustomFormFieldCell");
        // Fields start 24 points after that width in both sections, even though the second
        // section's label is wider.
        EXPECT_DOUBLE_EQ(cell->getTextField()->frame().x(), width + 24) << path.section << "/" << path.row;
    }
    EXPECT_TRUE(cellAt(*controller, {0, 1})->getTextField()->isSecureTextEntry());
    EXPECT_EQ(cellAt(*controller, {1, 0})->getTextField()->text(), "起始");
    ASSERT_TRUE(cellAt(*controller, {0, 2})->toggle());
    // The cell still has a text field object, but it is not in the view tree.
    EXPECT_FALSE(cellAt(*controller, {0, 2})->getTextField()->superview()) << "a switch row has no text field";
    EXPECT_TRUE(ui::testing::findViewByText(*controller->view(), "账号"));
    EXPECT_TRUE(ui::testing::findViewByText(*controller->view(), "只用于登录"));
    saveSnapshot("PXWFormController.png");
}

TEST_F(FormTest, ASwitchReportsOneUntilSwitchedOff) {
    auto form = loginForm();
    auto controller = show(form);
    auto* row = cellAt(*controller, {0, 2});
    ASSERT_TRUE(row && row->toggle());
    EXPECT_EQ(row->getValue(), "1");
    EXPECT_EQ(form->formValues().find("autoShare")->stringValue(), "1");
    // The tap alone changes both the cell's value and the form's; no validation or save is needed
    // for formValues to follow.
    ui::testing::tap(*row->toggle());
    EXPECT_EQ(row->getValue(), "0");
    EXPECT_EQ(form->formValues().find("autoShare")->stringValue(), "0");
}

TEST_F(FormTest, ValuesStayWhenTheirRowsScrollAway) {
    auto form = PXWForm::create(false, "长表", "保存");
    std::vector<PXWFormFieldSettings> rows;
    // Twenty rows are more than fit on the screen, so scrolling to the last one takes the first
    // cell away.
    for (int i = 0; i < 20; ++i)
        rows.push_back(PXWFormFieldSettings::labelKeyTypeStart("第" + std::to_string(i) + "项", "k" + std::to_string(i),
                                                               PXWFormFieldType::Text));
    form->addSectionHeaderFooter(rows);
    auto controller = show(form);
    auto* first = cellAt(*controller, {0, 0});
    ASSERT_TRUE(first);
    ui::testing::tap(*first->getTextField());
    ui::testing::typeText(*first->getTextField(), "留下");

    auto* table = controller->tableView();
    table->scrollToRowAtIndexPath({0, 19}, ui::TableViewScrollPosition::Bottom, false);
    ui::View::flushPendingUpdates();
    ASSERT_FALSE(table->cellForRowAtIndexPath({0, 0})) << "the first row has scrolled away";
    // The row has no cell now, so the typed text must have been kept outside it.
    EXPECT_EQ(form->formValues().find("k0")->stringValue(), "留下");
    table->scrollToRowAtIndexPath({0, 0}, ui::TableViewScrollPosition::Top, false);
    ui::View::flushPendingUpdates();
    EXPECT_EQ(cellAt(*controller, {0, 0})->getTextField()->text(), "留下");
    // Cells are reused while scrolling; the neighbouring rows must not show text typed into the
    // first.
    for (int row = 1; row < 8; ++row)
        EXPECT_EQ(cellAt(*controller, {0, static_cast<std::size_t>(row)})->getTextField()->text(), "") << row;
}

// Each case gives the delegate's answer, the gesture that ends the form, and the validations and
// saves it should cause. Cancel runs with accept true, so an empty result there comes from
// cancelling and not from a refusal.
TEST_F(FormTest, ValidateSaveAndCancel) {
    struct Case {
        const char* name;
        bool accept;
        std::function<void(PXWFormController&)> act;
        int validations;
        bool saved;
    };
    const std::vector<Case> cases = {
        {"return, refused", false,
         [](PXWFormController& c) {
             ui::testing::pressReturn(
                 *dynamic_cast<PXWFormFieldCell&>(*c.tableView()->cellForRowAtIndexPath({0, 0})).getTextField());
         },
         1, false},
        {"right button, accepted", true, [](PXWFormController& c) { c.navigationItem()->rightBarButtonItem()->sendAction(); }, 1,
         true},
        {"cancel", true, [](PXWFormController& c) { c.navigationItem()->leftBarButtonItem()->sendAction(); }, 0, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        auto controller = show(loginForm());
        // Set after show, which has just replaced the delegate, and before the gesture that asks
        // it.
        delegate->accept = test.accept;
        auto cell = dynamic_cast<PXWFormFieldCell*>(controller->tableView()->cellForRowAtIndexPath({0, 0}).get());
        ui::testing::tap(*cell->getTextField());
        ui::testing::typeText(*cell->getTextField(), "小明");
        test.act(*controller);
        advance(1);
        EXPECT_EQ(delegate->validations, test.validations);
        ASSERT_EQ(delegate->saved.size(), test.saved ? 1u : 0u);
        if (test.saved) {
            EXPECT_EQ(delegate->saved[0].find("user")->stringValue(), "小明");
            // The switch was not touched, so its start value "1" is what gets saved.
            EXPECT_EQ(delegate->saved[0].find("autoShare")->stringValue(), "1");
            EXPECT_FALSE(delegate->saved[0].find("note")) << "the first section's values only";
        }
        // The form closes after a save or a cancel. The refused case has one validation and no
        // save, which gives false; cancel has no validation, which gives true.
        const bool closed = test.saved || test.validations == 0;
        EXPECT_EQ(root->presentedViewController() == nullptr, closed);
        if (!closed) {
            // A refused form is still on screen and must be taken down, or the next case would
            // start with it presented.
            PXW::currentHelper().hideCurrentViewControllerAnimated(false);
            advance(1);
        }
        // Whichever way the case ended, no field may be left editing.
        EXPECT_FALSE(controller->activeField() && controller->activeField()->isEditing());
    }
}

}  // namespace
}  // namespace sharingtest
