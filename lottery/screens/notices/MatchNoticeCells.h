/*
 * Declares two table rows for finished matches and the two small views the basketball row is
 * assembled from. A row is obtained from its create(), given a shared CPFootballMatch through its
 * data setter, and positions its subviews in layoutSubviews(). The football row keeps all its
 * labels directly, while the basketball row delegates two of its columns to the result box and the
 * team view and takes its column widths from outside. Both rows hold on to the match they were
 * given, so that match lives at least as long as the row refers to it.
 */
#pragma once
// The rows of the match results: a football result row (league, week day and match number, home team with
// its handicap, the result word with the full-time score, visiting team) and a basketball result row in
// four columns (visiting team first), built from a team view and a result box.

#include "lottery/service/MatchModels.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <string>

namespace zm::lottery {

// "周三 001" from a match number of the form 201205093001; empty for a number shorter than 12 characters
// or a week-day digit outside 1 to 7.
std::string matchWeekText(const std::string& matchOrder);

class MatchNoticeCell : public ui::TableViewCell {
public:
    // The constructor is protected; this friendship is what lets ui::Access reach it, so that
    // callers go through create() instead of constructing a cell directly.
    friend struct ui::Access;
    static constexpr const char* kCancelled = "取消";
    static constexpr const char* kNotDrawn = "-:-";
    static rt::Ref<MatchNoticeCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "MatchNoticeCell"; }

    // None is ignored.
    void setMatchData(const Ref<CPFootballMatch>& match);
    bool hasSepLine() const { return m_hasSepLine; }
    void setHasSepLine(bool has);
    void cleanText();
    // Half the room the result word and the score leave in the result box, less 2.
    double getResultIndent() const;
    void layoutSubviews() override;

    // The getters below return references to the cell's own members. Copy the Ref to keep an
    // object beyond the life of the cell. Only the pointer is const: the label behind it can still
    // be changed by the caller.
    const Ref<CPFootballMatch>& matchAwardInfo() const { return m_matchAwardInfo; }
    const rt::Ref<ui::Label>& labelinfo() const { return m_labelinfo; }
    const rt::Ref<ui::Label>& matchInfoLabel() const { return m_matchInfoLabel; }
    const rt::Ref<ui::Label>& labelgame() const { return m_labelgame; }
    const rt::Ref<ui::Label>& labelweek() const { return m_labelweek; }
    const rt::Ref<ui::Label>& labelhost() const { return m_labelhost; }
    const rt::Ref<ui::Label>& labelconcedeCount() const { return m_labelconcedeCount; }
    const rt::Ref<ui::Label>& labelthird() const { return m_labelthird; }
    const rt::Ref<ui::Label>& labelvis() const { return m_labelvis; }
    const rt::Ref<ui::Label>& labelResult() const { return m_labelResult; }
    const rt::Ref<ui::Label>& labelScore() const { return m_labelScore; }
    const rt::Ref<ui::ImageView>& sepLine() const { return m_sepLine; }

protected:
    explicit MatchNoticeCell(const std::string& reuseIdentifier);

private:
    void initSubView();
    void applyResultColours();

    // Starts null, so a reader of matchAwardInfo() must test it as long as no match has been set.
    Ref<CPFootballMatch> m_matchAwardInfo;
    rt::Ref<ui::Label> m_labelinfo;
    rt::Ref<ui::Label> m_matchInfoLabel;
    rt::Ref<ui::Label> m_labelgame;
    rt::Ref<ui::Label> m_labelweek;
    // The one label of this row without a getter; outside code cannot reach it by name.
    rt::Ref<ui::Label> m_labelorder;
    rt::Ref<ui::Label> m_labelhost;
    rt::Ref<ui::Label> m_labelconcedeCount;
    rt::Ref<ui::Label> m_labelthird;
    rt::Ref<ui::Label> m_labelvis;
    rt::Ref<ui::Label> m_labelResult;
    rt::Ref<ui::Label> m_labelScore;
    rt::Ref<ui::ImageView> m_sepLine;
    // Starts true, so a row that nobody configured reports a separator line.
    bool m_hasSepLine = true;
};

// A result word or a score on a coloured box.
class CPAwardPickspalResultView : public ui::View {
public:
    friend struct ui::Access;
    static rt::Ref<CPAwardPickspalResultView> create();
    std::string className() const override { return "CPAwardPickspalResultView"; }
    // The class has no field for the match, so call this again when the match changes.
    void setContentWithMatch(const CPFootballMatch& match);
    int textAlignment() const { return m_textAlignment; }
    // Only stores the number and asks for no layout. Set it before the view is laid out, or call
    // setNeedsLayout() afterwards.
    void setTextAlignment(int alignment) { m_textAlignment = alignment; }
    void layoutSubviews() override;
    const rt::Ref<ui::Label>& resultLabel() const { return m_resultLabel; }
    const rt::Ref<ui::Label>& scoreLabel() const { return m_scoreLabel; }

protected:
    CPAwardPickspalResultView();

private:
    int m_textAlignment = 0;
    rt::Ref<ui::Label> m_resultLabel;
    rt::Ref<ui::Label> m_scoreLabel;
};

// A team name followed by its handicap, placed left (0), centred (1) or right (2).
class CPAwardPickspalTeamView : public ui::View {
public:
    friend struct ui::Access;
    static rt::Ref<CPAwardPickspalTeamView> create();
    std::string className() const override { return "CPAwardPickspalTeamView"; }
    void setTeamName(const std::string& name);
    void setHandicap(float handicap);
    int textAlignment() const { return m_textAlignment; }
    void setTextAlignment(int alignment);
    void layoutSubviews() override;
    const rt::Ref<ui::Label>& teamNameLabel() const { return m_teamNameLabel; }
    const rt::Ref<ui::Label>& handicapLabel() const { return m_handicapLabel; }

protected:
    CPAwardPickspalTeamView();

private:
    int m_textAlignment = 0;
    rt::Ref<ui::Label> m_teamNameLabel;
    rt::Ref<ui::Label> m_handicapLabel;
};

// Keeps its match in m_data. The five ...TextAndColor() methods are public but take no argument,
// so the match has to be set with setData() before one of them is called on its own.
class CPBasketballNoticeCell : public ui::TableViewCell {
public:
    friend struct ui::Access;
    static rt::Ref<CPBasketballNoticeCell> create(const std::string& reuseIdentifier);
    std::string className() const override { return "CPBasketballNoticeCell"; }

    // None is ignored.
    void setData(const Ref<CPFootballMatch>& match);
    void setHasSepLine(bool has);
    void setGameNameTextAndColor();
    void setStopTimeTextAndColor();
    void setHostTextAndColor();
    void setResultTextAndColor();
    void setVistorTextAndColor();

    double matchInfoWidth() const { return m_matchInfoWidth; }
    // This and the other three width setters store the number as given: no range check and no
    // layout request. Give all four before the row is laid out, or call setNeedsLayout() after
    // changing one.
    void setMatchInfoWidth(double width) { m_matchInfoWidth = width; }
    double hostWidth() const { return m_hostWidth; }
    void setHostWidth(double width) { m_hostWidth = width; }
    double resultWidth() const { return m_resultWidth; }
    void setResultWidth(double width) { m_resultWidth = width; }
    double vistorWidth() const { return m_vistorWidth; }
    void setVistorWidth(double width) { m_vistorWidth = width; }
    void layoutSubviews() override;

    const Ref<CPFootballMatch>& data() const { return m_data; }
    const rt::Ref<ui::Label>& gameNameLable() const { return m_gameNameLable; }
    const rt::Ref<ui::Label>& matchTimeLable() const { return m_matchTimeLable; }
    const rt::Ref<ui::Label>& hostLabel() const { return m_hostLabel; }
    const rt::Ref<CPAwardPickspalResultView>& resultLabel() const { return m_resultLabel; }
    const rt::Ref<CPAwardPickspalTeamView>& vistorLabel() const { return m_vistorLabel; }
    const rt::Ref<ui::ImageView>& seqlineImageView() const { return m_seqlineImageView; }

protected:
    explicit CPBasketballNoticeCell(const std::string& reuseIdentifier);

private:
    void build();

    // Has no getter, unlike the other views of this row.
    rt::Ref<ui::View> m_matchBgView;
    rt::Ref<ui::Label> m_gameNameLable;
    rt::Ref<ui::Label> m_matchTimeLable;
    rt::Ref<ui::ImageView> m_seqlineImageView;
    Ref<CPFootballMatch> m_data;
    // The home team is a plain label with no place of its own for a handicap; the visiting team
    // gets a team view, which has a separate handicap label.
    rt::Ref<ui::Label> m_hostLabel;
    rt::Ref<CPAwardPickspalResultView> m_resultLabel;
    rt::Ref<CPAwardPickspalTeamView> m_vistorLabel;
    // The four widths start at 0 in a newly constructed row.
    double m_matchInfoWidth = 0;
    double m_hostWidth = 0;
    double m_resultWidth = 0;
    double m_vistorWidth = 0;
};

}  // namespace zm::lottery
