/*
 * Cuts a record's text at fixed columns into the quiz state, and finds records by number in a file
 * of number/text pairs. parseRecordText() works on the text already in the state's recordText and
 * leaves the remainder there; the predicates after it read the flags and judging mode it sets.
 * RecordIndex reads pairs forward from its channel and keeps them in a hash, so an earlier record
 * is found without going back in the file.
 */
#include "quiz/RecordFormat.h"

#include "quiz/NumericValue.h"
#include "quiz/QuizFileRules.h"

namespace {

// Each field starts where the one before it ends.
constexpr RecordField kFieldsInOrder[] = {
    RecordFields::choicePresent, RecordFields::extraFlags,   RecordFields::spareDigitA,
    RecordFields::spareDigitB,   RecordFields::spareDigitC,  RecordFields::judgeMode,
    RecordFields::spareFlag,     RecordFields::pictureTimed, RecordFields::answerTimed,
    RecordFields::timeLimit,     RecordFields::answerTime,   RecordFields::spareNumbers,
    RecordFields::picture,       RecordFields::sound,        RecordFields::answers,
    RecordFields::question,      RecordFields::spareText,
};

// Walks the table with the end of the field before: answers start at 130 and take 5 * 48
// characters, so the next field must start at 370. A gap, an overlap or a wrong order stops the
// build.
constexpr bool fieldsFollowEachOther()
{
    int end = 0;
    for (const RecordField& field : kFieldsInOrder) {
        if (field.offset != end)
            return false;
        end = field.end();
    }
    return end == 520;
}
static_assert(fieldsFollowEachOther(), "the record fields must cover 520 characters in order");

// Whatever isn't exactly kYes, an empty field included, gives no.
QuizValue yesNo(QStringView field)
{
    static const QuizValue yes = QuizValue::fromText(kYes.toString());
    static const QuizValue no = QuizValue::fromText(kNo.toString());
    return field == kYes ? yes : no;
}

QuizValue number(QStringView field)
{
    return QuizValue::fromNumber(numericValue(field));
}

} // namespace

QStringView recordField(QStringView text, RecordField field, int index)
{
    return text.mid(field.offset + index * field.width, field.width);
}

qint16 recordAnswerNumber(QStringView rest)
{
    return roundToInt16Saturated(numericValue(rest));
}

bool parseRecordText(QuizState& s, QString* problem)
{
    // Held in a local because the views cut below point into it, and recordText is replaced before
    // the last of them is read.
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

    namespace F = RecordFields;
    const auto field = [&text](RecordField f, int index = 0) {
        return recordField(text, f, index);
    };
    // Choices are numbered from 1 in the state but from 0 in the field, so slot 0 keeps its value.
    for (int i = 1; i <= 5; ++i)
        s.choicePresent[size_t(i)] = yesNo(field(F::choicePresent, i - 1));
    for (int i = 0; i <= 5; ++i)
        s.extraFlags[size_t(i)] = yesNo(field(F::extraFlags, i));
    s.spareDigitA = number(field(F::spareDigitA));
    s.spareDigitB = roundToInt16Saturated(numericValue(field(F::spareDigitB)));
    s.spareDigitC = number(field(F::spareDigitC));
    // Any other character leaves the mode set by an earlier record in force.
    if (isJudgeMode(field(F::judgeMode)))
        s.judgeMode = QuizValue::fromText(field(F::judgeMode).toString());
    s.spareFlag = yesNo(field(F::spareFlag)).toText();
    s.pictureTimed = yesNo(field(F::pictureTimed));
    s.answerTimed = yesNo(field(F::answerTimed)).toText();
    s.timeLimit = number(field(F::timeLimit));
    s.answerTime = number(field(F::answerTime));
    for (int i = 0; i <= 5; ++i)
        s.spareNumbers[size_t(i)] = number(field(F::spareNumbers, i));
    s.picturePath = QuizValue::fromText(field(F::picture).toString());
    // lines[] repeats the texts in its own order: 1 the question, 2 the picture, 3 to 7 the
    // answers.
    s.lines[2] = s.picturePath.toText();
    s.soundFile = field(F::sound).toString();
    for (int i = 1; i <= 5; ++i) {
        s.answerTexts[size_t(i)] = QuizValue::fromText(field(F::answers, i - 1).toString());
        s.lines[size_t(i) + 2] = s.answerTexts[size_t(i)].toText();
    }
    s.questionText = QuizValue::fromText(field(F::question).toString());
    s.lines[1] = s.questionText.toText();
    s.spareText = field(F::spareText).toString();
    const QStringView rest = QStringView(text).mid(kRecordFixedWidth);
    // From here the state holds only what follows the fixed part, so a second call would take this
    // remainder for a new record.
    s.recordText = QuizValue::fromText(rest.toString());
    s.correctChoice = recordAnswerNumber(rest);
    return true;
}

// With "N" on option 4 the result is 3, even if option 5 is marked "Y".
int shownAnswerCount(const QuizState& s)
{
    for (int i = 3; i <= 5; ++i) {
        if (s.choicePresent[size_t(i)].is(kNo))
            return i - 1;
    }
    return 5;
}

bool isJudgedQuestion(const QuizState& s)
{
    return !s.extraFlags[0].is(kNo);
}

bool isAnswerJudged(const QuizState& s)
{
    return isJudgedQuestion(s) && isJudgeMode(s.judgeMode.toText());
}

RecordPair readRecordPair(QuizChannel& channel)
{
    RecordPair pair;
    pair.number = channel.readNumber();
    pair.line = channel.itemLine();
    pair.numberEndedLine = channel.itemEndedLine();
    pair.bytes = channel.itemBytes();
    pair.text = channel.readItem(&pair.haveText);
    // Stretches the span from the number to the end of its text; without a text it covers the
    // number alone.
    if (pair.haveText)
        pair.bytes.end = channel.itemBytes().end;
    pair.textLine = channel.itemLine();
    pair.textEndedLine = channel.itemEndedLine();
    pair.textUnterminated = pair.haveText && channel.itemUnterminated();
    return pair;
}

std::optional<QString> recordFileField(const QString& field)
{
    static_assert(RecordFields::picture.width == RecordFields::sound.width);
    static const QString blank(RecordFields::picture.width, u' ');
    if (field == blank)
        return std::nullopt;
    return withoutTrailingBlanks(field);
}

namespace {

// Lower case one character for one, so a name keeps its length. QString::toLower follows
// Unicode's full mapping, where one character, the capital I with a dot (U+0130), becomes an
// "i" and a combining dot that no file name typed on a keyboard holds; here it becomes "i".
QString lowerEachCharacter(QString text)
{
    QChar* c = text.data();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A surrogate pair is lowered as one code point and written back only if the result is a
        // pair again, which keeps the length; the extra step of i passes its second half.
        if (c[i].isHighSurrogate() && i + 1 < n && c[i + 1].isLowSurrogate()) {
            const char32_t lower = QChar::toLower(QChar::surrogateToUcs4(c[i], c[i + 1]));
            if (QChar::requiresSurrogates(lower)) {
                c[i] = QChar(QChar::highSurrogate(lower));
                c[i + 1] = QChar(QChar::lowSurrogate(lower));
            }
            ++i;
        } else {
            c[i] = c[i] == QChar(0x0130) ? QChar(u'i') : c[i].toLower();
        }
    }
    return text;
}

} // namespace

std::optional<QString> soundCueName(const QString& soundField)
{
    std::optional<QString> name = recordFileField(soundField);
    if (name)
        *name = lowerEachCharacter(std::move(*name));
    return name;
}

std::optional<qint16> RecordIndex::readNext()
{
    const RecordPair pair = readRecordPair(m_channel);
    const std::optional<qint16> number = roundToInt16(pair.number);
    const auto earlier = number ? m_first.constFind(*number) : m_first.constEnd();
    // Runs before the insert, while earlier still points into the hash. The observer must not read
    // on through this index: an insert could move the entries, and earlier is used again below.
    if (m_observer)
        m_observer(pair, number, earlier == m_first.constEnd() ? nullptr : &*earlier);
    if (!number || earlier != m_first.constEnd())
        return std::nullopt;
    m_first.insert(*number, pair);
    return number;
}

std::optional<RecordPair> RecordIndex::find(qint16 number)
{
    if (const auto known = m_first.constFind(number); known != m_first.cend())
        return *known;
    while (!m_channel.atEnd()) {
        // An empty result equals no number, so repeated and out-of-range pairs are passed over; a
        // match is new, since the hash was searched first.
        if (readNext() == number)
            return m_first.value(number);
    }
    return std::nullopt;
}

void RecordIndex::readAll()
{
    while (!m_channel.atEnd())
        readNext();
}
