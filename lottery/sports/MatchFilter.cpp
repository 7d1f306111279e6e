/*
 * Decides which matches a list shows, by concede count, by SP band, by game name and by sport
 * type. The two name lists are rebuilt from the days' matches and hold shared entries whose ticks
 * say what is wanted. evaluate() applies all four conditions to one match, while getPredicate()
 * writes them as predicate text, so a change to one has to be made in the other.
 * backupFilterOptions() is to be called before the options are edited, so that restoreFromBackup()
 * can bring them back.
 */
#include "lottery/sports/MatchFilter.h"

#include <algorithm>
#include <array>

namespace zm::lottery {

namespace {

// Brings a list into line with the names in the given days without losing ticks. Names that still
// occur keep their entry and place, new ones are appended ticked, and the rest are dropped. With A
// unticked and B ticked, days naming B, C and C give B and C, both ticked.
template <class NameOf>
void rebuildList(PredicateList& list, const std::vector<Ref<CPDayMatchList>>& days, NameOf nameOf) {
    // Sized before anything is appended, so it covers only the entries that were there at the
    // start.
    std::vector<bool> stays(list.size(), false);
    for (const auto& day : days) {
        if (!day)
            continue;
        for (const auto& match : day->matchList) {
            const std::string& name = nameOf(*match);
            auto found = std::find_if(list.begin(), list.end(),
                                      [&](const Ref<CPGamePredicate>& entry) { return entry->gameName == name; });
            if (found != list.end()) {
                const auto index = std::size_t(found - list.begin());
                // A higher index is an entry added during this run, met again in a later match. It
                // needs no mark, because it is kept anyway.
                if (index < stays.size())
                    stays[index] = true;
                continue;
            }
            list.push_back(std::make_shared<CPGamePredicate>(CPGamePredicate{name, true}));
        }
    }
    PredicateList kept;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The bounds test must come first: new entries have no slot in stays.
        if (i >= stays.size() || stays[i])
            kept.push_back(list[i]);
    }
    list = std::move(kept);
}

// Empty or all ticked: anything; none ticked: nothing; otherwise a ticked entry's name.
bool passesList(const PredicateList& list, const std::string& name) {
    // all_of is true for an empty list, which is how a filter that was not built yet lets
    // everything through. With all entries ticked, even a name that is not in the list passes.
    if (std::all_of(list.begin(), list.end(), [](const Ref<CPGamePredicate>& e) { return e->isSelected; }))
        return true;
    return std::any_of(list.begin(), list.end(),
                       [&](const Ref<CPGamePredicate>& e) { return e->isSelected && e->gameName == name; });
}

// Puts a backslash before quotes and backslashes, so that a name such as a"b cannot end the
// literal early in the predicate text.
std::string quoted(const std::string& name) {
    std::string text = "\"";
    for (char c : name) {
        if (c == '"' || c == '\\')
            text += '\\';
        text += c;
    }
    return text + "\"";
}

// The text form of passesList(), with the same shortcut for empty or fully ticked lists. With A
// and C ticked, B not, and the key gameName it gives gameName IN {"A","C"}. With none ticked the
// braces are empty and nothing matches.
std::string listFormat(const PredicateList& list, const char* key) {
    if (std::all_of(list.begin(), list.end(), [](const Ref<CPGamePredicate>& e) { return e->isSelected; }))
        return "TRUEPREDICATE";
    std::string names;
    for (const auto& entry : list) {
        if (!entry->isSelected)
            continue;
        if (!names.empty())
            names += ',';
        names += quoted(entry->gameName);
    }
    return std::string(key) + " IN {" + names + "}";
}

// Makes new entries instead of sharing the pointers, so that later ticks on the originals do not
// reach the copies.
PredicateList copiesOf(const PredicateList& list) {
    PredicateList copies;
    for (const auto& entry : list)
        copies.push_back(std::make_shared<CPGamePredicate>(*entry));
    return copies;
}

}  // namespace

void CPMatchFilter::setGamePredicateArrayWithDayMatchs(const std::vector<Ref<CPDayMatchList>>& days) {
    // The return type is spelled out because a lambda would otherwise return the name by value,
    // and rebuildList() would copy a string for each match.
    rebuildList(m_gamePredicateArray, days, [](const CPFootballMatch& m) -> const std::string& { return m.gameName; });
}

void CPMatchFilter::setSporttypePredicateArrayWithDayMatchs(const std::vector<Ref<CPDayMatchList>>& days) {
    rebuildList(m_sporttypePredicateArray, days,
                [](const CPFootballMatch& m) -> const std::string& { return m.sportType; });
}

bool CPMatchFilter::evaluate(const CPFootballMatch& match) const {
    // Flag 1 keeps matches with a concede count, flag 2 those without; other values do not
    // restrict.
    if (m_concedeFlag == 1 && match.concedeCount == 0)
        return false;
    if (m_concedeFlag == 2 && match.concedeCount != 0)
        return false;
    if (m_proportionFlag != 0) {
        // A match without proportions is judged by the default values of CPMatchProportion instead
        // of being skipped.
        const CPMatchProportion none;
        const CPMatchProportion& p = match.matchProportion ? *match.matchProportion : none;
        const std::array<double, 3> sps{p.hostWinSp, p.vistorWinSp, p.deuceSp};
        // The bands do not overlap: exactly 1.5 and exactly 2.0 both belong to band 2.
        const auto inBand = [this](double sp) {
            switch (m_proportionFlag) {
            case 1:
                return sp < 1.5;
            case 2:
                return sp >= 1.5 && sp <= 2.0;
            case 3:
                return sp > 2.0;
            default:
                return true;
            }
        };
        // One of the three SPs in the band is enough. SPs of 1.4, 3.2 and 4.0 pass for band 1 and
        // for band 3, but not for band 2.
        if (!std::any_of(sps.begin(), sps.end(), inBand))
            return false;
    }
    return passesList(m_gamePredicateArray, match.gameName) &&
           passesList(m_sporttypePredicateArray, match.sportType);
}

std::string CPMatchFilter::getPredicate() const {
    // Each part is put in parentheses because the proportion part contains "or", which binds more
    // loosely than "&&" and would otherwise split the whole condition.
    return "(" + getConcedePredicateFormat() + ") && (" + getProportionPredicateFormat() + ") && (" +
           getGamePredicateFormat() + ") && (" + getSporttypePredicateFormat() + ")";
}

std::string CPMatchFilter::getConcedePredicateFormat() const {
    switch (m_concedeFlag) {
    case 1:
        return "concedeCount!=0";
    case 2:
        return "concedeCount==0";
    default:
        return "TRUEPREDICATE";
    }
}

std::string CPMatchFilter::getProportionPredicateFormat() const {
    switch (m_proportionFlag) {
    case 1:
        return "matchProportion.hostWinSp<1.5 or matchProportion.vistorWinSp<1.5 or matchProportion.deuceSp<1.5";
    case 2:
        // "and" binds tighter than "or", so each pair of bounds applies to one SP, as in
        // evaluate().
        return "matchProportion.hostWinSp>=1.5 and matchProportion.hostWinSp<=2.0 or "
               "matchProportion.vistorWinSp>=1.5 and matchProportion.vistorWinSp<=2.0 or "
               "matchProportion.deuceSp>=1.5 and matchProportion.deuceSp<=2.0";
    case 3:
        return "matchProportion.hostWinSp>2.0 or matchProportion.vistorWinSp>2.0 or matchProportion.deuceSp>2.0";
    default:
        return "TRUEPREDICATE";
    }
}

std::string CPMatchFilter::getGamePredicateFormat() const {
    return listFormat(m_gamePredicateArray, "gameName");
}

std::string CPMatchFilter::getSporttypePredicateFormat() const {
    return listFormat(m_sporttypePredicateArray, "sportType");
}

// Clears the lists instead of ticking their entries. An empty list lets everything pass, and the
// next rebuild adds all names ticked. The backup is left as it is.
void CPMatchFilter::restoreToOriginal() {
    m_concedeFlag = 0;
    m_proportionFlag = 0;
    m_gamePredicateArray.clear();
    m_sporttypePredicateArray.clear();
}

void CPMatchFilter::backupFilterOptions() {
    m_backConcedeFlag = m_concedeFlag;
    m_backProportionFlag = m_proportionFlag;
    // Entries are changed through shared pointers, so copying the vector alone would let later
    // ticks alter the backup too.
    m_backupGamePredicateArray = copiesOf(m_gamePredicateArray);
    m_backupSporttypePredicateArray = copiesOf(m_sporttypePredicateArray);
}

void CPMatchFilter::restoreFromBackup() {
    m_concedeFlag = m_backConcedeFlag;
    m_proportionFlag = m_backProportionFlag;
    m_gamePredicateArray = m_backupGamePredicateArray;
    m_sporttypePredicateArray = m_backupSporttypePredicateArray;
}

}  // namespace zm::lottery
