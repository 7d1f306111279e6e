/*
 * Builds the game's gateway requests on top of KGWRequest. The two factories that take parameters
 * make an object and hand it to the matching init method, which first runs initGameRequest for the
 * top-level fields and then adds the business parameters one by one. The two inputs differ in
 * strictness: the pair list stops at an empty entry, while the dictionary's entries are passed on
 * as they are.
 */
#include "ar/game/data/FVKGWRequest.h"

#include "core/RYX.h"
#include "platform/foundation/Log.h"

namespace zm::ar {
namespace {

constexpr fnd::Logger kFVKGWRequestLog("ar.game");

// The number 0 and the flag false are not empty, so they do not end a pair list.
bool isEmptyEntry(const fnd::Value& value) { return value.isNull() || (value.isString() && value.string().empty()); }

}  // namespace

FVKGWRequest::~FVKGWRequest() {
    kFVKGWRequestLog.debug("released request %@", apiMethod());
}

rt::Ref<FVKGWRequest> FVKGWRequest::requestWithMethod(const std::string& api) {
    return makeWithMethod<FVKGWRequest>(api);
}

rt::Ref<FVKGWRequest> FVKGWRequest::requestWithParamKeyPairs(const std::string& api,
                                                             const std::optional<std::string>& apiVersion,
                                                             const std::vector<fnd::Value>& pairs) {
    auto request = std::make_shared<FVKGWRequest>();
    request->initWithMethodApiVersionAndParamKeyPairs(api, apiVersion, pairs);
    return request;
}

rt::Ref<FVKGWRequest> FVKGWRequest::requestWithDictionary(const std::string& api,
                                                          const std::optional<std::string>& apiVersion,
                                                          const fnd::Value& dictionary) {
    auto request = std::make_shared<FVKGWRequest>();
    request->initWithMethodApiVersionAndDictionary(api, apiVersion, dictionary);
    return request;
}

void FVKGWRequest::initGameRequest(const std::string& api, const std::optional<std::string>& apiVersion) {
    // The base set-up goes first, so that nothing it does can overwrite the version, the session
    // id or the GET choice made after it.
    initWithMethod(api);
    addTopParamForKey(apiVersion && !apiVersion->empty() ? *apiVersion : std::string("*"), "v");
    addTopParamForKey(RYX::wapSID(), "sid");
    setUsePOST(false);
}

void FVKGWRequest::initWithMethodApiVersionAndParamKeyPairs(const std::string& api,
                                                            const std::optional<std::string>& apiVersion,
                                                            const std::vector<fnd::Value>& pairs) {
    initGameRequest(api, apiVersion);
    // The value stands before its key. The bound i + 1 < size leaves out a last value without a
    // key: from the three entries 5, "count", 7 one parameter is sent, count = 5.
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        const fnd::Value& value = pairs[i];
        const fnd::Value& key = pairs[i + 1];
        if (isEmptyEntry(value) || isEmptyEntry(key))
            break;
        addParamForKey(value, key.stringValue());
    }
}

void FVKGWRequest::initWithMethodApiVersionAndDictionary(const std::string& api,
                                                         const std::optional<std::string>& apiVersion,
                                                         const fnd::Value& dictionary) {
    initGameRequest(api, apiVersion);
    for (const auto& [key, value] : dictionary.dictionaryValue())
        addParamForKey(value, key);
}

}  // namespace zm::ar
