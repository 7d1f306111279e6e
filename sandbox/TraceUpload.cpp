/*
 * Checks an uploaded trace package by decoding the preset dictionary from the settings, reading
 * the blocks with it and turning the outcome into one "ret" text.
 */
#include "sandbox/TraceUpload.h"

#include "core/TraceBlockReader.h"
#include "platform/foundation/Settings.h"
#include "platform/security/Encoding.h"

namespace zm::sandbox {
namespace {

fnd::Value answerWithRet(const char* ret) {
    return fnd::Value::dictionary({{"ret", fnd::Value::array({ret})}, {"data", fnd::Value::dictionary()}});
}

}  // namespace

std::optional<fnd::Value> answerTraceUpload(const std::string& api, const std::string& resources) {
    if (api != kTraceUploadApi)
        return std::nullopt;
    auto dictionary = sec::base64Decode(fnd::Settings::shared().stringValue("tracking.presetDictionary"));
    if (!dictionary)
        return answerWithRet("ERR_SERVER::no preset dictionary");
    // A package that reads but holds no block is refused like a damaged one; the blocks themselves
    // are not kept.
    auto blocks = readTracePackage(resources, *dictionary);
    if (!blocks || blocks->empty())
        return answerWithRet("FAIL::package damaged");
    return answerWithRet("SUCCESS::调用成功");
}

}  // namespace zm::sandbox
