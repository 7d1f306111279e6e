/*
 * Lets a test play the server by hand. The model built here sends its requests to a fake that
 * writes each one down as a line of text and returns null, so nothing is answered until the test
 * calls the model's own success or failure methods with a value from the helpers. What the model
 * then reports reaches the listener by selector name and is written down as well. Taking either
 * log also empties it, so a test compares only what happened since it last looked.
 */
#pragma once
// The group-buy tests' fixture: the API test set-up with the group-buy classes registered, a fake request
// object that records what the model asks, and helpers that build answers.

#include "core/tests/ApiTestSupport.h"
#include "models/ZMMrfItem.h"
#include "platform/foundation/UserDefaults.h"
#include "promotions/groupbuy/GroupBuyClasses.h"
#include "promotions/groupbuy/ZMMrfModel.h"
#include "models/ZMMrfUtility.h"

#include <string>
#include <vector>

namespace groupbuytest {

// Records every request the model asks for; answers nothing.
class FakeMrfUtility : public zm::ZMMrfUtility {
public:
    rt::Ref<zm::RYXRequest> loadItemsforCityPageNoPageSize(const std::string& city, int pageNo, int pageSize) override {
        // The page number comes before the page size: "city 杭州 0/6" is the first page of six.
        asked.push_back("city " + city + " " + std::to_string(pageNo) + "/" + std::to_string(pageSize));
        return nullptr;
    }
    rt::Ref<zm::RYXRequest> loadItemsIdsForCatPageNoPageSize(const std::string& category, int pageNo, int pageSize) override {
        asked.push_back("ids " + category + " " + std::to_string(pageNo) + "/" + std::to_string(pageSize));
        return nullptr;
    }
    rt::Ref<zm::RYXRequest> loadItemsForIdsForCat(const std::vector<std::int64_t>& ids, const std::string& category) override {
        std::string joined;
        // The comma is added only once something is there, so ids 1, 2 and 3 of category 300 give
        // "items 300 1,2,3" and an empty list leaves nothing after the category.
        for (std::int64_t id : ids)
            joined += (joined.empty() ? "" : ",") + std::to_string(id);
        asked.push_back("items " + category + " " + joined);
        return nullptr;
    }
    rt::Ref<zm::RYXRequest> loadItemIdsofPageNoPageSize(int pageNo, int pageSize) override {
        asked.push_back("all " + std::to_string(pageNo) + "/" + std::to_string(pageSize));
        return nullptr;
    }
    // The requests asked since the last call.
    std::vector<std::string> take() { return std::exchange(asked, {}); }

    std::vector<std::string> asked;
};

// Hears the model's reports.
class ModelListener : public rt::Object {
public:
    void success() { heard.push_back("success"); }
    // Only whether an error came along is noted, not which one.
    void failed(fnd::Value error) { heard.push_back(error.isNull() ? "failed" : "failed with error"); }
    void cityFailed(fnd::Value) { heard.push_back("city failed"); }
    void cats() { heard.push_back("cats"); }
    // These names must equal the strings that makeModel puts into the model, or its reports would
    // not arrive here.
    static void describeClass(rt::ClassDescription<ModelListener>& d) {
        d.method("success", &ModelListener::success)
            .method("failed:", &ModelListener::failed)
            .method("cityFailed:", &ModelListener::cityFailed)
            .method("cats", &ModelListener::cats);
    }
    std::vector<std::string> take() { return std::exchange(heard, {}); }
    std::vector<std::string> heard;
};

class GroupBuyTest : public coretest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        zm::groupbuy::registerClasses();
        rt::registerClass<ModelListener>("GroupBuyTestListener");
    }

    // A model on the fake, with the listener as its delegate.
    rt::Ref<zm::ZMMrfModel> makeModel() {
        // This stored city does not count as a chosen one: category 200 still finishes without a
        // request until setCurrentCity is called.
        fnd::UserDefaults::standardUserDefaults().setObjectForKey(fnd::Value("杭州"), zm::ZMMrfModel::kGPSCityKey);
        // By the time the finished model is returned it has already asked for "all 0/24". Tests
        // that are not about this first request empty the fake's log before they go on.
        auto model = zm::ZMMrfModel::create(false, fake);
        model->setDelegate(listener);
        model->loadCurrentCatItemsSuccess = "success";
        model->loadCurrentCatItemsFailed = "failed:";
        model->loadCityItemsFailed = "cityFailed:";
        model->loadMrfCatSuccess = "cats";
        return model;
    }

    // The second argument is a count, not an end: idRange(100, 10) gives 100 to 109.
    static fnd::Value idRange(std::int64_t first, std::int64_t count) {
        fnd::Array ids;
        for (std::int64_t id = first; id < first + count; ++id)
            ids.push_back(fnd::Value(id));
        return fnd::Value(std::move(ids));
    }
    static fnd::Value itemsWithIds(const std::vector<std::int64_t>& ids) {
        fnd::Array items;
        for (std::int64_t id : ids) {
            // Only the id is filled in, which is what the model's paging is checked against.
            auto item = zm::ZMModel::model<zm::ZMMrfItem>();
            item->setItem_id(id);
            items.push_back(fnd::Value(item));
        }
        return fnd::Value(std::move(items));
    }
    static fnd::Value itemRange(std::int64_t first, std::int64_t count) {
        std::vector<std::int64_t> ids;
        for (std::int64_t id = first; id < first + count; ++id)
            ids.push_back(id);
        return itemsWithIds(ids);
    }
    // Answers for a single category arrive as a dictionary with the category as its key; those for
    // category 300 ids and for city pages come without this wrapping.
    static fnd::Value forCat(const std::string& category, fnd::Value value) {
        return fnd::Value::dictionary({{category, std::move(value)}});
    }

    // The test framework builds a new fixture for each test, so both logs start out empty.
    rt::Ref<FakeMrfUtility> fake = std::make_shared<FakeMrfUtility>();
    rt::Ref<ModelListener> listener = std::make_shared<ModelListener>();
};

}  // namespace groupbuytest
