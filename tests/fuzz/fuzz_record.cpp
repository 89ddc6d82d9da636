// The record format over any bytes: number/text pairs read from the file, and each text
// split into question fields as the player does, one state carrying over from record to
// record. The whole input is also parsed as one record text.

#include "FuzzSupport.h"

#include "NumericValue.h"
#include "QuizChannel.h"
#include "QuizState.h"
#include "RecordFormat.h"
#include "TextDecoding.h"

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
    int pairs = 0;
    while (!channel.atEnd()) {
        const RecordPair pair = readRecordPair(channel);
        FUZZ_EXPECT(++pairs <= channel.text().size());
        FUZZ_EXPECT(pair.line >= 1 && (!pair.haveText || pair.textLine >= pair.line));
        roundToInt16(pair.number);
        if (pair.haveText)
            parse(state, pair.text.toString());
    }
    return 0;
}
