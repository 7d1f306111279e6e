/*
 * Parses a predicate format such as "age > %d AND name CONTAINS[c] %@" into a tree of nodes. A
 * tokenizer hands one token at a time to a recursive descent grammar, in which OR binds loosest,
 * then AND, then NOT, then a single comparison. Placeholders take their values from the argument
 * list in the order they are met. Both halves share the current token, the read position and the
 * first error. The outcome is a Predicate that holds either a tree or an error, so a bad format is
 * reported through the object.
 */
#include "platform/db/Predicate.h"

#include "platform/db/PredicateTree.h"
#include "platform/db/Sqlite.h"

#include <cctype>
#include <charconv>
#include <optional>

namespace db {

namespace {

constexpr const char* kPredicateDomain = "db.predicate";
// Bounds how deeply NOT and parentheses may nest, since each level is a further recursive call.
constexpr int kMaxDepth = 64;

struct Token {
    enum class Kind { End, LeftParen, RightParen, Word, KeyPath, Text, Number, Operator, Argument };
    Kind kind = Kind::End;
    std::string text;  // word, key path, operator or specifier as written; the decoded text of a literal
    fnd::Value value;  // number literals
};

// The cast matters: a byte above 127 may be a negative char, which the ctype functions do not
// accept.
bool isKeyChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Keywords are upper-case ASCII; the text matches them in any case.
bool isKeyword(std::string_view text, std::string_view keyword) {
    // Lengths must match, so "ORDER" is not taken for OR and the loop can index both texts.
    if (text.size() != keyword.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != keyword[i])
            return false;
    return true;
}

// m_token is the token being looked at, and m_pos is already just past it. A grammar method starts
// on its first token and, on success, leaves m_token on the first one it did not use. The format
// is held as a view, so its text must outlive the parser.
class Parser {
public:
    Parser(std::string_view format, std::vector<fnd::Value> arguments)
        : m_text(format), m_arguments(std::move(arguments)) {}

    std::unique_ptr<PredicateNode> parse() {
        // Loads the first token, which every grammar method expects to find in place.
        advance();
        auto node = parseOr(0);
        // A complete predicate followed by more text, as in "a = 1 b", is an error.
        if (node && m_token.kind != Token::Kind::End)
            return fail("unexpected \"" + m_token.text + "\"");
        // Leftover arguments usually mean that format and list are out of step, so they are
        // refused just as missing ones are.
        if (node && m_nextArgument != m_arguments.size())
            return fail("more arguments than the format uses");
        // Tokenizer errors do not stop the grammar at once, so a tree may exist although an error
        // was recorded. It is dropped here.
        if (!m_error.message.empty())
            return nullptr;
        return node;
    }

    const fnd::Error& error() const { return m_error; }

private:
    // Keeps the first message, which is nearest the cause. For an unclosed quote the tokenizer
    // reports "unterminated quoted text" and returns an End token; the "missing operand" that
    // follows is ignored. Returning nullptr lets node-building methods write return fail(...).
    std::nullptr_t fail(std::string message) {
        if (m_error.message.empty())
            m_error = fnd::makeError(kPredicateDomain, 1, std::move(message));
        return nullptr;
    }

    // --- tokens ---
    void advance() { m_token = readToken(); }

    // The first character decides the kind of token. At the end of the text it returns an End
    // token, however often it is called.
    Token readToken() {
        while (m_pos < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_pos])))
            ++m_pos;
        Token t;
        if (m_pos >= m_text.size())
            return t;
        const char c = m_text[m_pos];
        if (c == '(' || c == ')') {
            ++m_pos;
            t.kind = c == '(' ? Token::Kind::LeftParen : Token::Kind::RightParen;
            t.text = std::string(1, c);
            return t;
        }
        if (c == '"' || c == '\'')
            return readQuoted(c);
        if (c == '%')
            return readSpecifier();
        // A minus sign belongs to a number only when a digit follows directly; otherwise it falls
        // through to the unknown operators.
        if (std::isdigit(static_cast<unsigned char>(c)) ||
            (c == '-' && m_pos + 1 < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_pos + 1]))))
            return readNumber();
        if (isKeyChar(c) || c == '@')
            return readKeyPath();
        // Two-character operators come before their one-character beginnings, so "<=" is not read
        // as "<" followed by "=".
        static constexpr std::string_view kOperators[] = {"==", "!=", "<>", "<=", ">=", "=<", "=>", "&&", "||",
                                                          "=",  "<",  ">",  "!"};
        for (std::string_view op : kOperators) {
            if (m_text.substr(m_pos, op.size()) == op) {
                m_pos += op.size();
                t.kind = Token::Kind::Operator;
                t.text = std::string(op);
                return t;
            }
        }
        t.kind = Token::Kind::Operator;
        t.text = std::string(1, c);  // unknown: reported by the grammar
        ++m_pos;
        return t;
    }

    Token readQuoted(char quote) {
        Token t;
        t.kind = Token::Kind::Text;
        ++m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != quote) {
            // A backslash makes the next character literal, whatever it is: \' gives a quote and
            // \n gives the letter n. A lone backslash at the very end is kept as text, and the
            // literal is then unterminated.
            if (m_text[m_pos] == '\\' && m_pos + 1 < m_text.size())
                ++m_pos;
            t.text += m_text[m_pos++];
        }
        if (m_pos >= m_text.size()) {
            fail("unterminated quoted text");
            return Token{};
        }
        ++m_pos;
        return t;
    }

    Token readNumber() {
        const std::size_t start = m_pos;
        if (m_text[m_pos] == '-')
            ++m_pos;
        // One point makes the number real, and a second one ends it: "1.2.3" gives 1.2 and leaves
        // ".3" to be refused by the grammar.
        bool real = false;
        while (m_pos < m_text.size() &&
               (std::isdigit(static_cast<unsigned char>(m_text[m_pos])) || (m_text[m_pos] == '.' && !real))) {
            real = real || m_text[m_pos] == '.';
            ++m_pos;
        }
        Token t;
        t.kind = Token::Kind::Number;
        t.text = std::string(m_text.substr(start, m_pos - start));
        const char* first = t.text.data();
        const char* last = first + t.text.size();
        if (real) {
            double d = 0;
            if (std::from_chars(first, last, d).ec == std::errc())
                t.value = d;
        } else {
            std::int64_t i = 0;
            // Out-of-range digits fail as well: 9223372036854775808 is one above the largest
            // 64-bit integer, so the value stays null and is reported below.
            if (std::from_chars(first, last, i).ec == std::errc())
                t.value = i;
        }
        if (t.value.isNull())
            fail("bad number \"" + t.text + "\"");
        return t;
    }

    Token readKeyPath() {
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && (isKeyChar(m_text[m_pos]) || m_text[m_pos] == '.' || m_text[m_pos] == '@'))
            ++m_pos;
        Token t;
        t.text = std::string(m_text.substr(start, m_pos - start));
        // Only a name without "." or "@" is a Word, so a keyword is never found inside a path such
        // as "order.not".
        t.kind = t.text.find_first_of(".@") == std::string::npos ? Token::Kind::Word : Token::Kind::KeyPath;
        return t;
    }

    Token readSpecifier() {
        // Length letters are skipped and one conversion character is taken, so "%lld" is a single
        // token ending in d. A "%" at the end of the text is a token by itself, which
        // takeArgument() refuses.
        const std::size_t start = m_pos++;
        while (m_pos < m_text.size() && (m_text[m_pos] == 'l' || m_text[m_pos] == 'q'))
            ++m_pos;
        if (m_pos < m_text.size())
            ++m_pos;
        Token t;
        t.kind = Token::Kind::Argument;
        t.text = std::string(m_text.substr(start, m_pos - start));
        return t;
    }

    // --- grammar ---
    bool isWord(std::string_view keyword) const {
        return m_token.kind == Token::Kind::Word && isKeyword(m_token.text, keyword);
    }
    bool isOperator(std::string_view op) const { return m_token.kind == Token::Kind::Operator && m_token.text == op; }

    // Folds from the left: "a OR b OR c" becomes Or(Or(a, b), c). AND is parsed inside each
    // operand, so "a OR b AND c" becomes Or(a, And(b, c)).
    std::unique_ptr<PredicateNode> parseOr(int depth) {
        auto left = parseAnd(depth);
        while (left && (isWord("OR") || isOperator("||"))) {
            advance();
            auto right = parseAnd(depth);
            if (!right)
                return nullptr;
            left = combine(PredicateNode::Kind::Or, std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<PredicateNode> parseAnd(int depth) {
        auto left = parseNot(depth);
        while (left && (isWord("AND") || isOperator("&&"))) {
            advance();
            auto right = parseNot(depth);
            if (!right)
                return nullptr;
            left = combine(PredicateNode::Kind::And, std::move(left), std::move(right));
        }
        return left;
    }

    static std::unique_ptr<PredicateNode> combine(PredicateNode::Kind kind, std::unique_ptr<PredicateNode> a,
                                                  std::unique_ptr<PredicateNode> b) {
        auto node = std::make_unique<PredicateNode>();
        node->kind = kind;
        node->children.push_back(std::move(a));
        node->children.push_back(std::move(b));
        return node;
    }

    // NOT applies to the nearest operand only: "NOT a = 1 AND b = 2" negates the first comparison.
    // Each NOT or opening parenthesis adds one to the depth, and the check at the top stops the
    // descent past the limit.
    std::unique_ptr<PredicateNode> parseNot(int depth) {
        if (depth > kMaxDepth)
            return fail("nested too deeply");
        if (isWord("NOT") || isOperator("!")) {
            advance();
            auto inner = parseNot(depth + 1);
            if (!inner)
                return nullptr;
            auto node = std::make_unique<PredicateNode>();
            node->kind = PredicateNode::Kind::Not;
            node->children.push_back(std::move(inner));
            return node;
        }
        // Parentheses group whole predicates, not operands. "(a) = 1" fails, because a comparison
        // is expected inside and ")" is no operator. The group leaves no node of its own; its
        // place in the tree is enough.
        if (m_token.kind == Token::Kind::LeftParen) {
            advance();
            auto inner = parseOr(depth + 1);
            if (!inner)
                return nullptr;
            if (m_token.kind != Token::Kind::RightParen)
                return fail("missing \")\"");
            advance();
            return inner;
        }
        if (isWord("TRUEPREDICATE") || isWord("FALSEPREDICATE")) {
            auto node = std::make_unique<PredicateNode>();
            node->kind = isWord("TRUEPREDICATE") ? PredicateNode::Kind::True : PredicateNode::Kind::False;
            advance();
            return node;
        }
        return parseComparison();
    }

    std::unique_ptr<PredicateNode> parseComparison() {
        auto node = std::make_unique<PredicateNode>();
        node->kind = PredicateNode::Kind::Comparison;
        // Only the flag is recorded, and it covers the whole comparison rather than one side.
        if (isWord("ANY") || isWord("SOME")) {
            node->any = true;
            advance();
        } else if (isWord("ALL") || isWord("NONE")) {
            return fail("ALL and NONE are not supported");
        }
        auto left = parseExpression();
        if (!left)
            return nullptr;
        if (!parseOperator(*node))
            return nullptr;
        auto right = parseExpression();
        if (!right)
            return nullptr;
        // The node is filled in once both sides have parsed, so a half-built comparison is never
        // returned.
        node->left = std::move(*left);
        node->right = std::move(*right);
        return node;
    }

    // Stores the operator in the node and moves on to the right operand. On failure the message is
    // already set.
    bool parseOperator(PredicateNode& node) {
        if (m_token.kind == Token::Kind::Operator) {
            static constexpr std::pair<std::string_view, ComparisonOperator> kSymbols[] = {
                {"==", ComparisonOperator::Equal},       {"=", ComparisonOperator::Equal},
                {"!=", ComparisonOperator::NotEqual},    {"<>", ComparisonOperator::NotEqual},
                {"<", ComparisonOperator::Less},         {"<=", ComparisonOperator::LessOrEqual},
                {"=<", ComparisonOperator::LessOrEqual}, {">", ComparisonOperator::Greater},
                {">=", ComparisonOperator::GreaterOrEqual}, {"=>", ComparisonOperator::GreaterOrEqual}};
            // "!" and "&&" are operator tokens too but are not in the table, so they drop to the
            // failure at the end.
            for (const auto& [symbol, op] : kSymbols) {
                if (m_token.text == symbol) {
                    node.op = op;
                    advance();
                    return true;
                }
            }
        } else if (isWord("CONTAINS") || isWord("BEGINSWITH")) {
            // Options are read straight from the text at m_pos, so this must happen before
            // advance(). The bracket has to touch the keyword: in "CONTAINS [c]" it becomes a
            // token of its own and is refused as an operand.
            node.op = isWord("CONTAINS") ? ComparisonOperator::Contains : ComparisonOperator::BeginsWith;
            // Options follow at once: CONTAINS[cd].
            if (m_pos < m_text.size() && m_text[m_pos] == '[') {
                const std::size_t close = m_text.find(']', m_pos);
                if (close == std::string_view::npos) {
                    fail("missing \"]\"");
                    return false;
                }
                // Letters add up in either case and in any order, so [cd] and [DC] set the same
                // two options. Empty brackets set none.
                for (char c : m_text.substr(m_pos + 1, close - m_pos - 1)) {
                    if (c == 'c' || c == 'C')
                        node.textOptions |= kTextCaseInsensitive;
                    else if (c == 'd' || c == 'D')
                        node.textOptions |= kTextDiacriticInsensitive;
                    else {
                        fail("unknown option in [" + std::string(1, c) + "]");
                        return false;
                    }
                }
                // Skips past the bracket so that the next token is the right operand.
                m_pos = close + 1;
            }
            advance();
            return true;
        }
        fail(m_token.kind == Token::Kind::End ? "missing operator" : "unsupported operator \"" + m_token.text + "\"");
        return false;
    }

    // Reads one side of a comparison. Both sides use it, so a constant may stand on the left and a
    // key path on the right.
    std::optional<PredicateExpression> parseExpression() {
        PredicateExpression e;
        switch (m_token.kind) {
            case Token::Kind::Text:
                e.constant = m_token.text;
                break;
            case Token::Kind::Number:
                e.constant = m_token.value;
                break;
            case Token::Kind::Argument:
                if (!takeArgument(e))
                    return std::nullopt;
                break;
            case Token::Kind::Word: {
                // Keywords win over attribute names, so a key called "no" cannot be written in the
                // format directly. Passing it through %K works, because that goes straight to
                // readPath().
                if (isWord("YES") || isWord("TRUE")) {
                    e.constant = true;
                } else if (isWord("NO") || isWord("FALSE")) {
                    e.constant = false;
                } else if (isWord("NIL") || isWord("NULL")) {
                    e.constant = nullptr;
                } else if (!readPath(m_token.text, e)) {
                    return std::nullopt;
                }
                break;
            }
            case Token::Kind::KeyPath:
                if (!readPath(m_token.text, e))
                    return std::nullopt;
                break;
            default:
                fail(m_token.kind == Token::Kind::End ? "missing operand" : "unexpected \"" + m_token.text + "\"");
                return std::nullopt;
        }
        // Comes last because the branches above still read m_token, which this replaces.
        advance();
        return e;
    }

    // Splits at the dots. "session.items.@count" gives the path session, items and the kind Count;
    // "@count" is accepted only as the last part and only after at least one key.
    bool readPath(std::string_view text, PredicateExpression& e) {
        e.kind = PredicateExpression::Kind::KeyPath;
        std::size_t start = 0;
        // The loop also runs when start equals the size, so that a trailing dot, as in "a.",
        // yields an empty part and fails. An empty text fails in the same way.
        while (start <= text.size()) {
            const std::size_t dot = std::min(text.find('.', start), text.size());
            const std::string_view part = text.substr(start, dot - start);
            if (part == "@count" && dot == text.size() && !e.path.empty()) {
                e.kind = PredicateExpression::Kind::Count;
            } else {
                if (part.empty() || part.find('@') != std::string_view::npos) {
                    fail("bad key path \"" + std::string(text) + "\"");
                    return false;
                }
                e.path.emplace_back(part);
            }
            start = dot + 1;
        }
        return true;
    }

    bool takeArgument(PredicateExpression& e) {
        const std::string placeholder = m_token.text;
        // Checked before the conversion letter, so with too few arguments even an unsupported
        // placeholder is reported as a missing argument.
        if (m_nextArgument >= m_arguments.size()) {
            fail("missing argument for " + placeholder);
            return false;
        }
        const fnd::Value& argument = m_arguments[m_nextArgument++];
        const char conversion = placeholder.back();
        // Takes the value as it is, with no type check.
        if (conversion == '@') {
            e.constant = argument;
            return true;
        }
        if (conversion == 'K') {
            if (!argument.isString()) {
                fail("%K needs a key path");
                return false;
            }
            // The argument is parsed as a key path, so it follows the same rules as one written in
            // the format and may end in "@count".
            return readPath(argument.string(), e);
        }
        // Booleans pass as integers here, while %f below refuses them.
        if (conversion == 'd' || conversion == 'i' || conversion == 'u') {
            if (!argument.isNumber() && !argument.isBool()) {
                fail(placeholder + " needs a number");
                return false;
            }
            e.constant = argument.intValue();
            return true;
        }
        if (conversion == 'f') {
            if (!argument.isNumber()) {
                fail(placeholder + " needs a number");
                return false;
            }
            e.constant = argument.realValue();
            return true;
        }
        fail("unsupported conversion " + placeholder);
        return false;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::vector<fnd::Value> m_arguments;
    std::size_t m_nextArgument = 0;
    Token m_token;
    fnd::Error m_error;
};

}  // namespace

Predicate::~Predicate() = default;

// Always returns an object, also for a format that does not parse; the error is then stored in it
// in place of a tree. The parser lives only within this call, so its view of the format cannot
// outlast the text, and the predicate keeps its own copy.
std::shared_ptr<const Predicate> Predicate::withFormat(std::string_view format, std::vector<fnd::Value> arguments) {
    std::shared_ptr<Predicate> predicate(new Predicate);
    predicate->m_format = std::string(format);
    Parser parser(format, std::move(arguments));
    predicate->m_root = parser.parse();
    // The fallback message makes sure that a predicate without a tree carries an error.
    if (!predicate->m_root)
        predicate->m_error = parser.error().message.empty()
                                 ? fnd::makeError(kPredicateDomain, 1, "does not parse")
                                 : parser.error();
    return predicate;
}

}  // namespace db
