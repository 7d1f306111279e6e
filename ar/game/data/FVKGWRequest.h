#pragma once
// The game's gateway call: a KGWRequest that always goes as a GET and carries the API version ("*" unless
// one is given) and the user's gateway session id ("sid", empty when nobody is logged in) at the top level,
// with its business parameters from a list of value/key pairs or from a dictionary.

#include "core/KGWRequest.h"

#include <optional>
#include <string>
#include <vector>

namespace zm::ar {

class FVKGWRequest : public KGWRequest {
public:
    FVKGWRequest() = default;
    ~FVKGWRequest() override;

    static rt::Ref<FVKGWRequest> requestWithMethod(const std::string& api);
    // value, key, value, key, ...: the list ends at the first empty value or key (null or empty text);
    // later pairs are dropped.
    static rt::Ref<FVKGWRequest> requestWithParamKeyPairs(const std::string& api,
                                                          const std::optional<std::string>& apiVersion,
                                                          const std::vector<fnd::Value>& pairs);
    // Every entry of the dictionary (none: no business parameters).
    static rt::Ref<FVKGWRequest> requestWithDictionary(const std::string& api,
                                                       const std::optional<std::string>& apiVersion,
                                                       const fnd::Value& dictionary);

    void initWithMethodApiVersionAndParamKeyPairs(const std::string& api, const std::optional<std::string>& apiVersion,
                                                  const std::vector<fnd::Value>& pairs);
    void initWithMethodApiVersionAndDictionary(const std::string& api, const std::optional<std::string>& apiVersion,
                                               const fnd::Value& dictionary);

private:
    // Steps shared by both: the gateway's set-up, "v", "sid" and GET.
    void initGameRequest(const std::string& api, const std::optional<std::string>& apiVersion);
};

}  // namespace zm::ar
