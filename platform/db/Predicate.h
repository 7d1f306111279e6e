#pragma once
// Fetch filters parsed from format strings: comparisons (== = != <> < <= > >=, CONTAINS and BEGINSWITH with
// [c], [d] or [cd]), AND (&&), OR (||), NOT (!), parentheses, key paths through to-one relationships, a
// to-many key followed by @count, and ANY over a to-many key. Constants are YES/NO/TRUE/FALSE, nil/NULL,
// numbers and quoted text; %@ takes the next argument as it is (text, number, date, a stored object or
// null), %d %i %u %ld %lu %lld %llu %f take a number and %K a key path. Arguments never become SQL text: a
// fetch binds them as parameters.
//
// A format that does not parse still gives a predicate: it carries the error, and a fetch with it fails.

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

struct PredicateNode;

class Predicate {
public:
    static std::shared_ptr<const Predicate> withFormat(std::string_view format, std::vector<fnd::Value> arguments = {});
    ~Predicate();

    const std::string& format() const { return m_format; }
    bool isValid() const { return m_root != nullptr; }
    // The reason a format did not parse (domain "db.predicate").
    const fnd::Error& error() const { return m_error; }
    const PredicateNode* root() const { return m_root.get(); }

private:
    Predicate() = default;
    std::string m_format;
    std::unique_ptr<PredicateNode> m_root;
    fnd::Error m_error;
};

using PredicateRef = std::shared_ptr<const Predicate>;

struct SortDescriptor {
    std::string key;  // a key path through to-one relationships
    bool ascending = true;
};

}  // namespace db
