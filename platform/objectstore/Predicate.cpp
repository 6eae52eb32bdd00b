/*
 * Builds a tree of conditions and turns it into either SQL or readable text. The operators create
 * new nodes that point at the existing ones, so a predicate can be reused in several larger ones
 * without copying. compile() walks the tree from left to right, checks each comparison against the
 * schema, and appends to the SQL and the argument list in step. A predicate without a node matches
 * every record, and each walk handles that case itself.
 */
#include "platform/objectstore/Predicate.h"

#include "platform/objectstore/Connection.h"
#include "platform/objectstore/ObjectSchema.h"
#include "platform/objectstore/ObjectStoreError.h"

namespace ObjectStore {

// One step of the tree. A comparison uses key, comparison and value; a conjunction or disjunction
// uses left and right; a negation uses left alone. Nodes are const once a Predicate holds them,
// which is what lets predicates share subtrees.
struct Predicate::Node {
    enum class Kind { comparison, conjunction, disjunction, negation } kind { Kind::comparison };
    std::string key;
    Comparison comparison { Comparison::equal };
    Value value;
    std::shared_ptr<const Node> left;
    std::shared_ptr<const Node> right;
};

namespace {

const char* operatorText(Predicate::Comparison comparison)
{
    switch (comparison) {
    case Predicate::Comparison::equal:
        return "=";
    case Predicate::Comparison::notEqual:
        return "!=";
    case Predicate::Comparison::less:
        return "<";
    case Predicate::Comparison::lessOrEqual:
        return "<=";
    case Predicate::Comparison::greater:
        return ">";
    case Predicate::Comparison::greaterOrEqual:
        return ">=";
    }
    return "=";
}

} // namespace

Predicate Predicate::comparison(std::string key, Comparison comparison, Value value)
{
    auto node = std::make_shared<Node>();
    node->key = std::move(key);
    node->comparison = comparison;
    node->value = std::move(value);
    return Predicate(std::move(node));
}

Predicate Predicate::operator&&(const Predicate& other) const
{
    // Matching everything adds no restriction, so the other side is returned as it is. A
    // conjunction node therefore has two real children, and a query without a filter gains no
    // needless "1 AND".
    if (!m_node)
        return other;
    if (!other.m_node)
        return *this;
    auto node = std::make_shared<Node>();
    node->kind = Node::Kind::conjunction;
    node->left = m_node;
    node->right = other.m_node;
    return Predicate(std::move(node));
}

Predicate Predicate::operator||(const Predicate& other) const
{
    // Matching everything on either side matches everything.
    if (!m_node || !other.m_node)
        return Predicate();
    auto node = std::make_shared<Node>();
    node->kind = Node::Kind::disjunction;
    node->left = m_node;
    node->right = other.m_node;
    return Predicate(std::move(node));
}

Predicate Predicate::operator!() const
{
    // A node is made even when m_node is null, and compiles to NOT (1). For that reason
    // matchesEverything() is false for a double negation of the empty predicate, although its SQL
    // does match every row.
    auto node = std::make_shared<Node>();
    node->kind = Node::Kind::negation;
    // NOT of "everything" is "nothing": an always-false comparison stands for it.
    node->left = m_node;
    return Predicate(std::move(node));
}

namespace {

std::optional<Foundation::Error> compileNode(const std::shared_ptr<const Predicate::Node>& node,
    const ObjectSchema& schema, std::string& sql, std::vector<Value>& arguments);

} // namespace

std::optional<Foundation::Error> Predicate::compile(
    const ObjectSchema& schema, std::string& sql, std::vector<Value>& arguments) const
{
    if (!m_node) {
        // A constant true condition lets the caller put the result after WHERE without a special
        // case.
        sql += "1";
        return std::nullopt;
    }
    return compileNode(m_node, schema, sql, arguments);
}

namespace {

std::optional<Foundation::Error> compileNode(const std::shared_ptr<const Predicate::Node>& node,
    const ObjectSchema& schema, std::string& sql, std::vector<Value>& arguments)
{
    using Kind = Predicate::Node::Kind;
    if (!node) {
        sql += "1";
        return std::nullopt;
    }
    switch (node->kind) {
    case Kind::comparison: {
        auto index = schema.indexOf(node->key);
        if (!index)
            return makeError(
                ErrorCode::invalidQuery, schema.className() + " has no field \"" + node->key + "\"");
        auto& property = schema.properties()[*index];
        Value value = node->value;
        // Lets a whole number be compared with a Double field: KeyPath("ratio") > 1 binds 1.0.
        // There is no conversion here the other way, from a double to an integer field.
        if (property.type == PropertyType::Double && std::holds_alternative<std::int64_t>(value))
            value = static_cast<double>(std::get<std::int64_t>(value));
        if (!valueHasType(value, property.type)) {
            return makeError(ErrorCode::invalidQuery,
                "\"" + node->key + "\" is a " + propertyTypeName(property.type)
                    + " field; it cannot be compared with " + valueDescription(node->value));
        }
        // Each "?" is appended together with its argument, so the n-th placeholder belongs to the
        // n-th entry of arguments. Callers bind by position and rely on this order.
        sql += Connection::quoted(property.name) + " " + operatorText(node->comparison) + " ?";
        arguments.push_back(std::move(value));
        return std::nullopt;
    }
    case Kind::conjunction:
    case Kind::disjunction: {
        // The parentheses keep the tree's grouping, as AND binds tighter than OR in SQL: (a OR b)
        // AND c would otherwise be read as a OR (b AND c). An error on either side returns at once
        // and leaves sql and arguments partly filled, so neither may be used after a failure.
        sql += "(";
        if (auto error = compileNode(node->left, schema, sql, arguments))
            return error;
        sql += node->kind == Kind::conjunction ? " AND " : " OR ";
        if (auto error = compileNode(node->right, schema, sql, arguments))
            return error;
        sql += ")";
        return std::nullopt;
    }
    case Kind::negation: {
        sql += "NOT (";
        if (auto error = compileNode(node->left, schema, sql, arguments))
            return error;
        sql += ")";
        return std::nullopt;
    }
    }
    return std::nullopt;
}

std::string describeNode(const std::shared_ptr<const Predicate::Node>& node)
{
    using Kind = Predicate::Node::Kind;
    if (!node)
        return "TRUEPREDICATE";
    switch (node->kind) {
    case Kind::comparison: {
        std::string op = operatorText(node->comparison);
        // The text follows the C++ spelling of the condition, not the SQL one, and shows the
        // values themselves instead of placeholders.
        if (op == "=")
            op = "==";
        return node->key + " " + op + " " + valueDescription(node->value);
    }
    case Kind::conjunction:
        return "(" + describeNode(node->left) + " AND " + describeNode(node->right) + ")";
    case Kind::disjunction:
        return "(" + describeNode(node->left) + " OR " + describeNode(node->right) + ")";
    case Kind::negation:
        // No parentheses are added here because a joined condition brings its own: NOT (x == 1 OR
        // y == 2).
        return "NOT " + describeNode(node->left);
    }
    return {};
}

} // namespace

std::string Predicate::description() const
{
    return describeNode(m_node);
}

} // namespace ObjectStore
