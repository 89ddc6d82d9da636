// The record format over any bytes: number/text pairs read from the file, each text split
// into question fields as the player does (one state carrying over from record to record),
// and the record index the player looks records up in. The whole input is also parsed as one
// record text.

#include "tests/fuzz/FuzzSupport.h"

#include "quiz/NumericValue.h"
#include "quiz/QuizChannel.h"
#include "quiz/QuizState.h"
#include "quiz/RecordFormat.h"
#include "quiz/TextDecoding.h"

#include <QHash>
#include <QList>

namespace {

void parse(QuizState& state, const QString& text)
{
    state.recordText = QuizValue::fromText(text);
    QString problem;
    const bool parsed = parseRecordText(state, &problem);
    FUZZ_EXPECT(parsed == (text.isEmpty() || text.size() >= kRecordFixedWidth));
    FUZZ_EXPECT(parsed == problem.isEmpty());
    if (parsed && !text.isEmpty()) {
        // The fixed part is consumed; what is left is the right answer's number.
        FUZZ_EXPECT(state.recordText.toText() == text.mid(kRecordFixedWidth));
        FUZZ_EXPECT(state.correctChoice == recordAnswerNumber(text.mid(kRecordFixedWidth)));
        FUZZ_EXPECT(state.lines[2] == text.mid(50, 40));
        FUZZ_EXPECT(state.soundFile.size() == 40);
        if (const std::optional<QString> cue = soundCueName(state.soundFile))
            FUZZ_EXPECT(cue->size() <= 40 && !cue->endsWith(u' '));
        const int shown = shownAnswerCount(state);
        FUZZ_EXPECT(shown >= 2 && shown <= 5);
        for (const RecordField& field : {RecordFields::choicePresent, RecordFields::timeLimit,
                                         RecordFields::answers, RecordFields::spareText}) {
            for (int i = 0; i < field.count; ++i)
                FUZZ_EXPECT(recordField(text, field, i) ==
                            QStringView(text).mid(field.offset + i * field.width, field.width));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);

    QuizState whole;
    parse(whole, decodeQuizText(bytes));

    QuizChannel channel;
    channel.openBytes(bytes);
    QuizState state;
    QList<qint16> numbers;        // in the order they first appear
    QHash<qint16, int> firstLine; // the line of the first pair with each number
    int pairs = 0;
    while (!channel.atEnd()) {
        const RecordPair pair = readRecordPair(channel);
        FUZZ_EXPECT(++pairs <= channel.text().size());
        FUZZ_EXPECT(pair.line >= 1 && (!pair.haveText || pair.textLine >= pair.line));
        if (const std::optional<qint16> number = roundToInt16(pair.number);
            number && !firstLine.contains(*number)) {
            numbers.append(*number);
            firstLine.insert(*number, pair.line);
        }
        if (pair.haveText)
            parse(state, pair.text.toString());
    }

    // The index finds the first pair of each number, looked up in any order, and no other.
    channel.rewind();
    RecordIndex index(channel);
    int observed = 0;
    index.setObserver(
        [&](const RecordPair& pair, std::optional<qint16> number, const RecordPair* earlier) {
            ++observed;
            FUZZ_EXPECT(!earlier || (number && earlier->line <= pair.line));
        });
    for (qsizetype i = numbers.size() - 1; i >= 0; --i) {
        const std::optional<RecordPair> found = index.find(numbers.at(i));
        FUZZ_EXPECT(found && found->line == firstLine.value(numbers.at(i)));
    }
    for (qint16 missing : {qint16(-32768), qint16(0), qint16(1), qint16(32767)}) {
        if (!firstLine.contains(missing))
            FUZZ_EXPECT(!index.find(missing));
    }
    index.readAll();
    FUZZ_EXPECT(observed == pairs);
    FUZZ_EXPECT(index.records().size() == numbers.size());
    return 0;
}
