/*
 * Builds one chat row from a stored message and a few display flags, and turns taps into playback
 * or delegate calls. The setters only record state and ask for layout; layoutSubviews then derives
 * every position from that state, so it can run again at any time and on a reused cell.
 * setQxMessage is the central step: it picks the side, the avatar and a new bubble, and the
 * bubble's touch action leads back to bubbleTapped. A bubble exists only while there is a message,
 * and later code relies on that when it reads m_qxMessage without a test.
 */
#include "messaging/chat/ZMMessageViewCell.h"

#include "messaging/chat/ChatPictures.h"
#include "messaging/services/BuddyBizHelper.h"
#include "messaging/services/DataEnvironment.h"
#include "messaging/services/GlobalSoundPlayer.h"

#include "models/ZMWapItem.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace zm::msg {
namespace {

constexpr double kAvatarSide = 36;

// Centred across the width at the middle of a tip row that starts at top, origin on whole points.
void placeTip(ui::View& tip, double width, double top) {
    const gfx::Size size = tip.frame().size;
    // A 60 by 21 tip in a 320-point row starting at 6 lands at x = 160 - 30 = 130 and y = 6 + 17.5
    // - 10.5 = 13. The floor keeps odd sizes off half points, which would blur the text.
    tip.setFrame({std::floor(width / 2 - size.width / 2), std::floor(top + ZMMessageViewCell::kTipHeight / 2 - size.height / 2),
                  size.width, size.height});
}

}  // namespace

// --- avatar ---

ZMMessageAvatarView::ZMMessageAvatarView() : ui::ImageView({0, 0, kAvatarSide, kAvatarSide}) {}

ui::Ref<ZMMessageAvatarView> ZMMessageAvatarView::create() {
    auto view = ui::makeRef<ZMMessageAvatarView>();
    view->setImage(quilloPicture("zmmessage_avatar_bkg.png"));
    // The picture sits 6 points inside the background on each side, so the background shows as a
    // frame around it.
    view->m_avatarImageView = ui::URLImageView::create(view->bounds().inset(6, 6));
    view->m_avatarImageView->setDefaultImage(quilloPicture("zmmessage_default_avatar.png"));
    view->addSubview(view->m_avatarImageView);
    return view;
}

// An unchanged path returns early, so a row reused for the same sender does not set its picture
// again. A new view starts with an empty path, so giving it an empty one leaves the default
// picture in place.
void ZMMessageAvatarView::setAvatarURLPath(const std::string& path) {
    if (path == m_avatarURLPath)
        return;
    m_avatarURLPath = path;
    m_avatarImageView->setUrlPath(path);
}

// --- tip ---

ZMMessageViewCellTip::ZMMessageViewCellTip() : ui::ImageView({0, 0, 60, 21}) {}

ui::Ref<ZMMessageViewCellTip> ZMMessageViewCellTip::createWithTip(const std::string& tip) {
    auto view = ui::makeRef<ZMMessageViewCellTip>();
    // The 11-point caps at left and right are not stretched, so the ends keep their shape when the
    // strip is widened.
    view->setImage(zmqxResizableImageWithCapInsets(quilloPicture("zmmessage_cell_time_bkg.png"), 0, 11, 0, 11));
    view->m_tipLabel = ui::Label::create();
    view->m_tipLabel->setBackgroundColor(gfx::Color::clear());
    view->m_tipLabel->setFont(gfx::Font::systemFont(11));
    view->m_tipLabel->setTextColor(gfx::Color::whiteColor());
    view->m_tipLabel->setTextAlignment(ui::TextAlignment::Center);
    view->m_tipLabel->setText(tip);
    // The label must be fitted before its size is read, because both the strip's width and the
    // label's position come from it.
    view->m_tipLabel->sizeToFit();
    const gfx::Size label = view->m_tipLabel->frame().size;
    // 22 is the two 11-point caps together. A 38-point text just fits the default 60; a 100-point
    // text widens the strip to 122 and then starts at x = 11.
    if (label.width + 22 > 60)
        view->setFrame({0, 0, label.width + 22, 21});
    view->m_tipLabel->setFrame({std::floor((view->bounds().width() - label.width) / 2),
                                std::floor((view->bounds().height() - label.height) / 2), label.width, label.height});
    view->addSubview(view->m_tipLabel);
    return view;
}

// --- cell ---

ZMMessageViewCell::ZMMessageViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

// Cells are made here and not by the constructor alone: setQxMessage and layoutSubviews use the
// avatar view without a null test, so it has to exist before either runs.
ui::Ref<ZMMessageViewCell> ZMMessageViewCell::create(std::string reuseIdentifier) {
    auto cell = ui::makeRef<ZMMessageViewCell>(std::move(reuseIdentifier));
    cell->setUp();
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(gfx::Color::clear());
    cell->contentView()->setBackgroundColor(gfx::Color::clear());
    cell->m_messageAvatarView = ZMMessageAvatarView::create();
    cell->contentView()->addSubview(cell->m_messageAvatarView);
    return cell;
}

// "Today" is judged at the moment of the call. The time tip is rebuilt on each layout, so a row
// laid out again after midnight changes from the short form to the full date.
std::string ZMMessageViewCell::dateFormatString(fnd::Date date) {
    if (fnd::Calendar().isSameDay(date, fnd::Date::now()))
        return fnd::DateFormatter(fnd::DateFormatter::dateFormatFromTemplate("hh:mm  a", fnd::Locale::currentLocale()))
            .stringFromDate(date);
    return fnd::DateFormatter("yyyy-MM-dd HH:mm").stringFromDate(date);
}

// Replaces everything that depends on the message, and accepts null: the row then has no bubble, a
// hidden avatar and the incoming alignment. The layout is forced at the end, so the frames are up
// to date when the call returns.
void ZMMessageViewCell::setQxMessage(const rt::Ref<db::ManagedObject>& message) {
    m_qxMessage = message;
    // 1 puts the message on the right as the user's own; 0, also used for a null message, puts it
    // on the left.
    m_aligment = message && message->value("isOutgoing").boolValue() ? 1 : 0;
    std::string avatar;
    if (m_aligment == 1) {
        if (auto environment = DataEnvironment::sharedDataEnvironment())
            if (auto user = environment->getUserInfo())
                avatar = user->value("avatarQX").stringValue();
    } else if (message) {
        // When the sender or the user's own record is not found, the path stays empty and is still
        // passed on, so a reused cell does not keep the previous sender's path.
        if (auto person = BuddyBizHelper::shareInstance().getQuilloPersonById(message->value("senderId").stringValue()))
            avatar = person->value("avatar").stringValue();
    }
    m_messageAvatarView->setAvatarURLPath(avatar);

    if (m_messageBubble)
        m_messageBubble->removeFromSuperview();
    m_messageBubble = message ? ZMMessageBubble::createForType(static_cast<int>(message->value("type").intValue()), m_aligment)
                              : nullptr;
    if (m_messageBubble) {
        m_messageBubble->setQxMessage(message);
        // The cell owns the bubble and the bubble holds this action, so a strong reference here
        // would form a cycle and neither would be released.
        auto weak = ui::Weak<ZMMessageViewCell>(std::static_pointer_cast<ZMMessageViewCell>(shared_from_this()));
        m_messageBubble->addAction(
            [weak](ui::Control&) {
                if (auto cell = weak.lock())
                    cell->bubbleTapped();
            },
            ui::ControlEventTouchUpInside);
        contentView()->addSubview(m_messageBubble);
    }
    // A message of a kind without a bubble shows nothing but its tips: its row has no room for an avatar.
    m_messageAvatarView->setHidden(!m_messageBubble);
    setNeedsLayout();
    layoutIfNeeded();
}

// Unlike the other setters this one does not force the layout, so the card appears or goes with
// the next layout pass.
void ZMMessageViewCell::setCurrentItem(rt::Ref<ZMWapItem> item) {
    m_currentItem = std::move(item);
    setNeedsLayout();
}

void ZMMessageViewCell::setShouldShowTime(bool show) {
    m_shouldShowTime = show;
    setNeedsLayout();
    layoutIfNeeded();
}

void ZMMessageViewCell::setShouldShowLoading(bool show) {
    m_shouldShowLoading = show;
    setNeedsLayout();
    layoutIfNeeded();
}

void ZMMessageViewCell::setShouldShowNoMoreHistory(bool show) {
    m_shouldShowNoMoreHistory = show;
    setNeedsLayout();
    layoutIfNeeded();
}

// Stacks the rows from the top, with y as the running offset. With spinner, history tip and time
// all shown, y goes 30, 65, 100, and the avatar and bubble start at 100; with none of them they
// start at 6. Optional views whose flag is off are removed, so a reused cell shows no leftovers.
void ZMMessageViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    ui::View& content = *contentView();
    const double width = content.bounds().width();
    double y = kTopMargin;
    if (m_shouldShowLoading) {
        if (!m_loadingIndicatorView) {
            m_loadingIndicatorView = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::White);
            m_loadingIndicatorView->setAutoresizingMask(
                ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin |
                ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
            m_loadingIndicatorView->startAnimating();
            content.addSubview(m_loadingIndicatorView);
        }
        // The spinner row runs from kTopMargin (6) for kLoadingHeight (24) to 30, and 18 is its
        // middle. The next row's start is set to 30, not added to y.
        m_loadingIndicatorView->setCenter({width / 2, 18});
        y = 30;
    } else if (m_loadingIndicatorView) {
        m_loadingIndicatorView->removeFromSuperview();
        m_loadingIndicatorView = nullptr;
    }
    if (m_shouldShowNoMoreHistory) {
        if (!m_nomoreHistoryTipView) {
            m_nomoreHistoryTipView = ZMMessageViewCellTip::createWithTip(kNoMoreHistory);
            content.addSubview(m_nomoreHistoryTipView);
        }
        placeTip(*m_nomoreHistoryTipView, width, y);
        y += kTipHeight;
    } else if (m_nomoreHistoryTipView) {
        m_nomoreHistoryTipView->removeFromSuperview();
        m_nomoreHistoryTipView = nullptr;
    }
    // The time tip's text is fixed when it is created and the message may have changed, so it is
    // made anew on each pass, while the history tip, whose text is constant, is kept.
    if (m_messageTimeView) {
        m_messageTimeView->removeFromSuperview();
        m_messageTimeView = nullptr;
    }
    if (m_shouldShowTime && m_qxMessage) {
        m_messageTimeView = ZMMessageViewCellTip::createWithTip(dateFormatString(fnd::Date(m_qxMessage->value("time").dateValue())));
        content.addSubview(m_messageTimeView);
        placeTip(*m_messageTimeView, width, y);
        y += kTipHeight;
    }

    // Both status views are taken out of the row but kept for reuse. The code below puts back at
    // most one, so an incoming message, or one whose status has moved on, shows neither.
    if (m_statusLabel)
        m_statusLabel->removeFromSuperview();
    if (m_sendingIndicatorView)
        m_sendingIndicatorView->removeFromSuperview();
    const double avatarWidth = m_messageAvatarView->frame().width();
    if (m_aligment == 1) {
        // In a 320-point row the 36-point avatar starts at 282 and the bubble ends at 280, so a
        // 100-point bubble starts at 180. Only the origin is set; the bubble keeps its own size.
        const double avatarX = width - 2 - avatarWidth;
        m_messageAvatarView->setFrame({avatarX, y, avatarWidth, m_messageAvatarView->frame().height()});
        if (m_messageBubble) {
            const gfx::Size bubble = m_messageBubble->frame().size;
            m_messageBubble->setFrame({avatarX - 2 - bubble.width, y, bubble.width, bubble.height});
            const gfx::Rect placed = m_messageBubble->frame();
            const std::int64_t status = m_qxMessage->value("status").intValue();
            // 0 shows the spinner, 1 to 3 show nothing, and any other value, negative ones
            // included, shows the failure label.
            if (status == 0) {
                if (!m_sendingIndicatorView) {
                    m_sendingIndicatorView = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::White);
                    m_sendingIndicatorView->setBackgroundColor(gfx::Color::clear());
                    m_sendingIndicatorView->startAnimating();
                }
                const gfx::Size size = m_sendingIndicatorView->frame().size;
                m_sendingIndicatorView->setFrame({placed.minX() - size.width - 6, placed.maxY() - size.height - 6, size.width, size.height});
                content.addSubview(m_sendingIndicatorView);
            } else if (status < 1 || status > 3) {
                if (!m_statusLabel) {
                    m_statusLabel = ui::Label::create();
                    m_statusLabel->setFont(gfx::Font::systemFont(10));
                    m_statusLabel->setTextColor(gfx::Color::gray());
                    m_statusLabel->setBackgroundColor(gfx::Color::clear());
                    m_statusLabel->setText("失败");
                    m_statusLabel->sizeToFit();
                }
                const gfx::Size size = m_statusLabel->frame().size;
                m_statusLabel->setFrame({placed.minX() - size.width - 8, placed.maxY() - size.height - 8, size.width, size.height});
                content.addSubview(m_statusLabel);
            }
        }
    } else {
        m_messageAvatarView->setFrame({2, y, avatarWidth, m_messageAvatarView->frame().height()});
        if (m_messageBubble) {
            const gfx::Size bubble = m_messageBubble->frame().size;
            // The avatar starts at 2 and a gap of 2 follows it, so a 36-point avatar puts the
            // bubble at x = 40.
            m_messageBubble->setFrame({avatarWidth + 4, y, bubble.width, bubble.height});
        }
    }

    if (m_currentItem) {
        if (!m_currentItemView) {
            m_currentItemView = ZMMessageCurrentItemView::createWithItem(*m_currentItem);
            // The card receives the delegate held at this moment, so setDelegate must come before
            // the layout that creates the card.
            m_currentItemView->setDelegate(ui::Weak<ZMMessageCurrentItemViewDelegate>(m_delegate.lock()));
            m_currentItemView->setAutoresizingMask(ui::AutoresizingFlexibleTopMargin);
            content.addSubview(m_currentItemView);
        }
        // The card is pinned to the bottom edge and does not take part in y, so the row's height
        // has to leave room for it.
        m_currentItemView->setFrame({0, content.bounds().height() - ZMMessageCurrentItemView::kHeight, 320,
                                     ZMMessageCurrentItemView::kHeight});
    } else if (m_currentItemView) {
        m_currentItemView->removeFromSuperview();
        m_currentItemView = nullptr;
    }
}

// The window keeps track of the first responder, so a cell that is not in a window can't become it
// and returns false.
bool ZMMessageViewCell::becomeFirstResponder() {
    ui::Window* w = window();
    return w && w->handFirstResponderTo(shared_from_this());
}

bool ZMMessageViewCell::isFirstResponder() const {
    ui::Window* w = window();
    return w && w->firstResponderView().get() == this;
}

bool ZMMessageViewCell::canPerformAction(const std::string& action, ui::Responder*) const {
    return action == "copyMessage:" || action == "deleteMessage:";
}

void ZMMessageViewCell::performAction(const std::string& action, ui::Responder*) {
    if (action == "copyMessage:")
        copyMessage();
    else if (action == "deleteMessage:")
        deleteMessage();
}

// Copies the raw content field, which for a voice message is its sound key and for a picture the
// string passed on when it is tapped. Null content leaves the pasteboard as it was.
void ZMMessageViewCell::copyMessage() {
    if (!m_qxMessage)
        return;
    const fnd::Value content = m_qxMessage->value("content");
    if (!content.isNull())
        ui::Pasteboard::generalPasteboard().setString(content.stringValue());
}

void ZMMessageViewCell::deleteMessage() {
    // The delegate may drop this row during the call; the extra reference keeps the cell, and the
    // message field passed by reference, alive until it returns.
    auto protector = shared_from_this();
    if (auto delegate = m_delegate.lock(); delegate && m_qxMessage)
        delegate->messageViewCellDeleteQXMessage(*this, m_qxMessage);
}

// The voice bubble's animation state decides between play and stop, so it must match what the
// player is doing. The delegate is told after the change, and playback works without one. Kinds
// other than voice and picture ignore the tap.
void ZMMessageViewCell::bubbleTapped() {
    auto protector = shared_from_this();
    auto delegate = m_delegate.lock();
    if (auto audio = std::dynamic_pointer_cast<ZMMessageAudioBubble>(m_messageBubble)) {
        auto& player = GlobalSoundPlayer::sharedSoundPlayer();
        if (audio->isAnimating()) {
            audio->stopAnimating();
            player.stopPlaySound();
            if (delegate)
                delegate->messageViewCellAudioBubbleDidStoptAniamtion(*this, audio);
        } else {
            audio->startAnimating();
            // The pointer shares ownership with the cell but points at its SoundPlayerDelegate
            // base, so the player's callback reaches this object without a second reference count.
            player.playerSoundWithKey(m_qxMessage->value("content").stringValue(),
                                      std::shared_ptr<media::SoundPlayerDelegate>(protector, this));
            if (delegate)
                delegate->messageViewCellAudioBubbleDidStartAniamtion(*this, audio);
        }
    } else if (std::dynamic_pointer_cast<ZMMessageImageBubble>(m_messageBubble)) {
        if (delegate)
            delegate->messageViewCellImageDidTapped(*this, m_qxMessage->value("content").stringValue());
    }
}

void ZMMessageViewCell::stopAudioAnimation() {
    if (auto audio = std::dynamic_pointer_cast<ZMMessageAudioBubble>(m_messageBubble))
        audio->stopAnimating();
}

// Playback that ends by itself resets the bubble whether or not it succeeded, so the next tap
// starts the sound again. The cell's delegate is not told in this case.
void ZMMessageViewCell::soundPlayerDidFinishPlaying(media::SoundPlayer&, bool) { stopAudioAnimation(); }

}  // namespace zm::msg
