/*
 * Turns one conversation into a table row and lays it out by hand. create() builds the subviews
 * once; after that setQuilloSession() only writes the texts and the avatar address and asks for
 * layout, and layoutSubviews() works out the frames and which labels are hidden. The two halves
 * meet in the label texts and m_shortVersion: an empty text is the sign that a label has nothing
 * to show. The table reuses a cell for other conversations, so a fill must leave no text of the
 * one before.
 */
#include "messaging/chat/ZMQuillixContactCell.h"

#include "messaging/chat/ZMMessageBubble.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/Styles.h"
#include "platform/ui/URLCache.h"

#include <algorithm>
#include <cmath>

namespace zm::msg {
namespace {

constexpr double kMargin = 10;
constexpr double kIconSide = 40;

ui::Ref<ui::Label> makeLabel(const gfx::Font& font, const gfx::Color& colour) {
    auto label = ui::Label::create();
    label->setFont(font);
    label->setTextColor(colour);
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

// The badge: white bold text in an orange rounded box, 1 above and below, 9 left and right.
ui::Ref<ui::Style> badgeStyle() {
    auto chain = ui::ShapeStyle::withShape(ui::RoundedRectangleShape::withRadius(8));
    auto fill = ui::SolidFillStyle::withColor(gfx::Color::rgb255(221, 76, 13));
    auto box = ui::BoxStyle::create();
    box->padding = {1, 9, 1, 9};
    auto text = ui::TextStyle::create();
    text->font = gfx::Font::boldSystemFont(14);
    text->color = gfx::Color::whiteColor();
    chain->then(fill)->then(box)->then(text);
    return chain;
}

}  // namespace

ZMQuillixContactCell::ZMQuillixContactCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {}

// The subviews are made by build() and not by the constructor. A cell that skipped it would hold
// null labels, which setQuilloSession() and layoutSubviews() use without a check.
ui::Ref<ZMQuillixContactCell> ZMQuillixContactCell::create() {
    auto cell = ui::makeRef<ZMQuillixContactCell>();
    cell->setUp();
    cell->build();
    return cell;
}

void ZMQuillixContactCell::build() {
    m_iconImageView = ui::URLImageView::create();
    // Shown while an avatar loads or when it cannot be had.
    m_iconImageView->setDefaultImage(ui::URLCache::shared()->imageForURL(kDefaultAvatar));
    m_nickNameLabel = makeLabel(gfx::Font::boldSystemFont(16), gfx::Color::white(34 / 255.0));
    m_latestMessageLabel = makeLabel(gfx::Font::systemFont(14), gfx::Color::white(0.6));
    m_latestMessageTimeLabel = makeLabel(gfx::Font::systemFont(14), gfx::Color::white(0.6));
    m_latestMessageTimeLabel->setTextAlignment(ui::TextAlignment::Right);
    m_unreadMessageCountLabel = ui::StyledLabel::create();
    m_unreadMessageCountLabel->setStyle(badgeStyle());
    m_unreadMessageCountLabel->setBackgroundColor(gfx::Color::clear());
    m_iconImageView->setBackgroundColor(gfx::Color::clear());
    // The list's type is spelled out because the members are of three different classes, from
    // which a braced list can't deduce one.
    for (const ui::Ref<ui::View>& view : std::initializer_list<ui::Ref<ui::View>>{
             m_iconImageView, m_nickNameLabel, m_latestMessageLabel, m_latestMessageTimeLabel, m_unreadMessageCountLabel})
        contentView()->addSubview(view);
}

std::string ZMQuillixContactCell::latestMessageText(const db::ManagedObject& message) {
    const std::string content = message.value("content").stringValue();
    std::string text;
    switch (message.value("type").intValue()) {
    case kQXMessagePicture:
    case kQXMessagePicture2:
    case 7:
        text = "[图片]";
        break;
    case kQXMessageVoice:
        text = "[语音]";
        break;
    case kQXMessageAnimatedEmoticon:
        text = "[Gif表情]";
        break;
    default:
        break;
    }
    // Empty text means the type has no tag of its own. A picture thus gives its tag even if it has
    // content, and a message of an unlisted type with the content "hello" gives "hello".
    return text.empty() ? content : text;
}

std::string ZMQuillixContactCell::latestMessageTimeText(const std::string& formatted) {
    return fnd::stringByReplacingOccurrencesOfString(formatted, "：", ":");
}

// Takes a null session too, which gives the default avatar and empty labels.
void ZMQuillixContactCell::setQuilloSession(const rt::Ref<db::ManagedObject>& session, bool shortVersion) {
    m_shortVersion = shortVersion;
    rt::Ref<db::ManagedObject> contact, latest;
    std::int64_t unread = 0;
    if (session) {
        const auto members = session->objects("members");
        if (!members.empty())
            contact = members.front();
        // A conversation without messages shows neither a message nor a badge, whatever count it
        // has stored.
        if (!session->objects("messages").empty()) {
            latest = session->object("latestMessage");
            unread = session->value("unreadCount").intValue();
        }
    }
    const std::string avatar = contact ? contact->value("avatar").stringValue() : std::string();
    m_iconImageView->setUrlPath(avatar.empty() ? kDefaultAvatar : avatar);
    m_nickNameLabel->setText(contact ? contact->value("zm_nick").stringValue() : std::string());
    m_latestMessageLabel->setText({});
    if (m_shortVersion) {
        m_latestMessageTimeLabel->setText({});
        m_unreadMessageCountLabel->setText({});
        setNeedsLayout();
        return;
    }
    if (latest) {
        m_latestMessageLabel->setText(latestMessageText(*latest));
        // Measured against now, so the text fits the moment of filling and stays as it is until
        // the next fill.
        const std::string time = fnd::DateFormatter::shortTimeString(
            fnd::Date(latest->value("time").dateValue()), fnd::Date::now(), fnd::Locale::currentLocale(),
            fnd::TimeZone::defaultTimeZone());
        m_latestMessageTimeLabel->setText(latestMessageTimeText(time));
    } else {
        m_latestMessageTimeLabel->setText({});
    }
    // Zero becomes an empty text, which layoutSubviews() reads as no badge.
    m_unreadMessageCountLabel->setText(unread != 0 ? std::to_string(unread) : std::string());
    setNeedsLayout();
}

void ZMQuillixContactCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double width = contentView()->bounds().width(), height = contentView()->bounds().height();
    m_iconImageView->setFrame({kMargin, kMargin, kIconSide, kIconSide});
    // The 80 is the icon with a margin on both sides (60), the right margin and a gap of 10. In a
    // row 320 wide, 240 is left: the nick takes 192, from 60 to 252, and the badge at most 48,
    // ending at 310.
    const double available = width - 80;
    const double nickWidth = std::floor(available * 0.8);
    const double nickLine = m_nickNameLabel->font().lineHeight();
    const double left = m_iconImageView->frame().maxX() + kMargin;
    const double nickTop = m_shortVersion ? std::floor(height / 2 - nickLine / 2) : kMargin;
    m_nickNameLabel->setFrame({left, nickTop, nickWidth, nickLine});

    m_unreadMessageCountLabel->sizeToFit();
    gfx::Size badge = m_unreadMessageCountLabel->frame().size;
    badge.width = std::min(badge.width, available - nickWidth);
    m_unreadMessageCountLabel->setFrame({width - kMargin - badge.width, kMargin, badge.width, badge.height});
    m_unreadMessageCountLabel->setHidden(m_unreadMessageCountLabel->text().empty());

    const double line = m_latestMessageLabel->font().lineHeight();
    // Counted up from the bottom and then 2 down: in a row 60 high with lines of 17 the top is at
    // 35.
    m_latestMessageLabel->setFrame({left, height - kMargin - line + 2, nickWidth, line});
    m_latestMessageLabel->setHidden(m_latestMessageLabel->text().empty());

    m_latestMessageTimeLabel->sizeToFit();
    const double timeWidth = m_latestMessageTimeLabel->frame().width();
    m_latestMessageTimeLabel->setFrame({width - kMargin - timeWidth, m_latestMessageLabel->frame().y(), timeWidth, line});
    const bool hasTime = !m_latestMessageTimeLabel->text().empty();
    m_latestMessageTimeLabel->setHidden(!hasTime);
    // The message gives up the width the time needs. At 320 wide, a time of 40 starts at 270 and
    // the message, 200 wide, ends at 260; without a time it keeps the nick's 192.
    if (hasTime) {
        gfx::Rect frame = m_latestMessageLabel->frame();
        frame.size.width = available - timeWidth;
        m_latestMessageLabel->setFrame(frame);
    }
}

}  // namespace zm::msg
