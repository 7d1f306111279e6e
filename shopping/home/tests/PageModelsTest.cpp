/*
 * Checks the models a page document is read into: their defaults, the members of a table down to
 * its rows, the version test and the spreading of the track code. Documents go in as JSON text
 * through readTable, which names the class of each object by its single outer key, and the tests
 * then read the resulting tree through its accessors. The last test also changes the tree and
 * walks it again after each change.
 */
#include "shopping/home/tests/HomeTestSupport.h"

#include "shopping/home/PageView.h"
#include "shopping/home/ZMLayouts.h"
#include "shopping/home/ZMPageModels.h"

#include "platform/ui/URLImageView.h"

#include <functional>

namespace {

class PageModelsTest : public hometest::HomeTest {
protected:
    // Gives null when the document does not produce a table, so callers assert on the result
    // before using it.
    rt::Ref<zm::ZMPageTable> readTable(std::string_view document) {
        return std::dynamic_pointer_cast<zm::ZMPageTable>(zm::pageview::toObject(json(document)));
    }
};

TEST_F(PageModelsTest, NewModelsHaveTheirDefaults) {
    auto table = std::make_shared<zm::ZMPageTable>();
    EXPECT_EQ(table->tableViewStyle(), 0);
    EXPECT_EQ(table->tableViewCellSeparatorStyle(), 1);
    // A colour or layout that was never set is absent, so it can be told from one the document
    // gives.
    EXPECT_FALSE(table->backgroundColor());
    EXPECT_TRUE(table->sections().empty());
    auto row = std::make_shared<zm::ZMTableRow>();
    EXPECT_EQ(row->tableViewCellAccessoryType(), 0);
    EXPECT_FALSE(row->layout());
    EXPECT_EQ(std::make_shared<zm::ZMViewItem>()->contextSize().width, 320);
    EXPECT_EQ(std::make_shared<zm::ZMLayout>()->contextSize(), (gfx::Size{320, 480}));
}

TEST_F(PageModelsTest, ATableReadsItsMembers) {
    // The document mixes ordinary members with edge cases: an accessory type of -1, which is kept
    // as given, a colour with its own alpha, and a footer whose class is unknown. That footer is
    // skipped without spoiling the rest of the table.
    auto table = readTable(R"({"ZMPageTable": {"_trackCode": "home", "_navigationTitle": "Home", "_backgroundColor": "white",
        "_tableViewStyle": 1, "_tableViewCellSeparatorStyle": 0, "_maximumVersion": "0.1",
        "_backgroundImageView": {"URLImageView": {"urlPath": "http://x/bg.png"}},
        "_titleViewItem": {"ZMViewItem": {"_viewClass": "UILabel"}},
        "_sections": [{"ZMTableSection": {"_title": "S", "_rows": [
            {"ZMTableRow": {"_tableViewCellAccessoryType": -1, "_url": "http://x/", "_backgroundColor": "rgba_0,0,0,0.5",
                            "_layout": {"ZMLinerLayout": {"_orientation": 1}}}}]}}],
        "_headerLayout": {"ZMLayout": {}}, "_footerLayout": {"NoLayout": {}}}})");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->navigationTitle(), "Home");
    EXPECT_EQ(table->backgroundColor(), gfx::Color::whiteColor());
    EXPECT_EQ(table->tableViewStyle(), 1);
    EXPECT_EQ(table->tableViewCellSeparatorStyle(), 0);
    ASSERT_TRUE(table->backgroundImageView());
    EXPECT_EQ(table->backgroundImageView()->urlPath(), "http://x/bg.png");
    EXPECT_TRUE(table->titleViewItem());
    EXPECT_TRUE(table->headerLayout());
    EXPECT_FALSE(table->footerLayout()) << "an unknown class sets nothing";
    ASSERT_EQ(table->sections().size(), 1u);
    EXPECT_EQ(table->sections()[0]->title(), "S");
    ASSERT_EQ(table->sections()[0]->rows().size(), 1u);
    const auto& row = table->sections()[0]->rows()[0];
    EXPECT_EQ(row->tableViewCellAccessoryType(), -1);
    EXPECT_EQ(row->url(), "http://x/");
    EXPECT_EQ(row->backgroundColor(), gfx::Color::rgba(0, 0, 0, 0.5));
    // The row holds its layout by a more general type, so the cast shows that the class named in
    // the document was really created.
    auto layout = std::dynamic_pointer_cast<zm::ZMLinerLayout>(row->layout());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->orientation(), 1);
}

TEST_F(PageModelsTest, SupportFollowsTheMinimumVersions) {
    struct Case {
        const char* appVersion;
        const char* members;
        bool supported;
    };
    // The two minimums are measured against different versions. "_minimumVersion" accepts 1.0 and
    // refuses 1.1 although the app is at 2.4.1, so it is not compared with the app's version,
    // while "_minimumAppVersion" is: 2.5 is refused at 2.4.1 and accepted at 2.5.0, so equal is
    // enough. A maximum below both versions refuses nothing.
    const Case cases[] = {
        {"2.4.1", R"("_minimumVersion": "1.0")", true},
        {"2.4.1", R"("_minimumVersion": "1.1")", false},
        {"2.4.1", R"("_minimumAppVersion": "0")", true},
        {"2.4.1", R"("_minimumAppVersion": "2.5")", false},
        {"2.5.0", R"("_minimumAppVersion": "2.5")", true},
        {"2.4.1", R"("_maximumVersion": "0.5")", true},
    };
    for (const Case& c : cases) {
        // Set before the table is read and asked, so each case is judged by its own app version.
        setAppVersion(c.appVersion);
        auto table = readTable(std::string(R"({"ZMPageTable": {)") + c.members + "}}");
        ASSERT_TRUE(table);
        EXPECT_EQ(table->isSupported(), c.supported) << c.appVersion << " " << c.members;
    }
}

TEST_F(PageModelsTest, ThePageTrackCodeReachesEveryRowAndViewItem) {
    auto table = readTable(R"({"ZMPageTable": {"_trackCode": "home",
        "_titleViewItem": {"ZMViewItem": {}},
        "_headerLayout": {"ZMLinerLayout": {"_viewItems": [{"ZMViewItem": {}}]}},
        "_footerLayout": {"ZMLinerLayout": {"_viewItems": [{"ZMLinerLayout": {"_viewItems": [{"ZMViewItem": {}}]}}]}},
        "_sections": [{"ZMTableSection": {
            "_headerLayout": {"ZMLayout": {"_viewItems": [{"ZMViewItem": {}}], "_backgroundViewItem": {"ZMViewItem": {}}}},
            "_footerLayout": {"ZMLayout": {"_viewItems": [{"ZMViewItem": {}}]}},
            "_rows": [{"ZMTableRow": {"_pageTrackCode": "own", "_layout": {"ZMLinerLayout": {"_viewItems": [{"ZMViewItem": {}}]}}}},
                      {"ZMTableRow": {}}]}}]}})");
    ASSERT_TRUE(table);
    std::vector<std::string> codes;
    // A named std::function, captured by reference, lets the lambda call itself for nested
    // layouts. Layouts add no code of their own, only those of their items and their background
    // item.
    std::function<void(const rt::Ref<zm::ZMPageElement>&)> visit = [&](const rt::Ref<zm::ZMPageElement>& element) {
        if (!element)
            return;
        if (auto item = std::dynamic_pointer_cast<zm::ZMViewItem>(element))
            codes.push_back(item->pageTrackCode());
        if (auto layout = std::dynamic_pointer_cast<zm::ZMLayout>(element)) {
            for (const auto& child : layout->viewItems())
                visit(child);
            visit(layout->backgroundViewItem());
        }
    };
    // Every view item and row of the tree, in a fixed order.
    auto collect = [&] {
        // The list is shared by all the calls, so without this a second walk would add to the
        // first.
        codes.clear();
        visit(table->titleViewItem());
        visit(table->headerLayout());
        visit(table->footerLayout());
        for (const auto& section : table->sections()) {
            visit(section->headerLayout());
            visit(section->footerLayout());
            for (const auto& row : section->rows()) {
                codes.push_back(row->pageTrackCode());
                visit(row->layout());
            }
        }
        return codes;
    };
    // One title item, one each from the header and the nested footer, two from the section's
    // header with its background, one from its footer, two from the first row and its item, and
    // one from the empty row make 9. The first row's own code therefore sits at index 6.
    ASSERT_EQ(collect().size(), 9u);
    EXPECT_EQ(collect()[6], "own") << "the document's own code before propagation";
    // The page's code replaces "own" as well: a code given in the document does not survive the
    // spreading.
    table->setPageTrackCodeOfViewItems(table->trackCode());
    EXPECT_EQ(collect(), std::vector<std::string>(9, "home"));
    table->setPageTrackCodeOfViewItems("");
    EXPECT_EQ(collect(), std::vector<std::string>(9, "")) << "a nil code clears them";
}

}  // namespace
