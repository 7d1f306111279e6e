/*
 * Holds the state behind the two rows and gives access to their views. A cell is made by create()
 * and filled by setData(), which can be repeated when the row is reused. Both cells keep a
 * reference to the match, but only the match row writes to it: the chosen flags on a tap, and
 * hasSepLine when its separator changes.
 */
#pragma once
// The rows of the football match list (types 21 and 16): a match row with the league and deadline on the
// left and three options (home win, draw, away win) with their odds, and the information row the screen
// opens below a match, with the betting ratio of each option and the two teams' ranks. A tap on an option
// changes the shared match bet at once and posts "selectedMatchsCountChange".

#include "lottery/screens/sports/MatchRowSupport.h"
#include "lottery/service/MatchModels.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <array>
#include <string>

namespace zm::lottery {

// An option's state lives in three places: the flags in the match, m_isChoose as the settled
// choice of the row, and the look itself, which runs ahead of both while a finger is down on an
// unchosen option.
class ZMFootBallViewCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    // The tags run in option order from here, so a tag minus kHostWinTag is the index into the
    // option arrays. A gap or another order would break isChoose() and the tags given out by
    // initDefaultValue().
    static constexpr int kHostWinTag = 1110;
    static constexpr int kDeuceTag = 1111;
    static constexpr int kVistorWinTag = 1112;
    static constexpr double kSeparatorHeight = 3;
    static constexpr double kAnimationDuration = 0.3;

    static rt::Ref<ZMFootBallViewCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "ZMFootBallViewCell"; }

    // None is ignored.
    void setData(const Ref<CPFootballMatch>& match);
    const Ref<CPFootballMatch>& data() const { return m_data; }
    // Stays true during an animated close and turns false when the fade has ended.
    bool isExpand() const { return m_isExpand; }
    void setIsExpand(bool expand);
    void setIsExpandWithAnimation(bool expand, bool animated);
    bool hasHSepLine() const { return m_hasHSepLine; }
    void setHasHSepLine(bool has);
    void setHasHLineWithAnimation(bool has, bool animated);
    void setTeamSelected(ui::Button& option, bool selected);
    void setConcedePointColorWithConcedePoint(int concedePoint);
    // A tag outside 1110 to 1112 throws std::out_of_range; a smaller one wraps to a huge index in
    // the cast and is caught the same way.
    bool isChoose(int tag) const { return m_isChoose.at(static_cast<std::size_t>(tag - kHostWinTag)); }
    bool isArrowAnimation() const { return m_isArrowAnimation; }

    void btnClicked(ui::Button& option);
    void btnTouchDown(ui::Button& option);
    void btnTouchUpOutside(ui::Button& option);

    void layoutSubviews() override;
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

    const rt::Ref<ui::Label>& competeTypeName() const { return m_competeTypeName; }
    const rt::Ref<ui::Label>& stopTime() const { return m_stopTime; }
    const rt::Ref<ui::Button>& competeTeamName1() const { return m_options[0]; }
    const rt::Ref<ui::Button>& competeTeamVSName() const { return m_options[1]; }
    const rt::Ref<ui::Button>& competeTeamName2() const { return m_options[2]; }
    // Index 0 is the host, 1 the draw and 2 the visitor; at() throws for other values.
    const rt::Ref<ui::Label>& spLabel(int index) const { return m_spLabels.at(static_cast<std::size_t>(index)); }
    const rt::Ref<ui::Label>& spWord(int index) const { return m_spWords.at(static_cast<std::size_t>(index)); }
    const rt::Ref<ui::Label>& concedePoint() const { return m_concedePoint; }
    const rt::Ref<ui::ImageView>& sepHLineView() const { return m_sepHLineView; }
    const rt::Ref<ui::ImageView>& arrowView() const { return m_arrowView; }
    const rt::Ref<ui::Button>& subBlockView() const { return m_subBlockView; }

protected:
    explicit ZMFootBallViewCell(const std::string& reuseIdentifier);

private:
    void loadImage();
    void initDefaultValue();
    rt::Ref<ui::Label> createLabel() const;
    rt::Ref<ui::Button> createBtnWithTag(int tag);
    int indexOf(const ui::Button& option) const;
    // The look of an option, chosen or not, without touching its flag.
    void applyLook(int index, bool chosen);
    void placeOptions(double separator);
    void placeTitles();
    // How far below the row's top the options and the drawn background start. Code that changes
    // m_hasHSepLine sets it before placing anything.
    double separatorInset() const { return m_hasHSepLine ? kSeparatorHeight : 0; }
    void toggle(int index);

    rt::Ref<ui::Label> m_competeTypeName;
    // This array and the next two share one index, which m_isChoose uses as well.
    std::array<rt::Ref<ui::Button>, 3> m_options;
    std::array<rt::Ref<ui::Label>, 3> m_spLabels;
    std::array<rt::Ref<ui::Label>, 3> m_spWords;
    rt::Ref<ui::Label> m_concedePoint;
    gfx::ImageRef m_competeTeamVS;
    gfx::ImageRef m_seqLineH;
    gfx::ImageRef m_seqLineV;
    // Also serves as a marker: while the host option wears this image,
    // setConcedePointColorWithConcedePoint() paints the handicap white.
    gfx::ImageRef m_selectImage;
    gfx::ImageRef m_infoArrow;
    rt::Ref<ui::Label> m_stopTime;
    std::array<bool, 3> m_isChoose{};
    bool m_isExpand = false;
    // Null until the first setData(); until then clicks do nothing and separator changes stay in
    // the row alone.
    Ref<CPFootballMatch> m_data;
    bool m_hasHSepLine = false;
    rt::Ref<ui::Button> m_subBlockView;
    rt::Ref<ui::ImageView> m_sepHLineView;
    rt::Ref<ui::ImageView> m_arrowView;
    bool m_isArrowAnimation = false;
};

// The texts are labels, while the background, the arrow and the dotted line are painted by
// drawRect(). The row has no touch actions and leaves the match unchanged.
class ZMFootBallViewInfoCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static rt::Ref<ZMFootBallViewInfoCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "ZMFootBallViewInfoCell"; }

    // None is ignored.
    void setData(const Ref<CPFootballMatch>& match);
    const Ref<CPFootballMatch>& data() const { return m_data; }
    // The ranks show when both are given and neither holds a Chinese character.
    static bool showsRanks(const CPFootballMatch& match);
    // The caption's hidden state is the row's only record of the last showsRanks() result, so
    // hiding that label elsewhere would also remove the dotted line.
    bool ranksShown() const { return !m_rankingWord->isHidden(); }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

    const rt::Ref<ui::Label>& hostWinBp() const { return m_hostWinBp; }
    const rt::Ref<ui::Label>& deuceBp() const { return m_deuceBp; }
    const rt::Ref<ui::Label>& vistorWinBp() const { return m_vistorWinBp; }
    const rt::Ref<ui::Label>& hostTeamLev() const { return m_hostTeamLev; }
    const rt::Ref<ui::Label>& vistorTeamLev() const { return m_vistorTeamLev; }
    const rt::Ref<ui::Label>& rankingWord() const { return m_rankingWord; }

protected:
    explicit ZMFootBallViewInfoCell(const std::string& reuseIdentifier);

private:
    void addLabel();
    rt::Ref<ui::Label> createLabelWithFrame(const gfx::Rect& frame);

    gfx::ImageRef m_infoBg;
    gfx::ImageRef m_infoArrow;
    gfx::ImageRef m_dotSepLine;
    rt::Ref<ui::Label> m_hostWinBp;
    rt::Ref<ui::Label> m_vistorWinBp;
    rt::Ref<ui::Label> m_deuceBp;
    rt::Ref<ui::Label> m_hostTeamLev;
    rt::Ref<ui::Label> m_vistorTeamLev;
    rt::Ref<ui::Label> m_bpWord;
    rt::Ref<ui::Label> m_rankingWord;
    Ref<CPFootballMatch> m_data;
};

// "HH:mm截止" of a buy deadline (empty without one).
std::string matchDeadlineText(const CPFootballMatch& match);

}  // namespace zm::lottery
