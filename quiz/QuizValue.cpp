/*
 * Builds values tagged as unset, text or number, and reads or compares them by switching on that
 * tag, so the member the tag does not select keeps its default and is not consulted.
 */
#include "quiz/QuizValue.h"

#include "quiz/NumericValue.h"

QuizValue QuizValue::fromText(const QString& text)
{
    QuizValue v;
    v.m_kind = Kind::Text;
    v.m_text = text;
    return v;
}

QuizValue QuizValue::fromNumber(double number)
{
    QuizValue v;
    v.m_kind = Kind::Number;
    v.m_number = number;
    return v;
}

double QuizValue::toNumber() const
{
    switch (m_kind) {
    case Kind::Unset:
        return 0;
    case Kind::Text:
        return numericValue(m_text);
    case Kind::Number:
        return m_number;
    }
    return 0;
}

QString QuizValue::toText() const
{
    switch (m_kind) {
    case Kind::Unset:
        return QString();
    case Kind::Text:
        return m_text;
    case Kind::Number:
        return formatNumber(m_number);
    }
    return QString();
}

bool QuizValue::operator==(const QuizValue& other) const
{
    // Nothing is converted before comparing: the text "5" and the number 5 are unequal.
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::Unset:
        return true;
    case Kind::Text:
        return m_text == other.m_text;
    case Kind::Number:
        // Doubles are compared exactly, without tolerance, so a NaN is unequal even to itself.
        return m_number == other.m_number;
    }
    return false;
}
