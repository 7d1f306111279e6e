/*
 * Measures and hashes text, reads the language and region out of the current locale identifier,
 * and offers a few general helpers. The two locale getters share one splitter and differ in which
 * part they pick. The stopwatch keeps one start time for the whole process, so a second start
 * replaces the first.
 */
#include "messaging/services/KitHelpers.h"

#include "messaging/services/Utils.h"
#include "platform/foundation/Device.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/security/Digest.h"

#include <atomic>
#include <chrono>
#include <vector>

namespace zm::msg {

namespace text {

double heightWithFont(std::string_view text, const gfx::Font& font, int width) {
    return gfx::layoutText(text, font, gfx::Size{static_cast<double>(width), 0}, gfx::LineBreakMode::TailTruncation)
        .size.height;
}

// With an ascender of 15 and a descender of -4 the divisor is 15 + 4 + 1 = 20, so a height of 60
// gives 3 lines and one of 59 gives 2.
int numberOfLinesWithFont(std::string_view text, const gfx::Font& font, int width) {
    return static_cast<int>(heightWithFont(text, font, width) / (font.ascender() - font.descender() + 1));
}

double widthWithFont(std::string_view text, const gfx::Font& font) { return gfx::sizeWithFont(text, font).width; }

std::string md5(std::string_view text) { return sec::md5Hex(text); }

}  // namespace text

namespace {

// The parts of a locale identifier: language, then an optional four-letter script, then the region.
std::vector<std::string> localeParts() {
    std::vector<std::string> parts;
    std::string part;
    // The added "_" closes the last part, so the list has at least one entry, possibly empty.
    // "zh_Hans_CN" gives zh, Hans, CN; "en_US.UTF-8" stops at the dot with en, US.
    for (char c : fnd::Locale::currentLocale().identifier() + "_") {
        if (c == '_' || c == '-' || c == '.' || c == '@') {
            parts.push_back(part);
            part.clear();
            if (c == '.' || c == '@') break;  // an encoding or modifier ends the codes
        } else {
            part += c;
        }
    }
    return parts;
}

}  // namespace

std::string LocaleUtils::getCountryCode() {
    const auto parts = localeParts();
    // Starts after the language and skips four-letter scripts: "zh_Hans_CN" gives "CN", while
    // "zh_Hans" and "en" give "".
    for (std::size_t i = 1; i < parts.size(); ++i)
        if (parts[i].size() != 4) return parts[i];
    return {};
}

std::string LocaleUtils::getLanguageCode() {
    const auto parts = localeParts();
    std::string code = parts.empty() ? std::string() : parts.front();
    // "C" and "POSIX" are the names of the neutral locale, not languages.
    if (code == "C" || code == "POSIX") code.clear();
    fnd::logFormat(fnd::LogLevel::Debug, "msg.locale", "Language Code is %@", code);
    return code;
}

std::optional<std::string> CommomFunction::generateUUID() { return Utils::createUUID(); }

bool CommomFunction::isHighResolutionDevice() {
    return fnd::Device::compareVersions(fnd::Device::current().systemVersion(), "4.0") >= 0;
}

std::string CommomFunction::imageName(const std::string& name) {
    return isHighResolutionDevice() ? name : name + ".png";
}

namespace {
// Atomic, so start and end may be called on different threads.
std::atomic<std::int64_t> g_countStart{0};

std::int64_t monotonicNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

void CommomFunction::IFQCountStart() { g_countStart = monotonicNanoseconds(); }

std::uint64_t CommomFunction::IFQCountEnd() {
    return static_cast<std::uint64_t>(monotonicNanoseconds() - g_countStart.load());
}

}  // namespace zm::msg
