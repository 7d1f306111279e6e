// The login window in the running program against the sandbox: a gated tab opens it, the sandbox account
// logs in, and the tab opens; the check-code account meets the check-code panel and its picture.

#include "DriverTestSupport.h"

#include <gtest/gtest.h>

namespace {

class LoginDriverTest : public zmtest::DriverTest {
protected:
    // The tree dumped after the first (or the last) wait of the script.
    static std::string dumpAfterWait(const std::string& output, bool last) {
        const auto at = last ? output.rfind("ok wait") : output.find("ok wait");
        if (at == std::string::npos)
            return {};
        return output.substr(at, output.find("ok dump", at) - at);
    }
};

TEST_F(LoginDriverTest, AGatedTabOpensTheLoginWindowAndOpensAfterTheLogin) {
    const std::string form = temporaryFolder() + "/login.png", after = temporaryFolder() + "/after.png";
    std::string output;
    const int status = runProgram("tap 我的\nwait 1\ndump\nscreenshot " + form +
                                      "\ntype buyer@sandbox.test\ntap 密码\ntype zumaro密码1\ntap 登录\nwait 3\nidle\ndump\nscreenshot " +
                                      after + "\nquit\n",
                                  output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    const std::string login = dumpAfterWait(output, false);
    EXPECT_NE(login.find("免费注册"), std::string::npos) << output;
    EXPECT_NE(login.find("手机号/会员名/邮箱"), std::string::npos);
    EXPECT_NE(login.find("请输入密码"), std::string::npos);
    EXPECT_NE(login.find("\"取消\""), std::string::npos) << "the cancel button shows its title";
    EXPECT_NE(login.find("账户名"), std::string::npos);
    const std::string done = dumpAfterWait(output, true);
    EXPECT_EQ(done.find("免费注册"), std::string::npos) << done;
    expectScreenshot(form);
    expectScreenshot(after);
}

TEST_F(LoginDriverTest, TheCheckCodeAccountMeetsThePanel) {
    const std::string panel = temporaryFolder() + "/panel.png";
    std::string output;
    const int status = runProgram("tap 我的\nwait 1\ntype newcomer@sandbox.test\ntap 密码\ntype zumaro密码2\ntap 登录\nwait 3\nidle\ndump\nscreenshot " +
                                      panel + "\nquit\n",
                                  output);
    ASSERT_EQ(status, 0) << output << readFile(temporaryFolder() + "/err.txt");
    const std::string shown = dumpAfterWait(output, true);
    EXPECT_NE(shown.find("请输入图片中的验证码"), std::string::npos) << shown;
    expectScreenshot(panel);
}

}  // namespace
