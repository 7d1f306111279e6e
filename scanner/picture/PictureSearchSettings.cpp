/*
 * Builds the picture search's addresses and reads its signing text from the shared settings, which
 * are consulted anew at each call.
 */
#include "scanner/picture/PictureSearchSettings.h"

#include "platform/foundation/Settings.h"
#include "platform/foundation/StringUtils.h"
#include "platform/net/HttpQueue.h"
#include "platform/security/Encoding.h"

#include <cctype>

namespace zm {

std::string PictureSearchSettings::pictureSearchURL() {
    return fnd::Settings::shared().stringValue(kEndpoint) + "/picture";
}

std::string PictureSearchSettings::bookCoverURL(const std::string& query) {
    return fnd::Settings::shared().stringValue(kBookCoverService) + "/book_cover/search.json?" + query;
}

// The chooser is taken before a leading slash is dropped: "i3/a.jpg" puts "3" into the host, while
// "/i3/a.jpg" puts "i" there, and both end in "/tps/i3/a.jpg".
std::string PictureSearchSettings::fullPictureURL(const std::string& shortPath) {
    if (shortPath.empty())
        return {};
    std::string host = fnd::Settings::shared().stringValue(kImageHost);
    if (host.find("{c}") != std::string::npos) {
        // The answer's character goes into the host name: anything but a letter or digit could name
        // another host ("/", "@", ":") or no host at all.
        const unsigned char chooser = shortPath.size() > 1 ? static_cast<unsigned char>(shortPath[1]) : 0;
        // A one-character path leaves the chooser at 0, which is rejected here too.
        if (!std::isalnum(chooser))
            return {};
        host = fnd::stringByReplacingOccurrencesOfString(host, "{c}", std::string(1, static_cast<char>(chooser)));
    }
    return host + "/tps/" + (shortPath.front() == '/' ? shortPath.substr(1) : shortPath);
}

// Requests are sent and cancelled through the same queue name, so a token can be cancelled from
// any place that calls this.
std::shared_ptr<net::HttpQueue> PictureSearchSettings::queue() { return net::HttpQueue::named("PictureSearch", 4, 30.0); }

std::optional<std::vector<std::uint8_t>> PictureSearchSettings::encipheredSigningText() {
    auto decoded = sec::hexDecode(fnd::Settings::shared().stringValue(kSigningText));
    // An empty text counts as none, so callers need not test for it.
    if (!decoded || decoded->empty())
        return std::nullopt;
    return std::move(*decoded);
}

}  // namespace zm
