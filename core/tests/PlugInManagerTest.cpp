/*
 * Exercises the static table that maps a URL scheme to a controller class, and the opening of URLs
 * through it. Opening looks up the scheme, makes a new controller and, if that controller has the
 * plug-in hooks, hands it the target and the URL. The fixture makes the test classes known to the
 * runtime by name and empties the table before and after each test, because its entries would
 * otherwise carry over from one test to the next.
 */
#include "core/PlugInManager.h"

#include "core/PluginCategory.h"

#include "platform/foundation/Log.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/ViewController.h"

#include <gtest/gtest.h>

namespace {

using zm::PlugInManager;

// Implements the hooks and keeps what it was handed, so a test can compare the target, the URL and
// one query value with what it opened.
class RouteLoginController : public ui::ViewController, public zm::PluginCategory {
public:
    friend struct ui::Access;
    static rt::Ref<RouteLoginController> create() { return ui::makeRef<RouteLoginController>(); }

    void configureWithTarget(const rt::Ref<rt::Object>& target, const fnd::Url& url) override {
        ++configured;
        m_target = target;
        configuredUrl = url.absoluteString();
        // An absent item list counts as an empty one, so for a URL without a query the loop is
        // skipped and loginSuccessSelector stays empty.
        const auto items = url.queryItems().value_or(std::vector<fnd::QueryItem>{});
        for (const auto& item : items) {
            if (item.name == "loginSuccessSelector")
                loginSuccessSelector = item.value;
        }
    }
    std::vector<std::string> dependedPlugIns() const override { return {"addressSelect", "zmWebView"}; }
    std::optional<std::string> plugInScheme() const override { return "login"; }
    std::string sampleURL() const override { return "login://xxx?loginSuccessSelector=done:"; }

    // Null both when no target was handed over and when the target has since been freed.
    rt::Ref<rt::Object> target() const { return m_target.lock(); }

    int configured = 0;
    std::string configuredUrl;
    std::string loginSuccessSelector;

protected:
    RouteLoginController() = default;

private:
    rt::Weak<rt::Object> m_target;
};

// A controller without the hooks: made, not configured.
class RoutePlainController : public ui::ViewController {
public:
    friend struct ui::Access;
    static rt::Ref<RoutePlainController> create() { return ui::makeRef<RoutePlainController>(); }

protected:
    RoutePlainController() = default;
};

// Derives from the runtime's object but not from ViewController; counting constructions tells
// "refused" apart from "built and then discarded".
struct RouteNotAController : rt::Object {
    static inline int made = 0;
    RouteNotAController() { ++made; }
};

class PlugInManagerTest : public ::testing::Test {
protected:
    // Registering a scheme by class name looks the name up at that moment, so the classes have to
    // be known before a test body runs.
    void SetUp() override {
        ui::registerClasses();
        rt::registerClass<RouteLoginController, ui::ViewController>("RouteLoginController");
        rt::registerClass<RoutePlainController, ui::ViewController>("RoutePlainController");
        rt::registerClass<RouteNotAController>("RouteNotAController");
        PlugInManager::removeAllPluginsForTesting();
    }
    void TearDown() override { PlugInManager::removeAllPluginsForTesting(); }

    static rt::Ref<ui::ViewController> open(std::string_view url, const rt::Ref<rt::Object>& target = nullptr) {
        return PlugInManager::getPluginFromURLTarget(fnd::Url::urlWithString(url), target);
    }
};

// Five registrations leave two entries: an unknown class name, a null class and an empty scheme
// each add nothing.
TEST_F(PlugInManagerTest, RegistersByClassOrNameAndSkipsWhatDoesNotResolve) {
    PlugInManager::registerPluginForScheme("RouteLoginController", "login");
    PlugInManager::registerPluginForScheme(rt::classNamed("RoutePlainController"), "shop");
    PlugInManager::registerPluginForScheme("NoSuchController", "lotteryHall");
    // The cast selects the overload that takes a class instead of a name.
    PlugInManager::registerPluginForScheme(static_cast<const rt::Class*>(nullptr), "itemDetail");
    PlugInManager::registerPluginForScheme("RoutePlainController", "");

    EXPECT_EQ(PlugInManager::registedPlugin(), (std::vector<std::string>{"login", "shop"}));
    EXPECT_EQ(PlugInManager::scheme2ControllerMap().at("login"), rt::classNamed("RouteLoginController"));
    EXPECT_FALSE(open("lotteryHall://xxx"));
    EXPECT_FALSE(open("itemDetail://XXX?itemId=123456"));

    // A later registration replaces the earlier one.
    PlugInManager::registerPluginForScheme("RoutePlainController", "login");
    EXPECT_TRUE(std::dynamic_pointer_cast<RoutePlainController>(open("login://xxx")));
}

TEST_F(PlugInManagerTest, ARouteNamingAnUnregisteredClassWarnsOnceAndIsRemembered) {
    std::vector<std::string> warnings;
    // Keeps warnings alone, so lines of other levels cannot disturb the count.
    fnd::ScopedLogSink sink([&](fnd::LogLevel level, std::string_view, std::string_view text) {
        if (level == fnd::LogLevel::Warning)
            warnings.emplace_back(text);
    });
    PlugInManager::registerPluginForScheme("NoSuchController", "lotteryHall");
    PlugInManager::registerPluginForScheme("NoSuchController", "lotteryHall");  // again: no second line
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("NoSuchController"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("lotteryHall"), std::string::npos) << warnings[0];
    EXPECT_EQ(PlugInManager::missingClassForScheme("lotteryHall"), "NoSuchController");
    EXPECT_FALSE(PlugInManager::missingClassForScheme("shop")) << "never named";

    // Once the scheme has a class, nothing is missing for it.
    PlugInManager::registerPluginForScheme("RoutePlainController", "lotteryHall");
    EXPECT_FALSE(PlugInManager::missingClassForScheme("lotteryHall"));
    // Still one: the registration that succeeded cleared the remembered name without a warning of
    // its own.
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(PlugInManagerTest, OpensANewConfiguredControllerForTheSchemeOnly) {
    PlugInManager::registerPluginForScheme("RouteLoginController", "login");
    auto target = std::make_shared<rt::Object>();

    // open() returns the base type; the cast gives null for a controller of another class, so the
    // assertion comes before the members are read.
    auto first = std::dynamic_pointer_cast<RouteLoginController>(
        open("login://xxx?loginSuccessSelector=gotoOrderConfirm:", target));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->configured, 1);
    EXPECT_EQ(first->target(), target);
    EXPECT_EQ(first->configuredUrl, "login://xxx?loginSuccessSelector=gotoOrderConfirm:");
    EXPECT_EQ(first->loginSuccessSelector, "gotoOrderConfirm:");
    EXPECT_EQ(target.use_count(), 1);  // the controller keeps its target weakly, the registry not at all

    auto second = std::dynamic_pointer_cast<RouteLoginController>(open("login://XXX", nullptr));
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    // Each opening makes a fresh object with its own counter; a controller reused from the first
    // opening would show 2.
    EXPECT_EQ(second->configured, 1);
    EXPECT_FALSE(second->target());

    EXPECT_FALSE(open("Login://xxx"));  // schemes compare case included
    EXPECT_FALSE(open("unknown://xxx"));
    EXPECT_FALSE(PlugInManager::getPluginFromURLTarget(std::nullopt, target));
}

TEST_F(PlugInManagerTest, OnlyViewControllerClassesAreCreated) {
    PlugInManager::registerPluginForScheme("RouteNotAController", "fennix");
    PlugInManager::registerPluginForScheme("RoutePlainController", "tablePage");
    // The counter is static and outlives a single test, so the check compares it with a snapshot
    // and not with zero.
    const int madeBefore = RouteNotAController::made;
    EXPECT_FALSE(open("fennix://xxx"));
    // An unchanged count shows that the class was turned down before an instance was built.
    EXPECT_EQ(RouteNotAController::made, madeBefore);

    // No hooks: created all the same, with the defaults.
    auto plain = open("tablePage://xxx?x=1");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(dynamic_cast<zm::PluginCategory*>(plain.get()));
}

TEST_F(PlugInManagerTest, PlugInsDescribeTheirSchemeDependenciesAndExampleRoute) {
    PlugInManager::registerPluginForScheme("RouteLoginController", "login");
    auto login = std::dynamic_pointer_cast<RouteLoginController>(open("login://xxx"));
    ASSERT_TRUE(login);
    EXPECT_EQ(login->dependedPlugIns(), (std::vector<std::string>{"addressSelect", "zmWebView"}));
    EXPECT_EQ(login->plugInScheme(), "login");

    // Overrides nothing, so the answers below are those of the base class: no dependencies, no
    // scheme, and a sample route that must parse as a URL.
    struct Defaults : zm::PluginCategory {};
    Defaults defaults;
    EXPECT_TRUE(defaults.dependedPlugIns().empty());
    EXPECT_FALSE(defaults.plugInScheme());
    auto sample = fnd::Url::urlWithString(defaults.sampleURL());
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->scheme(), "login");
    const auto items = sample->queryItems();
    ASSERT_TRUE(items);
    std::vector<std::string> names;
    for (const auto& item : *items)
        names.push_back(item.name);
    // Compared as a vector, so the order of the names in the sample's query counts too.
    EXPECT_EQ(names, (std::vector<std::string>{"q", "catid", "_obj_property_"}));
}

}  // namespace
