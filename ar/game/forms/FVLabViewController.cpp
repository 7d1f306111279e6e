/*
 * Builds the lab screen in code: a one-row table holding the recognition switch and an explanatory
 * label under it. The controller keeps no copy of the switch's state. A newly built row reads the
 * process-wide flag through ZMFluvaneHelper and switchCurrentStatus writes it back, so a later
 * visit shows what an earlier one left. The row is built when the table asks for it, after
 * loadView has made the controller its data source.
 */
#include "ar/game/forms/FVLabViewController.h"

#include "ar/game/data/ZMFluvaneHelper.h"

#include "platform/foundation/Log.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace zm::ar {
namespace {

constexpr fnd::Logger kLabLog{"ar.game.lab"};
constexpr double kTableHeight = 90;
constexpr const char* kLabExplanation =
    "开启后扫描指定logo，会出现神秘惊喜。\n此功能为实验室产品，暂时不够稳定。\n希望您率先感受手机祖玛罗带来的前卫体验。";

}  // namespace

// The null check here is what lets the row builder dereference the helper without one.
ui::Ref<FVLabViewController> FVLabViewController::initWithFluvaneHelper(std::shared_ptr<ZMFluvaneHelper> helper) {
    if (!helper)
        return nullptr;
    return ui::makeRef<FVLabViewController>(std::move(helper));
}

bool FVLabViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const {
    return orientation == ui::InterfaceOrientation::Portrait;
}

void FVLabViewController::loadView() {
    auto root = ui::View::create(ui::Screen::applicationFrame());
    root->setBackgroundColor(gfx::Color::rgb255(249, 249, 249));
    const double w = root->bounds().width();
    const double h = root->bounds().height();

    m_switchTableContainer = ui::TableView::create({0, 0, w, kTableHeight}, ui::TableViewStyle::Grouped);
    m_switchTableContainer->setBackgroundColor(gfx::Color::clear());
    m_switchTableContainer->setBackgroundView(nullptr);
    const auto me = std::static_pointer_cast<FVLabViewController>(self());
    m_switchTableContainer->setDataSource(me);
    m_switchTableContainer->setDelegate(me);
    m_switchTableContainer->setScrollEnabled(false);
    m_switchTableContainer->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLineEtched);
    root->addSubview(m_switchTableContainer);

    // The label starts where the table ends because both use kTableHeight; in a 320 by 460 root it
    // spans x 10 to 310 and y 90 to 320.
    auto explanation = ui::Label::create({10, kTableHeight, w - 20, h / 2});
    explanation->setBackgroundColor(gfx::Color::clear());
    explanation->setTextColor(gfx::Color::gray());
    explanation->setShadowColor(gfx::Color::whiteColor());
    explanation->setShadowOffset({0, 1});
    explanation->setFont(gfx::Font::systemFont(15));
    // The text has two line breaks, so it needs at least three lines, more where a line wraps.
    explanation->setNumberOfLines(10);
    explanation->setTextAlignment(gfx::TextAlignment::Left);
    explanation->setText(kLabExplanation);
    root->addSubview(explanation);
    setView(root);
}

void FVLabViewController::viewDidLoad() {
    setTitle(kFVLabTitle);
    navigationItem()->setHidesBackButton(false);
}

ui::Ref<ui::TableViewCell> FVLabViewController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                               const ui::IndexPath&) {
    // A reused row keeps its switch as it was.
    if (auto cell = table.dequeueReusableCellWithIdentifier(kFVLabSwitchCellId))
        return cell;
    auto cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value2, kFVLabSwitchCellId);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const double cw = cell->contentView()->bounds().width();
    const double ch = cell->contentView()->bounds().height();

    auto label = ui::Label::create({25, 0, 0.6 * cw, ch});
    label->setText(kFVLabSwitchText);
    label->setTextColor(gfx::Color::black());
    label->setBackgroundColor(gfx::Color::clear());
    label->setShadowColor(gfx::Color::whiteColor());
    label->setShadowOffset({0, 1});
    label->setFont(gfx::Font::systemFont(18));
    cell->addSubview(label);

    auto arSwitch = ui::Switch::create();
    arSwitch->setOn(ZMFluvaneHelper::getLocalARStatus());
    const double sw = arSwitch->bounds().width();
    // From system 5.0 on, 5.0 included, the switch sits 15 points further left. With a content
    // width of 320 and a switch 80 wide, its centre is at 320 - 0 - 40 = 280 below 5.0 and at 265
    // from there on.
    const double inset = m_fluvaneHelper->iOSVersionFloat() >= 5.0f ? 15 : 0;
    arSwitch->setCenter({cw - inset - sw / 2, ch / 2});
    // ValueChanged is not in the mask, so calling setOn from code leaves the flag as it was.
    arSwitch->addTarget(std::static_pointer_cast<FVLabViewController>(self()), &FVLabViewController::switchCurrentStatus,
                        ui::ControlEventTouchDragExit | ui::ControlEventTouchUpInside);
    cell->addSubview(arSwitch);
    // Held weakly, since the row owns the switch as its subview.
    m_arSwitch = arSwitch;
    return cell;
}

// The cast is unchecked, so this may only be registered on a ui::Switch.
void FVLabViewController::switchCurrentStatus(ui::Control& sender) {
    const bool on = static_cast<ui::Switch&>(sender).isOn();
    ZMFluvaneHelper::setLocalARStatus(on);
    kLabLog.info("image recognition %s", on ? "on" : "off");
}

}  // namespace zm::ar
