/*
 * Draws one group-buy item as a card with its picture, prices, sold count, sale state and a
 * running countdown. The fixed parts are laid out once at creation; giving the card an item then
 * hands that item to the three buttons, starts a repeating main-loop timer and fills the texts.
 * The item's state number picks the header images, captions and visible parts from a table. Each
 * timer tick rewrites the digits, and when a waiting item's start time has come it changes the
 * item's status and redraws the card. The buttons carry the item and name their actions without a
 * target, so a screen further up the responder chain handles the taps.
 */
#include "promotions/groupbuy/screens/ZMMrfItemView.h"

#include "promotions/groupbuy/screens/MrfItemTexts.h"

#include "core/RYX.h"
#include "models/ZMMrfItem.h"
#include "platform/foundation/StringFormat.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextMetrics.h"
#include "shell/common/Badges.h"
#include "shell/common/PictureViews.h"
#include "shell/common/SmallLabelsAndButtons.h"

#include <algorithm>
#include <cmath>

namespace zm {
namespace {

constexpr double kCardWidth = 260;
constexpr double kCardHeight = 386;
// The bottom strip with the three price columns fills the card from here to its lower edge, 386 -
// 336 = 50 points.
constexpr double kBottomTop = 336;
// Used twice: as the text's frame in build, and as the place showStatus returns it to when the
// sold count in front of it is hidden.
const gfx::Rect kLimitedTextFrame{10, 310, 150, 20};

// The label comes back unattached; the caller adds it, and the order of adding decides what lies
// on top.
ui::Ref<ui::Label> cardLabel(gfx::Rect frame, const gfx::Font& font, const gfx::Color& color,
                             ui::TextAlignment alignment = ui::TextAlignment::Left) {
    auto label = ui::Label::create(frame);
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(alignment);
    return label;
}

const gfx::Color& priceColor() {
    // Built on first call and kept for the rest of the program, so the returned reference stays
    // valid.
    static const gfx::Color color = gfx::Color::rgb255(230, 70, 20);
    return color;
}

// The first character of a digit text and the rest of it.
std::pair<std::string, std::string> splitDigits(const std::string& digits) {
    // "07" gives "0" and "7", "7" gives "7" and an empty text, and "123" gives "1" and "23". An
    // empty text gives two empty parts, as substr(0, 1) is valid there.
    return {digits.substr(0, 1), digits.size() > 1 ? digits.substr(1) : std::string()};
}

}  // namespace

// build runs here rather than in the constructor, and has to come before setItem, because the
// other methods use the labels and buttons without checking that they exist.
ui::Ref<ZMMrfItemView> ZMMrfItemView::create(gfx::Rect frame) {
    auto view = ui::makeRef<ZMMrfItemView>(frame);
    view->build();
    return view;
}

ZMMrfItemView::~ZMMrfItemView() { stopCountDown(); }

void ZMMrfItemView::build() {
    setBackgroundColor(gfx::Color::clear());
    m_card = ui::View::create({8, 5, kCardWidth, kCardHeight});
    m_card->setBackgroundColor(gfx::Color::whiteColor());
    m_card->layer().cornerRadius = 10;
    // Without clipping, the square header and bottom images would cover the rounded corners.
    m_card->setClipsToBounds(true);
    addSubview(m_card);

    m_topImage = ui::ImageView::create({0, 0, kCardWidth, 65});
    m_card->addSubview(m_topImage);
    m_captionLabel = cardLabel({10, 8, 100, 20}, gfx::Font::systemFont(14), gfx::Color::whiteColor());
    m_card->addSubview(m_captionLabel);
    m_statusLabel = cardLabel({10, 32, 100, 24}, gfx::Font::boldSystemFont(16), gfx::Color::whiteColor());
    m_card->addSubview(m_statusLabel);

    m_timerImage = ui::ImageView::create({108, 10, 144, 45});
    m_card->addSubview(m_timerImage);
    // h h : m m : s s, each digit in a label of its own.
    double x = 114;
    // Digits are 20 points apart, with 8 more for a colon after the second and fourth: they start
    // at 114, 134, 162, 182, 210 and 230, and the last ends at 248, inside the timer image that
    // ends at 252.
    for (std::size_t i = 0; i < m_digits.size(); ++i) {
        m_digits[i] = cardLabel({x, 17, 18, 30}, gfx::Font::boldSystemFont(20), gfx::Color::whiteColor(),
                                ui::TextAlignment::Center);
        // The second label of a pair receives everything after the first digit, so a longer number
        // shrinks to fit instead of being cut.
        m_digits[i]->setAdjustsFontSizeToFitWidth(true);
        m_digits[i]->setText("0");
        m_card->addSubview(m_digits[i]);
        x += 20;
        if (i == 1 || i == 3) {
            auto colon = cardLabel({x, 17, 8, 30}, gfx::Font::boldSystemFont(20), gfx::Color::whiteColor(),
                                   ui::TextAlignment::Center);
            colon->setText(":");
            m_card->addSubview(colon);
            x += 8;
        }
    }

    auto titleBackground = ui::ImageView::create({0, 65, kCardWidth, 44});
    titleBackground->setImage(gfx::Image::imageNamed("mrf_item_detail_title_background"));
    m_card->addSubview(titleBackground);
    m_nameLabel = cardLabel({10, 67, kCardWidth - 20, 40}, gfx::Font::boldSystemFont(14), gfx::Color::white(0.2));
    m_nameLabel->setNumberOfLines(2);
    m_nameLabel->setLineBreakMode(gfx::LineBreakMode::TailTruncation);
    m_card->addSubview(m_nameLabel);

    m_picture = HTTPImageView::create({10, 112, kCardWidth - 20, 150});
    m_picture->setContentMode(gfx::ContentMode::ScaleAspectFit);
    m_card->addSubview(m_picture);
    // A clear button laid over the picture takes its taps; it copies the picture's frame, so it
    // must be created after it.
    m_detailButton = UIButtonConnectWithObject::create(m_picture->frame());
    m_detailButton->setBackgroundColor(gfx::Color::clear());
    // The action is given by name only. ZMMrfItemDetailViewController has methods matching this
    // name and those of the join and share buttons.
    m_detailButton->addAction(std::string("showDetailBtnClicked:"), ui::ControlEventTouchUpInside);
    m_card->addSubview(m_detailButton);

    m_priceLabel = cardLabel({10, 266, 150, 36}, gfx::Font::boldSystemFont(24), priceColor());
    m_card->addSubview(m_priceLabel);
    m_joinButton = UIButtonConnectWithObject::create({168, 262, 82, 44});
    m_joinButton->setBackgroundImage(gfx::Image::imageNamed("mrf_join_in_btn"));
    m_joinButton->setTitle("参团");
    m_joinButton->setTitleColor(gfx::Color::whiteColor());
    m_joinButton->titleLabel()->setFont(gfx::Font::boldSystemFont(18));
    m_joinButton->addAction(std::string("joinBtnClicked:"), ui::ControlEventTouchUpInside);
    m_card->addSubview(m_joinButton);

    m_soldCountLabel = cardLabel({10, 310, 40, 20}, gfx::Font::boldSystemFont(14), priceColor());
    m_card->addSubview(m_soldCountLabel);
    m_soldTextLabel = cardLabel(kLimitedTextFrame, gfx::Font::systemFont(13), gfx::Color::white(0.4));
    m_card->addSubview(m_soldTextLabel);

    m_shareButton = UIButtonConnectWithObject::create({178, 306, 72, 28});
    m_shareButton->setImage(gfx::Image::imageNamed("auction_share_icon"));
    m_shareButton->setTitle("分享");
    m_shareButton->setTitleColor(gfx::Color::white(0.3));
    m_shareButton->titleLabel()->setFont(gfx::Font::systemFont(14));
    m_shareButton->addAction(std::string("shareBtnClicked:"), ui::ControlEventTouchUpInside);
    m_card->addSubview(m_shareButton);

    auto bottom = ui::ImageView::create({0, kBottomTop, kCardWidth, kCardHeight - kBottomTop});
    bottom->setImage(gfx::Image::imageNamed("mrf_item_detal_bottom"));
    m_card->addSubview(bottom);
    // Three equal columns of about 86.67 points; the heads here and the values below them share
    // these left edges.
    const double column = kCardWidth / 3;
    const char* heads[] = {"原价", "折扣", "节省"};
    for (int i = 0; i < 3; ++i) {
        auto head = cardLabel({column * i, kBottomTop + 4, column, 16}, gfx::Font::systemFont(12), gfx::Color::white(0.4),
                              ui::TextAlignment::Center);
        head->setText(heads[i]);
        m_card->addSubview(head);
    }
    m_originalPriceLabel = UIDeleteLineLabel::create({0, kBottomTop + 22, column, 22});
    m_originalPriceLabel->setBackgroundColor(gfx::Color::clear());
    m_originalPriceLabel->setFont(gfx::Font::systemFont(14));
    m_originalPriceLabel->setTextColor(gfx::Color::white(0.3));
    m_originalPriceLabel->setTextAlignment(ui::TextAlignment::Center);
    m_card->addSubview(m_originalPriceLabel);
    m_discountLabel = cardLabel({column, kBottomTop + 22, column, 22}, gfx::Font::systemFont(16), priceColor(),
                                ui::TextAlignment::Center);
    m_card->addSubview(m_discountLabel);
    m_savingLabel = cardLabel({column * 2, kBottomTop + 22, column, 22}, gfx::Font::systemFont(14), gfx::Color::white(0.3),
                              ui::TextAlignment::Center);
    m_card->addSubview(m_savingLabel);
}

void ZMMrfItemView::setItem(const std::shared_ptr<rt::Object>& item) {
    // An object of another type casts to null, which hides the card just as a null item does.
    setItem(std::dynamic_pointer_cast<ZMMrfItem>(item));
}

// Null only hides the card: the previous item and its timer stay, so setting that item again
// simply shows it. The same item returns early without a redraw or a new timer. The card must
// already be owned by a shared pointer, since the timer's weak reference comes from
// shared_from_this.
void ZMMrfItemView::setItem(const rt::Ref<ZMMrfItem>& item) {
    if (!item) {
        setHidden(true);
        return;
    }
    setHidden(false);
    if (item == m_item)
        return;
    m_item = item;
    // The tap handlers learn which item was meant from the button, so all three must change
    // together with m_item.
    for (const auto& button : {m_shareButton, m_joinButton, m_detailButton})
        button->setConnectedObj(item);
    // The old timer has to end before its handle is overwritten, or two timers would tick on the
    // same card.
    stopCountDown();
    // The timer holds the card weakly: a card that goes away stops its countdown with it.
    m_countDownTimer = fnd::MainLoop::main().scheduleTimer(
        kTickSeconds, true, [weak = std::weak_ptr<ZMMrfItemView>(std::static_pointer_cast<ZMMrfItemView>(shared_from_this()))](
                                fnd::Timer& timer) {
            if (auto view = weak.lock())
                view->countDownTimerFired();
            else
                timer.invalidate();
        });
    refreshDisplay();
}

void ZMMrfItemView::stopCountDown() {
    // Does nothing when no timer is held, so it may be called repeatedly and from the destructor.
    if (m_countDownTimer)
        m_countDownTimer->invalidate();
    m_countDownTimer.reset();
}

// Fills everything that depends on the item except the countdown digits, which the timer tick
// writes. It can be called again at any time and does nothing before the first item.
void ZMMrfItemView::refreshDisplay() {
    if (!m_item)
        return;
    const ZMMrfItem& item = *m_item;
    m_nameLabel->setText(item.long_name());
    m_picture->setUrl(AppExecEnvHelper::fullPathForPicUrl(item.fullWidePicUrl(), 250, 310).value_or(""));

    m_priceLabel->setText(mrfYuan(item.activity_price()));
    // The strike-through covers only the text: the label is as wide as it and centred in its column.
    m_originalPriceLabel->setText(mrfYuan(item.original_price()));
    const double column = kCardWidth / 3;
    // A text 40 points wide in the 86.67-point column gets its left edge at round(23.33) = 23. No
    // column offset is added because this is the first column.
    const double textWidth = std::min(200.0, gfx::widthOfText(m_originalPriceLabel->text(), m_originalPriceLabel->font()));
    gfx::Rect original = m_originalPriceLabel->frame();
    m_originalPriceLabel->setFrame({std::round((column - textWidth) / 2), original.y(), textWidth, original.height()});
    m_discountLabel->setText(item.discount() + "折");
    m_savingLabel->setText(mrfYuan(item.original_price() - item.activity_price()));

    m_soldCountLabel->setText(fnd::stringWithFormat("%d", item.sold_count()));
    // The count's label is cut to its text so that the words after it can follow directly. This
    // must happen before showStatus, which reads the label's right edge: a count 24 points wide
    // ends at 34, and the words start there.
    const double countWidth = gfx::widthOfText(m_soldCountLabel->text(), m_soldCountLabel->font());
    const gfx::Rect count = m_soldCountLabel->frame();
    m_soldCountLabel->setFrame({count.x(), count.y(), countWidth, count.height()});
    showStatus(item.itemStatus());
}

// Sets each state-dependent part both ways, shown or hidden, so nothing remains from the state
// before. The table's first row is an empty filler that lets states 1 to 5 index it directly. Only
// state 2 offers the join button and only state 3 shows the tip; 4 and 5 look alike here, but the
// countdown stops updating at 5.
void ZMMrfItemView::showStatus(int status) {
    struct Look {
        const char* top;
        const char* caption;  // none: hidden
        const char* state;    // none: hidden
        const char* timer;
        bool join;
        bool sold;  // the count with "人已购买" after it; else "数量有限，赶快下单!"
        bool tip;
    };
    static const Look kLooks[] = {
        {},
        {"mrf_item_ready_for_sale_top_background", "开团倒计时", "即将开始...", "mrf_ready_for_sell_timer_backgroud", false,
         false, false},
        {"mrf_item_on_sale_top_background", "剩余时间", nullptr, "mrf_on_sale_timer_background", true, true, false},
        {"mrf_item_have_chance_top_background", "剩余时间", "还有机会...", "mrf_have_chance_timer_background", false, false,
         true},
        {"mrf_item_sell_out_top_background", nullptr, "卖光了...", "mrf_sell_out_timer_background", false, true, false},
        {"mrf_item_sell_out_top_background", nullptr, "卖光了...", "mrf_sell_out_timer_background", false, true, false},
    };
    // An unknown state leaves the card's state parts as they were.
    if (status < 1 || status > 5)
        return;
    const Look& look = kLooks[status];
    m_topImage->setImage(gfx::Image::imageNamed(look.top));
    m_captionLabel->setHidden(!look.caption);
    if (look.caption)
        m_captionLabel->setText(look.caption);
    m_statusLabel->setHidden(!look.state);
    if (look.state)
        m_statusLabel->setText(look.state);
    m_joinButton->setHidden(!look.join);
    m_soldCountLabel->setHidden(!look.sold);
    if (look.sold) {
        const gfx::Rect count = m_soldCountLabel->frame();
        m_soldTextLabel->setFrame({count.maxX(), count.y(), 100, count.height()});
        m_soldTextLabel->setText("人已购买");
    } else {
        m_soldTextLabel->setFrame(kLimitedTextFrame);
        m_soldTextLabel->setText("数量有限，赶快下单!");
    }
    m_timerImage->setImage(gfx::Image::imageNamed(look.timer));
    showTip(look.tip);
}

// The tip is built the first time it is needed, then kept and only hidden or shown. Hiding it
// before it was ever built does nothing.
void ZMMrfItemView::showTip(bool shown) {
    if (!shown) {
        if (m_tipView)
            m_tipView->setHidden(true);
        return;
    }
    if (!m_tipView) {
        m_tipView = ui::View::create({120, 50, 135, 70});
        m_tipView->setBackgroundColor(gfx::Color::clear());
        auto arrow = ui::ImageView::create({61, 0, 12, 6});
        arrow->setImage(gfx::Image::imageNamed("mrf_exists_holder_tip-arrow"));
        m_tipView->addSubview(arrow);
        // The box starts at 6, right below the arrow's height of 6, so the two join into one
        // bubble.
        auto box = ui::View::create({5, 6, 125, 55});
        box->setBackgroundColor(gfx::Color::rgba(0, 0, 0, 0.9));
        box->layer().cornerRadius = 8;
        auto text = cardLabel({8, 4, 109, 47}, gfx::Font::boldSystemFont(12), gfx::Color::whiteColor());
        text->setNumberOfLines(0);
        text->setText("有人未付款，30分钟内将陆续取消未付款订单。");
        box->addSubview(text);
        m_tipView->addSubview(box);
        // Added after everything from build, so the tip lies above the timer and the name it
        // overlaps.
        m_card->addSubview(m_tipView);
    }
    m_tipView->setHidden(false);
}

void ZMMrfItemView::countDownTimerFired() {
    // In state 5 the digits stay as they are, though the timer itself keeps running until
    // stopCountDown or another item.
    if (!m_item || m_item->itemStatus() == 5)
        return;
    const MrfCountdown left = mrfCountdown(*m_item, RYX::timestamp().timeIntervalSince1970());
    const std::string parts[] = {left.hours, left.minutes, left.seconds};
    // Hours, minutes and seconds fill the label pairs 0-1, 2-3 and 4-5; minutes of "45" put "4" in
    // label 2 and "5" in label 3.
    for (std::size_t i = 0; i < 3; ++i) {
        const auto [first, rest] = splitDigits(parts[i]);
        m_digits[i * 2]->setText(first);
        m_digits[i * 2 + 1]->setText(rest);
    }
    // The new status is written into the item itself, so other holders of the same item see it
    // too. refreshDisplay then reads itemStatus again to choose the look, and once that is no
    // longer 1 later ticks skip this step.
    if (left.started && m_item->itemStatus() == 1) {
        m_item->setItem_status("AVAIL_BUY");
        refreshDisplay();
    }
}

}  // namespace zm
