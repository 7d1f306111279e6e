#pragma once
// The stake list's rows of a match bet: the match's options as buttons that can still be changed and the
// banker button "胆". The football row (home win, draw, away win) serves every match lottery but
// basketball; the basketball row (visiting team left, home team right) is made of CPPickspalButton. A
// change that raises the stakes past the money cap is refused with the cap's alert; every accepted change
// posts "pickspalInfoChange". A translucent cover lies over the row while it is swiped for deletion.

#include "lottery/screens/paying/CPStakeListController.h"
#include "lottery/screens/sports/CPMatchButtons.h"
#include "lottery/service/MatchModels.h"

#include "platform/ui/Button.h"
#include "platform/ui/TableViewCell.h"

#include <array>
#include <string>
#include <vector>

namespace rt {
template <class T>
class ClassDescription;
}

namespace zm::lottery {

// What both rows share: the match, the banker status and its button, the cover, the paper and the taps.
class MatchStakeRow : public ui::TableViewCell, public CPMatchStakeListRow {
public:
    friend struct ui::Access;
    static constexpr int kCourageUnset = -1;
    static constexpr int kCourageNormal = 0;
    static constexpr int kCourageBanker = 1;
    static constexpr int kCourageForbidden = 2;
    static constexpr double kButtonHeight = 30;

    // None is ignored.
    void setData(const Ref<CPFootballMatch>& match);
    const Ref<CPFootballMatch>& data() const { return m_data; }
    // The chosen or not-chosen state of an option; yes when something changed.
    bool setBtnWithSelect(ui::Button& option, bool select);
    // A banker status; yes when it changed.
    bool setCourageBtnWithStatus(ui::Button& courage, int status);
    int courageStatus() const { return m_courageStatus; }
    void swipeOn() override;
    void removeBlockView() override;
    void setMatchData(const Ref<CPFootballMatch>& match) override { setData(match); }
    // A tap on an option or on the banker button.
    void tapped(ui::Button& button);

    const rt::Ref<ui::Button>& courage() const { return m_courage; }
    const rt::Ref<ui::View>& blockView() const { return m_blockView; }
    const std::vector<rt::Ref<ui::Button>>& optionButtons() const { return m_optionButtons; }
    void drawRect(gfx::GraphicsContext& ctx, const gfx::Rect& rect) override;

protected:
    MatchStakeRow(const std::string& reuseIdentifier, int initialCourageStatus);
    void buildShared();
    // The option's pick in the match's odds record.
    virtual bool& pickOf(CPMatchProportion& odds, std::size_t option) const = 0;
    virtual bool isOptionChosen(std::size_t option) const = 0;
    virtual void showOption(std::size_t option, bool chosen) = 0;
    virtual void showCourage(int status) = 0;
    virtual std::vector<std::string> optionTitles(const CPFootballMatch& match) const = 0;
    void layoutButtons(const std::vector<std::pair<double, double>>& columns);

    std::vector<rt::Ref<ui::Button>> m_optionButtons;
    rt::Ref<ui::Button> m_courage;
    rt::Ref<ui::View> m_blockView;

private:
    int indexOfOption(const ui::Button& option) const;

    Ref<CPFootballMatch> m_data;
    int m_courageStatus;
    gfx::ImageRef m_normalBgImage;
    gfx::ImageRef m_sepLine;
    gfx::ImageRef m_sepVLine;
};

class ZMCompeteFootBallStakeListCell : public MatchStakeRow {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "ZMCompeteFootBallStakeListCell";
    static constexpr int kFirstTag = 1000;
    static rt::Ref<ZMCompeteFootBallStakeListCell> create();
    std::string className() const override { return kClassName; }
    void layoutSubviews() override;

    const rt::Ref<ui::Button>& team1Win() const { return m_optionButtons[0]; }
    const rt::Ref<ui::Button>& teamDecue() const { return m_optionButtons[1]; }
    const rt::Ref<ui::Button>& team2Win() const { return m_optionButtons[2]; }
    bool isSelect(std::size_t option) const { return m_isSelect.at(option); }

protected:
    ZMCompeteFootBallStakeListCell();

private:
    void build();
    rt::Ref<ui::Button> createBtnWithTag(int tag);
    bool& pickOf(CPMatchProportion& odds, std::size_t option) const override;
    bool isOptionChosen(std::size_t option) const override { return m_isSelect.at(option); }
    void showOption(std::size_t option, bool chosen) override;
    void showCourage(int status) override;
    std::vector<std::string> optionTitles(const CPFootballMatch& match) const override;
    // Backgrounds and title of a look: normal, chosen or forbidden.
    void paint(ui::Button& button, const gfx::ImageRef& normal, const gfx::ImageRef& highlighted,
               const gfx::Color& title, bool shadow);

    std::array<bool, 3> m_isSelect{};
    gfx::ImageRef m_btnNomalImage;
    gfx::ImageRef m_btnHightlightImage;
    gfx::ImageRef m_btnForbidenImage;
    gfx::ImageRef m_btnSelectImage;
};

class CPBasketballStakeListCell : public MatchStakeRow {
public:
    friend struct ui::Access;
    static constexpr const char* kClassName = "CPBasketballStakeListCell";
    static rt::Ref<CPBasketballStakeListCell> create();
    std::string className() const override { return kClassName; }
    void layoutSubviews() override;

    const rt::Ref<ui::Button>& team1Win() const { return m_optionButtons[0]; }
    const rt::Ref<ui::Button>& team2Win() const { return m_optionButtons[1]; }

protected:
    CPBasketballStakeListCell();

private:
    void build();
    bool& pickOf(CPMatchProportion& odds, std::size_t option) const override;
    bool isOptionChosen(std::size_t option) const override { return m_optionButtons.at(option)->isSelected(); }
    void showOption(std::size_t option, bool chosen) override { m_optionButtons.at(option)->setSelected(chosen); }
    void showCourage(int status) override;
    std::vector<std::string> optionTitles(const CPFootballMatch& match) const override;
};

}  // namespace zm::lottery
