#pragma once

#include <QString>
#include <QStringView>

// A field filled from a record either as text or as a number, or never filled (unset).
// Unset is unequal to every text.
class QuizValue
{
public:
    QuizValue() = default;
    static QuizValue fromText(const QString& text);
    static QuizValue fromNumber(double number);

    bool isUnset() const { return m_kind == Kind::Unset; }
    bool isText() const { return m_kind == Kind::Text; }
    bool isNumber() const { return m_kind == Kind::Number; }

    // True only for a text value equal to the given text (exact, case-sensitive).
    bool is(QStringView text) const { return m_kind == Kind::Text && m_text == text; }
    // Unset is 0, a text its numeric value.
    double toNumber() const;
    // Unset is the empty text, a number its plain written form.
    QString toText() const;

    bool operator==(const QuizValue& other) const;
    bool operator!=(const QuizValue& other) const { return !(*this == other); }

private:
    enum class Kind { Unset, Text, Number };
    Kind m_kind = Kind::Unset;
    QString m_text;
    double m_number = 0;
};
