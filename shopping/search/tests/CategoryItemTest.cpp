/*
 * Reads category items from JSON literals and checks what they answer about themselves. An item
 * passes through ZMModel's parsing and is then asked for plain fields, for getters that choose
 * between two spellings of a key, and for the tests that tell how its row behaves. The picture
 * getter also looks at the screen flag of the fixture's shell, so one case changes that flag and
 * asks the same item again.
 */
#include "shopping/search/tests/SearchTestSupport.h"

#include "shopping/search/ZMCategoryItem.h"

namespace {

using zm::ZMCategoryItem;
using zm::ZMModel;

class CategoryItemTest : public searchtest::SearchTest {
protected:
    static rt::Ref<ZMCategoryItem> item(std::string_view json) { return ZMModel::modelWithJSON<ZMCategoryItem>(fnd::Json::read(json)); }
};

TEST_F(CategoryItemTest, ReadsALayoutWithNestedAndWrappedChildren) {
    const auto layout = ZMModel::modelArrayWithJSON<ZMCategoryItem>(fnd::Json::read(R"([
        {"title": "女装", "type": "section", "height": 44, "full_image": 1, "unknown": [1, 2],
         "data_params": {"display_interval": 5}, "extra_data": {"_banner_id": "b1"},
         "children": [{"title": "连衣裙", "catid": "50010850", "no_child": true, "subtitle": null}]},
        {"title": "滚动", "type": "sublayout-scroll", "children": {"list": [{"title": "p1"}, {"title": "p2"}]}},
        "not an item"
    ])"));
    // Three elements go in and two come out, because a bare string yields no model. The check is
    // an ASSERT since the lines below index into the result.
    ASSERT_EQ(layout.size(), 2u);
    EXPECT_EQ(layout[0]->title(), "女装");
    EXPECT_EQ(layout[0]->height(), 44u);
    EXPECT_TRUE(layout[0]->full_image()) << "a flag may come as 0 or 1";
    EXPECT_EQ(layout[0]->data_params()["display_interval"], fnd::Value(5));
    EXPECT_EQ(layout[0]->extra_data()["_banner_id"], fnd::Value("b1"));
    ASSERT_EQ(layout[0]->children().size(), 1u);
    EXPECT_EQ(layout[0]->children()[0]->catid(), "50010850");
    EXPECT_TRUE(layout[0]->children()[0]->no_child());
    EXPECT_TRUE(layout[0]->children()[0]->subtitle().empty()) << "null leaves the default";
    ASSERT_EQ(layout[1]->children().size(), 2u) << "children wrapped in an object";
    EXPECT_EQ(layout[1]->children()[1]->title(), "p2");
    EXPECT_TRUE(layout[1]->hasSublayout());
}

TEST_F(CategoryItemTest, DerivedGettersPreferTheRightSpelling) {
    auto both = item(R"({"pic_url": "n.png", "pic_url_2x": "h.png", "image_width": 0, "imageWidth": 60})");
    EXPECT_EQ(both->pic_url(), "n.png") << "normal screen, or no Wi-Fi and no preference";
    EXPECT_EQ(both->image_width(), 60u);
    // The flag is read when the getter is called, not when the JSON is parsed: the item made above
    // now answers h.png.
    shell->retina = true;
    EXPECT_EQ(both->pic_url(), "h.png");
    EXPECT_EQ(both->valueForKey("pic_url"), fnd::Value("h.png")) << "name-based access agrees";
    // The screen is still the sharp one here, so an empty pic_url_2x must fall back to pic_url.
    EXPECT_EQ(item(R"({"pic_url": "n.png", "pic_url_2x": ""})")->pic_url(), "n.png");
    // A width of 0 gives way to the other spelling (0 and 60 made 60 above), but 30 wins over 60.
    EXPECT_EQ(item(R"({"image_width": 30, "imageWidth": 60})")->image_width(), 30u);
    EXPECT_EQ(item("{}")->image_width(), 0u) << "square picture as high as the row";

    EXPECT_EQ(item(R"({"childrenURL": "b"})")->children_url(), std::optional<std::string>("b"));
    // Presence decides here, not content: an empty children_url hides childrenURL, and nullopt is
    // left for an item with neither key.
    EXPECT_EQ(item(R"({"children_url": "", "childrenURL": "b"})")->children_url(), std::optional<std::string>(""));
    EXPECT_EQ(item("{}")->children_url(), std::nullopt);
}

TEST_F(CategoryItemTest, TestsOverTheLayoutTypes) {
    struct Case {
        const char* json;
        bool section, nextLevel, disclosure, sublayout;
    };
    // A section has no next level even with children. Other rows need a non-empty child list or
    // address, so the empty children_url in the third row gives none. A sublayout needs children
    // and a name after "sublayout-". The one row without an indicator has both a sublayout and
    // full_image.
    const Case cases[] = {
        {R"({"type": "section", "children": [{}], "children_url": "x"})", true, false, true, false},
        {R"({"children": [{}]})", false, true, true, false},
        {R"({"children_url": "", "childrenURL": "b"})", false, false, true, false},
        {R"({"childrenURL": "b"})", false, true, true, false},
        {R"({"type": "sublayout-", "children": [{}]})", false, true, true, false},
        {R"({"type": "sublayout-scroll"})", false, false, true, false},
        {R"({"type": "sublayout-custom", "children": [{}], "full_image": true})", false, true, false, true},
        {R"({"full_image": true})", false, false, true, false},
        {R"({"type": "banner", "full_image": false})", false, false, true, false},
    };
    for (const Case& c : cases) {
        auto made = item(c.json);
        EXPECT_EQ(made->isSection(), c.section) << c.json;
        EXPECT_EQ(made->hasNextLevel(), c.nextLevel) << c.json;
        EXPECT_EQ(made->hasDisclosureIndicator(), c.disclosure) << c.json;
        EXPECT_EQ(made->canBeSelected(), c.disclosure) << c.json;
        EXPECT_EQ(made->hasSublayout(), c.sublayout) << c.json;
    }
}

}  // namespace
