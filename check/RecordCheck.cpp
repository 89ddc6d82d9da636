// The record format: the records are indexed as the player indexes them, then played in its
// order.
#include "check/Checker.h"

#include "quiz/NumericValue.h"
#include "quiz/QuizFileRules.h"

#include <map>

// Works in two passes: the pairs are checked as they are written, then the questions as they are
// played. The observer must be set before readAll, or checkRecordPair would miss the pairs, and
// warnUnreached needs the number at which checkQuestions stopped.
void Checker::checkRecordFormat()
{
    RecordIndex index(m_player.channel());
    index.setObserver(
        [this](const RecordPair& pair, std::optional<qint16> number, const RecordPair* earlier) {
            checkRecordPair(pair, number, earlier);
        });
    index.readAll();
    const int end = checkQuestions(index.records());
    warnUnreached(index.records(), end);
}

// How a number/text pair is written, and whether its number can name a question.
void Checker::checkRecordPair(const RecordPair& pair, std::optional<qint16> number,
                              const RecordPair* earlier)
{
    // A text without its closing quote runs on to the end of the file and so can hold line ends
    // too; testing for that first gives one warning instead of two.
    if (pair.textUnterminated)
        warn(Warn::Unterminated, pair.textLine, kUnterminated);
    else if (pair.haveText && hasLineEnd(pair.text))
        warn(Warn::AcrossLines, pair.textLine, kAcrossLines);
    if (pair.haveText) {
        // pair.text is still a view into the channel's text, as textAfterClosingQuote needs; a
        // copy would not be found there.
        const QString rest = textAfterClosingQuote(m_player.channel().text(), pair.text);
        if (!rest.isEmpty())
            warnQuoteInside(pair.textLine, pair.text.toString(), rest);
    }
    if (pair.numberEndedLine)
        warn(Warn::OneItem, pair.line,
             QStringLiteral("la riga ha un solo elemento: manca la virgola e il "
                            "testo fra virgolette, le righe seguenti si spostano"));
    else if (pair.haveText && !pair.textEndedLine)
        warn(Warn::ThreeItems, pair.textLine,
             QStringLiteral("la riga ha più di due elementi (una virgola dopo il "
                            "testo?): le righe seguenti si spostano"));
    // A pair whose number is out of range, such as 40000, can never be played, so a missing text
    // or a repeated number is not looked for.
    if (!number) {
        warn(Warn::NumberRange, pair.line,
             QStringLiteral("il numero %1 è fuori dall'intervallo -32768..32767")
                 .arg(formatNumber(pair.number)));
        return;
    }
    if (!pair.haveText)
        warn(Warn::NoText, pair.line,
             QStringLiteral("l'ultima riga non ha il testo della domanda"));
    if (earlier)
        warn(Warn::NumberUsed, pair.line,
             QStringLiteral("il numero %1 è già usato alla riga %2: questa riga "
                            "non sarà mai usata")
                 .arg(*number)
                 .arg(earlier->line));
}

// Plays the questions in the player's order, parsing each record into one state that carries
// over from question to question as the player's does. Returns the number the quiz ends at.
int Checker::checkQuestions(const QHash<qint16, RecordPair>& records)
{
    // One state serves the whole quiz: a fresh one for each record would lose the question that an
    // empty record repeats.
    QuizState s;
    int n = 1;
    // Stops at the first number that is missing: with records 1, 2 and 4 it returns 3. A record
    // without text is passed over but does not end the quiz.
    for (; n <= kLastQuestionNumber && records.contains(qint16(n)); ++n) {
        const RecordPair& record = *records.constFind(qint16(n));
        if (record.haveText)
            checkRecord(n, record, s);
    }
    return n;
}

namespace {

// The values the player takes from a record parsed into the state.
QuestionValues recordValues(const RecordPair& record, const QuizState& s)
{
    // marked, pictureLine and answerLines keep their defaults, so the right answer is checked for
    // every record and warnings about the picture or an answer fall back to the record's line.
    QuestionValues v;
    v.format = QuestionFormat::Record;
    v.line = record.line;
    v.markerLine = record.line;
    v.question = s.lines[1];
    v.picture = recordFileField(s.lines[2]);
    // A name of nothing is no sound: the player's sound control plays nothing.
    v.sound = soundCueName(s.soundFile);
    if (v.sound && v.sound->isEmpty())
        v.sound.reset();
    const int shown = shownAnswerCount(s);
    for (int i = 1; i <= 5; ++i) {
        // lines[1] is the question and lines[2] the picture, so option 1 is lines[3] and option 5
        // is lines[7].
        v.answers[size_t(i - 1)] = s.lines[size_t(i) + 2];
        v.shown[size_t(i - 1)] = i <= shown;
    }
    v.correct = s.correctChoice;
    // Taken from the record's own text and not from the state, so that checkMode sees the letter
    // as written even when the mode in effect came from an earlier record.
    v.modeWritten = recordField(record.text, RecordFields::judgeMode).toString();
    if (!s.judgeMode.isUnset())
        v.mode = s.judgeMode.toText();
    v.judged = isAnswerJudged(s);
    v.pictureTimed = s.pictureTimed.is(kYes);
    v.pictureSeconds = s.timeLimit.toNumber();
    v.answerTimed = s.answerTimed == kYes;
    v.answerSeconds = s.answerTime.toNumber();
    return v;
}

} // namespace

void Checker::checkRecord(int number, const RecordPair& record, QuizState& s)
{
    s.recordText = QuizValue::fromText(record.text.toString());
    QString problem;
    if (!parseRecordText(s, &problem)) {
        warn(Warn::RecordUnreadable, record.line,
             QStringLiteral("la domanda %1 non si può leggere: %2; il programma la "
                            "salta")
                 .arg(number)
                 .arg(problem));
        return;
    }
    // Read after the parsing, yet still the question before when the text is empty; for other
    // texts it is not used.
    const QString shownBefore = s.lines[1];
    QuestionValues v = recordValues(record, s);
    // A record that could not be read was not counted, so the order of play has no gap: when
    // record 2 is skipped, record 3 becomes question 2.
    v.number = m_report.questionCount + 1;
    v.record = number;
    if (!record.text.isEmpty()) {
        checkQuestion(v, true);
        return;
    }
    // An empty text changes nothing: what the question before left is shown again.
    warn(Warn::EmptyRecord, record.line,
         m_report.questionCount == 0
             ? QStringLiteral("la domanda %1 è vuota (\"\" come testo): il programma mostra "
                              "una domanda senza testo, con cinque risposte vuote, e non la "
                              "giudica")
                   .arg(number)
             : QStringLiteral("la domanda %1 è vuota (\"\" come testo): il programma ripete "
                              "la domanda precedente (\"%2\")")
                   .arg(number)
                   .arg(shorten(shownBefore)));
    // The values are left over from before, so checkQuestion would only repeat their warnings; the
    // question still counts as one that is shown.
    addQuestion(checkedQuestion(v));
}

void Checker::warnUnreached(const QHash<qint16, RecordPair>& records, int end)
{
    // A QHash has no fixed order; the map makes the warnings come out by line.
    std::map<int, int> unreached; // line -> number
    for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
        // Play starts at 1, so 0 and negative numbers are out of reach too. With records 1, 2 and
        // 4 the end is 3, and 4 is listed.
        if (it.key() < 1 || it.key() > end)
            unreached.emplace(it->line, it.key());
    }
    for (const auto& [line, number] : unreached)
        warn(Warn::Unreached, line,
             QStringLiteral("la domanda %1 non sarà mai raggiunta: il quiz finisce alla "
                            "domanda %2, che manca")
                 .arg(number)
                 .arg(end));
}
