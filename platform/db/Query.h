#pragma once
// Turns fetch requests into SQL over the store's tables. Every value goes in as a bound parameter; names
// come from the model only. Tables are named after their entities, with the row key "_pk", a column per
// attribute and per to-one relationship, and link tables for the other to-many relationships.

#include "platform/db/FetchRequest.h"
#include "platform/db/Model.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace rt {
class Object;
}

namespace db {

struct SqlQuery {
    std::string sql;
    std::vector<fnd::Value> parameters;
};

enum class SelectKind {
    Rows,   // "_pk", then EntityDescription::rowColumns()
    Keys,   // "_pk" only
    Count,  // one row: the number of matches
};

// The row key of a stored object given as a predicate argument; none for an object that is not stored.
using ObjectKeyResolver = std::function<std::optional<std::int64_t>(const rt::Object&)>;

// Fails (domain "db.predicate") for an unknown entity, an invalid predicate, or a key path or form the
// store does not support. With `among`, only those rows of the root entity are candidates and the request's
// limit and offset do not apply (a list's changed rows checked against its request).
fnd::Result<SqlQuery> buildSelect(const Model& model, const FetchRequest& request, SelectKind kind,
                                  const ObjectKeyResolver& resolveObject,
                                  const std::vector<std::int64_t>* among = nullptr);

// A quoted identifier; model names hold no quote.
std::string quoted(std::string_view name);

}  // namespace db
