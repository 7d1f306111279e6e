#pragma once
// One row of the chat: the optional rows above the message (loading spinner, "无更多历史消息记录", the
// time), the sender's avatar, the bubble of the message's kind, the send status of the user's own
// messages (a spinner while sending, "失败" when it failed) and, on the row that carries it, the item card.
// A tap on a voice bubble plays or stops the message; one on a picture opens it. The avatar view and the
// tip view live here too. Main thread only.

#include "messaging/chat/ZMMessageBubble.h"
#include "messaging/chat/ZMMessageCurrentItemView.h"

#include "platform/foundation/Date.h"
#include "platform/media/SoundPlayer.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/TableViewCell.h"

#include <string>

namespace zm {
class ZMWapItem;
}

namespace zm::msg {

class ZMMessageViewCell;

class ZMMessageViewCellDelegate : public ZMMessageCurrentItemViewDelegate {
public:
    virtual void messageViewCellDeleteQXMessage(ZMMessageViewCell&, const rt::Ref<db::ManagedObject>&) {}
    virtual void messageViewCellAudioBubbleDidStartAniamtion(ZMMessageViewCell&, const ui::Ref<ZMMessageAudioBubble>&) {}
    virtual void messageViewCellAudioBubbleDidStoptAniamtion(ZMMessageViewCell&, const ui::Ref<ZMMessageAudioBubble>&) {}
    virtual void messageViewCellImageDidTapped(ZMMessageViewCell&, const std::string& /*imageURL*/) {}
};

class ZMMessageAvatarView : public ui::ImageView {
public:
    friend struct ui::Access;
    static ui::Ref<ZMMessageAvatarView> create();
    std::string className() const override { return "ZMMessageAvatarView"; }
    const std::string& avatarURLPath() const { return m_avatarURLPath; }
    void setAvatarURLPath(const std::string& path);
    const ui::Ref<ui::URLImageView>& avatarImageView() const { return m_avatarImageView; }

protected:
    ZMMessageAvatarView();

private:
    std::string m_avatarURLPath;
    ui::Ref<ui::URLImageView> m_avatarImageView;
};

// A text on a rounded dark strip, at least 60 points wide.
class ZMMessageViewCellTip : public ui::ImageView {
public:
    friend struct ui::Access;
    static ui::Ref<ZMMessageViewCellTip> createWithTip(const std::string& tip);
    std::string className() const override { return "ZMMessageViewCellTip"; }
    const ui::Ref<ui::Label>& tipLabel() const { return m_tipLabel; }

protected:
    ZMMessageViewCellTip();

private:
    ui::Ref<ui::Label> m_tipLabel;
};

class ZMMessageViewCell : public ui::TableViewCell, public media::SoundPlayerDelegate {
public:
    friend struct ui::Access;
    static constexpr double kTopMargin = 6;
    static constexpr double kLoadingHeight = 24;
    static constexpr double kTipHeight = 35;
    static constexpr const char* kNoMoreHistory = "无更多历史消息记录";
    static ui::Ref<ZMMessageViewCell> create(std::string reuseIdentifier);
    std::string className() const override { return "ZMMessageViewCell"; }

    const rt::Ref<db::ManagedObject>& qxMessage() const { return m_qxMessage; }
    void setQxMessage(const rt::Ref<db::ManagedObject>& message);
    const rt::Ref<ZMWapItem>& currentItem() const { return m_currentItem; }
    void setCurrentItem(rt::Ref<ZMWapItem> item);
    bool shouldShowTime() const { return m_shouldShowTime; }
    void setShouldShowTime(bool show);
    bool shouldShowLoading() const { return m_shouldShowLoading; }
    void setShouldShowLoading(bool show);
    bool shouldShowNoMoreHistory() const { return m_shouldShowNoMoreHistory; }
    void setShouldShowNoMoreHistory(bool show);
    void setDelegate(ui::Weak<ZMMessageViewCellDelegate> delegate) { m_delegate = std::move(delegate); }

    const ui::Ref<ZMMessageBubble>& messageBubble() const { return m_messageBubble; }
    const ui::Ref<ZMMessageAvatarView>& messageAvatarView() const { return m_messageAvatarView; }
    const ui::Ref<ZMMessageViewCellTip>& messageTimeView() const { return m_messageTimeView; }
    const ui::Ref<ui::ActivityIndicatorView>& loadingIndicatorView() const { return m_loadingIndicatorView; }
    const ui::Ref<ZMMessageViewCellTip>& nomoreHistoryTipView() const { return m_nomoreHistoryTipView; }
    const ui::Ref<ui::Label>& statusLabel() const { return m_statusLabel; }
    const ui::Ref<ui::ActivityIndicatorView>& sendingIndicatorView() const { return m_sendingIndicatorView; }
    const ui::Ref<ZMMessageCurrentItemView>& currentItemView() const { return m_currentItemView; }

    // Today: the locale's 12-hour time; other days "yyyy-MM-dd HH:mm".
    static std::string dateFormatString(fnd::Date date);

    bool canBecomeFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool isFirstResponder() const override;
    bool canPerformAction(const std::string& action, ui::Responder* sender) const override;
    void performAction(const std::string& action, ui::Responder* sender) override;
    void copyMessage();
    void deleteMessage();
    void bubbleTapped();
    void soundPlayerDidFinishPlaying(media::SoundPlayer& player, bool successfully) override;
    void layoutSubviews() override;

protected:
    explicit ZMMessageViewCell(std::string reuseIdentifier);

private:
    void stopAudioAnimation();

    rt::Ref<db::ManagedObject> m_qxMessage;
    rt::Ref<ZMWapItem> m_currentItem;
    ui::Ref<ZMMessageAvatarView> m_messageAvatarView;
    ui::Ref<ZMMessageBubble> m_messageBubble;
    ui::Ref<ZMMessageViewCellTip> m_messageTimeView;
    ui::Ref<ui::ActivityIndicatorView> m_loadingIndicatorView;
    ui::Ref<ZMMessageViewCellTip> m_nomoreHistoryTipView;
    ui::Ref<ui::Label> m_statusLabel;
    ui::Ref<ui::ActivityIndicatorView> m_sendingIndicatorView;
    ui::Ref<ZMMessageCurrentItemView> m_currentItemView;
    int m_aligment = 0;
    bool m_shouldShowTime = false;
    bool m_shouldShowLoading = false;
    bool m_shouldShowNoMoreHistory = false;
    ui::Weak<ZMMessageViewCellDelegate> m_delegate;
};

}  // namespace zm::msg
