// The line format: the quiz is played through the player, one block per cycle, and each block
// is looked at for signs that it took lines of its neighbours.
#include "check/Checker.h"

#include "quiz/QuizFileRules.h"

#include <algorithm>
#include <utility>

void Checker::checkLineFormat()
{
    QuizChannel& channel = m_player.channel();
    channel.setItemObserver([&](QStringView text) {
        // The player's format detection reads the first item once more before play begins.
        if (channel.itemCount() == 1)
            m_items.clear();
        m_items.append({text.toString(), channel.itemLine(), channel.itemUnterminated(),
                        channel.itemEndedLine(), textAfterClosingQuote(channel.text(), text)});
    });

    m_player.startQuiz(m_path);
    for (;;) {
        const QList<Item> block = std::exchange(m_items, {});
        checkItems(block);
        if (!m_screen.visible(Control::cmdOK)) {
            // The summary is on screen: the file is exhausted.
            checkLastBlock(block);
            return;
        }
        checkShownBlock(block);
        if (block.isEmpty())
            return;
        // Confirm hides its button before the next question is asked for.
        m_screen.setVisible(Control::cmdOK, false);
        m_player.cmdNewVelmo_Click();
    }
}

void Checker::checkItems(const QList<Item>& block)
{
    for (const Item& item : block) {
        if (item.unterminated)
            warn(Warn::Unterminated, item.line, kUnterminated);
        else if (hasLineEnd(item.text))
            warn(Warn::AcrossLines, item.line, kAcrossLines);
        warnQuoteInside(item.line, item.text, item.afterQuote);
        if (!item.endedLine)
            warn(Warn::StrayComma, item.line,
                 QStringLiteral("una virgola fuori dalle virgolette divide la riga "
                                "dopo \"%1\": il resto è letto come la riga seguente "
                                "(scrivere la riga fra virgolette)")
                     .arg(shorten(item.text)));
    }
}

// A block the player offers as a question.
void Checker::checkShownBlock(const QList<Item>& block)
{
    const QuizState& s = m_player.state();
    QuestionValues v;
    v.format = QuestionFormat::Line;
    v.number = m_report.questionCount + 1;
    v.line = block.isEmpty() ? 0 : block.first().line;
    v.question = s.lines[1];
    if (block.size() >= kPictureLine &&
        namesPicture(kPictureLine, block.at(kPictureLine - 1).text)) {
        v.picture = s.lines[kPictureLine];
        v.pictureLine = block.at(kPictureLine - 1).line;
    }
    for (int i = 1; i <= 5; ++i) {
        const size_t at = size_t(i - 1);
        v.shown[at] = m_screen.visible(optionControl(i));
        if (v.shown[at]) {
            v.answers[at] = m_screen.caption(optionControl(i));
            const int position = kFirstAnswerLine + i - 1;
            v.answerLines[at] = position <= block.size() ? block.at(position - 1).line : v.line;
        }
    }
    v.correct = s.correctChoice;
    v.marked = !block.isEmpty() && endsBlock(int(block.size()), block.last().text);
    v.markerLine = v.marked ? block.last().line : 0;
    const bool pictureSlipped = checkSlipped(block, v);
    checkQuestion(v, !pictureSlipped);
}

namespace {

// "#2": the line that ends a block and names its right answer.
bool looksLikeMarker(QStringView line)
{
    const QStringView t = line.trimmed();
    return t.size() >= 2 && t.front() == kLineMark &&
           std::all_of(t.begin() + 1, t.end(), [](QChar c) { return c.isDigit() || c == u' '; });
}

bool looksLikeQuestion(QStringView line)
{
    return line.trimmed().endsWith(u'?');
}

} // namespace

// Warns of a block that has slipped by a line or more against the questions' pattern. Returns
// true when the picture line is a marker line, which then names no picture worth looking for.
bool Checker::checkSlipped(const QList<Item>& block, const QuestionValues& v)
{
    const int size = int(block.size());
    if (size == 0)
        return false;
    const bool pictureSlipped = checkSlippedStart(block, v);
    const int next = v.marked ? 0 : checkMissingMarker(block, v);
    checkSlippedAnswers(block, v.number, qMin(v.marked ? size - 1 : size, kLastAnswerLine), next);
    // A marker on the ninth line leaves the eighth, a sixth answer, unshown.
    const Item& eighth = block.at(qMin(size, kLongestBlock - 1) - 1);
    if (v.marked && size == kLongestBlock && !eighth.text.trimmed().isEmpty())
        warn(Warn::SixthAnswer, eighth.line,
             QStringLiteral("la domanda %1 ha più di cinque risposte: \"%2\" non sarà mostrata")
                 .arg(v.number)
                 .arg(shorten(eighth.text)));
    return pictureSlipped;
}

// The question and picture lines of a block: a blank line, a marker or a picture line where
// the question should be, an answer or a marker where the picture line should be (then true).
bool Checker::checkSlippedStart(const QList<Item>& block, const QuestionValues& v)
{
    const int size = int(block.size());
    const Item& question = block.first();
    if (question.text.trimmed().isEmpty())
        warn(Warn::BlankQuestion, question.line,
             QStringLiteral("riga vuota al posto della domanda %1: la domanda sarà vuota e ogni "
                            "riga seguente del blocco slitta di una (\"%2\" è presa per la riga "
                            "dell'immagine e non è mostrata)")
                 .arg(v.number)
                 .arg(size >= kPictureLine ? shorten(block.at(1).text) : QString()));
    else if (looksLikeMarker(question.text))
        warn(Warn::MarkerAsQuestion, question.line,
             QStringLiteral("la domanda %1 è \"%2\", una riga della risposta "
                            "esatta: il blocco è spostato (una riga in più prima "
                            "di qui?)")
                 .arg(v.number)
                 .arg(shorten(question.text)));
    else if (question.text.startsWith(kLineMark))
        warn(Warn::PictureAsQuestion, question.line,
             QStringLiteral("la domanda %1 è una riga d'immagine (\"%2\"): manca "
                            "la riga della domanda?")
                 .arg(v.number)
                 .arg(shorten(question.text)));
    else
        checkPictureLine(block, v);
    const bool pictureSlipped = size >= kPictureLine && looksLikeMarker(block.at(1).text);
    if (pictureSlipped)
        warn(Warn::MarkerAsPicture, block.at(1).line,
             QStringLiteral("la riga dell'immagine della domanda %1 è \"%2\", "
                            "una riga della risposta esatta: il blocco è "
                            "spostato (manca una risposta?)")
                 .arg(v.number)
                 .arg(shorten(block.at(1).text)));
    return pictureSlipped;
}

// The second line of a block is the picture line: blank, or a picture after "#". Any other
// text there is not shown, and is most often the first answer written without a picture line.
void Checker::checkPictureLine(const QList<Item>& block, const QuestionValues& v)
{
    // Split off by a comma, the item is no line of the file: that warning says it.
    if (block.size() < kPictureLine || !block.first().endedLine)
        return;
    const Item& line = block.at(kPictureLine - 1);
    if (line.text.trimmed().isEmpty() || line.text.startsWith(kLineMark))
        return;
    QString judged;
    if (v.marked && v.correct >= 1 && v.correct <= 5 && v.shown[size_t(v.correct - 1)])
        judged = QStringLiteral(", e sarà giudicata esatta la risposta %1, \"%2\"")
                     .arg(v.correct)
                     .arg(shorten(v.answers[size_t(v.correct - 1)]));
    warn(Warn::PictureLineIgnored, line.line,
         QStringLiteral("la riga 2 della domanda %1 (\"%2\") non è vuota né comincia con \"#\": "
                        "il programma la ignora. Era la prima risposta? Allora manca la riga "
                        "vuota dell'immagine%3")
             .arg(v.number)
             .arg(shorten(line.text), judged));
}

// Without its marker the block runs on for nine lines. Says first what went wrong: a right
// answer's line written without "#", or the next question begun (the first line that ends
// with "?" before an empty or picture line, or at the block's end). Returns the position of
// that next question in the block (from 1), or 0 when there is none.
int Checker::checkMissingMarker(const QList<Item>& block, const QuestionValues& v)
{
    const int size = int(block.size());
    int next = 0;
    for (int p = kFirstAnswerLine; p <= size && next == 0; ++p) {
        const bool beforePictureLine = p == size || block.at(p).text.trimmed().isEmpty() ||
                                       block.at(p).text.startsWith(kLineMark);
        if (looksLikeQuestion(block.at(p - 1).text) && beforePictureLine)
            next = p;
    }
    int bare = 0;
    for (int p = kFirstMarkerLine; p <= size && bare == 0; ++p) {
        const QString t = block.at(p - 1).text.trimmed();
        if (t.size() == 1 && t.front() >= u'1' && t.front() <= u'9')
            bare = p;
    }
    const QString outcome =
        v.correct == 0 ? QStringLiteral("nessuna risposta sarà giudicata esatta")
                       : QStringLiteral("resta la risposta esatta della domanda precedente (%1)")
                             .arg(v.correct);
    QString what;
    if (bare)
        what = QStringLiteral("la riga della risposta esatta della domanda %1 è scritta senza "
                              "\"#\" (\"%2\", riga %3): il programma la mostra come risposta e "
                              "legge il blocco fino alla nona riga")
                   .arg(v.number)
                   .arg(block.at(bare - 1).text.trimmed())
                   .arg(block.at(bare - 1).line);
    else if (next)
        what = QStringLiteral("manca la riga con \"#\" della risposta esatta della domanda %1 "
                              "prima di \"%2\" (riga %3), che sembra già la domanda seguente: "
                              "il programma legge il blocco fino alla nona riga")
                   .arg(v.number)
                   .arg(shorten(block.at(next - 1).text))
                   .arg(block.at(next - 1).line);
    else
        what = QStringLiteral("nessuna riga con \"#\" e il numero della risposta esatta entro "
                              "nove righe");
    warn(Warn::NoMarker, v.line, what + QStringLiteral("; ") + outcome);
    return next;
}

// The answer lines up to lastAnswer, but the next question's line: a marker or a question there.
void Checker::checkSlippedAnswers(const QList<Item>& block, int number, int lastAnswer, int next)
{
    for (int p = kFirstAnswerLine; p <= lastAnswer; ++p) {
        const Item& answer = block.at(p - 1);
        const int shown = p - kFirstAnswerLine + 1;
        if (p == next)
            continue;
        if (answer.text.startsWith(kLineMark))
            warn(Warn::MarkerAsAnswer, answer.line,
                 QStringLiteral("la risposta %1 della domanda %2 è \"%3\", che sembra "
                                "la riga della risposta esatta: il blocco è spostato "
                                "(manca una riga prima?)")
                     .arg(shown)
                     .arg(number)
                     .arg(shorten(answer.text)));
        else if (looksLikeQuestion(answer.text))
            warn(Warn::QuestionAsAnswer, answer.line,
                 QStringLiteral("la risposta %1 della domanda %2 finisce con \"?\" e "
                                "sembra una domanda: il blocco è spostato (manca una "
                                "riga prima?)")
                     .arg(shown)
                     .arg(number));
    }
}

// What the player read after the last question: nothing, blank lines or half a question.
void Checker::checkLastBlock(const QList<Item>& block)
{
    if (block.isEmpty())
        return;
    const int start = block.first().line;
    const bool onlyBlank = std::all_of(block.begin(), block.end(),
                                       [](const Item& i) { return i.text.trimmed().isEmpty(); });
    if (onlyBlank)
        warn(Warn::BlankAtEnd, start,
             QStringLiteral("righe vuote dopo l'ultima domanda: il programma le legge "
                            "come una domanda in più"));
    else if (block.size() == 1)
        warn(Warn::EndsInside, start,
             QStringLiteral("il file finisce a metà di una domanda: \"%1\", l'ultima riga, non "
                            "sarà mostrata (manca la riga con \"#\")")
                 .arg(shorten(block.first().text)));
    else
        warn(Warn::EndsInside, start,
             QStringLiteral("il file finisce a metà di una domanda: \"%1\" e le righe seguenti "
                            "(%2 in tutto) non saranno mostrate (manca la riga con \"#\")")
                 .arg(shorten(block.first().text))
                 .arg(block.size()));
}
