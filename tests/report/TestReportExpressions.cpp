/*
 * Data-driven QtTest cases for the report expression language: memo texts with bracketed
 * expressions, stand-alone conditions, value formatting, and expressions built to overflow or
 * exhaust the evaluator. Before every test function, init builds two one-row in-memory data sets
 * and a scope that resolves data-set fields and the Page#/TotalPages# variables, so every case
 * sees the same current row. Memo cases compile text with MemoText and evaluate it into a problem
 * list. Condition and hostile cases parse with ReportExpression and evaluate into an error string;
 * the hostile cases then render the result with ValueFormatter::display. Format cases call
 * ValueFormatter::format directly, without any scope.
 */
#include "report/expression/ExpressionScope.h"
#include "report/expression/MemoText.h"
#include "report/data/MemoryDataSet.h"
#include "report/expression/ReportExpression.h"
#include "report/expression/ValueFormatter.h"

#include <QtTest/QtTest>

namespace {

// Fields of in-memory data sets and a few named values, as the layout offers them.
class TestScope : public ExpressionScope
{
public:
    // Raw pointers to sets owned by the test's unique_ptr members; their order matters because
    // field() stops at the first set whose name matches.
    QList<ReportDataSet *> sets;
    QHash<QString, QVariant> variables;

    // Matches the data-set name case-insensitively, and the first matching set decides: found then
    // depends only on whether that set has the field, so a later set with the same name is never
    // consulted. The value is returned even when found is false, so callers must check found. An
    // unmatched set name gives found=false and a null QVariant.
    QVariant field(const QString &dataSet, const QString &name, bool &found) const override
    {
        for (ReportDataSet *ds : sets) {
            if (ds->name().compare(dataSet, Qt::CaseInsensitive) == 0) {
                found = ds->hasField(name);
                return ds->value(name);
            }
        }
        found = false;
        return QVariant();
    }
    // Scans linearly because QHash keys are case-sensitive while lookup here is not; if two keys
    // differ only in case, the hash iteration order decides which one wins.
    QVariant variable(const QString &name, bool &found) const override
    {
        for (auto it = variables.cbegin(); it != variables.cend(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                found = true;
                return it.value();
            }
        }
        found = false;
        return QVariant();
    }
};

} // namespace

// Each *_data slot fills a QtTest table, and its paired slot runs once for every row of that
// table; init rebuilds the fixtures before every test function.
class TestReportExpressions : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void memoTexts_data();
    void memoTexts();
    void problemsAreNamedAndLeaveTheTextEmpty_data();
    void problemsAreNamedAndLeaveTheTextEmpty();
    void filtersAndConditions_data();
    void filtersAndConditions();
    void numberAndDateFormats_data();
    void numberAndDateFormats();
    void hostileExpressionsGiveAValueOrAnError_data();
    void hostileExpressionsGiveAValueOrAnError();

private:
    // Own the data sets the scope points into. init replaces them and resets m_scope.sets in the
    // same call, so the scope never keeps pointers to destroyed sets.
    std::unique_ptr<MemoryDataSet> m_article;
    std::unique_ptr<MemoryDataSet> m_slip;
    TestScope m_scope;
};

void TestReportExpressions::init()
{
    // One row: a text, a text with an umlaut, the integer 2, a date-time, a double and a null in
    // Leer, so each formatting path has a value to work on.
    m_article = std::make_unique<MemoryDataSet>(
        QStringLiteral("Einzelartikel"),
        QStringList{QStringLiteral("InventarNr"), QStringLiteral("Bezeichnung"), QStringLiteral("Artikelart"),
                    QStringLiteral("LieferDatum"), QStringLiteral("Gewicht"), QStringLiteral("Leer")},
        QList<QVariantList>{{QStringLiteral("INV-4711"), QStringLiteral("Schraubstock Größe 3"), 2,
                             QDateTime(QDate(2024, 12, 10), QTime(15, 42, 7)), 1234.5, QVariant()}});
    // The fourth argument lists ID, and the 'hidden field' case expects Prüfzettel."ID" to be
    // reported as not present, so the scope cannot see that field although the row holds 17.
    m_slip = std::make_unique<MemoryDataSet>(
        QStringLiteral("Prüfzettel"), QStringList{QStringLiteral("ID"), QStringLiteral("ARTNR")},
        QList<QVariantList>{{17, QStringLiteral("A-100")}}, QStringList{QStringLiteral("ID")});
    // Each set is positioned on its only row before the scope reads any value.
    m_article->first();
    m_slip->first();
    m_scope.sets = {m_article.get(), m_slip.get()};
    // With page 3 of 7, the 'pages' memo prints 'Seite 3 von 7'.
    m_scope.variables = {{QStringLiteral("Page#"), 3}, {QStringLiteral("TotalPages#"), 7}};
}

void TestReportExpressions::memoTexts_data()
{
    // Only the bracketed parts are evaluated; text outside them stays as written, line breaks
    // included.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("literal") << "Inventar"
                             << "Inventar";
    QTest::newRow("field") << "Nr. [Einzelartikel.\"InventarNr\"]"
                           << "Nr. INV-4711";
    QTest::newRow("data set name in any case") << "[einzelartikel.\"inventarnr\"]"
                                               << "INV-4711";
    QTest::newRow("umlaut data set") << "[Prüfzettel.\"ARTNR\"]"
                                     << "A-100";
    QTest::newRow("angle brackets") << "[<Einzelartikel.\"Bezeichnung\">]"
                                    << "Schraubstock Größe 3";
    QTest::newRow("concatenation") << "[<Einzelartikel.\"InventarNr\"> + ' / ' + <Prüfzettel.\"ARTNR\">]"
                                   << "INV-4711 / A-100";
    // Artikelart is 2, so 2 * 3 + 1 = 7, printed as an integer.
    QTest::newRow("arithmetic") << "[<Einzelartikel.\"Artikelart\"> * 3 + 1]"
                                << "7";
    // / yields a fraction shown with a decimal comma, so 7 / 2 gives 3,5. div truncates 7 by 2 to
    // 3, and mod leaves 1.
    QTest::newRow("division") << "[7 / 2]"
                              << "3,5";
    QTest::newRow("div mod") << "[7 div 2]-[7 mod 2]"
                             << "3-1";
    // Copy counts from 1: the first five characters 'Schra' become 'SCHRA'. Length('abc') is 3.
    QTest::newRow("functions") << "[UpperCase(Copy(<Einzelartikel.\"Bezeichnung\">, 1, 5))] [Length('abc')]"
                               << "SCHRA 3";
    QTest::newRow("IntToStr") << "[IntToStr(<Einzelartikel.\"Artikelart\">) + ' Stück']"
                              << "2 Stück";
    QTest::newRow("IIF") << "[IIF(<Einzelartikel.\"Artikelart\"> = 2, 'Set', 'Einzel')]"
                         << "Set";
    QTest::newRow("pages") << "Seite [Page#] von [TotalPages#]"
                           << "Seite 3 von 7";
    // The null field prints as nothing, leaving only the angle brackets around it.
    QTest::newRow("empty value") << "<[Einzelartikel.\"Leer\"]>"
                                 << "<>";
    // Without an inline format, a double uses a decimal comma and no grouping, and a date-time
    // prints day.month.year with seconds.
    QTest::newRow("number default") << "[Einzelartikel.\"Gewicht\"]"
                                    << "1234,5";
    QTest::newRow("date default") << "[Einzelartikel.\"LieferDatum\"]"
                                  << "10.12.2024 15:42:07";
    // After the field, ' #n' selects a number format and ' #d' a date format. %2.2f gives two
    // decimals, %2,2n adds a dot as thousands separator, and #000 pads 2 to three digits.
    QTest::newRow("inline number format") << "[Einzelartikel.\"Gewicht\" #n%2.2f]"
                                          << "1234,50";
    QTest::newRow("inline comma format") << "[Einzelartikel.\"Gewicht\" #n%2,2n]"
                                         << "1.234,50";
    QTest::newRow("inline mask") << "[<Einzelartikel.\"Artikelart\"> #n#000]"
                                 << "002";
    QTest::newRow("inline date") << "[Einzelartikel.\"LieferDatum\" #ddd.mm.yyyy hh:nn]"
                                 << "10.12.2024 15:42";
    // A ] inside a quoted string does not close the expression.
    QTest::newRow("quoted bracket") << "[' ] ' + 'x']"
                                    << " ] x";
    // An opening bracket without a closing one, and empty brackets, are kept as literal text, and
    // no problem is recorded for them.
    QTest::newRow("unclosed bracket") << "a [b"
                                      << "a [b";
    QTest::newRow("empty brackets") << "[]"
                                    << "[]";
    QTest::newRow("line breaks") << "A\r\n[Prüfzettel.\"ARTNR\"]"
                                 << "A\r\nA-100";
}

void TestReportExpressions::memoTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QStringList problems;
    // Uses a default Format and an empty problem list; any problem recorded here fails the row and
    // is printed through QVERIFY2.
    QCOMPARE(MemoText::compile(text).evaluate(m_scope, MemoText::Format(), &problems), expected);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void TestReportExpressions::problemsAreNamedAndLeaveTheTextEmpty_data()
{
    // In each row the failing bracket prints as empty while the text around it stays, and exactly
    // one problem must contain the given fragment.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("problem");
    QTest::newRow("hidden field") << "ID=[Prüfzettel.\"ID\"]"
                                  << "ID="
                                  << "Prüfzettel.\"ID\" ist nicht vorhanden";
    QTest::newRow("unknown field") << "[Einzelartikel.\"Preis\"]!"
                                   << "!"
                                   << "Einzelartikel.\"Preis\" ist nicht vorhanden";
    QTest::newRow("unknown data set") << "[Artikel.\"Nr\"]"
                                      << ""
                                      << "Artikel.\"Nr\" ist nicht vorhanden";
    QTest::newRow("unknown function") << "[Zauber(1)]"
                                      << ""
                                      << "Funktion \"Zauber\" ist unbekannt";
    // For a syntax error the problem quotes the whole bracketed source, '[1 +]'.
    QTest::newRow("syntax") << "x[1 +]"
                            << "x"
                            << "[1 +]";
    QTest::newRow("division by zero") << "[1 / 0]"
                                      << ""
                                      << "Division durch null";
    QTest::newRow("text arithmetic") << "['a' * 2]"
                                     << ""
                                     << "kann nicht mit Text rechnen";
}

void TestReportExpressions::problemsAreNamedAndLeaveTheTextEmpty()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QString, problem);
    QStringList problems;
    QCOMPARE(MemoText::compile(text).evaluate(m_scope, MemoText::Format(), &problems), expected);
    // Exactly one problem per row, so a failing expression must not also report follow-up errors.
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().contains(problem), qPrintable(problems.first()));
}

void TestReportExpressions::filtersAndConditions_data()
{
    // Whole expressions without brackets, as used for band filters and conditions;
    // ReportExpression::isTrue reduces each result to a bool.
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("expected");
    QTest::newRow("greater") << "<Einzelartikel.\"Gewicht\"> > 0" << true;
    // not applies to (1 > 2), which gives true and true or False, and that is true.
    QTest::newRow("and or") << "(<Einzelartikel.\"Artikelart\"> = 2) and not (1 > 2) or False" << true;
    // = binds tighter than and, so the expression reads (Artikelart = 2) and (1 = 0), which is
    // false.
    QTest::newRow("relation before and") << "<Einzelartikel.\"Artikelart\"> = 2 and 1 = 0" << false;
    QTest::newRow("text compare") << "<Einzelartikel.\"InventarNr\"> = 'INV-4711'" << true;
    // A null field equals the empty text, so <> '' is false.
    QTest::newRow("empty is not") << "<Einzelartikel.\"Leer\"> <> ''" << false;
    // '10' > 9 is true, so a text that looks numeric is compared as a number here. As plain texts,
    // '10' would sort before '9'.
    QTest::newRow("number text") << "'10' > 9" << true;
    // The delivery date-time is compared against the number 1 from StrToFloat and is greater.
    QTest::newRow("date compare") << "<Einzelartikel.\"LieferDatum\"> > StrToFloat('1')" << true;
}

void TestReportExpressions::filtersAndConditions()
{
    QFETCH(QString, expression);
    QFETCH(bool, expected);
    QString error;
    const ReportExpression parsed = ReportExpression::parse(expression, &error);
    // A parse failure leaves its reason in error and stops the row before evaluation.
    QVERIFY2(parsed.isValid(), qPrintable(error));
    QCOMPARE(ReportExpression::isTrue(parsed.evaluate(m_scope, &error)), expected);
    // error is reused for evaluation and must still be empty afterwards.
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestReportExpressions::numberAndDateFormats_data()
{
    // kind is one letter, n for number, d for date and b for boolean, passed as its first QChar;
    // format is the template's format text.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fixed") << QVariant(3.14159) << "n"
                           << "%2.2f"
                           << "3,14";
    // %6.1f pads 5,0 on the left to six characters.
    QTest::newRow("width pads") << QVariant(5) << "n"
                                << "%6.1f"
                                << "   5,0";
    QTest::newRow("thousands") << QVariant(1234567.891) << "n"
                               << "%2.2n"
                               << "1.234.567,89";
    // %2.2m puts the euro sign after the amount and keeps the minus in front.
    QTest::newRow("money") << QVariant(-9.5) << "n"
                           << "%2.2m"
                           << "-9,50 €";
    // %d rounds 42.6 up to 43 rather than truncating it.
    QTest::newRow("integer") << QVariant(42.6) << "n"
                             << "%d"
                             << "43";
    // Text around the % specifier is kept, and %3.3d pads 7 to 007.
    QTest::newRow("text around") << QVariant(7) << "n"
                                 << "Nr. %3.3d!"
                                 << "Nr. 007!";
    QTest::newRow("mask zeros") << QVariant(5) << "n"
                                << "#000"
                                << "005";
    // In masks, . marks the decimal position and , the grouping, and the output uses German
    // separators: 1234.5 becomes 1.234,50.
    QTest::newRow("mask grouping") << QVariant(1234.5) << "n"
                                   << "#,##0.00"
                                   << "1.234,50";
    // # digits are optional, so 0.5 loses its leading zero and prints as ,5.
    QTest::newRow("mask optional") << QVariant(0.5) << "n"
                                   << "#.##"
                                   << ",5";
    // A mask with ';' has sections for positive, negative and zero values. -3 takes (0) and prints
    // (3) without a minus, while 0 takes the literal 'null'.
    QTest::newRow("mask sections") << QVariant(-3) << "n"
                                   << "0;(0);null"
                                   << "(3)";
    QTest::newRow("mask zero section") << QVariant(0) << "n"
                                       << "0;(0);null"
                                       << "null";
    // -2.25 to one decimal becomes -2,3, so the half is rounded away from zero.
    QTest::newRow("mask negative") << QVariant(-2.25) << "n"
                                   << "0.0"
                                   << "-2,3";
    // A text with a decimal comma is read as a number, while a text that is no number is printed
    // unchanged.
    QTest::newRow("number from text") << QVariant(QStringLiteral("12,5")) << "n"
                                      << "%2.2f"
                                      << "12,50";
    QTest::newRow("not a number") << QVariant(QStringLiteral("abc")) << "n"
                                  << "%2.2f"
                                  << "abc";
    // In date formats, '/' prints as '.', and mm after hh means minutes, as nn does.
    QTest::newRow("date") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 7, 6))) << "d"
                          << "dd/mm/yyyy"
                          << "05.03.2024";
    QTest::newRow("time minutes") << QVariant(QDateTime(QDate(2024, 3, 5), QTime(8, 7, 6))) << "d"
                                  << "hh:mm:ss"
                                  << "08:07:06";
    // dddd and mmmm give German day and month names, d the day without a leading zero, and yy two
    // digits of the year.
    QTest::newRow("names") << QVariant(QDate(2024, 3, 5)) << "d"
                           << "dddd, d. mmmm yy"
                           << "Dienstag, 5. März 24";
    // An ISO date-time given as text is parsed before it is formatted.
    QTest::newRow("iso text date") << QVariant(QStringLiteral("2024-12-10 15:42:07")) << "d"
                                   << "dd.mm.yyyy hh:nn"
                                   << "10.12.2024 15:42";
    // For booleans the format lists the false text first, then the true one.
    QTest::newRow("bool texts") << QVariant(true) << "b"
                                << "nein,ja"
                                << "ja";
    // A null value prints as empty, whatever the format.
    QTest::newRow("null") << QVariant() << "n"
                          << "%2.2f"
                          << "";
    // Widths and precisions from a template are capped instead of filling the memory.
    QTest::newRow("huge width") << QVariant(5) << "n"
                                << "%2000000000d" << QString(999, QLatin1Char(' ')) + QLatin1Char('5');
    // This width does not fit in an int, yet the result still caps at 1000 characters. The leading
    // minus aligns left, so the padding follows the 5.
    QTest::newRow("width beyond int")
        << QVariant(5) << "n"
        << "%-99999999999d" << QLatin1Char('5') + QString(999, QLatin1Char(' '));
    // Decimals cap at 30: 1,5 followed by 29 zeros. %.999999999d likewise gives 30 digits, 29
    // zeros and then the 7.
    QTest::newRow("huge precision") << QVariant(1.5) << "n"
                                    << "%.999999999f"
                                    << QStringLiteral("1,5") + QString(29, QLatin1Char('0'));
    QTest::newRow("huge integer precision")
        << QVariant(7) << "n"
        << "%.999999999d" << QString(29, QLatin1Char('0')) + QLatin1Char('7');
    // A mask of a million zeros yields 1000 digits: 999 padding zeros and the 5.
    QTest::newRow("mask of a million zeros") << QVariant(5) << "n" << QString(1000000, QLatin1Char('0'))
                                             << QString(999, QLatin1Char('0')) + QLatin1Char('5');
    // 2^53 + 1 has no exact double, so printing it intact shows that whole numbers are not
    // formatted through double.
    QTest::newRow("whole number beyond 2^53") << QVariant(qlonglong(9007199254740993)) << "n"
                                              << "%d"
                                              << "9007199254740993";
    // The most negative qlonglong, whose absolute value does not fit in qlonglong, still prints in
    // full.
    QTest::newRow("smallest whole number") << QVariant(std::numeric_limits<qlonglong>::min()) << "n"
                                           << "%d"
                                           << "-9223372036854775808";
    // 1e20 is beyond 64 bits, yet %d prints all 21 digits.
    QTest::newRow("number beyond 64 bits") << QVariant(1e20) << "n"
                                           << "%d"
                                           << "100000000000000000000";
}

void TestReportExpressions::numberAndDateFormats()
{
    QFETCH(QVariant, value);
    QFETCH(QString, kind);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    // kind.at(0) takes the first letter; every row gives a non-empty kind.
    QCOMPARE(ValueFormatter::format(value, kind.at(0), format), expected);
}

void TestReportExpressions::hostileExpressionsGiveAValueOrAnError_data()
{
    // An empty `problem` means the expression must evaluate without one.
    QTest::addColumn<QString>("expression");
    // expected is ValueFormatter::display of the result. Rows that must fail expect an empty
    // display.
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("problem");
    // The smallest qlonglong is written as a subtraction because the literal 9223372036854775808
    // exceeds qlonglong.
    const QString smallest = QStringLiteral("(-9223372036854775807 - 1)");
    // -2^63 div -1 would be 2^63, one above the largest qlonglong, so it overflows. mod -1 is 0,
    // and div 1 returns the number itself.
    QTest::newRow("smallest div -1") << smallest + " div -1"
                                     << ""
                                     << "Zahlenüberlauf";
    QTest::newRow("smallest mod -1") << smallest + " mod -1"
                                     << "0"
                                     << "";
    QTest::newRow("smallest div 1") << smallest + " div 1"
                                    << "-9223372036854775808"
                                    << "";
    QTest::newRow("div by zero") << "7 div 0"
                                 << ""
                                 << "Division durch null";
    QTest::newRow("mod by zero") << "7 mod (2 - 2)"
                                 << ""
                                 << "Division durch null";
    // div and mod need operands that fit in 64 bits. A 20-digit literal, or 1 followed by 400
    // zeros, which no double can hold, is rejected with a 64-Bit message.
    QTest::newRow("div beyond 64 bits") << "99999999999999999999 div 3"
                                        << ""
                                        << "64-Bit";
    QTest::newRow("infinite operand") << QLatin1Char('1') + QString(400, QLatin1Char('0')) + " mod 2"
                                      << ""
                                      << "64-Bit";
    // Integer sums and products are computed exactly: 2^53 + 1, and 3037000499² =
    // 9223372030926249001, just below the largest qlonglong.
    QTest::newRow("sum beyond 2^53 stays exact") << "9007199254740992 + 1"
                                                 << "9007199254740993"
                                                 << "";
    QTest::newRow("product beyond 2^53 stays exact") << "3037000499 * 3037000499"
                                                     << "9223372030926249001"
                                                     << "";
    // The two sides are not rounded to the same double, so they compare unequal and the display is
    // False.
    QTest::newRow("exact comparison") << "9007199254740993 = 9007199254740992"
                                      << "False"
                                      << "";
    // Each of these leaves the qlonglong range (4294967296 * 4294967296 is 2^64) and must report
    // an overflow instead of wrapping around.
    QTest::newRow("sum overflows") << "9223372036854775807 + 1"
                                   << ""
                                   << "Zahlenüberlauf";
    QTest::newRow("difference overflows") << smallest + " - 1"
                                          << ""
                                          << "Zahlenüberlauf";
    QTest::newRow("product overflows") << "4294967296 * 4294967296"
                                       << ""
                                       << "Zahlenüberlauf";
    QTest::newRow("negation overflows") << "-" + smallest << ""
                                        << "Zahlenüberlauf";
    QTest::newRow("Abs overflows") << "Abs(" + smallest + ")"
                                   << ""
                                   << "Zahlenüberlauf";
    QTest::newRow("IntToStr beyond 64 bits") << "IntToStr(99999999999999999999)"
                                             << ""
                                             << "64-Bit";
    QTest::newRow("Round beyond 64 bits") << "Round(99999999999999999999)"
                                          << ""
                                          << "64-Bit";
    QTest::newRow("StrToInt of the largest") << "StrToInt('9223372036854775807')"
                                             << "9223372036854775807"
                                             << "";
    // Copy with arguments beyond 64 bits gives an empty text without an error, and a huge count
    // just takes the rest of the text: 'bc'.
    QTest::newRow("Copy from beyond 64 bits") << "Copy('abc', 99999999999999999999, 99999999999999999999)"
                                              << ""
                                              << "";
    QTest::newRow("Copy with huge count") << "Copy('abc', 2, 99999999999999999999)"
                                          << "bc"
                                          << "";
    // Adding a 20-digit number to a date-time leaves the date range and is reported as such.
    QTest::newRow("date beyond its range") << "<Einzelartikel.\"LieferDatum\"> + 99999999999999999999"
                                           << ""
                                           << "Datum außerhalb";

    // Long flat chains are neither parsed nor evaluated by recursion, and texts grow in place.
    QStringList ones(100001, QStringLiteral("1"));
    // 100001 ones joined by + sum to 100001.
    QTest::newRow("100000 additions") << ones.join(QLatin1Char('+')) << "100001"
                                      << "";
    // 50000 and-joined (1<2) terms avoid the '>' character; since all are true, the result is
    // True.
    QStringList comparisons(50000, QStringLiteral("(1<2)"));
    QTest::newRow("50000 comparisons without '>'") << comparisons.join(QStringLiteral(" and ")) << "True"
                                                   << "";
    // 60000 one-letter texts join into 60000 characters, below the 100000 limit. 100001 pieces of
    // 'ab' make 200002 characters and fail.
    QStringList pieces(60000, QStringLiteral("'a'"));
    QTest::newRow("60000 texts") << pieces.join(QLatin1Char('+')) << QString(60000, QLatin1Char('a')) << "";
    QStringList longPieces(100001, QStringLiteral("'ab'"));
    QTest::newRow("text beyond the limit") << longPieces.join(QLatin1Char('+')) << ""
                                           << "länger als 100000 Zeichen";
    // 5000 nested parentheses are refused as too deeply nested.
    QTest::newRow("deep parentheses")
        << QString(5000, QLatin1Char('(')) + QLatin1Char('1') + QString(5000, QLatin1Char(')')) << ""
        << "zu tief verschachtelt";
}

void TestReportExpressions::hostileExpressionsGiveAValueOrAnError()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    QFETCH(QString, problem);
    QString error;
    // On a parse failure evaluate is skipped, so value stays a null QVariant that displays as
    // empty, and error holds the parse error.
    const ReportExpression parsed = ReportExpression::parse(expression, &error);
    QVariant value;
    if (parsed.isValid())
        value = parsed.evaluate(m_scope, &error);
    QCOMPARE(ValueFormatter::display(value), expected);
    // An empty problem column demands no error at all; otherwise the error only has to contain the
    // fragment.
    if (problem.isEmpty())
        QVERIFY2(error.isEmpty(), qPrintable(error));
    else
        QVERIFY2(error.contains(problem), qPrintable(error));
}

QTEST_MAIN(TestReportExpressions)
#include "TestReportExpressions.moc"
