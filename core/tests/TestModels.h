/*
 * Defines three model classes together with the descriptions through which the runtime reaches
 * their members by name. TestPerson refers to the other two in two ways, by the C++ type of a
 * member and by a registered class name. registerTestModels() provides those names, so it has to
 * run before a person is built from data.
 */
#pragma once
// Small models for the model-base tests: a person with a key map, scalars of each kind, nested models
// by declared type and by class map, a list that setup prepares, and an address without archived keys.

#include "core/CoreClasses.h"
#include "core/ZMModel.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace coretest {

class TestAddress : public zm::ZMModel {
public:
    static void describeClass(rt::ClassDescription<TestAddress>& d) {
        d.add("city", &TestAddress::m_city).add("zip", &TestAddress::m_zip);
    }
    ZM_PROPERTY(std::string, city, setCity);
    ZM_PROPERTY(std::int32_t, zip, setZip);
};

class TestTag : public zm::ZMModel {
public:
    static void describeClass(rt::ClassDescription<TestTag>& d) {
        d.add("name", &TestTag::m_name).add("weight", &TestTag::m_weight);
    }
    // The method returns a reference, so the list is a static that outlives the call.
    const std::vector<std::string>& keys() const override {
        static const std::vector<std::string> archived = {"name", "weight"};
        return archived;
    }
    ZM_PROPERTY(std::string, name, setName);
    ZM_PROPERTY(std::int32_t, weight, setWeight);
};

class TestPerson : public zm::ZMModel {
public:
    // home and labels are plain fnd::Value members whose C++ type does not tell the model class,
    // so the class name is passed along. It must match the name used in registerTestModels().
    // setupRuns is not described, which keeps the counter out of the model's data.
    static void describeClass(rt::ClassDescription<TestPerson>& d) {
        d.add("personId", &TestPerson::m_personId)
            .add("id", &TestPerson::m_id)
            .add("nick", &TestPerson::m_nick)
            .add("age", &TestPerson::m_age)
            .add("count", &TestPerson::m_count)
            .add("score", &TestPerson::m_score)
            .add("vip", &TestPerson::m_vip)
            .add("address", &TestPerson::m_address)
            .add("home", &TestPerson::m_home, "ModelTestAddress")
            .add("buddy", &TestPerson::m_buddy)
            .add("tags", &TestPerson::m_tags)
            .add("labels", &TestPerson::m_labels, "ModelTestTag")
            .add("plainList", &TestPerson::m_plainList)
            .add("notes", &TestPerson::m_notes)
            .add("extra", &TestPerson::m_extra);
    }
    // Links id with personId although the class also has a property named id, so a test can tell
    // which of the two receives a value. The map is static because the returned span only points
    // to it.
    std::span<const KeyMapEntry> keyMapDictionary() const override {
        static constexpr KeyMapEntry map[] = {{"id", "personId"}};
        return map;
    }
    // Names six of the fifteen described properties; the others, such as score or notes, are not
    // archived.
    const std::vector<std::string>& keys() const override {
        static const std::vector<std::string> archived = {"personId", "nick", "age", "vip", "address", "tags"};
        return archived;
    }
    // Counts its runs so that a test can see how often it is called, and gives the two lists an
    // empty array to start from.
    void setup() override {
        ++m_setupRuns;
        m_labels = fnd::Value::array();
        m_plainList = fnd::Value::array();
    }

    ZM_PROPERTY(std::optional<std::int64_t>, personId, setPersonId);
    ZM_PROPERTY(std::string, id, setId);
    ZM_PROPERTY(std::string, nick, setNick);
    ZM_PROPERTY(std::int32_t, age, setAge, 7);
    ZM_PROPERTY(std::uint32_t, count, setCount);
    ZM_PROPERTY(double, score, setScore);
    ZM_PROPERTY(bool, vip, setVip);
    ZM_PROPERTY(rt::Ref<TestAddress>, address, setAddress);
    ZM_PROPERTY(fnd::Value, home, setHome);
    ZM_PROPERTY(rt::Ref<TestPerson>, buddy, setBuddy);
    ZM_PROPERTY(std::vector<rt::Ref<TestTag>>, tags, setTags);
    ZM_PROPERTY(fnd::Value, labels, setLabels);
    ZM_PROPERTY(fnd::Value, plainList, setPlainList);
    ZM_PROPERTY(std::vector<std::string>, notes, setNotes);
    ZM_PROPERTY(fnd::Value, extra, setExtra);
    ZM_PROPERTY(int, setupRuns, setSetupRuns);
};

// The core classes are registered first, because the models name zm::ZMModel as their base class.
inline void registerTestModels() {
    zm::core::registerClasses();
    rt::registerClass<TestAddress, zm::ZMModel>("ModelTestAddress");
    rt::registerClass<TestTag, zm::ZMModel>("ModelTestTag");
    rt::registerClass<TestPerson, zm::ZMModel>("ModelTestPerson");
}

}  // namespace coretest
