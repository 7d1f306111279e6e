/*
 * Parses, checks, composes and resolves URLs. Text is cut into UrlParts by parse(), which checks
 * the characters of each part and brings the host of a network scheme into one canonical form; a
 * Url then holds the parts together with the string composed from them. Parts that come from a
 * caller or from resolving a reference go through urlWithParts(), which composes them and parses
 * the result again, accepting them only if the same parts come back. Escapes stay as written in
 * the parts, except in a network host, which is decoded; query items are unescaped only when they
 * are asked for.
 */
#include "platform/foundation/Url.h"

#include "platform/foundation/PercentEscaping.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace fnd {
namespace {

// These tests use plain ASCII ranges, so they do not depend on the locale and bytes of non-ASCII
// characters fail them all.
bool isAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool urlIsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return urlIsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
bool urlIsUnreserved(char c) {
    return isAlpha(c) || urlIsDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelim(char c) {
    return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

// True when every character is unreserved, a sub-delimiter, one of extra, or part of a %XX escape.
bool isEscapedText(std::string_view text, std::string_view extra) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // The remaining length counts the '%' itself, so "%4" at the end of the text is
            // refused before text[i + 2] is read.
            if (text.size() - i < 3 || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
            i += 2;
        } else if (!urlIsUnreserved(c) && !isSubDelim(c) && extra.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

bool isScheme(std::string_view text) {
    if (text.empty() || !isAlpha(text[0])) return false;
    for (const char c : text) {
        if (!isAlpha(c) && !urlIsDigit(c) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

// "[...]" holding an IPv6 address (hex digits, ':' and '.'), with at least one ':'.
bool isIpLiteral(std::string_view text) {
    // The shortest literal is "[::]". This checks the shape only: "[:::]" passes here and is
    // refused by ipv6Pieces(), which runs for network schemes alone.
    if (text.size() < 4 || text.front() != '[' || text.back() != ']') return false;
    const std::string_view inner = text.substr(1, text.size() - 2);
    if (inner.find(':') == std::string_view::npos) return false;
    for (const char c : inner) {
        if (!isHex(c) && c != ':' && c != '.') return false;
    }
    return true;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts are needed because std::tolower is undefined for negative char values.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The schemes whose host names a machine (the URL standard's special schemes).
bool isNetworkScheme(std::string_view scheme) {
    for (const std::string_view special : {"http", "https", "ws", "wss", "ftp", "file"})
        if (equalsNoCase(scheme, special)) return true;
    return false;
}

// One number of an IPv4 host: decimal, "0x" hexadecimal or "0" octal, as the URL standard reads it.
std::optional<std::uint64_t> ipv4Number(std::string_view text) {
    int base = 10;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() >= 2 && text[0] == '0') {
        // The leading zero switches to octal, so "010" is 8 and "08" is refused for its digit. A
        // lone "0" is too short for this branch and is read as decimal.
        base = 8;
        text.remove_prefix(1);
    } else if (text.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        if (digit >= base) return std::nullopt;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        // Checked after each digit, so value is below 2^32 before each multiplication and cannot
        // overflow, however long the text is.
        if (value > 0xffffffffULL) return std::nullopt;
    }
    return value;
}

// A last label that makes the host an IPv4 address: digits only, or "0x" and hexadecimal digits.
bool endsInNumber(std::string_view host) {
    // Only the last label decides. A host such as "foo.1" therefore has to be an IPv4 address and
    // is refused by canonicalIpv4(), rather than being taken as a name.
    const std::size_t dot = host.rfind('.');
    const std::string_view last = dot == std::string_view::npos ? host : host.substr(dot + 1);
    if (!last.empty() && std::all_of(last.begin(), last.end(), urlIsDigit)) return true;
    return last.size() >= 2 && last[0] == '0' && (last[1] == 'x' || last[1] == 'X') &&
           std::all_of(last.begin() + 2, last.end(), isHex);
}

// "a.b.c.d" of one to four numbers, the last filling the bytes the others leave.
std::optional<std::string> canonicalIpv4(std::string_view host) {
    std::vector<std::uint64_t> numbers;
    while (true) {
        const std::size_t dot = host.find('.');
        const auto number = ipv4Number(host.substr(0, dot));
        // An empty label gives no number, and a fifth number is refused here before it is stored.
        if (!number || numbers.size() == 4) return std::nullopt;
        numbers.push_back(*number);
        if (dot == std::string_view::npos) break;
        host.remove_prefix(dot + 1);
    }
    std::uint64_t address = 0;
    // Each number but the last fills one byte, from the highest down.
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255) return std::nullopt;
        address |= numbers[i] << (8 * (3 - i));
    }
    const std::uint64_t last = numbers.back();
    if (last >= (1ULL << (8 * (5 - numbers.size())))) return std::nullopt;
    address |= last;
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 255) + "." +
           std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

// The eight pieces of an IPv6 address in text (RFC 4291: "::" once, a dotted IPv4 address at the end).
std::optional<std::array<std::uint16_t, 8>> ipv6Pieces(std::string_view text) {
    // Pieces are collected from the left without gaps, and compressAt remembers how many stood
    // before the "::". The zeros are put in only at the end, when the number of pieces after it is
    // known.
    std::array<std::uint16_t, 8> pieces{};
    std::size_t count = 0;
    std::optional<std::size_t> compressAt;
    if (text.starts_with("::")) {
        compressAt = 0;
        text.remove_prefix(2);
    } else if (text.starts_with(':')) {
        return std::nullopt;
    }
    while (!text.empty()) {
        if (count == 8) return std::nullopt;
        const std::size_t colon = text.find(':');
        const std::string_view piece = text.substr(0, colon);
        if (piece.find('.') != std::string_view::npos) {
            // The last 32 bits as a dotted address: four decimal numbers only.
            if (colon != std::string_view::npos || count > 6) return std::nullopt;
            std::size_t dots = 0;
            for (const char c : piece)
                if (c == '.') ++dots;
                else if (!urlIsDigit(c)) return std::nullopt;
            const auto v4 = dots == 3 ? canonicalIpv4(piece) : std::nullopt;
            if (!v4 || *v4 != piece) return std::nullopt;  // no octal or short forms inside brackets
            std::uint32_t address = 0;
            std::size_t at = 0;
            for (int i = 0; i < 4; ++i) {
                // For the last number find() gives npos, so substr() runs to the end of the text;
                // at is not used after that.
                const std::size_t end = v4->find('.', at);
                address = (address << 8) | static_cast<std::uint32_t>(std::stoul(v4->substr(at, end - at)));
                at = end + 1;
            }
            pieces[count++] = static_cast<std::uint16_t>(address >> 16);
            pieces[count++] = static_cast<std::uint16_t>(address & 0xffff);
            text = {};
            break;
        }
        if (piece.empty() || piece.size() > 4 || !std::all_of(piece.begin(), piece.end(), isHex)) return std::nullopt;
        pieces[count++] = static_cast<std::uint16_t>(std::stoul(std::string(piece), nullptr, 16));
        if (colon == std::string_view::npos) break;
        text.remove_prefix(colon + 1);
        // The separator is already gone, so another ':' here means "::". It may come only once,
        // and text may end right after it, as in "1::".
        if (text.starts_with(':')) {
            if (compressAt) return std::nullopt;
            compressAt = count;
            text.remove_prefix(1);
        } else if (text.empty()) {
            return std::nullopt;  // a trailing single ':'
        }
    }
    if (compressAt) {
        // A "::" has to stand for at least one zero piece, so eight written pieces leave no place
        // for it.
        if (count == 8) return std::nullopt;
        std::array<std::uint16_t, 8> spread{};
        // The pieces after the "::" move to the end and the gap stays zero. For "2001:db8::1",
        // count is 3 and compressAt 2, so the one tail piece goes to spread[7].
        const std::size_t tail = count - *compressAt;
        for (std::size_t i = 0; i < *compressAt; ++i) spread[i] = pieces[i];
        for (std::size_t i = 0; i < tail; ++i) spread[8 - tail + i] = pieces[*compressAt + i];
        return spread;
    }
    if (count != 8) return std::nullopt;
    return pieces;
}

// Lower-case hexadecimal pieces, the first longest run of two or more zero pieces written "::".
std::string ipv6Text(const std::array<std::uint16_t, 8>& pieces) {
    // A start of 8 means no run was found. Beginning with length 1 keeps a single zero piece from
    // being shortened, and the strict comparison below keeps the first of equally long runs.
    std::size_t bestStart = 8, bestLength = 1;
    for (std::size_t i = 0; i < 8;) {
        std::size_t j = i;
        while (j < 8 && pieces[j] == 0) ++j;
        if (j - i > bestLength) {
            bestStart = i;
            bestLength = j - i;
        }
        i = j == i ? i + 1 : j;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out = "[";
    for (std::size_t i = 0; i < 8; ++i) {
        if (i == bestStart) {
            out += "::";
            // The loop's own ++i steps over the last piece of the run. 1:0:0:2:0:0:0:3 has its
            // longest run at 4 with length 3, so writing goes on at piece 7 and gives
            // "[1:0:0:2::3]".
            i += bestLength - 1;
            continue;
        }
        // No separator is added right after the "[" or after "::", which already ends in a colon.
        if (out.size() > 1 && out.back() != ':') out += ':';
        std::string piece;
        // Digits are taken from the low end and inserted in front. The test comes after the
        // insertion, so a zero piece is still written as "0".
        for (std::uint16_t value = pieces[i];; value = static_cast<std::uint16_t>(value >> 4)) {
            piece.insert(piece.begin(), kDigits[value & 15]);
            if (value < 16) break;
        }
        out += piece;
    }
    return out + "]";
}

// The host of a network scheme as the connection reads it: escapes decoded, ASCII lower case, one trailing
// dot dropped, numeric IPv4 forms ("0x7f.1", "2130706433") and IPv6 written in their one canonical way.
// None for a host that two readers could take apart: empty labels, characters outside letters, digits,
// "-", "_" and ".", non-ASCII names, numbers that are no IPv4 address.
std::optional<std::string> canonicalHost(std::string_view written, std::string_view scheme) {
    if (written.starts_with('[')) {
        const auto pieces = ipv6Pieces(written.substr(1, written.size() - 2));
        return pieces ? std::optional(ipv6Text(*pieces)) : std::nullopt;
    }
    // Decoding comes before the character check, so "%2e" counts as a dot in the label checks, and
    // an escaped '/' or '@' is refused like a plain one.
    auto decoded = percentUnescapeBytes(written);
    if (!decoded) return std::nullopt;
    std::string host = std::move(*decoded);
    if (host.empty()) return equalsNoCase(scheme, "file") ? std::optional(host) : std::nullopt;
    for (char& c : host) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        else if (!((c >= 'a' && c <= 'z') || urlIsDigit(c) || c == '-' || c == '_' || c == '.')) return std::nullopt;
    }
    // One trailing dot goes, so "example.com." equals "example.com". A lone "." is kept and "a.."
    // becomes "a.", and the next line refuses both.
    if (host.size() > 1 && host.back() == '.') host.pop_back();
    if (host.front() == '.' || host.back() == '.' || host.find("..") != std::string::npos) return std::nullopt;
    if (endsInNumber(host)) return canonicalIpv4(host);
    return host;
}

// The parts with the host of a network scheme in its canonical form; false when it has none.
bool canonicaliseHost(UrlParts& parts) {
    // Other schemes keep their host as written. So does a reference without a scheme ("//Host/x"):
    // its host becomes canonical only once resolve() has given it the base's scheme and calls
    // urlWithParts().
    if (!parts.host || !isNetworkScheme(parts.scheme)) return true;
    auto host = canonicalHost(*parts.host, parts.scheme);
    if (!host) return false;
    parts.host = std::move(*host);
    return true;
}

// Splits "user:password@host:port". The user, password and port are set only if present; the host
// is always set on success, possibly to an empty text.
bool parseAuthority(std::string_view authority, UrlParts& parts) {
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view userinfo = authority.substr(0, at);
        // '@' is not among the allowed characters, so an authority with two of them fails here.
        // The first ':' ends the user, and later ones belong to the password.
        if (!isEscapedText(userinfo, ":")) return false;
        const std::size_t colon = userinfo.find(':');
        parts.user = std::string(userinfo.substr(0, colon));
        if (colon != std::string_view::npos) parts.password = std::string(userinfo.substr(colon + 1));
        authority.remove_prefix(at + 1);
    }
    std::string_view host = authority;
    std::optional<std::string_view> port;
    // An address in brackets contains colons itself, so the port is looked for only after the "]".
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = authority.substr(0, close + 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return false;
            port = rest.substr(1);
        }
        if (!isIpLiteral(host)) return false;
    } else {
        const std::size_t colon = authority.rfind(':');
        if (colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            port = authority.substr(colon + 1);
        }
        // ':' is not allowed in the host, so "a:b:80" fails, and so does an IPv6 address without
        // brackets.
        if (!isEscapedText(host, "")) return false;
    }
    parts.host = std::string(host);
    // An empty port, as in "host:", leaves parts.port unset, and the composed string drops the
    // colon.
    if (port && !port->empty()) {
        // Five digits at most keep value within int. Leading zeros count towards the five but are
        // lost in the number: "00080" is port 80.
        if (port->size() > 5) return false;
        int value = 0;
        for (const char c : *port) {
            if (!urlIsDigit(c))
                return false;
            value = value * 10 + (c - '0');
        }
        if (value > 65535) return false;
        parts.port = value;
    } else if (port) {
        for (const char c : *port) {
            if (!urlIsDigit(c))
                return false;
        }
    }
    return true;
}

// Cuts from the outside in: the fragment first, since it may contain '?', then the query, since
// both may contain ':' and '/', and then the scheme, authority and path. The scheme has to be
// stored before the authority is read, because canonicaliseHost() depends on it.
std::optional<UrlParts> parse(std::string_view text) {
    UrlParts parts;
    const std::size_t hash = text.find('#');
    if (hash != std::string_view::npos) {
        const std::string_view fragment = text.substr(hash + 1);
        if (!isEscapedText(fragment, ":@/?")) return std::nullopt;
        parts.fragment = std::string(fragment);
        text = text.substr(0, hash);
    }
    const std::size_t question = text.find('?');
    if (question != std::string_view::npos) {
        const std::string_view query = text.substr(question + 1);
        if (!isEscapedText(query, ":@/?")) return std::nullopt;
        parts.query = std::string(query);
        text = text.substr(0, question);
    }
    const std::size_t colon = text.find(':');
    // A colon ends a scheme only if no '/' comes before it, so "a/b:c" is a path. With no slash
    // before it the text must be a valid scheme: "1a:b" is refused, not taken as a path.
    if (colon != std::string_view::npos && text.substr(0, colon).find('/') == std::string_view::npos) {
        if (!isScheme(text.substr(0, colon))) return std::nullopt;
        parts.scheme = std::string(text.substr(0, colon));
        text.remove_prefix(colon + 1);
    }
    if (text.starts_with("//")) {
        text.remove_prefix(2);
        const std::size_t slash = text.find('/');
        if (!parseAuthority(text.substr(0, slash), parts) || !canonicaliseHost(parts)) return std::nullopt;
        // The path keeps its leading '/'. With an authority it is therefore either empty or starts
        // with a slash.
        text = slash == std::string_view::npos ? std::string_view() : text.substr(slash);
    }
    if (!isEscapedText(text, ":@/")) return std::nullopt;
    // A relative reference may not have a ':' in its first segment: it would read as a scheme.
    if (parts.scheme.empty() && !parts.host && text.substr(0, text.find('/')).find(':') != std::string_view::npos)
        return std::nullopt;
    parts.path = std::string(text);
    return parts;
}

// Puts the parts together without checking them. A part that is present but empty still gets its
// mark: an empty query writes "?" and an absent one nothing, which lets urlWithParts() tell the
// two apart.
std::string compose(const UrlParts& parts) {
    std::string out;
    if (!parts.scheme.empty()) out += parts.scheme + ":";
    if (parts.host) {
        out += "//";
        if (parts.user) {
            out += *parts.user;
            if (parts.password) out += ":" + *parts.password;
            out += "@";
        }
        out += *parts.host;
        if (parts.port) out += ":" + std::to_string(*parts.port);
    }
    out += parts.path;
    if (parts.query) out += "?" + *parts.query;
    if (parts.fragment) out += "#" + *parts.fragment;
    return out;
}

// RFC 3986 5.2.4.
std::string removeDotSegments(std::string_view input) {
    // Moves whole segments from input to output, and a ".." takes the last one back off.
    // "/a/b/../c" builds "/a/b", drops "/b" and ends as "/a/c".
    std::string output;
    while (!input.empty()) {
        if (input.starts_with("../")) {
            input.remove_prefix(3);
        } else if (input.starts_with("./")) {
            input.remove_prefix(2);
        } else if (input.starts_with("/./")) {
            input.remove_prefix(2);
        } else if (input == "/.") {
            input = "/";
        } else if (input.starts_with("/../") || input == "/..") {
            // The slash after the dots stays in input as the start of the next segment; "/.." at
            // the very end leaves "/", so the result still names a directory.
            input = input.size() == 3 ? std::string_view("/") : input.substr(3);
            const std::size_t last = output.rfind('/');
            // With nothing left to take back the output just stays empty, so "/../x" gives "/x".
            output.erase(last == std::string::npos ? 0 : last);
        } else if (input == "." || input == "..") {
            input = {};
        } else {
            // The search skips a leading '/', so a segment is copied with the slash before it. At
            // least one character is taken each time, which ends the loop.
            const std::size_t next = input.find('/', input.front() == '/' ? 1 : 0);
            const std::size_t length = next == std::string_view::npos ? input.size() : next;
            output.append(input.substr(0, length));
            input.remove_prefix(length);
        }
    }
    return output;
}

void copyAuthority(const UrlParts& from, UrlParts& to) {
    to.user = from.user;
    to.password = from.password;
    to.host = from.host;
    to.port = from.port;
}

// RFC 3986 5.2.2, strict: a reference with a scheme is taken as it is.
UrlParts resolveParts(const UrlParts& base, const UrlParts& reference) {
    UrlParts target;
    if (!reference.scheme.empty()) {
        target = reference;
        target.path = removeDotSegments(reference.path);
        return target;
    }
    if (reference.host) {
        // User, password, host and port move together, so the base's user and password do not end
        // up with the reference's host.
        copyAuthority(reference, target);
        target.path = removeDotSegments(reference.path);
        target.query = reference.query;
    } else {
        if (reference.path.empty()) {
            target.path = base.path;
            target.query = reference.query ? reference.query : base.query;
        } else {
            if (reference.path.front() == '/') {
                target.path = removeDotSegments(reference.path);
            } else if (base.host && base.path.empty()) {
                target.path = removeDotSegments("/" + reference.path);
            } else {
                const std::size_t slash = base.path.rfind('/');
                // The base's last segment is replaced: everything up to and including its last '/'
                // is kept, or nothing if it has none.
                const std::string merged =
                    (slash == std::string::npos ? std::string() : base.path.substr(0, slash + 1)) + reference.path;
                target.path = removeDotSegments(merged);
            }
            target.query = reference.query;
        }
        copyAuthority(base, target);
    }
    target.scheme = base.scheme;
    target.fragment = reference.fragment;
    return target;
}

}  // namespace

// The string is composed from m_parts, not from parts, which has been moved from by then; m_parts
// must therefore be declared before m_string.
Url::Url(UrlParts parts) : m_parts(std::move(parts)), m_string(compose(m_parts)) {}

std::optional<Url> Url::urlWithString(std::string_view text) {
    auto parts = parse(text);
    if (!parts) return std::nullopt;
    return Url(std::move(*parts));
}

std::optional<Url> Url::urlWithStringRelativeToUrl(std::string_view text, const Url& base) {
    return base.resolve(text);
}

std::optional<Url> Url::urlWithParts(UrlParts parts) {
    if (!canonicaliseHost(parts)) return std::nullopt;
    // Catches parts that would read differently once written, such as a path "x" after the host
    // "h", which would turn into the host "hx". The host is made canonical first, as parse() does
    // the same and the comparison would otherwise fail.
    auto reread = parse(compose(parts));
    if (!reread || *reread != parts) return std::nullopt;
    return Url(std::move(parts));
}

std::optional<Url> Url::resolve(std::string_view reference) const {
    // Only a URL with a scheme can serve as a base, even if the reference has a scheme of its own.
    if (!hasScheme()) return std::nullopt;
    auto parts = parse(reference);
    if (!parts) return std::nullopt;
    // The result may not read back as itself (a path starting "//" without a host, say): check it.
    return urlWithParts(resolveParts(m_parts, *parts));
}

std::optional<std::vector<QueryItem>> Url::queryItems() const {
    // No query gives an empty list; none is the answer only for a query that cannot be unescaped.
    if (!m_parts.query) return std::vector<QueryItem>{};
    return parseQuery(*m_parts.query);
}

// An empty list removes the query together with its "?", where an empty query text would leave the
// mark.
Url Url::urlWithQueryItems(const std::vector<QueryItem>& items) const {
    UrlParts parts = m_parts;
    if (items.empty())
        parts.query.reset();
    else
        parts.query = queryString(items);
    return Url(std::move(parts));
}

std::string Url::queryString(const std::vector<QueryItem>& items) {
    std::string out;
    for (const QueryItem& item : items) {
        if (!out.empty()) out += '&';
        out += percentEscapeQuery(item.name);
        // The '=' is written even for an empty value, so an item read from "a" comes back as "a=".
        // It also leaves out non-empty after the first item, on which the '&' test above relies.
        out += '=';
        out += percentEscapeQuery(item.value);
    }
    return out;
}

std::optional<std::vector<QueryItem>> Url::parseQuery(std::string_view query) {
    std::vector<QueryItem> items;
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        // Pieces are split at '&' and '=' before unescaping, so an escaped "%26" or "%3D" stays
        // part of its name or value.
        const std::string_view piece = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        // Empty pieces are skipped: "a=1&&b" gives two items, the second with an empty value.
        if (piece.empty()) continue;
        // Only the first '=' separates, so "a=b=c" is the name "a" with the value "b=c".
        const std::size_t eq = piece.find('=');
        auto name = percentUnescape(piece.substr(0, eq));
        auto value = eq == std::string_view::npos ? std::optional<std::string>("") : percentUnescape(piece.substr(eq + 1));
        // One bad piece makes the whole query fail, rather than being left out unnoticed.
        if (!name || !value) return std::nullopt;
        items.push_back({std::move(*name), std::move(*value)});
    }
    return items;
}

}  // namespace fnd
