// The numeric rule over any text: a number read from the front of an item, its rounding to
// 16 bits and the way the program writes numbers back.

#include "tests/fuzz/FuzzSupport.h"

#include "quiz/NumericValue.h"
#include "quiz/TextDecoding.h"

#include <QLocale>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = decodeQuizText(fuzzBytes(data, size));
    const double value = numericValue(text);
    FUZZ_EXPECT(!std::isnan(value));

    const std::optional<qint16> rounded = roundToInt16(value);
    const qint16 saturated = roundToInt16Saturated(value);
    if (rounded) {
        FUZZ_EXPECT(*rounded == saturated);
        FUZZ_EXPECT(std::fabs(value - *rounded) <= 0.5);
    } else {
        FUZZ_EXPECT(saturated == (value < 0 ? -32768 : 32767));
    }

    // Whole numbers are written as plain digits that read back as the same number.
    const QString plain = formatNumber(value, QLocale::c());
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 1e15)
        FUZZ_EXPECT(numericValue(plain) == value);
    formatNumber(value, QLocale(QLocale::Italian, QLocale::Italy));
    return 0;
}
