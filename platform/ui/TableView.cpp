/*
 * Lays out sections and rows from the data source and delegate, holding cells only for rows on
 * screen. rebuildModel measures everything into m_sections as running tops; the rect and point
 * queries read those, and layoutSubviews uses them to recycle and request cells. Insertions,
 * deletions and reloads pass through update blocks, which endUpdates checks against the data
 * source before it rebuilds and animates, so the data must have changed by then. At most one row
 * shows a delete button, tracked in m_swipedRow; a tap, an editing change or a reload closes it.
 */
#include "platform/ui/TableView.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/MainLoop.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr fnd::Logger kLog{"ui.tableView"};

// The gap a grouped section keeps where it has no header or footer view. A plain section leaves no
// gap there.
constexpr double kGroupedEmptyHeaderHeight = 10;
// Where a grouped table's section titles stand: their inset from either side, and a footer's room above
// and below its lines.
constexpr double kGroupedTitleInset = 19;
constexpr double kGroupedFooterPadding = 6;
constexpr double kPlainTitleInset = 12;

std::string countText(std::size_t inserted, std::size_t deleted) {
    return "(" + std::to_string(inserted) + " inserted, " + std::to_string(deleted) + " deleted)";
}

// Code 1 marks an update that does not fit the data; endUpdates without beginUpdates uses code 2,
// so the two can be told apart.
fnd::Error updateError(std::string message) { return fnd::makeError("ui.tableView", 1, "Invalid update: " + message); }

}  // namespace

// The style picks the heights used for sections that have a header or footer view when the
// delegate names no height: 22 and 22 for plain, 46 and 30 for grouped.
TableView::TableView(gfx::Rect frame, TableViewStyle style)
    : ScrollView(frame),
      m_style(style),
      m_sectionHeaderHeight(style == TableViewStyle::Plain ? 22 : 46),
      m_sectionFooterHeight(style == TableViewStyle::Plain ? 22 : 30) {
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == TableViewStyle::Plain ? gfx::Color::whiteColor() : gfx::Color::groupTableViewBackground());
}

Ref<TableView> TableView::create(gfx::Rect frame, TableViewStyle style) {
    auto table = makeRef<TableView>(frame, style);
    // Runs after construction because it calls shared_from_this, which works only once a shared
    // pointer owns the table.
    table->installSwipeRecognizer();
    return table;
}

namespace {

// A sideways swipe is the table's only where it acts: to the left over a row that can be swiped to delete, to
// the right while a row shows its delete button. Elsewhere it goes on to what lies behind (a paged strip).
class SwipeToDeleteGate : public GestureRecognizerDelegate {
public:
    explicit SwipeToDeleteGate(Weak<TableView> table) : m_table(std::move(table)) {}
    std::optional<bool> gestureRecognizerShouldReceiveTouchAtPoint(GestureRecognizer& recognizer, gfx::Point point) override {
        auto table = m_table.lock();
        const auto* swipe = dynamic_cast<const SwipeGestureRecognizer*>(&recognizer);
        if (!table || !swipe)
            return false;
        // To the right the place of the touch does not matter: the swipe is taken anywhere on the
        // table as long as some row is open.
        if (swipe->direction() & SwipeDirectionRight)
            return table->swipedRow().has_value();
        const auto path = table->indexPathForRowAtPoint(point);
        return path && table->canSwipeToDeleteRowAtIndexPath(*path);
    }

private:
    // Weak because the table itself owns the gate through m_swipeGate; a strong pointer back would
    // keep both alive for ever.
    Weak<TableView> m_table;
};

}  // namespace

void TableView::installSwipeRecognizer() {
    // The table holds its recognizers and they hold this action, so capturing the table strongly
    // would make a cycle.
    Weak<View> weakSelf = weak_from_this();
    m_swipeGate = std::make_shared<SwipeToDeleteGate>(std::static_pointer_cast<TableView>(shared_from_this()));
    // One recognizer for each direction, so the action knows from its captured value which way the
    // swipe went.
    for (const unsigned direction : {unsigned(SwipeDirectionLeft), unsigned(SwipeDirectionRight)}) {
        auto recognizer = SwipeGestureRecognizer::create();
        recognizer->setDirection(direction);
        recognizer->setDelegate(m_swipeGate);
        recognizer->addAction([weakSelf, direction](GestureRecognizer& gesture) {
            auto table = std::static_pointer_cast<TableView>(weakSelf.lock());
            if (!table || gesture.state() != GestureRecognizerState::Recognized)
                return;
            const auto path = table->indexPathForRowAtPoint(gesture.locationInView(table.get()));
            // A left swipe on a row opens it; a right swipe, or one that ends up over no row,
            // closes whatever is open.
            if (direction == SwipeDirectionLeft && path)
                table->swipeToDeleteRowAtIndexPath(*path);
            else
                table->endSwipeToDelete();
        });
        addGestureRecognizer(recognizer);
    }
}

// The delegate is kept twice: here with its table type for the row callbacks, and in ScrollView so
// that scrolling is reported to the same object.
void TableView::setDelegate(Weak<TableViewDelegate> delegate) {
    m_tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::ensureLoaded() {
    if (!m_loaded)
        rebuildModel();
}

double TableView::contentTop() const { return m_tableHeaderView ? m_tableHeaderView->frame().height() : 0; }

void TableView::rebuildModel(const KeptRowHeights& kept) {
    // Set before any callback runs. A data source or delegate that queries the table while being
    // asked would otherwise start a second rebuild through ensureLoaded.
    m_loaded = true;
    auto source = dataSource();
    auto delegate = tableDelegate();
    // The old header and footer views leave the table now, because the assignment below drops the
    // references by which layoutSubviews could remove them later.
    for (auto& s : m_sections) {
        if (s.header)
            s.header->removeFromSuperview();
        if (s.footer)
            s.footer->removeFromSuperview();
    }
    // No data source means no sections, while a data source that gives no count means one section.
    const std::size_t count = source ? source->numberOfSectionsInTableView(*this).value_or(1) : 0;
    m_sections.assign(count, {});
    double y = contentTop();
    for (std::size_t s = 0; s < count; ++s) {
        Section& sec = m_sections[s];
        sec.rows = source->tableViewNumberOfRowsInSection(*this, s);
        bool titledFooter = false;
        sec.header = makeSupplementaryView(s, true);
        // titledFooter becomes true only for a footer built here from a title. A view supplied by
        // the delegate leaves it false and gets the standard footer height.
        sec.footer = makeSupplementaryView(s, false, &titledFooter);
        const double emptyHeight = m_style == TableViewStyle::Grouped ? kGroupedEmptyHeaderHeight : 0;
        auto headerHeight = delegate ? delegate->tableViewHeightForHeaderInSection(*this, s) : std::nullopt;
        // The delegate's height wins, then the table's own height if there is a header view, then
        // the empty gap. A delegate may thus give height to a section without a header.
        sec.headerHeight = headerHeight.value_or(sec.header ? m_sectionHeaderHeight : emptyHeight);
        auto footerHeight = delegate ? delegate->tableViewHeightForFooterInSection(*this, s) : std::nullopt;
        // A grouped table's titled footer is as high as its wrapped text.
        const double ownFooterHeight = titledFooter && m_style == TableViewStyle::Grouped ? sec.footer->frame().height()
                                                                                          : m_sectionFooterHeight;
        sec.footerHeight = footerHeight.value_or(sec.footer ? ownFooterHeight : emptyHeight);
        sec.top = y;
        // One entry more than there are rows, measured from the top of the first row. Rows of 44
        // and 60 give 0, 44, 104: neighbours differ by a row's height and the last entry is the
        // height of all rows, 0 for an empty section.
        sec.rowTops.assign(sec.rows + 1, 0);
        const std::vector<std::optional<double>>* keptRows = s < kept.size() ? &kept[s] : nullptr;
        for (std::size_t r = 0; r < sec.rows; ++r) {
            // A kept height spares the question to the delegate. A missing entry, or one without a
            // value, is asked for and falls back to m_rowHeight.
            std::optional<double> h = keptRows && r < keptRows->size() ? (*keptRows)[r] : std::nullopt;
            if (!h && delegate)
                h = delegate->tableViewHeightForRowAtIndexPath(*this, {s, r});
            sec.rowTops[r + 1] = sec.rowTops[r] + h.value_or(m_rowHeight);
        }
        y += sec.headerHeight + sec.rowTops.back() + sec.footerHeight;
    }
    // The table's footer view can be placed only now, as its top is the bottom of the last
    // section.
    if (m_tableFooterView) {
        gfx::Rect f = m_tableFooterView->frame();
        m_tableFooterView->setFrame({0, y, bounds().width(), f.height()});
        y += f.height();
    }
    setContentSize({bounds().width(), y});
    setNeedsLayout();
}

// Asks the delegate for a view first and the data source for a title second; null means the
// section has neither. The frames given here are provisional, since layoutSubviews later sets the
// rect worked out by rebuildModel.
Ref<View> TableView::makeSupplementaryView(std::size_t section, bool header, bool* titled) {
    auto delegate = tableDelegate();
    if (delegate) {
        Ref<View> view = header ? delegate->tableViewViewForHeaderInSection(*this, section)
                                : delegate->tableViewViewForFooterInSection(*this, section);
        if (view)
            return view;
    }
    auto source = dataSource();
    auto title = !source ? std::nullopt
                 : header ? source->tableViewTitleForHeaderInSection(*this, section)
                          : source->tableViewTitleForFooterInSection(*this, section);
    if (!title)
        return nullptr;
    if (titled)
        *titled = true;
    auto label = Label::create();
    label->setText(*title);
    if (m_style == TableViewStyle::Plain) {
        // A plain table's titles sit on a slate-grey bar across the table, white and bold, inset.
        auto bar = View::create({0, 0, bounds().width(), header ? m_sectionHeaderHeight : m_sectionFooterHeight});
        bar->setBackgroundColor(gfx::Color::rgb255(160, 172, 184).withAlpha(0.94));
        label->setFont(gfx::Font::boldSystemFont(18));
        label->setBackgroundColor(gfx::Color::clear());
        label->setTextColor(gfx::Color::whiteColor());
        label->setShadowColor(gfx::Color::rgb255(110, 120, 132));
        label->setShadowOffset({0, 1});
        label->setFrame({kPlainTitleInset, 0, std::max(0.0, bounds().width() - 2 * kPlainTitleInset), bar->bounds().height()});
        // The label follows the bar when the bar gets its final frame, for example where the
        // delegate chose another header height.
        label->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        bar->addSubview(label);
        return bar;
    }
    // A grouped table's titles stand inset over its background in slate grey: headers bold on one line,
    // footers smaller, centred and wrapped, as high as their lines need.
    const double width = std::max(0.0, bounds().width() - 2 * kGroupedTitleInset);
    label->setBackgroundColor(gfx::Color::clear());
    label->setTextColor(gfx::Color::rgb255(76, 86, 108));
    label->setShadowColor(gfx::Color::whiteColor());
    label->setShadowOffset({0, 1});
    double height = m_sectionHeaderHeight;
    if (header) {
        label->setFont(gfx::Font::boldSystemFont(17));
    } else {
        label->setFont(gfx::Font::systemFont(15));
        label->setTextAlignment(TextAlignment::Center);
        label->setNumberOfLines(0);
        label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
        // Measured with practically unlimited height so that no line is cut. Text 36.2 high gives
        // 37 + 12 = 49; text 18 high gives 30, which does not exceed the standard 30, so that is
        // used.
        height = std::max(m_sectionFooterHeight, std::ceil(label->sizeThatFits({width, 1e6}).height) + 2 * kGroupedFooterPadding);
    }
    auto holder = View::create({0, 0, bounds().width(), height});
    holder->setBackgroundColor(gfx::Color::clear());
    label->setFrame(header ? gfx::Rect{kGroupedTitleInset, 0, width, height}
                           : gfx::Rect{kGroupedTitleInset, kGroupedFooterPadding, width, height - 2 * kGroupedFooterPadding});
    label->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    holder->addSubview(label);
    return holder;
}

// With no kept heights the delegate is asked about every row again. The selection is not cleared
// here, unlike in endUpdates.
void TableView::reloadData() { reloadKeepingHeights({}); }

void TableView::reloadKeepingHeights(const KeptRowHeights& kept) {
    // Has to come first: it finds the open row's cell through m_visible, which the next call
    // empties.
    endSwipeToDelete();
    recycleAllCells();
    rebuildModel(kept);
}

// Carries measured heights from the old layout to the new numbering, leaving a gap without value
// where a row must be measured again. It reads m_sections as it was before the update, so it has
// to run before rebuildModel.
TableView::KeptRowHeights TableView::keptRowHeights(const std::vector<Update>& updates) const {
    std::set<std::size_t> insertedSections, deletedSections, reloadedSections;
    std::map<std::size_t, std::set<std::size_t>> insertedRows, deletedRows, reloadedRows;  // new / old / old section
    for (const Update& u : updates) {
        auto& sections = u.kind == Update::InsertSections   ? insertedSections
                         : u.kind == Update::DeleteSections ? deletedSections
                                                            : reloadedSections;
        sections.insert(u.sections.begin(), u.sections.end());
        auto& rows = u.kind == Update::InsertRows ? insertedRows : u.kind == Update::DeleteRows ? deletedRows : reloadedRows;
        for (const IndexPath& p : u.rows)
            rows[p.section].insert(p.row);
    }
    const std::size_t sectionsAfter = m_sections.size() + insertedSections.size() - deletedSections.size();
    KeptRowHeights kept(sectionsAfter);
    std::size_t old = 0;
    for (std::size_t s = 0; s < sectionsAfter; ++s) {
        // An inserted section keeps an empty list, which makes rebuildModel ask for each of its
        // rows.
        if (insertedSections.count(s))
            continue;
        // Old and new sections are walked side by side. With 3 sections, 0 deleted and a new one
        // inserted at 2, new 0 takes old 1, new 1 takes old 2, and new 2 is skipped as inserted.
        while (deletedSections.count(old))
            ++old;
        if (old >= m_sections.size())
            break;
        const std::size_t from = old++;
        if (reloadedSections.count(from))
            continue;
        const Section& before = m_sections[from];
        // The rows left in their old order, then the inserted ones put in at their new places.
        std::vector<std::optional<double>> rows;
        for (std::size_t r = 0; r < before.rows; ++r) {
            if (deletedRows[from].count(r))
                continue;
            if (reloadedRows[from].count(r))
                rows.emplace_back();
            else
                rows.emplace_back(before.rowTops[r + 1] - before.rowTops[r]);
        }
        // The set yields rows in rising order, so each lands at its final index. Heights 44, 60,
        // 44 with row 1 deleted and rows 0 and 2 inserted become: gap, 44, gap, 44.
        for (std::size_t r : insertedRows[s])
            rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(std::min(r, rows.size())), std::nullopt);
        kept[s] = std::move(rows);
    }
    return kept;
}

// Paths for reloading and deleting count rows as they stood before the update block.
void TableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    record({Update::ReloadRows, paths, {}, animation});
}

void TableView::reloadSections(const std::vector<std::size_t>& sections, TableViewRowAnimation animation) {
    record({Update::ReloadSections, {}, sections, animation});
}

void TableView::beginUpdates() {
    // The counts to compare with come from m_sections. A table that has not loaded yet loads now
    // and takes the data source's present rows as the state before the update.
    ensureLoaded();
    // Only the outermost block takes the snapshot; inner blocks add to the same list of changes.
    if (m_updateDepth++ > 0)
        return;
    m_updates.clear();
    m_countsBeforeUpdate.clear();
    for (const Section& s : m_sections)
        m_countsBeforeUpdate.push_back(s.rows);
}

void TableView::record(Update update) {
    // Outside beginUpdates/endUpdates a change is an update block of its own.
    const bool own = m_updateDepth == 0;
    if (own)
        beginUpdates();
    m_updates.push_back(std::move(update));
    // The callers return nothing, so the status is dropped here. A failure can still be found in
    // m_lastUpdateError and the log.
    if (own)
        (void)endUpdates();
}

// Paths for inserting name the places the rows have after the update, so they must fit the data
// source's new contents.
void TableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    record({Update::InsertRows, paths, {}, animation});
}

void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    record({Update::DeleteRows, paths, {}, animation});
}

void TableView::insertSections(const std::vector<std::size_t>& sections, TableViewRowAnimation animation) {
    record({Update::InsertSections, {}, sections, animation});
}

void TableView::deleteSections(const std::vector<std::size_t>& sections, TableViewRowAnimation animation) {
    record({Update::DeleteSections, {}, sections, animation});
}

// Compares the recorded changes with the counts from beginUpdates and with what the data source
// reports now. It returns the first mismatch as an error and changes nothing in the table.
fnd::Status TableView::validateUpdates() {
    auto source = dataSource();
    const std::vector<std::size_t>& before = m_countsBeforeUpdate;
    // Sets, so an index recorded twice in one block counts once in the sums below.
    std::set<std::size_t> insertedSections, deletedSections, reloadedSections;
    std::map<std::size_t, std::set<std::size_t>> insertedRows, deletedRows;  // new / old section
    for (const Update& u : m_updates) {
        for (std::size_t s : u.sections) {
            if (u.kind == Update::InsertSections)
                insertedSections.insert(s);
            else if (u.kind == Update::DeleteSections || u.kind == Update::ReloadSections) {
                if (s >= before.size())
                    return updateError("attempt to delete or reload section " + std::to_string(s) +
                                       ", but there are only " + std::to_string(before.size()) +
                                       " sections before the update");
                if (u.kind == Update::DeleteSections)
                    deletedSections.insert(s);
                else
                    reloadedSections.insert(s);
            }
        }
        for (const IndexPath& p : u.rows) {
            if (u.kind == Update::InsertRows) {
                insertedRows[p.section].insert(p.row);
                continue;
            }
            if (p.section >= before.size() || p.row >= before[p.section])
                return updateError("attempt to " + std::string(u.kind == Update::DeleteRows ? "delete" : "reload") +
                                   " row " + std::to_string(p.row) + " from section " + std::to_string(p.section) +
                                   " which only contains " +
                                   std::to_string(p.section < before.size() ? before[p.section] : 0) +
                                   " rows before the update");
            // A reloaded row is only checked to exist; it leaves the count of its section alone
            // and so is not collected.
            if (u.kind == Update::DeleteRows)
                deletedRows[p.section].insert(p.row);
        }
    }
    const std::size_t after = source ? source->numberOfSectionsInTableView(*this).value_or(1) : 0;
    // With 3 sections before, 1 inserted and 2 deleted, the data source must now report 2.
    // Reloaded sections do not enter the sum.
    if (after != before.size() + insertedSections.size() - deletedSections.size())
        return updateError("invalid number of sections. The number of sections contained in the table view after "
                           "the update (" + std::to_string(after) +
                           ") must be equal to the number of sections contained in the table view before the "
                           "update (" + std::to_string(before.size()) +
                           "), plus or minus the number of sections inserted or deleted " +
                           countText(insertedSections.size(), deletedSections.size()) + ".");
    std::size_t old = 0;
    for (std::size_t s = 0; s < after; ++s) {
        if (insertedSections.count(s))
            continue;
        while (deletedSections.count(old))
            ++old;
        const std::size_t rows = source->tableViewNumberOfRowsInSection(*this, s);
        const std::size_t inserted = insertedRows.count(s) ? insertedRows[s].size() : 0;
        const std::size_t deleted = deletedRows.count(old) ? deletedRows[old].size() : 0;
        for (std::size_t r : insertedRows[s])
            if (r >= rows)
                return updateError("attempt to insert row " + std::to_string(r) + " into section " +
                                   std::to_string(s) + ", but there are only " + std::to_string(rows) +
                                   " rows in section " + std::to_string(s) + " after the update");
        // A reloaded section is built anew: its rows may change in number (a day list opening or closing).
        if (!reloadedSections.count(old) && rows + deleted != before[old] + inserted)
            return updateError("invalid number of rows in section " + std::to_string(s) +
                               ". The number of rows contained in an existing section after the update (" +
                               std::to_string(rows) +
                               ") must be equal to the number of rows contained in that section before the update (" +
                               std::to_string(before[old]) +
                               "), plus or minus the number of rows inserted or deleted from that section " +
                               countText(inserted, deleted) + ".");
        ++old;
    }
    return fnd::Status::success();
}

fnd::Status TableView::endUpdates(Animation::Completion completion) {
    if (m_updateDepth == 0)
        return fnd::makeError("ui.tableView", 2, "endUpdates without beginUpdates");
    // Completions of inner blocks wait here too and run together once the outermost block is done.
    if (completion)
        m_updateCompletions.push_back(std::move(completion));
    if (--m_updateDepth > 0)
        return fnd::Status::success();
    fnd::Status status = validateUpdates();
    // The changes and completions leave the members before the reload, because its callbacks may
    // open another update block, which then starts with empty lists.
    const std::vector<Update> updates = std::move(m_updates);
    m_updates.clear();
    auto completions = std::move(m_updateCompletions);
    m_updateCompletions.clear();
    Animation::Completion done;
    // Joins the completions into one function that calls them in the order they were given, each
    // with the same flag.
    if (!completions.empty())
        done = [completions = std::move(completions)](bool finished) {
            for (const auto& c : completions)
                c(finished);
        };
    // A rejected update is logged and remembered but still leads to a full reload below, so the
    // table shows what the data source holds, only without animation.
    if (status) {
        m_lastUpdateError.reset();
    } else {
        m_lastUpdateError = status.error();
        kLog.error("%@", status.error().describe());
    }
    // Rows moved: the visible cells are handed out again from the reuse pool.
    m_selected.clear();
    reloadKeepingHeights(status ? keptRowHeights(updates) : KeptRowHeights{});
    if (status && !updates.empty()) {
        // Puts the new cells into m_visible, where recordAnimations looks for the ones that
        // changed.
        layoutIfNeeded();
        recordAnimations(updates, std::move(done));
    } else if (done) {
        // Without an animation to wait for, the completion is posted to the main loop instead of
        // being called from inside endUpdates. It receives false when the update was rejected.
        fnd::MainLoop::main().post([done = std::move(done), finished = status.ok()] { done(finished); });
    }
    return status;
}

void TableView::recordAnimations(const std::vector<Update>& updates, Animation::Completion completion) {
    // Indexed by the kind of the update, so the order must match the order of the kinds in Update.
    static constexpr const char* kNames[] = {"TableView.insertRows",     "TableView.deleteRows",
                                             "TableView.reloadRows",     "TableView.insertSections",
                                             "TableView.deleteSections", "TableView.reloadSections"};
    auto durationOf = [](const Update& u) {
        return u.animation == TableViewRowAnimation::None ? 0.0 : kRowAnimationDuration;
    };
    // The completion goes with the last of the longest animations, so it runs after all of them.
    std::size_t last = 0;
    // The comparison includes equality so that the later of two equal durations wins: for
    // animated, animated, none it picks index 1.
    for (std::size_t i = 0; i < updates.size(); ++i)
        if (durationOf(updates[i]) >= durationOf(updates[last]))
            last = i;
    for (std::size_t i = 0; i < updates.size(); ++i) {
        const Update& u = updates[i];
        Animation::beginAnimations(kNames[u.kind]);
        Animation::setAnimationDuration(durationOf(u));
        Animation::noteChange(weak_from_this());
        // Only inserted and reloaded rows have a cell to note. For deletions the table alone is
        // noted, since the cells of deleted rows are no longer tied to their paths.
        for (auto& [path, cell] : m_visible) {
            const bool rowChanged = (u.kind == Update::InsertRows || u.kind == Update::ReloadRows) &&
                                    std::find(u.rows.begin(), u.rows.end(), path) != u.rows.end();
            const bool sectionChanged =
                (u.kind == Update::InsertSections || u.kind == Update::ReloadSections) &&
                std::find(u.sections.begin(), u.sections.end(), path.section) != u.sections.end();
            if (rowChanged || sectionChanged)
                Animation::noteChange(cell);
        }
        // The completion can be moved away inside the loop because only one index equals last.
        if (i == last && completion)
            Animation::setAnimationDidStop(
                [completion = std::move(completion)](const std::string&, bool finished) { completion(finished); });
        Animation::commitAnimations();
    }
}

std::size_t TableView::numberOfSections() {
    ensureLoaded();
    return m_sections.size();
}

std::size_t TableView::numberOfRowsInSection(std::size_t section) {
    ensureLoaded();
    return section < m_sections.size() ? m_sections[section].rows : 0;
}

// Hands out the cell pooled most recently under the identifier and removes it from the pool. Null
// tells the data source to make a new cell.
Ref<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = m_reusePool.find(identifier);
    if (it == m_reusePool.end() || it->second.empty())
        return nullptr;
    Ref<TableViewCell> cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

void TableView::recycle(const IndexPath& path, const Ref<TableViewCell>& cell) {
    // A row that leaves while its delete button shows is closed here, so the pooled cell does not
    // bring the button to another row.
    if (m_swipedRow == path) {
        m_swipedRow.reset();
        cell->hideDeleteConfirmation();
        cell->setEditing(false);
    }
    cell->removeFromSuperview();
    // The delegate hears of it after the cell has left the view tree but before it is pooled.
    if (auto d = tableDelegate())
        d->tableViewDidEndDisplayingCellForRowAtIndexPath(*this, *cell, path);
    // A cell without an identifier could not be asked for again, so the table lets go of it.
    if (!cell->reuseIdentifier().empty())
        m_reusePool[cell->reuseIdentifier()].push_back(cell);
}

void TableView::recycleAllCells() {
    // The map is emptied before the loop, as recycle calls the delegate, which may query the
    // table. It then finds no shown cells rather than half of them.
    auto visible = std::move(m_visible);
    m_visible.clear();
    for (auto& [path, cell] : visible)
        recycle(path, cell);
}

void TableView::layoutSubviews() {
    ensureLoaded();
    // Keeps the table alive to the end of this method even if a callback gives up the last outside
    // reference to it.
    auto protector = shared_from_this();
    const gfx::Rect visibleRect = bounds();
    const double width = bounds().width();
    if (m_backgroundView) {
        // The background takes the visible rect on each layout, so it stays in place while the
        // rows scroll over it.
        m_backgroundView->setFrame(visibleRect);
        if (m_backgroundView->superview().get() != this)
            insertSubviewAtIndex(m_backgroundView, 0);
    }
    if (m_tableHeaderView) {
        m_tableHeaderView->setFrame({0, 0, width, m_tableHeaderView->frame().height()});
        if (m_tableHeaderView->superview().get() != this)
            addSubview(m_tableHeaderView);
    }
    if (m_tableFooterView && m_tableFooterView->superview().get() != this)
        addSubview(m_tableFooterView);
    const std::vector<IndexPath> wanted = indexPathsForRowsInRect(visibleRect);
    const std::set<IndexPath> wantedSet(wanted.begin(), wanted.end());
    // Rows that left the screen are recycled before new ones are requested, so their cells can be
    // dequeued again in this same pass.
    for (auto it = m_visible.begin(); it != m_visible.end();) {
        if (wantedSet.count(it->first)) {
            ++it;
            continue;
        }
        // Path and cell are copied out because erasing destroys the entry they live in.
        auto [path, cell] = *it;
        it = m_visible.erase(it);
        recycle(path, cell);
    }
    auto source = dataSource();
    for (const IndexPath& path : wanted) {
        auto existing = m_visible.find(path);
        if (existing != m_visible.end()) {
            // A row that stays only gets its frame again; its selection and editing state are kept
            // up to date by the methods that change them.
            existing->second->setFrame(rectForRowAtIndexPath(path));
            continue;
        }
        if (!source)
            break;
        Ref<TableViewCell> cell = source->tableViewCellForRowAtIndexPath(*this, path);
        // The row stays blank and is not entered in m_visible, so the next layout asks for it
        // again.
        if (!cell) {
            kLog.warning("the data source gave no cell for row %@", path.describe());
            continue;
        }
        cell->setFrame(rectForRowAtIndexPath(path));
        // Selection and editing belong to the table, not to the cell. A reused cell may still
        // carry the state of its earlier row, so both are set each time.
        cell->setSelected(m_selected.count(path) > 0);
        cell->setEditing(m_editing);
        showEditingControl(*cell, path);
        // Cells go in low, just above the background if there is one, which keeps headers and
        // footers that are already shown in front of them.
        insertSubviewAtIndex(cell, m_backgroundView ? 1 : 0);
        m_visible[path] = cell;
        if (auto d = tableDelegate())
            d->tableViewWillDisplayCellForRowAtIndexPath(*this, *cell, path);
    }
    for (std::size_t s = 0; s < m_sections.size(); ++s) {
        Section& sec = m_sections[s];
        for (auto* sup : {&sec.header, &sec.footer}) {
            if (!*sup)
                continue;
            const gfx::Rect r = sup == &sec.header ? rectForHeaderInSection(s) : rectForFooterInSection(s);
            (*sup)->setFrame(r);
            // Headers and footers scroll with their section. Off screen they leave the view tree,
            // but the section still holds them, so the same view returns later.
            if (r.intersects(visibleRect)) {
                if ((*sup)->superview().get() != this)
                    addSubview(*sup);
            } else if ((*sup)->superview().get() == this) {
                (*sup)->removeFromSuperview();
            }
        }
    }
}

std::vector<Ref<TableViewCell>> TableView::visibleCells() {
    layoutIfNeeded();
    std::vector<Ref<TableViewCell>> out;
    for (auto& [path, cell] : m_visible)
        out.push_back(cell);
    return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    layoutIfNeeded();
    std::vector<IndexPath> out;
    for (auto& [path, cell] : m_visible)
        out.push_back(path);
    return out;
}

// Gives null for a row that exists but is off screen. Pending layout is done first, so a row that
// has just scrolled in is found.
Ref<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& path) {
    layoutIfNeeded();
    auto it = m_visible.find(path);
    return it == m_visible.end() ? nullptr : it->second;
}

// Matches by address among the cells of the last layout, without bringing the layout up to date
// first.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
    for (auto& [path, c] : m_visible)
        if (c.get() == cell)
            return path;
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(gfx::Point point) {
    // The small rect can touch two rows, and the first is taken: with an edge at 44, a point at
    // 43.5 touches both and gives the upper row, which contains it. Only y matters, since rows
    // span the table.
    auto paths = indexPathsForRowsInRect({point.x, point.y, 1, 1});
    if (paths.empty())
        return std::nullopt;
    return paths.front();
}

std::vector<IndexPath> TableView::indexPathsForRowsInRect(const gfx::Rect& rect) {
    ensureLoaded();
    std::vector<IndexPath> out;
    for (std::size_t s = 0; s < m_sections.size(); ++s) {
        const Section& sec = m_sections[s];
        const double firstRowTop = sec.top + sec.headerHeight;
        if (firstRowTop + sec.rowTops.back() <= rect.minY() || firstRowTop >= rect.maxY())
            continue;
        // First row whose bottom lies below the rect's top.
        auto it = std::upper_bound(sec.rowTops.begin() + 1, sec.rowTops.end(), rect.minY() - firstRowTop);
        // The search starts at the second entry, hence the 1 taken off. For tops 0, 44, 104, 148
        // and a rect from 50 to 110 below the first row's top it finds 104 at index 2, so row 1 is
        // first; row 2 starts at 104 and is included too.
        for (auto r = static_cast<std::size_t>(it - sec.rowTops.begin() - 1); r < sec.rows; ++r) {
            if (firstRowTop + sec.rowTops[r] >= rect.maxY())
                break;
            out.push_back({s, r});
        }
    }
    return out;
}

gfx::Rect TableView::rectForSection(std::size_t section) {
    ensureLoaded();
    if (section >= m_sections.size())
        return {};
    const Section& s = m_sections[section];
    return {0, s.top, bounds().width(), s.headerHeight + s.rowTops.back() + s.footerHeight};
}

gfx::Rect TableView::rectForHeaderInSection(std::size_t section) {
    ensureLoaded();
    if (section >= m_sections.size())
        return {};
    return {0, m_sections[section].top, bounds().width(), m_sections[section].headerHeight};
}

gfx::Rect TableView::rectForFooterInSection(std::size_t section) {
    ensureLoaded();
    if (section >= m_sections.size())
        return {};
    const Section& s = m_sections[section];
    return {0, s.top + s.headerHeight + s.rowTops.back(), bounds().width(), s.footerHeight};
}

// Paths outside the model give an empty rect, and selecting, scrolling, moving and deleting rely
// on that to recognise a row that does not exist.
gfx::Rect TableView::rectForRowAtIndexPath(const IndexPath& path) {
    ensureLoaded();
    if (path.section >= m_sections.size() || path.row >= m_sections[path.section].rows)
        return {};
    const Section& s = m_sections[path.section];
    return {0, s.top + s.headerHeight + s.rowTops[path.row], bounds().width(),
            s.rowTops[path.row + 1] - s.rowTops[path.row]};
}

void TableView::scrollToRowAtIndexPath(const IndexPath& path, TableViewScrollPosition position, bool animated) {
    const gfx::Rect row = rectForRowAtIndexPath(path);
    if (row.isEmpty())
        return;
    const double h = bounds().height();
    double y = contentOffset().y;
    // For a row from 440 to 484 in a table 400 high, Top gives 440, Middle 462 - 200 = 262 and
    // Bottom 84.
    switch (position) {
    case TableViewScrollPosition::Top: y = row.minY(); break;
    case TableViewScrollPosition::Middle: y = row.midY() - h / 2; break;
    case TableViewScrollPosition::Bottom: y = row.maxY() - h; break;
    // Leaves early because scrollRectToVisible finds its own offset.
    case TableViewScrollPosition::None:
        scrollRectToVisible(row, animated);
        return;
    }
    const gfx::Point min = minimumContentOffset(), max = maximumContentOffset();
    // Rows near either end cannot reach the wanted position: with a largest offset of 600, a row
    // at 700 asked for at the top stops at 600.
    setContentOffset({contentOffset().x, std::clamp(y, min.y, max.y)}, animated);
}

void TableView::setTableHeaderView(const Ref<View>& view) {
    if (m_tableHeaderView)
        m_tableHeaderView->removeFromSuperview();
    m_tableHeaderView = view;
    // The header's height shifts the top of every section, so a loaded table is measured again.
    // Before the first load there is nothing to correct, and layoutSubviews adds the view later.
    if (m_loaded)
        reloadData();
}

void TableView::setTableFooterView(const Ref<View>& view) {
    if (m_tableFooterView)
        m_tableFooterView->removeFromSuperview();
    m_tableFooterView = view;
    if (m_loaded)
        reloadData();
}

Ref<View> TableView::headerViewForSection(std::size_t section) {
    ensureLoaded();
    return section < m_sections.size() ? m_sections[section].header : nullptr;
}

Ref<View> TableView::footerViewForSection(std::size_t section) {
    ensureLoaded();
    return section < m_sections.size() ? m_sections[section].footer : nullptr;
}

// With several rows selected this is the first of them in path order, not the one selected last.
std::optional<IndexPath> TableView::indexPathForSelectedRow() const {
    if (m_selected.empty())
        return std::nullopt;
    return *m_selected.begin();
}

void TableView::selectRowAtIndexPath(const IndexPath& path, bool animated, TableViewScrollPosition position) {
    if (rectForRowAtIndexPath(path).isEmpty())
        return;
    if (!m_allowsMultipleSelection) {
        // Walks a copy, because deselectRowAtIndexPath erases from m_selected during the loop.
        for (const IndexPath& p : std::set<IndexPath>(m_selected))
            if (p != path)
                deselectRowAtIndexPath(p, animated);
    }
    m_selected.insert(path);
    // A row off screen has no cell to change; layoutSubviews gives it the selected state from
    // m_selected when it appears. The delegate is not told here, only in userSelectRowAtIndexPath.
    if (auto it = m_visible.find(path); it != m_visible.end())
        it->second->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(path, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& path, bool animated) {
    m_selected.erase(path);
    if (auto it = m_visible.find(path); it != m_visible.end())
        it->second->setSelected(false, animated);
}

void TableView::userSelectRowAtIndexPath(const IndexPath& path) {
    // A tap while a row shows its delete button only takes the button away.
    if (m_swipedRow) {
        endSwipeToDelete();
        return;
    }
    if (!(m_editing ? m_allowsSelectionDuringEditing : m_allowsSelection))
        return;
    auto protector = shared_from_this();
    auto d = tableDelegate();
    IndexPath target = path;
    if (d) {
        // The answer has two levels. No answer keeps the tapped row, an answer without a path
        // refuses the selection, and an answer with a path selects that row instead.
        if (auto answer = d->tableViewWillSelectRowAtIndexPath(*this, path)) {
            if (!*answer)
                return;
            target = **answer;
        }
    }
    // With multiple selection a second tap takes the row out again. With single selection it goes
    // on below and reports the row as selected once more.
    if (m_allowsMultipleSelection && m_selected.count(target)) {
        deselectRowAtIndexPath(target, false);
        if (d)
            d->tableViewDidDeselectRowAtIndexPath(*this, target);
        return;
    }
    // Remembered because the next call removes the other rows from m_selected, and the delegate
    // still has to hear of each one before the new selection is reported.
    const auto previous = m_selected;
    selectRowAtIndexPath(target, false, TableViewScrollPosition::None);
    if (d && !m_allowsMultipleSelection)
        for (const IndexPath& p : previous)
            if (p != target)
                d->tableViewDidDeselectRowAtIndexPath(*this, p);
    if (d)
        d->tableViewDidSelectRowAtIndexPath(*this, target);
}

void TableView::userTapAccessoryOfRowAtIndexPath(const IndexPath& path) {
    if (auto d = tableDelegate())
        d->tableViewAccessoryButtonTappedForRowWithIndexPath(*this, path);
}

void TableView::commitEditingStyleForRowAtIndexPath(TableViewCellEditingStyle style, const IndexPath& path) {
    auto source = dataSource();
    // A data source that does not answer counts as allowing the edit; only a clear no stops it.
    // Removing the row from the data and from the table is left to the data source.
    if (!source || !source->tableViewCanEditRowAtIndexPath(*this, path).value_or(true))
        return;
    source->tableViewCommitEditingStyleForRowAtIndexPath(*this, style, path);
}

bool TableView::userMoveRowAtIndexPathToIndexPath(const IndexPath& from, const IndexPath& to) {
    auto source = dataSource();
    // The row's rect is asked for before the section count is read, as that call loads the model
    // if needed.
    if (!source || !m_editing || rectForRowAtIndexPath(from).isEmpty() || to.section >= m_sections.size())
        return false;
    // Moving needs a clear yes, unlike editing, where silence is enough.
    if (!source->tableViewCanMoveRowAtIndexPath(*this, from).value_or(false))
        return false;
    source->tableViewMoveRowAtIndexPathToIndexPath(*this, from, to);
    reloadData();
    return true;
}

void TableView::setEditing(bool editing, bool animated) {
    // Closes an open row while m_editing still has its old value; the loop then gives the shown
    // cells the new one. Other rows get it when layoutSubviews makes them visible.
    endSwipeToDelete();
    m_editing = editing;
    for (auto& [path, cell] : m_visible) {
        cell->setEditing(editing, animated);
        showEditingControl(*cell, path);
    }
}

bool TableView::canSwipeToDeleteRowAtIndexPath(const IndexPath& path) {
    // In editing mode the swipe is off, and the row's editing control opens the delete button
    // instead.
    return !m_editing && isDeletableRowAtIndexPath(path);
}

bool TableView::isDeletableRowAtIndexPath(const IndexPath& path) {
    auto source = dataSource();
    if (!source || rectForRowAtIndexPath(path).isEmpty())
        return false;
    auto d = tableDelegate();
    const std::optional<bool> canEdit = source->tableViewCanEditRowAtIndexPath(*this, path);
    const std::optional<TableViewCellEditingStyle> style =
        d ? d->tableViewEditingStyleForRowAtIndexPath(*this, path) : std::nullopt;
    // Someone has to speak up for the row: with no answer from either side it cannot be deleted. A
    // yes from the data source alone is enough, as the style defaults to Delete, and a Delete
    // style alone is enough too. A no from the data source or another style rules it out.
    return canEdit != false && (canEdit || style) &&
           style.value_or(TableViewCellEditingStyle::Delete) == TableViewCellEditingStyle::Delete;
}

bool TableView::swipeToDeleteRowAtIndexPath(const IndexPath& path) {
    if (!canSwipeToDeleteRowAtIndexPath(path))
        return false;
    // Closes the row opened before, so that two delete buttons do not stand open together.
    endSwipeToDelete();
    auto cell = cellForRowAtIndexPath(path);
    if (!cell)
        return false;
    showDeleteConfirmation(*cell, path, [&] {
        if (auto d = tableDelegate())
            d->tableViewWillBeginEditingRowAtIndexPath(*this, path);
        cell->setEditing(true, true);
    });
    return true;
}

bool TableView::toggleDeleteConfirmationForRowAtIndexPath(const IndexPath& path) {
    if (!m_editing)
        return false;
    // Read before endSwipeToDelete clears it. A tap on the control of the row that is already open
    // therefore only closes it, and the method returns false.
    const bool wasShown = m_swipedRow == path;
    endSwipeToDelete();
    auto cell = cellForRowAtIndexPath(path);
    if (wasShown || !cell || !isDeletableRowAtIndexPath(path))
        return false;
    showDeleteConfirmation(*cell, path);
    return true;
}

void TableView::showDeleteConfirmation(TableViewCell& cell, const IndexPath& path, const std::function<void()>& beforeShowing) {
    auto d = tableDelegate();
    std::optional<std::string> title = d ? d->tableViewTitleForDeleteConfirmationButtonForRowAtIndexPath(*this, path)
                                         : std::nullopt;
    // Set before the hook runs, so a delegate told that editing begins already finds this row as
    // the swiped one.
    m_swipedRow = path;
    if (beforeShowing)
        beforeShowing();
    Weak<View> weakSelf = weak_from_this();
    cell.showDeleteConfirmation(title.value_or("删除"), [weakSelf, path] {
        auto table = std::static_pointer_cast<TableView>(weakSelf.lock());
        // The button acts only while its own row is still the open one; after a reload or once
        // another row is open a late tap does nothing.
        if (!table || table->m_swipedRow != path)
            return;
        // Closed before the commit, because the data source may delete the row there, after which
        // the path would mean another row.
        table->endSwipeToDelete();
        table->commitEditingStyleForRowAtIndexPath(TableViewCellEditingStyle::Delete, path);
    });
}

void TableView::showEditingControl(TableViewCell& cell, const IndexPath& path) {
    if (!m_editing || !isDeletableRowAtIndexPath(path)) {
        // Clears the action a reused cell may still have from an earlier row.
        cell.setEditingControlAction(nullptr);
        return;
    }
    // The row is found at the tap: rows move as others are deleted.
    Weak<View> weakSelf = weak_from_this();
    // The cell stores this action, so holding itself strongly in it would keep it alive for ever.
    Weak<View> weakCell = cell.weak_from_this();
    cell.setEditingControlAction([weakSelf, weakCell] {
        auto table = std::static_pointer_cast<TableView>(weakSelf.lock());
        auto tapped = std::static_pointer_cast<TableViewCell>(weakCell.lock());
        if (!table || !tapped)
            return;
        if (auto row = table->indexPathForCell(tapped.get()))
            table->toggleDeleteConfirmationForRowAtIndexPath(*row);
    });
}

void TableView::endSwipeToDelete() {
    if (!m_swipedRow)
        return;
    const IndexPath path = *m_swipedRow;
    // Cleared before the delegate is called, so a callback that leads back here finds nothing to
    // close and does not report the end twice.
    m_swipedRow.reset();
    if (auto it = m_visible.find(path); it != m_visible.end()) {
        it->second->hideDeleteConfirmation();
        // Goes back to the table's own state: the swiped cell leaves editing, while in a table
        // being edited it stays in it.
        it->second->setEditing(m_editing, true);
    }
    if (auto d = tableDelegate())
        d->tableViewDidEndEditingRowAtIndexPath(*this, path);
}

void TableView::setBackgroundView(const Ref<View>& view) {
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = view;
    // The new view enters the table in the next layoutSubviews, which also puts it behind the
    // rows. Null just removes the old one.
    setNeedsLayout();
}

// An empty list stands both for no data source and for one that offers no index.
std::vector<std::string> TableView::sectionIndexTitles() {
    auto source = dataSource();
    if (!source)
        return {};
    return source->sectionIndexTitlesForTableView(*this).value_or(std::vector<std::string>{});
}

}  // namespace ui
