#pragma once
// The kit's JSON-to-object mapping (Varnel): type tests, key paths and patterns, conversion to property
// lists, objects built from dictionaries, and the store operations of entity rows on the default context.
// Store rows are the models: every row converts to a dictionary and loads from one. Registries (sync id,
// date format, time zone by class name) are process-wide and locked. The default context comes from a
// provider the host application sets; until then the entity operations have no store.

#include "messaging/core/store/StoreAccess.h"
#include "platform/foundation/Value.h"
#include "platform/runtime/Object.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zm::msg {

inline constexpr const char* kVarnelErrorDomain = "VNSystemError";

class VRObjectManager {
public:
    // Replaces every #{key path} of the pattern by the text of its value in `object` (a text as it is, a
    // number in decimal, anything else its class name, "nil" for none); a failed lookup stores the code-2
    // error and the evaluation goes on.
    static std::string evalPattern(std::string_view pattern, const fnd::Value& object, fnd::Error* error = nullptr);
    // "nil", "String", "Number", "Date", "Data", "Array", "Dictionary", a row's entity name or an object's
    // class name.
    static std::string getClassNameFromClass(const fnd::Value& object);

    static void setSyncIdAs(const std::string& attribute, const std::string& className);
    static std::optional<std::string> syncIdForClassName(const std::string& className);
    static void setDateFormat(const std::string& format, const std::string& className);
    static std::optional<std::string> dateFormatForClassName(const std::string& className);
    static void setTimeZone(const std::string& timeZone, const std::string& className);
    static std::optional<std::string> timeZoneForClassName(const std::string& className);

    // The value at a dotted key path; a component may index a list ("items[1]") or a dictionary
    // ("info['key']"). Null with a code-1 error when something is missing.
    static fnd::Value getValueFromProperty(std::string_view keyPath, const fnd::Value& object,
                                           fnd::Error* error = nullptr);
    // The class a dictionary under that property becomes: a relationship's destination entity, an object
    // property's class; none otherwise.
    static std::optional<std::string> getClassNameFromProperty(std::string_view property, const fnd::Value& object);
    static bool objectHasProperty(const fnd::Value& object, std::string_view name);
    // The object's own non-null properties by name (a row's attributes), models as dictionaries.
    static fnd::Dictionary propertiesFromObject(const fnd::Value& object);

    static bool isDictionary(const fnd::Value& v) { return v.isDictionary(); }
    static bool isArray(const fnd::Value& v) { return v.isArray(); }
    static bool isString(const fnd::Value& v) { return v.isString(); }
    static bool isDate(const fnd::Value& v) { return v.isDate(); }
    static bool isNumber(const fnd::Value& v) { return v.isNumber() || v.isBool(); }
    static bool isModel(const fnd::Value& v);

    // A binary property list of the value (a model as its dictionary); none for null or what cannot be written.
    static std::optional<fnd::Bytes> dataFromObject(const fnd::Value& object);
    // JSON text of a dictionary or a model; none for anything else.
    static std::optional<std::string> jsonFromObject(const fnd::Value& object);
    static fnd::Value plistFromString(const fnd::Value& v) { return v.isNull() ? fnd::Value("") : v; }
    static fnd::Value plistFromNumber(const fnd::Value& v) { return v.isNull() ? fnd::Value(0) : v; }
    static fnd::Value plistFromDate(const fnd::Value& v);
    static fnd::Value plistFromModel(const fnd::Value& v);
    // The container with each value converted by kind (text, number, date, dictionary, list, model);
    // values of other kinds are left out.
    static fnd::Dictionary plistFromDictionary(const fnd::Dictionary& dictionary);
    static fnd::Array plistFromArray(const fnd::Array& array);

    static fnd::Array objectsWithClassNameFromJson(const std::string& className, std::string_view json);
    static fnd::Array objectsWithClassNameFromArray(const std::string& className, const fnd::Array& array);
    // A row of the named entity (found or made by its id, then loaded), or a deep plain copy.
    static fnd::Value objectWithClassNameFromDictionary(const std::string& className, const fnd::Dictionary& dictionary);

    // --- the default context ---
    static void setDefaultContextProvider(std::function<rt::Ref<db::Context>()> provider);
    static rt::Ref<db::Context> defaultContext();
    static bool saveDefaultContext();
};

// The entity operations of store rows (by entity name) on the default context.
namespace varnel {

rt::Ref<db::ManagedObject> newEntity(const std::string& entity);
// The row whose registered sync-id attribute holds `id`, else a new one with it; a new row when the entity
// has no registered sync id.
rt::Ref<db::ManagedObject> entityWithId(const std::string& entity, const fnd::Value& id);
fnd::Value entityFromDictionary(const std::string& entity, const fnd::Dictionary& dictionary);
fnd::Value entityFromJson(const std::string& entity, std::string_view json);
fnd::Array entitiesFromJson(const std::string& entity, std::string_view json);
fnd::Array entitiesFromPlist(const std::string& entity, const fnd::Value& plist);
// Rows by a predicate format with an optional "ORDER BY key [ASC|DESC]"; "*" for all. None when the
// fetch fails.
std::optional<ManagedObjects> fetch(const std::string& entity, std::string_view query,
                                    std::vector<fnd::Value> arguments = {});
// Fills the row: "_id", "id" and the sync-id key land on "syncID"; a dictionary becomes a row of the
// relationship's destination; a list is added to the to-many relationship of that name.
void loadFromDictionary(db::ManagedObject& row, const fnd::Dictionary& dictionary);
void loadFromJson(db::ManagedObject& row, std::string_view json);
fnd::Dictionary toDictionary(const db::ManagedObject& row);
bool save(const db::ManagedObject& row);

}  // namespace varnel

}  // namespace zm::msg
