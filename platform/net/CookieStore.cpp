/*
 * Keeps cookies in memory, hands out those that match a URL, and writes the ones with an expiry
 * date to a JSON file. Cookies from callers, responses, scripts and the file itself go through
 * setLocked, which checks them, replaces or deletes a namesake and makes room. m_mutex guards the
 * entries: public methods take it once and then call the helpers named Locked, which expect it
 * held and do not take it themselves. setLocked does not write the file; its callers decide
 * whether saveLocked runs, so a response with several cookies costs one write at most.
 */
#include "platform/net/CookieStore.h"

#include "platform/foundation/Files.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Url.h"
#include "platform/net/HttpHeaders.h"

#include <algorithm>
#include <filesystem>

namespace net {

namespace {

constexpr const char* kLogCategory = "net.cookies";

bool isHttp(const fnd::Url& url) {
    const std::string& scheme = url.scheme();
    return equalsIgnoringCase(scheme, "http") || equalsIgnoringCase(scheme, "https");
}

fnd::Value toValue(const Cookie& cookie) {
    return fnd::Value(fnd::Dictionary{
        {"name", cookie.name},
        {"value", cookie.value},
        {"domain", cookie.domain},
        {"path", cookie.path},
        {"expires", cookie.expiresDate.value_or(0)},
        {"secure", cookie.secure},
        {"httpOnly", cookie.httpOnly},
        {"comment", cookie.comment},
        {"commentURL", cookie.commentURL},
        {"version", cookie.version},
    });
}

// Undoes toValue. An entry without name, domain, absolute path or expiry is dropped by itself, and
// loadLocked goes on with the rest; the expiry is required because session cookies are not
// written.
std::optional<Cookie> fromValue(const fnd::Value& value) {
    Cookie cookie;
    cookie.name = value["name"].stringValue();
    cookie.value = value["value"].stringValue();
    cookie.domain = value["domain"].stringValue();
    cookie.path = value["path"].stringValue();
    const auto expires = value["expires"].asReal();
    if (cookie.name.empty() || cookie.domain.empty() || !cookie.path.starts_with('/') || !expires)
        return std::nullopt;
    cookie.expiresDate = *expires;
    cookie.secure = value["secure"].boolValue();
    cookie.httpOnly = value["httpOnly"].boolValue();
    cookie.comment = value["comment"].stringValue();
    cookie.commentURL = value["commentURL"].stringValue();
    cookie.version = static_cast<int>(value["version"].intValue());
    return cookie;
}

} // namespace

std::shared_ptr<CookieStore> CookieStore::shared() {
    static std::mutex mutex;
    // Never destroyed: transfers still running on worker threads while the process exits keep asking for it.
    static auto& store = *new std::shared_ptr<CookieStore>();
    std::lock_guard lock(mutex);
    const std::string file = fnd::Paths::join(fnd::Paths::join(fnd::Paths::libraryFolder(), "Cookies"), "Cookies.json");
    // The path is worked out on each call, so a changed library folder brings a new store for the
    // new file; holders of the earlier store keep it through their pointer.
    if (!store || store->filePath() != file)
        store = create(file);
    return store;
}

std::shared_ptr<CookieStore> CookieStore::create(std::string filePath) {
    return std::shared_ptr<CookieStore>(new CookieStore(std::move(filePath)));
}

CookieStore::CookieStore(std::string filePath) : m_filePath(std::move(filePath)) {
    std::lock_guard lock(m_mutex);
    loadLocked();
}

std::vector<Cookie> CookieStore::cookies() const {
    std::lock_guard lock(m_mutex);
    const fnd::TimeInterval now = fnd::now();
    std::vector<Cookie> all;
    for (const auto& entry : m_entries)
        if (!entry.cookie.isExpired(now))
            all.push_back(entry.cookie);
    return all;
}

std::vector<Cookie> CookieStore::matchingLocked(std::string_view url, bool includeHttpOnly) const {
    const auto parsed = fnd::Url::urlWithString(url);
    if (!parsed || !isHttp(*parsed))
        return {};
    const fnd::TimeInterval now = fnd::now();
    // The pointers lead into m_entries, so they hold only while the lock is kept and nothing is
    // added or erased; the result is copies for that reason.
    std::vector<const Entry*> found;
    for (const auto& entry : m_entries)
        if (!entry.cookie.isExpired(now) && entry.cookie.matchesUrl(*parsed) &&
            (includeHttpOnly || !entry.cookie.httpOnly))
            found.push_back(&entry);
    // Longer paths come first, then earlier order numbers: "/a/b" with order 7 precedes "/a" with
    // order 2, and that precedes "/a" with order 5.
    std::stable_sort(found.begin(), found.end(), [](const Entry* a, const Entry* b) {
        if (a->cookie.path.size() != b->cookie.path.size())
            return a->cookie.path.size() > b->cookie.path.size();
        return a->order < b->order;
    });
    std::vector<Cookie> cookies;
    for (const Entry* entry : found)
        cookies.push_back(entry->cookie);
    return cookies;
}

std::vector<Cookie> CookieStore::cookiesForUrl(std::string_view url) const {
    std::lock_guard lock(m_mutex);
    return matchingLocked(url, true);
}

namespace {
std::string joinedPairs(const std::vector<Cookie>& cookies) {
    std::string text;
    for (const auto& cookie : cookies) {
        if (!text.empty())
            text += "; ";
        text += cookie.name + "=" + cookie.value;
    }
    return text;
}
} // namespace

std::optional<std::string> CookieStore::cookieHeaderForUrl(std::string_view url) const {
    std::lock_guard lock(m_mutex);
    const auto cookies = matchingLocked(url, true);
    if (cookies.empty())
        return std::nullopt;
    return joinedPairs(cookies);
}

std::string CookieStore::scriptCookieText(std::string_view url) const {
    std::lock_guard lock(m_mutex);
    return joinedPairs(matchingLocked(url, false));
}

bool CookieStore::setCookie(Cookie cookie) {
    std::lock_guard lock(m_mutex);
    // Read before the cookie is moved away. A cookie with a past expiry counts as lasting too, so
    // a deletion also reaches the file.
    const bool lasting = !cookie.isSessionOnly();
    const bool stored = setLocked(std::move(cookie));
    if (stored && lasting)
        saveLocked();
    return stored;
}

// Returns false for a refused cookie alone; true also covers a deletion that found nothing to
// delete.
bool CookieStore::setLocked(Cookie cookie) {
    if (cookie.name.empty() || cookie.domain.empty() || cookie.name.size() + cookie.value.size() > kMaxCookieBytes)
        return false;
    // Whatever goes into a Cookie field must not be able to break its line or split its pairs; blanks and
    // tabs inside a name or value do neither.
    const auto unsafe = [](std::string_view text, std::string_view more) {
        return std::any_of(text.begin(), text.end(), [more](unsigned char c) {
            return (c < 0x20 && c != '\t') || c == 0x7f || more.find(static_cast<char>(c)) != std::string_view::npos;
        });
    };
    // A name may not hold "=" because fromSetCookie splits a pair at its first one; a value may:
    // "a=b=c" reads as name a, value b=c.
    if (unsafe(cookie.name, "=;") || unsafe(cookie.value, ";") || unsafe(cookie.domain, "; /\t") || unsafe(cookie.path, ";"))
        return false;
    if (!cookie.path.starts_with('/'))
        cookie.path = "/";
    const fnd::TimeInterval now = fnd::now();
    // Runs before the search, because erasing would invalidate the iterator, and before the counts
    // below, so that expired cookies do not push out live ones.
    removeExpiredLocked(now);
    auto same = std::find_if(m_entries.begin(), m_entries.end(),
                             [&](const Entry& entry) { return entry.cookie.sameIdentity(cookie); });
    if (cookie.isExpired(now)) {
        if (same != m_entries.end())
            m_entries.erase(same);
        return true;
    }
    if (same != m_entries.end()) {
        same->cookie = std::move(cookie); // keeps its place in the sending order
        return true;
    }
    // Full: the oldest cookie of the domain (or of the whole store) makes room.
    const std::string domain = cookie.domain;
    const auto ofDomain = std::count_if(m_entries.begin(), m_entries.end(),
                                        [&](const Entry& entry) { return entry.cookie.domain == domain; });
    // Entries are appended with growing order numbers and replaced in place, so the first match is
    // the oldest. Erasing one also shrinks the whole store by one, so the second limit needs no
    // check then. The domain is compared as text: ".example.com" and "example.com" are counted
    // apart.
    if (static_cast<std::size_t>(ofDomain) >= kMaxCookiesPerDomain) {
        m_entries.erase(std::find_if(m_entries.begin(), m_entries.end(),
                                     [&](const Entry& entry) { return entry.cookie.domain == domain; }));
    } else if (m_entries.size() >= kMaxCookies) {
        m_entries.erase(m_entries.begin());
    }
    m_entries.push_back({std::move(cookie), m_nextOrder++});
    return true;
}

void CookieStore::deleteCookie(const Cookie& cookie) {
    std::lock_guard lock(m_mutex);
    const auto removed = std::erase_if(m_entries, [&](const Entry& entry) { return entry.cookie.sameIdentity(cookie); });
    if (removed > 0)
        saveLocked();
}

void CookieStore::removeAllCookies() {
    std::lock_guard lock(m_mutex);
    m_entries.clear();
    // An existing file is rewritten with an empty list, so the cookies do not come back at the
    // next load; without a file none is made.
    saveLocked();
}

void CookieStore::setCookiesFromResponse(const HttpHeaders& headers, std::string_view url) {
    const auto parsed = fnd::Url::urlWithString(url);
    if (!parsed || !isHttp(*parsed))
        return;
    // One lock spans the whole answer, so no other thread sees half of its cookies.
    std::lock_guard lock(m_mutex);
    const fnd::TimeInterval now = fnd::now();
    bool lastingChange = false;
    for (const auto& field : headers.values("Set-Cookie")) {
        auto cookie = Cookie::fromSetCookie(field, *parsed, now);
        if (!cookie) {
            fnd::logText(fnd::LogLevel::Info, kLogCategory, "a cookie of an answer was refused");
            continue;
        }
        // Over plain http a cookie is skipped if it asks for the secure flag or if its namesake in
        // the store has it, so that an unencrypted answer cannot overwrite a secure cookie.
        if (!equalsIgnoringCase(parsed->scheme(), "https") && replacesSecureLocked(*cookie)) {
            fnd::logText(fnd::LogLevel::Info, kLogCategory, "a plain http answer may not set a secure cookie");
            continue;
        }
        lastingChange |= !cookie->isSessionOnly() || cookie->isExpired(now);
        setLocked(std::move(*cookie));
    }
    if (lastingChange)
        saveLocked();
}

bool CookieStore::setCookieFromScript(std::string_view text, std::string_view url) {
    const auto parsed = fnd::Url::urlWithString(url);
    if (!parsed || !isHttp(*parsed))
        return false;
    std::lock_guard lock(m_mutex);
    const fnd::TimeInterval now = fnd::now();
    auto cookie = Cookie::fromSetCookie(text, *parsed, now);
    if (!cookie || cookie->httpOnly)
        return false;
    // Scripts cannot read httpOnly cookies through scriptCookieText, and here they cannot replace
    // or delete one either: a script cookie of the same name, domain and path is refused, even
    // with a past expiry.
    const bool shadowsHttpOnly = std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
        return entry.cookie.httpOnly && entry.cookie.sameIdentity(*cookie);
    });
    if (shadowsHttpOnly || (!equalsIgnoringCase(parsed->scheme(), "https") && replacesSecureLocked(*cookie)))
        return false;
    const bool lasting = !cookie->isSessionOnly() || cookie->isExpired(now);
    setLocked(std::move(*cookie));
    if (lasting)
        saveLocked();
    return true;
}

// A secure cookie, or one that would replace a secure cookie of the same name, domain and path.
bool CookieStore::replacesSecureLocked(const Cookie& cookie) const {
    return cookie.secure || std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
               return entry.cookie.secure && entry.cookie.sameIdentity(cookie);
           });
}

void CookieStore::removeExpiredLocked(fnd::TimeInterval now) {
    std::erase_if(m_entries, [now](const Entry& entry) { return entry.cookie.isExpired(now); });
}

void CookieStore::loadLocked() {
    if (m_filePath.empty() || !fnd::fileExists(m_filePath))
        return;
    auto text = fnd::readFile(m_filePath);
    // A failed read is turned into a failed document, so one test covers an unreadable file,
    // broken JSON and another version; document is dereferenced only after it is known to hold a
    // value.
    const auto document = text ? fnd::Json::parse(*text) : fnd::Result<fnd::Value>(text.error());
    if (!document || (*document)["version"].intValue() != kFileVersion) {
        // A damaged or foreign file is set aside rather than overwritten, and the store starts empty.
        fnd::logText(fnd::LogLevel::Warning, kLogCategory, "the cookie file could not be read; starting empty");
        std::error_code ignored;
        std::filesystem::rename(m_filePath, m_filePath + ".damaged", ignored);
        return;
    }
    const fnd::TimeInterval now = fnd::now();
    if (const auto* list = (*document)["cookies"].getArray()) {
        // Going through setLocked applies the usual checks and limits to the file's contents.
        // Order numbers are given anew in list order, which is the order saveLocked wrote, so ties
        // between equally long paths sort as before.
        for (const auto& value : *list) {
            auto cookie = fromValue(value);
            if (cookie && !cookie->isExpired(now))
                setLocked(std::move(*cookie));
        }
    }
}

void CookieStore::saveLocked() const {
    if (m_filePath.empty())
        return;
    fnd::Array list;
    for (const auto& entry : m_entries)
        if (!entry.cookie.isSessionOnly())
            list.push_back(toValue(entry.cookie));
    if (list.empty() && !fnd::fileExists(m_filePath))
        return; // nothing lasting to keep: no file is made for it
    const fnd::Value document(fnd::Dictionary{{"version", kFileVersion}, {"cookies", fnd::Value(std::move(list))}});
    const std::string folder = std::filesystem::path(m_filePath).parent_path().string();
    fnd::Status status = fnd::createDirectory(folder);
    // The write is tried only once the folder is there, and status keeps whichever failure came
    // first. A failure is just logged: memory keeps the cookies and callers are not told.
    if (status)
        status = fnd::writeFileAtomically(m_filePath, fnd::Json::write(document));
    if (!status)
        fnd::logText(fnd::LogLevel::Warning, kLogCategory, "the cookie file could not be written: " + status.error().message);
}

} // namespace net
