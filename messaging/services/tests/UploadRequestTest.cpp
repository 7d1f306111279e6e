/*
 * Tests the upload request from its parameters to the body that a local HTTP server receives, and
 * from the answer back to the delegate. The fixture stores the server's address in the user
 * defaults, which takes the place of the built-in one. Each upload runs the loop until its
 * delegate hears of a finish or a failure, so the tests can read the request and the server's log
 * straight afterwards. The kind of body depends on two things: whether a type is given and whether
 * file_data holds bytes.
 */
#include "messaging/services/UploadRequest.h"
#include "messaging/services/tests/WebTestSupport.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/TestHttpServer.h"

#include <gtest/gtest.h>

namespace zm::msg {
namespace {

struct UploadDelegate : QXDataRequestDelegate {
    int finished = 0;
    std::vector<fnd::Error> failures;
    void requestDidFinishLoad(QXASIHTTPBaseRequest&) override { ++finished; }
    void requestDidFailLoadWithError(QXASIHTTPBaseRequest&, const fnd::Error& error) override {
        failures.push_back(error);
    }
    // Either outcome ends the wait, so a failing request does not keep the loop running until it
    // times out.
    bool ended() const { return finished + static_cast<int>(failures.size()) > 0; }
};

class UploadRequestTest : public testing::WebTest {
protected:
    void SetUp() override {
        WebTest::SetUp();
        server.route("/upload", {200, {}, R"({"code":200,"data":{"message_id":"5"}})", "application/json"});
        fnd::UserDefaults::standardUserDefaults().setObjectForKey(fnd::Value(server.url("/upload")),
                                                                   kUserDefaultKeyMessengerUploadServerAddress);
        uploads = std::make_shared<UploadDelegate>();
    }
    rt::Ref<PostImageDataRequest> upload(fnd::Dictionary parameters) {
        // A fresh delegate for each upload, since the old one's counts would make ended() true
        // before this request had an answer.
        uploads = std::make_shared<UploadDelegate>();
        auto request = QXASIHTTPBaseRequest::requestWithDelegate<PostImageDataRequest>(uploads, std::move(parameters));
        EXPECT_TRUE(runUntil([this] { return uploads->ended(); }));
        return request;
    }

    zmtest::TestHttpServer server;
    std::shared_ptr<UploadDelegate> uploads;
};

TEST_F(UploadRequestTest, TheFileGoesAsThePartDataFileOnlyWithAType) {
    login("cnzumarotester", "token-1");
    const fnd::Bytes clip{0x23, 0x21, 0x41, 0x4D, 0x52};
    auto request = upload({{"uid", "Y256"}, {"type", "2"}, {"file_data", fnd::Value(clip)}, {"message_id", "5"}});
    EXPECT_TRUE(request->isSuccess());
    EXPECT_EQ(request->resultDic()["data"]["message_id"].stringValue(), "5");
    const auto typed = server.requests().at(0);
    // The four parts are the four parameters passed in, although a user is logged in. The file is
    // the third, as in the call.
    ASSERT_EQ(typed.parts.size(), 4u) << "no token or user id of its own";
    const auto& file = typed.parts[2];
    EXPECT_EQ(file.name, "file_data");
    EXPECT_EQ(file.fileName, "dataFile");
    EXPECT_EQ(file.bytes, std::string("#!AMR"));

    // A type alone does not make a multipart body: with no bytes to send, the remaining two fields
    // go as a form.
    upload({{"type", "1"}, {"file_data", "not bytes"}, {"message_id", "6"}});
    const auto textFile = server.requests().at(1);
    EXPECT_TRUE(textFile.parts.empty());
    const zmtest::HeaderList withoutFile = {{"type", "1"}, {"message_id", "6"}};
    EXPECT_EQ(textFile.formFields, withoutFile) << "a text file_data is left out";

    // Without a type even real bytes travel as an ordinary form field, with no file name.
    upload({{"file_data", fnd::Value(clip)}, {"message_id", "7"}});
    const auto untyped = server.requests().at(2);
    EXPECT_TRUE(untyped.parts.empty());
    const zmtest::HeaderList encoded = {{"file_data", "#!AMR"}, {"message_id", "7"}};
    EXPECT_EQ(untyped.formFields, encoded) << "without a type the form is URL-encoded";
}

TEST_F(UploadRequestTest, TheStoredAddressReplacesTheBuiltInOne) {
    // This request is never sent. It looks up the address on each call, so removing the stored one
    // changes the answer of the same object.
    PostImageDataRequest probe;
    EXPECT_EQ(probe.getRequestUrl(), server.url("/upload"));
    fnd::UserDefaults::standardUserDefaults().removeObjectForKey(kUserDefaultKeyMessengerUploadServerAddress);
    EXPECT_EQ(probe.getRequestUrl(), fnd::Settings::shared().stringValue("messaging.uploadUrl"));
    EXPECT_TRUE(fnd::hasSuffix(probe.getRequestUrl(), "/mobileimweb/fileupload/uploadPriFile/uid"));
}

TEST_F(UploadRequestTest, AnswersThatAreNoObjectFailAndArraysAreWrapped) {
    server.route("/upload", {200, {}, "[1]", "application/json"});
    // The array is placed under "data" so that callers still get a dictionary. The load counts as
    // finished, but not as a success.
    auto wrapped = upload({{"message_id", "1"}});
    EXPECT_EQ(uploads->finished, 1);
    EXPECT_FALSE(wrapped->isSuccess());
    EXPECT_EQ(wrapped->resultDic()["data"].arrayValue().size(), 1u);

    // A blank body holds no JSON at all, so this load fails instead of finishing.
    server.route("/upload", {200, {}, " ", "application/json"});
    upload({{"message_id", "2"}});
    ASSERT_EQ(uploads->failures.size(), 1u);
    EXPECT_EQ(uploads->failures[0].domain, kURLErrorDomain);

    fnd::UserDefaults::standardUserDefaults().setObjectForKey(fnd::Value("http://upload.example.com/u"),
                                                               kUserDefaultKeyMessengerUploadServerAddress);
    // The token makes this request private, and it ends in a failure at the delegate. The count of
    // 2 below comes from the two uploads above.
    upload({{"token", "t"}, {"message_id", "3"}});
    ASSERT_EQ(uploads->failures.size(), 1u) << "private fields never go to a plain remote host";
    EXPECT_EQ(server.requestCount("/upload"), 2u);
}

}  // namespace
}  // namespace zm::msg
