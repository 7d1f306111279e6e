#pragma once
// The base of every data model. A model is filled from one JSON object of a service answer by property
// name, through its class's property table (describeClass, platform/runtime/ClassDescription.h):
//
//     class ZMLocation : public ZMModel {
//     public:
//         static void describeClass(rt::ClassDescription<ZMLocation>& d) {
//             d.add("city", &ZMLocation::m_city).add("skus", &ZMLocation::m_skus, "ZMSku");
//         }
//         ZM_PROPERTY(std::string, city, setCity);
//         ZM_PROPERTY(std::vector<rt::Ref<ZMSku>>, skus, setSkus);
//     };
//
// Building (setFromDictionary) takes each key of the object in order, renames it through the key map
// (keyMapDictionary), and sets the property of that name with the runtime's conversions (a number from a
// text, a text from a number, a boolean from "true"/"false"). Nested objects and arrays of objects become
// models of the class map's class (classForKey: the class named in the table, else the declared type).
// A dictionary given for a property that holds a list wraps that list under its first key. A JSON null
// leaves the property at its default; keys without a property are ignored. `keys` names the properties
// that archiving and toDictionary carry.

#include "platform/foundation/Value.h"
#include "platform/runtime/ClassDescription.h"
#include "platform/runtime/KeyedArchiver.h"
#include "platform/runtime/KeyedUnarchiver.h"

#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Declares the property member m_<name> with its getter name() and its setter; an optional last argument
// initialises the member. The property table still lists it by name.
#define ZM_PROPERTY(Type, name, setter, ...)                    \
public:                                                         \
    const Type& name() const { return m_##name; }               \
    void setter(Type value) { m_##name = std::move(value); }    \
                                                                \
private:                                                        \
    Type m_##name{__VA_ARGS__};                                 \
                                                                \
public:

namespace zm {

class ZMModel : public rt::Object {
public:
    // One rename of the key map: the JSON key and the property it fills.
    struct KeyMapEntry {
        std::string_view key;
        std::string_view property;
    };

    ZMModel() = default;

    // A new model of class T on which setup has run and no JSON was applied.
    template <class T>
    static rt::Ref<T> model() {
        return modelWithJSON<T>(fnd::Value());
    }
    // A new model of class T built from a JSON object (initWithDictionary); anything else applies nothing.
    template <class T>
    static rt::Ref<T> modelWithJSON(const fnd::Value& json) {
        auto made = std::make_shared<T>();
        made->initWithDictionary(json);
        return made;
    }
    // One model of class T per object of a JSON array, in order; other elements are skipped, and a value
    // that is not an array gives none.
    template <class T>
    static std::vector<rt::Ref<T>> modelArrayWithJSON(const fnd::Value& json) {
        std::vector<rt::Ref<T>> models;
        for (const fnd::Value& element : json.arrayValue()) {
            if (element.isDictionary())
                models.push_back(modelWithJSON<T>(element));
        }
        return models;
    }
    // The same for a model class known by its registration (the class map); none for a class that makes
    // no model.
    static rt::Ref<ZMModel> modelWithJSON(const rt::Class& cls, const fnd::Value& json);
    static fnd::Array modelArrayWithJSON(const rt::Class& cls, const fnd::Value& json);

    // setup, then setFromDictionary when json is a dictionary.
    void initWithDictionary(const fnd::Value& json);

    // Hooks. setup runs before the JSON is applied (member initialisers hold the usual defaults); the key
    // map renames JSON keys (none by default); keys lists the archived properties (none by default).
    virtual void setup();
    virtual std::span<const KeyMapEntry> keyMapDictionary() const;
    virtual const std::vector<std::string>& keys() const;

    // Applies a JSON object as described above. Subclasses override it to prepare keys or fill gaps and
    // call the base.
    virtual void setFromDictionary(const fnd::Dictionary& json);
    // The model class of nested objects under a property; null when there is none.
    const rt::Class* classForKey(std::string_view property) const;

    // The values of `keys` under their property names; absent values, nulls and empty texts are left
    // out. Nested models stay model objects (one level).
    fnd::Dictionary toDictionary() const;

    // The runtime's way in (nested objects made by the property table) applies JSON the same way.
    void setValuesForKeysWithDictionary(const fnd::Dictionary& values) override;

    // Archiving covers the properties of `keys`: by name in a keyed archive, in their order in an unkeyed
    // one. Restoring does not run setup.
    void encodeWithCoder(rt::KeyedArchiver& coder) const override;
    void initWithCoder(const rt::KeyedUnarchiver& coder) override;

protected:
    // The names of `own` followed by `base`, for a subclass whose keys come before its superclass's.
    static std::vector<std::string> keysFollowedBy(std::initializer_list<std::string_view> own,
                                                   const std::vector<std::string>& base);

private:
    std::string_view propertyNameForKey(std::string_view key) const;
    bool holdsArray(const rt::Property& property) const;
};

}  // namespace zm
