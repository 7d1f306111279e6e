#pragma once
// The row of the basketball match list (type 20): the league and deadline on the left and two options,
// the visiting team's win in the left slot and the home team's win (with the handicap) in the right one.
// The slot widths follow the play method: 126 and 127 for "胜负", 105 and 148 for "让分胜负".

#include "lottery/screens/sports/CPMatchButtons.h"
#include "lottery/service/MatchModels.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <string>

namespace zm::lottery {

class CPMatchBasketBallCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static rt::Ref<CPMatchBasketBallCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "CPMatchBasketBallCell"; }

    // None is ignored.
    void setData(const Ref<CPFootballMatch>& match);
    const Ref<CPFootballMatch>& data() const { return m_data; }
    bool isShowShadow() const { return m_isShowShadow; }
    void setIsShowShadow(bool show);
    // The left (visiting) and right (home) slot widths, used at the next layout pass.
    float widthOfHostTeam() const { return m_widthOfHostTeam; }
    void setWidthOfHostTeam(float width);
    float widthOfVistorTeam() const { return m_widthOfVistorTeam; }
    void setWidthOfVistorTeam(float width);
    void btnClicked(CPBasketballBettingButton& option);
    void layoutSubviews() override;

    const rt::Ref<ui::Label>& gameNameLable() const { return m_gameNameLable; }
    const rt::Ref<ui::Label>& matchTimeLable() const { return m_matchTimeLable; }
    const rt::Ref<CPBasketballBettingButton>& hostTeamBtn() const { return m_hostTeamBtn; }
    const rt::Ref<CPBasketballBettingButton>& vistorTeamBtn() const { return m_vistorTeamBtn; }
    const rt::Ref<ui::ImageView>& seqlineView() const { return m_seqlineView; }
    const rt::Ref<ui::ImageView>& shadowView() const { return m_shadowView; }

protected:
    explicit CPMatchBasketBallCell(const std::string& reuseIdentifier);

private:
    void build();

    rt::Ref<ui::Label> m_gameNameLable;
    rt::Ref<ui::Label> m_matchTimeLable;
    rt::Ref<CPBasketballBettingButton> m_hostTeamBtn;
    rt::Ref<CPBasketballBettingButton> m_vistorTeamBtn;
    Ref<CPFootballMatch> m_data;
    bool m_isShowShadow = true;
    rt::Ref<ui::ImageView> m_seqlineView;
    rt::Ref<ui::ImageView> m_shadowView;
    rt::Ref<ui::ImageView> m_teamBgView;
    float m_widthOfHostTeam = 105;
    float m_widthOfVistorTeam = 148;
};

}  // namespace zm::lottery
