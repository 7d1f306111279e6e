/*
 * Builds, fills and lays out one row of the lottery hall. A fill enters at setUIWithIssuePicker,
 * which turns the picker's state into texts, colours and a draw-day badge, then passes through
 * deployUIWithIssuePicker for logo and name to placeContent, which measures those texts. The end
 * text carries a flag beside its label, because an absent text lets the issue's description in
 * while an empty one does not. Rows are reused, so a logo arriving late is matched against the
 * address the row currently wants.
 */
#include "lottery/screens/hall/LotteryHallTableViewCell.h"

#include "lottery/screens/common/UIFactories.h"
#include "lottery/betting/BettingHelper.h"
#include "lottery/service/HttpEngine.h"
#include "shell/screens/Colors.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/ui/URLImageView.h"

#include <cmath>

namespace zm::lottery {
namespace {

constexpr double kLogoSize = 59;
constexpr double kNameX = 77;

gfx::Color nameBlack() { return gfx::Color::black(); }
gfx::Color endGrey() { return colorWithRed(104, 104, 104, 1); }
gfx::Color issueGrey() { return colorWithRed(155, 155, 155, 1); }
gfx::Color suspendedBrown() { return colorWithRed(170, 151, 135, 1); }

// Entry rows lead to another screen and show no issue: without one their end text stays absent,
// and placeContent centres the name alone.
bool isEntryRow(int type) { return type >= 81 && type <= 84; }

// Lotteries whose row never shows the draw-day badge.
bool hasNoDrawBadge(int type) {
    switch (type) {
        case 14: case 15: case 16: case 17: case 20: case 21: case 24: return true;
        default: return isEntryRow(type);
    }
}

rt::Ref<ui::Label> rowLabel(const gfx::Font& font, const gfx::Color& colour) {
    auto label = ui::Label::create();
    label->setFont(font);
    label->setTextColor(colour);
    label->setTextAlignment(gfx::TextAlignment::Left);
    label->setBackgroundColor(gfx::Color::clear());
    label->setShadowColor(gfx::Color::whiteColor());
    label->setShadowOffset({0, 1});
    return label;
}

}  // namespace

// The views are built only after setUp, so overrides reached during the base set-up find null
// pointers. layoutSubviews and applySelectionLook test for that.
rt::Ref<LotteryHallTableViewCell> LotteryHallTableViewCell::create(const std::string& reuseIdentifier) {
    auto cell = ui::makeRef<LotteryHallTableViewCell>(reuseIdentifier);
    cell->setUp();
    cell->build();
    return cell;
}

LotteryHallTableViewCell::LotteryHallTableViewCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {}

void LotteryHallTableViewCell::build() {
    m_iconImageView = ui::ImageView::create();
    m_todayDrawImageView = ui::ImageView::createWithImage(lotteryImage("lottery_icon_jrkj"));
    m_todayDrawImageView->setHidden(true);
    m_lotteryNameLabel = rowLabel(gfx::Font::boldSystemFont(17), nameBlack());
    m_issueNameLabel = rowLabel(gfx::Font::systemFont(12), issueGrey());
    m_endTimeLabel = rowLabel(gfx::Font::boldSystemFont(12), endGrey());
    m_endTimeLabel->setNumberOfLines(2);
    m_arrowImageView = ui::ImageView::createWithImage(lotteryImage("lottery_arrow_right_lotteryhall"));
    auto line = lotteryImage("lottery_seqline_horizontal_goucai");
    // The separator image may be null; the row is then built with an empty separator view.
    m_sepLine = ui::ImageView::createWithImage(line ? line->stretchableImage(9, 1) : nullptr);
    for (const auto& view : std::initializer_list<rt::Ref<ui::View>>{m_iconImageView, m_todayDrawImageView, m_lotteryNameLabel,
                                                                      m_issueNameLabel, m_endTimeLabel, m_arrowImageView, m_sepLine})
        contentView()->addSubview(view);
    setBackgroundColor(gfx::Color::whiteColor());
    contentView()->setBackgroundColor(gfx::Color::clear());
    setSelectedBackgroundView(ui::ImageView::createWithImage(lotteryImage("lottery_cellBg_hall_focus")));
}

// Clearing the logo address also makes a load still under way miss its match in showLogo, so its
// picture is dropped. The end text becomes empty but present, unlike after
// clearEndtimeAndPoolprizeText.
void LotteryHallTableViewCell::cleanUI() {
    m_logoURL.clear();
    m_iconImageView->setImage(nullptr);
    m_lotteryNameLabel->setText({});
    m_issueNameLabel->setText({});
    setEndText(std::string());
}

void LotteryHallTableViewCell::setEndText(std::optional<std::string> text) {
    m_hasEndText = text.has_value();
    m_endTimeLabel->setText(text.value_or(""));
}

// Blanks the label and marks the text absent. The description does not appear by itself; that
// takes another run of setUIWithIssuePicker.
void LotteryHallTableViewCell::clearEndtimeAndPoolprizeText() { setEndText(std::nullopt); }

// Compares month and day only, not the year: "2013-06-18 20:30:00" gives "06-18" from position 5.
// A text under 10 characters, the empty one included, counts as no draw today.
bool LotteryHallTableViewCell::isDrawToday(const std::string& openAwardTime) {
    if (openAwardTime.size() < 10)
        return false;
    const std::string today = fnd::DateFormatter("MM-dd").stringFromDate(fnd::Date(fnd::now()));
    return openAwardTime.substr(5, 5) == today;
}

void LotteryHallTableViewCell::setUIWithIssuePicker(issuePickerBase& picker) {
    // Undoes what an earlier fill with status 2 left behind: the disabled touch and the brown
    // text.
    setUserInteractionEnabled(true);
    m_lotteryNameLabel->setTextColor(nameBlack());
    m_endTimeLabel->setTextColor(endGrey());
    m_isDrawToday = false;
    bool suspended = false;
    const int type = picker.lotteryType();
    const auto& issue = picker.issueInfo();
    if (picker.isIssueGetting()) {
        m_issueNameLabel->setText(kFetchingText);
        setEndText(std::nullopt);
    } else if (!issue) {
        if (!isEntryRow(type)) {
            // A missing engine counts as offline, so the row then reports the network and not a
            // lack of issues.
            auto engine = HttpEngine::httpEnging();
            setEndText(std::string(engine && engine->isExistNetwork() ? kNoIssueText : kOfflineText));
        } else {
            setEndText(std::nullopt);
        }
        m_issueNameLabel->setText({});
    } else {
        switch (issue->status) {
            case 0:
                // Types 14 and 15 show the issue number and a countdown. The others leave the end
                // text absent, so the description fills it below.
                if (type == 14 || type == 15) {
                    m_issueNameLabel->setText("第" + issue->issueName + "期");
                    setEndText(picker.CountDownStr());
                } else {
                    m_issueNameLabel->setText({});
                    setEndText(std::nullopt);
                }
                m_isDrawToday = !hasNoDrawBadge(type) && isDrawToday(issue->openAwardTime);
                break;
            case 1:
                setEndText(std::string(kClosedText));
                m_issueNameLabel->setText({});
                break;
            // A suspended lottery stays visible but cannot be tapped, and it loses its arrow
            // further down.
            case 2:
                setEndText(std::string(kSuspendedText));
                m_issueNameLabel->setText({});
                m_lotteryNameLabel->setTextColor(suspendedBrown());
                m_endTimeLabel->setTextColor(suspendedBrown());
                setUserInteractionEnabled(false);
                suspended = true;
                break;
            case 5:
                setEndText(std::string(kFailedText));
                m_issueNameLabel->setText({});
                break;
            default:
                break;
        }
        // Reached with an issue only, so a row still fetching keeps a blank end label. A state
        // text set above takes precedence over the description.
        if (!m_hasEndText)
            setEndText(issue->lotteryDes);
    }
    // Badge and issue name start at the same x, 10 past the lottery name, so just one of them may
    // show.
    m_todayDrawImageView->setHidden(!m_isDrawToday);
    m_issueNameLabel->setHidden(m_isDrawToday);
    m_arrowImageView->setHidden(suspended);
    // Comes last because the layout measures the name and issue texts.
    deployUIWithIssuePicker(picker);
}

void LotteryHallTableViewCell::setCountdowntText(const std::string& text) {
    // The type is -1 until a fill or setLotteryType sets it, and a countdown arriving earlier is
    // ignored. No new layout is needed, since the end label's width does not depend on its text.
    if (m_lotteryType == 14 || m_lotteryType == 15)
        setEndText(text);
}

std::string LotteryHallTableViewCell::GetImageNameByLotteryType(int lotteryType) {
    return BettingCreater::GetImageNameByLotteryType(lotteryType);
}

void LotteryHallTableViewCell::deployUIWithIssuePicker(issuePickerBase& picker) {
    showLogo(lotteryImageURL(GetImageNameByLotteryType(picker.lotteryType())));
    m_lotteryNameLabel->setText(BettingCreater::GetTitleNameByLotteryType(picker.lotteryType()));
    layoutSubviewsWithIssuePicker(picker);
}

// On the hall's first visit the logos are decoded on the toolkit's worker, not on the main thread: the hall's
// first frame is drawn while it is still off screen to the right, and they land during its slide. A logo in
// memory shows at once, so a reused row never shows another lottery's.
void LotteryHallTableViewCell::showLogo(const std::string& url) {
    m_logoURL = url;
    // The old picture goes before the load starts; clearing it afterwards would wipe a logo
    // delivered at once from memory.
    m_iconImageView->setImage(nullptr);
    auto weak = rt::Weak<LotteryHallTableViewCell>(std::static_pointer_cast<LotteryHallTableViewCell>(shared_from_this()));
    ui::loadPictureInBackground(url, [weak, url](const gfx::ImageRef& picture, const fnd::Error*) {
        auto cell = weak.lock();
        // The row may be gone, or refilled for another lottery, by the time the picture lands.
        // Only the address last asked for is accepted.
        if (cell && cell->m_logoURL == url)
            cell->m_iconImageView->setImage(picture);
    });
}

void LotteryHallTableViewCell::layoutSubviewsWithIssuePicker(issuePickerBase& picker) {
    m_lotteryType = picker.lotteryType();
    placeContent();
}

// Needs m_lotteryType and the texts to be set already. It runs after a fill and again at each
// layout, because the end label depends on the row's width.
void LotteryHallTableViewCell::placeContent() {
    const gfx::Size name = gfx::sizeWithFont(m_lotteryNameLabel->text(), m_lotteryNameLabel->font());
    gfx::Rect nameFrame{kNameX, 15, name.width, name.height};
    if (isEntryRow(m_lotteryType)) {
        // Half of the 74-point row less its 2-point separator is 36, so a name 20 high starts at y
        // 26.
        nameFrame.origin.y = 36 - name.height / 2;
    } else {
        const double issueWidth = gfx::sizeWithFont(m_issueNameLabel->text(), m_issueNameLabel->font()).width;
        m_issueNameLabel->setFrame({nameFrame.maxX() + 10, 17, issueWidth, 20});
        // In a row 320 wide at x 0 the label is 213 wide and ends at 290, short of the arrow,
        // which starts at 301.
        m_endTimeLabel->setFrame({kNameX, 20 + name.height, frame().maxX() - 107, name.height});
    }
    m_lotteryNameLabel->setFrame(nameFrame);
    m_todayDrawImageView->setFrame({nameFrame.maxX() + 10, nameFrame.midY() - 15, 70, 30});
}

void LotteryHallTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    if (!m_arrowImageView)
        return;
    const double w = bounds().width(), h = bounds().height();
    if (const auto& selected = selectedBackgroundView())
        selected->setFrame(bounds());
    // Centred vertically: in a row 74 high the logo starts at y 7.5.
    m_iconImageView->setFrame({10, (h - kLogoSize) / 2, kLogoSize, kLogoSize});
    m_arrowImageView->setFrame({w - 19, (h - 14) / 2, 9, 14});
    m_sepLine->setFrame({0, h - 2, w, 2});
    placeContent();
}

void LotteryHallTableViewCell::applySelectionLook(bool on) {
    if (!m_arrowImageView)
        return;  // the table's base set-up runs before the row's own views exist
    m_arrowImageView->setImage(lotteryImage(on ? "lottery_arrow_right_lotteryhall_focus"
                                                         : "lottery_arrow_right_lotteryhall"));
    // The labels' shadow is white, so under the white text of the selected look its offset drops
    // to zero.
    const gfx::Size shadow = on ? gfx::Size{0, 0} : gfx::Size{0, 1};
    for (const auto& label : {m_lotteryNameLabel, m_issueNameLabel, m_endTimeLabel})
        label->setShadowOffset(shadow);
    if (on) {
        for (const auto& label : {m_lotteryNameLabel, m_issueNameLabel, m_endTimeLabel})
            label->setTextColor(gfx::Color::whiteColor());
    } else {
        m_lotteryNameLabel->setTextColor(isUserInteractionEnabled() ? nameBlack() : endGrey());
        m_issueNameLabel->setTextColor(issueGrey());
        m_endTimeLabel->setTextColor(endGrey());
    }
}

// Selection and highlight both paint through applySelectionLook and neither consults the other, so
// the later call decides the look.
void LotteryHallTableViewCell::setSelected(bool selected, bool animated) {
    ui::TableViewCell::setSelected(selected, animated);
    if (const auto& background = backgroundView())
        background->setHidden(selected);
    applySelectionLook(selected);
}

void LotteryHallTableViewCell::setHighlighted(bool highlighted, bool animated) {
    ui::TableViewCell::setHighlighted(highlighted, animated);
    applySelectionLook(highlighted);
}

}  // namespace zm::lottery
