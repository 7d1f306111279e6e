#pragma once
// The fixture of the catalogue model tests: the classes registered, and hosts set to known values.

#include "core/ZMModel.h"
#include "models/ModelClasses.h"
#include "platform/foundation/Json.h"
#include "platform/testing/AppTest.h"

#include <gtest/gtest.h>

namespace modeltest {

class ModelTest : public zmtest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        zm::models::registerClasses();
        writeBundleFile("settings.json", R"({"hosts": {
            "webItem": "http://web.test", "mobileSite": "http://m.test", "picture": "http://img.test",
            "wirelessPictureDomain": "wimg.test", "shopLogo": "http://logo.test",
            "numberedPicture": "http://img0%@.test"}})");
    }

    template <class T>
    static rt::Ref<T> build(const char* json) {
        const fnd::Value parsed = fnd::Json::read(json);
        EXPECT_TRUE(parsed.isDictionary()) << json;
        return zm::ZMModel::modelWithJSON<T>(parsed);
    }

    // Archives and restores a model; null when that fails.
    template <class T>
    static rt::Ref<T> roundTrip(const rt::Ref<T>& model, rt::ArchiveCoding coding = rt::ArchiveCoding::Keyed) {
        auto data = rt::KeyedArchiver::archivedDataWithRootObject(fnd::Value(model), coding);
        if (!data.ok())
            return nullptr;
        auto back = rt::KeyedUnarchiver::unarchiveObjectWithData(*data);
        return back ? std::dynamic_pointer_cast<T>(back->objectValue()) : nullptr;
    }
};

}  // namespace modeltest
