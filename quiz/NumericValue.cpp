#include "NumericValue.h"

#include <cfenv>
#include <cmath>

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

double numericValue(const QString& text)
{
    QString s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (!isIgnored(c))
            s.append(c);
    }

    if (s.size() >= 2 && s.at(0) == u'&') {
        const QChar kind = s.at(1).toUpper();
        if (kind == u'H')
            return radixValue(s, 2, 16);
        if (kind == u'O')
            return radixValue(s, 2, 8);
        return radixValue(s, 1, 8);
    }

    // Collect the longest prefix that forms a number and let the C library convert it.
    QByteArray number;
    int i = 0;
    if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-'))
        number.append(char(s.at(i++).unicode()));
    int mantissaDigits = 0;
    while (i < s.size() && s.at(i).isDigit() && s.at(i).unicode() < 128) {
        number.append(char(s.at(i++).unicode()));
        ++mantissaDigits;
    }
    if (i < s.size() && s.at(i) == u'.') {
        number.append('.');
        ++i;
        while (i < s.size() && s.at(i).unicode() < 128 && s.at(i).isDigit()) {
            number.append(char(s.at(i++).unicode()));
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return 0;
    if (i < s.size()) {
        const QChar e = s.at(i).toUpper();
        if (e == u'E' || e == u'D') {
            int j = i + 1;
            QByteArray exponent("e");
            if (j < s.size() && (s.at(j) == u'+' || s.at(j) == u'-'))
                exponent.append(char(s.at(j++).unicode()));
            int expDigits = 0;
            while (j < s.size() && s.at(j).unicode() < 128 && s.at(j).isDigit()) {
                exponent.append(char(s.at(j++).unicode()));
                ++expDigits;
            }
            if (expDigits > 0)
                number.append(exponent);
        }
    }
    return std::strtod(number.constData(), nullptr);
}

std::optional<qint16> roundToInt16(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const int oldMode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(oldMode);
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
