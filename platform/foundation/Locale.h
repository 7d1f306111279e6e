#pragma once
// A locale by its identifier ("zh_CN", "en_US_POSIX"), and the process's current locale, which date
// formatters take when none is given. The current locale is the system's until a test or the
// application sets another.

#include <string>

namespace fnd {

class Locale {
public:
    explicit Locale(std::string identifier) : m_identifier(std::move(identifier)) {}

    // From the environment (LANG, LC_ALL, ...).
    static Locale systemLocale();
    static Locale currentLocale();
    static void setCurrentLocale(const Locale& locale);
    // Back to the system's locale.
    static void resetCurrentLocale();

    const std::string& identifier() const { return m_identifier; }
    bool operator==(const Locale&) const = default;

private:
    std::string m_identifier;
};

}  // namespace fnd
