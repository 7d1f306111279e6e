// The stake list in the running program against the sandbox: the newcomer logs in, picks a double-colour
// ball line in the hall's betting screen, confirms to the stake list, adds a random line, sets the multiple,
// opens the agreement, pays, completes the real-name form (choosing a question in its list) and is handed
// to the cashier, back in the hall; the sandbox saw the user created before the order. A second walk types
// into both option fields, closes the number pad with its 完成 key each time and pays the clamped values.

#include "DriverTestSupport.h"
#include "LotteryDriverSupport.h"

#include "sandbox/LotteryEndpoint.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class StakeListDriverTest : public zmtest::DriverTest {
protected:
    // The issues on sale follow the time of day the program lives in.
    bool sandboxOnRealClock() const override { return true; }
};

TEST_F(StakeListDriverTest, BallsToTheStakeListPayingTheRealNameFormAndTheCashier) {
    const std::string folder = screenshotFolder();
    std::string script = "tap 我的\nwait 1\ntype newcomer@sandbox.test\ntap 密码\ntype zumaro密码2\ntap 登录\nwait 3\nidle\n"
                         "type 7352\ntap 登录\nwait 3\nidle\n";
    std::vector<std::string> shots;
    const auto step = [&](const std::string& commands, const std::string& name) {
        script += commands + "dump\nscreenshot " + folder + "/stakelist-" + name + ".png\n";
        shots.push_back(folder + "/stakelist-" + name + ".png");
    };
    std::string balls;
    for (int red = 0; red < 6; ++red)
        balls += "tap " + zmtest::ballPoint(0, red) + "\n";
    balls += "tap " + zmtest::ballPoint(212, 0) + "\n";
    step("open lotteryHall://\nidle\ntap 双色球\nidle\n" + balls + "tap 确定\nwait 1\n", "number");
    step("tap 添加1注机选\nwait 1\n", "added");
    // The multiple field, then the pad's delete key, 3 and the Done key over the pad's empty key.
    step("tap 240 407\nwait 1\ntap 266 453\ntype 3\ntap 53 453\nwait 1\n", "multiple");
    step("tap 《电话购彩协议》\nwait 2\n", "agreement");
    step("tap 30 42\nwait 1\ntap 付款\nwait 3\n", "form");
    step("tap 200 343\nwait 1\n", "questions");
    // The answer first (the form scrolls it above the keyboard, return puts the keyboard away), then name, card
    // and mobile, which the keyboard leaves in sight.
    step("tap 您最喜欢的一本书是？\nwait 1\ntap 200 387\ntype 西游记\nreturn\ntap 200 164\ntype 张三\ntap 200 208\n"
         "type 11010519491231002X\ntap 200 252\ntype 13912345678\n", "filled");
    step("tap 提交\nwait 3\n", "paid");
    script += "quit\n";
    std::string output;
    const int status = runProgram(script, output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    EXPECT_EQ(output.find("error"), std::string::npos) << output;
    const auto trees = dumpsOf(output);
    ASSERT_EQ(trees.size(), shots.size()) << output;
    struct Expect {
        std::size_t state;
        std::vector<const char*> texts;
    };
    for (const Expect& e : {Expect{0, {"CPStakeListController", "CPStackCell", "添加手选号码", "添加1注机选", "付款",
                                        "《电话购彩协议》", "CPBettingOptionView", "1注"}},
                            Expect{1, {"2注"}},
                            Expect{2, {"3倍", "12"}},
                            Expect{3, {"WebViewController", "电话购彩协议", "福利彩票"}},
                            Expect{4, {"UserInfoAddController", "完善身份信息", "真实姓名", "您母亲的姓名是？"}},
                            Expect{5, {"SelectionListController", "您最喜欢的一本书是？"}},
                            Expect{6, {"张三", "11010519491231002X", "13912345678", "您最喜欢的一本书是？"}},
                            Expect{7, {"LotteryHallController", "双色球"}}}) {
        for (const char* text : e.texts)
            EXPECT_TRUE(has(trees[e.state], text)) << shots[e.state] << ": " << text << "\n" << trees[e.state];
    }
    EXPECT_FALSE(has(trees[7], "CPStakeListController")) << "the hand-off leaves for the hall";
    EXPECT_FALSE(has(trees[7], "UserInfoAddController"));

    // The service saw the order refused for the missing real name, the user created, then the order made.
    std::vector<std::string> calls;
    for (const auto& request : zm::sandbox::lotteryRequests())
        if (request.path == "/api/lottery/create_order" || request.path == "/api/lottery/create_user" ||
            request.path == "/api/lottery/query_user")
            calls.push_back(request.path.substr(13) + " " + request.status);
    EXPECT_EQ(calls, (std::vector<std::string>{"create_order need_lottery_user_detail", "query_user ok", "create_user ok",
                                               "create_order ok"}));

    // Pixels: the paper of the list and the dark bottom bar; the form's white rows on its grey page.
    auto list = readScreenshot(shots[2]);
    auto form = readScreenshot(shots[6]);
    ASSERT_TRUE(list && form);
    const auto light = [](std::uint32_t rgb) { return (rgb >> 16) > 0xF0 && ((rgb >> 8) & 0xFF) > 0xF0 && (rgb & 0xFF) > 0xE8; };
    const auto dark = [](std::uint32_t rgb) { return (rgb >> 16) < 0x70 && ((rgb >> 8) & 0xFF) < 0x70 && (rgb & 0xFF) < 0x70; };
    EXPECT_TRUE(light(rgbAt(list, 250, 150))) << std::hex << rgbAt(list, 250, 150);
    EXPECT_TRUE(dark(rgbAt(list, 100, 475))) << std::hex << rgbAt(list, 100, 475);
    EXPECT_NE(rgbAt(list, 250, 87), rgbAt(list, 250, 150)) << "the add buttons stand out of the page";
    EXPECT_TRUE(light(rgbAt(form, 200, 150))) << std::hex << rgbAt(form, 200, 150);
    EXPECT_EQ(rgbAt(form, 5, 140), 0xEEEEEEu) << std::hex << rgbAt(form, 5, 140);
}

// An emoji typed on the keyboard into the real-name form's name field is refused as it is typed; the form sent
// without a name says so in the client's words and asks the service nothing; the name then typed goes through.
TEST_F(StakeListDriverTest, AnEmojiTypedAsTheRealNameIsRefused) {
    const char* kept = std::getenv("ZM_UI_SCREENSHOT_DIR");
    const std::string folder = (kept ? std::string(kept) : temporaryFolder()) + "/stakelist-realname";
    std::filesystem::create_directories(folder);
    zmtest::StepScript steps(folder);
    steps.then("tap 我的\nwait 1\ntype newcomer@sandbox.test\ntap 密码\ntype zumaro密码2\ntap 登录\nwait 3\nidle\n"
               "type 7352\ntap 登录\nwait 3\nidle\n" + zmtest::doubleColourLineToStakeList() + "\ntap 付款\nwait 3\nidle");
    steps.step("tap 200 343\nwait 1\ntap 您最喜欢的一本书是？\nwait 1\ntap 200 387\ntype 西游记\nreturn\ntap 200 208\n"
               "type 11010519491231002X\ntap 200 252\ntype 13912345678\ntap 200 164\ntype 😀",
               "emoji-typed");
    steps.step("tap 提交\nwait 1", "refused");
    steps.step("tap 确定\nwait 1\ntap 200 164\ntype 张三\ntap 提交\nwait 3\nidle", "paid");
    steps.then("quit");
    zm::sandbox::clearLotteryRequests();
    std::string output;
    // The refused key is the walk's one failed command.
    EXPECT_EQ(runProgram(steps.script(), output), 1) << output;
    ASSERT_TRUE(steps.readDumps(output)) << output;
    EXPECT_EQ(output.find("error"), output.rfind("error")) << output;
    expectShows(steps, "emoji-typed", {"error type: the input refused the text", "controller UserInfoAddController",
                                       "\"13912345678\""});
    EXPECT_FALSE(zmtest::StepScript::shows(steps.dump("emoji-typed"), "😀\"")) << steps.dump("emoji-typed");
    expectShows(steps, "refused", {"AlertView", "\"请填写你的真实姓名\"", "controller UserInfoAddController"});
    expectShows(steps, "paid", {"controller LotteryHallController"});
    // Nothing went to the service for the refused form; the named one made the user, then the order.
    std::vector<std::string> calls;
    for (const auto& request : zm::sandbox::lotteryRequests())
        if (request.path == "/api/lottery/create_order" || request.path == "/api/lottery/create_user")
            calls.push_back(request.path.substr(13) + " " + request.status);
    EXPECT_EQ(calls, (std::vector<std::string>{"create_order need_lottery_user_detail", "create_user ok",
                                               "create_order ok"}));
}

// Each option field is typed into (a stray emoji too) and its pad closed: with 完成, with return and
// with a tap on the dimmed list; each time the field's clamp runs and 付款 shows again, and the paid order
// carries the clamped multiple and issues.
TEST_F(StakeListDriverTest, BothOptionFieldsClosedWithTheDoneKeyThenPaid) {
    const char* kept = std::getenv("ZM_UI_SCREENSHOT_DIR");
    const std::string folder = (kept ? std::string(kept) : temporaryFolder()) + "/stakelist-options";
    std::filesystem::create_directories(folder);
    zmtest::StepScript steps(folder);
    steps.step(zmtest::doubleColourLineToStakeList(), "list");
    // The pursue field (between 追 and 期), then the multiple field (between 投 and 倍), on the bar above 付款.
    steps.step("tap 80 412\nwait 1\ntap 删除\ntype 3", "pursue-pad");
    steps.step("tap 完成\nidle", "pursue-closed");
    steps.step("tap 240 412\nwait 1\ntap 删除\ntype 1😀99999", "multiple-pad");
    steps.step("tap 完成\nidle", "multiple-closed");
    steps.step("tap 240 412\nwait 1\ntype 99\nreturn\nwait 1", "multiple-returned");
    steps.step("tap 80 412\nwait 1\ntype 0\ntap 160 150\nwait 1", "pursue-tapped-beside");
    steps.step("tap 付款\nwait 2", "login");
    steps.step(std::string(zmtest::kBuyerLogIn) + "\nwait 3\nidle", "paid");
    steps.then("quit");
    zm::sandbox::clearLotteryRequests();
    std::string output;
    ASSERT_TRUE(runSteps(steps, &output)) << output << readFile(temporaryFolder() + "/err.txt");

    expectShows(steps, "pursue-pad", {"KeyboardView", "中奖后停止追号", "TextField (30,10 100x25) \"3\""});
    expectShows(steps, "multiple-pad", {"KeyboardView", "\"1😀99999\""});
    for (const char* closed : {"pursue-closed", "multiple-closed", "multiple-returned", "pursue-tapped-beside"}) {
        SCOPED_TRACE(closed);
        const std::string& dump = steps.dump(closed);
        EXPECT_FALSE(zmtest::StepScript::shows(dump, "KeyboardView")) << dump;
        EXPECT_FALSE(zmtest::StepScript::shows(dump, "中奖后停止追号")) << "the stop row folded away\n" << dump;
        EXPECT_TRUE(zmtest::StepScript::shows(dump, "\"付款\"")) << dump;
    }
    expectShows(steps, "pursue-closed", {"倍投:1倍 追号:3期"});
    // "1😀99999" is read as 1, the rest dropped; "199" is cut to the lottery's 50; 30 issues to those on sale.
    EXPECT_FALSE(zmtest::StepScript::shows(steps.dump("multiple-closed"), "😀")) << steps.dump("multiple-closed");
    expectShows(steps, "multiple-closed", {"倍投:1倍 追号:3期"});
    expectShows(steps, "multiple-returned", {"倍投:50倍 追号:3期"});
    expectShows(steps, "pursue-tapped-beside", {"倍投:50倍 追号:6期", "x 50倍 x 6期 =  600元"});
    expectShows(steps, "login", {"controller LoginViewController"});
    expectShows(steps, "paid", {"controller LotteryHallController"});

    std::vector<std::pair<std::string, std::string>> order;
    for (const auto& request : zm::sandbox::lotteryRequests())
        if (request.path == "/api/lottery/create_order" && request.status == "ok")
            order = request.parameters;
    const auto param = [&](const std::string& key) {
        for (const auto& [name, value] : order)
            if (name == key)
                return value;
        return std::string("(none)");
    };
    EXPECT_EQ(param("multi"), "50");
    EXPECT_EQ(param("pursue_issue_count"), "6");
}

}  // namespace
