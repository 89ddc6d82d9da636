#include "RecordFormat.h"

#include "NumericValue.h"

namespace {

QuizValue yesNo(QStringView field)
{
    return QuizValue::fromText(field == u"Y" ? QStringLiteral("Y") : QStringLiteral("N"));
}

// Reads fields from the front of a text, the way the record is consumed.
class FieldReader
{
public:
    explicit FieldReader(QStringView text)
        : m_text(text)
    {
    }
    QStringView take(int width)
    {
        const QStringView field = m_text.mid(m_pos, width);
        m_pos += field.size();
        return field;
    }
    QStringView rest() const { return m_text.mid(m_pos); }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

} // namespace

qint16 recordAnswerNumber(QStringView rest)
{
    return roundToInt16Saturated(numericValue(rest));
}

bool parseRecordText(QuizState& s, QString* problem)
{
    const QString text = s.recordText.toText();
    if (text.isEmpty())
        return true;
    if (text.size() < kRecordFixedWidth) {
        if (problem)
            *problem = QStringLiteral("il testo è lungo %1 invece di almeno %2 caratteri")
                           .arg(text.size())
                           .arg(kRecordFixedWidth);
        return false;
    }

    FieldReader r(text);
    for (int i = 1; i <= 5; ++i)
        s.choicePresent[size_t(i)] = yesNo(r.take(1));
    for (int i = 0; i <= 5; ++i)
        s.extraFlags[size_t(i)] = yesNo(r.take(1));
    s.spareDigitA = QuizValue::fromNumber(numericValue(r.take(1)));
    s.spareDigitB = roundToInt16Saturated(numericValue(r.take(1)));
    s.spareDigitC = QuizValue::fromNumber(numericValue(r.take(1)));
    const QStringView mode = r.take(1);
    if (mode == u"A" || mode == u"N" || mode == u"Y")
        s.judgeMode = QuizValue::fromText(mode.toString());
    s.spareFlag = yesNo(r.take(1)).toText();
    s.pictureTimed = yesNo(r.take(1));
    s.answerTimed = yesNo(r.take(1)).toText();
    s.timeLimit = QuizValue::fromNumber(numericValue(r.take(4)));
    s.answerTime = QuizValue::fromNumber(numericValue(r.take(4)));
    for (int i = 0; i <= 5; ++i)
        s.spareNumbers[size_t(i)] = QuizValue::fromNumber(numericValue(r.take(4)));
    s.picturePath = QuizValue::fromText(r.take(40).toString());
    s.lines[2] = s.picturePath.toText();
    s.soundFile = r.take(40).toString();
    for (int i = 1; i <= 5; ++i) {
        s.answerTexts[size_t(i)] = QuizValue::fromText(r.take(48).toString());
        s.lines[size_t(i + 2)] = s.answerTexts[size_t(i)].toText();
    }
    s.questionText = QuizValue::fromText(r.take(120).toString());
    s.lines[1] = s.questionText.toText();
    s.spareText = r.take(30).toString();
    s.recordText = QuizValue::fromText(r.rest().toString());
    s.correctChoice = recordAnswerNumber(r.rest());
    return true;
}

RecordPair readRecordPair(QuizChannel& channel)
{
    RecordPair pair;
    pair.number = channel.readNumber();
    pair.line = channel.itemLine();
    pair.numberEndedLine = channel.itemEndedLine();
    pair.text = channel.readItem(&pair.haveText);
    pair.textLine = channel.itemLine();
    pair.textEndedLine = channel.itemEndedLine();
    return pair;
}

std::optional<QString> soundCueName(const QString& soundField)
{
    if (soundField == QString(40, u' '))
        return std::nullopt;
    QString name = soundField.toLower();
    qsizetype end = name.size();
    while (end > 0 && name.at(end - 1) == u' ')
        --end;
    name.truncate(end);
    return name;
}
