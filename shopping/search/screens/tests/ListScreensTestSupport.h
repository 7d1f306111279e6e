#pragma once
// The fixture of the item list screens' tests: the toolkit's screen test on the repository's bundle (for the
// pictures), the screens' classes registered, the shared lists forgotten around each test, small items made
// in code, and pictures served by the loopback server.

#include "core/RYXRequest.h"
#include "models/ZMItemPromotion.h"
#include "models/ZMWapItem.h"
#include "platform/graphics/RasterContext.h"
#include "platform/net/DownloadCache.h"
#include "platform/ui/testing/UiDriver.h"
#include "shopping/search/AuctionLocalListHelper.h"
#include "shopping/search/screens/SearchScreensClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace listtest {

class ListScreenTest : public ui::testing::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        useRepositoryBundle();
        zm::searchscreens::registerClasses();
        zm::AuctionLocalListHelper::resetSharedHelpers();
    }
    void TearDown() override {
        // Requests a test left running (the favourites' changes) end before the stores they answer to go.
        runUntil([] { return zm::RYXRequest::queue()->runningCount() + zm::RYXRequest::queue()->waitingCount() == 0; });
        runUntilIdle();
        zm::AuctionLocalListHelper::resetSharedHelpers();
        ScreenTest::TearDown();
    }

    struct ItemSpec {
        std::int64_t id = 1;
        std::string price = "88.00";
        std::string postFee;
        std::string freightPayer;
        std::string sold;
        std::string isB2c = "0";
        std::string limitPromotion;  // isInLimitPromotion
        std::string priceWithRate;
        std::string picture;
    };
    static rt::Ref<zm::ZMWapItem> makeItem(const ItemSpec& fields) {
        auto item = zm::ZMModel::model<zm::ZMWapItem>();
        item->setNum_iid(fnd::Value(fields.id));
        item->setTitle("Teapot " + std::to_string(fields.id));
        item->setPrice(fields.price);
        item->setPost_fee(fields.postFee);
        item->setFreight_payer(fields.freightPayer);
        item->setSold(fields.sold);
        item->setIsB2c(fields.isB2c);
        item->setIsInLimitPromotion(fields.limitPromotion);
        item->setPriceWithRate(fields.priceWithRate);
        item->setPic_url(fields.picture);
        return item;
    }
    static rt::Ref<zm::ZMWapItem> itemWithId(std::int64_t id) {
        ItemSpec fields;
        fields.id = id;
        return makeItem(fields);
    }

    // A PNG of one colour, w x h pixels.
    static std::string pngOf(int w, int h, const gfx::Color& colour = gfx::Color::rgb255(40, 120, 200)) {
        auto ctx = gfx::RasterContext::create({static_cast<double>(w), static_cast<double>(h)}, 1, true);
        EXPECT_TRUE(ctx.ok());
        (*ctx)->setFillColor(colour);
        (*ctx)->fillRect({0, 0, static_cast<double>(w), static_cast<double>(h)});
        auto png = (*ctx)->makeImage()->pngRepresentation();
        return std::string(png->begin(), png->end());
    }
    // Serves a picture at path and answers its address.
    std::string servePicture(const std::string& path, int w = 40, int h = 40) {
        zmtest::ScriptedAnswer answer;
        answer.body = pngOf(w, h);
        answer.contentType = "image/png";
        server().route(path, answer);
        return server().url(path);
    }
};

}  // namespace listtest
