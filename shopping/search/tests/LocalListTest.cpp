/*
 * Checks the saved item lists of AuctionLocalListHelper: order, limit, duplicates, and what comes
 * back from the user defaults. The tests change a list through its helper and then compare two
 * views of it, the helper's list in memory and the array stored under its key. Helpers are shared
 * and hold on to their list, so a test that wants stored data read again calls the fixture's
 * restart() and then fetches a new helper. A pointer taken before restart() still refers to the
 * old object.
 */
#include "shopping/search/tests/SearchTestSupport.h"

#include "models/ZMWapItem.h"

namespace {

using zm::AuctionLocalListHelper;
using zm::ZMItem;
using zm::ZMModel;
using zm::ZMWapItem;

class LocalListTest : public searchtest::SearchTest {
protected:
    // Tests pass ZMItem instead of the default to show that two items match by number, whatever
    // their class. An empty title becomes a generated one, such as "item 7".
    template <class T = ZMWapItem>
    static rt::Ref<T> itemWithId(std::int64_t id, const std::string& title = "") {
        auto made = ZMModel::model<T>();
        made->setNum_iid(fnd::Value(id));
        made->setTitle(title.empty() ? "item " + std::to_string(id) : title);
        return made;
    }
    static std::vector<std::int64_t> ids(const zm::ZMItemList& items) {
        std::vector<std::int64_t> list;
        // An item without a number shows up as -1, so a comparison fails visibly instead of losing
        // the entry.
        for (const auto& item : items)
            list.push_back(item->num_iid().value_or(-1));
        return list;
    }
    // The ids stored under a key, in order.
    static std::vector<std::int64_t> storedIds(const std::string& key) {
        std::vector<std::int64_t> list;
        for (const fnd::Value& entry : stored(key).arrayValue())
            list.push_back(entry["num_iid"].intValue());
        return list;
    }
};

TEST_F(LocalListTest, BrowseHistoryKeepsNinetyNineNewestFirstAndMovesARevisitToTheFront) {
    auto history = AuctionLocalListHelper::browseHistoryHelper();
    EXPECT_EQ(history, AuctionLocalListHelper::browseHistoryHelper());
    // 100 adds against a limit of 99: number 1 falls off the end, leaving 100 down to 2.
    for (int id = 1; id <= 100; ++id)
        history->add(itemWithId(id));
    ASSERT_EQ(history->list()->size(), 99u);
    EXPECT_EQ(history->list()->front()->num_iid(), 100);
    EXPECT_EQ(history->list()->back()->num_iid(), 2) << "the oldest went";
    EXPECT_EQ(storedIds(AuctionLocalListHelper::kBrowseHistoryKey).size(), 99u);

    // Number 50 is already listed, so it only changes place: the 98 others and itself still make
    // 99.
    history->add(itemWithId(50));
    EXPECT_EQ(history->list()->size(), 99u) << "a revisit drops nothing";
    EXPECT_EQ(history->list()->front()->num_iid(), 50);
    EXPECT_EQ(storedIds(AuctionLocalListHelper::kBrowseHistoryKey).front(), 50) << "written on every change";
    EXPECT_TRUE(history->isExists(itemWithId<ZMItem>(50)));
    EXPECT_FALSE(history->isExists(itemWithId(1)));
}

TEST_F(LocalListTest, ItemsComeBackAsGatewayItemsAfterARestart) {
    auto history = AuctionLocalListHelper::browseHistoryHelper();
    auto plain = itemWithId<ZMItem>(2001, "Teapot 玻璃");
    plain->setPrice("57.00");
    plain->setPic_url("http://pictures/2001.png");
    history->add(plain);
    auto wap = itemWithId(2002);
    wap->setSold("12");
    history->add(wap);
    // Changes the caller's object after the add. Number 2001 is at the back because 2002 was added
    // later, in front of it.
    plain->setTitle("changed after adding");
    EXPECT_EQ(history->list()->back()->title(), "Teapot 玻璃") << "a copy was stored";

    restart();
    auto again = AuctionLocalListHelper::browseHistoryHelper();
    // The old pointer is still held here, so the new helper cannot happen to reuse its address.
    EXPECT_NE(again, history);
    ASSERT_EQ(ids(*again->list()), (std::vector<std::int64_t>{2002, 2001}));
    for (const auto& item : *again->list())
        EXPECT_TRUE(std::dynamic_pointer_cast<ZMWapItem>(item)) << "every entry is a gateway item";
    const auto& restored = *again->list();
    EXPECT_EQ(restored[1]->title(), "Teapot 玻璃");
    EXPECT_EQ(restored[1]->price(), "57.00");
    EXPECT_EQ(restored[1]->pic_url(), "http://pictures/2001.png");
    EXPECT_EQ(std::static_pointer_cast<ZMWapItem>(restored[0])->sold(), "12");

    again->remove(itemWithId(2001));
    again->removeAll();
    EXPECT_TRUE(again->list()->empty());
    EXPECT_EQ(stored(AuctionLocalListHelper::kBrowseHistoryKey), fnd::Value::array()) << "clearing writes an empty array";
    restart();
    EXPECT_TRUE(AuctionLocalListHelper::browseHistoryHelper()->list()->empty());
}

TEST_F(LocalListTest, WithoutMovingADuplicateAddChangesAndWritesNothing) {
    auto list = AuctionLocalListHelper::helperWithDefaultsKey("LocalListTest");
    list->add(itemWithId(7));
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    // Replaces the stored array behind the helper's back. A write by the helper would overwrite
    // the marker, so finding it intact proves that nothing was saved.
    ASSERT_TRUE(defaults.setObjectForKey(fnd::Value("marker"), "LocalListTest"));
    list->add(itemWithId<ZMItem>(7));
    EXPECT_EQ(list->list()->size(), 1u);
    EXPECT_EQ(stored("LocalListTest"), fnd::Value("marker")) << "nothing was written";
    list->remove(itemWithId(8));
    EXPECT_EQ(stored("LocalListTest"), fnd::Value("marker")) << "removing an unlisted item writes nothing";

    // Items without a number are not stored (they could never be found again).
    list->add(ZMModel::model<ZMWapItem>());
    EXPECT_EQ(list->list()->size(), 1u);
}

TEST_F(LocalListTest, AnUnreadableStoredValueIsAnEmptyList) {
    auto& defaults = fnd::UserDefaults::standardUserDefaults();
    ASSERT_TRUE(defaults.setObjectForKey(fnd::Value("not a list"), AuctionLocalListHelper::kBrowseHistoryKey));
    EXPECT_TRUE(AuctionLocalListHelper::browseHistoryHelper()->list()->empty());
    // The helper fetched above has already read its list, so the next stored value is seen only
    // after a restart. The defaults are fetched again too, since the earlier reference predates
    // the reset.
    restart();
    // Bad elements are skipped one by one: the text and the dictionary without a number go, and
    // number 5 stays.
    ASSERT_TRUE(fnd::UserDefaults::standardUserDefaults().setObjectForKey(
        fnd::Value::array({"x", fnd::Value::dictionary({{"num_iid", 5}}), fnd::Value::dictionary({{"title", "no id"}})}),
        AuctionLocalListHelper::kBrowseHistoryKey));
    EXPECT_EQ(ids(*AuctionLocalListHelper::browseHistoryHelper()->list()), std::vector<std::int64_t>{5});
}

}  // namespace
