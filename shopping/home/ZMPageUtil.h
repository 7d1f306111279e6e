#pragma once
// The page framework's readers of colours, fonts and version numbers, and the filters by which page
// documents and the home configuration leave objects out for this installation (framework or
// application version, sales channel, user, device).

#include "platform/foundation/Date.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"

#include <optional>
#include <string>
#include <string_view>

namespace net {
struct HttpResponse;
}

namespace zm {

class ZMPageUtil {
public:
    // A picture of the application bundle ("bundle://name.png") through the URL cache.
    static gfx::ImageRef bundlePicture(const std::string& url);
    // The page framework's own version: documents that need a newer one say so with a minimum version.
    static constexpr float kFrameworkVersion = 1.0f;

    // "black", "red", ... "clear" by exact name, or "rgba_R,G,B,A" (R, G, B in 0-255, A in 0-1); none
    // for anything else.
    static std::optional<gfx::Color> colorFromString(std::string_view text);
    // "bold_14": the bold system font of 14 points; "14": the regular one; no number: size 0.
    static gfx::Font fontFromString(std::string_view text);
    // "2.4.1" reads as 2.41: the dots after the first are dropped. A number keeps its value; anything
    // else (a missing value) reads as 0.
    static float versionNumberFromString(const fnd::Value& value);
    static float versionNumberFromText(std::string_view text);
    // The bundle's "CFBundleVersion" read as above.
    static float appVersionNumber();
    // "yyyyMMddHHmmss" (calendar year) in the device's time zone, as the server's configurations write
    // times; none when empty or malformed.
    static std::optional<fnd::Date> dateFromDatetimeText(const std::string& text);
    // Keeps a document that came from the network and reads as the cached copy of its URL, whatever the
    // load's policy: a forced reload asks the network only, and the stand-in it replaces (the bundle's copy
    // stored at the first start) must not outlive it into the next start.
    static void keepNetworkAnswer(const net::HttpResponse& response, const std::string& url);
};

// What the filters compare with; read afresh for each object.
struct PageFilterSubject {
    float appVersion = 0;
    std::string channelId;    // empty when none
    std::string userNick;     // empty when nobody is logged in
    std::string deviceId;
    std::string deviceModel;

    static PageFilterSubject current();
};

// The twelve filter values of one object. Versions are numbers (0: no condition); a list holds the
// document's elements, of which only texts can match.
struct PageFilters {
    float minimumVersion = 0;
    float minimumAppVersion = 0;
    float maximumVersion = 0;
    float maximumAppVersion = 0;
    fnd::Array channelWhiteList, channelBlackList;
    fnd::Array userNickWhiteList, userNickBlackList;
    fnd::Array deviceIdWhiteList, deviceIdBlackList;
    fnd::Array deviceModelWhiteList, deviceModelBlackList;

    // The members named prefix + "minimumVersion" and so on; a member of the wrong type is absent.
    static PageFilters fromDictionary(const fnd::Dictionary& members, std::string_view prefix);
    // No version and no list: the object stays whoever reads it.
    bool isEmpty() const;

    // Neither minimum asks for more than this framework and application.
    bool minimumVersionsSatisfied(const PageFilterSubject& subject) const;
    // The maximum versions and the lists leave the object in.
    bool maximumsAndListsAllow(const PageFilterSubject& subject) const;
    // Both of the above, tested in the reader's order.
    bool allow(const PageFilterSubject& subject) const {
        return minimumVersionsSatisfied(subject) && maximumsAndListsAllow(subject);
    }
};

}  // namespace zm
