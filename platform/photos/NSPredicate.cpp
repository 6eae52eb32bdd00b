/*
 * Parses a text format with placeholders into a tree of conditions, then evaluates that tree,
 * lists its keys or prints it. predicateWithFormat runs the Tokenizer over the format and gives
 * the tokens and arguments to the Parser, whose methods call each other from the loosest binding
 * down to single values. A failure at either stage comes back as an empty result with a reason,
 * which the predicate keeps as its error. Evaluation walks the finished tree and asks the caller's
 * resolver for each key it reaches. The tree is const once built, so evaluating does not change
 * it.
 */
#include "platform/photos/NSPredicate.h"

#include "platform/photos/PhotosTypes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace Photos {

namespace {

Foundation::Error predicateError(std::string description)
{
    return { "NSPredicate", 1, std::move(description) };
}

// The cast to unsigned char is needed because toupper is undefined for negative values other than
// EOF, and a plain char holding a non-ASCII byte may be negative.
std::string upper(std::string_view text)
{
    std::string result(text);
    for (auto& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// Comparisons that ignore case fold both sides with this, one byte at a time, so a letter that
// takes several bytes in UTF-8 is not folded as a whole.
std::string lower(std::string_view text)
{
    std::string result(text);
    for (auto& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

std::string describe(const NSPredicateValue& value)
{
    struct Visitor {
        std::string operator()(std::monostate) const { return "nil"; }
        std::string operator()(bool flag) const { return flag ? "YES" : "NO"; }
        std::string operator()(std::int64_t number) const { return std::to_string(number); }
        std::string operator()(double number) const
        {
            std::ostringstream out;
            out << number;
            return out.str();
        }
        std::string operator()(const std::string& text) const
        {
            std::string quoted = "\"";
            for (char c : text) {
                // A quote or backslash gets a backslash in front, which Tokenizer::quoted takes
                // off again, so such a text reads back unchanged.
                if (c == '"' || c == '\\')
                    quoted += '\\';
                quoted += c;
            }
            return quoted + "\"";
        }
        std::string operator()(const Foundation::Date& date) const
        {
            std::ostringstream out;
            out << "CAST(" << date.timeIntervalSinceReferenceDate() << ", \"NSDate\")";
            return out.str();
        }
        std::string operator()(const std::vector<std::string>& texts) const
        {
            std::string result = "{";
            for (std::size_t i = 0; i < texts.size(); ++i)
                result += (i ? ", " : "") + (*this)(texts[i]);
            return result + "}";
        }
    };
    return std::visit(Visitor {}, value);
}

} // namespace

// --- The tree ---

struct NSPredicate::Node {
    // andNode and orNode have two children and notNode has one, which matches and describe index
    // without checking. A comparison has no children and uses the operator, the case flag and the
    // two sides instead.
    enum class Kind { always, never, andNode, orNode, notNode, comparison };
    enum class Operator {
        equal,
        notEqual,
        less,
        lessOrEqual,
        greater,
        greaterOrEqual,
        beginsWith,
        endsWith,
        contains,
        like,
        in
    };
    // One side of a comparison. The kind tells which fields count: the key name, the constant, or
    // for bitAnd both left and right, which the parser has then set.
    struct Expression {
        enum class Kind { key, constant, bitAnd };
        Kind kind { Kind::constant };
        std::string key;
        NSPredicateValue constant;
        std::shared_ptr<const Expression> left;
        std::shared_ptr<const Expression> right;
    };

    Kind kind { Kind::always };
    std::vector<std::shared_ptr<const Node>> children;
    Operator comparison { Operator::equal };
    bool caseInsensitive { false };
    std::shared_ptr<const Expression> left;
    std::shared_ptr<const Expression> right;
};

namespace {

using Node = NSPredicate::Node;
using Expression = Node::Expression;

// --- Tokens ---

struct Token {
    enum class Kind { end, identifier, number, text, placeholder, symbol };
    Kind kind { Kind::end };
    // For a text the quotes and escapes are already gone. For a placeholder this is the specifier
    // itself, such as "%ld", and for the end token it is empty.
    std::string text;
};

// Holds only a view of the format, which must therefore outlive the call to tokens; the tokens own
// copies of their text. The position is not reset, so one Tokenizer serves one call.
class Tokenizer {
public:
    explicit Tokenizer(std::string_view format)
        : m_format(format)
    { }

    // Stops at the first piece it cannot read, filling reason and returning none. On success the
    // list closes with an end token, which the Parser relies on to know where to stop.
    std::optional<std::vector<Token>> tokens(std::string& reason)
    {
        std::vector<Token> result;
        while (true) {
            while (m_at < m_format.size() && std::isspace(static_cast<unsigned char>(m_format[m_at])))
                ++m_at;
            if (m_at >= m_format.size())
                break;
            char c = m_format[m_at];
            if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
                // Dots count as part of the name, so a key such as place.city is one identifier.
                // Words like AND come out as identifiers too, and the Parser tells them apart.
                std::size_t start = m_at;
                while (m_at < m_format.size()
                    && (std::isalnum(static_cast<unsigned char>(m_format[m_at])) || m_format[m_at] == '_'
                        || m_format[m_at] == '.'))
                    ++m_at;
                result.push_back(
                    { Token::Kind::identifier, std::string(m_format.substr(start, m_at - start)) });
            } else if (std::isdigit(static_cast<unsigned char>(c))
                || (c == '-' && m_at + 1 < m_format.size()
                    && std::isdigit(static_cast<unsigned char>(m_format[m_at + 1])))) {
                // The first character is taken without another look because it may be the minus
                // sign. A minus with no digit after it does not get here: it falls through to the
                // symbols and is refused.
                std::size_t start = m_at++;
                while (m_at < m_format.size()
                    && (std::isdigit(static_cast<unsigned char>(m_format[m_at])) || m_format[m_at] == '.'))
                    ++m_at;
                result.push_back({ Token::Kind::number, std::string(m_format.substr(start, m_at - start)) });
            } else if (c == '"' || c == '\'') {
                auto text = quoted(c, reason);
                if (!text)
                    return std::nullopt;
                result.push_back({ Token::Kind::text, *text });
            } else if (c == '%') {
                auto specifier = placeholder(reason);
                if (!specifier)
                    return std::nullopt;
                result.push_back({ Token::Kind::placeholder, *specifier });
            } else {
                // The first match wins, so longer symbols must stand before the ones they begin
                // with. In "a>=3" the entry ">=" is found before ">" could match and leave a stray
                // "=" behind.
                static const char* symbols[] = { "==", "!=", "<>", "<=", "=<", ">=", "=>", "&&", "||", "=",
                    "<", ">", "!", "(", ")", "{", "}", ",", "&", "[", "]" };
                bool matched = false;
                for (auto symbol : symbols) {
                    std::string_view candidate(symbol);
                    if (m_format.substr(m_at, candidate.size()) == candidate) {
                        result.push_back({ Token::Kind::symbol, std::string(candidate) });
                        m_at += candidate.size();
                        matched = true;
                        break;
                    }
                }
                if (!matched) {
                    reason = "unexpected character '" + std::string(1, c) + "' at " + std::to_string(m_at);
                    return std::nullopt;
                }
            }
        }
        result.push_back({ Token::Kind::end, {} });
        return result;
    }

private:
    // Starts with m_at on the opening quote and leaves it just after the closing one. The other
    // kind of quote is ordinary text inside, so double quotes within single ones need no escape.
    std::optional<std::string> quoted(char quote, std::string& reason)
    {
        ++m_at;
        std::string text;
        while (m_at < m_format.size() && m_format[m_at] != quote) {
            // The backslash is dropped and the next character taken as it stands, so an escaped
            // quote does not end the text, and a backslash before n gives just the letter n.
            if (m_format[m_at] == '\\' && m_at + 1 < m_format.size())
                ++m_at;
            text += m_format[m_at++];
        }
        if (m_at >= m_format.size()) {
            reason = "unterminated text";
            return std::nullopt;
        }
        ++m_at;
        return text;
    }

    // Returns the specifier as written, since placeholderValue later picks the conversion by that
    // text. No argument is consumed here.
    std::optional<std::string> placeholder(std::string& reason)
    {
        static const char* specifiers[]
            = { "%lld", "%llu", "%ld", "%lu", "%@", "%K", "%d", "%i", "%u", "%f", "%lf" };
        for (auto specifier : specifiers) {
            std::string_view candidate(specifier);
            if (m_format.substr(m_at, candidate.size()) == candidate) {
                m_at += candidate.size();
                return std::string(candidate);
            }
        }
        reason = "unknown placeholder at " + std::to_string(m_at);
        return std::nullopt;
    }

    std::string_view m_format;
    std::size_t m_at { 0 };
};

// --- Parser ---

class Parser {
public:
    Parser(std::vector<Token> tokens, std::vector<NSPredicateArgument> arguments)
        : m_tokens(std::move(tokens))
        , m_arguments(std::move(arguments))
    { }

    // Getting a tree is not enough: leftover tokens, as in "a = 1 b", or arguments without a
    // placeholder still make it fail. Too few arguments are caught earlier, in placeholderValue.
    std::shared_ptr<const Node> parse(std::string& reason)
    {
        auto root = orExpression();
        if (root && peek().kind != Token::Kind::end)
            fail("unexpected '" + peek().text + "'");
        if (root && m_nextArgument != m_arguments.size())
            fail(std::to_string(m_arguments.size()) + " arguments given for " + std::to_string(m_nextArgument)
                + " placeholders");
        if (!m_reason.empty()) {
            reason = m_reason;
            return nullptr;
        }
        return root;
    }

private:
    // Indexes without a check. That holds because the token list closes with an end token and the
    // grammar methods never consume it, so the position stays within the list.
    const Token& peek() const { return m_tokens[m_position]; }
    const Token& next() { return m_tokens[std::min(m_position++, m_tokens.size() - 1)]; }
    bool isSymbol(std::string_view symbol) const
    {
        return peek().kind == Token::Kind::symbol && peek().text == symbol;
    }
    // The keyword must be given in capitals, as only the token's text is converted. This is how
    // "and" and "AND" both work.
    bool isKeyword(std::string_view keyword) const
    {
        return peek().kind == Token::Kind::identifier && upper(peek().text) == keyword;
    }
    // Keeps the first reason only, so a failure reported further up does not cover what went wrong
    // deeper down. The null result lets callers with different pointer types return it directly.
    std::nullptr_t fail(std::string reason)
    {
        if (m_reason.empty())
            m_reason = std::move(reason);
        return nullptr;
    }

    std::shared_ptr<const Node> combine(
        Node::Kind kind, std::shared_ptr<const Node> left, std::shared_ptr<const Node> right)
    {
        auto node = std::make_shared<Node>();
        node->kind = kind;
        node->children = { std::move(left), std::move(right) };
        return node;
    }

    // The loosest level. AND is read one level down, so "a = 1 OR b = 2 AND c = 3" groups as a = 1
    // OR (b = 2 AND c = 3). The loop joins to the left: x OR y OR z becomes (x OR y) OR z.
    std::shared_ptr<const Node> orExpression()
    {
        auto left = andExpression();
        while (left && (isKeyword("OR") || isSymbol("||"))) {
            next();
            auto right = andExpression();
            if (!right)
                return nullptr;
            left = combine(Node::Kind::orNode, left, right);
        }
        return left;
    }

    std::shared_ptr<const Node> andExpression()
    {
        auto left = notExpression();
        // An OR ends this loop without being consumed, which leaves it for orExpression.
        while (left && (isKeyword("AND") || isSymbol("&&"))) {
            next();
            auto right = notExpression();
            if (!right)
                return nullptr;
            left = combine(Node::Kind::andNode, left, right);
        }
        return left;
    }

    // Calls itself, so NOT NOT works, and otherwise goes straight to primary. "NOT a = 1 AND b =
    // 2" therefore negates only a = 1.
    std::shared_ptr<const Node> notExpression()
    {
        if (isKeyword("NOT") || isSymbol("!")) {
            next();
            auto operand = notExpression();
            if (!operand)
                return nullptr;
            auto node = std::make_shared<Node>();
            node->kind = Node::Kind::notNode;
            node->children = { operand };
            return node;
        }
        return primary();
    }

    std::shared_ptr<const Node> primary()
    {
        if (isSymbol("(")) {
            // "(a & b) != 0" is a comparison of a grouped value; "(a = 1 OR b = 2)" a grouped predicate.
            auto start = m_position;
            // The trial reading may record a reason and use up arguments before it fails, so both
            // are put back along with the position. A reason left behind would make parse refuse a
            // good tree, and a counted argument would shift later placeholders to the wrong
            // values.
            auto reason = m_reason;
            auto argument = m_nextArgument;
            // For "(a = 1 OR b = 2)" this fails at the "=", where term expects a closing
            // parenthesis, and the second reading starts over from the opening one.
            if (auto grouped = comparison())
                return grouped;
            m_position = start;
            m_reason = reason;
            m_nextArgument = argument;
            next();
            auto inner = orExpression();
            if (!inner)
                return nullptr;
            if (!isSymbol(")"))
                return fail("missing ')'");
            next();
            return inner;
        }
        if (isKeyword("TRUEPREDICATE") || isKeyword("FALSEPREDICATE")) {
            auto node = std::make_shared<Node>();
            node->kind = upper(next().text) == "TRUEPREDICATE" ? Node::Kind::always : Node::Kind::never;
            return node;
        }
        return comparison();
    }

    // Key names are not checked while parsing; one that the resolver does not know shows up in
    // evaluate.
    std::shared_ptr<const Node> comparison()
    {
        auto left = operand();
        if (!left)
            return nullptr;
        auto node = std::make_shared<Node>();
        node->kind = Node::Kind::comparison;
        node->left = left;
        // The operator token is consumed only on a match, so on failure peek still shows the
        // offending token for the message.
        if (!comparisonOperator(*node))
            return fail(peek().kind == Token::Kind::end ? "missing comparison"
                                                        : "unknown operator '" + peek().text + "'");
        if (isSymbol("[")) {
            next();
            if (peek().kind != Token::Kind::identifier)
                return fail("bad comparison option");
            auto options = lower(next().text);
            // Only the letter c has an effect: [c] and [cd] both ignore case in the same way.
            node->caseInsensitive = options.find('c') != std::string::npos;
            if (!isSymbol("]"))
                return fail("missing ']'");
            next();
        }
        node->right = operand();
        if (!node->right)
            return nullptr;
        return node;
    }

    // Different spellings map to one operator, so "=<" and "<=" both give lessOrEqual and the rest
    // of the code handles a single form.
    bool comparisonOperator(Node& node)
    {
        using Op = Node::Operator;
        static const std::pair<const char*, Op> symbols[]
            = { { "==", Op::equal }, { "=", Op::equal }, { "!=", Op::notEqual }, { "<>", Op::notEqual },
                  { "<=", Op::lessOrEqual }, { "=<", Op::lessOrEqual }, { ">=", Op::greaterOrEqual },
                  { "=>", Op::greaterOrEqual }, { "<", Op::less }, { ">", Op::greater } };
        static const std::pair<const char*, Op> words[]
            = { { "BEGINSWITH", Op::beginsWith }, { "ENDSWITH", Op::endsWith }, { "CONTAINS", Op::contains },
                  { "LIKE", Op::like }, { "IN", Op::in } };
        if (peek().kind == Token::Kind::symbol) {
            for (auto& [symbol, op] : symbols) {
                if (peek().text == symbol) {
                    next();
                    node.comparison = op;
                    return true;
                }
            }
        }
        if (peek().kind == Token::Kind::identifier) {
            for (auto& [word, op] : words) {
                if (isKeyword(word)) {
                    next();
                    node.comparison = op;
                    return true;
                }
            }
        }
        return false;
    }

    // Takes at most one "&" at this level. A longer chain needs parentheses, as in (a & b) & c,
    // which term reads by calling back here.
    std::shared_ptr<const Expression> operand()
    {
        auto value = term();
        if (value && isSymbol("&")) {
            next();
            auto right = term();
            if (!right)
                return nullptr;
            auto combined = std::make_shared<Expression>();
            combined->kind = Expression::Kind::bitAnd;
            combined->left = value;
            combined->right = right;
            return combined;
        }
        return value;
    }

    std::shared_ptr<const Expression> constant(NSPredicateValue value)
    {
        auto expression = std::make_shared<Expression>();
        expression->kind = Expression::Kind::constant;
        expression->constant = std::move(value);
        return expression;
    }

    std::shared_ptr<const Expression> term()
    {
        if (isSymbol("(")) {
            next();
            auto inner = operand();
            if (!inner)
                return nullptr;
            if (!isSymbol(")"))
                return fail("missing ')'");
            next();
            return inner;
        }
        // The reference stays valid after next(), which moves only the position; the token list
        // does not change during parsing.
        const Token& token = peek();
        switch (token.kind) {
        case Token::Kind::identifier: {
            auto word = upper(token.text);
            next();
            if (word == "TRUE" || word == "YES")
                return constant(true);
            if (word == "FALSE" || word == "NO")
                return constant(false);
            if (word == "NIL" || word == "NULL")
                return constant(std::monostate {});
            // Without this test these words would be taken for key names, and "a = AND" would
            // parse.
            if (word == "AND" || word == "OR" || word == "NOT" || word == "IN")
                return fail("unexpected '" + token.text + "'");
            auto key = std::make_shared<Expression>();
            key->kind = Expression::Kind::key;
            // Uses the token's own text, not the capitals in word, so the resolver gets the key as
            // spelled in the format.
            key->key = token.text;
            return key;
        }
        case Token::Kind::number: {
            auto text = next().text;
            // The dot decides the type: 2.0 becomes a double, 2 a 64-bit integer. Evaluation can
            // still compare the two.
            if (text.find('.') != std::string::npos)
                return constant(std::stod(text));
            // stoll throws for a number beyond 64 bits, which becomes an ordinary parse failure
            // here.
            try {
                return constant(static_cast<std::int64_t>(std::stoll(text)));
            } catch (...) {
                return fail("number out of range: " + text);
            }
        }
        case Token::Kind::text:
            return constant(next().text);
        case Token::Kind::placeholder:
            return placeholderValue(next().text);
        case Token::Kind::symbol:
            if (token.text == "{")
                return list();
            return fail("unexpected '" + token.text + "'");
        case Token::Kind::end:
            return fail("unexpected end of format");
        }
        return fail("unexpected token");
    }

    // Starts on the opening brace. An empty pair of braces gives an empty list, in which IN finds
    // nothing, and a comma just before the closing brace is accepted.
    std::shared_ptr<const Expression> list()
    {
        next();
        std::vector<std::string> texts;
        while (!isSymbol("}")) {
            if (peek().kind == Token::Kind::text) {
                texts.push_back(next().text);
            } else if (peek().kind == Token::Kind::placeholder) {
                auto value = placeholderValue(next().text);
                if (!value)
                    return nullptr;
                if (!std::holds_alternative<std::string>(value->constant))
                    return fail("a list holds texts only");
                texts.push_back(std::get<std::string>(value->constant));
            } else {
                return fail("a list holds texts only");
            }
            if (isSymbol(","))
                next();
            else if (!isSymbol("}"))
                return fail("missing '}'");
        }
        next();
        return constant(std::move(texts));
    }

    // Arguments are taken strictly by position. The specifier decides what a text means: %K with
    // "title" reads the key title, while %@ with the same text gives the constant word.
    std::shared_ptr<const Expression> placeholderValue(const std::string& specifier)
    {
        if (m_nextArgument >= m_arguments.size())
            return fail("too few arguments for the format");
        const NSPredicateValue& value = m_arguments[m_nextArgument++].value;
        if (specifier == "%K") {
            if (!std::holds_alternative<std::string>(value))
                return fail("%K needs a key name");
            auto key = std::make_shared<Expression>();
            key->kind = Expression::Kind::key;
            key->key = std::get<std::string>(value);
            return key;
        }
        if (specifier == "%@")
            return constant(value);
        // Flags count as numbers and pass through unchanged. %f widens an integer, 3 to 3.0, and
        // the integer specifiers cut the fraction off a real, 2.9 to 2.
        bool isNumber = std::holds_alternative<std::int64_t>(value) || std::holds_alternative<double>(value)
            || std::holds_alternative<bool>(value);
        if (!isNumber)
            return fail(specifier + " needs a number");
        if (specifier == "%f" || specifier == "%lf") {
            if (auto integer = std::get_if<std::int64_t>(&value))
                return constant(static_cast<double>(*integer));
            return constant(value);
        }
        if (auto real = std::get_if<double>(&value))
            return constant(static_cast<std::int64_t>(*real));
        return constant(value);
    }

    std::vector<Token> m_tokens;
    std::size_t m_position { 0 };
    std::vector<NSPredicateArgument> m_arguments;
    // Also the number of placeholders read so far, which parse compares with the number of
    // arguments.
    std::size_t m_nextArgument { 0 };
    std::string m_reason;
};

// --- Evaluation ---

struct Evaluation {
    const NSPredicate::KeyResolver& resolve;
    // The first key the resolver did not know. Once set, evaluate reports it and answers false
    // whatever the tree gave.
    std::optional<std::string> missingKey;

    NSPredicateValue value(const Expression& expression)
    {
        switch (expression.kind) {
        case Expression::Kind::constant:
            return expression.constant;
        case Expression::Kind::key: {
            auto resolved = resolve(expression.key);
            if (!resolved) {
                if (!missingKey)
                    missingKey = expression.key;
                // Reading the key as nil lets the walk go on; its result is thrown away later
                // because missingKey is set.
                return std::monostate {};
            }
            return *resolved;
        }
        // Both sides become integers first, so 6 & 2 gives 2. If either side is no number, such as
        // a text or nil, the result is nil.
        case Expression::Kind::bitAnd: {
            auto left = integer(value(*expression.left));
            auto right = integer(value(*expression.right));
            if (!left || !right)
                return std::monostate {};
            return static_cast<std::int64_t>(*left & *right);
        }
        }
        return std::monostate {};
    }

    static std::optional<std::int64_t> integer(const NSPredicateValue& value)
    {
        if (auto number = std::get_if<std::int64_t>(&value))
            return *number;
        if (auto flag = std::get_if<bool>(&value))
            return *flag ? 1 : 0;
        if (auto real = std::get_if<double>(&value))
            return static_cast<std::int64_t>(*real);
        return std::nullopt;
    }

    // Flags, integers and reals share one scale, so YES equals 1 and 2 orders below 2.5. Texts are
    // not converted: "1" does not equal 1.
    static std::optional<double> number(const NSPredicateValue& value)
    {
        if (auto integer = std::get_if<std::int64_t>(&value))
            return static_cast<double>(*integer);
        if (auto real = std::get_if<double>(&value))
            return *real;
        if (auto flag = std::get_if<bool>(&value))
            return *flag ? 1.0 : 0.0;
        return std::nullopt;
    }

    // -1, 0 or 1; none when the two cannot be ordered against each other.
    static std::optional<int> order(
        const NSPredicateValue& left, const NSPredicateValue& right, bool caseInsensitive)
    {
        auto leftNumber = number(left);
        auto rightNumber = number(right);
        if (leftNumber && rightNumber)
            return *leftNumber < *rightNumber ? -1 : (*leftNumber > *rightNumber ? 1 : 0);
        auto leftText = std::get_if<std::string>(&left);
        auto rightText = std::get_if<std::string>(&right);
        if (leftText && rightText) {
            // Texts order by their bytes, not by a language's alphabet, so "Z" comes before "a"
            // unless case is ignored.
            int result = caseInsensitive ? lower(*leftText).compare(lower(*rightText))
                                         : leftText->compare(*rightText);
            return result < 0 ? -1 : (result > 0 ? 1 : 0);
        }
        auto leftDate = std::get_if<Foundation::Date>(&left);
        auto rightDate = std::get_if<Foundation::Date>(&right);
        if (leftDate && rightDate)
            return *leftDate < *rightDate ? -1 : (*rightDate < *leftDate ? 1 : 0);
        return std::nullopt;
    }

    // The star stands for any run of bytes, even none, the question mark for exactly one, and the
    // pattern must cover the whole text. With "abbc" and "a*c" the a matches, then the star tries
    // skipping 0, 1 and 2 bytes until "c" is left to match "c".
    static bool like(std::string_view text, std::string_view pattern)
    {
        if (pattern.empty())
            return text.empty();
        if (pattern[0] == '*') {
            // The bound includes text.size() so that a star at the end can take in all the rest,
            // or match an empty text.
            for (std::size_t skip = 0; skip <= text.size(); ++skip) {
                if (like(text.substr(skip), pattern.substr(1)))
                    return true;
            }
            return false;
        }
        if (text.empty())
            return false;
        if (pattern[0] == '?' || pattern[0] == text[0])
            return like(text.substr(1), pattern.substr(1));
        return false;
    }

    bool compare(const Node& node)
    {
        using Op = Node::Operator;
        auto left = value(*node.left);
        auto right = value(*node.right);
        bool leftNil = std::holds_alternative<std::monostate>(left);
        bool rightNil = std::holds_alternative<std::monostate>(right);
        switch (node.comparison) {
        case Op::equal:
        case Op::notEqual: {
            bool equal;
            // nil equals only nil. Two values without a common order count as unequal, so for a
            // text against a number == is false and != is true.
            if (leftNil || rightNil)
                equal = leftNil && rightNil;
            else {
                auto ordered = order(left, right, node.caseInsensitive);
                equal = ordered && *ordered == 0;
            }
            return node.comparison == Op::equal ? equal : !equal;
        }
        case Op::less:
        case Op::lessOrEqual:
        case Op::greater:
        case Op::greaterOrEqual: {
            // Without an order all four operators answer false, so "a < 1" and "a >= 1" both fail
            // when a is nil.
            auto ordered = order(left, right, node.caseInsensitive);
            if (!ordered)
                return false;
            if (node.comparison == Op::less)
                return *ordered < 0;
            if (node.comparison == Op::lessOrEqual)
                return *ordered <= 0;
            if (node.comparison == Op::greater)
                return *ordered > 0;
            return *ordered >= 0;
        }
        case Op::in: {
            // IN needs a text on the left and a list on the right; a number on the left or a
            // single text on the right gives no match.
            auto list = std::get_if<std::vector<std::string>>(&right);
            auto text = std::get_if<std::string>(&left);
            if (!list || !text)
                return false;
            return std::any_of(list->begin(), list->end(), [&](const std::string& candidate) {
                return node.caseInsensitive ? lower(candidate) == lower(*text) : candidate == *text;
            });
        }
        case Op::beginsWith:
        case Op::endsWith:
        case Op::contains:
        case Op::like: {
            auto leftText = std::get_if<std::string>(&left);
            auto rightText = std::get_if<std::string>(&right);
            if (!leftText || !rightText)
                return false;
            std::string subject = node.caseInsensitive ? lower(*leftText) : *leftText;
            std::string pattern = node.caseInsensitive ? lower(*rightText) : *rightText;
            // With position 0, rfind can match only at the start, so the rest of the subject is
            // not searched.
            if (node.comparison == Op::beginsWith)
                return subject.rfind(pattern, 0) == 0;
            // The size test goes first because the subtraction is unsigned and would wrap around
            // for a pattern longer than the subject.
            if (node.comparison == Op::endsWith)
                return subject.size() >= pattern.size()
                    && subject.compare(subject.size() - pattern.size(), pattern.size(), pattern) == 0;
            if (node.comparison == Op::contains)
                return subject.find(pattern) != std::string::npos;
            return like(subject, pattern);
        }
        }
        return false;
    }

    bool matches(const Node& node)
    {
        switch (node.kind) {
        case Node::Kind::always:
            return true;
        case Node::Kind::never:
            return false;
        case Node::Kind::andNode:
            // The right child is not visited when the left one decides, and an unknown key on the
            // skipped side is then not reported.
            return matches(*node.children[0]) && matches(*node.children[1]);
        case Node::Kind::orNode:
            return matches(*node.children[0]) || matches(*node.children[1]);
        case Node::Kind::notNode:
            return !matches(*node.children[0]);
        case Node::Kind::comparison:
            return compare(node);
        }
        return false;
    }
};

// Appends to the caller's list in order of appearance. The search covers what the list already
// holds, so a key used in several comparisons is listed once.
void collectKeys(const Expression& expression, std::vector<std::string>& keys)
{
    if (expression.kind == Expression::Kind::key) {
        if (std::find(keys.begin(), keys.end(), expression.key) == keys.end())
            keys.push_back(expression.key);
    }
    if (expression.left)
        collectKeys(*expression.left, keys);
    if (expression.right)
        collectKeys(*expression.right, keys);
}

// A node has children or two sides, or neither, so following whatever is set covers all kinds
// without a switch.
void collectKeys(const Node& node, std::vector<std::string>& keys)
{
    for (auto& child : node.children)
        collectKeys(*child, keys);
    if (node.left)
        collectKeys(*node.left, keys);
    if (node.right)
        collectKeys(*node.right, keys);
}

std::string describe(const Expression& expression)
{
    switch (expression.kind) {
    case Expression::Kind::key:
        return expression.key;
    case Expression::Kind::constant:
        return describe(expression.constant);
    case Expression::Kind::bitAnd:
        return describe(*expression.left) + " & " + describe(*expression.right);
    }
    return {};
}

std::string describe(const Node& node)
{
    using Op = Node::Operator;
    switch (node.kind) {
    case Node::Kind::always:
        return "TRUEPREDICATE";
    case Node::Kind::never:
        return "FALSEPREDICATE";
    case Node::Kind::andNode:
        // The parentheses keep the tree's grouping in the text; without them an OR inside an AND
        // would read as a different condition.
        return "(" + describe(*node.children[0]) + " AND " + describe(*node.children[1]) + ")";
    case Node::Kind::orNode:
        return "(" + describe(*node.children[0]) + " OR " + describe(*node.children[1]) + ")";
    case Node::Kind::notNode:
        return "NOT " + describe(*node.children[0]);
    case Node::Kind::comparison: {
        static const std::pair<Op, const char*> names[] = { { Op::equal, "==" }, { Op::notEqual, "!=" },
            { Op::less, "<" }, { Op::lessOrEqual, "<=" }, { Op::greater, ">" }, { Op::greaterOrEqual, ">=" },
            { Op::beginsWith, "BEGINSWITH" }, { Op::endsWith, "ENDSWITH" }, { Op::contains, "CONTAINS" },
            { Op::like, "LIKE" }, { Op::in, "IN" } };
        std::string op;
        for (auto& [candidate, name] : names) {
            if (candidate == node.comparison)
                op = name;
        }
        if (node.caseInsensitive)
            op += "[c]";
        return describe(*node.left) + " " + op + " " + describe(*node.right);
    }
    }
    return {};
}

} // namespace

// A bad format does not give null: the caller gets a predicate without a tree but with an error,
// which evaluate hands on. The tokens own their text, so the format needs to last only for this
// call.
std::shared_ptr<NSPredicate> NSPredicate::predicateWithFormat(
    std::string_view format, std::vector<NSPredicateArgument> arguments)
{
    std::shared_ptr<NSPredicate> predicate(new NSPredicate());
    std::string reason;
    auto tokens = Tokenizer(format).tokens(reason);
    if (tokens) {
        Parser parser(std::move(*tokens), std::move(arguments));
        predicate->m_root = parser.parse(reason);
    }
    if (!predicate->m_root)
        predicate->m_error
            = predicateError("cannot parse the format \"" + std::string(format) + "\": " + reason);
    return predicate;
}

// The error pointer may be null. False means either no match or a failure, and only the error
// tells them apart; it is left untouched when evaluation succeeds.
bool NSPredicate::evaluate(const KeyResolver& resolve, Foundation::Error* error) const
{
    if (!m_root) {
        if (error && m_error)
            *error = *m_error;
        return false;
    }
    Evaluation evaluation { resolve, std::nullopt };
    bool result = evaluation.matches(*m_root);
    // This has to override the result: a missing key reads as nil, so "NOT missing = 1" would
    // otherwise come out true.
    if (evaluation.missingKey) {
        if (error)
            *error = predicateError("the objects have no key \"" + *evaluation.missingKey + "\"");
        return false;
    }
    return result;
}

// Includes keys that evaluation may skip behind an AND or OR. The list is empty for an invalid
// predicate as well as for one that uses no keys.
std::vector<std::string> NSPredicate::keys() const
{
    std::vector<std::string> result;
    if (m_root)
        collectKeys(*m_root, result);
    return result;
}

// Written from the tree, not from the format, so spellings are unified: "a = 1 && b = 2" gives "(a
// == 1 AND b == 2)".
std::string NSPredicate::predicateFormat() const
{
    return m_root ? describe(*m_root) : "<invalid predicate>";
}

} // namespace Photos
