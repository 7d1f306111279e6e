// Screens a person reaches a few taps under a tab that no other walk opens: each reached by tapping from its
// tab against the sandbox, judged by the layout check and pictured, with what it must show.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class ScreenSweepDriverTest : public zmtest::DriverTest {};

struct SweptScreen {
    const char* name;
    std::string taps;  // from the first tab, the commands of one step
    std::vector<const char*> shows;
};

// The search results' sort page under the filter, the flight list's airline choice, the login's sign-up page
// the share account kinds under the account settings and a cart promotion's whole text.
const std::vector<SweptScreen>& sweptScreens() {
    static const std::vector<SweptScreen> screens = {
        {"sign-up", "tap 我的\nwait 1\ntap 免费注册\nwait 1",
         {"controller ZMRegisterViewController", "\"免费注册\"", "\"发短信注册\"", "\"网页注册\"",
          "TableView (0,220 320x196) hidden"}},
        {"sort", "tap 搜索\nwait 1\ntap 200 42\ntype Mug\nidle\ntap Mug 陶瓷马克杯 白\nidle\ntap 筛选\nidle\ntap 排序\nidle",
         {"ZMNavigationBar (0,0 250x44) \"排序\"", "\"人气从高到低\"", "\"价格从低到高\"", "\"销量从高到低\""}},
        {"airlines",
         "open tripSearch://home\nidle\ntap 机票查询\nwait 1\ntap 查询\nidle\ntap 296 42\nidle\ntap 航空公司\nidle",
         {"controller ZMMultipSelectViewController", "\"航空公司\"", "\"全部\"", "\"东航\"", "\"国航\""}},
        {"share-kinds",
         std::string("tap 我的\nwait 1\n") + zmtest::kBuyerLogIn +
             "\nwait 3\nidle\ntap 设置\nwait 2\ntap 分享设置\nwait 2\ntap 添加新帐号\nwait 2",
         {"controller PXWServTypeController", "\"添加新帐号\"", "\"新浪微博\"", "\"豆瓣社区\""}},
        {"cart-promotion",
         "tap 购物车\nwait 1\ntype cart@sandbox.test\ntap 密码\ntype zumaro密码4\ntap 登录\nwait 3\nidle\n"
         "tap 茶具节期间满3件享8折优惠,满5件再赠送精美茶盘一只、茶巾两条\nwait 1",
         {"controller ZMCartActivityViewController", "茶具节期间满3件享8折优惠", "满5件再赠送精美茶盘一只、茶巾两条"}},
    };
    return screens;
}

TEST_F(ScreenSweepDriverTest, EachScreenShowsWhatItMustAndPassesTheLayoutCheck) {
    const char* kept = std::getenv("ZM_UI_SCREENSHOT_DIR");
    for (const SweptScreen& screen : sweptScreens()) {
        SCOPED_TRACE(screen.name);
        // Each from a fresh data folder: no login or choice of the one before.
        std::filesystem::remove_all(temporaryFolder() + "/data");
        const std::string folder = (kept ? std::string(kept) : temporaryFolder()) + "/sweep-" + screen.name;
        std::filesystem::create_directories(folder);
        zmtest::StepScript steps(folder);
        steps.step(screen.taps + "\ncheck", screen.name);
        steps.then("quit");
        ASSERT_TRUE(runSteps(steps));
        expectShows(steps, screen.name, screen.shows);
    }
}

}  // namespace
