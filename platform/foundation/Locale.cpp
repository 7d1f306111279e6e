#include "platform/foundation/Locale.h"

#include "platform/foundation/internal/IcuLibrary.h"

#include <mutex>
#include <optional>

namespace fnd {
namespace {

std::mutex& currentMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<Locale>& currentOverride() {
    static std::optional<Locale> locale;
    return locale;
}

}  // namespace

Locale Locale::systemLocale() {
    // ICU's default locale comes from the environment unless someone set it; this module never does. Without
    // ICU, the root locale.
    const IcuCommon* icu = findIcuCommon();
    return Locale(icu ? icu->uloc_getDefault() : "");
}

Locale Locale::currentLocale() {
    {
        std::lock_guard lock(currentMutex());
        if (currentOverride()) return *currentOverride();
    }
    return systemLocale();
}

void Locale::setCurrentLocale(const Locale& locale) {
    std::lock_guard lock(currentMutex());
    currentOverride() = locale;
}

void Locale::resetCurrentLocale() {
    std::lock_guard lock(currentMutex());
    currentOverride().reset();
}

}  // namespace fnd
