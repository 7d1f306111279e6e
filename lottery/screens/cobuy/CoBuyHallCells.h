#pragma once
// The co-buy hall's rows: the plan drawing (progress, initiator, total, share price, return rate and the
// guarantee and recommended badges), the plan row holding it with its detail button and paper edge, and
// the join row under an opened plan with its share field, "全包", amount and pay button. The plan detail
// uses the drawing as its header.

#include "lottery/screens/cobuy/CoBuyWidgets.h"
#include "lottery/service/BuyTogether.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"

#include <optional>
#include <string>
#include <vector>

namespace zm::lottery {

inline constexpr const char* kGoBettingNotification = "go_betting_notification";

class LotteryCooperateHallCellContentView : public ui::View {
public:
    friend struct ui::Access;
    static constexpr int kTotalTag = 4441;
    static constexpr int kPerShareTag = 4442;
    static constexpr int kRoiTag = 4443;
    static constexpr int kNoColumn = 4440;
    static constexpr std::uint32_t kSortedColour = 0xA30D0D;
    static constexpr std::uint32_t kGreyColour = 0x8D8D8D;

    static rt::Ref<LotteryCooperateHallCellContentView> create(gfx::Rect frame);
    std::string className() const override { return "LotteryCooperateHallCellContentView"; }

    // The sort code marks its column (-1 or the progress code: none).
    void setData(const buyTogetherGeneral& plan, int orderType);
    // Grey values for a plan opened since the last pull-down; black otherwise (the sorted column red).
    void resetTextGray(bool grey);
    void layoutSubviews() override;

    // The badge's text: reserve / total in percent, "%0.0f" from 10 on, else "%2.1f" and at least 0.1.
    static std::string guaranteeText(int reserveShare, int totalShare);
    static std::string roiText(double unitedRoi);
    // Number and "%" colours of a progress band; none above 100 (the colours stay).
    static std::optional<std::pair<std::uint32_t, std::uint32_t>> progressColours(int progress);

    const rt::Ref<ui::Label>& joinProressLabel() const { return m_joinProressLabel; }
    const rt::Ref<ui::Label>& percent() const { return m_percent; }
    const rt::Ref<ui::Label>& initiator() const { return m_initiator; }
    const rt::Ref<ui::Label>& schemeTotalMoneyLabel() const { return m_schemeTotalMoneyLabel; }
    const rt::Ref<ui::Label>& moneyPerPortion() const { return m_moneyPerPortion; }
    const rt::Ref<ui::Label>& returnRate() const { return m_returnRate; }
    const rt::Ref<ui::Label>& baodiView() const { return m_baodiView; }
    const rt::Ref<ui::ImageView>& baodiBackImage() const { return m_baodiBackImage; }
    const rt::Ref<ui::ImageView>& dingView() const { return m_dingView; }
    int currentSelectedIndex() const { return m_currentSelectedIndex; }

protected:
    explicit LotteryCooperateHallCellContentView(gfx::Rect frame);

private:
    void build();
    std::vector<rt::Ref<ui::Label>> values() const;

    rt::Ref<ui::Label> m_joinProressLabel;
    rt::Ref<ui::Label> m_schemeTotalMoneyLabel;
    rt::Ref<ui::Label> m_moneyPerPortion;
    rt::Ref<ui::Label> m_returnRate;
    rt::Ref<ui::Label> m_percent;
    rt::Ref<ui::Label> m_initiator;
    std::vector<rt::Ref<ui::Label>> m_captions;
    int m_currentSelectedIndex = kNoColumn;
    rt::Ref<ui::Label> m_baodiView;
    rt::Ref<ui::ImageView> m_baodiBackImage;
    rt::Ref<ui::ImageView> m_dingView;
};

class LotteryCooperateHallCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static constexpr const char* kReuseIdentifier = "nomalCell";
    static constexpr double kHeight = 70;
    static constexpr double kCloseDelay = 0.2;

    static rt::Ref<LotteryCooperateHallCell> create();
    std::string className() const override { return "LotteryCooperateHallCell"; }

    void setData(const buyTogetherGeneral& plan, int orderType) { m_mainView->setData(plan, orderType); }
    // The paper edge joins the row to its open join row; closing brings the strip back a moment later when
    // animated (the join row leaving), at once when the cell is only being set up.
    void setExpand(bool expand, bool animated = true);
    bool isExpand() const { return m_isExpand; }

    const rt::Ref<LotteryCooperateHallCellContentView>& mainView() const { return m_mainView; }
    const rt::Ref<ui::Button>& goBtn() const { return m_goBtn; }
    const rt::Ref<ui::ImageView>& downImageView() const { return m_downImageView; }
    const rt::Ref<ui::View>& backView() const { return m_backView; }
    const rt::Ref<ui::ImageView>& sepLine() const { return m_sepLine; }

protected:
    LotteryCooperateHallCell();

private:
    void build();

    rt::Ref<LotteryCooperateHallCellContentView> m_mainView;
    rt::Ref<ui::Button> m_goBtn;
    bool m_isExpand = false;
    rt::Ref<ui::ImageView> m_downImageView;
    rt::Ref<ui::View> m_backView;
    rt::Ref<ui::ImageView> m_sepLine;
};

class LotteryCooperateHallAddtionCell : public ui::TableViewCell, public ui::TextFieldDelegate {
public:
    friend struct ui::Access;
    static constexpr const char* kReuseIdentifier = "infoCell";
    static constexpr double kHeight = 60;
    static constexpr const char* kNoShares = kChooseSharesText;
    static constexpr const char* kPlanFull = kNoSharesLeftText;

    static rt::Ref<LotteryCooperateHallAddtionCell> create();
    ~LotteryCooperateHallAddtionCell() override;
    std::string className() const override { return "LotteryCooperateHallAddtionCell"; }

    // The plan of the row above; a buy-all choice shows again, a typed count does not.
    void setData(const rt::Ref<buyTogetherGeneral>& plan);
    void setParentView(const rt::Ref<ui::TableView>& table) { m_parentView = table; }
    void setSelectStackCount(int count);
    void getAll();
    void goBetting();
    void endEditing();

    // ui::TextFieldDelegate
    std::optional<bool> textFieldShouldChangeCharactersInRangeReplacementString(ui::TextField& field, ui::TextRange range,
                                                                                const std::string& text) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;

    const rt::Ref<ui::TextField>& inputField() const { return m_inputField; }
    const rt::Ref<ui::Button>& getAllBtn() const { return m_getAllBtn; }
    const rt::Ref<ui::Label>& totalMoney() const { return m_totalMoney; }
    const rt::Ref<ui::Button>& goBettingButton() const { return m_goBetting; }
    const rt::Ref<buyTogetherGeneral>& data() const { return m_data; }
    double offsetY() const { return m_offestY; }
    const rt::Ref<ui::Button>& doneKey() const { return m_doneButton->button(); }
    const rt::Ref<ui::Button>& blockView() const { return m_blockView; }

protected:
    LotteryCooperateHallAddtionCell();

private:
    void build();
    void keyboardWillShow(const fnd::Notification& notification);
    void keyboardWillHide(const fnd::Notification& notification);
    void stopObservingKeyboard();

    rt::Ref<ui::TextField> m_inputField;
    rt::Ref<ui::Button> m_getAllBtn;
    rt::Ref<ui::Label> m_gongWord;
    rt::Ref<ui::Label> m_totalMoney;
    rt::Ref<ui::Button> m_goBetting;
    rt::Weak<ui::TableView> m_parentView;
    double m_offestY = 0;
    rt::Ref<buyTogetherGeneral> m_data;
    rt::Ref<ui::ImageView> m_upImageView;
    rt::Ref<ui::Button> m_blockView;
    std::optional<NumberPadDoneKey> m_doneButton;
    std::vector<fnd::ObserverHandle> m_keyboardObservers;
};

}  // namespace zm::lottery
