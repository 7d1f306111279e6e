/*
 * Builds one SELECT for a fetch request by walking its predicate tree and sort keys against the
 * model. Each step returns a piece of SQL text and, on the way, adds to shared state: joins for
 * to-one steps, bound values, and the first error met. Placeholders are positional, so values must
 * be collected in the same order as their question marks appear in the finished text. The joins
 * are read only after both predicate and sort keys have been handled, since either can add one. An
 * error at any step discards the text built so far.
 */
#include "platform/db/Query.h"

#include "platform/db/PredicateTree.h"
#include "platform/db/Sqlite.h"
#include "platform/runtime/Object.h"

#include <map>

namespace db {

namespace {

// Parse errors of a format use the same domain. Code 2 marks a predicate or sort key that cannot
// be turned into SQL, code 3 an unknown entity.
constexpr const char* kQueryDomain = "db.predicate";

struct Column {
    std::string sql;
    // Also null for a @count subquery. A null here makes compare() treat the constant as an
    // integer or a stored object, and refuse the text operators.
    const AttributeDescription* attribute = nullptr;  // else a to-one relationship's key column
};

// Gives the operator that keeps the meaning when the two sides change places: 18 <= age becomes
// age >= 18. Equality and inequality read the same both ways.
ComparisonOperator mirrored(ComparisonOperator op) {
    switch (op) {
        case ComparisonOperator::Less: return ComparisonOperator::Greater;
        case ComparisonOperator::LessOrEqual: return ComparisonOperator::GreaterOrEqual;
        case ComparisonOperator::Greater: return ComparisonOperator::Less;
        case ComparisonOperator::GreaterOrEqual: return ComparisonOperator::LessOrEqual;
        default: return op;
    }
}

const char* sqlOperator(ComparisonOperator op) {
    switch (op) {
        case ComparisonOperator::Equal: return " = ";
        // With <> a null column would give null and the row would drop out; IS NOT counts null as
        // different from 5, so such rows match.
        case ComparisonOperator::NotEqual: return " IS NOT ";
        case ComparisonOperator::Less: return " < ";
        case ComparisonOperator::LessOrEqual: return " <= ";
        case ComparisonOperator::Greater: return " > ";
        case ComparisonOperator::GreaterOrEqual: return " >= ";
        // The text operators have no infix form. compare() handles them before it gets here,
        // because appending a null pointer to a string is undefined.
        default: return nullptr;
    }
}

// Good for one build() only: joins, aliases and the error stay in the members, and the parameters
// are moved out at the end. It holds references to the entity and the resolver, so both must
// outlive it.
class Builder {
public:
    Builder(const EntityDescription& root, const ObjectKeyResolver& resolve) : m_root(root), m_resolve(resolve) {}

    // Values are bound in the order predicate, `among` keys, limit, offset, matching the order of
    // their placeholders. Moving one of these blocks means moving its text as well.
    fnd::Result<SqlQuery> build(const FetchRequest& request, SelectKind kind, const std::vector<std::int64_t>* among) {
        std::string where;
        if (request.predicate) {
            if (!request.predicate->isValid())
                return request.predicate->error();
            where = node(*request.predicate->root());
        }
        if (among) {
            std::string keys;
            // Keys 4 and 9 give IN (?, ?) with two parameters. An empty list gives IN (), which
            // SQLite accepts and which matches no row.
            for (const std::int64_t key : *among) {
                keys += keys.empty() ? "?" : ", ?";
                m_parameters.emplace_back(key);
            }
            const std::string in = "t0.\"_pk\" IN (" + keys + ")";
            where = where.empty() ? in : "(" + where + ") AND " + in;
        }
        std::string order;
        for (const SortDescriptor& sort : request.sortDescriptors) {
            auto column = keyColumn(splitPath(sort.key));
            // An empty column means the error is already set, so the check after the loop reports
            // it.
            if (!column)
                break;
            order += column->sql + (sort.ascending ? " ASC, " : " DESC, ");
        }
        // Tested once for predicate and sort keys together; the "0" pieces left by failed steps
        // therefore never reach the database.
        if (m_error)
            return *m_error;

        SqlQuery query;
        std::string body = " FROM " + quoted(m_root.name()) + " t0" + m_joins;
        if (!where.empty())
            body += " WHERE " + where;
        // Equal sort keys come in the order the rows were stored, whichever way the sort runs; an order read
        // newest first needs a descending index key to be served without a sort (see `db::descending`).
        if (kind != SelectKind::Count)
            body += " ORDER BY " + order + "t0.\"_pk\" ASC";
        if (!among && (request.fetchLimit || request.fetchOffset)) {
            body += " LIMIT ? OFFSET ?";
            // SQLite takes OFFSET only after LIMIT, and a negative limit means no limit. An offset
            // of 20 with no limit thus binds -1 and 20.
            m_parameters.emplace_back(request.fetchLimit ? static_cast<std::int64_t>(request.fetchLimit) : -1);
            m_parameters.emplace_back(static_cast<std::int64_t>(request.fetchOffset));
        }
        switch (kind) {
            case SelectKind::Rows: query.sql = "SELECT t0.\"_pk\"" + m_root.rowColumns() + body; break;
            case SelectKind::Keys: query.sql = "SELECT t0.\"_pk\"" + body; break;
            // The inner select lets limit and offset take part in the count: 10 matches with a
            // limit of 3 count as 3. A LIMIT beside COUNT(*) itself would only cut the single
            // result row.
            case SelectKind::Count: query.sql = "SELECT COUNT(*) FROM (SELECT t0.\"_pk\"" + body + ")"; break;
        }
        query.parameters = std::move(m_parameters);
        return query;
    }

private:
    // Keeps the first error, since later ones may just follow from it. The returned "0" is a valid
    // false condition, so methods that return SQL text can end with return fail(...) and their
    // callers can go on joining strings.
    std::string fail(std::string message) {
        if (!m_error)
            m_error = fnd::makeError(kQueryDomain, 2, std::move(message));
        return "0";
    }

    // The result has at least one element, even for an empty key, so callers can use path.size() -
    // 1 and back(). "a.b" gives a and b; "a." gives a and an empty name.
    static std::vector<std::string> splitPath(std::string_view key) {
        std::vector<std::string> path;
        std::size_t start = 0;
        while (start <= key.size()) {
            const std::size_t dot = std::min(key.find('.', start), key.size());
            path.emplace_back(key.substr(start, dot - start));
            start = dot + 1;
        }
        return path;
    }

    // Joins the first `end` names with dots: a, b, c with an end of 2 gives "a.b". walk() uses the
    // result as its alias key, and error messages use it to show how far a path got.
    std::string pathText(const std::vector<std::string>& path, std::size_t end) const {
        std::string text;
        for (std::size_t i = 0; i < end; ++i)
            text += (i ? "." : "") + path[i];
        return text;
    }

    // Follows the to-one relationships path[0..end) from the root, joining their tables once per prefix.
    // Answers the alias and entity reached; none (with the error set) when a step is not a to-one key.
    std::optional<std::pair<std::string, const EntityDescription*>> walk(const std::vector<std::string>& path,
                                                                         std::size_t end) {
        std::string alias = "t0";
        const EntityDescription* entity = &m_root;
        for (std::size_t i = 0; i < end; ++i) {
            const RelationshipDescription* r = entity->relationshipNamed(path[i]);
            if (!r || r->toMany) {
                fail("\"" + pathText(path, i + 1) + "\" is not a to-one key of " + entity->name());
                return std::nullopt;
            }
            const std::string prefix = pathText(path, i + 1);
            // The whole prefix is the key, not the last name, because the same relationship
            // reached by two routes leads to different rows. A sort on dept.name reuses the join
            // made for a filter on dept.city.
            auto found = m_aliases.find(prefix);
            if (found == m_aliases.end()) {
                const std::string next = "t" + std::to_string(m_aliases.size() + 1);
                // LEFT JOIN keeps root rows whose relationship is null; their joined columns read
                // as null. For dept.boss, t1 joins on t0."dept" and t2 on t1."boss", so each join
                // refers only to an alias introduced before it.
                m_joins += " LEFT JOIN " + quoted(r->destination->name()) + " " + next + " ON " + next +
                           ".\"_pk\" = " + alias + "." + quoted(r->name);
                found = m_aliases.emplace(prefix, next).first;
            }
            alias = found->second;
            entity = r->destination;
        }
        return std::make_pair(alias, entity);
    }

    // The column at the end of a key path of to-one steps: an attribute, or a to-one relationship's key.
    std::optional<Column> keyColumn(const std::vector<std::string>& path) {
        // The last key is left out of the walk: a path ending in a to-one relationship compares
        // the key column held by its owner and needs no join for it.
        auto reached = walk(path, path.size() - 1);
        if (!reached)
            return std::nullopt;
        const auto& [alias, entity] = *reached;
        return columnOf(*entity, alias, path);
    }

    // The column of the path's last key in the entity reached by the steps before it.
    std::optional<Column> columnOf(const EntityDescription& entity, const std::string& alias,
                                   const std::vector<std::string>& path) {
        // Only the last name is looked up here; the rest of the path serves the error text. That
        // lets ANY pass its full path with the alias of a subquery row.
        const std::string& key = path.back();
        if (const AttributeDescription* a = entity.attributeNamed(key))
            return Column{alias + "." + quoted(a->name), a};
        const RelationshipDescription* r = entity.relationshipNamed(key);
        if (r && !r->toMany)
            return Column{alias + "." + quoted(r->name), nullptr};
        const std::string shown = pathText(path, path.size());
        fail(r ? "the to-many key \"" + shown + "\" needs ANY or @count" : "no key \"" + shown + "\" in " + entity.name());
        return std::nullopt;
    }

    // FROM and WHERE of a subquery over the destination rows (alias s<n>) of a to-many relationship.
    std::string toManySource(const RelationshipDescription& r, const std::string& ownerAlias, std::string& rowAlias) {
        // A fresh number per subquery keeps nested row sources apart from each other and from the
        // t aliases of the outer query.
        const std::string n = std::to_string(++m_subqueries);
        rowAlias = "s" + n;
        // The destination table holds the owner's key in the inverse relationship's column, so no
        // link table is needed. Both forms end inside an open WHERE clause, which lets the ANY
        // caller add its test with AND. Neither binds a value.
        if (r.storage() == RelationshipStorage::InverseForeignKey)
            return quoted(r.destination->name()) + " " + rowAlias + " WHERE " + rowAlias + "." +
                   quoted(r.inverse->name) + " = " + ownerAlias + ".\"_pk\"";
        const std::string link = "l" + n;
        // Column "a" holds the key of the side that owns the link table, "b" the other side's.
        // Read from the other end, the two swap roles.
        const char* mine = r.ownsLinkTable() ? "\"a\"" : "\"b\"";
        const char* theirs = r.ownsLinkTable() ? "\"b\"" : "\"a\"";
        return quoted(r.linkTableName()) + " " + link + " JOIN " + quoted(r.destination->name()) + " " + rowAlias +
               " ON " + rowAlias + ".\"_pk\" = " + link + "." + theirs + " WHERE " + link + "." + mine + " = " +
               ownerAlias + ".\"_pk\"";
    }

    // Answers null with the error set when the key is missing or to-one; the entity must be the
    // one reached by the steps before `index`.
    const RelationshipDescription* toManyAt(const std::vector<std::string>& path, std::size_t index,
                                            const EntityDescription& entity) {
        const RelationshipDescription* r = entity.relationshipNamed(path[index]);
        if (!r || !r->toMany) {
            fail("\"" + pathText(path, index + 1) + "\" is not a to-many key of " + entity.name());
            return nullptr;
        }
        return r;
    }

    // Turns a subtree into one condition, adding its joins and parameters as it goes. The
    // parentheses keep the tree's grouping whatever SQL's own precedence is. Not reads one child;
    // And and Or read exactly two.
    std::string node(const PredicateNode& n) {
        switch (n.kind) {
            case PredicateNode::Kind::True: return "1";
            case PredicateNode::Kind::False: return "0";
            case PredicateNode::Kind::Not: return "NOT (" + node(*n.children[0]) + ")";
            case PredicateNode::Kind::And:
            case PredicateNode::Kind::Or: {
                // Parameters are taken in text order, so the left side is built first.
                const std::string left = node(*n.children[0]);
                const std::string right = node(*n.children[1]);
                return "(" + left + (n.kind == PredicateNode::Kind::And ? " AND " : " OR ") + right + ")";
            }
            case PredicateNode::Kind::Comparison: return comparison(n);
        }
        return fail("unknown predicate node");
    }

    // Brings the comparison into the form key path, operator, constant, then picks one of three
    // shapes: a counting subquery, a plain column, or EXISTS for ANY.
    std::string comparison(const PredicateNode& n) {
        const PredicateExpression* key = &n.left;
        const PredicateExpression* constant = &n.right;
        ComparisonOperator op = n.op;
        // Swaps local pointers only, so the shared tree stays unchanged. Two constants are not
        // swapped and fail at the next check.
        if (key->kind == PredicateExpression::Kind::Constant && constant->kind != PredicateExpression::Kind::Constant) {
            if (op == ComparisonOperator::Contains || op == ComparisonOperator::BeginsWith)
                return fail("text operators need the key path on the left");
            std::swap(key, constant);
            op = mirrored(op);
        }
        if (key->kind == PredicateExpression::Kind::Constant)
            return fail("a comparison needs a key path");
        if (constant->kind != PredicateExpression::Kind::Constant)
            return fail("comparing two key paths is not supported");

        if (key->kind == PredicateExpression::Kind::Count) {
            if (n.any)
                return fail("ANY does not take @count");
            auto reached = walk(key->path, key->path.size() - 1);
            if (!reached)
                return "0";
            const RelationshipDescription* r = toManyAt(key->path, key->path.size() - 1, *reached->second);
            if (!r)
                return "0";
            std::string rows;
            const std::string source = toManySource(*r, reached->first, rows);
            // The subquery takes the place of a column, so staff.@count > 3 becomes (SELECT
            // COUNT(*) ...) > ? and an owner without rows counts as 0.
            const Column count{"(SELECT COUNT(*) FROM " + source + ")", nullptr};
            return compare(count, AttributeType::Integer64, op, n.textOptions, constant->constant);
        }
        if (!n.any) {
            auto column = keyColumn(key->path);
            if (!column)
                return "0";
            return compare(*column, column->attribute ? column->attribute->type : AttributeType::Integer64, op,
                           n.textOptions, constant->constant);
        }
        // ANY: to-one steps, one to-many step, then one key of the destination.
        std::size_t manyIndex = 0;
        const EntityDescription* entity = &m_root;
        // Finds the first step that is not to-one, without adding joins yet. For dept.staff.age
        // the loop stops at staff, index 1, and 1 + 2 equals the path length of 3;
        // dept.staff.boss.age has 4 names and is refused.
        while (manyIndex < key->path.size()) {
            const RelationshipDescription* r = entity->relationshipNamed(key->path[manyIndex]);
            if (!r || r->toMany)
                break;
            entity = r->destination;
            ++manyIndex;
        }
        if (manyIndex + 2 != key->path.size())
            return fail("ANY needs a to-many key followed by one key");
        auto reached = walk(key->path, manyIndex);
        if (!reached)
            return "0";
        const RelationshipDescription* r = toManyAt(key->path, manyIndex, *reached->second);
        if (!r)
            return "0";
        std::string rows;
        const std::string source = toManySource(*r, reached->first, rows);
        auto column = columnOf(*r->destination, rows, key->path);
        if (!column)
            return "0";
        const std::string test = compare(*column, column->attribute ? column->attribute->type : AttributeType::Integer64,
                                         op, n.textOptions, constant->constant);
        // EXISTS yields a root row once however many destination rows pass, where a join would
        // repeat it. With no destination rows the result is false, also for !=.
        return "EXISTS (SELECT 1 FROM " + source + " AND " + test + ")";
    }

    // Converts the constant to the column's type first, so the null check below sees the converted
    // value. Each "?" written here goes with exactly one pushed parameter.
    std::string compare(const Column& column, AttributeType type, ComparisonOperator op, int textOptions,
                        const fnd::Value& constant) {
        fnd::Value value;
        if (column.attribute) {
            value = valueForAttributeType(constant, type);
        } else if (constant.isObject()) {
            // A to-one key compares with a stored object by its row key; an unstored object matches nothing.
            auto object = constant.objectValue();
            // The resolver may be an empty function, and calling one throws, so it is tested
            // first. Without a key, 0 is compared instead.
            auto key = object && m_resolve ? m_resolve(*object) : std::nullopt;
            value = key ? fnd::Value(*key) : fnd::Value(std::int64_t{0});
        } else {
            value = valueForAttributeType(constant, AttributeType::Integer64);
        }
        if (op == ComparisonOperator::Contains || op == ComparisonOperator::BeginsWith) {
            if (!column.attribute || column.attribute->type != AttributeType::String)
                return fail("CONTAINS and BEGINSWITH need a text attribute");
            m_parameters.push_back(std::move(value));
            const int textOp = static_cast<int>(op == ComparisonOperator::Contains ? TextOperator::Contains
                                                                                   : TextOperator::BeginsWith);
            // The operator and option numbers come from enums and flags in the tree, not from
            // arguments, so they are written into the text. The connection that runs the query
            // needs this function registered.
            return std::string(kTextMatchFunction) + "(" + column.sql + ", ?, " + std::to_string(textOp) + ", " +
                   std::to_string(textOptions) + ") = 1";
        }
        // In SQL, = NULL is never true, so null needs its own form. No placeholder is written, and
        // so no parameter is pushed. Ordering operators with null go on to the general case and
        // match no row.
        if (value.isNull() && (op == ComparisonOperator::Equal || op == ComparisonOperator::NotEqual))
            return column.sql + (op == ComparisonOperator::Equal ? " IS NULL" : " IS NOT NULL");
        m_parameters.push_back(std::move(value));
        return column.sql + sqlOperator(op) + "?";
    }

    const EntityDescription& m_root;
    const ObjectKeyResolver& m_resolve;
    // Kept in creation order, because a join may refer to the alias of an earlier one.
    std::string m_joins;
    // From dotted path prefix to table alias; its size also supplies the next alias number, so
    // entries must not be removed.
    std::map<std::string, std::string> m_aliases;
    int m_subqueries = 0;
    std::vector<fnd::Value> m_parameters;
    std::optional<fnd::Error> m_error;
};

}  // namespace

// Quoting lets a model name that is also an SQL keyword, such as order, serve as a table or column
// name.
std::string quoted(std::string_view name) {
    std::string text;
    text.reserve(name.size() + 2);
    text += '"';
    text += name;
    text += '"';
    return text;
}

// Starts a new Builder for each call, so no alias, parameter or error carries over from one query
// to the next.
fnd::Result<SqlQuery> buildSelect(const Model& model, const FetchRequest& request, SelectKind kind,
                                  const ObjectKeyResolver& resolveObject, const std::vector<std::int64_t>* among) {
    const EntityDescription* entity = model.entityNamed(request.entityName);
    if (!entity)
        return fnd::makeError(kQueryDomain, 3, "no entity \"" + request.entityName + "\"");
    return Builder(*entity, resolveObject).build(request, kind, among);
}

}  // namespace db
