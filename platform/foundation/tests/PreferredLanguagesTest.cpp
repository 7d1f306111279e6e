/*
 * Checks where the list of preferred languages comes from: a list set by the program wins over the
 * LANGUAGE variable, and the current locale answers when neither names a language.
 */
#include "platform/foundation/PreferredLanguages.h"

#include "platform/foundation/Locale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Each case sets LANGUAGE (or unsets it) and puts the process's value back afterwards.
class PreferredLanguagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* value = std::getenv("LANGUAGE"))
            m_saved = value;
        // Fixes the fallback, so the cases without a usable LANGUAGE expect "zh-CN" on every
        // machine.
        fnd::Locale::setCurrentLocale(fnd::Locale("zh_CN"));
    }
    void TearDown() override {
        if (m_saved)
            setenv("LANGUAGE", m_saved->c_str(), 1);
        else
            unsetenv("LANGUAGE");
        fnd::resetPreferredLanguages();
        fnd::Locale::resetCurrentLocale();
    }

private:
    // Empty when the variable was unset, which TearDown keeps apart from an empty value. It holds
    // a copy because setenv may invalidate the pointer from getenv.
    std::optional<std::string> m_saved;
};

TEST_F(PreferredLanguagesTest, FromTheSetListTheEnvironmentOrTheCurrentLocale) {
    struct Case {
        const char* language;  // nullptr: unset
        std::vector<std::string> expected;
    };
    // In the first case the encoding and the "@euro" modifier are cut off, "_" becomes "-", and
    // the empty entry and "C" are skipped.
    const Case cases[] = {
        {"zh_TW.UTF-8:en_US@euro::C:en", {"zh-TW", "en-US", "en"}},
        {"", {"zh-CN"}},
        {"C:POSIX", {"zh-CN"}},
        {nullptr, {"zh-CN"}},
    };
    for (const Case& c : cases) {
        if (c.language)
            setenv("LANGUAGE", c.language, 1);
        else
            unsetenv("LANGUAGE");
        EXPECT_EQ(fnd::preferredLanguages(), c.expected) << (c.language ? c.language : "(unset)");
    }
    fnd::setPreferredLanguages({"de", "fr-CA"});
    EXPECT_EQ(fnd::preferredLanguages(), (std::vector<std::string>{"de", "fr-CA"}));
}

}  // namespace
