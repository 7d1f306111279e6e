/*
 * Computes a request's digest from its sorted parameters and the app secret, so the order in which
 * the table holds its entries does not matter.
 */
#include "core/ServiceDigest.h"

#include "platform/foundation/Settings.h"
#include "platform/security/Digest.h"

#include <algorithm>
#include <cctype>

namespace zm {

std::string serviceRequestDigest(const fnd::Dictionary& parameters, std::string_view appSecret) {
    // Pointers are sorted rather than entries, which leaves the caller's table untouched and
    // copies no values.
    std::vector<const fnd::Dictionary::Entry*> entries;
    entries.reserve(parameters.size());
    for (const auto& entry : parameters) {
        if (entry.first != "digest") entries.push_back(&entry);
    }
    std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });

    std::string text(appSecret);
    // Nothing separates keys from values: secret "S" with b=2 and a=1 gives "Sa1b2S".
    for (const auto* entry : entries) {
        text += entry->first;
        text += entry->second.asString().value_or(std::string());
    }
    text += appSecret;

    std::string digest = sec::md5Hex(text);
    std::transform(digest.begin(), digest.end(), digest.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return digest;
}

std::string serviceAppSecret() { return fnd::Settings::shared().stringValue("services.appSecret"); }

}  // namespace zm
