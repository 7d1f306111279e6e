// What reading, binding, measuring and placing a page document allocates for each of its rows: the same at
// every length, and within the page's budget. Counted with the sanitizer's allocation hooks, so it is an
// exact count, not a time.

#include "shopping/home/tests/HomeTestSupport.h"

#include "shopping/home/PageDataBinder.h"
#include "shopping/home/PageView.h"
#include "shopping/home/ZMLayouts.h"

#include "platform/foundation/CompilerQuirks.h"
#include "platform/ui/View.h"

#include <cstddef>
#include <string>

#if defined(ZM_ADDRESS_SANITIZER) || defined(ZM_THREAD_SANITIZER)
#define ZM_COUNTS_ALLOCATIONS 1
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace {

// Allocations of the counting thread only: other threads of the test program allocate as they please.
thread_local long* tAllocations = nullptr;

#ifdef ZM_COUNTS_ALLOCATIONS
void countAllocation(const volatile void*, std::size_t) {
    if (tAllocations)
        ++*tAllocations;
}

void ignoreFree(const volatile void*) {}

void installAllocationHook() {
    // The runtime takes a pair of hooks or none.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(countAllocation, ignoreFree) != 0;
    ASSERT_TRUE(installed);
}
#endif

// A row as the home page writes one: a picture and two labels bound from the data document.
std::string row(int i) {
    const std::string n = std::to_string(i);
    return R"({"ZMLinerLayout": {"_width": "fill_parent", "_height": 44, "_gravity": 3, "_trackCode": "row)" + n +
           R"(", "backgroundColor": "#FFFFFF", "_viewItems": [
  {"ZMViewItem": {"_viewClass": "UIImageView", "_width": 40, "_height": 40, "_marginLeft": 8}},
  {"ZMViewItem": {"_viewClass": "UILabel", "_marginLeft": 10, "text": "{$items[)" + n +
           R"(]$$title$}", "font": "15", "textColor": "#333333", "numberOfLines": 1}},
  {"ZMViewItem": {"_viewClass": "UILabel", "_width": "fill_parent", "text": "{$items[)" + n +
           R"(]$$price$} today", "font": "12", "_url": "{$items[)" + n + R"(]$$url$}"}}]}})";
}

class PageAllocationTest : public hometest::HomeTest {
protected:
    // Allocations made from the texts to the placed and drawn-ready page of `rows` rows.
    long allocationsForPage(int rows) {
        std::string page = R"({"ZMLinerLayout": {"_orientation": 1, "_width": 320, "_viewItems": [)";
        std::string data = R"({"items": [)";
        for (int i = 0; i < rows; ++i) {
            page += (i ? "," : "") + row(i);
            data += std::string(i ? "," : "") + R"({"title": "Goods item number )" + std::to_string(i) +
                    R"(", "price": 12.5, "url": "https://shop.example/item?id=)" + std::to_string(i) + R"("})";
        }
        page += "]}}";
        data += "]}";
        long count = 0;
        tAllocations = &count;
        {
            fnd::Dictionary document = json(page).dictionaryValue();
            const fnd::Value bound(zm::pagedata::updateWithPageData(std::move(document), json(data)));
            auto layout = std::dynamic_pointer_cast<zm::ZMLayout>(zm::pageview::toObject(bound));
            EXPECT_TRUE(layout);
            if (layout) {
                layout->sizeToFit();
                layout->setNeedLayout(true);
                EXPECT_EQ(layout->view()->subviews().size(), static_cast<std::size_t>(rows));
                ui::View::flushPendingUpdates();
            }
        }
        tAllocations = nullptr;
        return count;
    }

    // What one more row costs at about `rows` rows: the page's own allocations taken out.
    double allocationsPerRowAt(int rows) {
        return double(allocationsForPage(2 * rows) - allocationsForPage(rows)) / rows;
    }
};

TEST_F(PageAllocationTest, EachRowAllocatesTheSameWhateverThePageLengthAndWithinItsBudget) {
#ifndef ZM_COUNTS_ALLOCATIONS
    GTEST_SKIP() << "allocations are counted through the sanitizer's hooks";
#else
    installAllocationHook();
    // One page of the longest length first: what the process sets up once is not a row's (the classes'
    // property tables are filled at their first use, and the toolkit's lists of queued layout and display
    // requests keep the room the longest page needed).
    (void)allocationsForPage(512);
    const double shortPage = allocationsPerRowAt(16);
    const double longPage = allocationsPerRowAt(256);
    // Containers that grow by doubling add one allocation per doubling, a fraction of one per row.
    EXPECT_NEAR(longPage, shortPage, 0.5) << "a step allocates more per row as the page grows";
    // A row: its parsed and bound members, its layout, three view items and their views, their
    // measuring and placing.
    EXPECT_LE(shortPage, 90) << "allocations per row (82 when this was written)";
    RecordProperty("allocationsPerRow", std::to_string(longPage));
#endif
}

}  // namespace
