/*
 * Turns the loose texts of page documents into colours, fonts, version numbers and dates, and
 * decides which objects this installation leaves out. An object's conditions are collected by
 * PageFilters::fromDictionary and tested against a PageFilterSubject, which holds the running
 * application's version, channel, user and device. Version texts on both sides go through the same
 * reading, so they compare on one scale, with 0 in a filter for no condition. Network answers and
 * bundle pictures go through the shared URL cache.
 */
#include "shopping/home/ZMPageUtil.h"

#include "core/RYX.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/NumberParsing.h"
#include "platform/foundation/StringUtils.h"
#include "platform/net/HttpResponse.h"
#include "platform/ui/URLCache.h"

#include <array>
#include <utility>

namespace zm {
namespace {

constexpr std::string_view kRgbaPrefix = "rgba_";
constexpr std::string_view kBoldPrefix = "bold_";

// Every occurrence of part removed.
std::string withoutAll(std::string_view text, std::string_view part) {
    // part must not be empty: from would then stay where it is and the loop would not end.
    std::string result;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(part, from);
        if (at == std::string_view::npos)
            break;
        result.append(text.substr(from, at - from));
        from = at + part.size();
    }
    result.append(text.substr(from));
    return result;
}

const std::array<std::pair<std::string_view, gfx::Color>, 15>& namedPageColors() {
    // Built at the first call and shared by later ones. Names match with case, so "darkgray" finds
    // nothing.
    static const std::array<std::pair<std::string_view, gfx::Color>, 15> table = {{
        {"black", gfx::Color::rgba(0, 0, 0)},
        {"darkGray", gfx::Color::darkGray()},
        {"lightGray", gfx::Color::lightGray()},
        {"white", gfx::Color::rgba(1, 1, 1)},
        {"gray", gfx::Color::rgba(0.5, 0.5, 0.5)},
        {"red", gfx::Color::rgba(1, 0, 0)},
        {"green", gfx::Color::rgba(0, 1, 0)},
        {"blue", gfx::Color::rgba(0, 0, 1)},
        {"cyan", gfx::Color::rgba(0, 1, 1)},
        {"yellow", gfx::Color::rgba(1, 1, 0)},
        {"magenta", gfx::Color::rgba(1, 0, 1)},
        {"orange", gfx::Color::rgba(1, 0.5, 0)},
        {"purple", gfx::Color::rgba(0.5, 0, 0.5)},
        {"brown", gfx::Color::rgba(0.6, 0.4, 0.2)},
        {"clear", gfx::Color::clear()},
    }};
    return table;
}

bool listHas(const fnd::Array& list, const std::string& wanted) {
    // Elements that are not texts are passed over: a number 12 in the list does not match the text
    // "12".
    for (const fnd::Value& element : list) {
        if (element.isString() && element.stringValue() == wanted)
            return true;
    }
    return false;
}

// A white list with elements must hold the value; a black list must not.
bool listsAllow(const fnd::Array& white, const fnd::Array& black, const std::string& value) {
    // What counts is the list's size, not its usable elements: a white list holding just numbers
    // matches no value and leaves the object out. A value on both lists is refused by the black
    // one.
    if (!white.empty() && !listHas(white, value))
        return false;
    return !listHas(black, value);
}

}  // namespace

std::optional<gfx::Color> ZMPageUtil::colorFromString(std::string_view text) {
    for (const auto& [name, color] : namedPageColors()) {
        if (name == text)
            return color;
    }
    if (!text.starts_with(kRgbaPrefix))
        return std::nullopt;
    // "rgba_255,51,0,0.5" loses its prefix, splits into four parts and gives 1, 0.2, 0 with alpha
    // 0.5.
    const std::vector<std::string> parts = fnd::componentsSeparatedByString(withoutAll(text, kRgbaPrefix), ",");
    // The alpha can't be left out: "rgba_255,51,0" has three parts and gives none.
    if (parts.size() != 4)
        return std::nullopt;
    return gfx::Color::rgba(fnd::prefixDouble(parts[0]) / 255.0, fnd::prefixDouble(parts[1]) / 255.0,
                      fnd::prefixDouble(parts[2]) / 255.0, fnd::prefixDouble(parts[3]));
}

gfx::Font ZMPageUtil::fontFromString(std::string_view text) {
    if (text.starts_with(kBoldPrefix))
        return gfx::Font::boldSystemFont(fnd::prefixDouble(withoutAll(text, kBoldPrefix)));
    return gfx::Font::systemFont(fnd::prefixDouble(text));
}

float ZMPageUtil::versionNumberFromString(const fnd::Value& value) {
    // An empty text falls through and reads as 0, so a filter built from it sets no condition.
    if (value.isString() && !value.stringValue().empty())
        return versionNumberFromText(std::string_view(value.stringValue()));
    return static_cast<float>(value.isNumber() ? value.realValue() : 0.0);
}

float ZMPageUtil::versionNumberFromText(std::string_view text) {
    const std::size_t dot = text.find('.');
    if (dot == std::string_view::npos || dot + 1 == text.size())
        return static_cast<float>(fnd::prefixDouble(text));
    // Keeps the first dot and drops the later ones: "3.1.2" is put together from "3." and "12" and
    // reads as 3.12.
    std::string number(text.substr(0, dot + 1));
    number += withoutAll(text.substr(dot + 1), ".");
    return static_cast<float>(fnd::prefixDouble(number));
}

float ZMPageUtil::appVersionNumber() { return versionNumberFromText(std::string_view(fnd::Bundle::main().version())); }

PageFilterSubject PageFilterSubject::current() {
    PageFilterSubject subject;
    subject.appVersion = ZMPageUtil::appVersionNumber();
    subject.channelId = RYX::wapTTID();
    // With nobody logged in the nick is empty, so a user white list made of names leaves the
    // object out.
    subject.userNick = RYX::isLoggedIn() ? RYX::userNick() : std::string();
    const fnd::Device& device = fnd::Device::current();
    subject.deviceId = device.uniqueIdentifier();
    subject.deviceModel = device.model();
    return subject;
}

PageFilters PageFilters::fromDictionary(const fnd::Dictionary& members, std::string_view prefix) {
    struct VersionMember {
        std::string_view name;
        float PageFilters::*field;
    };
    struct ListMember {
        std::string_view name;
        fnd::Array PageFilters::*field;
    };
    // The tables tie document names to fields, so a new condition needs a row here, a field, and
    // its own test in isEmpty and in one of the two methods behind allow.
    static constexpr VersionMember kVersions[] = {{"minimumVersion", &PageFilters::minimumVersion},
                                                  {"minimumAppVersion", &PageFilters::minimumAppVersion},
                                                  {"maximumVersion", &PageFilters::maximumVersion},
                                                  {"maximumAppVersion", &PageFilters::maximumAppVersion}};
    static constexpr ListMember kLists[] = {{"channelWhiteList", &PageFilters::channelWhiteList},
                                            {"channelBlackList", &PageFilters::channelBlackList},
                                            {"userNickWhiteList", &PageFilters::userNickWhiteList},
                                            {"userNickBlackList", &PageFilters::userNickBlackList},
                                            {"deviceIdWhiteList", &PageFilters::deviceIdWhiteList},
                                            {"deviceIdBlackList", &PageFilters::deviceIdBlackList},
                                            {"deviceModelWhiteList", &PageFilters::deviceModelWhiteList},
                                            {"deviceModelBlackList", &PageFilters::deviceModelBlackList}};
    // One pass over the members: most objects of a page carry no filter at all.
    PageFilters filters;
    for (const auto& [key, value] : members) {
        if (!std::string_view(key).starts_with(prefix))
            continue;
        // With "_" as prefix, "_minimumVersion" is matched as "minimumVersion", while a plain
        // "minimumVersion" was skipped above.
        const std::string_view name = std::string_view(key).substr(prefix.size());
        for (const VersionMember& member : kVersions) {
            if (member.name == name && (value.isString() || value.isNumber()))
                filters.*member.field = ZMPageUtil::versionNumberFromString(value);
        }
        for (const ListMember& member : kLists) {
            if (member.name == name && value.isArray())
                filters.*member.field = value.arrayValue();
        }
    }
    return filters;
}

bool PageFilters::isEmpty() const {
    return minimumVersion == 0 && minimumAppVersion == 0 && maximumVersion == 0 && maximumAppVersion == 0 &&
           channelWhiteList.empty() && channelBlackList.empty() && userNickWhiteList.empty() &&
           userNickBlackList.empty() && deviceIdWhiteList.empty() && deviceIdBlackList.empty() &&
           deviceModelWhiteList.empty() && deviceModelBlackList.empty();
}

bool PageFilters::minimumVersionsSatisfied(const PageFilterSubject& subject) const {
    // The bound itself passes: a minimum of 1 is met by framework version 1, a minimum of 1.1 is
    // not.
    if (minimumVersion != 0 && minimumVersion > ZMPageUtil::kFrameworkVersion)
        return false;
    return !(minimumAppVersion != 0 && minimumAppVersion > subject.appVersion);
}

bool PageFilters::maximumsAndListsAllow(const PageFilterSubject& subject) const {
    // The test for 0 is needed: an object without a maximum holds 0, which is below the
    // framework's 1, and would otherwise be left out.
    if (maximumVersion != 0 && maximumVersion < ZMPageUtil::kFrameworkVersion)
        return false;
    if (maximumAppVersion != 0 && maximumAppVersion < subject.appVersion)
        return false;
    return listsAllow(channelWhiteList, channelBlackList, subject.channelId) &&
           listsAllow(userNickWhiteList, userNickBlackList, subject.userNick) &&
           listsAllow(deviceIdWhiteList, deviceIdBlackList, subject.deviceId) &&
           listsAllow(deviceModelWhiteList, deviceModelBlackList, subject.deviceModel);
}

gfx::ImageRef ZMPageUtil::bundlePicture(const std::string& url) { return ui::URLCache::shared()->imageForURL(url, true); }

std::optional<fnd::Date> ZMPageUtil::dateFromDatetimeText(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    // The calendar year: the week-based year would put late-December times a year off.
    const fnd::DateFormatter reader("yyyyMMddHHmmss", fnd::Locale("zh_CN"), fnd::TimeZone::defaultTimeZone());
    // The time zone is part of the result: one text stands for different moments on devices set to
    // different zones.
    return reader.dateFromString(text);
}

// Answers out of the cache are not written back, and an empty URL gives no key to store under. The
// body is not examined here, so the caller must have read it successfully first, or a broken
// document would become the cached copy.
void ZMPageUtil::keepNetworkAnswer(const net::HttpResponse& response, const std::string& url) {
    if (!response.fromCache && !url.empty())
        ui::URLCache::shared()->storeData(response.body, url);
}

}  // namespace zm
