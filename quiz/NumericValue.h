#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// The number a text stands for: blanks, tabs and line feeds anywhere are ignored, then a
// number is read from the front (sign, digits, decimals, exponent E or D, or &H / &O).
// A text without a leading number, a & followed by anything but H or O included, is 0.
double numericValue(QStringView text);

// Rounds to the nearest integer, halves to the even neighbour; empty when the result does not
// fit in 16 bits.
std::optional<qint16> roundToInt16(double value);

// Like roundToInt16, but a value beyond the 16-bit range stops at the nearest limit.
qint16 roundToInt16Saturated(double value);

// A number as the program writes it: whole numbers as plain digits with a minus sign when
// negative, fractions in the given locale's form.
QString formatNumber(double value, const QLocale& locale = QLocale());
