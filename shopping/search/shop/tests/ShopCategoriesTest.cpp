// The shop's categories against the sandbox: the look-up by nick, the rows of each level, entering a
// category with sub-categories, choosing a leaf, an empty "subCats" and a shop without categories.

#include "shopping/search/shop/tests/ShopTestSupport.h"

#include "shell/common/MultipleValueSelector.h"
#include "shopping/search/shop/ZMShopCategoriesViewController.h"

#include "platform/ui/TableViewCell.h"
#include "platform/ui/testing/UiDriver.h"

namespace {

using zm::ZMShopCategoriesViewController;

// Records what the lists tell their owner.
struct RecordingOwner : zm::ZMShopCategoriesDelegate {
    std::vector<std::string> entered;  // "" for the top
    std::vector<std::string> chosen;   // ids
    void shopCategoriesViewControllerDidEnterCategory(ZMShopCategoriesViewController&,
                                                     const std::optional<fnd::Value>& category) override {
        // The top level arrives without a category and is recorded as "", so one list of names can
        // hold both cases.
        entered.push_back(category ? (*category)["name"].stringValue() : std::string());
    }
    void shopCategoriesViewControllerDidSelectedCategory(ZMShopCategoriesViewController&, const fnd::Value& category) override {
        chosen.push_back(category["id"].stringValue());
    }
};

class ShopCategoriesTest : public shoptest::ShopScreenTest {
protected:
    // Leaving the id out makes the list find the seller by nick. Everything is set before the
    // push, because appearing starts the requests and announces the level.
    ui::Ref<ZMShopCategoriesViewController> open(const std::string& nick, const std::string& id = {}) {
        auto list = ZMShopCategoriesViewController::initWithStyle(ui::TableViewStyle::Plain);
        list->setOwnerNick(nick);
        list->setOwnerUserId(id);
        list->setShopCategoriesDelegate(owner);
        push(list);
        settle();
        return list;
    }
    // Reads the rows by calling the table methods directly, so rows outside the visible area count
    // too. A trailing " >" marks a row with a disclosure arrow, meaning it opens a further level.
    static std::vector<std::string> rows(ZMShopCategoriesViewController& list) {
        std::vector<std::string> texts;
        const std::size_t count = list.tableViewNumberOfRowsInSection(*list.tableView(), 0);
        for (std::size_t row = 0; row < count; ++row) {
            auto cell = list.tableViewCellForRowAtIndexPath(*list.tableView(), {0, row});
            // The loading row keeps its text in a label of its own, so it is recognised before the
            // ordinary text label is read.
            if (auto loading = std::dynamic_pointer_cast<zm::LoadingPromptTableViewCell>(cell)) {
                texts.push_back(loading->promptLabel()->text());
                continue;
            }
            const bool more = cell->accessoryType() == ui::TableViewCellAccessoryType::DisclosureIndicator;
            texts.push_back(cell->textLabel()->text() + (more ? " >" : ""));
        }
        return texts;
    }
    void tap(ZMShopCategoriesViewController& list, std::size_t row) {
        list.tableViewDidSelectRowAtIndexPath(*list.tableView(), {0, row});
        // Moves the test's time half a second on and then drains pending work, so a level pushed
        // by the tap is in place before the checks.
        ui::testing::advance(0.5);
        runUntilIdle();
    }

    // One recorder serves each list a test opens, so its records add up across levels and lists.
    std::shared_ptr<RecordingOwner> owner = std::make_shared<RecordingOwner>();
};

TEST_F(ShopCategoriesTest, ASellerKnownByNickIsLookedUpAndASubLevelRepeatsItsParent) {
    // No id is passed, so the "4101" expected next can only come from the look-up.
    auto list = open("tea_house_seller");
    EXPECT_EQ(list->ownerUserId(), "4101");
    EXPECT_EQ(rows(*list), (std::vector<std::string>{"查看所有宝贝", "茶壶 Teapots >", "特价 Sale"}));
    EXPECT_EQ(list->tableViewHeightForRowAtIndexPath(*list->tableView(), {0, 0}), 50);
    EXPECT_EQ(owner->entered, (std::vector<std::string>{""})) << "the top level announced on appearing";

    tap(*list, 1);
    auto level = std::dynamic_pointer_cast<ZMShopCategoriesViewController>(stack->topViewController());
    // Both levels have the same class, so the cast alone would also pass if nothing had been
    // pushed.
    ASSERT_TRUE(level && level != list);
    EXPECT_EQ(rows(*level), (std::vector<std::string>{"茶壶 Teapots", "紫砂 Clay", "玻璃 Glass"}));
    EXPECT_EQ((*level->categories())[0]["id"], fnd::Value("801")) << "the whole category under its own id";
    EXPECT_EQ(level->ownerUserId(), "4101");
    ASSERT_TRUE(level->parentCategory());
    EXPECT_EQ((*level->parentCategory())["id"], fnd::Value("801"));
    EXPECT_EQ(owner->entered.back(), "茶壶 Teapots");
    EXPECT_TRUE(owner->chosen.empty());

    // Row 0 of the sub-level stands for the parent and reports 801, row 2 is the glass category
    // and reports 8012. Neither opens another level.
    tap(*level, 0);
    tap(*level, 2);
    EXPECT_EQ(owner->chosen, (std::vector<std::string>{"801", "8012"}));
    stack->popViewControllerAnimated(false);
    runUntilIdle();
    EXPECT_EQ(owner->entered.back(), "") << "coming back announces the top again";
    // The top level's first row has no category of its own and reports the id "0".
    tap(*list, 0);
    EXPECT_EQ(owner->chosen.back(), "0") << "all the shop's items";
}

TEST_F(ShopCategoriesTest, AnEmptySubCatsIsALeafAndAShopWithoutCategoriesOffersAllItemsOnly) {
    auto mall = open("ceramics_mall", "4102");
    EXPECT_EQ(rows(*mall), (std::vector<std::string>{"查看所有宝贝", "茶壶 Teapots", "马克杯 Mugs >"}));
    // Row 1 has an empty "subCats" and so no arrow; the tap must choose it instead of entering it.
    tap(*mall, 1);
    EXPECT_EQ(stack->topViewController(), mall) << "a leaf pushes nothing";
    EXPECT_EQ(owner->chosen, (std::vector<std::string>{"811"}));

    // Opened on the same stack with only a nick, so the id is looked up here too, although the
    // shop has no categories.
    auto bare = open("new_seller");
    EXPECT_EQ(bare->ownerUserId(), "900005");
    EXPECT_EQ(rows(*bare), (std::vector<std::string>{"查看所有宝贝"}));
}

TEST_F(ShopCategoriesTest, AFailedLookUpOrCategoriesRequestLeavesTheLoadingRow) {
    // The first pair has only an unknown nick and fails at the look-up; the second brings an id
    // and so gets as far as the categories request, which fails.
    for (const auto& [nick, id] : {std::pair<std::string, std::string>{"nobody_at_all", ""}, {"", "999999"}}) {
        auto list = open(nick, id);
        EXPECT_FALSE(list->categories()) << nick << id;
        EXPECT_EQ(rows(*list), (std::vector<std::string>{"正在加载"})) << nick << id;
        // The loading row can be tapped as well, but it stands for no category, so the owner must
        // hear nothing.
        tap(*list, 0);
        EXPECT_TRUE(owner->chosen.empty());
    }
}

}  // namespace
