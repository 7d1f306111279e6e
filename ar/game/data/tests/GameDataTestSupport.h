#pragma once
// The game data tests' fixture: a fresh application folder and bundle (with the museum template when a
// test asks for it), Shanghai time, a keychain of its own, Wi-Fi, and the game's classes registered; and a
// recorder of the notifications of given names.

#include "ar/game/data/GameDataClasses.h"
#include "core/RYX.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/TimeZone.h"
#include "platform/net/Reachability.h"
#include "platform/security/Keychain.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace gametest {

class GameDataTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        fnd::TimeZone::setDefaultTimeZone(*fnd::TimeZone::timeZoneWithName("Asia/Shanghai"));
        fnd::Locale::setCurrentLocale(fnd::Locale("zh_CN"));
        net::Reachability::setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        sec::Keychain::configureDefault(fnd::Paths::libraryFolder(), fnd::Paths::join(temporaryFolder(), "key"));
        zm::ar::registerGameDataClasses();
        zm::RYX::clearSession();
    }
    void TearDown() override {
        zm::RYX::clearSession();
        net::Reachability::setStatusForTesting(std::nullopt);
        AppTest::TearDown();
        fnd::TimeZone::resetDefaultTimeZone();
        fnd::Locale::resetCurrentLocale();
    }

    // The template the build made, in this test's bundle.
    void installMuseumTemplate() {
        const auto bytes = fnd::readFile(zmtest::sourceDir() + "/resources/fvSqliteTemplate.sqlite");
        ASSERT_TRUE(bytes.ok()) << "the build makes resources/fvSqliteTemplate.sqlite";
        writeBundleFile("fvSqliteTemplate.sqlite", *bytes);
    }
};

// The notifications of the given names, in the order posted.
class NotificationLog {
public:
    explicit NotificationLog(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            fnd::NotificationCenter::defaultCenter().addObserver(m_owner, name, nullptr, [this](const fnd::Notification& n) {
                m_heard.push_back(n);
            });
    }
    ~NotificationLog() { fnd::NotificationCenter::defaultCenter().removeObserver(m_owner.get()); }

    const std::vector<fnd::Notification>& heard() const { return m_heard; }
    std::size_t count(const std::string& name) const {
        std::size_t n = 0;
        for (const fnd::Notification& notification : m_heard)
            n += notification.name == name ? 1 : 0;
        return n;
    }
    const fnd::Notification* last(const std::string& name) const {
        for (auto it = m_heard.rbegin(); it != m_heard.rend(); ++it)
            if (it->name == name)
                return &*it;
        return nullptr;
    }

private:
    std::shared_ptr<int> m_owner = std::make_shared<int>(0);
    std::vector<fnd::Notification> m_heard;
};

}  // namespace gametest
