/*
 * Checks how text becomes a number, how a number is rounded and clamped to 16 bits, how it is
 * written for a locale, and how quiz values keep text, numbers and unset apart. Slots ending in
 * _data fill a table, and Qt Test runs the slot of the same name once for each row. The class has
 * no members, so no slot depends on another having run.
 */
#include "quiz/Int16.h"
#include "quiz/NumericValue.h"
#include "quiz/QuizValue.h"

#include <QTest>

class TestNumbers : public QObject
{
    Q_OBJECT
private slots:
    void numericValue_data();
    void numericValue();
    void rounding_data();
    void rounding();
    void int16StopsAtItsLimits();
    void formatting();
    void values();
};

void TestNumbers::numericValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    // clang-format off
    QTest::newRow("empty")                     << ""           << 0.0;
    QTest::newRow("letters")                   << "abc"        << 0.0;
    QTest::newRow("blank_1_2")                 << " 12"        << 12.0;
    QTest::newRow("1_blank_2")                 << "1 2"        << 12.0;
    // Blanks, tabs and line feeds are skipped even between digits, so this reads as 12; the
    // carriage return in the next row ends the number at 1.
    QTest::newRow("tabs_and_line_feeds")       << "\t1\n2\t"   << 12.0;
    QTest::newRow("carriage_return_stops")     << "1\r2"       << 1.0;
    QTest::newRow("decimals")                  << "2.5"        << 2.5;
    QTest::newRow("leading_point")             << ".5"         << 0.5;
    QTest::newRow("digit_then_letter")         << "3a7"        << 3.0;
    QTest::newRow("sign_and_blank")            << "- 5"        << -5.0;
    QTest::newRow("plus")                      << "+4"         << 4.0;
    QTest::newRow("sign_alone")                << "-"          << 0.0;
    QTest::newRow("exponent")                  << "1E3"        << 1000.0;
    QTest::newRow("exponent_d")                << "1d2"        << 100.0;
    QTest::newRow("negative_exponent")         << "25e-1"      << 2.5;
    // An exponent letter with no digits after it is dropped, and the 7 before it still counts.
    QTest::newRow("exponent_without_digits")   << "7E"         << 7.0;
    QTest::newRow("comma_is_no_decimal_point") << "1,5"        << 1.0;
    QTest::newRow("hex")                       << "&HFF"       << 255.0;
    // Hex that fits 16 bits is read as signed: 65535 - 65536 = -1. One more, &H10000, needs 32
    // bits and stays positive at 65536.
    QTest::newRow("hex_16_bit_signed")         << "&HFFFF"     << -1.0;
    QTest::newRow("hex_32_bit")                << "&H10000"    << 65536.0;
    QTest::newRow("hex_32_bit_signed")         << "&HFFFFFFFF" << -1.0;
    QTest::newRow("hex_lower_case")            << "&hff"       << 255.0;
    QTest::newRow("octal")                     << "&O17"       << 15.0;
    QTest::newRow("octal_signed")              << "&O177777"   << -1.0;
    QTest::newRow("hex_without_digits")        << "&H"         << 0.0;
    // Only &H and &O start another base: a & before a plain digit starts no number.
    QTest::newRow("ampersand_digit")           << "&17"        << 0.0;
    QTest::newRow("ampersand_blank_digit")     << " & 2"       << 0.0;
    QTest::newRow("ampersand_alone")           << "&"          << 0.0;
    // clang-format on
}

void TestNumbers::numericValue()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    // The :: is needed: inside the class the plain name means this slot, which takes no argument.
    QCOMPARE(::numericValue(text), expected);
}

void TestNumbers::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<int>("expected");
    // clang-format off
    QTest::newRow("2.5_to_even") << 2.5      << true  <<      2;
    QTest::newRow("3.5_to_even") << 3.5      << true  <<      4;
    QTest::newRow("minus_2.5")   << -2.5     << true  <<     -2;
    QTest::newRow("2.6")         << 2.6      << true  <<      3;
    QTest::newRow("top")         << 32767.4  << true  <<  32767;
    QTest::newRow("over_top")    << 32767.5  << false <<      0;
    // Halves go to the even neighbour, so the limits are not symmetric: -32768.5 rounds to -32768
    // and fits, while 32767.5 rounds to 32768 and does not.
    QTest::newRow("bottom_half") << -32768.5 << true  << -32768;
    QTest::newRow("far_over")    << 40000.0  << false <<      0;
    // clang-format on
}

void TestNumbers::rounding()
{
    QFETCH(double, value);
    QFETCH(bool, fits);
    QFETCH(int, expected);
    const auto r = roundToInt16(value);
    QCOMPARE(r.has_value(), fits);
    // The expected column is ignored in rows that do not fit; there the saturated variant must
    // give the limit on the value's side, 32767 for 40000.0.
    if (fits)
        QCOMPARE(int(*r), expected);
    else
        QCOMPARE(int(roundToInt16Saturated(value)), value < 0 ? -32768 : 32767);
}

void TestNumbers::int16StopsAtItsLimits()
{
    QCOMPARE(addInt16(5, 1), qint16(6));
    QCOMPARE(addInt16(32766, 1), qint16(32767));
    // The sum stays at the limit; wrapping round would give -32768.
    QCOMPARE(addInt16(32767, 1), qint16(32767));
    QCOMPARE(addInt16(-32768, -1), qint16(-32768));
}

void TestNumbers::formatting()
{
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QCOMPARE(formatNumber(5, italian), QStringLiteral("5"));
    QCOMPARE(formatNumber(-3, italian), QStringLiteral("-3"));
    QCOMPARE(formatNumber(0, italian), QStringLiteral("0"));
    QCOMPARE(formatNumber(2.5, italian), QStringLiteral("2,5"));
    QCOMPARE(formatNumber(-0.5, english), QStringLiteral("-0.5"));
    // No thousands separator is written, although Italian has one: 1234,5 and not 1.234,5.
    QCOMPARE(formatNumber(1234.5, italian), QStringLiteral("1234,5"));
}

void TestNumbers::values()
{
    const QuizValue unset;
    QVERIFY(unset.isUnset());
    QVERIFY(!unset.is(QString()));
    QVERIFY(!unset.is(QStringLiteral("A")));
    QVERIFY(unset != QuizValue::fromText(QString()));
    QCOMPARE(unset.toNumber(), 0.0);

    const QuizValue a = QuizValue::fromText(QStringLiteral("A"));
    QVERIFY(a.is(QStringLiteral("A")));
    QVERIFY(!a.is(QStringLiteral("a")));

    const QuizValue five = QuizValue::fromNumber(5);
    // A number never equals its own text here, although toText() turns the same 5 into "5".
    QVERIFY(!five.is(QStringLiteral("5")));
    QCOMPARE(five.toText(), QStringLiteral("5"));
    QCOMPARE(QuizValue::fromNumber(2.5).toNumber(), 2.5);
}

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
