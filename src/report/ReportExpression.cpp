/*
 * Parses and evaluates report expressions with operators such as div, mod and <>. A Lexer splits
 * the text into tokens, a recursive-descent Parser builds an immutable tree of shared Nodes, and
 * an Evaluator walks that tree against an ExpressionScope that supplies field and variable values.
 * Parse keeps the source text and the root, which is null after a syntax error. Evaluate reports
 * the first evaluation error but still returns a value. Comparisons, arithmetic and built-in
 * functions convert operands through ValueFormatter and keep results integral when the inputs
 * were.
 */
#include "report/ReportExpression.h"

#include "report/ValueFormatter.h"

#include <QDateTime>
#include <QList>

#include <cmath>

// The members used depend on the type. Literal uses value, which stays invalid for nil and Null;
// Field uses name and field; Variable uses name; Unary has one child, Binary two, and Call one per
// argument. Children are const and shared, so copies of an expression share one tree.
struct ReportExpression::Node
{
    enum class Type
    {
        Literal,
        Field,
        Variable,
        Unary,
        Binary,
        Call
    };
    Type type = Type::Literal;
    QVariant value;
    QString name;  // data set, variable, function or operator
    QString field; // field name
    QList<std::shared_ptr<const Node>> children;
};

using Node = ReportExpression::Node;
using NodePtr = std::shared_ptr<const Node>;

namespace {

// Field is filled only for FieldRef and number only for Number. The default kind End is what the
// lexer yields at the end of the text.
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

// Keeps a reference to the text, so the text must outlive the lexer; Parser::parse is always
// called while ReportExpression::parse still holds its argument.
class Lexer
{
public:
    explicit Lexer(const QString &text) : m_text(text) {}

    // Returns false only on a lexical error, with error set. At the end of the text it returns
    // true with an End token, every time it is called again.
    bool next(Token &token, QString &error)
    {
        skipSpace();
        token = Token();
        if (m_pos >= m_text.size())
            return true;
        const QChar c = m_text.at(m_pos);
        // A '<' is first tried as a bracketed reference; when it is not one, it falls through to
        // be read as an operator.
        if (c == QLatin1Char('<') && readAngleReference(token))
            return true;
        // Digits with an optional fraction; a leading dot as in ".5" is accepted. In "5." the dot
        // is left unread and then fails as an unexpected character.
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
            // Whole numbers that fit a qlonglong become integers; "99999999999999999999" overflows
            // toLongLong and becomes a double.
            const qlonglong whole = isFloat ? 0 : digits.toLongLong(&ok);
            token.number = (!isFloat && ok) ? QVariant(whole) : QVariant(digits.toDouble());
            return true;
        }
        // Both quote kinds start a string, but only single quotes escape by doubling: 'It''s'
        // gives It's. A double-quoted string cannot contain a double quote.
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
            // One trailing '#' belongs to the identifier, so "Name#" is a single token.
            if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('#'))
                ++m_pos;
            const QString name = m_text.mid(start, m_pos - start);
            // DataSet."Field"
            qsizetype p = m_pos;
            // An identifier directly followed by ." becomes a field reference, as in
            // Artikel."Preis"; a space before the dot leaves two separate tokens.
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
        // Two-character operators are matched before single ones, so "<=" is not split into "<"
        // and "=".
        static const QStringList twoChar = {QStringLiteral("<="), QStringLiteral(">="), QStringLiteral("<>")};
        for (const auto &op : twoChar) {
            if (m_text.mid(m_pos, 2) == op) {
                m_pos += 2;
                token.kind = Token::Kind::Operator;
                token.text = op;
                return true;
            }
        }
        // Any character not handled above, such as '.' or ';', ends lexing with an error.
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

    // Entered with m_pos on the opening quote; returns false when the text ends before the closing
    // quote.
    bool readQuoted(QChar quote, QString &value)
    {
        ++m_pos;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos++);
            if (c == quote) {
                // Only inside single quotes does a doubled quote stand for one quote; for double
                // quotes the first quote ends the string.
                if (quote == QLatin1Char('\'') && m_pos < m_text.size() && m_text.at(m_pos) == quote) {
                    value += quote;
                    ++m_pos;
                    continue;
                }
                return true;
            }
            value += c;
        }
        return false;
    }

    // <DataSet."Field"> or <Variable>; anything else leaves '<' to be an operator.
    bool readAngleReference(Token &token)
    {
        // Only the next '>' is considered; the text between the brackets decides whether this is a
        // reference.
        const qsizetype close = m_text.indexOf(QLatin1Char('>'), m_pos + 1);
        if (close < 0)
            return false;
        const QString inner = m_text.mid(m_pos + 1, close - m_pos - 1).trimmed();
        if (inner.isEmpty())
            return false;
        const qsizetype dotQuote = inner.indexOf(QStringLiteral(".\""));
        // For `<Artikel."Preis">` the inner text has 15 characters and dotQuote is 7, so the field
        // is mid(9, 5) = "Preis" and the data set is "Artikel".
        if (dotQuote > 0 && inner.endsWith(QLatin1Char('"')) && inner.size() > dotQuote + 2) {
            const QString dataSet = inner.left(dotQuote).trimmed();
            const QString field = inner.mid(dotQuote + 2, inner.size() - dotQuote - 3);
            // Such text is left for normal lexing rather than becoming a reference.
            if (dataSet.contains(QLatin1Char('<')) || field.contains(QLatin1Char('"')))
                return false;
            token.kind = Token::Kind::FieldRef;
            token.text = dataSet;
            token.field = field;
            m_pos = close + 1;
            return true;
        }
        // A variable name may contain spaces and '#' but must start like an identifier; any text
        // between '<' and the next '>' that meets this becomes one VariableRef.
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

    const QString &m_text;
    qsizetype m_pos = 0;
};

// Precedence from lowest to highest: or and xor, and, a single comparison, + and -, then *, /, div
// and mod, then unary operators and primaries. Word operators match without regard to case and are
// lowercased in the tree.
class Parser
{
public:
    explicit Parser(const QString &text) : m_lexer(text) {}

    // Loads the first token, parses one full expression and requires End afterwards, so "1 2"
    // fails at the 2.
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

    NodePtr parseOr(QString &error)
    {
        NodePtr left = parseAnd(error);
        while (left && (isWord("or") || isWord("xor"))) {
            // Lowercased so the evaluator only compares lowercase operator names; the loop makes
            // the operators left-associative.
            const QString op = m_token.text.toLower();
            if (!advance(error))
                return nullptr;
            NodePtr right = parseAnd(error);
            if (!right)
                return nullptr;
            left = binary(op, left, right);
        }
        return left;
    }

    NodePtr parseAnd(QString &error)
    {
        NodePtr left = parseRelation(error);
        while (left && isWord("and")) {
            if (!advance(error))
                return nullptr;
            NodePtr right = parseRelation(error);
            if (!right)
                return nullptr;
            left = binary(QStringLiteral("and"), left, right);
        }
        return left;
    }

    NodePtr parseRelation(QString &error)
    {
        NodePtr left = parseAdditive(error);
        // At most one comparison is taken: "1 = 1 = 1" leaves the second "=" unread, and parse
        // then rejects it.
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
        NodePtr left = parseMultiplicative(error);
        while (left && (isOp("+") || isOp("-"))) {
            const QString op = m_token.text;
            if (!advance(error))
                return nullptr;
            NodePtr right = parseMultiplicative(error);
            if (!right)
                return nullptr;
            left = binary(op, left, right);
        }
        return left;
    }

    NodePtr parseMultiplicative(QString &error)
    {
        NodePtr left = parseUnary(error);
        // * / div mod bind tighter than + and -, and all of them are left-associative: "8 div 2 *
        // 3" is (8 div 2) * 3.
        while (left && (isOp("*") || isOp("/") || isWord("div") || isWord("mod"))) {
            const QString op = m_token.text.toLower();
            if (!advance(error))
                return nullptr;
            NodePtr right = parseUnary(error);
            if (!right)
                return nullptr;
            left = binary(op, left, right);
        }
        return left;
    }

    NodePtr parseUnary(QString &error)
    {
        // Nesting is limited so that a malformed text cannot exhaust the stack.
        if (++m_depth > 200) {
            // The counter grows with each unary operator and each nested parenthesis or argument
            // level, because every one of them passes through here.
            error = QStringLiteral("Ausdruck zu tief verschachtelt");
            return nullptr;
        }
        // The guard decrements the depth on every return path, including the early error returns.
        struct Leave
        {
            int &depth;
            ~Leave() { --depth; }
        } leave{m_depth};
        // Unary operators bind tighter than everything else, so "not a = b" is (not a) = b and "-2
        // * 3" is (-2) * 3.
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

    // Literal and reference tokens break out of the switch and are consumed at its end;
    // parentheses and calls consume their own tokens and return directly.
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
            // A parenthesised group is parsed from the lowest precedence and returned as it is,
            // with no extra node.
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
            // True, False, nil and Null are keywords in any case; nil and Null become a literal
            // with an invalid value.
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
            // One token of look-ahead decides: "(" makes a call, anything else makes the bare name
            // a variable, as in "Page".
            if (!advance(error))
                return nullptr;
            if (isOp("(")) {
                node->type = Node::Type::Call;
                node->name = name;
                if (!advance(error))
                    return nullptr;
                // An empty list such as "Now()" is allowed. A trailing comma as in "f(1,)" fails
                // because ")" cannot start an argument.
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
            node->type = Node::Type::Variable;
            node->name = name;
            return node;
        }
        case Token::Kind::End:
            error = QStringLiteral("Ausdruck unvollständig");
            return nullptr;
        }
        // Consumes the literal or reference token that was just turned into a node.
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
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    // Bool counts as integral, so arithmetic on booleans keeps integer results; the bitwise paths
    // exclude Bool explicitly.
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

// An integral result is rounded back to qlonglong while it is finite and below 9e18 in magnitude:
// 3 * 4 gives integer 12, while 5e18 * 2 stays a double so the conversion cannot overflow.
QVariant numberResult(double d, bool integral)
{
    if (integral && std::isfinite(d) && std::abs(d) < 9.0e18)
        return QVariant(qlonglong(std::llround(d)));
    return QVariant(d);
}

// Tries dates first when either side is one and both convert. It then compares numerically when
// either side is a number or bool, or when one side is null and the other is not text. Otherwise
// it compares display texts with case. So "10" against 9 is greater, but "10" against "9" is
// smaller.
int compareValues(const QVariant &a, const QVariant &b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (isDate(a) || isDate(b)) {
        QDateTime x, y;
        if (ValueFormatter::toDateTime(a, x) && ValueFormatter::toDateTime(b, y))
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    bool okA = false, okB = false;
    const bool numericSide = ValueFormatter::isNumber(a) || ValueFormatter::isNumber(b) ||
                             a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool;
    if (numericSide || (aNull && !isText(b)) || (bNull && !isText(a))) {
        const double x = ValueFormatter::toNumber(a, &okA);
        const double y = ValueFormatter::toNumber(b, &okB);
        if (okA && okB)
            return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(ValueFormatter::display(a), ValueFormatter::display(b));
}

// An error does not stop evaluation: fail keeps only the first message, and the failing step
// yields a null value that later steps go on with.
class Evaluator
{
public:
    Evaluator(const ExpressionScope &scope, QString &error) : m_scope(scope), m_error(error) {}

    QVariant eval(const Node &node)
    {
        switch (node.type) {
        case Node::Type::Literal:
            return node.value;
        case Node::Type::Field: {
            bool found = false;
            const QVariant v = m_scope.field(node.name, node.field, found);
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
            // Both operands are always evaluated, also for and and or; only IIF skips a branch.
            return binary(node.name, eval(*node.children.at(0)), eval(*node.children.at(1)));
        case Node::Type::Call:
            return call(node);
        }
        return QVariant();
    }

private:
    void fail(const QString &message)
    {
        if (m_error.isEmpty())
            m_error = message;
    }

    QVariant unary(const QString &op, const QVariant &v)
    {
        if (op == QLatin1String("not")) {
            // On a non-bool integer, not is the bitwise complement, so "not 0" is -1; on anything
            // else it is logical negation through isTrue.
            if (isIntegral(v) && v.typeId() != QMetaType::Bool)
                return QVariant(~v.toLongLong());
            return QVariant(!ReportExpression::isTrue(v));
        }
        // Unary + and - convert through toNumber without reporting failure; -5 stays an integer,
        // -1.5 a double.
        const double d = ValueFormatter::toNumber(v);
        return numberResult(op == QLatin1String("-") ? -d : d, isIntegral(v));
    }

    QVariant binary(const QString &op, const QVariant &a, const QVariant &b)
    {
        if (op == QLatin1String("and") || op == QLatin1String("or") || op == QLatin1String("xor")) {
            // Two non-bool integers combine bitwise: "6 and 3" is 2 and "6 xor 3" is 5. Any other
            // operands are combined logically through isTrue.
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
            // All six comparisons share compareValues, so they agree with one another for every
            // pair of values.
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
        // If either side is text, '+' joins the display texts: 'Nr. ' + 5 gives "Nr. 5" and '1' +
        // 2 gives "12". This is checked before date and number arithmetic.
        if (op == QLatin1String("+") && (isText(a) || isText(b)))
            return ValueFormatter::display(a) + ValueFormatter::display(b);
        if ((op == QLatin1String("+") || op == QLatin1String("-")) && isDate(a) && !isDate(b)) {
            QDateTime dt;
            ValueFormatter::toDateTime(a, dt);
            // The number counts days, fractions included: adding 0.5 adds 43200000 ms, i.e. twelve
            // hours. Date minus date falls through to number arithmetic.
            const double days = ValueFormatter::toNumber(b) * (op == QLatin1String("-") ? -1 : 1);
            return dt.addMSecs(qint64(std::llround(days * 86400000.0)));
        }
        bool okA = false, okB = false;
        const double x = ValueFormatter::toNumber(a, &okA);
        const double y = ValueFormatter::toNumber(b, &okB);
        // A side that does not convert to a number makes an error and a null result.
        if (!okA || !okB) {
            fail(QStringLiteral("\"%1\" kann nicht mit Text rechnen").arg(op));
            return QVariant();
        }
        const bool integral = isIntegral(a) && isIntegral(b);
        if (op == QLatin1String("+"))
            return numberResult(x + y, integral);
        if (op == QLatin1String("-"))
            return numberResult(x - y, integral);
        if (op == QLatin1String("*"))
            return numberResult(x * y, integral);
        // '/' always gives a double, even for integers: 7 / 2 is 3.5.
        if (op == QLatin1String("/")) {
            if (y == 0.0) {
                fail(QStringLiteral("Division durch null"));
                return QVariant();
            }
            return QVariant(x / y);
        }
        // Both sides are truncated to integers first: "7.9 div 2" is 3, and "-7 mod 3" is -1
        // because the remainder takes the sign of the dividend.
        const qlonglong xi = qlonglong(std::trunc(x)), yi = qlonglong(std::trunc(y));
        if (yi == 0) {
            fail(QStringLiteral("Division durch null"));
            return QVariant();
        }
        return QVariant(op == QLatin1String("div") ? xi / yi : xi % yi);
    }

    QVariant call(const Node &node)
    {
        // Function names match without regard to case; messages use the spelling from the
        // expression.
        const QString name = node.name.toLower();
        QList<QVariant> args;
        // IIF evaluates only the branch it returns.
        if (name == QLatin1String("iif")) {
            // IIF needs exactly three arguments; only the condition and the chosen branch are
            // evaluated.
            if (node.children.size() != 3) {
                fail(QStringLiteral("IIF erwartet drei Argumente"));
                return QVariant();
            }
            return ReportExpression::isTrue(eval(*node.children.at(0))) ? eval(*node.children.at(1))
                                                                        : eval(*node.children.at(2));
        }
        // Every other function gets all of its arguments evaluated first, left to right.
        for (const auto &child : node.children)
            args.append(eval(*child));
        // A missing argument reads as an invalid value. Need reports an error only when too few
        // arguments are given; extra arguments are ignored.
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
            if (name == QLatin1String("inttostr"))
                return QString::number(qlonglong(std::llround(ValueFormatter::toNumber(v))));
            if (name == QLatin1String("datetostr") || name == QLatin1String("timetostr")) {
                QDateTime dt;
                if (!ValueFormatter::toDateTime(v, dt))
                    return ValueFormatter::display(v);
                // Fixed formats are used here: dd.MM.yyyy and HH:mm:ss. A value that is not a date
                // comes back as its display text.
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
            // StrToInt truncates, so 3.9 gives 3; StrToFloat and Val keep the double. Text that is
            // not a number is an error.
            const double d = ValueFormatter::toNumber(arg(0), &ok);
            if (!ok) {
                fail(QStringLiteral("\"%1\" ist keine Zahl").arg(ValueFormatter::display(arg(0))));
                return QVariant();
            }
            return name == QLatin1String("strtoint") ? QVariant(qlonglong(std::trunc(d))) : QVariant(d);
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
            // TrimLeft and TrimRight remove whatever QChar counts as a space, not only blanks.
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
            // Copy takes a 1-based start, raised to at least 1, and a count that is never
            // negative: Copy('Abcdef', 2, 3) is mid(1, 3) = "bcd".
            const qlonglong start = std::max<qlonglong>(1, qlonglong(ValueFormatter::toNumber(arg(1))));
            const qlonglong count = std::max<qlonglong>(0, qlonglong(ValueFormatter::toNumber(arg(2))));
            return s.mid(start - 1, count);
        }
        if (name == QLatin1String("pos")) {
            if (!need(2))
                return QVariant();
            // Pos takes the needle first and returns a 1-based position; not found gives indexOf
            // -1 plus 1, which is 0.
            return qlonglong(ValueFormatter::display(arg(1)).indexOf(ValueFormatter::display(arg(0))) + 1);
        }
        // Round goes half away from zero: 2.5 gives 3 and -2.5 gives -3.
        if (name == QLatin1String("round"))
            return need(1) ? QVariant(qlonglong(std::llround(ValueFormatter::toNumber(arg(0))))) : QVariant();
        if (name == QLatin1String("trunc") || name == QLatin1String("int"))
            return need(1) ? QVariant(qlonglong(std::trunc(ValueFormatter::toNumber(arg(0))))) : QVariant();
        if (name == QLatin1String("abs"))
            return need(1) ? numberResult(std::abs(ValueFormatter::toNumber(arg(0))), isIntegral(arg(0)))
                           : QVariant();
        // Date, Time and Now as calls read the scope variable spelled as written; a missing
        // variable gives null without an error.
        if (name == QLatin1String("date") || name == QLatin1String("time") || name == QLatin1String("now")) {
            bool found = false;
            return m_scope.variable(node.name, found);
        }
        // An unknown function is an error and yields null.
        fail(QStringLiteral("Funktion \"%1\" ist unbekannt").arg(node.name));
        return QVariant();
    }

    const ExpressionScope &m_scope;
    QString &m_error;
};

} // namespace

// A syntax error leaves the root null and fills *error only when a pointer is given; the source
// text is kept for evaluate's message.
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
    // An expression that did not parse reports itself by its source text on every evaluation.
    if (!m_root) {
        if (error)
            *error = QStringLiteral("Ausdruck \"%1\" ist ungültig").arg(m_source);
        return QVariant();
    }
    QString message;
    Evaluator evaluator(scope, message);
    const QVariant value = evaluator.eval(*m_root);
    // The error is always overwritten, with an empty text on success, so one string can be reused
    // across calls.
    if (error)
        *error = message;
    return value;
}

// Null and invalid values are false, a bool is taken as it is, and a number is true when it is not
// zero. Any other value is true only when its text equals "True", ignoring case.
bool ReportExpression::isTrue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (ValueFormatter::isNumber(value))
        return value.toDouble() != 0.0;
    return value.toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}
