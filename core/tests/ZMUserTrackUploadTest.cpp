// Uploads of the trace store to the gateway: the request, confirmation on success, a "FAIL" refusal that
// drops the package, other failures that keep it for the next attempt, the automatic upload once enough
// has piled up, the account change that uploads first, and the resign upload on a background thread while
// the main thread keeps recording.
#include "core/tests/TrackTestSupport.h"

#include "core/KGWRequest.h"
#include "core/RYXRequest.h"

#include "platform/security/Checksum.h"

#include "platform/foundation/StringUtils.h"
#include "sandbox/TraceUpload.h"
#include "sandbox/testing/SandboxFixture.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

using coretest::TrackTest;
using zm::ZMUserTrack;
using ZMUserTrackUploadLines = std::vector<std::string>;

// Uploads go to a scripted gateway; a test that wants the sandbox's own gateway starts it.
class UploadTest : public zm::sandboxtest::SandboxFixture<TrackTest, zm::sandboxtest::SandboxStart::OnDemand> {
protected:
    void record(int count, const std::string& arg) {
        for (int i = 0; i < count; ++i)
            ZMUserTrack::addTraceRecordEventIdArg1("SYSTEM", 20001, arg + std::to_string(i));
    }
    void uploadAndWait() {
        ZMUserTrack::uploadTracePackage();
        ASSERT_TRUE(runUntil([] { return !ZMUserTrack::isUploadInFlight(); }));
    }
    static std::string parameter(const zmtest::RecordedRequest& request, const std::string& name) {
        for (const auto& part : request.parts)
            if (part.name == name)
                return part.bytes;
        return {};
    }
};

TEST_F(UploadTest, AnAcceptedPackageIsConfirmedAndLeavesTheStore) {
    answerUploads(coretest::kUploadAccepted);
    record(3, "a");
    uploadAndWait();
    ASSERT_EQ(m_gateway.requestCount(), 1u);
    const auto request = m_gateway.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(parameter(request, "api"), ZMUserTrack::kUploadApi);
    bool binary = false;
    for (const auto& part : request.parts)
        if (part.name == "resources")
            binary = part.contentType == "application/octet-stream";
    EXPECT_TRUE(binary);
    EXPECT_EQ(withoutTimes(uploadedRecords()),
              (ZMUserTrackUploadLines{"SYSTEM||20001||a0||-||-||dep=1", "SYSTEM||20001||a1||-||-||dep=2",
                                      "SYSTEM||20001||a2||-||-||dep=3"}));
    EXPECT_TRUE(storedRecords().empty());
    uploadAndWait();  // nothing left: no request
    EXPECT_EQ(m_gateway.requestCount(), 1u);
}

// Like every gateway request, the upload carries the session while someone is logged in.
TEST_F(UploadTest, TheUploadCarriesTheSessionOfALoggedInUser) {
    answerUploads(coretest::kUploadAccepted);
    record(1, "a");
    uploadAndWait();
    zm::RYX::setWapSID("track-sid");
    record(1, "b");
    uploadAndWait();
    ASSERT_EQ(m_gateway.requestCount(), 2u);
    const auto requests = m_gateway.requests();
    EXPECT_FALSE(fnd::Json::read(parameter(requests[0], "data")).contains("sid"));
    EXPECT_EQ(fnd::Json::read(parameter(requests[1], "data"))["sid"], fnd::Value("track-sid"));
}

TEST_F(UploadTest, AFailureKeepsThePackageUnchangedAndAFailRefusalDropsIt) {
    record(2, "a");
    uploadAndWait();  // answered "try later"
    record(1, "b");
    uploadAndWait();
    ASSERT_EQ(m_gateway.requestCount(), 2u);
    const auto requests = m_gateway.requests();
    EXPECT_EQ(parameter(requests[0], "resources"), parameter(requests[1], "resources"));
    EXPECT_EQ(storedRecords().size(), 3u);

    answerUploads(coretest::kUploadRefused);
    uploadAndWait();
    EXPECT_EQ(withoutTimes(storedRecords()), ZMUserTrackUploadLines{"SYSTEM||20001||b0||-||-||dep=3"});
}

TEST_F(UploadTest, EnoughPendingDataStartsAnUploadByItself) {
    answerUploads(coretest::kUploadAccepted);
    std::string noise;
    std::uint32_t state = 1;
    for (int i = 0; i < 600; ++i)
        noise += static_cast<char>('a' + ((state = state * 1103515245 + 12345) >> 16) % 26);  // compresses badly
    for (int i = 0; i < 20 && m_gateway.requestCount() == 0; ++i) {
        ZMUserTrack::addTraceRecordEventIdArg1("SYSTEM", 20001, noise + std::to_string(i));
        runUntilIdle();
        m_gateway.waitForRequests(1, 0.05);
    }
    EXPECT_TRUE(runUntil([] { return !ZMUserTrack::isUploadInFlight(); }));
    EXPECT_EQ(m_gateway.requestCount(), 1u);
    EXPECT_FALSE(uploadedRecords().empty());
}

TEST_F(UploadTest, ASecondAccountUploadsTheFirstAccountsRecordsBeforeItsLogin) {
    answerUploads(coretest::kUploadAccepted);
    ZMUserTrack::updateUserAccount("first");
    record(1, "x");
    EXPECT_EQ(m_gateway.requestCount(), 0u);
    ZMUserTrack::updateUserAccount("second");  // waits for the answer
    ASSERT_EQ(m_gateway.requestCount(), 1u);
    const auto blocks = uploadedBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_NE(blocks[0].systemInformation.find("||first||"), std::string::npos);
    EXPECT_EQ(withoutTimes(blocks[0].records),
              (ZMUserTrackUploadLines{"-||1007||-||first||-||dep=1", "SYSTEM||20001||x0||-||-||dep=2"}));
    EXPECT_EQ(withoutTimes(storedRecords()), ZMUserTrackUploadLines{"-||1007||-||second||-||dep=3"});
}

TEST_F(UploadTest, ResignUploadWaitsOnABackgroundThreadWhileTheMainThreadKeepsRecording) {
    answerUploads(coretest::kUploadAccepted, /*hold=*/true);
    record(20, "before");
    ZMUserTrack::appResignActive();  // records 1010, then uploads from a background thread
    ASSERT_TRUE(runUntil([this] { return m_gateway.heldCount() == 1; }));
    EXPECT_TRUE(ZMUserTrack::isUploadInFlight());
    EXPECT_EQ(ui::Application::sharedApplication().activeBackgroundTaskCount(), 1u);

    // The background thread waits for the answer; the main thread records meanwhile, through flushes
    // into the other file, without touching the package in flight.
    record(200, "during");
    m_gateway.releaseAll();
    ASSERT_TRUE(runUntil([] { return !ZMUserTrack::isUploadInFlight(); }));
    ASSERT_TRUE(runUntil([] { return ui::Application::sharedApplication().activeBackgroundTaskCount() == 0; }));
    ZMUserTrack::shutdown();
    ZMUserTrack::initialize();

    ZMUserTrackUploadLines everything = withoutTimes(uploadedRecords());
    const ZMUserTrackUploadLines rest = withoutTimes(storedRecords());
    everything.insert(everything.end(), rest.begin(), rest.end());
    ASSERT_EQ(everything.size(), 221u);
    for (std::size_t i = 0; i < everything.size(); ++i)
        EXPECT_TRUE(fnd::containsString(everything[i], "||dep=" + std::to_string(i + 1))) << everything[i];
    EXPECT_TRUE(fnd::containsString(everything[20], "SYSTEM||1010||"));
    EXPECT_TRUE(fnd::containsString(everything[220], "during199"));
}

// The program quits while a slow gateway holds the resign upload: the quit cancels it at once, the request
// lets itself go, and the records it carried stay in the store; the next start sends them.
TEST_F(UploadTest, AQuitCancelsAHeldResignUploadAndTheNextStartSendsItsRecords) {
    answerUploads(coretest::kUploadAccepted, /*hold=*/true);
    record(3, "before");
    ZMUserTrack::appResignActive();
    ASSERT_TRUE(runUntil([this] { return m_gateway.heldCount() == 1; }));
    zm::RYXRequest::cancelAllInFlight();
    ZMUserTrack::shutdown();
    EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 0u) << "nothing holds itself";
    EXPECT_EQ(ui::Application::sharedApplication().activeBackgroundTaskCount(), 0u);
    m_gateway.releaseAll();

    answerUploads(coretest::kUploadAccepted);
    const std::size_t sentBefore = m_gateway.requests().size();
    ZMUserTrack::initialize();
    ZMUserTrack::appBecameActive();
    ASSERT_TRUE(runUntil([] { return !ZMUserTrack::isUploadInFlight(); }));
    ASSERT_EQ(m_gateway.requests().size(), sentBefore + 1);
    const ZMUserTrackUploadLines sent = withoutTimes(uploadedRecords());
    for (const char* record : {"SYSTEM||20001||before2||", "SYSTEM||1010||"})
        EXPECT_TRUE(std::any_of(sent.begin(), sent.end(),
                                [&](const std::string& line) { return fnd::containsString(line, record); }))
            << record;
}

// A cancel from another thread stops a synchronous send under way, and one that has not started yet.
TEST_F(UploadTest, ASynchronousSendCancelledFromAnotherThreadDeliversNothingAndLetsGo) {
    answerUploads(coretest::kUploadAccepted, /*hold=*/true);
    for (const bool beforeStart : {false, true}) {
        SCOPED_TRACE(beforeStart ? "before it starts" : "under way");
        auto request = zm::KGWRequest::requestWithMethod(ZMUserTrack::kUploadApi);
        request->setUsePOST(true);
        request->setUseSynchronousRequest(true);
        bool delivered = false;
        request->setSuccessBlock([&](zm::RYXRequest&) { delivered = true; });
        request->setFailBlock([&](zm::RYXRequest&) { delivered = true; });
        if (beforeStart)
            request->cancelSynchronousSend();
        const std::size_t held = m_gateway.heldCount();
        std::atomic<bool> done{false};
        std::thread sender([&] {
            request->sendRequest();
            done = true;
        });
        if (!beforeStart) {
            ASSERT_TRUE(runUntil([&] { return m_gateway.heldCount() == held + 1; }));
            request->cancelSynchronousSend();
        }
        ASSERT_TRUE(runUntil([&] { return done.load(); }));
        sender.join();
        EXPECT_FALSE(delivered);
        EXPECT_FALSE(request->isRequesting());
        EXPECT_EQ(zm::RYXRequest::requestsInFlight(), 0u);
    }
    m_gateway.releaseAll();
}

// The sandbox's gateway checks the package the client sends and accepts it.
TEST_F(UploadTest, TheSandboxGatewayChecksAndAcceptsTheUpload) {
    ASSERT_NO_FATAL_FAILURE(startSandbox());
    record(3, "a");
    uploadAndWait();
    EXPECT_TRUE(storedRecords().empty());
}

TEST_F(UploadTest, TheSandboxRefusesADamagedPackageForGood) {
    record(1, "a");
    zm::ZMUserTrack::addTraceFlushCache("", true);
    auto contents = fnd::readFile(ZMUserTrack::storePath());
    ASSERT_TRUE(contents.ok());
    std::string package(4, '\0');
    package += *contents;
    const std::uint16_t crc = sec::crc16Arc(*contents);
    package[2] = static_cast<char>(crc >> 8);
    package[3] = static_cast<char>(crc & 0xFF);
    using zm::sandbox::answerTraceUpload;
    const auto ret = [](const std::optional<fnd::Value>& answer) { return answer ? (*answer)["ret"].at(0).stringValue() : "(none)"; };
    EXPECT_EQ(ret(answerTraceUpload(zm::sandbox::kTraceUploadApi, package)), "SUCCESS::调用成功");
    package[2] ^= 1;
    EXPECT_EQ(ret(answerTraceUpload(zm::sandbox::kTraceUploadApi, package)), "FAIL::package damaged");
    EXPECT_EQ(ret(answerTraceUpload(zm::sandbox::kTraceUploadApi, "")), "FAIL::package damaged");
    EXPECT_EQ(ret(answerTraceUpload("kgw.other", package)), "(none)");
}

}  // namespace
