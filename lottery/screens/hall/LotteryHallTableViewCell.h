#pragma once
// One row of the lottery hall: the lottery's logo, its name, the current issue or a state text, and a
// right arrow; the time lotteries show a countdown that their issue picker rewrites every second, the
// other number lotteries a badge on their draw day. The hall fills the row once; afterwards the row's
// issue picker updates it directly.

#include "lottery/betting/IssuePicker.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <optional>
#include <string>

namespace zm::lottery {

class LotteryHallTableViewCell : public ui::TableViewCell, public LotteryHallRow {
public:
    friend struct ui::Access;
    static constexpr const char* kFetchingText = "彩期获取中";
    static constexpr const char* kNoIssueText = "暂无在售彩期，请尝试下拉刷新";
    static constexpr const char* kOfflineText = "网络连接失败";
    static constexpr const char* kClosedText = "本期代购已截止";
    static constexpr const char* kSuspendedText = "抱歉，该彩种暂停销售";
    static constexpr const char* kFailedText = "获取彩期失败，请尝试下拉刷新";

    static rt::Ref<LotteryHallTableViewCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "LotteryHallTableViewCell"; }

    // Removes the logo and empties the three labels.
    void cleanUI();
    // LotteryHallRow
    void setUIWithIssuePicker(issuePickerBase& picker) override;
    // Types 14 and 15 only.
    void setCountdowntText(const std::string& text) override;
    void deployUIWithIssuePicker(issuePickerBase& picker);
    void layoutSubviewsWithIssuePicker(issuePickerBase& picker);
    void clearEndtimeAndPoolprizeText();
    static std::string GetImageNameByLotteryType(int lotteryType);
    // A draw at that time ("yyyy-MM-dd HH:mm:ss") falls on today's day of today's month.
    static bool isDrawToday(const std::string& openAwardTime);

    void setSelected(bool selected, bool animated = false) override;
    void setHighlighted(bool highlighted, bool animated = false) override;
    void layoutSubviews() override;

    int lotteryType() const { return m_lotteryType; }
    void setLotteryType(int type) { m_lotteryType = type; }
    const rt::Ref<ui::ImageView>& iconImageView() const { return m_iconImageView; }
    const rt::Ref<ui::ImageView>& todayDrawImageView() const { return m_todayDrawImageView; }
    const rt::Ref<ui::Label>& lotteryNameLabel() const { return m_lotteryNameLabel; }
    const rt::Ref<ui::Label>& issueNameLabel() const { return m_issueNameLabel; }
    const rt::Ref<ui::Label>& endTimeLabel() const { return m_endTimeLabel; }
    const rt::Ref<ui::ImageView>& arrowImageView() const { return m_arrowImageView; }
    // A nil end text (the description then shows) differs from an empty one.
    bool hasEndText() const { return m_hasEndText; }

protected:
    explicit LotteryHallTableViewCell(const std::string& reuseIdentifier);

private:
    void build();
    void setEndText(std::optional<std::string> text);
    void applySelectionLook(bool on);
    // The labels and the badge for the row's type, in the row's present width.
    void placeContent();
    void showLogo(const std::string& url);

    rt::Ref<ui::ImageView> m_iconImageView;
    std::string m_logoURL;  // the logo the row shows or waits for
    rt::Ref<ui::ImageView> m_todayDrawImageView;
    rt::Ref<ui::Label> m_lotteryNameLabel;
    rt::Ref<ui::Label> m_issueNameLabel;
    rt::Ref<ui::Label> m_endTimeLabel;
    rt::Ref<ui::ImageView> m_arrowImageView;
    rt::Ref<ui::ImageView> m_sepLine;
    int m_lotteryType = -1;
    bool m_hasEndText = false;
    bool m_isDrawToday = false;
};

}  // namespace zm::lottery
