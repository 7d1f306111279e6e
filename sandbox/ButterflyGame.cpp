/*
 * Answers the butterfly game's gateway calls and serves its pictures, packs and activity pages. A
 * call enters through answerButterflyApi(): game() supplies the fixtures with their dates moved to
 * the clock's day, placeOf() finds the place the player stands at, and the calls that need an
 * account go on to answerForAccount() once the session is known. Little is kept between calls: a
 * gift token is recomputed rather than stored, the media pack is built once when the routes are
 * added, and two process-wide holds can delay the activity pages.
 */
#include "sandbox/ButterflyGame.h"

#include "sandbox/AnswerHold.h"
#include "sandbox/SandboxPictures.h"
#include "sandbox/ServiceConfig.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/PropertyList.h"
#include "platform/security/Digest.h"
#include "platform/security/Encoding.h"

#include <httplib.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace zm::sandbox {
namespace {

constexpr std::uint64_t kMaxFixtureBytes = 1024 * 1024;
constexpr std::int64_t kMaxPageSize = 100;
constexpr std::int64_t kMaxSwarm = 20;
constexpr const char* kButterflyFolder = "butterfly";
// The pattern pack has a limit of its own, sixteen times that of the other fixtures.
constexpr std::uint64_t kMaxPatternPackBytes = 16 * 1024 * 1024;
// Made at build time from butterfly/pattern.png (ar/engine/tools/MakePatternPack.cpp), in butterfly/.
constexpr const char* kGeneratedFolder = "generated";
constexpr const char* kPatternPackFile = "butterfly/generated/pattern.zdat";

// Pages that start after the first activity wait here and the first page waits at the other hold,
// so a test can let the list appear and still keep its next page back. A wait ends after 30
// seconds even when nobody releases it.
AnswerHold& laterPagesHold() {
    static auto* hold = new AnswerHold(30);  // waited on by server threads until the process ends
    return *hold;
}
AnswerHold& firstPageHold() {
    static auto* hold = new AnswerHold(30);  // waited on by server threads until the process ends
    return *hold;
}
// Loopback's port 1: nothing listens there, so a page addressed to it fails to load.
constexpr const char* kUnreachableHost = "http://127.0.0.1:1";

// Builds the gateway's shape: "ret" is an array with one "CODE::message" text. Without data an
// empty dictionary is sent, so error answers carry a "data" too.
fnd::Value ret(const char* entry, fnd::Value data = fnd::Value::dictionary()) {
    return fnd::Value::dictionary({{"ret", fnd::Value::array({entry})}, {"data", std::move(data)}});
}
fnd::Value success(fnd::Value data) { return ret("SUCCESS::调用成功", std::move(data)); }

// Any failed read becomes none, which leaves the substitute to the caller; mediaPack() uses this
// to fall back to another picture.
std::optional<std::string> fixtureFile(const ServiceConfig& config, const std::string& name) {
    auto bytes = fnd::readFile(fnd::Paths::join(fnd::Paths::join(config.fixturesFolder, kButterflyFolder), name),
                               kMaxFixtureBytes);
    return bytes.ok() ? std::optional<std::string>(std::move(*bytes)) : std::nullopt;
}

// The day a fixture date ("yyyy-MM-dd", then anything) names.
std::optional<std::chrono::sys_days> dayOf(const std::string& text) {
    // The length test also serves movedByDays(), which cuts the text at character 10. A day the
    // calendar lacks, such as 30 February, gives none.
    int y = 0;
    unsigned m = 0, d = 0;
    if (text.size() < 10 || std::sscanf(text.c_str(), "%4d-%2u-%2u", &y, &m, &d) != 3)
        return std::nullopt;
    const std::chrono::year_month_day day{std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d}};
    return day.ok() ? std::optional(std::chrono::sys_days{day}) : std::nullopt;
}

// A date of the fixtures ("yyyy-MM-dd HH:mm:ss") moved by whole days; other texts stay.
std::string movedByDays(const std::string& text, int days) {
    // Replaces the first ten characters and keeps the rest, so the time of day survives: 30
    // December moved by 3 days becomes 2 January of the next year at the same hour. Months and
    // days must be written with two digits, or the cut at 10 would fall in the wrong place.
    const auto day = dayOf(text);
    if (!day)
        return text;
    const std::chrono::year_month_day moved{*day + std::chrono::days{days}};
    char out[16];
    std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(moved.year()),
                  static_cast<unsigned>(moved.month()), static_cast<unsigned>(moved.day()));
    return out + text.substr(10);
}

// The game's fixtures, their dates written for the day "today" names moved by whole days to the day (in China)
// the sandbox's clock tells: a client living on another day sees the same rewards still running or ended.
fnd::Value game(const ServiceConfig& config) {
    // An unreadable fixture becomes an empty value, which callers recognise because it is no
    // dictionary. Fixtures whose "today" names no day are returned with their dates as written.
    fnd::Value fixtures = config.document(fnd::Paths::join(kButterflyFolder, "game.json"), kMaxFixtureBytes).value_or(fnd::Value());
    const auto fixtureDay = fixtures.isDictionary() ? dayOf(fixtures["today"].stringValue()) : std::nullopt;
    if (!fixtureDay)
        return fixtures;
    constexpr double kChinaOffset = 8 * 3600;
    // Counts whole days since 1970 in China's time, where the day changes at 16:00 UTC: a clock of
    // 57599 gives (57599 + 28800) / 86400, rounded down to 0, and 57600 gives 1.
    const auto clockDay = static_cast<std::int64_t>(std::floor((config.now() + kChinaOffset) / 86400));
    // Negative when the clock is behind the fixture's day; the dates then move back.
    const int days = static_cast<int>(clockDay - fixtureDay->time_since_epoch().count());
    if (days == 0)
        return fixtures;
    // Changes the entries of the list in place. A list that is no array is left alone, as are keys
    // that are missing or hold no text.
    const auto move = [days](fnd::Value& list, std::initializer_list<const char*> keys) {
        if (!list.isArray())
            return;
        for (fnd::Value& entry : list.mutableArray())
            for (const char* key : keys)
                if (entry[key].isString())
                    entry.set(key, movedByDays(entry[key].stringValue(), days));
    };
    // Each list is taken out as a copy, changed and set back. Only butterflies and coupons are
    // moved; a date elsewhere in the fixtures stays as written, so a new dated list needs a call
    // of its own here.
    fnd::Value butterflies = fixtures["butterflies"];
    move(butterflies, {"startDate", "endDate"});
    fixtures.set("butterflies", std::move(butterflies));
    fnd::Value coupons = fixtures["coupons"];
    move(coupons, {"endTime"});
    fixtures.set("coupons", std::move(coupons));
    return fixtures;
}

// The result points into the list, so the list must outlive it and stay unchanged meanwhile. The
// first match wins; null means there is none.
const fnd::Value* findById(const fnd::Value& list, const char* key, std::int64_t id) {
    for (const fnd::Value& entry : list.arrayValue()) {
        if (entry[key].intValue() == id)
            return &entry;
    }
    return nullptr;
}

// The name has to fit the picture route in addButterflyMediaRoutes(): id 7 and 'm' give a path
// ending in "7_m.png", which that route answers with a side of 96.
std::string pictureUrl(const std::string& base, std::int64_t id, char size) {
    return base + kButterflyPicturePrefix + std::to_string(id) + "_" + size + ".png";
}

// The place of the fixtures the request's "lat" and "lng" lie at; none elsewhere (or without a position).
const fnd::Value* placeOf(const fnd::Value& fixtures, const fnd::Value& data) {
    // Takes a number, or a text that is a number to its last character: "30.5" counts, while
    // "30.5x" and an empty text give none, and the request is then treated as having no position.
    const auto number = [](const fnd::Value& value) -> std::optional<double> {
        if (value.isNumber())
            return value.doubleValue();
        if (!value.isString())
            return std::nullopt;
        char* end = nullptr;
        const std::string text = value.stringValue();
        const double parsed = std::strtod(text.c_str(), &end);
        return end && *end == '\0' && !text.empty() ? std::optional<double>(parsed) : std::nullopt;
    };
    const auto lat = number(data["lat"]);
    const auto lng = number(data["lng"]);
    if (!lat || !lng)
        return nullptr;
    // Each axis may differ by less than 0.001 degrees: a place at latitude 30 is met at 30.0009
    // but not at 30.002. The first place that fits is taken, so places closer together than this
    // hide one another.
    for (const fnd::Value& place : fixtures["places"].arrayValue()) {
        if (std::abs(place["lat"].doubleValue() - *lat) < 0.001 && std::abs(place["lng"].doubleValue() - *lng) < 0.001)
            return &place;
    }
    return nullptr;
}

// A JSON object written as text, as the game's banner values are.
std::string bannerText(const std::string& base, const char* imageKey, const char* webKey) {
    // The result is a text holding JSON, not a nested dictionary, so the client has to parse it a
    // second time. The keys come from the caller because the two answers spell them with different
    // capitals.
    return fnd::Json::write(fnd::Value::dictionary(
        {{imageKey, base + "/fluvane/banner.png"}, {webKey, base + "/fluvane/banner.html"}}));
}

// The fields both butterfly answers share; the coupon and draw ids go under the keys the caller names.
fnd::Value butterflyAnswer(const fnd::Value& butterfly, const std::string& base, const char* couponKey,
                           const char* drawKey) {
    // The two callers differ only in key spelling: the single butterfly uses "couponId" and
    // "luckyDrawId", the catch list "couponid" and "luckdrawId". Changing one spelling here would
    // not carry over to the other.
    const std::int64_t id = butterfly["butterflyId"].intValue();
    fnd::Value answer = fnd::Value::dictionary({{"butterflyId", id},
                                                {"activityId", butterfly["activityId"]},
                                                {"butterflyName", butterfly["butterflyName"]},
                                                {"type", butterfly["type"]},
                                                {"startDate", butterfly["startDate"]},
                                                {"endDate", butterfly["endDate"]},
                                                {"url1", pictureUrl(base, id, 's')},
                                                {"url2", pictureUrl(base, id, 'm')},
                                                {"url3", pictureUrl(base, id, 'l')}});
    // The seller is sent only together with a coupon, because claiming the coupon takes both ids.
    // A butterfly without a coupon or a draw leaves the keys out instead of sending them empty.
    if (const fnd::Value* coupon = butterfly.find("couponId")) {
        answer.set(couponKey, *coupon);
        answer.set("sellerId", butterfly["sellerId"]);
    }
    if (const fnd::Value* draw = butterfly.find("luckyDrawId"))
        answer.set(drawKey, *draw);
    return answer;
}

fnd::Value activityAnswer(const fnd::Value& activity, const fnd::Value& butterflies, const std::string& base) {
    const std::int64_t id = activity["activityId"].intValue();
    fnd::Value list = fnd::Value::array();
    // Ids that name no butterfly of the fixtures are left out, so the list may be shorter than the
    // activity's own.
    for (const fnd::Value& butterflyId : activity["butterflies"].arrayValue()) {
        const fnd::Value* butterfly = findById(butterflies, "butterflyId", butterflyId.intValue());
        if (!butterfly)
            continue;
        list.append(fnd::Value::dictionary({{"butterflyId", butterflyId.intValue()},
                                            {"butterflyName", (*butterfly)["butterflyName"]},
                                            {"url", pictureUrl(base, butterflyId.intValue(), 'm')}}));
    }
    // A missing icon lives at an address nothing serves; an unreachable page on a port nothing listens on.
    const std::string icon = (activity["iconMissing"].boolValue() ? base + "/lost" : base) + kActivityIconPrefix +
                             std::to_string(id) + ".png";
    // A repeated activity has an id the page route cannot find, so its page is that of the
    // original: activity 5 repeated as 2005 links to "/fluvane/activity/5.html", while its icon is
    // still asked for as 2005.
    const std::int64_t pageId = activity.find("pageOf") ? activity["pageOf"].intValue() : id;
    const std::string page = (activity["pageUnreachable"].boolValue() ? std::string(kUnreachableHost) : base) +
                             "/fluvane/activity/" + std::to_string(pageId) + ".html";
    return fnd::Value::dictionary({{"activityId", id},
                                   {"activityName", activity["activityName"]},
                                   {"iconurl", icon},
                                   {"activityInfoURL", page},
                                   {"isLocationlimit", activity["isLocationlimit"]},
                                   {"activityLocation", activity["activityLocation"]},
                                   {"butterfly", std::move(list)}});
}

// The activities listed at a place (or anywhere): a place may name its activities, repeat them up to a total
// (later rounds get ids 1000 apart and a round number in their names) and claim more than it lists.
struct ActivityListing {
    // Copies, so the listing stays valid apart from the fixtures it was made from.
    std::vector<fnd::Value> activities;
    // Added to the "count" of a page that lists something, so that the page claims more entries
    // than it holds; "total" is not touched.
    std::int64_t extraCount = 0;
};

ActivityListing activitiesAt(const fnd::Value& catalogue, const fnd::Value* place) {
    ActivityListing listing;
    std::vector<const fnd::Value*> chosen;
    // A place that names its activities gets just those, even ones marked "onlyAt", and ids
    // unknown to the catalogue are skipped. Anywhere else the whole catalogue is listed except the
    // "onlyAt" entries.
    if (const fnd::Value* named = place ? place->find("activities") : nullptr) {
        // In the place's order.
        for (const fnd::Value& id : named->arrayValue())
            if (const fnd::Value* activity = findById(catalogue, "activityId", id.intValue()))
                chosen.push_back(activity);
    } else {
        for (const fnd::Value& activity : catalogue.arrayValue())
            if (!activity["onlyAt"].boolValue())
                chosen.push_back(&activity);
    }
    // Without "activityTotal" each chosen activity appears once. A total below the number chosen
    // cuts the list, one above it repeats the list, and it is kept within 0 and 1000.
    const fnd::Value* total = place ? place->find("activityTotal") : nullptr;
    const std::size_t count = total ? static_cast<std::size_t>(std::clamp<std::int64_t>(total->intValue(), 0, 1000))
                                    : chosen.size();
    // With 3 chosen and a total of 7, entries 0 to 2 are the originals, 3 to 5 get ids 1000 higher
    // and names ending in " 2", and entry 6 gets an id 2000 higher and " 3". The test for an empty
    // choice also keeps the remainder below from dividing by zero.
    for (std::size_t i = 0; i < count && !chosen.empty(); ++i) {
        fnd::Value activity = *chosen[i % chosen.size()];
        const std::size_t round = i / chosen.size();
        if (round > 0) {
            activity.set("activityId", activity["activityId"].intValue() + 1000 * static_cast<std::int64_t>(round));
            activity.set("activityName", activity["activityName"].stringValue() + " " + std::to_string(round + 1));
            // Read from the catalogue's entry, since the copy's own id has just been changed.
            activity.set("pageOf", (*chosen[i % chosen.size()])["activityId"]);
        }
        listing.activities.push_back(std::move(activity));
    }
    if (place)
        listing.extraCount = (*place)["activityCountExtra"].intValue();
    return listing;
}

// The token proving a gift win of that draw by that account: nothing is kept between the draw and the claim.
std::string giftToken(const ServiceConfig& config, const std::string& promotionId, const std::string& nick) {
    // The same draw and nick always give the same token, so a claim is checked by computing it
    // again. The line break keeps the two parts apart: without it, draw "12" with nick "3" would
    // give the same text as draw "1" with nick "23".
    return sec::hexLower(sec::hmac(sec::HashAlgorithm::Sha256, config.appSecret, promotionId + "\n" + nick));
}

// The fallback is used only when the value is neither text nor number; anything else is brought
// into 0 to the limit. For a page size with limit 100, a missing value gives 10, 250 gives 100 and
// -5 gives 0.
std::int64_t pageValue(const fnd::Value& value, std::int64_t fallback, std::int64_t limit) {
    if (!value.isString() && !value.isNumber())
        return fallback;
    return std::clamp<std::int64_t>(value.intValue(), 0, limit);
}

std::optional<fnd::Value> answerForAccount(const ServiceConfig& config, const std::string& api, const fnd::Value& data,
                                           const fnd::Value& fixtures, const SandboxAccount& account) {
    // Reached only with a known account. The draw's outcome is the fixture's entry for that
    // promotion, so the same draw gives the same result each time.
    if (api == "kgw.msp.butterfly.luckDrawButterfly") {
        const std::string promotionId = data["promotionId"].stringValue();
        const fnd::Value& draw = fixtures["draws"][promotionId];
        if (!draw.isDictionary())
            return ret("ERR_PROMOTION_NOT_FOUND::活动不存在");
        fnd::Value answer = draw;
        // Only a draw of type 2 carries the token, which commitAwardContactInfo below demands;
        // other outcomes are answered just as the fixture has them.
        if (draw["type"].intValue() == 2)
            answer.set("encryptToken", giftToken(config, promotionId, account.nick));
        return success(std::move(answer));
    }
    if (api == "kgw.msp.butterfly.commitAwardContactInfo") {
        const std::string promotionId = data["promotionId"].stringValue();
        // The token is computed anew for the account that is logged in now, so one handed out for
        // another draw or another nick is refused. This comes before the form is looked at.
        if (!sec::equalsInConstantTime(data["encryptToken"].stringValue(), giftToken(config, promotionId, account.nick)))
            return ret("ERR_TOKEN_INVALID::领奖凭证无效");
        for (const char* field : {"fullName", "mobile", "postCode", "address"}) {
            if (data[field].stringValue().empty())
                return ret("ERR_PARAM_INVALID::收货信息不完整");
        }
        // Two values of the fixture let a test provoke a failure with a form that is otherwise
        // complete: one name answers as if the session had ended, and one address as if it could
        // not be reached.
        const fnd::Value& contact = fixtures["contact"];
        if (data["fullName"] == contact["expiredName"])
            return ret("ERRCODE_AUTH_REJECT::请重新登录");
        if (data["address"] == contact["failingAddress"])
            return ret("ERR_ADDRESS_INVALID::地址无法送达");
        return success(fnd::Value::dictionary());
    }
    if (api == "kgw.shop.applyShopbonus") {
        // The request's "activityId" is compared with the coupon's id here, not with that of an
        // activity, and the seller must match as well.
        for (const fnd::Value& coupon : fixtures["coupons"].arrayValue()) {
            if (coupon["couponId"] == data["activityId"] && coupon["sellerId"] == data["sellerId"])
                return success(fnd::Value::dictionary({{"name", coupon["name"]}, {"endTime", coupon["endTime"]}}));
        }
        return ret("ERR_COUPON_NOT_FOUND::优惠券不存在");
    }
    if (api == "kgw.msp.butterfly.reduceBufferQuantity") {
        // Turned into an integer first, so that an id sent as text still equals the numbers in the
        // fixture's lists.
        const fnd::Value id = data["butterflyId"].intValue();
        const auto listed = [&](const char* key) {
            const auto& ids = fixtures["quota"][key].arrayValue();
            return std::find(ids.begin(), ids.end(), id) != ids.end();
        };
        // The call is counted before the lists are consulted, and for each butterfly by itself:
        // with 7 under "failOnce", the first call for 7 is refused and the second succeeds,
        // whatever was asked for 8. Without a counter no call is the first, and "failOnce" has no
        // effect.
        const bool first = config.callCounts && config.callCounts->next(api + "/" + std::to_string(id.intValue())) == 1;
        if (listed("failAlways") || (listed("failOnce") && first))
            return ret("ERR_QUOTA_BUSY::请稍后再试");
        return success(fnd::Value::dictionary());
    }
    // Each name in the list of answerButterflyApi() has a branch, so this is reached only when a
    // name is added there without one.
    return std::nullopt;
}

// A zip of stored (uncompressed) entries.
class StoredZip {
public:
    // Writes the entry twice: header, name and bytes go to the data, and a directory record goes
    // to a second text that finish() puts behind it. The order of calls is the order of the
    // entries.
    void add(const std::string& name, const std::string& bytes) {
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
        // Taken before the header is appended, because the directory must point at the header's
        // first byte. The first entry gets 0; after a 10-byte file with a 5-letter name the next
        // gets 30 + 5 + 10 = 45.
        const auto offset = static_cast<std::uint32_t>(m_data.size());
        header(m_data, 0x04034b50, crc, bytes.size(), name, std::nullopt);
        m_data += name + bytes;
        header(m_directory, 0x02014b50, crc, bytes.size(), name, offset);
        m_directory += name;
        ++m_count;
    }
    // Leaves the members unchanged and adds the directory and the closing record to a copy. The
    // counts are written in 16 bits and the sizes in 32, so a pack must stay within 65535 entries
    // and 4 GB.
    std::string finish() const {
        std::string out = m_data + m_directory;
        u32(out, 0x06054b50);
        // Two zero disk numbers, then the number of entries on this disk and in the whole archive,
        // which are equal because there is only one disk.
        u16(out, 0);
        u16(out, 0);
        u16(out, m_count);
        u16(out, m_count);
        u32(out, static_cast<std::uint32_t>(m_directory.size()));
        // The directory starts right where the entries end, so their length is its offset.
        u32(out, static_cast<std::uint32_t>(m_data.size()));
        u16(out, 0);
        return out;
    }

private:
    // Lowest byte first, as zip demands, whatever the machine's own order: the signature
    // 0x04034b50 comes out as 50 4b 03 04. Bits above the sixteenth are dropped.
    static void u16(std::string& out, std::uint32_t v) {
        out += static_cast<char>(v & 0xff);
        out += static_cast<char>((v >> 8) & 0xff);
    }
    static void u32(std::string& out, std::uint32_t v) {
        u16(out, v & 0xffff);
        u16(out, v >> 16);
    }
    // A local header, or a central one when the entry's offset is given.
    static void header(std::string& out, std::uint32_t signature, std::uint32_t crc, std::size_t size,
                       const std::string& name, std::optional<std::uint32_t> offset) {
        // The order and width of the fields are fixed by the zip format. The name is not written
        // here; the caller must append it directly afterwards.
        u32(out, signature);
        if (offset)
            u16(out, 20);  // made by
        u16(out, 20);      // needed to extract
        u16(out, 0);       // flags
        u16(out, 0);       // stored
        u16(out, 0);       // time
        u16(out, 0x21);    // 1980-01-01
        u32(out, crc);
        // Stored bytes are as long as the original ones, so the compressed and the plain size are
        // the same number.
        u32(out, static_cast<std::uint32_t>(size));
        u32(out, static_cast<std::uint32_t>(size));
        u16(out, static_cast<std::uint32_t>(name.size()));
        u16(out, 0);  // extra field
        if (!offset)
            return;
        u16(out, 0);  // comment
        u16(out, 0);  // disk
        u16(out, 0);  // internal attributes
        u32(out, 0);  // external attributes
        u32(out, *offset);
    }

    std::string m_data;
    std::string m_directory;
    std::uint32_t m_count = 0;
};

// "mediaProperty.plist" and its frames: the generated butterfly king's (generated/media-<k>.png), or the
// butterfly picture before they are made.
std::string mediaPack(const ServiceConfig& config) {
    // A copy, because the fixtures that game() returns are gone after this statement.
    const fnd::Value media = game(config)["media"];
    const std::string butterfly = fixtureFile(config, "butterfly.png").value_or("");
    StoredZip zip;
    const auto properties = fnd::PropertyList::write(media, fnd::PropertyList::Format::Xml);
    // If the list cannot be written, its entry is still in the pack, but empty.
    zip.add("mediaProperty.plist", properties.ok() ? *properties : std::string());
    // Frames are numbered from 0: a prefix "f" and a count of 3 give f0.png to f2.png. The
    // substitute is chosen for each frame by itself, so one missing picture does not affect the
    // others.
    for (std::int64_t k = 0; k < media["frameCount"].intValue(); ++k) {
        const auto frame = fixtureFile(config, std::string(kGeneratedFolder) + "/media-" + std::to_string(k) + ".png");
        zip.add(media["prefix"].stringValue() + std::to_string(k) + ".png", frame.value_or(butterfly));
    }
    return zip.finish();
}

}  // namespace

std::optional<fnd::Value> answerButterflyApi(const ServiceConfig& config, const std::string& api, const fnd::Value& data,
                                             const std::string& baseUrl) {
    static const char* const kApis[] = {
        "kgw.msp.butterfly.getButterflyImageScanInfo", "kgw.msp.butterfly.getButterflyInfo",
        "kgw.msp.butterfly.getButterflyCatchInfo",     "kgw.msp.butterfly.getActivityInfo",
        "kgw.msp.butterfly.getActivityInfoById",       "kgw.msp.butterfly.luckDrawButterfly",
        "kgw.msp.butterfly.commitAwardContactInfo",    "kgw.shop.applyShopbonus",
        "kgw.msp.butterfly.reduceBufferQuantity"};
    // Tested before the fixtures are fetched, so calls meant for other services cost nothing more.
    // None means the name is not the game's; the names in the list get an answer, failures
    // included.
    if (std::find(std::begin(kApis), std::end(kApis), api) == std::end(kApis))
        return std::nullopt;
    const fnd::Value fixtures = game(config);
    if (!fixtures.isDictionary())
        return ret("ERR_SERVICE_UNAVAILABLE::game fixture missing");
    // These and the place below point into the fixtures, which must therefore stay alive and
    // unchanged until the answer is built.
    const fnd::Value& butterflies = fixtures["butterflies"];
    const fnd::Value& activities = fixtures["activities"];

    // Null for a request without a position or away from every place; the calls below then use the
    // general lists.
    const fnd::Value* place = placeOf(fixtures, data);
    // A members' place answers only a logged-in player.
    if (place && (*place)["membersOnly"].boolValue() && !config.accountWithSid(data["sid"].stringValue()))
        return ret("ERRCODE_AUTH_REJECT::请重新登录");
    if (api == "kgw.msp.butterfly.getButterflyImageScanInfo") {
        // Starts from the general scan settings and lets the place replace single keys, so a place
        // needs to name only what differs.
        fnd::Value scan = fixtures["scan"];
        if (place) {
            for (const auto& [key, value] : (*place)["scan"].dictionaryValue())
                scan.set(key, value);
        }
        // Read after the place's values are in, so that the pattern address and the answered id
        // belong to the same butterfly.
        const std::int64_t id = scan["butterflyId"].intValue();
        return success(fnd::Value::dictionary({{"switchStatus", scan["switchStatus"]},
                                               {"dynurl", baseUrl + kPatternPackPrefix + std::to_string(id) + ".zdat"},
                                               {"url", baseUrl + kMediaPackPath},
                                               {"md5", scan["md5"]},
                                               {"butterflyId", id}}));
    }
    if (api == "kgw.msp.butterfly.getButterflyInfo") {
        const fnd::Value* butterfly = findById(butterflies, "butterflyId", data["butterflyId"].intValue());
        if (!butterfly)
            return ret("ERR_BUTTERFLY_NOT_FOUND::蝴蝶不存在");
        fnd::Value answer = butterflyAnswer(*butterfly, baseUrl, "couponId", "luckyDrawId");
        answer.set("bannerUrl", bannerText(baseUrl, "bannerImgUrl", "bannerWebUrl"));
        return success(std::move(answer));
    }
    if (api == "kgw.msp.butterfly.getButterflyCatchInfo") {
        // A place with its own "butterflies" shows exactly those, even ones marked "onlyAt"; a
        // place without that list, or no place, shows all the others.
        const fnd::Value* here = place ? place->find("butterflies") : nullptr;
        // A place's lost pictures live at an address nothing serves.
        const std::string pictureBase = place && (*place)["missingPictures"].boolValue() ? baseUrl + "/lost" : baseUrl;
        fnd::Value list = fnd::Value::array();
        for (const fnd::Value& butterfly : butterflies.arrayValue()) {
            // The empty list only gives the reference something to hold; without a list of the
            // place's own, the test below looks at "onlyAt" and does not search it.
            const auto& ids = here ? here->arrayValue() : fnd::Array{};
            if (here ? std::find(ids.begin(), ids.end(), butterfly["butterflyId"]) == ids.end()
                     : butterfly["onlyAt"].boolValue())
                continue;
            // A swarm: the same butterfly flying several times.
            const std::int64_t copies = place ? std::clamp<std::int64_t>((*place)["swarm"].intValue(), 1, kMaxSwarm) : 1;
            // The number lies between 1 and 20: a swarm of 50 gives 20 and one of 0 gives 1. The
            // copies are identical, down to the id.
            for (std::int64_t copy = 0; copy < copies; ++copy)
                list.append(butterflyAnswer(butterfly, pictureBase, "couponid", "luckdrawId"));
        }
        return success(fnd::Value::dictionary(
            {{"bannerURL", bannerText(baseUrl, "BannerImgUrl", "BannerWebUrl")}, {"butterflyList", std::move(list)}}));
    }
    if (api == "kgw.msp.butterfly.getActivityInfo") {
        // Fetched before the wait below, so a held page answers with what was listed when the
        // request came in.
        const ActivityListing listing = activitiesAt(activities, place);
        const std::int64_t total = static_cast<std::int64_t>(listing.activities.size());
        // Bounded by the total, so a start beyond the end gives an empty page. With 25 activities,
        // a start of 20 and a count of 10 list entries 20 to 24; a start of 30 becomes 25 and
        // lists none.
        const std::int64_t start = pageValue(data["startIndex"], 0, total);
        const std::int64_t count = pageValue(data["count"], 10, kMaxPageSize);
        (start > 0 ? laterPagesHold() : firstPageHold()).waitWhileHeld();
        fnd::Value list = fnd::Value::array();
        for (std::int64_t i = start; i < std::min(total, start + count); ++i)
            list.append(activityAnswer(listing.activities[static_cast<std::size_t>(i)], butterflies, baseUrl));
        // The surplus is added only to a page that lists something: 5 entries and a surplus of 3
        // claim 8, while an empty page always says 0.
        const std::int64_t listed = static_cast<std::int64_t>(list.count());
        return success(fnd::Value::dictionary({{"total", total},
                                               {"count", listed > 0 ? listed + listing.extraCount : 0},
                                               {"activityList", std::move(list)}}));
    }
    if (api == "kgw.msp.butterfly.getActivityInfoById") {
        // Searches the catalogue and not a place's listing, so an id made up for a repeated
        // activity is not traced back to its original.
        const fnd::Value* activity = findById(activities, "activityId", data["activityId"].intValue());
        if (!activity)
            return ret("ERR_ACTIVITY_NOT_FOUND::活动不存在");
        fnd::Value answer = activityAnswer(*activity, butterflies, baseUrl);
        // This answer names its butterflies by id alone. The new list is finished before it
        // replaces the one being read.
        fnd::Value ids = fnd::Value::array();
        for (const fnd::Value& butterfly : answer["butterfly"].arrayValue())
            ids.append(fnd::Value::dictionary({{"butterflyId", butterfly["butterflyId"]}}));
        answer.set("butterfly", std::move(ids));
        return success(fnd::Value::dictionary({{"activity", std::move(answer)}}));
    }

    // From here on a session is required; the calls above are answered without one, except at a
    // members' place.
    const SandboxAccount* account = config.accountWithSid(data["sid"].stringValue());
    if (!account)
        return ret("ERRCODE_AUTH_REJECT::请重新登录");
    return answerForAccount(config, api, data, fixtures, *account);
}

// Concerns every sandbox server of the process. What counts is the start after it has been
// bounded, so a late start on an empty list waits at the other hold.
void holdLaterActivityPages(bool held) { laterPagesHold().set(held); }

void holdFirstActivityPages(bool held) { firstPageHold().set(held); }

void addButterflyMediaRoutes(httplib::Server& server, const ServiceConfig& config) {
    // The number in the address is not used: every butterfly gets the same pack. It is read for
    // each request, so a pack made after the server started is served too, and until then the
    // answer is 404.
    server.Get(std::string(kPatternPackPrefix) + R"(\d+\.zdat)", [config](const httplib::Request&, httplib::Response& response) {
        const auto bytes = fnd::readFile(fnd::Paths::join(config.fixturesFolder, kPatternPackFile), kMaxPatternPackBytes);
        if (!bytes.ok()) {
            response.status = 404;
            return;
        }
        response.set_content(*bytes, "application/zip");
    });
    // Built once, when the routes are added, and shared unchanged by the server threads. Frames
    // made later do not appear in it until the routes are added anew.
    auto pack = std::make_shared<const std::string>(mediaPack(config));
    server.Get(kMediaPackPath, [pack](const httplib::Request&, httplib::Response& response) {
        response.set_content(*pack, "application/zip");
    });
    server.Get(R"(/fluvane/activity/(\d+)\.html)", [config](const httplib::Request& request, httplib::Response& response) {
        // The fixtures live while the answer is made from them.
        const fnd::Value fixtures = game(config);
        // Only ids of the catalogue have a page; repeated activities come here under their
        // original's id.
        const fnd::Value* activity = findById(fixtures["activities"], "activityId", std::stoll(request.matches[1]));
        if (!activity) {
            response.status = 404;
            return;
        }
        response.set_content("<html><head><meta charset=\"utf-8\"><title>" + (*activity)["activityName"].stringValue() +
                                 "</title></head><body><h1>" + (*activity)["activityName"].stringValue() +
                                 "</h1><p>抓蝴蝶, 赢红包和礼品。</p></body></html>",
                             "text/html; charset=utf-8");
    });
    // Each butterfly and each activity icon has a picture of its own; a butterfly's letter is its size.
    server.Get(std::string(kButterflyPicturePrefix) + R"((\d+)_([sml])\.png)",
               [](const httplib::Request& request, httplib::Response& response) {
                   // The pattern lets through just one of three letters, so there is a first
                   // character to take. The sides 48, 96 and 192 belong to "url1", "url2" and
                   // "url3" of a butterfly.
                   const char size = request.matches[2].str().front();
                   const int side = size == 's' ? 48 : size == 'm' ? 96 : 192;
                   sandbox::servePicture(response, {PictureKind::Butterfly, fnd::Value(request.matches[1].str()).intValue(),
                                                    {}, {side, side}});
               });
    // The pattern must fit the whole path, so an icon address with "/lost" in front does not end
    // up here, which is how activityAnswer() makes an icon missing.
    server.Get(std::string(kActivityIconPrefix) + R"((\d+)\.png)",
               [](const httplib::Request& request, httplib::Response& response) {
                   sandbox::servePicture(response, {PictureKind::Activity, fnd::Value(request.matches[1].str()).intValue(),
                                                    {}, {}});
               });
}

}  // namespace zm::sandbox
