/*
 * Fills models from JSON and carries their properties to dictionaries and archives, all by
 * property name. Filling goes from initWithDictionary through setup to setFromDictionary, which
 * looks up the property for a key and calls modelWithJSON again for nested objects, so a whole
 * tree is built recursively. The way out is driven by the list from keys, which a subclass
 * supplies.
 */
#include "core/ZMModel.h"

#include "platform/runtime/Class.h"

namespace zm {

rt::Ref<ZMModel> ZMModel::modelWithJSON(const rt::Class& cls, const fnd::Value& json) {
    auto made = std::dynamic_pointer_cast<ZMModel>(cls.createInstance());
    if (made)
        made->initWithDictionary(json);
    return made;
}

fnd::Array ZMModel::modelArrayWithJSON(const rt::Class& cls, const fnd::Value& json) {
    fnd::Array models;
    for (const fnd::Value& element : json.arrayValue()) {
        if (!element.isDictionary())
            continue;
        if (rt::Ref<ZMModel> made = modelWithJSON(cls, element))
            models.emplace_back(std::move(made));
    }
    return models;
}

void ZMModel::initWithDictionary(const fnd::Value& json) {
    // A virtual call, made here because from the base constructor a subclass's override would not
    // run.
    setup();
    if (json.isDictionary())
        setFromDictionary(json.dictionaryValue());
}

void ZMModel::setup() {}

std::span<const ZMModel::KeyMapEntry> ZMModel::keyMapDictionary() const { return {}; }

const std::vector<std::string>& ZMModel::keys() const {
    // Static because callers get a reference that must outlive the call. An override that builds
    // its list with keysFollowedBy has to store the result for the same reason.
    static const std::vector<std::string> none;
    return none;
}

std::vector<std::string> ZMModel::keysFollowedBy(std::initializer_list<std::string_view> own,
                                                 const std::vector<std::string>& base) {
    std::vector<std::string> all(own.begin(), own.end());
    all.insert(all.end(), base.begin(), base.end());
    return all;
}

// The view returned points into the key map or at the caller's key, so it is valid only as long as
// they are. A property's own name still works beside its rename: with "id" mapped to "itemId",
// both keys fill itemId and the later one wins.
std::string_view ZMModel::propertyNameForKey(std::string_view key) const {
    for (const KeyMapEntry& entry : keyMapDictionary()) {
        if (entry.key == key)
            return entry.property;
    }
    return key;
}

bool ZMModel::holdsArray(const rt::Property& property) const {
    switch (property.kind()) {
    case rt::PropertyKind::ObjectArray:
    case rt::PropertyKind::StringArray:
        return true;
    case rt::PropertyKind::Value:
        // An untyped property counts as a list only while it holds one, so its default value
        // decides how a dictionary is treated.
        return property.get(*this).isArray();
    default:
        return false;
    }
}

const rt::Class* ZMModel::classForKey(std::string_view property) const {
    const rt::Class* cls = objectClass();
    const rt::Property* found = cls ? cls->property(property) : nullptr;
    return found ? found->nestedClass() : nullptr;
}

void ZMModel::setFromDictionary(const fnd::Dictionary& json) {
    const rt::Class* cls = objectClass();
    for (const auto& [key, value] : json) {
        if (value.isNull())
            continue;
        const std::string_view name = propertyNameForKey(key);
        const rt::Property* property = cls ? cls->property(name) : nullptr;
        if (!property) {
            setValueForUndefinedKey(value, name);
            continue;
        }
        const rt::Class* nested = property->nestedClass();
        if (value.isArray()) {
            setValueForKey(nested ? fnd::Value(modelArrayWithJSON(*nested, value)) : value, name);
        } else if (value.isDictionary() && holdsArray(*property)) {
            // An object in place of a list wraps the list under its first key; anything else keeps the list.
            const fnd::Dictionary& wrapper = value.dictionaryValue();
            // For {"sku": [{...}, {...}]} two models are set. If the first entry is a number such
            // as 2, or the property has no nested class, nothing is set.
            if (nested && !wrapper.empty() && wrapper.begin()->second.isArray())
                setValueForKey(fnd::Value(modelArrayWithJSON(*nested, wrapper.begin()->second)), name);
        } else if (value.isDictionary() && nested) {
            setValueForKey(fnd::Value(modelWithJSON(*nested, value)), name);
        } else {
            setValueForKey(value, name);
        }
    }
}

// The call is virtual, so a subclass's setFromDictionary applies here too; setup is not run on
// this path.
void ZMModel::setValuesForKeysWithDictionary(const fnd::Dictionary& values) { setFromDictionary(values); }

fnd::Dictionary ZMModel::toDictionary() const {
    fnd::Dictionary result;
    for (const std::string& name : keys()) {
        fnd::Value value = valueForKey(name);
        // Zero and false are kept; only nulls and empty texts drop out.
        if (value.isNull() || (value.isString() && value.string().empty()))
            continue;
        result.set(name, std::move(value));
    }
    return result;
}

void ZMModel::encodeWithCoder(rt::KeyedArchiver& coder) const {
    for (const std::string& name : keys()) {
        fnd::Value value = valueForKey(name);
        // An unkeyed archive needs the nulls as well: leaving one out would shift the later values
        // onto the wrong properties when they are read back in the order of keys.
        if (!coder.allowsKeyedCoding())
            coder.encodeValue(value);
        else if (!value.isNull())
            coder.encodeValueForKey(value, name);
    }
}

void ZMModel::initWithCoder(const rt::KeyedUnarchiver& coder) {
    for (const std::string& name : keys())
        setValueForKey(coder.allowsKeyedCoding() ? coder.decodeValueForKey(name) : coder.decodeValue(), name);
}

}  // namespace zm
