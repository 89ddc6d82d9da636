#include "check/QuizCheck.h"

#include "display/CaptionText.h"
#include "display/Form1Places.h"
#include "display/PictureFile.h"
#include "display/TextFit.h"
#include "quiz/NumericValue.h"
#include "quiz/PathResolver.h"
#include "quiz/QuizFile.h"
#include "quiz/QuizFileRules.h"
#include "quiz/QuizPlayer.h"
#include "quiz/RecordFormat.h"
#include "quiz/SoundSignatures.h"
#include "quiz/TextDecoding.h"

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <map>
#include <utility>
#include <vector>

namespace {

// A window that only remembers what the player puts into it.
class RecordingScreen : public QuizScreen
{
public:
    struct State
    {
        QString caption;
        bool visible = true;
    };
    std::map<Control, State> controls;
    QStringList messages;

    RecordingScreen() { controls[Control::cmdOK].visible = false; }
    void setCaption(Control c, const QString& text) override { controls[c].caption = text; }
    QString caption(Control c) const override
    {
        const auto it = controls.find(c);
        return it == controls.end() ? QString() : it->second.caption;
    }
    void setVisible(Control c, bool visible) override { controls[c].visible = visible; }
    bool visible(Control c) const
    {
        const auto it = controls.find(c);
        return it == controls.end() || it->second.visible;
    }
    void setEnabled(Control, bool) override {}
    void setChecked(Control, bool) override {}
    void setFocus(Control) override {}
    bool loadPicture(const QString& path) override
    {
        return path.isEmpty() ||
               checkPictureFile(path, PictureDepth::Header).status == PictureStatus::Shown;
    }
    QSize pictureSize() const override { return {}; }
    QSize frame4Size() const override { return {}; }
    void movePicture(QPoint) override {}
    QPoint picturePlace() const override { return {}; }
    void setTimerEnabled(bool) override {}
    bool timerEnabled() const override { return false; }
    void messageBox(const QString& text, MessageIcon) override { messages << text; }
    std::optional<QString> chooseFile(const QString&, int, const QString&) override
    {
        return std::nullopt;
    }
    double now() const override { return 0; }
    void pumpEvents(double) override {}
};

struct Item
{
    QString text;
    int line;
    bool unterminated;
    bool endedLine;
};

const QString kUnterminated = QStringLiteral(
    "le virgolette aperte qui non si chiudono: il testo continua fino alla fine del file");
const QString kAcrossLines = QStringLiteral(
    "il testo fra virgolette continua sulla riga seguente: manca una virgoletta di chiusura?");

bool hasLineEnd(QStringView text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

QString shorten(const QString& text)
{
    QString oneLine = text.simplified();
    return oneLine.size() > 40 ? oneLine.left(37) + QStringLiteral("...") : oneLine;
}

// The kinds of warning, one for each message whatever it names: repeated warnings of a kind
// are counted, not shown one by one.
enum class Warn {
    OddText,
    PictureMissing,
    PictureUnreadable,
    SoundMissing,
    SoundUnreadable,
    WordTooWide,
    TooManyLines,
    Unterminated,
    AcrossLines,
    StrayComma,
    NoMarker,
    CorrectNotShown,
    MarkerAsQuestion,
    PictureAsQuestion,
    MarkerAsPicture,
    MarkerMissing,
    MarkerAsAnswer,
    QuestionAsAnswer,
    BlankAtEnd,
    EndsInside,
    OneItem,
    ThreeItems,
    NumberRange,
    NoText,
    NumberUsed,
    RecordUnreadable,
    UnknownMode,
    TimedNoPicture,
    Unreached,
    Kinds
};

// The warnings of one file: of each kind the first few by line, and how many there are. What it
// holds does not grow with the file, however many warnings it has.
class WarningBook
{
public:
    void add(Warn kind, int line, const QString& message);
    qsizetype count() const { return m_count; }
    // The warnings to show, in line order (in the order found on one line); a kind with more
    // than one warning beyond the first kShownWarningsOfAKind ends in "... e altri N casi".
    QList<CheckWarning> shown() const;

private:
    struct Found
    {
        int line;
        qsizetype order;
        QString message;
    };
    struct Kind
    {
        std::vector<Found> lowest; // by line, at most kShownWarningsOfAKind + 1
        qsizetype count = 0;
    };
    std::array<Kind, size_t(Warn::Kinds)> m_kinds;
    qsizetype m_count = 0;
};

void WarningBook::add(Warn kind, int line, const QString& message)
{
    Kind& k = m_kinds[size_t(kind)];
    ++k.count;
    const qsizetype order = m_count++;
    const auto at = std::upper_bound(k.lowest.begin(), k.lowest.end(), line,
                                     [](int l, const Found& f) { return l < f.line; });
    const size_t kept = kShownWarningsOfAKind + 1;
    if (k.lowest.size() == kept && at == k.lowest.end())
        return;
    k.lowest.insert(at, {line, order, message});
    if (k.lowest.size() > kept)
        k.lowest.pop_back();
}

QList<CheckWarning> WarningBook::shown() const
{
    // By line; on one line the warnings of a kind together, the kinds in the order found.
    struct Entry
    {
        qsizetype kindOnLine; // when the kind was first found on the line
        qsizetype order;
        int after; // 1 for the count that follows the last warning shown of its kind
        CheckWarning warning;
    };
    std::vector<Entry> entries;
    for (const Kind& k : m_kinds) {
        const bool collapsed = k.count > qsizetype(k.lowest.size());
        const size_t shown = collapsed ? kShownWarningsOfAKind : k.lowest.size();
        qsizetype kindOnLine = 0;
        for (size_t i = 0; i < shown; ++i) {
            const Found& f = k.lowest[i];
            if (i == 0 || f.line != k.lowest[i - 1].line)
                kindOnLine = f.order;
            entries.push_back({kindOnLine, f.order, 0, {f.line, f.message}});
        }
        if (collapsed) {
            const Found& last = k.lowest[shown - 1];
            const qsizetype more = k.count - qsizetype(shown);
            entries.push_back({kindOnLine,
                               last.order,
                               1,
                               {last.line, QStringLiteral("... e altri %1 casi").arg(more), more}});
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.warning.line, a.kindOnLine, a.order, a.after) <
               std::tie(b.warning.line, b.kindOnLine, b.order, b.after);
    });
    QList<CheckWarning> warnings;
    warnings.reserve(qsizetype(entries.size()));
    for (Entry& e : entries)
        warnings.append(std::move(e.warning));
    return warnings;
}

class Checker
{
public:
    Checker(const QString& path, CheckReport& report, WarningBook& warnings,
            const QuestionSink& sink)
        : m_path(path), m_report(report), m_warnings(warnings), m_sink(sink),
          m_measure(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_measure) {
            substituteWindowFont();
            m_report.font = QFontInfo(windowFont()).family();
        }
    }

    // Opens the file as the player opens it, then checks it in its format.
    void run();

private:
    void warn(Warn kind, int line, const QString& message) { m_warnings.add(kind, line, message); }
    // Counts a checked question, then keeps it or hands it on.
    void addQuestion(CheckedQuestion&& q);
    void checkPicture(int line, const QString& written);
    void checkSound(int line, const QString& name);

    // The texts of a question against their places in the window, in the window's fonts.
    void checkFit(int line, const QString& what, const QString& where, const QString& caption,
                  bool bold, QSize size, bool blankFirst);
    void checkQuestionFits(const CheckedQuestion& q, const QList<int>& answerLines,
                           bool showsRight);

    // Line format: plays the quiz through the player, one block per cycle.
    void checkLineFormat();
    void checkItems(const QList<Item>& block);
    void checkShownBlock(const QList<Item>& block);
    void checkLastBlock(const QList<Item>& block);
    // Signs that a block took lines of its neighbours: a line missing or one too many earlier.
    bool checkSlipped(const QList<Item>& block, int number);
    bool checkSlippedStart(const QList<Item>& block, int number);
    int checkMissingMarker(const QList<Item>& block, int number);
    void checkSlippedAnswers(const QList<Item>& block, int number, int lastAnswer, int next);

    // Record format: indexes the records as the player does, then plays them in its order.
    void checkRecordFormat();
    void checkRecordPair(const RecordPair& pair, std::optional<qint16> number,
                         const RecordPair* earlier);
    int checkQuestions(const QHash<qint16, RecordPair>& records);
    void checkRecord(int number, const RecordPair& record, QuizState& s);
    void warnUnreached(const QHash<qint16, RecordPair>& records, int end);

    QString m_path;
    CheckReport& m_report;
    WarningBook& m_warnings;
    const QuestionSink& m_sink;
    RecordingScreen m_screen;
    SilentSoundControl m_sound;
    QuizPlayer m_player{m_screen, m_sound};
    QList<Item> m_items; // what the player read since the last block was checked
    bool m_measure;      // fonts can be measured
};

void Checker::run()
{
    QuizChannel& channel = m_player.channel();
    const QuizFileRead read = channel.openQuizFile(m_path);
    if (read.problem != QuizFileProblem::None) {
        m_report.error = quizFileProblemText(read, quizFileName(m_path));
        return;
    }
    m_report.readable = true;
    m_report.format = quizFormat(channel).toString();
    if (const int odd = firstUnusualLine(channel.text()))
        warn(Warn::OddText, odd,
             QStringLiteral("il testo non è né UTF-8 valido né testo Windows-1252 semplice"));
    if (m_report.format == kRecordFormat)
        checkRecordFormat();
    else
        checkLineFormat();
}

// Why the player will not show a picture as it is, in the checker's words; empty when it will.
QString pictureProblem(const PictureCheck& check)
{
    switch (check.status) {
    case PictureStatus::Shown:
        break;
    case PictureStatus::Missing:
        return QStringLiteral("immagine non trovata");
    case PictureStatus::Folder:
        return QStringLiteral("immagine non leggibile (è una cartella, non un file)");
    case PictureStatus::Device:
        return QStringLiteral("immagine non leggibile (è un dispositivo, non un file)");
    case PictureStatus::Pipe:
        return QStringLiteral("immagine non leggibile (è una pipe, non un file)");
    case PictureStatus::Socket:
        return QStringLiteral("immagine non leggibile (è un socket, non un file)");
    case PictureStatus::NoPermission:
        return QStringLiteral("immagine non leggibile (permesso negato)");
    case PictureStatus::NotAPicture:
        return QStringLiteral("immagine non leggibile (non è un'immagine di un formato noto)");
    case PictureStatus::TooLarge:
        return QStringLiteral("immagine troppo grande da mostrare (%1 x %2 pixel, oltre i %3 MB "
                              "che il programma decodifica)")
            .arg(check.size.width())
            .arg(check.size.height())
            .arg(QImageReader::allocationLimit());
    case PictureStatus::Damaged:
        return check.partlyShown
                   ? QStringLiteral("immagine incompleta o danneggiata (sarà mostrata solo in "
                                    "parte)")
                   : QStringLiteral("immagine danneggiata (il riquadro resterà vuoto)");
    }
    return QString();
}

void Checker::addQuestion(CheckedQuestion&& q)
{
    ++m_report.questionCount;
    m_report.pictureCount += q.picture ? 1 : 0;
    m_report.soundCount += q.sound ? 1 : 0;
    m_report.timedCount += (q.pictureSeconds ? 1 : 0) + (q.answerSeconds ? 1 : 0);
    if (m_sink)
        m_sink(m_report, q);
    else
        m_report.questions.append(std::move(q));
}

// A picture named by a question: found by the player's path rules and shown whole, judged by
// decoding it as the player does. Where the path finds no file, what stands there is named.
void Checker::checkPicture(int line, const QString& written)
{
    if (written.isEmpty())
        return;
    QString found = resolveQuizPath(written, m_path, QDir::currentPath());
    if (found.isEmpty())
        found = findQuizPathEntry(written, m_path, QDir::currentPath());
    const PictureCheck check =
        found.isEmpty() ? PictureCheck{} : checkPictureFile(found, PictureDepth::Decode);
    if (const QString problem = pictureProblem(check); !problem.isEmpty())
        warn(check.status == PictureStatus::Missing ? Warn::PictureMissing
                                                    : Warn::PictureUnreadable,
             line, QStringLiteral("%1: %2").arg(problem, written));
}

void Checker::checkSound(int line, const QString& name)
{
    const QString found = resolveQuizPath(name, m_path, QDir::currentPath());
    if (found.isEmpty()) {
        warn(Warn::SoundMissing, line, QStringLiteral("suono non trovato: %1").arg(name));
        return;
    }
    QFile file(found);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(12) : QByteArray();
    if (!isWaveSound(head) && !isMidiSound(head)) {
        warn(Warn::SoundUnreadable, line,
             QStringLiteral("suono non leggibile (né WAV né MIDI): %1").arg(name));
    } else if (file.size() > kLargestSoundFile) {
        warn(Warn::SoundUnreadable, line,
             QStringLiteral("suono troppo grande (oltre 32 MB), non sarà suonato: %1").arg(name));
    } else if (isMidiSound(head) && !midiChunksFit(head + file.readAll())) {
        // The player refuses a tune whose chunks run past the end of the file: it stays silent.
        warn(Warn::SoundUnreadable, line,
             QStringLiteral("suono MIDI incompleto o danneggiato, non sarà suonato: %1").arg(name));
    }
}

// Warns when a caption does not show whole at its normal size: the window draws it smaller,
// or cuts it. The counts leave out the empty line the window puts before some texts.
void Checker::checkFit(int line, const QString& what, const QString& where, const QString& caption,
                       bool bold, QSize size, bool blankFirst)
{
    const QFont font = windowFont(bold);
    const QString text = shownCaption(caption).text;
    const TextFit fit = fitText(text, font, size, true);
    if (fit.pointSize == font.pointSizeF() && !fit.cut)
        return;
    const QString outcome =
        fit.cut ? QStringLiteral("sarà tagliata") : QStringLiteral("sarà scritta più piccola");
    // The whole text at its normal size, however many lines it takes.
    const TextFit whole = fitText(text, font, {size.width(), 1 << 20}, true);
    if (whole.pointSize != font.pointSizeF()) {
        warn(Warn::WordTooWide, line,
             QStringLiteral("%1 non entra %2: una parola è più larga del riquadro (%3)")
                 .arg(what, where, outcome));
        return;
    }
    const int blank = blankFirst ? 1 : 0;
    warn(Warn::TooManyLines, line,
         QStringLiteral("%1 non entra %2: %3 righe, ne stanno %4 (%5)")
             .arg(what, where)
             .arg(whole.linesNeeded - blank)
             .arg(qMax(1, size.height() / whole.lineHeight) - blank)
             .arg(outcome));
}

void Checker::checkQuestionFits(const CheckedQuestion& q, const QList<int>& answerLines,
                                bool showsRight)
{
    if (!m_measure)
        return;
    const QString itsPlace = QStringLiteral("nel suo riquadro");
    // The window puts an empty line before the question and before the correction.
    checkFit(q.line, QStringLiteral("la domanda %1").arg(q.number), itsPlace,
             QStringLiteral("\n") + q.question, true, questionTextSize(), true);
    for (qsizetype i = 0; i < q.answers.size(); ++i)
        checkFit(answerLines.value(i, q.line),
                 QStringLiteral("la risposta %1 della domanda %2").arg(i + 1).arg(q.number),
                 itsPlace, q.answers.at(i), false, answerTextSize(), false);
    if (showsRight && q.correct >= 1 && q.correct <= q.answers.size())
        checkFit(answerLines.value(q.correct - 1, q.line),
                 QStringLiteral("la risposta esatta della domanda %1").arg(q.number),
                 QStringLiteral("nel riquadro della correzione"),
                 QStringLiteral("\n") + q.answers.at(q.correct - 1), true, correctionTextSize(),
                 true);
}

void Checker::checkLineFormat()
{
    QuizChannel& channel = m_player.channel();
    channel.setItemObserver([&](QStringView text) {
        // The player's format detection reads the first item once more before play begins.
        if (channel.itemCount() == 1)
            m_items.clear();
        m_items.append({text.toString(), channel.itemLine(), channel.itemUnterminated(),
                        channel.itemEndedLine()});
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
    const bool hasPicture =
        block.size() >= kPictureLine && namesPicture(kPictureLine, block.at(kPictureLine - 1).text);
    CheckedQuestion q;
    q.number = m_report.questionCount + 1;
    q.line = block.isEmpty() ? 0 : block.first().line;
    q.question = s.lines[1];
    if (hasPicture)
        q.picture = s.lines[kPictureLine];
    QList<int> answerLines;
    for (int i = 1; i <= 5; ++i) {
        if (m_screen.visible(optionControl(i))) {
            q.answers << m_screen.caption(optionControl(i));
            const int position = kFirstAnswerLine + i - 1;
            answerLines << (position <= block.size() ? block.at(position - 1).line : q.line);
        }
    }
    q.correct = s.correctChoice;
    const bool pictureSlipped = checkSlipped(block, q.number);
    if (block.isEmpty() || !endsBlock(int(block.size()), block.last().text))
        warn(Warn::NoMarker, q.line,
             QStringLiteral("nessuna riga con \"#\" e il numero della risposta esatta "
                            "entro nove righe: resta la risposta esatta della domanda "
                            "precedente (%1)")
                 .arg(q.correct));
    else if (q.correct < 1 || q.correct > q.answers.size())
        warn(Warn::CorrectNotShown, block.last().line,
             QStringLiteral("la risposta esatta %1 non è tra le %2 risposte "
                            "mostrate")
                 .arg(q.correct)
                 .arg(q.answers.size()));
    if (hasPicture && !pictureSlipped)
        checkPicture(block.at(kPictureLine - 1).line, s.lines[kPictureLine]);
    // A wrong answer shows the right one in the correction.
    checkQuestionFits(q, answerLines, true);
    addQuestion(std::move(q));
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
bool Checker::checkSlipped(const QList<Item>& block, int number)
{
    const int size = int(block.size());
    if (size == 0)
        return false;
    const bool pictureSlipped = checkSlippedStart(block, number);
    const bool marked = endsBlock(size, block.last().text);
    const int next = marked ? 0 : checkMissingMarker(block, number);
    checkSlippedAnswers(block, number, qMin(marked ? size - 1 : size, kLastAnswerLine), next);
    return pictureSlipped;
}

// The question and picture lines of a block: a marker or a picture line where the question
// should be, a marker where the picture line should be (then true).
bool Checker::checkSlippedStart(const QList<Item>& block, int number)
{
    const int size = int(block.size());
    const Item& question = block.first();
    if (looksLikeMarker(question.text))
        warn(Warn::MarkerAsQuestion, question.line,
             QStringLiteral("la domanda %1 è \"%2\", una riga della risposta "
                            "esatta: il blocco è spostato (una riga in più prima "
                            "di qui?)")
                 .arg(number)
                 .arg(shorten(question.text)));
    else if (question.text.startsWith(kLineMark))
        warn(Warn::PictureAsQuestion, question.line,
             QStringLiteral("la domanda %1 è una riga d'immagine (\"%2\"): manca "
                            "la riga della domanda?")
                 .arg(number)
                 .arg(shorten(question.text)));
    const bool pictureSlipped = size >= kPictureLine && looksLikeMarker(block.at(1).text);
    if (pictureSlipped)
        warn(Warn::MarkerAsPicture, block.at(1).line,
             QStringLiteral("la riga dell'immagine della domanda %1 è \"%2\", "
                            "una riga della risposta esatta: il blocco è "
                            "spostato (manca una risposta?)")
                 .arg(number)
                 .arg(shorten(block.at(1).text)));
    return pictureSlipped;
}

// Without its marker the block runs on into the next question: the first line that ends with
// "?" before an empty or picture line, or at the block's end, is where that starts. Its
// position in the block (from 1), or 0 when there is none.
int Checker::checkMissingMarker(const QList<Item>& block, int number)
{
    const int size = int(block.size());
    int next = 0;
    for (int p = kFirstAnswerLine; p <= size && next == 0; ++p) {
        const bool beforePictureLine = p == size || block.at(p).text.trimmed().isEmpty() ||
                                       block.at(p).text.startsWith(kLineMark);
        if (looksLikeQuestion(block.at(p - 1).text) && beforePictureLine)
            next = p;
    }
    if (next)
        warn(Warn::MarkerMissing, block.at(next - 1).line,
             QStringLiteral("manca la riga con \"#\" della risposta esatta della domanda %1: "
                            "\"%2\" sembra già la domanda seguente")
                 .arg(number)
                 .arg(shorten(block.at(next - 1).text)));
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
    else
        warn(Warn::EndsInside, start,
             QStringLiteral("il file finisce a metà di una domanda: \"%1\" non sarà mai "
                            "proposta")
                 .arg(shorten(block.first().text)));
}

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
    if (pair.textUnterminated)
        warn(Warn::Unterminated, pair.textLine, kUnterminated);
    else if (pair.haveText && hasLineEnd(pair.text))
        warn(Warn::AcrossLines, pair.textLine, kAcrossLines);
    if (pair.numberEndedLine)
        warn(Warn::OneItem, pair.line,
             QStringLiteral("la riga ha un solo elemento: manca la virgola e il "
                            "testo fra virgolette, le righe seguenti si spostano"));
    else if (pair.haveText && !pair.textEndedLine)
        warn(Warn::ThreeItems, pair.textLine,
             QStringLiteral("la riga ha più di due elementi (una virgola dopo il "
                            "testo?): le righe seguenti si spostano"));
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
    QuizState s;
    int n = 1;
    for (; n <= kLastQuestionNumber && records.contains(qint16(n)); ++n) {
        const RecordPair& record = *records.constFind(qint16(n));
        if (record.haveText)
            checkRecord(n, record, s);
    }
    return n;
}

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
    const QStringView mode = recordField(record.text, RecordFields::judgeMode);
    if (!isJudgeMode(mode))
        warn(Warn::UnknownMode, record.line,
             QStringLiteral("modo di correzione \"%1\" sconosciuto (A, N o Y): "
                            "resta quello della domanda precedente")
                 .arg(mode));

    CheckedQuestion q;
    q.number = m_report.questionCount + 1;
    q.line = record.line;
    q.question = s.lines[1];
    q.picture = recordFileField(s.lines[2]);
    q.sound = soundCueName(s.soundFile);
    const int shown = shownAnswerCount(s);
    for (int i = 1; i <= shown; ++i)
        q.answers << s.lines[size_t(i) + 2];
    q.correct = s.correctChoice;
    if (!s.judgeMode.isUnset())
        q.mode = s.judgeMode.toText();
    q.judged = isJudgedQuestion(s);
    if (s.pictureTimed.is(kYes))
        q.pictureSeconds = s.timeLimit.toNumber();
    if (s.answerTimed == kYes)
        q.answerSeconds = s.answerTime.toNumber();

    if (q.correct < 1 || q.correct > shown)
        warn(Warn::CorrectNotShown, record.line,
             QStringLiteral("la risposta esatta %1 non è tra le %2 risposte mostrate")
                 .arg(q.correct)
                 .arg(shown));
    if (q.picture)
        checkPicture(record.line, *q.picture);
    if (s.pictureTimed.is(kYes) && !q.picture)
        warn(Warn::TimedNoPicture, record.line,
             QStringLiteral("immagine a tempo senza immagine: il tempo non viene "
                            "applicato"));
    if (q.sound)
        checkSound(record.line, *q.sound);
    checkQuestionFits(q, {}, s.judgeMode.is(kJudgeShowsRight));
    addQuestion(std::move(q));
}

void Checker::warnUnreached(const QHash<qint16, RecordPair>& records, int end)
{
    std::map<int, int> unreached; // line -> number
    for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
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

QJsonValue optionalText(const std::optional<QString>& text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonValue optionalNumber(const std::optional<double>& number)
{
    return number ? QJsonValue(*number) : QJsonValue(QJsonValue::Null);
}

} // namespace

CheckReport checkQuizFile(const QString& path, const QuestionSink& sink)
{
    CheckReport report;
    report.file = path;
    WarningBook warnings;
    Checker(path, report, warnings, sink).run();
    report.warnings = warnings.shown();
    report.warningCount = warnings.count();
    return report;
}

int checkExitStatus(const QList<CheckReport>& reports)
{
    int status = 0;
    for (const CheckReport& report : reports) {
        if (!report.readable)
            return 2;
        if (report.warningCount > 0)
            status = 1;
    }
    return status;
}

namespace {

QJsonObject questionToJson(const CheckedQuestion& q)
{
    return QJsonObject{
        {"number", q.number},
        {"line", q.line},
        {"question", q.question},
        {"picture", optionalText(q.picture)},
        {"sound", optionalText(q.sound)},
        {"answers", QJsonArray::fromStringList(q.answers)},
        {"correct", q.correct},
        {"mode", optionalText(q.mode)},
        {"judged", q.judged},
        {"picture_seconds", optionalNumber(q.pictureSeconds)},
        {"answer_seconds", optionalNumber(q.answerSeconds)},
    };
}

QJsonObject warningToJson(const CheckWarning& w)
{
    QJsonObject json{{"line", w.line}, {"message", w.message}};
    if (w.more > 0)
        json.insert("more", w.more);
    return json;
}

QJsonValue fontToJson(const CheckReport& report)
{
    return report.font.isEmpty() ? QJsonValue() : QJsonValue(report.font);
}

QJsonValue formatToJson(const CheckReport& report)
{
    return report.readable ? QJsonValue(report.format) : QJsonValue();
}

// One JSON value as QJsonDocument writes it inside an indented document.
QString jsonText(const QJsonValue& value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.sliced(1, array.size() - 2));
}

// An object as QJsonDocument writes it indented, every line after `indent`, without a line end.
QString jsonText(const QJsonObject& object, QStringView indent)
{
    const QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
    QString out;
    out.reserve(text.size() * 2);
    for (QStringView line : QStringView(text).split(u'\n', Qt::SkipEmptyParts)) {
        if (!out.isEmpty())
            out += u'\n';
        out += indent;
        out += line;
    }
    return out;
}

// Writes a file's JSON object while the file is checked: what is known of the file first, then
// each question as soon as it is checked, then the warnings. The text is the one QJsonDocument
// writes of reportToJson indented (at the given depth of indentation), never held whole.
class JsonWriter
{
public:
    JsonWriter(QTextStream& out, int depth)
        : m_out(out), m_outer(QString(qsizetype(4) * depth, u' ')),
          m_inner(QString(qsizetype(4) * depth + 8, u' '))
    {
    }

    void question(const CheckReport& report, const CheckedQuestion& q)
    {
        begin(report);
        m_out << (m_questions++ > 0 ? ",\n" : "") << jsonText(questionToJson(q), m_inner);
    }
    void end(const CheckReport& report)
    {
        begin(report);
        m_out << (m_questions > 0 ? "\n" : "") << m_outer << "    ],\n"
              << m_outer << "    \"warnings\": [\n";
        for (qsizetype i = 0; i < report.warnings.size(); ++i)
            m_out << (i > 0 ? ",\n" : "")
                  << jsonText(warningToJson(report.warnings.at(i)), m_inner);
        m_out << (report.warnings.isEmpty() ? "" : "\n") << m_outer << "    ]\n" << m_outer << "}";
    }

private:
    // The keys in QJsonObject's order: error, file, font, format, questions.
    void begin(const CheckReport& report)
    {
        if (m_begun)
            return;
        m_begun = true;
        const QString key = m_outer + QStringLiteral("    \"");
        m_out << m_outer << "{\n";
        if (!report.readable)
            m_out << key << "error\": " << jsonText(report.error) << ",\n";
        m_out << key << "file\": " << jsonText(report.file) << ",\n"
              << key << "font\": " << jsonText(fontToJson(report)) << ",\n"
              << key << "format\": " << jsonText(formatToJson(report)) << ",\n"
              << key << "questions\": [\n";
    }

    QTextStream& m_out;
    QString m_outer; // before the object's braces
    QString m_inner; // before each question and warning
    bool m_begun = false;
    qsizetype m_questions = 0;
};

} // namespace

QJsonObject reportToJson(const CheckReport& report)
{
    QJsonArray questions;
    for (const CheckedQuestion& q : report.questions)
        questions.append(questionToJson(q));
    QJsonArray warnings;
    for (const CheckWarning& w : report.warnings)
        warnings.append(warningToJson(w));
    QJsonObject json{{"file", report.file},
                     {"format", formatToJson(report)},
                     {"font", fontToJson(report)},
                     {"questions", questions},
                     {"warnings", warnings}};
    if (!report.readable)
        json.insert("error", report.error);
    return json;
}

QString reportToText(const CheckReport& report, TextReport kind)
{
    if (!report.readable)
        return QStringLiteral("%1: %2\n").arg(report.file, report.error);
    QString text;
    if (kind == TextReport::Summary) {
        auto count = [](qsizetype n, const char* one, const char* many) {
            return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
        };
        text = QStringLiteral("%1: quiz %2, %3, %4, %5, %6\n")
                   .arg(report.file,
                        report.format == kRecordFormat ? QStringLiteral("a record")
                                                       : QStringLiteral("a righe"),
                        count(report.questionCount, "domanda", "domande"),
                        count(report.pictureCount, "immagine", "immagini"),
                        count(report.soundCount, "suono", "suoni"),
                        count(report.timedCount, "parte a tempo", "parti a tempo"));
        if (!report.font.isEmpty())
            text += QStringLiteral("  testi misurati in %1 12 punti a 96 punti per pollice%2\n")
                        .arg(report.font, report.font == u"Verdana"
                                              ? QString()
                                              : QStringLiteral(" (Verdana non è installato)"));
    }
    for (const CheckWarning& w : report.warnings)
        text += QStringLiteral("%1:%2: %3\n").arg(report.file).arg(w.line).arg(w.message);
    return text;
}

int writeCheckReports(const QStringList& files, QTextStream& out, bool json, TextReport kind)
{
    int status = 0;
    const bool array = json && files.size() > 1;
    if (array)
        out << "[\n";
    for (qsizetype i = 0; i < files.size(); ++i) {
        CheckReport report;
        if (json) {
            JsonWriter writer(out, array ? 1 : 0);
            report = checkQuizFile(files.at(i),
                                   [&writer](const CheckReport& r, const CheckedQuestion& q) {
                                       writer.question(r, q);
                                   });
            writer.end(report);
            out << (array && i + 1 < files.size() ? "," : "") << '\n';
        } else {
            // The text report needs only the counts of the questions.
            report = checkQuizFile(files.at(i), [](const CheckReport&, const CheckedQuestion&) {});
            out << reportToText(report, kind);
        }
        out.flush();
        status = qMax(status, checkExitStatus({report}));
    }
    if (array)
        out << "]\n";
    return status;
}
