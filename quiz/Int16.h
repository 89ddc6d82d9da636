#pragma once

#include <QtGlobal>

#include <algorithm>

// The program's counters are 16-bit. A count that reaches a limit stays there: it never wraps
// and never ends the program (a pupil who answers 32767 questions keeps playing).
inline qint16 addInt16(qint16 value, int delta)
{
    const int sum = int(value) + delta;
    return qint16(std::clamp(sum, -32768, 32767));
}
