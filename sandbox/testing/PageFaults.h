#pragma once
// A paged list against a failing or lying service: each fault mode of the sandbox once, with what the list
// must show after the page met it, and the check of the loading row's failure look. A list's test walks
// the cases: one request until the user acts (a tap on the failure row, a pull, the list opened again),
// then the list whole once the service answers.

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageLoader.h"
#include "platform/ui/TableView.h"
#include "sandbox/FaultModes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zm::sandboxtest {

// What a list shows after its page met a fault.
enum class PageFaultShows {
    FailureRow,  // the page failed: the loading row shows the list's failure text and waits
    End,         // the page brought no entries: the list ends there, whatever total it claimed
    Entries,     // the page arrived (late)
};

struct PageFaultCase {
    sandbox::Fault fault;
    PageFaultShows shows;
};

// Every fault mode for the next request only: 500, a held request, a cut connection, a short page
// claiming claimedTotal, an empty page, an answer 0.2 s late. A held request fails only when the client
// gives up: the test sets a short request timeout.
inline std::vector<PageFaultCase> eachPageFault(long claimedTotal = 45) {
    using sandbox::FaultMode;
    return {
        {{FaultMode::Error, 1}, PageFaultShows::FailureRow},
        {{FaultMode::Timeout, 1}, PageFaultShows::FailureRow},
        {{FaultMode::Close, 1}, PageFaultShows::FailureRow},
        {{FaultMode::ShortPage, 1, 0, claimedTotal}, PageFaultShows::End},
        {{FaultMode::EmptyPage, 1}, PageFaultShows::End},
        {{FaultMode::Slow, 1, 0.2}, PageFaultShows::Entries},
    };
}

// Whether the table's row at path, scrolled into sight, is the loading row showing that failure.
inline ::testing::AssertionResult showsFailureRow(ui::TableView& table, const ui::IndexPath& path,
                                                  const std::string& title, const std::string& detail) {
    table.scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Bottom, false);
    table.layoutSubviews();
    auto row = std::dynamic_pointer_cast<ui::LoadingPromptTableViewCell>(table.cellForRowAtIndexPath(path));
    if (!row)
        return ::testing::AssertionFailure() << "no loading row at " << path.section << "/" << path.row;
    if (row->promptLabel()->text() != title || row->detailLabel()->text() != detail || !row->indicator()->isHidden())
        return ::testing::AssertionFailure() << "the row shows \"" << row->promptLabel()->text() << "\" / \""
                                             << row->detailLabel()->text() << "\"";
    return ::testing::AssertionSuccess();
}

}  // namespace zm::sandboxtest
