#pragma once
// The parsed form of a predicate, read by the query builder.

#include "platform/foundation/Value.h"

#include <memory>
#include <string>
#include <vector>

namespace db {

struct PredicateExpression {
    enum class Kind { KeyPath, Constant, Count };
    Kind kind = Kind::Constant;
    std::vector<std::string> path;  // KeyPath and Count (the path of the to-many key)
    fnd::Value constant;
};

enum class ComparisonOperator { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual, Contains, BeginsWith };

struct PredicateNode {
    enum class Kind { And, Or, Not, Comparison, True, False };
    Kind kind = Kind::True;
    std::vector<std::unique_ptr<PredicateNode>> children;  // And, Or, Not
    // Comparison
    ComparisonOperator op = ComparisonOperator::Equal;
    int textOptions = 0;  // kTextCaseInsensitive | kTextDiacriticInsensitive
    bool any = false;
    PredicateExpression left;
    PredicateExpression right;
};

}  // namespace db
