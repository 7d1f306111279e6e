#include "scanner/picture/PictureSearchSettings.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/net/HttpQueue.h"
#include "platform/security/Encoding.h"

namespace zm {

std::string PictureSearchSettings::pictureSearchURL() {
    return fnd::Settings::shared().stringValue(kEndpoint) + "/picture";
}

std::string PictureSearchSettings::bookCoverURL(const std::string& query) {
    return fnd::Settings::shared().stringValue(kBookCoverService) + "/book_cover/search.json?" + query;
}

std::string PictureSearchSettings::fullPictureURL(const std::string& shortPath) {
    if (shortPath.empty())
        return {};
    const std::string host = fnd::stringByReplacingOccurrencesOfString(
        fnd::Settings::shared().stringValue(kImageHost), "{c}", shortPath.size() > 1 ? shortPath.substr(1, 1) : "");
    return host + "/tps/" + (shortPath.front() == '/' ? shortPath.substr(1) : shortPath);
}

std::shared_ptr<net::HttpQueue> PictureSearchSettings::queue() { return net::HttpQueue::named("PictureSearch", 4, 30.0); }

std::optional<std::vector<std::uint8_t>> PictureSearchSettings::encipheredSigningText() {
    auto decoded = sec::hexDecode(fnd::Settings::shared().stringValue(kSigningText));
    if (!decoded || decoded->empty())
        return std::nullopt;
    return std::move(*decoded);
}

}  // namespace zm
