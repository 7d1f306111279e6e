// One price on every screen, in the running program against the sandbox: an item with postage reads the same
// post fee on its page, its buy page and the order form of buying it at once; the cart's lines with their
// after-sale services add up to the order form's lines and services, and the form adds the shop's postage.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

namespace {

using zmtest::StepScript;

class PricesDriverTest : public zmtest::DriverTest {};

TEST_F(PricesDriverTest, ItemBuyCartAndOrderScreensAgree) {
    StepScript steps(screenshotFolder());
    steps.then(std::string("tap 我的\nwait 1\n") + zmtest::kBuyerLogIn + "\nwait 3\nidle");
    steps.step("open itemDetail://XXX?itemId=2002\nwait 2\nidle", "item");
    steps.step("swipe 160 400 160 120\nwait 1\ntap 立即购买\nwait 2\nidle\ntap 白色\ntap 300ml\nwait 1", "buy");
    steps.step("tap 下一步\nwait 3\nidle", "buy-form");
    // The line's row opens its services (the row's own button, over its texts, takes the finger).
    steps.step("tap 160 255\nwait 1\nidle", "buy-form-services");
    steps.step("tap 购物车\nwait 2\nidle\ntap 全不选\ntap 卖家:Sandbox Tea House 紫砂茶坊\nwait 1", "cart");
    steps.step("tap 结算\nwait 2\nidle", "cart-form");
    steps.step("tap 160 325\nwait 1\nidle", "cart-form-services");
    steps.then("quit");
    ASSERT_TRUE(runSteps(steps));

    // Item 2002: 94.00 in white 300ml, express at its post fee of 15.00, on every screen.
    expectShows(steps, "item", {"\"94.00元\"", "\"运费(至上海): 快递: 15.00\""});
    expectShows(steps, "buy", {"controller ZMKgwItemBuyController", "\"94.00元\"", "\"快递: 15.00\""});
    expectShows(steps, "buy-form", {"controller ZMBuildOrderViewController", "\"快递  ¥15.00\"", "\"¥94.00\"",
                                    "\"1件，¥109.00\""});
    // The item's after-sale services are offered in the form, none chosen on the buy page: nothing added.
    expectShows(steps, "buy-form-services", {"\"售后服务\"", "\"1件，¥109.00\""});
    // The cart: 94.00 + 2 x 178.00 and the second line's services, 8.00 a unit for two units (466.00, without
    // postage); the form: the same lines and services (10.00 and 6.00 for the two units) and express at the
    // dearer post fee of the two items (15.00).
    expectShows(steps, "cart", {"\"¥ 94.00\"", "\"¥ 178.00\"", "\"延保一年,上门安装\"", "\"¥ 8.00\"", "\"共3件, ¥466.00\"",
                                "\"¥ 466.00\""});
    expectShows(steps, "cart-form", {"\"¥94.00\"", "\"¥178.00\"", "\"快递  ¥15.00\"", "\"3件，¥481.00\"", "\"¥481.00\""});
    expectShows(steps, "cart-form-services", {"\"售后服务\"", "\"延保一年  ¥10.00,上门安装  ¥6.00\"", "\"3件，¥481.00\""});
}

}  // namespace
