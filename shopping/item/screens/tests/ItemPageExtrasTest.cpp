// The item page's pieces that no screen places yet: the pull footer, the buy page's item row, the older
// SKU chooser and the cover flow of an item's pictures.

#include "shopping/item/screens/ImagesCardwheelView.h"
#include "shopping/item/screens/ItemScreensClasses.h"
#include "shopping/item/screens/ZMKgwBuyItemCell.h"
#include "shopping/item/screens/ZMPullToWebThumbView.h"
#include "shopping/item/screens/ZMSkuSelectControl.h"

#include "models/KGWItemDetailRequest.h"
#include "models/ZMWapItem.h"
#include "platform/foundation/Json.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/graphics/Transform3D.h"
#include "platform/testing/TestHttpServer.h"
#include "platform/ui/testing/UiDriver.h"
#include "shell/common/ImageCategories.h"
#include "shell/common/SkuPropSelectControl.h"
#include "shopping/item/ZMKgwItemDetailModel_v3.h"

#include <gtest/gtest.h>

namespace {

class ItemPageExtrasTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        zm::itemscreens::registerClasses();
    }
    static rt::Ref<zm::ZMKgwItemDetailModel_v3> loaded(std::string_view data) {
        auto model = zm::ZMKgwItemDetailModel_v3::initWithItemId("1");
        auto request = zm::KGWItemDetailRequest::create();
        request->setResponseJSON(fnd::Json::read(data));
        model->itemDetailRequestDidSucceed(request);
        return model;
    }
};

TEST_F(ItemPageExtrasTest, PullFooterTurnsItsArrowAndText) {
    auto footer = zm::ZMPullToWebThumbView::create({0, 0, 320, 40});
    footer->layoutSubviews();
    EXPECT_EQ(footer->arrowImage()->frame(), (gfx::Rect{70, 4, 14, 29}));
    EXPECT_EQ(footer->textLabel()->frame(), (gfx::Rect{92, 0, 225, 40}));
    footer->setIsPulling(true);
    EXPECT_EQ(footer->textLabel()->text(), "松开查看宝贝描述");
    EXPECT_NE(footer->arrowImage()->transform, gfx::Transform3D::identity());
    footer->setIsPulling(false);
    EXPECT_EQ(footer->textLabel()->text(), "向上拖动查看宝贝描述");
    EXPECT_EQ(footer->arrowImage()->transform, gfx::Transform3D::identity());
}

TEST_F(ItemPageExtrasTest, BuyRowPlacesPostageBesideOrUnderThePriceAndGrowsWithTheSales) {
    auto cell = zm::ZMKgwBuyItemCell::initWithStyleReuseIdentifier(ui::TableViewCellStyle::Default, "buy");
    // Price and a short note on one line, the note bottom-aligned; the sales 4 points below the note's top.
    cell->setItemDetailModel(loaded(R"({"item": {"title": "壶", "price": "9900", "totalSoldQuantity": "12"},
        "delivery": {"deliveryFeeType": "2"}})"));
    const gfx::Rect price = cell->priceLabel()->frame();
    EXPECT_EQ(price.origin, (gfx::Point{96, 48}));
    const gfx::Rect note = cell->shippingLabel()->frame();
    EXPECT_EQ(cell->shippingLabel()->text(), "卖家承担运费");
    EXPECT_EQ(note.x(), 96 + price.width() + 10);
    EXPECT_EQ(note.maxY(), price.maxY());
    EXPECT_EQ(cell->soldLabel()->text(), "最近售出: 12件");
    EXPECT_EQ(cell->soldLabel()->frame().y(), note.y() + note.height() + 4);
    EXPECT_EQ(cell->bounds().height(), cell->soldLabel()->frame().maxY() + 12);

    // A note that would pass x 320 goes under the price at x 96.
    const std::string longFee(60, 'x');
    cell->setItemDetailModel(loaded(R"({"item": {"title": "壶", "price": "9900"},
        "delivery": {"deliveryFeeType": "1", "deliveryFees": [{"title": ")" + longFee + R"("}]}})"));
    EXPECT_EQ(cell->shippingLabel()->frame().origin, (gfx::Point{96, 48 + cell->priceLabel()->frame().height() + 2}));
    EXPECT_TRUE(cell->soldLabel()->isHidden());
    EXPECT_EQ(cell->bounds().height(), cell->shippingLabel()->frame().y() + 10);

    // No postage facts: no note; without sales the row ends 10 below the price's top.
    cell->setItemDetailModel(loaded(R"({"item": {"title": "壶", "price": "9900"}})"));
    EXPECT_TRUE(cell->shippingLabel()->isHidden());
    EXPECT_EQ(cell->bounds().height(), 48 + 10);
    cell->setItemDetailModel(loaded(R"({"item": {"title": "壶", "price": "9900", "totalSoldQuantity": "3"}})"));
    EXPECT_EQ(cell->soldLabel()->frame().y(), 48 + cell->priceLabel()->frame().height() + 4);

    auto plain = zm::ZMKgwItemTableViewCell::initWithStyleReuseIdentifier(ui::TableViewCellStyle::Default, "plain");
    EXPECT_EQ(plain->reuseIdentifier(), "plain");
}

// An item with colour (1), size (2) and material (3); the SKUs below exist, one without stock.
rt::Ref<zm::ZMWapItem> chooserItem(const std::string& skus, const std::string& names) {
    return zm::ZMModel::modelWithJSON<zm::ZMWapItem>(
        fnd::Json::read(R"({"props_name": ")" + names + R"(", "skus": )" + skus + "}"));
}

TEST_F(ItemPageExtrasTest, OldChooserEnablesOnlyValuesThatLeadToStock) {
    const std::string names = "1:10:颜色:红;1:11:颜色:蓝;2:20:尺码:S;2:21:尺码:M;3:30:材质:棉";
    auto item = chooserItem(R"([{"properties": "1:10;2:20;3:30", "quantity": 4},
                                 {"properties": "1:11;2:21;3:30", "quantity": 0},
                                 {"properties": "1:10;2:21;3:30", "quantity": 2}])",
                            names);
    auto chooser = zm::ZMSkuSelectControl::initWithFrameAuction({0, 0, 300, 0}, item);
    int events = 0;
    chooser->addAction([&](ui::Control&) { ++events; }, ui::ControlEventValueChanged);
    const auto& rows = chooser->segmentArr();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(chooser->skuLabels()[0]->text(), "选择颜色");
    EXPECT_EQ(rows[2]->selectedIndex(), 0) << "a property with one value starts chosen";
    // Five single values, seven pairs and three complete keys.
    EXPECT_EQ(chooser->skuExistMap().size(), 15u);
    EXPECT_TRUE(chooser->skuExistMap().contains("1:11;3:30;"));
    // Nothing chosen in the first two rows: every value some SKU holds is enabled.
    for (const auto& row : rows)
        for (const auto& button : row->buttons())
            EXPECT_TRUE(button->isEnabled());
    EXPECT_FALSE(chooser->checkSkuSelection());
    EXPECT_EQ(ui::testing::currentAlert()->title(), "请选择颜色,尺码");
    ui::testing::tapAlertButton("确定");

    // Blue: size M is the only way, and its SKU has no stock.
    rows[0]->propButtonClicked(*rows[0]->buttons()[1]);
    EXPECT_FALSE(rows[1]->buttons()[0]->isEnabled()) << "blue S does not exist";
    EXPECT_FALSE(rows[1]->buttons()[1]->isEnabled()) << "blue M has no stock";
    // Red M: complete, the SKU named and told.
    rows[0]->propButtonClicked(*rows[0]->buttons()[0]);
    events = 0;
    rows[1]->propButtonClicked(*rows[1]->buttons()[1]);
    ASSERT_TRUE(chooser->currentSku());
    EXPECT_EQ(chooser->currentSku()->properties(), "1:10;2:21;3:30");
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(chooser->checkSkuSelection());
    // Clearing a value makes the choice incomplete again.
    rows[1]->propButtonClicked(*rows[1]->buttons()[1]);
    EXPECT_FALSE(chooser->currentSku());
    chooser->sizeToFit();
    EXPECT_EQ(chooser->frame().height(), rows.back()->frame().maxY());
    EXPECT_EQ(rows[1]->frame().y(), rows[0]->frame().maxY() + 10 + 24);

    // Five properties: no rows, and the choice is refused.
    auto wide = chooserItem(R"([{"properties": "1:10;2:20;3:30;4:40;5:50", "quantity": 1}])",
                            names + ";4:40:款式:A;5:50:产地:B");
    auto refused = zm::ZMSkuSelectControl::initWithFrameAuction({0, 0, 300, 0}, wide);
    EXPECT_TRUE(refused->segmentArr().empty());
    EXPECT_FALSE(refused->checkSkuSelection());
}

TEST_F(ItemPageExtrasTest, CoverFlowCropsPicturesLoadsAddressesAndKeepsTheDefaultOnFailure) {
    std::vector<std::uint8_t> rgba(40 * 20 * 4, 180);
    auto png = gfx::codecs::encodePng(40, 20, rgba);
    ASSERT_TRUE(png.ok());
    zmtest::ScriptedAnswer cover;
    cover.body = std::string(png->begin(), png->end());
    cover.contentType = "image/png";
    server().route("/cover.png", cover);
    zmtest::ScriptedAnswer missing;
    missing.status = 404;
    server().route("/missing.png", missing);
    auto picture = gfx::Image::decode(*png);
    ASSERT_TRUE(picture.ok());
    auto wheel = zm::ImagesCardwheelView::create({0, 0, 320, 240});
    wheel->setCoverSize({60, 60});
    wheel->setImages({fnd::Value(server().url("/cover.png")), zm::ZMCodingImage::wrap(*picture),
                      fnd::Value(server().url("/missing.png"))});
    const auto& flow = *wheel->flowView();
    ASSERT_TRUE(flow.imageAtIndex(1));
    EXPECT_EQ(flow.imageAtIndex(1)->size(), (gfx::Size{60, 60})) << "a picture is cropped at once";
    const auto fallback = flow.imageAtIndex(0);
    EXPECT_EQ(fallback, flow.imageAtIndex(2)) << "the default cover while loading";
    ASSERT_TRUE(runUntil([&] { return flow.imageAtIndex(0) != fallback; }));
    EXPECT_EQ(flow.imageAtIndex(0)->size(), (gfx::Size{60, 60}));
    runUntil([] { return false; }, 0.5);
    EXPECT_EQ(flow.imageAtIndex(2), fallback) << "a failed download keeps the default cover";

    // A flick to the left selects the next cover; clamped at the last.
    auto window = makeWindow();
    window->addSubview(wheel);
    ui::testing::drag(*wheel->flowView(), {-80, 0});
    EXPECT_EQ(flow.selectedIndex(), 1);
    ui::testing::drag(*wheel->flowView(), {-80, 0});
    ui::testing::drag(*wheel->flowView(), {-80, 0});
    EXPECT_EQ(flow.selectedIndex(), 2);
}

}  // namespace
