/*
 * Parses report expressions into trees that are not changed afterwards, and evaluates them against
 * a scope. The Lexer turns text into tokens, including <DataSet."Field"> and <Variable>
 * references. The recursive-descent Parser builds Node trees, with one function per precedence
 * level from or/xor down to unary operators and primaries. The Evaluator walks a tree and charges
 * one budget step and one nesting level for each node it visits. Whole numbers stay exact 64-bit
 * integers and overflow is reported; other numbers become doubles, and + joins texts. Only the
 * first error message is kept, and a budget failure replaces it.
 */
#include "report/expression/ReportExpression.h"

#include "report/expression/EvaluationBudget.h"
#include "report/expression/ValueFormatter.h"

#include <QDateTime>
#include <QList>

#include <cmath>
#include <limits>

// A node of the parse tree. Children are held through shared pointers to const nodes, so a tree is
// never modified after parsing.
struct ReportExpression::Node
{
    enum class Type
    {
        Literal,
        Field,
        Variable,
        Unary,
        Binary,
        // Operands of one precedence level joined left to right: children[i] and children[i + 1]
        // by operators[i]. Kept flat so that a long "a + b + c + ..." neither parses nor
        // evaluates nor destroys by recursion.
        Chain,
        Call
    };
    Type type = Type::Literal;
    QVariant value;
    QString name;  // data set, variable, function or operator
    QString field; // field name
    QList<std::shared_ptr<const Node>> children;
    QStringList operators; // chains
};

using Node = ReportExpression::Node;
using NodePtr = std::shared_ptr<const Node>;

namespace {

// One lexical unit. `text` holds an identifier, operator, string value or data set name; `field`
// holds the field of a FieldRef; `number` holds the value of a Number. Kind End marks the end of
// the input.
struct Token
{
    enum class Kind
    {
        End,
        Number,
        String,
        Identifier,
        FieldRef,
        VariableRef,
        Operator
    };
    Kind kind = Kind::End;
    QString text;
    QString field;
    QVariant number;
};

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Reads tokens strictly forward through a text that it references but does not own. The text must
// outlive the lexer.
class Lexer
{
public:
    explicit Lexer(const QString &text) : m_text(text) {}

    // Stores the token at the current position in `token`. It returns false only when it also sets
    // `error`. At the end of the text it returns true with kind End.
    bool next(Token &token, QString &error)
    {
        skipSpace();
        token = Token();
        if (m_pos >= m_text.size())
            return true;
        const QChar c = m_text.at(m_pos);
        // '<' is tried as a reference first. If that fails, it falls through to the operator
        // checks below and becomes '<', '<=' or '<>'.
        if (c == QLatin1Char('<') && readAngleReference(token))
            return true;
        // A number starts with a digit, or with '.' followed by a digit, so ".5" reads as 0.5. A
        // lone '.' matches no rule and ends as an unexpected character.
        if (c.isDigit() ||
            (c == QLatin1Char('.') && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1).isDigit())) {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && m_text.at(m_pos).isDigit())
                ++m_pos;
            bool isFloat = false;
            if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('.') && m_pos + 1 < m_text.size() &&
                m_text.at(m_pos + 1).isDigit()) {
                isFloat = true;
                ++m_pos;
                while (m_pos < m_text.size() && m_text.at(m_pos).isDigit())
                    ++m_pos;
            }
            const QString digits = m_text.mid(start, m_pos - start);
            token.kind = Token::Kind::Number;
            bool ok = false;
            // Digits without a fraction become a qlonglong. A digit run too long for 64 bits fails
            // toLongLong and falls back to a double, so "99999999999999999999" is read as about
            // 1e20.
            const qlonglong whole = isFloat ? 0 : digits.toLongLong(&ok);
            token.number = (!isFloat && ok) ? QVariant(whole) : QVariant(digits.toDouble());
            return true;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            QString value;
            if (!readQuoted(c, value)) {
                error = QStringLiteral("Zeichenkette ohne Ende");
                return false;
            }
            token.kind = Token::Kind::String;
            token.text = value;
            return true;
        }
        if (isIdentifierStart(c)) {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() && isIdentifierChar(m_text.at(m_pos)))
                ++m_pos;
            // A single trailing '#' belongs to the name, so "Line#" is one identifier.
            if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('#'))
                ++m_pos;
            const QString name = m_text.mid(start, m_pos - start);
            // DataSet."Field"
            qsizetype p = m_pos;
            // Only a '.' directly followed by a double quote makes a field reference. In "A.B" the
            // '.' is not followed by a digit and fails as an unexpected character.
            if (p + 1 < m_text.size() && m_text.at(p) == QLatin1Char('.') &&
                m_text.at(p + 1) == QLatin1Char('"')) {
                m_pos = p + 1;
                QString field;
                if (!readQuoted(QLatin1Char('"'), field)) {
                    error = QStringLiteral("Feldname ohne Ende");
                    return false;
                }
                token.kind = Token::Kind::FieldRef;
                token.text = name;
                token.field = field;
                return true;
            }
            token.kind = Token::Kind::Identifier;
            token.text = name;
            return true;
        }
        static const QStringList twoChar = {QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>")};
        for (const auto &op : twoChar) {
            if (m_text.mid(m_pos, 2) == op) {
                m_pos += 2;
                token.kind = Token::Kind::Operator;
                token.text = op;
                return true;
            }
        }
        if (QStringLiteral("+-*/=<>(),").contains(c)) {
            ++m_pos;
            token.kind = Token::Kind::Operator;
            token.text = c;
            return true;
        }
        error = QStringLiteral("unerwartetes Zeichen \"%1\"").arg(c);
        return false;
    }

private:
    void skipSpace()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    bool readQuoted(QChar quote, QString &value)
    {
        ++m_pos;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos++);
            if (c == quote) {
                // Inside single quotes a doubled quote stands for one quote character, so 'it''s'
                // reads as it's. A double-quoted text has no escape and ends at the next '"'.
                if (quote == QLatin1Char('\'') && m_pos < m_text.size() && m_text.at(m_pos) == quote) {
                    value += quote;
                    ++m_pos;
                    continue;
                }
                return true;
            }
            value += c;
        }
        // Reaching the end without the closing quote makes the caller report an unterminated text.
        return false;
    }

    // <DataSet."Field"> or <Variable>; anything else leaves '<' to be an operator.
    bool readAngleReference(Token &token)
    {
        // The position of the next '>' is remembered (the lexer only moves forward, so "none"
        // stays true), and a reference is short: a text of many '<' and one far '>' is read in
        // linear time.
        if (m_nextClose == notSearched || (m_nextClose >= 0 && m_nextClose <= m_pos))
            m_nextClose = m_text.indexOf(QLatin1Char('>'), m_pos + 1);
        const qsizetype close = m_nextClose;
        // Beyond maxReferenceLength the '<' stays an operator. This bounds the text copied for
        // each '<'.
        if (close < 0 || close - m_pos > maxReferenceLength)
            return false;
        const QString inner = m_text.mid(m_pos + 1, close - m_pos - 1).trimmed();
        if (inner.isEmpty())
            return false;
        const qsizetype dotQuote = inner.indexOf(QStringLiteral(".\""));
        // Field form: a data set name before the first ." and a closing '"' that is not the
        // opening one. For example, <Orders."Name"> gives data set Orders and field Name, and
        // <Orders.""> gives an empty field name.
        if (dotQuote > 0 && inner.endsWith(QLatin1Char('"')) && inner.size() > dotQuote + 2) {
            const QString dataSet = inner.left(dotQuote).trimmed();
            const QString field = inner.mid(dotQuote + 2, inner.size() - dotQuote - 3);
            // A '<' in the data set or a '"' in the field means this '>' belongs to a later
            // reference, as in a < <b."x">. The first '<' then stays an operator, and the second
            // one still finds the remembered '>'.
            if (dataSet.contains(QLatin1Char('<')) || field.contains(QLatin1Char('"')))
                return false;
            token.kind = Token::Kind::FieldRef;
            token.text = dataSet;
            token.field = field;
            m_pos = close + 1;
            return true;
        }
        // Variable form: letters, digits, '_', '#' and spaces, starting with a letter or '_'. So
        // <Total Sum> and <Page#> are references, but <3> is read as the operators '<' and '>'
        // around 3.
        for (QChar c : inner)
            if (!isIdentifierChar(c) && c != QLatin1Char('#') && c != QLatin1Char(' '))
                return false;
        if (!isIdentifierStart(inner.at(0)))
            return false;
        token.kind = Token::Kind::VariableRef;
        token.text = inner;
        m_pos = close + 1;
        return true;
    }

    static constexpr qsizetype maxReferenceLength = 1024;
    static constexpr qsizetype notSearched = -2;

    const QString &m_text;
    qsizetype m_pos = 0;
    qsizetype m_nextClose = notSearched; // -1: no '>' after the current position
};

class Parser
{
public:
    explicit Parser(const QString &text) : m_lexer(text) {}

    // Reads the first token, parses one or-level expression and requires the input to end there.
    // For example, "a b" fails on the unexpected "b".
    NodePtr parse(QString &error)
    {
        if (!advance(error))
            return nullptr;
        NodePtr root = parseOr(error);
        if (!root)
            return nullptr;
        if (m_token.kind != Token::Kind::End) {
            error = QStringLiteral("unerwartetes \"%1\"").arg(m_token.text);
            return nullptr;
        }
        return root;
    }

private:
    bool advance(QString &error) { return m_lexer.next(m_token, error); }

    // Keywords are identifiers compared without regard to case, so AND, and and And are the same
    // operator.
    bool isWord(const char *word) const
    {
        return m_token.kind == Token::Kind::Identifier &&
               m_token.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isOp(const char *op) const
    {
        return m_token.kind == Token::Kind::Operator && m_token.text == QLatin1String(op);
    }

    static NodePtr binary(const QString &op, NodePtr left, NodePtr right)
    {
        auto node = std::make_shared<Node>();
        node->type = Node::Type::Binary;
        node->name = op;
        node->children = {std::move(left), std::move(right)};
        return node;
    }

    // One precedence level: operands from `operand`, joined by the operators `isOperator` accepts.
    template <typename IsOperator>
    NodePtr parseChain(QString &error, NodePtr (Parser::*operand)(QString &), IsOperator isOperator)
    {
        // With a single operand no Chain node is made, and the operand itself is returned. "a - b
        // + c" becomes one Chain with operators "-" and "+", evaluated left to right.
        NodePtr first = (this->*operand)(error);
        if (!first || !isOperator())
            return first;
        auto node = std::make_shared<Node>();
        node->type = Node::Type::Chain;
        node->children.append(std::move(first));
        while (isOperator()) {
            // Operators are stored in lower case because the evaluator compares against lower-case
            // names such as "div" and "mod".
            node->operators.append(m_token.text.toLower());
            if (!advance(error))
                return nullptr;
            NodePtr next = (this->*operand)(error);
            if (!next)
                return nullptr;
            node->children.append(std::move(next));
        }
        return node;
    }

    // Precedence from loosest to tightest: or/xor, and, one comparison, + and -, then * / div mod,
    // then unary operators and primaries.
    NodePtr parseOr(QString &error)
    {
        return parseChain(error, &Parser::parseAnd, [this] { return isWord("or") || isWord("xor"); });
    }

    NodePtr parseAnd(QString &error)
    {
        return parseChain(error, &Parser::parseRelation, [this] { return isWord("and"); });
    }

    NodePtr parseRelation(QString &error)
    {
        // A comparison takes at most one operator and is not a chain. So "a < b < c" returns a <
        // b, and the parse then fails on the second '<'.
        NodePtr left = parseAdditive(error);
        if (left && m_token.kind == Token::Kind::Operator &&
            (isOp("=") || isOp("<>") || isOp("<") || isOp(">") || isOp("<=") || isOp(">="))) {
            const QString op = m_token.text;
            if (!advance(error))
                return nullptr;
            NodePtr right = parseAdditive(error);
            if (!right)
                return nullptr;
            left = binary(op, left, right);
        }
        return left;
    }

    NodePtr parseAdditive(QString &error)
    {
        return parseChain(error, &Parser::parseMultiplicative, [this] { return isOp("+") || isOp("-"); });
    }

    NodePtr parseMultiplicative(QString &error)
    {
        return parseChain(error, &Parser::parseUnary,
                          [this] { return isOp("*") || isOp("/") || isWord("div") || isWord("mod"); });
    }

    NodePtr parseUnary(QString &error)
    {
        // Nesting is limited so that a malformed text cannot exhaust the stack.
        if (++m_depth > 200) {
            error = QStringLiteral("Ausdruck zu tief verschachtelt");
            return nullptr;
        }
        // The guard lowers the depth on every return from this function, including the error
        // returns below.
        struct Leave
        {
            int &depth;
            ~Leave() { --depth; }
        } leave{m_depth};
        // Signs and not bind to the next unary expression, so "-a * b" is (-a) * b and "not a = b"
        // is (not a) = b. Parentheses and call arguments also come back through here, so the depth
        // limit covers them as well.
        if (isOp("-") || isOp("+") || isWord("not")) {
            const QString op = m_token.text.toLower();
            if (!advance(error))
                return nullptr;
            NodePtr operand = parseUnary(error);
            if (!operand)
                return nullptr;
            auto node = std::make_shared<Node>();
            node->type = Node::Type::Unary;
            node->name = op;
            node->children = {operand};
            return node;
        }
        return parsePrimary(error);
    }

    // Literals and reference tokens leave the switch and are consumed by the advance at the end.
    // Parentheses, calls and bare identifiers consume their own tokens and return early.
    NodePtr parsePrimary(QString &error)
    {
        auto node = std::make_shared<Node>();
        switch (m_token.kind) {
        case Token::Kind::Number:
            node->type = Node::Type::Literal;
            node->value = m_token.number;
            break;
        case Token::Kind::String:
            node->type = Node::Type::Literal;
            node->value = m_token.text;
            break;
        case Token::Kind::FieldRef:
            node->type = Node::Type::Field;
            node->name = m_token.text;
            node->field = m_token.field;
            break;
        case Token::Kind::VariableRef:
            node->type = Node::Type::Variable;
            node->name = m_token.text;
            break;
        case Token::Kind::Operator:
            // The inner expression is returned as it is; no node records the parentheses.
            if (isOp("(")) {
                if (!advance(error))
                    return nullptr;
                NodePtr inner = parseOr(error);
                if (!inner)
                    return nullptr;
                if (!isOp(")")) {
                    error = QStringLiteral("\")\" fehlt");
                    return nullptr;
                }
                if (!advance(error))
                    return nullptr;
                return inner;
            }
            error = QStringLiteral("unerwartetes \"%1\"").arg(m_token.text);
            return nullptr;
        case Token::Kind::Identifier: {
            const QString name = m_token.text;
            // True and False in any case are boolean literals. nil and Null give a Literal whose
            // value is invalid.
            if (name.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
                name.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
                node->type = Node::Type::Literal;
                node->value = name.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
                break;
            }
            if (name.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0 ||
                name.compare(QLatin1String("Null"), Qt::CaseInsensitive) == 0) {
                node->type = Node::Type::Literal;
                break;
            }
            // The identifier is consumed first, so the next token tells a call from a bare name.
            if (!advance(error))
                return nullptr;
            if (isOp("(")) {
                node->type = Node::Type::Call;
                node->name = name;
                if (!advance(error))
                    return nullptr;
                // "f()" gives a Call with no children. Otherwise each argument is a full
                // expression, and arguments are separated by commas.
                if (!isOp(")")) {
                    for (;;) {
                        NodePtr arg = parseOr(error);
                        if (!arg)
                            return nullptr;
                        node->children.append(arg);
                        if (isOp(",")) {
                            if (!advance(error))
                                return nullptr;
                            continue;
                        }
                        break;
                    }
                    if (!isOp(")")) {
                        error = QStringLiteral("\")\" fehlt nach den Argumenten von %1").arg(name);
                        return nullptr;
                    }
                }
                if (!advance(error))
                    return nullptr;
                return node;
            }
            // A bare identifier that is not followed by '(' is a variable, looked up in the same
            // way as <Name>.
            node->type = Node::Type::Variable;
            node->name = name;
            return node;
        }
        case Token::Kind::End:
            // Input that ends where an operand is expected, as in "1 +", is incomplete.
            error = QStringLiteral("Ausdruck unvollständig");
            return nullptr;
        }
        if (!advance(error))
            return nullptr;
        return node;
    }

    Lexer m_lexer;
    Token m_token;
    int m_depth = 0;
};

// --- evaluation -------------------------------------------------------------------------------

bool isIntegral(const QVariant &v)
{
    // Booleans count as integral here. Callers that treat booleans as truth values test for Bool
    // separately.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QChar ||
           v.typeId() == QMetaType::QByteArray;
}

bool isDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate ||
           v.typeId() == QMetaType::QTime;
}

// The exact value of a whole-number value (booleans count as 0 and 1); false for other values
// and for unsigned values beyond the 64-bit range.
bool exactInteger(const QVariant &v, qint64 &out)
{
    // An unsigned value above the signed maximum, such as 18446744073709551615, returns false,
    // which leaves it to the double paths.
    if (!isIntegral(v))
        return false;
    if (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::ULong) {
        const qulonglong u = v.toULongLong();
        if (u > qulonglong(std::numeric_limits<qint64>::max()))
            return false;
        out = qint64(u);
        return true;
    }
    out = v.toLongLong();
    return true;
}

// `d` made whole (rounded half away from zero, or cut toward zero) as a 64-bit integer; false
// when it is not finite or lies outside the 64-bit range.
bool wholeOfDouble(double d, bool round, qint64 &out)
{
    // std::round turns 2.5 into 3 and -2.5 into -3, while std::trunc turns them into 2 and -2. The
    // negated range test below also rejects NaN and infinities, because every comparison with NaN
    // is false.
    const double whole = round ? std::round(d) : std::trunc(d);
    // 2^63 is exact in a double; every double below it converts without overflow.
    if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0))
        return false;
    out = qint64(whole);
    return true;
}

enum class Whole
{
    Ok,
    NotANumber,
    OutOfRange
};

// The whole-number value of any value: integers exactly, texts of digits exactly, other numbers
// and numeric texts rounded or cut.
Whole wholeNumber(const QVariant &v, bool round, qint64 &out)
{
    if (exactInteger(v, out))
        return Whole::Ok;
    // A text of digits is read as an integer before any double conversion, so "9007199254740993"
    // keeps its last digit.
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const qlonglong n = v.toString().trimmed().toLongLong(&ok);
        if (ok) {
            out = n;
            return Whole::Ok;
        }
    }
    bool ok = false;
    const double d = ValueFormatter::toNumber(v, &ok);
    if (!ok)
        return Whole::NotANumber;
    // For 1e30 the conversion to a number succeeds but the range test fails, which gives
    // OutOfRange.
    return wholeOfDouble(d, round, out) ? Whole::Ok : Whole::OutOfRange;
}

QString outOfRangeText(const QString &what)
{
    return QStringLiteral("%1: Zahl außerhalb des 64-Bit-Bereichs").arg(what);
}

// Returns -1, 0 or 1. Dates compare as date-times when both sides convert. Whole numbers compare
// exactly. A number or boolean on either side, or a null against a non-text, makes both sides
// compare as numbers if both convert.
int compareValues(const QVariant &a, const QVariant &b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    // If one side does not convert to a date, the comparison falls through to the rules below.
    if (isDate(a) || isDate(b)) {
        QDateTime x, y;
        if (ValueFormatter::toDateTime(a, x) && ValueFormatter::toDateTime(b, y))
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Whole numbers compare exactly: beyond 2^53 a double no longer tells them apart.
    qint64 xi = 0, yi = 0;
    if (exactInteger(a, xi) && exactInteger(b, yi))
        return xi < yi ? -1 : (xi > yi ? 1 : 0);
    bool okA = false, okB = false;
    const bool numericSide = ValueFormatter::isNumber(a) || ValueFormatter::isNumber(b) ||
                             a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool;
    if (numericSide || (aNull && !isText(b)) || (bNull && !isText(a))) {
        const double x = ValueFormatter::toNumber(a, &okA);
        const double y = ValueFormatter::toNumber(b, &okB);
        if (okA && okB)
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Everything else, including a failed numeric conversion, compares the displayed texts with
    // regard to case.
    return QString::compare(ValueFormatter::display(a), ValueFormatter::display(b));
}

// Walks one tree. The scope, budget and error string are borrowed from ReportExpression::evaluate
// and must outlive the walk.
class Evaluator
{
public:
    Evaluator(const ExpressionScope &scope, EvaluationBudget &budget, QString &error)
        : m_scope(scope), m_budget(budget), m_error(error)
    {
    }

    QVariant eval(const Node &node)
    {
        // Each node visited costs one step and one nesting level. When either is refused, the node
        // yields an invalid value without evaluating anything below it. leave is skipped in that
        // case because enter did not keep the depth raised.
        if (!m_budget.step() || !m_budget.enter())
            return QVariant();
        QVariant value = evalNode(node);
        m_budget.leave();
        return value;
    }

private:
    QVariant evalNode(const Node &node)
    {
        switch (node.type) {
        case Node::Type::Literal:
            return node.value;
        case Node::Type::Field: {
            bool found = false;
            const QVariant v = m_scope.field(node.name, node.field, found);
            // A missing field or variable records an error but still returns what the scope gave,
            // so evaluation goes on.
            if (!found)
                fail(QStringLiteral("Feld %1.\"%2\" ist nicht vorhanden").arg(node.name, node.field));
            return v;
        }
        case Node::Type::Variable: {
            bool found = false;
            const QVariant v = m_scope.variable(node.name, found);
            if (!found)
                fail(QStringLiteral("Variable \"%1\" ist nicht vorhanden").arg(node.name));
            return v;
        }
        case Node::Type::Unary:
            return unary(node.name, eval(*node.children.at(0)));
        case Node::Type::Binary:
            // Binary nodes come only from comparisons, and both sides are evaluated before
            // comparing.
            return binary(node.name, eval(*node.children.at(0)), eval(*node.children.at(1)));
        case Node::Type::Chain:
            return chain(node);
        case Node::Type::Call:
            return call(node);
        }
        return QVariant();
    }

    // Only the first evaluation error is kept; later ones are dropped.
    void fail(const QString &message)
    {
        if (m_error.isEmpty())
            m_error = message;
    }

    QVariant chain(const Node &node)
    {
        QVariant value = eval(*node.children.at(0));
        // The loop stops early only once the budget has failed. An ordinary error recorded by fail
        // does not stop it, so every operand is still evaluated.
        for (qsizetype i = 1; i < node.children.size() && !m_budget.failed(); ++i) {
            const QString &op = node.operators.at(i - 1);
            QVariant next = eval(*node.children.at(i));
            // Text joining is done here rather than in binary so the accumulated string can be
            // appended to. Once the left value is a text, every later + appends, while 1 + 2 + "a"
            // adds first and then appends.
            if (op == QLatin1String("+") && (isText(value) || isText(next))) {
                // Appended in place: a long chain of texts costs its length, not its square.
                QString text = ValueFormatter::display(value);
                value = QVariant(); // `text` is the only owner now and grows without copying
                text += ValueFormatter::display(next);
                if (!m_budget.acceptTextLength(text.size()))
                    return QVariant();
                value = QVariant(std::move(text));
            } else {
                value = binary(op, value, next);
            }
        }
        return value;
    }

    QVariant unary(const QString &op, const QVariant &v)
    {
        if (op == QLatin1String("not")) {
            // not on a non-boolean integer is bitwise, so not 0 gives -1. On anything else it
            // negates isTrue.
            if (isIntegral(v) && v.typeId() != QMetaType::Bool)
                return QVariant(~v.toLongLong());
            return QVariant(!ReportExpression::isTrue(v));
        }
        const bool negate = op == QLatin1String("-");
        qint64 whole = 0;
        if (exactInteger(v, whole)) {
            // Negating -9223372036854775808 does not fit in 64 bits, so it is reported instead of
            // wrapping.
            if (negate && whole == std::numeric_limits<qint64>::min()) {
                fail(QStringLiteral("\"-\": Zahlenüberlauf"));
                return QVariant();
            }
            return QVariant(qlonglong(negate ? -whole : whole));
        }
        const double d = ValueFormatter::toNumber(v);
        return QVariant(negate ? -d : d);
    }

    QVariant binary(const QString &op, const QVariant &a, const QVariant &b)
    {
        // Like not, these are bitwise for two non-boolean integers (6 and 3 gives 2). With a
        // boolean or non-integer on either side they are logical, using isTrue.
        if (op == QLatin1String("and") || op == QLatin1String("or") || op == QLatin1String("xor")) {
            if (isIntegral(a) && isIntegral(b) && a.typeId() != QMetaType::Bool &&
                b.typeId() != QMetaType::Bool) {
                const qlonglong x = a.toLongLong(), y = b.toLongLong();
                return QVariant(op == QLatin1String("and")  ? (x & y)
                                : op == QLatin1String("or") ? (x | y)
                                                            : (x ^ y));
            }
            const bool x = ReportExpression::isTrue(a), y = ReportExpression::isTrue(b);
            return QVariant(op == QLatin1String("and")  ? (x && y)
                            : op == QLatin1String("or") ? (x || y)
                                                        : (x != y));
        }
        if (op == QLatin1String("=") || op == QLatin1String("<>") || op == QLatin1String("<") ||
            op == QLatin1String(">") || op == QLatin1String("<=") || op == QLatin1String(">=")) {
            const int c = compareValues(a, b);
            if (op == QLatin1String("="))
                return c == 0;
            if (op == QLatin1String("<>"))
                return c != 0;
            if (op == QLatin1String("<"))
                return c < 0;
            if (op == QLatin1String(">"))
                return c > 0;
            if (op == QLatin1String("<="))
                return c <= 0;
            return c >= 0;
        }
        // + with a text on either side joins the displayed values, subject to the budget's text
        // length.
        if (op == QLatin1String("+") && (isText(a) || isText(b))) {
            QString text = ValueFormatter::display(a) + ValueFormatter::display(b);
            if (!m_budget.acceptTextLength(text.size()))
                return QVariant();
            return text;
        }
        // A date plus or minus a number moves by that many days, fractions included: 0.5 adds
        // 43200000 ms, which is 12 hours. A date minus a date goes on to the numeric rules.
        if ((op == QLatin1String("+") || op == QLatin1String("-")) && isDate(a) && !isDate(b)) {
            QDateTime dt;
            ValueFormatter::toDateTime(a, dt);
            const double days = ValueFormatter::toNumber(b) * (op == QLatin1String("-") ? -1 : 1);
            qint64 msecs = 0;
            // The millisecond count is rounded and must fit in 64 bits; a huge day count is
            // reported as an error.
            if (!wholeOfDouble(days * 86400000.0, true, msecs)) {
                fail(QStringLiteral("\"%1\": Datum außerhalb des Bereichs").arg(op));
                return QVariant();
            }
            return dt.addMSecs(msecs);
        }
        bool okA = false, okB = false;
        const double x = ValueFormatter::toNumber(a, &okA);
        const double y = ValueFormatter::toNumber(b, &okB);
        // From here on, both sides must convert to numbers; a text that does not convert fails the
        // operator.
        if (!okA || !okB) {
            fail(QStringLiteral("\"%1\" kann nicht mit Text rechnen").arg(op));
            return QVariant();
        }
        // / always gives a double, so 7 / 2 is 3.5 even for two integers. A zero divisor is an
        // error rather than an infinity.
        if (op == QLatin1String("/")) {
            if (y == 0.0) {
                fail(QStringLiteral("Division durch null"));
                return QVariant();
            }
            return QVariant(x / y);
        }
        if (op == QLatin1String("div") || op == QLatin1String("mod"))
            return integerDivision(op, a, b);
        // + - * of two whole numbers stay exact in 64 bits; an overflow is an error, never a
        // silently rounded or wrapped number.
        qint64 xi = 0, yi = 0, result = 0;
        // Two exact integers use the checked builtins, so 9223372036854775807 + 1 is reported as
        // an overflow. Any other pair uses the doubles computed above.
        if (exactInteger(a, xi) && exactInteger(b, yi)) {
            const bool overflow = op == QLatin1String("+")   ? __builtin_add_overflow(xi, yi, &result)
                                  : op == QLatin1String("-") ? __builtin_sub_overflow(xi, yi, &result)
                                                             : __builtin_mul_overflow(xi, yi, &result);
            if (overflow) {
                fail(QStringLiteral("\"%1\": Zahlenüberlauf").arg(op));
                return QVariant();
            }
            return QVariant(qlonglong(result));
        }
        if (op == QLatin1String("+"))
            return QVariant(x + y);
        if (op == QLatin1String("-"))
            return QVariant(x - y);
        return QVariant(x * y);
    }

    // div and mod on the operands cut to whole numbers; the hardware traps on a zero divisor and
    // on the smallest 64-bit number divided by -1, so both are caught before.
    QVariant integerDivision(const QString &op, const QVariant &a, const QVariant &b)
    {
        qint64 x = 0, y = 0;
        // Both operands are cut toward zero first, so 7.9 div 2 is 7 div 2, which is 3.
        if (wholeNumber(a, false, x) != Whole::Ok || wholeNumber(b, false, y) != Whole::Ok) {
            fail(outOfRangeText(QStringLiteral("\"%1\"").arg(op)));
            return QVariant();
        }
        if (y == 0) {
            fail(QStringLiteral("Division durch null"));
            return QVariant();
        }
        const bool div = op == QLatin1String("div");
        // -1 is handled separately. x mod -1 is always 0, and x div -1 is -x, except for the
        // smallest 64-bit number, which is an overflow.
        if (y == -1) {
            if (!div)
                return QVariant(qlonglong(0));
            if (x == std::numeric_limits<qint64>::min()) {
                fail(QStringLiteral("\"div\": Zahlenüberlauf"));
                return QVariant();
            }
            return QVariant(qlonglong(-x));
        }
        // C++ division truncates toward zero and the remainder takes the dividend's sign, so -7
        // div 2 is -3 and -7 mod 2 is -1.
        return QVariant(qlonglong(div ? x / y : x % y));
    }

    // A whole-number argument; not-a-number texts count as 0 as they always have, numbers beyond
    // 64 bits are an error of the function.
    bool wholeArgument(const QString &function, const QVariant &v, bool round, qint64 &out)
    {
        switch (wholeNumber(v, round, out)) {
        case Whole::Ok:
            return true;
        case Whole::NotANumber:
            out = 0;
            return true;
        case Whole::OutOfRange:
            break;
        }
        fail(outOfRangeText(function));
        return false;
    }

    // A count or position for text functions: beyond 64 bits it saturates.
    static qint64 clampedWhole(const QVariant &v)
    {
        qint64 out = 0;
        switch (wholeNumber(v, false, out)) {
        case Whole::Ok:
            return out;
        case Whole::NotANumber:
            return 0;
        case Whole::OutOfRange:
            break;
        }
        // A huge count saturates instead of failing. Copy(s, 2, 1e30) returns everything after the
        // first character.
        return ValueFormatter::toNumber(v) > 0 ? std::numeric_limits<qint64>::max()
                                               : std::numeric_limits<qint64>::min();
    }

    // Function names match without regard to case. Apart from IIF, all arguments are evaluated
    // before the name is dispatched, so an unknown function still evaluates its arguments first.
    QVariant call(const Node &node)
    {
        const QString name = node.name.toLower();
        QList<QVariant> args;
        // IIF evaluates only the branch it returns.
        if (name == QLatin1String("iif")) {
            if (node.children.size() != 3) {
                fail(QStringLiteral("IIF erwartet drei Argumente"));
                return QVariant();
            }
            return ReportExpression::isTrue(eval(*node.children.at(0))) ? eval(*node.children.at(1))
                                                                        : eval(*node.children.at(2));
        }
        for (const auto &child : node.children)
            args.append(eval(*child));
        // A missing argument reads as an invalid value. need checks only the minimum count, and
        // extra arguments are ignored.
        auto arg = [&](int i) { return i < args.size() ? args.at(i) : QVariant(); };
        auto need = [&](int count) {
            if (args.size() < count) {
                fail(QStringLiteral("%1 erwartet %2 Argument(e)").arg(node.name).arg(count));
                return false;
            }
            return true;
        };
        if (name == QLatin1String("inttostr") || name == QLatin1String("floattostr") ||
            name == QLatin1String("vartostr") || name == QLatin1String("datetostr") ||
            name == QLatin1String("timetostr") || name == QLatin1String("datetimetostr") ||
            name == QLatin1String("str")) {
            if (!need(1))
                return QVariant();
            const QVariant v = arg(0);
            if (name == QLatin1String("inttostr")) {
                qint64 whole = 0;
                // IntToStr rounds, so IntToStr(2.5) gives "3". A text that is not a number gives
                // "0".
                if (!wholeArgument(node.name, v, true, whole))
                    return QVariant();
                return QString::number(whole);
            }
            if (name == QLatin1String("datetostr") || name == QLatin1String("timetostr")) {
                QDateTime dt;
                // A value that does not convert to a date is shown as it is, with no error.
                if (!ValueFormatter::toDateTime(v, dt))
                    return ValueFormatter::display(v);
                return name == QLatin1String("datetostr") ? dt.toString(QStringLiteral("dd.MM.yyyy"))
                                                          : dt.toString(QStringLiteral("HH:mm:ss"));
            }
            return ValueFormatter::display(v);
        }
        if (name == QLatin1String("strtoint") || name == QLatin1String("strtofloat") ||
            name == QLatin1String("val")) {
            if (!need(1))
                return QVariant();
            bool ok = false;
            const double d = ValueFormatter::toNumber(arg(0), &ok);
            if (!ok) {
                fail(QStringLiteral("\"%1\" ist keine Zahl").arg(ValueFormatter::display(arg(0))));
                return QVariant();
            }
            // StrToFloat and Val return the double. StrToInt cuts it toward zero instead of
            // rounding.
            if (name != QLatin1String("strtoint"))
                return QVariant(d);
            qint64 whole = 0;
            if (!wholeArgument(node.name, arg(0), false, whole))
                return QVariant();
            return QVariant(qlonglong(whole));
        }
        if (name == QLatin1String("formatfloat")) {
            if (!need(2))
                return QVariant();
            return ValueFormatter::formatFloat(arg(0).toString(), ValueFormatter::toNumber(arg(1)));
        }
        if (name == QLatin1String("formatdatetime")) {
            if (!need(2))
                return QVariant();
            QDateTime dt;
            // An argument that does not convert to a date gives an empty text and records no
            // error.
            if (!ValueFormatter::toDateTime(arg(1), dt))
                return QString();
            return ValueFormatter::formatDateTime(arg(0).toString(), dt);
        }
        if (name == QLatin1String("format")) {
            if (!need(2))
                return QVariant();
            return ValueFormatter::formatSpecifier(arg(0).toString(), arg(1));
        }
        if (name == QLatin1String("trim"))
            return need(1) ? QVariant(ValueFormatter::display(arg(0)).trimmed()) : QVariant();
        if (name == QLatin1String("trimleft")) {
            if (!need(1))
                return QVariant();
            QString s = ValueFormatter::display(arg(0));
            qsizetype i = 0;
            while (i < s.size() && s.at(i).isSpace())
                ++i;
            return s.mid(i);
        }
        if (name == QLatin1String("trimright")) {
            if (!need(1))
                return QVariant();
            QString s = ValueFormatter::display(arg(0));
            while (!s.isEmpty() && s.back().isSpace())
                s.chop(1);
            return s;
        }
        if (name == QLatin1String("uppercase") || name == QLatin1String("ansiuppercase"))
            return need(1) ? QVariant(ValueFormatter::display(arg(0)).toUpper()) : QVariant();
        if (name == QLatin1String("lowercase") || name == QLatin1String("ansilowercase"))
            return need(1) ? QVariant(ValueFormatter::display(arg(0)).toLower()) : QVariant();
        if (name == QLatin1String("length"))
            return need(1) ? QVariant(qlonglong(ValueFormatter::display(arg(0)).size())) : QVariant();
        if (name == QLatin1String("copy")) {
            if (!need(3))
                return QVariant();
            const QString s = ValueFormatter::display(arg(0));
            // Copy counts from 1: Copy("abcdef", 2, 3) gives "bcd". A start below 1 counts as 1,
            // and a negative count counts as 0.
            const qint64 start = std::max<qint64>(1, clampedWhole(arg(1)));
            const qint64 count = std::max<qint64>(0, clampedWhole(arg(2)));
            return s.mid(start - 1, count);
        }
        if (name == QLatin1String("pos")) {
            if (!need(2))
                return QVariant();
            // indexOf gives -1 when the text is absent, so Pos returns the 1-based position of the
            // first occurrence, or 0.
            return qlonglong(ValueFormatter::display(arg(1)).indexOf(ValueFormatter::display(arg(0))) + 1);
        }
        if (name == QLatin1String("round") || name == QLatin1String("trunc") ||
            name == QLatin1String("int")) {
            qint64 whole = 0;
            // Round rounds half away from zero; Trunc and Int cut toward zero. All three report
            // values beyond 64 bits as errors.
            if (!need(1) || !wholeArgument(node.name, arg(0), name == QLatin1String("round"), whole))
                return QVariant();
            return QVariant(qlonglong(whole));
        }
        if (name == QLatin1String("abs")) {
            if (!need(1))
                return QVariant();
            qint64 whole = 0;
            if (exactInteger(arg(0), whole)) {
                // The smallest 64-bit number has no positive counterpart, so its Abs is reported
                // as an overflow.
                if (whole == std::numeric_limits<qint64>::min()) {
                    fail(QStringLiteral("Abs: Zahlenüberlauf"));
                    return QVariant();
                }
                return QVariant(qlonglong(std::abs(whole)));
            }
            return QVariant(std::abs(ValueFormatter::toNumber(arg(0))));
        }
        // Date, Time and Now called as functions return the scope's variable of that name, spelled
        // as written. A missing variable yields the scope's value and records no error.
        if (name == QLatin1String("date") || name == QLatin1String("time") || name == QLatin1String("now")) {
            bool found = false;
            return m_scope.variable(node.name, found);
        }
        fail(QStringLiteral("Funktion \"%1\" ist unbekannt").arg(node.name));
        return QVariant();
    }

    const ExpressionScope &m_scope;
    EvaluationBudget &m_budget;
    QString &m_error;
};

} // namespace

// The source is kept for later error messages. When parsing fails, m_root stays null and the
// message goes to `error` if one is given.
ReportExpression ReportExpression::parse(const QString &text, QString *error)
{
    ReportExpression expression;
    expression.m_source = text;
    QString message;
    Parser parser(text);
    expression.m_root = parser.parse(message);
    if (!expression.m_root && error)
        *error = message;
    return expression;
}

QVariant ReportExpression::evaluate(const ExpressionScope &scope, QString *error) const
{
    // An expression that failed to parse always evaluates to an invalid value and reports the
    // source text.
    if (!m_root) {
        if (error)
            *error = QStringLiteral("Ausdruck \"%1\" ist ungültig").arg(m_source);
        return QVariant();
    }
    QString message;
    // Without a budget of the caller's run every evaluation still gets the default limits.
    EvaluationBudget local;
    // The local budget is used only when the scope supplies none, and it is discarded after this
    // one evaluation.
    EvaluationBudget &budget = scope.budget() ? *scope.budget() : local;
    Evaluator evaluator(scope, budget, message);
    QVariant value = evaluator.eval(*m_root);
    // A budget failure replaces both the value and any earlier error, so a run that hit a limit
    // reports that limit.
    if (budget.failed()) {
        message = budget.failure();
        value = QVariant();
    }
    // When `error` is given it is always written, and it is empty on success.
    if (error)
        *error = message;
    return value;
}

bool ReportExpression::isTrue(const QVariant &value)
{
    // Null and invalid values are false, and numbers are true when they are non-zero. Anything
    // else is true only when its text is "True", compared without regard to case.
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (ValueFormatter::isNumber(value))
        return value.toDouble() != 0.0;
    return value.toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}
