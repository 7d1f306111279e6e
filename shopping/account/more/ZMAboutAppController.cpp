/*
 * Shows the app's identity, hidden credits, an update offer and the legal pages in a grouped table
 * of three sections. Loading the view starts the shake observer, resets the counters and reads the
 * stored update offer; the table methods then work from those members. Shake notifications and
 * taps on the first row both end in deviceShaken, which decides whether section 0 has one row or
 * two. An empty m_appUpdateUrl stands for "no update" throughout, and section 1 has no row then.
 */
#include "shopping/account/more/ZMAboutAppController.h"

#include "shopping/account/more/AccountScreens.h"
#include "shopping/account/more/ZMAboutLegalController.h"

#include "core/ZMUserTrack.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableViewCell.h"

namespace zm {

namespace {

// One frame for each credits text, 8 points apart. The last one ends at 224 + 80 = 304, which
// leaves 8 points below it in the 312-point credits row, so a change here must go with
// kCreditsRowHeight.
const gfx::Rect kCreditFrames[] = {{60, 8, 200, 48}, {60, 64, 200, 96}, {60, 168, 200, 48}, {60, 224, 200, 80}};

// The rights line and the four credits texts of the bundle.
fnd::Value aboutTexts() {
    // The file is read again on each call, which happens only when an about or credits cell is
    // newly built. A file that is absent or can't be read gives an empty value.
    const auto path = fnd::Bundle::main().pathForResource(ZMAboutAppController::kCreditsResource, "json");
    if (!path)
        return {};
    const auto text = fnd::readFile(*path);
    return text ? fnd::Json::read(*text) : fnd::Value();
}

ui::Ref<ui::Label> createLabelWithFontAtFrame(const gfx::Font& font, gfx::Rect frame) {
    auto label = ui::Label::create(frame);
    label->setFont(font);
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextColor(gfx::Color::black());
    label->setTextAlignment(ui::TextAlignment::Center);
    // The callers' frames are 320 wide; stretching with the cell keeps the centred text in the
    // middle at other widths.
    label->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    return label;
}

ui::Ref<ui::Label> createLabelAtFrameWithText(gfx::Rect frame, const std::string& text) {
    auto label = ui::Label::create(frame);
    label->setText(text);
    label->setFont(gfx::Font::systemFont(13));
    label->setTextColor(gfx::Color::black());
    label->setTextAlignment(ui::TextAlignment::Left);
    label->setNumberOfLines(0);
    return label;
}

}  // namespace

ui::Ref<ZMAboutAppController> ZMAboutAppController::create() { return ui::makeRef<ZMAboutAppController>(); }

// Covers a screen destroyed without viewDidUnload; after an unload the token is already null and
// the call does nothing.
ZMAboutAppController::~ZMAboutAppController() { stopObservingShakes(); }

void ZMAboutAppController::loadView() {
    ui::ViewController::loadView();
    m_tableView = ui::TableView::create(view()->bounds(), ui::TableViewStyle::Grouped);
    m_tableView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_tableView->setDataSource(selfAs<ui::TableViewDataSource>(this));
    m_tableView->setDelegate(selfAs<ui::TableViewDelegate>(this));
    view()->addSubview(m_tableView);
}

void ZMAboutAppController::viewDidLoad() {
    setTitle(kTitle);
    m_tableView->setBackgroundColor(gfx::Color::white(249 / 255.0));
    // A background view would lie over the colour set above.
    m_tableView->setBackgroundView(nullptr);
    m_tableView->setSeparatorColor(gfx::Color::white(238 / 255.0));
    m_tableView->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
    // An observer left from an earlier load goes first; with two registered, one shake would count
    // twice.
    stopObservingShakes();
    m_shakeObserver = std::make_shared<int>(0);
    // The callback holds the screen weakly, so the notification centre does not keep it alive.
    ui::Weak<ZMAboutAppController> weak = std::static_pointer_cast<ZMAboutAppController>(self());
    fnd::NotificationCenter::defaultCenter().addObserver(m_shakeObserver, kShakeNotification, nullptr,
                                                         [weak](const fnd::Notification&) {
                                                             if (auto screen = weak.lock())
                                                                 screen->deviceShaken();
                                                         });
    // The view starts over with the credits hidden and a full three shakes to go.
    m_shakenCount = 0;
    m_cellsCount = 1;
    (void)isHaveNewVersion();
    setupTableFooterView(view()->bounds().size);
}

void ZMAboutAppController::viewDidUnload() {
    stopObservingShakes();
    m_tableView.reset();
}

// The token's address identifies the observer to the notification centre, so it must be removed
// there before the token is released. Calling this again is harmless, as the token is null by
// then.
void ZMAboutAppController::stopObservingShakes() {
    if (m_shakeObserver)
        fnd::NotificationCenter::defaultCenter().removeObserver(m_shakeObserver.get());
    m_shakeObserver.reset();
}

void ZMAboutAppController::setupTableFooterView(gfx::Size size) {
    // The positions are laid out for a width of 320: 88 + 64 + 16 + 64 + 88, which centres the two
    // logos as a pair.
    auto footer = ui::View::create({0, 0, size.width, 44});
    auto maker = ui::ImageView::create({88, 20, 64, 24});
    maker->setImage(bundlePicture("mlogo"));
    footer->addSubview(maker);
    auto partner = ui::ImageView::create({168, 20, 64, 24});
    partner->setImage(bundlePicture("teldrin-logo"));
    footer->addSubview(partner);
    m_tableView->setTableFooterView(footer);
}

// Replaces all three members together from a single read, emptying them when there is no offer, so
// an old address can't stay beside new notes. It does not reload the table; viewDidLoad calls it
// while the screen is still being set up.
bool ZMAboutAppController::isHaveNewVersion() {
    const auto newer = storedNewerVersion();
    m_appUpdateUrl = newer ? newer->updateUrl : std::string();
    m_appNewver = newer ? newer->version : std::string();
    m_appUpdateInfo = newer ? newer->notes : std::string();
    return newer.has_value();
}

void ZMAboutAppController::updateVersion() {
    // The click is tracked even when there is no address to open.
    if (!m_appUpdateUrl.empty())
        (void)ui::Application::sharedApplication().openURL(m_appUpdateUrl);
    (void)ZMUserTrack::trackPageControlClicked(kUpdatePage, kUpdateControl);
}

void ZMAboutAppController::deviceShaken() {
    auto* navigation = navigationController();
    auto* tabs = tabBarController();
    // The observer stays registered while another screen covers this one or another tab is
    // selected, so such shakes are dropped here without being counted.
    if (!navigation || !tabs || tabs->selectedViewController().get() != navigation ||
        navigation->visibleViewController().get() != this)
        return;
    // From 0, the counts 1 and 2 keep one row; 3 shows the credits and sets the count to -1. The
    // fourth shake brings it to 0 and hides them, so the next three show them again.
    ++m_shakenCount;
    int wanted = 1;
    if (m_shakenCount == 3) {
        m_shakenCount = -1;
        wanted = 2;
    }
    // The reload runs only when the row count changes, so the first two shakes leave the table
    // alone.
    if (wanted != m_cellsCount) {
        m_cellsCount = wanted;
        m_tableView->reloadSections({0}, ui::TableViewRowAnimation::None);
    }
}

void ZMAboutAppController::showFeedback() { showFeedbackFrom(self()); }

std::size_t ZMAboutAppController::tableViewNumberOfRowsInSection(ui::TableView&, std::size_t section) {
    switch (section) {
    case 0:
        return static_cast<std::size_t>(m_cellsCount);
    case 1:
        return m_appUpdateUrl.empty() ? 0 : 1;
    default:
        return std::size(kLegalPages);
    }
}

double ZMAboutAppController::notesHeight() const {
    // The 40 points are the notes label's margins of 20 on each side, so a 320-wide table measures
    // at 280. Width and font must match the label in updateCell, or the row height won't fit the
    // text.
    const double width = m_tableView->frame().size.width - 40;
    return gfx::sizeWithFontForWidth(m_appUpdateInfo, gfx::Font::systemFont(kNotesFontSize), width,
                                     gfx::LineBreakMode::WordWrap)
        .height;
}

std::optional<double> ZMAboutAppController::tableViewHeightForRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) {
    switch (path.section) {
    case 0:
        return path.row == 0 ? kAboutRowHeight : kCreditsRowHeight;
    case 1:
        if (m_appUpdateUrl.empty())
            return 0.0;
        // The 60 points hold what surrounds the notes: 10 above, a gap of 10, the 31-point button
        // and 9 below. Notes 34 high put the button at 54 to 85 in a row of 94.
        return m_appUpdateInfo.empty() ? 60.0 : std::max(notesHeight() + 60, 60.0);
    default:
        return kLegalRowHeight;
    }
}

ui::Ref<ui::TableViewCell> ZMAboutAppController::aboutCell(ui::TableView& table) {
    auto cell = table.dequeueReusableCellWithIdentifier("AboutCell");
    // A reused cell needs no refill, since its texts come from the bundle and not from the
    // screen's state.
    if (cell)
        return cell;
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "AboutCell");
    cell->setBackgroundColor(gfx::Color::whiteColor());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const fnd::Bundle& bundle = fnd::Bundle::main();
    auto name = createLabelWithFontAtFrame(gfx::Font::boldSystemFont(17), {0, 12, 320, 21});
    name->setText(bundle.objectForInfoDictionaryKey("CFBundleDisplayName").stringValue());
    name->setTag(kNameLabelTag);
    auto version = createLabelWithFontAtFrame(gfx::Font::systemFont(13), {0, 40, 320, 21});
    version->setText(fnd::stringWithFormat("Version %@ (Build %@)", bundle.version(),
                                           bundle.objectForInfoDictionaryKey("BuildNumber").stringValue()));
    version->setTag(kVersionLabelTag);
    auto rights = createLabelWithFontAtFrame(gfx::Font::systemFont(13), {0, 66, 320, 21});
    rights->setText(aboutTexts()["rights"].stringValue());
    rights->setTag(kRightsLabelTag);
    for (const auto& label : {name, version, rights})
        cell->contentView()->addSubview(label);
    return cell;
}

ui::Ref<ui::TableViewCell> ZMAboutAppController::creditsCell(ui::TableView& table) {
    auto cell = table.dequeueReusableCellWithIdentifier("AuthorCell");
    if (cell)
        return cell;
    cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "AuthorCell");
    cell->setBackgroundColor(gfx::Color::whiteColor());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    const fnd::Value credits = aboutTexts()["credits"];
    // The frames set the number of labels, so a fifth text in the file would not be shown.
    for (std::size_t i = 0; i < std::size(kCreditFrames); ++i)
        cell->contentView()->addSubview(createLabelAtFrameWithText(kCreditFrames[i], credits.at(i).stringValue()));
    return cell;
}

ui::Ref<ui::TableViewCell> ZMAboutAppController::updateCell(ui::TableView& table) {
    auto cell = table.dequeueReusableCellWithIdentifier("newVersionCell");
    // The notes and their height can differ from one call to the next, so the label and button are
    // built anew each time. A reused cell must lose its old ones first, or they would pile up.
    if (!cell)
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "newVersionCell");
    for (const auto& subview : cell->contentView()->subviews())
        if (dynamic_cast<ui::Label*>(subview.get()) || dynamic_cast<ui::Button*>(subview.get()))
            subview->removeFromSuperview();
    const double width = table.frame().size.width;
    const double height = notesHeight();
    auto notes = ui::Label::create({20, 10, width - 40, height});
    notes->setText(m_appUpdateInfo);
    notes->setBackgroundColor(gfx::Color::clear());
    notes->setTextColor(gfx::Color::black());
    notes->setFont(gfx::Font::systemFont(kNotesFontSize));
    notes->setNumberOfLines(0);
    cell->contentView()->addSubview(notes);
    auto update = ui::Button::create({(cell->frame().size.width - 111) / 2, height + 20, 111, 31});
    update->setImage(bundlePicture("newversionupdate.png"));
    // The screen holds the table, and through it the cell and this button; a strong reference in
    // the action would close that circle and keep the screen alive.
    update->addAction(
        [weak = ui::Weak<ZMAboutAppController>(std::static_pointer_cast<ZMAboutAppController>(self()))](ui::Control&) {
            if (auto screen = weak.lock())
                screen->updateVersion();
        },
        ui::ControlEventTouchUpInside);
    cell->contentView()->addSubview(update);
    return cell;
}

ui::Ref<ui::TableViewCell> ZMAboutAppController::legalCell(ui::TableView& table, std::size_t row) {
    auto cell = table.dequeueReusableCellWithIdentifier("LegalCell");
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, "LegalCell");
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    // The legal rows share one kind of cell, so the title is set on each call, while the indicator
    // is set once at creation.
    cell->textLabel()->setText(row < std::size(kLegalPages) ? kLegalPages[row].title : "");
    return cell;
}

ui::Ref<ui::TableViewCell> ZMAboutAppController::tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                                const ui::IndexPath& path) {
    switch (path.section) {
    case 0:
        return path.row == 0 ? aboutCell(table) : creditsCell(table);
    case 1:
        return updateCell(table);
    default:
        return legalCell(table, path.row);
    }
}

void ZMAboutAppController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    table.deselectRowAtIndexPath(path, true);
    // A tap goes through the same counter as a shake, so two shakes and one tap also show the
    // credits. Taps on the credits or update row only deselect.
    if (path.section == 0 && path.row == 0) {
        deviceShaken();
    } else if (path.section == 2 && path.row < std::size(kLegalPages)) {
        // The name picks the bundle's html file and the title becomes the screen's title: row 1
        // opens "agreement".
        if (auto* navigation = navigationController())
            navigation->pushViewController(
                ZMAboutLegalController::createWithNameTitle(kLegalPages[path.row].name, kLegalPages[path.row].title),
                true);
    }
}

// Makes showFeedback callable by name, which the authorisation started by showFeedbackFrom relies
// on to come back here.
void ZMAboutAppController::describeClass(rt::ClassDescription<ZMAboutAppController>& d) {
    d.method("showFeedback", &ZMAboutAppController::showFeedback);
}

}  // namespace zm
