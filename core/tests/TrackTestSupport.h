#pragma once
// The tracker's tests: the API test settings (Shanghai time, signing set up), a fresh tracker per test,
// a loopback gateway whose upload answer each test scripts (a failure that keeps the package unless
// told otherwise), and readers of what reached the trace files and the uploads.

#include "core/tests/ApiTestSupport.h"

#include "core/TraceBlockReader.h"
#include "core/ZMNavigationDelegateHelper.h"
#include "core/ZMSCrashHandler.h"
#include "core/ZMUserTrack.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/testing/TestHttpServer.h"
#include "platform/ui/Application.h"

namespace coretest {

inline constexpr const char* kRetryLater = R"({"ret":["ERR_BUSY::try later"],"data":{}})";
inline constexpr const char* kUploadAccepted = R"({"ret":["SUCCESS::ok"],"data":{}})";
inline constexpr const char* kUploadRefused = R"({"ret":["FAIL::bad package"],"data":{}})";

class TrackTest : public ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        useEndpoints(m_gateway.url());
        answerUploads(kRetryLater);
        zm::ZMUserTrack::shutdown();
        ui::Application::sharedApplication().resetForTesting();
    }

    void TearDown() override {
        EXPECT_TRUE(runUntil([] { return !zm::ZMUserTrack::isUploadInFlight(); }));
        zm::ZMSCrashHandler::turnOff();
        zm::ZMNavigationDelegateHelper::sharedHelper().setEnabled(false);
        zm::ZMUserTrack::shutdown();
        runUntilIdle();
        ui::Application::sharedApplication().resetForTesting();
        ApiTest::TearDown();
    }

    void answerUploads(const char* body, bool hold = false) {
        zmtest::ScriptedAnswer answer;
        answer.body = body;
        answer.contentType = "application/json";
        answer.hold = hold;
        m_gateway.route("/rest/api3.do", answer);
    }

    static sec::Bytes dictionary() {
        return *sec::base64Decode(fnd::Settings::shared().stringValue(zm::ZMUserTrack::kDictionarySetting));
    }

    static std::vector<zm::TraceBlock> blocksOf(const std::string& path) {
        zm::ZMUserTrack::waitUntilStored();
        auto contents = fnd::readFile(path);
        if (!contents)
            return {};
        auto blocks = zm::readTraceBlocks(*contents, dictionary());
        EXPECT_TRUE(blocks.ok()) << path;
        return blocks.ok() ? *blocks : std::vector<zm::TraceBlock>{};
    }

    // Every record in the trace files (main file first), after writing out the buffer.
    static std::vector<std::string> storedRecords() {
        zm::ZMUserTrack::addTraceFlushCache("", true);
        std::vector<std::string> records;
        for (const std::string& path : {zm::ZMUserTrack::storePath(), zm::ZMUserTrack::storePath() + ".back"})
            for (const auto& block : blocksOf(path))
                records.insert(records.end(), block.records.begin(), block.records.end());
        return records;
    }

    // The blocks of every package uploaded so far.
    std::vector<zm::TraceBlock> uploadedBlocks() const {
        std::vector<zm::TraceBlock> blocks;
        for (const auto& request : m_gateway.requests())
            for (const auto& part : request.parts)
                if (part.name == zm::ZMUserTrack::kUploadParameter) {
                    auto read = zm::readTracePackage(part.bytes, dictionary());
                    EXPECT_TRUE(read.ok());
                    if (read.ok())
                        blocks.insert(blocks.end(), read->begin(), read->end());
                }
        return blocks;
    }
    std::vector<std::string> uploadedRecords() const {
        std::vector<std::string> records;
        for (const auto& block : uploadedBlocks())
            records.insert(records.end(), block.records.begin(), block.records.end());
        return records;
    }

    // "page||event||arg1||arg2||arg3||dep": a record line without its two time fields.
    static std::string withoutTime(const std::string& line) {
        std::size_t at = line.find("||");
        at = line.find("||", at + 2);
        return line.substr(at + 2);
    }
    static std::vector<std::string> withoutTimes(const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (const auto& line : lines)
            out.push_back(withoutTime(line));
        return out;
    }

    zmtest::TestHttpServer m_gateway;
};

}  // namespace coretest
