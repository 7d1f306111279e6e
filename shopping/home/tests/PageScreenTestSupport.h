#pragma once
// Page screens against the sandbox: its page documents and their data on the configuration host.

#include "shopping/home/tests/HomeTestSupport.h"

#include "platform/ui/Application.h"
#include "sandbox/testing/SandboxFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace hometest {

class PageSandboxTest : public zm::sandboxtest::SandboxFixture<HomeTest> {
protected:
    void TearDown() override {
        ui::Application::sharedApplication().resetForTesting();
        SandboxFixture::TearDown();
    }
    // The sandbox's address ("http://127.0.0.1:<port>").
    std::string sandboxBase() const { return sandbox->baseUrl(); }
    // The sandbox's address of a page ("page") or data ("data") document.
    std::string documentURL(const std::string& kind, const std::string& name, const std::string& query = {}) const {
        return sandboxBase() + "/go/rgn/zumaro4zezevo/" + kind + "/" + name + ".php" + query;
    }
    std::string pageURL(const std::string& name, const std::string& query = {}) const { return documentURL("page", name, query); }
    std::string dataURL(const std::string& name) const { return documentURL("data", name); }
    // Loads a model until it reports, answering the events it reported.
    std::vector<std::string> loadModel(ui::Model& model, ui::ModelCachePolicy policy) {
        auto delegate = std::make_shared<RecordingModelDelegate>();
        model.addDelegate(delegate);
        model.load(policy, false);
        EXPECT_TRUE(runUntil([&] { return !delegate->events.empty(); }));
        model.removeDelegate(delegate.get());
        return delegate->events;
    }
};

}  // namespace hometest
