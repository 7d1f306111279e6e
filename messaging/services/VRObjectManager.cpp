/*
 * Converts between database rows, described objects and plain dictionaries, arrays, property lists
 * and JSON, and runs text queries against a default context. Incoming JSON is decoded, matched to
 * an entity by name and id, and loaded into a found or new row; nested dictionaries and arrays go
 * back through the same builders. The way out collects a row's attributes and filters them down to
 * property list types. Sync id names, date formats, time zones and the context provider sit in one
 * registry shared by the process under a single lock. The provider and the sync id names have to
 * be registered before rows can be found by id.
 */
#include "messaging/services/VRObjectManager.h"

#include "messaging/services/StoreJson.h"
#include "platform/db/Predicate.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StringUtils.h"
#include "platform/runtime/Class.h"

#include <map>
#include <mutex>
#include <regex>

namespace zm::msg {

namespace {

constexpr fnd::Logger kVRObjectManagerLog("msg.varnel");

// State shared by the whole process. The maps are keyed by class name, and the one mutex guards
// the three maps and the provider alike.
struct Registries {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> syncIds;
    std::map<std::string, std::string, std::less<>> dateFormats;
    std::map<std::string, std::string, std::less<>> timeZones;
    std::function<rt::Ref<db::Context>()> defaultContext;
};

// A function-local static is built on first use, so registration also works from code that runs
// during static initialisation.
Registries& registries() {
    static Registries r;
    return r;
}

// The caller passes a reference to a map inside the registry; the lock is taken here, before the
// map is touched. A second registration for the same class replaces the first.
void put(std::map<std::string, std::string, std::less<>>& registry, const std::string& key, const std::string& value) {
    std::lock_guard lock(registries().mutex);
    registry[key] = value;
}

// Returns a copy made under the lock. A reference into the map could change under the caller as
// soon as the lock is released.
std::optional<std::string> get(const std::map<std::string, std::string, std::less<>>& registry, const std::string& key) {
    std::lock_guard lock(registries().mutex);
    const auto found = registry.find(key);
    if (found == registry.end()) return std::nullopt;
    return found->second;
}

// The single test for "is a database row": null for every value whose object is not a managed one.
// Most operations below branch on it.
rt::Ref<db::ManagedObject> rowOf(const fnd::Value& value) {
    return std::dynamic_pointer_cast<db::ManagedObject>(value.objectValue());
}

fnd::Error varnelError(int code, std::string text) { return fnd::makeError(kVarnelErrorDomain, code, std::move(text)); }

// Key-value lookup of one key on a dictionary, a row or a described object.
fnd::Value valueForKey(const fnd::Value& object, std::string_view key) {
    // A dictionary is asked first, then a row, then a described object. A row is itself an object,
    // so it must be tried before the general case to be read through its own value call.
    if (object.isDictionary()) return object[key];
    if (auto row = rowOf(object)) return row->value(key);
    if (auto target = object.objectValue()) return target->valueForKey(key);
    return {};
}

// "name[index]", "name['key']" or "name[\"key\"]".
const std::regex& componentPattern() {
    // Group 1 is the name and group 2 the index or key without its quotes: members[2] gives
    // "members" and "2", info['city'] gives "info" and "city". Compiled once, since building a
    // regex is costly.
    static const std::regex pattern(R"re(^([^\[]+)\["?'?([^\]"']+)"?'?\]$)re", std::regex::icase);
    return pattern;
}

}  // namespace

// --- names, registries, type tests ---

std::string VRObjectManager::getClassNameFromClass(const fnd::Value& object) {
    if (object.isNull()) return "nil";
    if (object.isString()) return "String";
    if (object.isNumber() || object.isBool()) return "Number";
    if (object.isDate()) return "Date";
    if (object.isData()) return "Data";
    if (object.isArray()) return "Array";
    if (object.isDictionary()) return "Dictionary";
    // Rows report their entity name, and so have to be tested before the general object case,
    // which reports the class name.
    if (auto row = rowOf(object)) return row->entityName();
    if (auto target = object.objectValue()) return target->className();
    return "nil";
}

void VRObjectManager::setSyncIdAs(const std::string& attribute, const std::string& className) {
    put(registries().syncIds, className, attribute);
}
std::optional<std::string> VRObjectManager::syncIdForClassName(const std::string& className) {
    return get(registries().syncIds, className);
}
void VRObjectManager::setDateFormat(const std::string& format, const std::string& className) {
    put(registries().dateFormats, className, format);
}
std::optional<std::string> VRObjectManager::dateFormatForClassName(const std::string& className) {
    return get(registries().dateFormats, className);
}
void VRObjectManager::setTimeZone(const std::string& timeZone, const std::string& className) {
    put(registries().timeZones, className, timeZone);
}
std::optional<std::string> VRObjectManager::timeZoneForClassName(const std::string& className) {
    return get(registries().timeZones, className);
}

bool VRObjectManager::isModel(const fnd::Value& v) { return rowOf(v) != nullptr; }

// --- key paths and patterns ---

fnd::Value VRObjectManager::getValueFromProperty(std::string_view keyPath, const fnd::Value& object, fnd::Error* error) {
    if (object.isNull()) {
        if (error) *error = varnelError(1, "Cannot get value from nil object");
        return {};
    }
    // The walk keeps the object reached so far in current, and each component is looked up on it.
    // For "members[1].name" the first round reads members and takes its second element, and the
    // next round reads name on that element.
    fnd::Value current = object;
    // The path is split at dots before brackets are looked at, so a key inside brackets cannot
    // itself contain a dot.
    for (const auto& component : fnd::componentsSeparatedByString(keyPath, ".")) {
        std::smatch match;
        std::string name = component;
        std::optional<std::string> index;
        if (std::regex_match(component, match, componentPattern())) {
            name = match[1].str();
            index = match[2].str();
        }
        fnd::Value value = valueForKey(current, name);
        if (value.isArray() && index) {
            const auto position = fnd::intValue(*index);
            const auto& items = value.arrayValue();
            // Positions count from zero, and one outside the list gives null, which ends the walk
            // below as a missing property. The element is copied before value is overwritten,
            // because items refers into value.
            fnd::Value element =
                position >= 0 && static_cast<std::size_t>(position) < items.size() ? items[position] : fnd::Value();
            value = std::move(element);
        } else if (value.isDictionary() && index) {
            fnd::Value entry = value[*index];
            value = std::move(entry);
        }
        // A null at any step ends the walk. The error names the component as written, brackets
        // included, and the type of the object it was looked up on, which shows how far the path
        // got.
        if (value.isNull()) {
            if (error)
                *error = varnelError(1, "Cannot find property '" + component + "' in '" + getClassNameFromClass(current) +
                                            "' object");
            return {};
        }
        current = std::move(value);
    }
    return current;
}

// Replaces each #{key path} by the value found on the object. A path that leads nowhere does not
// stop the work: it is replaced by "nil", and the error is set when the caller asked for one.
std::string VRObjectManager::evalPattern(std::string_view pattern, const fnd::Value& object, fnd::Error* error) {
    static const std::regex placeholder(R"(#\{([^\{]+)\})", std::regex::icase);
    std::string result(pattern);
    // The matches point into this untouched copy while result is being rewritten; iterating over
    // result itself would leave the iterators dangling.
    const std::string source(pattern);
    for (auto it = std::sregex_iterator(source.begin(), source.end(), placeholder); it != std::sregex_iterator(); ++it) {
        const std::string whole = (*it)[0].str();
        const std::string keyPath = (*it)[1].str();
        fnd::Error lookupError;
        const fnd::Value value = getValueFromProperty(keyPath, object, &lookupError);
        // With several failing keys each one overwrites the error, so the caller sees the last.
        if (value.isNull() && error)
            *error = varnelError(2, "Pattern eval failure processing key #{" + keyPath + "}\n    - pattern : \"" +
                                        source + "\"\n\n" + lookupError.message);
        // Strings and numbers are inserted as text. Other values are represented by their type
        // name, so a list appears as "Array".
        const std::string text = value.isString() || value.isNumber() ? value.stringValue() : getClassNameFromClass(value);
        // Replaces all occurrences of the placeholder at once. When the same placeholder comes up
        // again later, there is usually nothing left to replace.
        result = fnd::stringByReplacingOccurrencesOfString(result, whole, text);
    }
    return result;
}

// --- properties ---

std::optional<std::string> VRObjectManager::getClassNameFromProperty(std::string_view property, const fnd::Value& object) {
    if (auto row = rowOf(object)) {
        // For a row only relationships lead to another class; the name of an attribute gives none,
        // and loadFromDictionary then treats a nested dictionary as plain data.
        const auto* relationship = row->entity().relationshipNamed(property);
        if (!relationship || !relationship->destination) return std::nullopt;
        return relationship->destination->name();
    }
    auto target = object.objectValue();
    if (!target || !target->objectClass()) return std::nullopt;
    const auto* described = target->objectClass()->property(property);
    if (!described) return std::nullopt;
    const auto* nested = described->nestedClass();
    if (!nested) return std::nullopt;
    return nested->name();
}

// Relationships count as properties here, although propertiesFromObject leaves them out for rows.
bool VRObjectManager::objectHasProperty(const fnd::Value& object, std::string_view name) {
    if (auto row = rowOf(object))
        return row->entity().attributeNamed(name) || row->entity().relationshipNamed(name);
    auto target = object.objectValue();
    return target && target->objectClass() && target->objectClass()->property(name);
}

fnd::Dictionary VRObjectManager::propertiesFromObject(const fnd::Value& object) {
    fnd::Dictionary properties;
    if (auto row = rowOf(object)) {
        // Attributes only: relationships lead back through their inverses.
        for (const auto& attribute : row->entity().attributes())
            if (auto value = row->value(attribute.name); !value.isNull()) properties.set(attribute.name, value);
        return properties;
    }
    auto target = object.objectValue();
    if (!target || !target->objectClass()) return properties;
    const rt::Class* cls = target->objectClass();
    for (const auto* property : cls->properties()) {
        // Only what the object's own class declares.
        if (cls->superclass() && cls->superclass()->property(property->name()) == property) continue;
        fnd::Value value = property->get(*target);
        if (value.isNull()) continue;
        // A row held by a described object is flattened to its dictionary. That takes attributes
        // alone, so it cannot lead back to this object.
        properties.set(property->name(), isModel(value) ? fnd::Value(varnel::toDictionary(*rowOf(value))) : value);
    }
    return properties;
}

// --- property lists and JSON ---

fnd::Value VRObjectManager::plistFromDate(const fnd::Value& v) { return v.isNull() ? fnd::Value(fnd::Date::now()) : v; }

fnd::Value VRObjectManager::plistFromModel(const fnd::Value& v) {
    if (auto row = rowOf(v)) return varnel::toDictionary(*row);
    return {};
}

namespace {

// Picks the conversion by type and returns none for a type not listed, such as raw data or null.
// It is called for each element, and the dictionary and array conversions call it again, so
// nesting of any depth is handled.
std::optional<fnd::Value> plistValue(const fnd::Value& value) {
    if (value.isString()) return VRObjectManager::plistFromString(value);
    if (value.isNumber() || value.isBool()) return VRObjectManager::plistFromNumber(value);
    if (value.isDate()) return VRObjectManager::plistFromDate(value);
    if (value.isDictionary()) return fnd::Value(VRObjectManager::plistFromDictionary(value.dictionaryValue()));
    if (value.isArray()) return fnd::Value(VRObjectManager::plistFromArray(value.arrayValue()));
    if (VRObjectManager::isModel(value)) return VRObjectManager::plistFromModel(value);
    return std::nullopt;
}

}  // namespace

// Entries without a property list form are left out together with their key, so the result may be
// smaller than the input.
fnd::Dictionary VRObjectManager::plistFromDictionary(const fnd::Dictionary& dictionary) {
    fnd::Dictionary result;
    for (const auto& [key, value] : dictionary)
        if (auto converted = plistValue(value)) result.set(key, std::move(*converted));
    return result;
}

// Unconvertible elements are skipped rather than replaced, so later elements move forward and
// positions need not match the input.
fnd::Array VRObjectManager::plistFromArray(const fnd::Array& array) {
    fnd::Array result;
    for (const auto& value : array)
        if (auto converted = plistValue(value)) result.push_back(std::move(*converted));
    return result;
}

std::optional<fnd::Bytes> VRObjectManager::dataFromObject(const fnd::Value& object) {
    if (object.isNull()) return std::nullopt;
    // A row is turned into a dictionary first. Anything else goes to the writer as it is, without
    // the filtering of plistFromDictionary, so one unsupported value inside can make the whole
    // write fail.
    const fnd::Value plist = isModel(object) ? plistFromModel(object) : object;
    auto written = fnd::PropertyList::write(plist, fnd::PropertyList::Format::Binary);
    if (!written) {
        kVRObjectManagerLog.info("%@", written.error().message);
        return std::nullopt;
    }
    return fnd::Bytes(written.value().begin(), written.value().end());
}

// Accepts a row or a dictionary. An array at the top level gives none, even though
// objectsWithClassNameFromJson reads arrays.
std::optional<std::string> VRObjectManager::jsonFromObject(const fnd::Value& object) {
    if (isModel(object)) return fnd::Json::write(plistFromModel(object));
    if (object.isDictionary()) return fnd::Json::write(object);
    return std::nullopt;
}

// --- building objects ---

fnd::Array VRObjectManager::objectsWithClassNameFromJson(const std::string& className, std::string_view json) {
    const fnd::Value decoded = fnd::Json::read(json);
    return decoded.isArray() ? objectsWithClassNameFromArray(className, decoded.arrayValue()) : fnd::Array();
}

// Keeps the number and order of the elements. The class name applies to dictionaries directly in
// this array; those in nested arrays are built without a class and stay plain dictionaries.
fnd::Array VRObjectManager::objectsWithClassNameFromArray(const std::string& className, const fnd::Array& array) {
    fnd::Array result;
    for (const auto& element : array) {
        if (element.isDictionary())
            result.push_back(objectWithClassNameFromDictionary(className, element.dictionaryValue()));
        else if (element.isArray())
            result.push_back(fnd::Value(objectsWithClassNameFromArray({}, element.arrayValue())));
        else
            result.push_back(element);
    }
    return result;
}

// Yields a loaded row when the class name is an entity of the default context's model, and
// otherwise a plain copy of the dictionary. Callers therefore have to test the result, as
// loadFromDictionary does with rowOf.
fnd::Value VRObjectManager::objectWithClassNameFromDictionary(const std::string& className,
                                                               const fnd::Dictionary& dictionary) {
    auto context = defaultContext();
    if (!className.empty() && context && context->model().entityNamed(className)) {
        fnd::Value id;
        if (auto attribute = syncIdForClassName(className); attribute && dictionary.contains(*attribute))
            id = dictionary[*attribute];
        // The registered sync id attribute goes first, then these keys in order. A key that is
        // present but null does not end the search: {"_id": null, "id": 7} gives 7.
        for (const char* key : {"_id", "id", "syncID"})
            if (id.isNull() && dictionary.contains(key)) id = dictionary[key];
        if (auto row = varnel::entityWithId(className, id)) {
            varnel::loadFromDictionary(*row, dictionary);
            return fnd::Value(row);
        }
    }
    // Without an entity or a row the dictionary is rebuilt level by level. The empty class name
    // passed down keeps nested dictionaries from becoming rows.
    fnd::Dictionary copy;
    for (const auto& [key, value] : dictionary) {
        if (value.isDictionary())
            copy.set(key, objectWithClassNameFromDictionary({}, value.dictionaryValue()));
        else if (value.isArray())
            copy.set(key, fnd::Value(objectsWithClassNameFromArray({}, value.arrayValue())));
        else
            copy.set(key, value);
    }
    return copy;
}

// --- the default context ---

void VRObjectManager::setDefaultContextProvider(std::function<rt::Ref<db::Context>()> provider) {
    std::lock_guard lock(registries().mutex);
    registries().defaultContext = std::move(provider);
}

rt::Ref<db::Context> VRObjectManager::defaultContext() {
    // The provider is copied under the lock and called after its release. The mutex is not
    // recursive, so a provider that itself used the registries would otherwise deadlock.
    std::function<rt::Ref<db::Context>()> provider;
    {
        std::lock_guard lock(registries().mutex);
        provider = registries().defaultContext;
    }
    return provider ? provider() : nullptr;
}

// False covers both a missing context and a failed save; only the failed save is logged.
bool VRObjectManager::saveDefaultContext() {
    auto context = defaultContext();
    if (!context) return false;
    fnd::Error error;
    if (!saveEx(context.get(), &error)) {
        kVRObjectManagerLog.info("Error saving data context: %@", error.describe());
        return false;
    }
    return true;
}

// --- entity operations ---

namespace varnel {

rt::Ref<db::ManagedObject> newEntity(const std::string& entity) {
    auto context = VRObjectManager::defaultContext();
    return createObjectInEntityWithName(context.get(), entity, true);
}

// Finds or creates: the first row whose sync id attribute equals the id is returned, otherwise a
// new row carrying that id.
rt::Ref<db::ManagedObject> entityWithId(const std::string& entity, const fnd::Value& id) {
    auto context = VRObjectManager::defaultContext();
    if (!context) return nullptr;
    const auto* description = context->model().entityNamed(entity);
    const auto attribute = VRObjectManager::syncIdForClassName(entity);
    // Without a registered attribute that the entity really has, no lookup is possible, so each
    // call inserts a new row. Registering the sync id before loading is what prevents duplicates.
    if (!description || !attribute || !description->attributeNamed(*attribute)) return newEntity(entity);
    // The attribute is one of the entity's own names, so it may stand in the format.
    if (auto rows = fetch(entity, "(" + *attribute + " == %@)", {id}); rows && !rows->empty()) {
        kVRObjectManagerLog.debug("Get the existed Entity");
        return rows->front();
    }
    auto row = newEntity(entity);
    if (row) {
        // The id is set at once, so that a later lookup of the same id can find this row instead
        // of inserting another.
        row->setValue(*attribute, id);
        kVRObjectManagerLog.debug("VNData : Insert new %@ with %@ = \"%@\"", entity, *attribute,
                                  id.stringValue());
    }
    return row;
}

fnd::Value entityFromDictionary(const std::string& entity, const fnd::Dictionary& dictionary) {
    return VRObjectManager::objectWithClassNameFromDictionary(entity, dictionary);
}

fnd::Value entityFromJson(const std::string& entity, std::string_view json) {
    const fnd::Value decoded = fnd::Json::read(json);
    if (!decoded.isDictionary()) return {};
    return VRObjectManager::objectWithClassNameFromDictionary(entity, decoded.dictionaryValue());
}

fnd::Array entitiesFromJson(const std::string& entity, std::string_view json) {
    return entitiesFromPlist(entity, fnd::Json::read(json));
}

fnd::Array entitiesFromPlist(const std::string& entity, const fnd::Value& plist) {
    if (!plist.isArray()) return {};
    return VRObjectManager::objectsWithClassNameFromArray(entity, plist.arrayValue());
}

// Splits an optional ORDER BY clause off the query and gives the rest to the predicate parser.
// "age > %@ ORDER BY name DESC" becomes the predicate "age > %@" and a descending sort on name.
// None means that the condition could not be parsed, which differs from an empty list of rows.
std::optional<ManagedObjects> fetch(const std::string& entity, std::string_view query,
                                    std::vector<fnd::Value> arguments) {
    static const std::regex orderBy(R"(ORDER BY ([\w\.]*)(\sDESC|\sASC)?)", std::regex::icase);
    std::string text(query);
    std::vector<db::SortDescriptor> order;
    std::smatch match;
    if (std::regex_search(text, match, orderBy)) {
        const std::string key = match[1].str();
        const std::string direction = match[2].matched ? fnd::trimWhitespace(match[2].str()) : std::string();
        if (!key.empty()) {
            // With no direction given the text is empty, does not equal DESC, and the order is
            // ascending.
            const bool descending = fnd::compare(direction, "DESC", fnd::CompareOptions::CaseInsensitive) == 0;
            order.push_back({key, !descending});
            kVRObjectManagerLog.debug("VNData :            ORDER BY %@ %@", key, descending ? "DESC" : "ASC");
        }
        // The match points into text, so key and direction had to be copied before this
        // assignment. The clause is removed from the middle, and what follows it stays part of the
        // condition.
        text = match.prefix().str() + match.suffix().str();
    }
    // Trimming is needed before the comparison below: "* ORDER BY name" leaves "* " once the
    // clause is gone. For "*" the predicate stays null and no condition applies.
    text = fnd::trimWhitespaceAndNewlines(text);
    db::PredicateRef predicate;
    if (text == "*") {
        kVRObjectManagerLog.debug("VNData : Fetch from %@ : All", entity);
    } else {
        predicate = db::Predicate::withFormat(text, std::move(arguments));
        if (!predicate) return std::nullopt;
        kVRObjectManagerLog.debug("VNData : Fetch from %@ : %@", entity, text);
    }
    auto context = VRObjectManager::defaultContext();
    return objectsInEntityWithName(context.get(), entity, std::move(predicate), std::move(order));
}

// Copies the entries that the entity knows as attributes or relationships into the row and passes
// over other keys. Properties absent from the dictionary are not touched, so a partial answer
// updates a row without clearing the rest.
void loadFromDictionary(db::ManagedObject& row, const fnd::Dictionary& dictionary) {
    const auto syncId = VRObjectManager::syncIdForClassName(row.entityName());
    // The row is wrapped as a value below, which needs shared ownership; it must therefore already
    // be held by a shared reference and not live on the stack.
    auto self = std::static_pointer_cast<db::ManagedObject>(row.shared_from_this());
    for (const auto& [key, original] : dictionary) {
        const std::string key2 = (syncId && key == *syncId) || key == "id" || key == "_id" ? "syncID" : key;
        fnd::Value value = original;
        if (value.isDictionary()) {
            // The relationship's destination names the entity for the nested dictionary, so the
            // nested data becomes a row of its own. With no destination the name is empty and the
            // value stays a dictionary.
            const auto className = VRObjectManager::getClassNameFromProperty(key2, fnd::Value(self));
            value = VRObjectManager::objectWithClassNameFromDictionary(className.value_or(""), value.dictionaryValue());
        }
        // Arrays are accepted for to-many relationships alone; for another key they are skipped.
        // Elements that do not become rows are ignored, and the loop adds targets without removing
        // those already related.
        if (value.isArray()) {
            const auto* relationship = row.entity().relationshipNamed(key2);
            if (!relationship || !relationship->toMany || !relationship->destination) continue;
            for (const auto& item : VRObjectManager::objectsWithClassNameFromArray(relationship->destination->name(),
                                                                                   value.arrayValue()))
                if (auto target = rowOf(item)) row.addObject(key2, target);
            continue;
        }
        if (row.entity().attributeNamed(key2)) {
            row.setValue(key2, value);
        } else if (const auto* relationship = row.entity().relationshipNamed(key2); relationship && !relationship->toMany) {
            if (auto target = rowOf(value)) row.setObject(key2, target);
        }
    }
}

void loadFromJson(db::ManagedObject& row, std::string_view json) {
    const fnd::Value decoded = fnd::Json::read(json);
    if (decoded.isDictionary()) loadFromDictionary(row, decoded.dictionaryValue());
}

fnd::Dictionary toDictionary(const db::ManagedObject& row) {
    // The cast removes const merely to wrap the row as a value; the calls that follow read from
    // it. Attributes are collected first and then filtered, so raw data attributes are missing
    // from the result.
    auto self = std::const_pointer_cast<db::ManagedObject>(
        std::static_pointer_cast<const db::ManagedObject>(row.shared_from_this()));
    return VRObjectManager::plistFromDictionary(VRObjectManager::propertiesFromObject(fnd::Value(self)));
}

// Saves the whole default context and not just the given row, so other pending changes in it are
// written too.
bool save(const db::ManagedObject&) { return VRObjectManager::saveDefaultContext(); }

}  // namespace varnel

}  // namespace zm::msg
