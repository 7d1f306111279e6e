#pragma once
// Page screens against the sandbox: its page documents and their data on the configuration host.

#include "shopping/home/tests/HomeTestSupport.h"

#include "platform/foundation/Settings.h"
#include "platform/ui/Application.h"
#include "sandbox/SandboxServer.h"

#include <memory>
#include <string>

namespace hometest {

class PageSandboxTest : public HomeTest {
protected:
    void TearDown() override {
        if (m_sandbox)
            m_sandbox->stop();
        ui::Application::sharedApplication().resetForTesting();
        HomeTest::TearDown();
    }
    // The sandbox's address ("http://127.0.0.1:<port>"), started on first use.
    std::string sandboxBase() {
        if (!m_sandbox) {
            auto config = zm::sandbox::configFromSettings(fnd::Settings::shared());
            EXPECT_TRUE(config.ok());
            config.value().port = 0;
            auto started = zm::sandbox::SandboxServer::start(config.value());
            EXPECT_TRUE(started.ok());
            m_sandbox = std::move(started.value());
        }
        return m_sandbox->baseUrl();
    }
    // The sandbox's address of a page ("page") or data ("data") document.
    std::string documentURL(const std::string& kind, const std::string& name, const std::string& query = {}) {
        return sandboxBase() + "/go/rgn/zumaro4zezevo/" + kind + "/" + name + ".php" + query;
    }
    std::string pageURL(const std::string& name, const std::string& query = {}) { return documentURL("page", name, query); }
    std::string dataURL(const std::string& name) { return documentURL("data", name); }

private:
    std::unique_ptr<zm::sandbox::SandboxServer> m_sandbox;
};

}  // namespace hometest
