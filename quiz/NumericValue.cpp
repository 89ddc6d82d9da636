#include "quiz/NumericValue.h"

#include <QVarLengthArray>

#include <cmath>
#include <cstdlib>

namespace {

bool isIgnored(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

int digitValue(QChar c, int base)
{
    int d = -1;
    if (c >= u'0' && c <= u'9')
        d = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f')
        d = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        d = c.unicode() - u'A' + 10;
    return d >= 0 && d < base ? d : -1;
}

// &H and &O numbers: up to 16 bits they are signed 16-bit values (&HFFFF is -1), up to
// 32 bits signed 32-bit values; longer ones keep their full unsigned magnitude.
double radixValue(const QString& s, int pos, int base)
{
    double magnitude = 0;
    int digits = 0;
    for (; pos < s.size(); ++pos) {
        const int d = digitValue(s.at(pos), base);
        if (d < 0)
            break;
        magnitude = magnitude * base + d;
        ++digits;
    }
    if (digits == 0)
        return 0;
    if (magnitude <= 65535.0)
        return magnitude >= 32768.0 ? magnitude - 65536.0 : magnitude;
    if (magnitude <= 4294967295.0)
        return magnitude >= 2147483648.0 ? magnitude - 4294967296.0 : magnitude;
    return magnitude;
}

} // namespace

// The characters of a text that count for its number: blanks, tabs and line feeds are skipped.
class NumberChars
{
public:
    explicit NumberChars(QStringView text) : m_text(text) { skip(); }
    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text.at(m_pos); }
    QChar next()
    {
        const QChar c = peek();
        ++m_pos;
        skip();
        return c;
    }
    bool nextIsDigit() const
    {
        const QChar c = peek();
        return c >= u'0' && c <= u'9';
    }

private:
    void skip()
    {
        while (m_pos < m_text.size() && isIgnored(m_text.at(m_pos)))
            ++m_pos;
    }
    QStringView m_text;
    qsizetype m_pos = 0;
};

double numericValue(QStringView text)
{
    NumberChars in(text);
    if (in.peek() == u'&') {
        in.next();
        const QChar kind = in.peek().toUpper();
        // Only &H and &O start a number in another base; a & before anything else is no number.
        if (kind != u'H' && kind != u'O')
            return 0;
        in.next();
        QString digits;
        while (!in.atEnd())
            digits.append(in.next());
        return radixValue(digits, 0, kind == u'H' ? 16 : 8);
    }

    // Collect the longest prefix that forms a number and let the C library convert it.
    QVarLengthArray<char, 64> number;
    if (in.peek() == u'+' || in.peek() == u'-')
        number.append(char(in.next().unicode()));
    int mantissaDigits = 0;
    while (in.nextIsDigit()) {
        number.append(char(in.next().unicode()));
        ++mantissaDigits;
    }
    if (in.peek() == u'.') {
        number.append(char(in.next().unicode()));
        while (in.nextIsDigit()) {
            number.append(char(in.next().unicode()));
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return 0;
    const QChar e = in.peek().toUpper();
    if (e == u'E' || e == u'D') {
        in.next();
        QVarLengthArray<char, 16> exponent;
        exponent.append('e');
        if (in.peek() == u'+' || in.peek() == u'-')
            exponent.append(char(in.next().unicode()));
        int expDigits = 0;
        while (in.nextIsDigit()) {
            exponent.append(char(in.next().unicode()));
            ++expDigits;
        }
        if (expDigits > 0)
            number.append(exponent.constData(), exponent.size());
    }
    number.append('\0');
    return std::strtod(number.constData(), nullptr);
}

std::optional<qint16> roundToInt16(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // Half-way values go to the even neighbour.
    double rounded = std::floor(value);
    const double fraction = value - rounded;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0))
        rounded += 1.0;
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return qint16(rounded);
}

qint16 roundToInt16Saturated(double value)
{
    if (const auto r = roundToInt16(value))
        return *r;
    return value < 0 ? qint16(-32768) : qint16(32767);
}

QString formatNumber(double value, const QLocale& locale)
{
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'g', 15);
}
