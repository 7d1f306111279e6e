#pragma once
// A row of the recent contacts: the other party's avatar and nick, the latest message in short form with
// its time, and the unread count as an orange badge. The short form (search results) shows the nick
// alone, centred in the row. Main thread only.

#include "platform/db/ManagedObject.h"
#include "platform/ui/Label.h"
#include "platform/ui/StyledViews.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/URLImageView.h"

#include <string>

namespace zm::msg {

class ZMQuillixContactCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static constexpr const char* kReuseIdentifier = "ZMQuillixContactCell";
    static constexpr const char* kDefaultAvatar = "bundle://Quillo.bundle/zmcontact_default_avatar.png";

    static ui::Ref<ZMQuillixContactCell> create();
    std::string className() const override { return "ZMQuillixContactCell"; }

    // The latest message in a few words: "[图片]" for pictures (types 1, 6 and 7), "[语音]", "[Gif表情]",
    // else its content.
    static std::string latestMessageText(const db::ManagedObject& message);
    // The time label's text for a formatted time: full-width colons made ":".
    static std::string latestMessageTimeText(const std::string& formatted);

    void setQuilloSession(const rt::Ref<db::ManagedObject>& session, bool shortVersion);
    bool shortVersion() const { return m_shortVersion; }
    const ui::Ref<ui::URLImageView>& iconImageView() const { return m_iconImageView; }
    const ui::Ref<ui::Label>& nickNameLabel() const { return m_nickNameLabel; }
    const ui::Ref<ui::Label>& latestMessageLabel() const { return m_latestMessageLabel; }
    const ui::Ref<ui::Label>& latestMessageTimeLabel() const { return m_latestMessageTimeLabel; }
    const ui::Ref<ui::StyledLabel>& unreadMessageCountLabel() const { return m_unreadMessageCountLabel; }

    void layoutSubviews() override;

protected:
    ZMQuillixContactCell();
    void build();

private:
    ui::Ref<ui::URLImageView> m_iconImageView;
    ui::Ref<ui::Label> m_nickNameLabel;
    ui::Ref<ui::Label> m_latestMessageLabel;
    ui::Ref<ui::Label> m_latestMessageTimeLabel;
    ui::Ref<ui::StyledLabel> m_unreadMessageCountLabel;
    bool m_shortVersion = false;
};

}  // namespace zm::msg
