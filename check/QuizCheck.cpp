#include "QuizCheck.h"

#include "NumericValue.h"
#include "PathResolver.h"
#include "QuizFile.h"
#include "QuizFileRules.h"
#include "QuizPlayer.h"
#include "RecordFormat.h"
#include "TextDecoding.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QJsonArray>

#include <map>
#include <utility>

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
        return path.isEmpty() || QImageReader(path).canRead();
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

class Checker
{
public:
    Checker(const QString& path, CheckReport& report)
        : m_path(path)
        , m_report(report)
    {
    }

    // Opens the file as the player opens it, then checks it in its format.
    void run();

private:
    void warn(int line, const QString& message) { m_report.warnings.append({line, message}); }
    void checkPicture(int line, const QString& written);
    void checkSound(int line, const QString& name);

    // Line format: plays the quiz through the player, one block per cycle.
    void checkLineFormat();
    void checkItems(const QList<Item>& block);
    void checkShownBlock(const QList<Item>& block);
    void checkLastBlock(const QList<Item>& block);

    // Record format: indexes the records as the player does, then plays them in its order.
    void checkRecordFormat();
    void checkRecordPair(const RecordPair& pair, std::optional<qint16> number,
                         const RecordPair* earlier);
    int checkQuestions(const QHash<qint16, RecordPair>& records);
    void checkRecord(int number, const RecordPair& record, QuizState& s);
    void warnUnreached(const QHash<qint16, RecordPair>& records, int end);

    QString m_path;
    CheckReport& m_report;
    RecordingScreen m_screen;
    SilentSoundControl m_sound;
    QuizPlayer m_player{m_screen, m_sound};
    QList<Item> m_items; // what the player read since the last block was checked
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
        warn(odd, QStringLiteral("il testo non è né UTF-8 valido né testo Windows-1252 semplice"));
    if (m_report.format == kRecordFormat)
        checkRecordFormat();
    else
        checkLineFormat();
}

// A picture named by a question: found by the player's path rules and decodable.
void Checker::checkPicture(int line, const QString& written)
{
    if (written.isEmpty())
        return;
    const QString found = resolveQuizPath(written, m_path, QDir::currentPath());
    if (found.isEmpty())
        warn(line, QStringLiteral("immagine non trovata: %1").arg(written));
    else if (!QImageReader(found).canRead())
        warn(line, QStringLiteral("immagine non leggibile: %1").arg(written));
}

void Checker::checkSound(int line, const QString& name)
{
    const QString found = resolveQuizPath(name, m_path, QDir::currentPath());
    if (found.isEmpty()) {
        warn(line, QStringLiteral("suono non trovato: %1").arg(name));
        return;
    }
    QFile file(found);
    const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(12) : QByteArray();
    if (!isWaveSound(head) && !isMidiSound(head))
        warn(line, QStringLiteral("suono non leggibile (né WAV né MIDI): %1").arg(name));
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
            warn(item.line, kUnterminated);
        else if (hasLineEnd(item.text))
            warn(item.line, kAcrossLines);
        if (!item.endedLine)
            warn(item.line, QStringLiteral("una virgola fuori dalle virgolette divide la riga "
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
    q.number = int(m_report.questions.size()) + 1;
    q.line = block.isEmpty() ? 0 : block.first().line;
    q.question = s.lines[1];
    if (hasPicture)
        q.picture = s.lines[kPictureLine];
    for (int i = 1; i <= 5; ++i) {
        if (m_screen.visible(optionControl(i)))
            q.answers << m_screen.caption(optionControl(i));
    }
    q.correct = s.correctChoice;
    if (block.isEmpty() || !endsBlock(int(block.size()), block.last().text))
        warn(q.line, QStringLiteral("nessuna riga con \"#\" e il numero della risposta esatta "
                                    "entro nove righe: resta la risposta esatta della domanda "
                                    "precedente (%1)")
                         .arg(q.correct));
    else if (q.correct < 1 || q.correct > q.answers.size())
        warn(block.last().line, QStringLiteral("la risposta esatta %1 non è tra le %2 risposte "
                                               "mostrate")
                                    .arg(q.correct)
                                    .arg(q.answers.size()));
    if (hasPicture)
        checkPicture(block.at(kPictureLine - 1).line, s.lines[kPictureLine]);
    m_report.questions.append(q);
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
        warn(start, QStringLiteral("righe vuote dopo l'ultima domanda: il giocatore le legge "
                                   "come una domanda in più"));
    else
        warn(start, QStringLiteral("il file finisce a metà di una domanda: \"%1\" non sarà mai "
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
        warn(pair.textLine, kUnterminated);
    else if (pair.haveText && hasLineEnd(pair.text))
        warn(pair.textLine, kAcrossLines);
    if (pair.numberEndedLine)
        warn(pair.line, QStringLiteral("la riga ha un solo elemento: manca la virgola e il "
                                       "testo fra virgolette, le righe seguenti si spostano"));
    else if (pair.haveText && !pair.textEndedLine)
        warn(pair.textLine, QStringLiteral("la riga ha più di due elementi (una virgola dopo il "
                                           "testo?): le righe seguenti si spostano"));
    if (!number) {
        warn(pair.line, QStringLiteral("il numero %1 è fuori dall'intervallo -32768..32767")
                            .arg(formatNumber(pair.number)));
        return;
    }
    if (!pair.haveText)
        warn(pair.line, QStringLiteral("l'ultima riga non ha il testo della domanda"));
    if (earlier)
        warn(pair.line, QStringLiteral("il numero %1 è già usato alla riga %2: questa riga "
                                       "non sarà mai usata")
                            .arg(*number)
                            .arg(earlier->line));
}

// Plays the questions in the player's order, parsing each record into one state that carries
// over from question to question as the player's does. Returns the number the quiz ends at.
int Checker::checkQuestions(const QHash<qint16, RecordPair>& records)
{
    QuizState s;
    m_report.questions.reserve(records.size());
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
        warn(record.line, QStringLiteral("la domanda %1 non si può leggere: %2; il giocatore la "
                                         "salta")
                              .arg(number)
                              .arg(problem));
        return;
    }
    const QStringView mode = recordField(record.text, RecordFields::judgeMode);
    if (!isJudgeMode(mode))
        warn(record.line, QStringLiteral("modo di correzione \"%1\" sconosciuto (A, N o Y): "
                                         "resta quello della domanda precedente")
                              .arg(mode));

    CheckedQuestion q;
    q.number = int(m_report.questions.size()) + 1;
    q.line = record.line;
    q.question = s.lines[1];
    q.picture = recordFileField(s.lines[2]);
    q.sound = soundCueName(s.soundFile);
    const int shown = shownAnswerCount(s);
    for (int i = 1; i <= shown; ++i)
        q.answers << s.lines[size_t(i + 2)];
    q.correct = s.correctChoice;
    if (!s.judgeMode.isUnset())
        q.mode = s.judgeMode.toText();
    q.judged = isJudgedQuestion(s);
    if (s.pictureTimed.is(kYes))
        q.pictureSeconds = s.timeLimit.toNumber();
    if (s.answerTimed == kYes)
        q.answerSeconds = s.answerTime.toNumber();

    if (q.correct < 1 || q.correct > shown)
        warn(record.line, QStringLiteral("la risposta esatta %1 non è tra le %2 risposte mostrate")
                              .arg(q.correct)
                              .arg(shown));
    if (q.picture)
        checkPicture(record.line, *q.picture);
    if (s.pictureTimed.is(kYes) && !q.picture)
        warn(record.line, QStringLiteral("immagine a tempo senza immagine: il tempo non viene "
                                         "applicato"));
    if (q.sound)
        checkSound(record.line, *q.sound);
    m_report.questions.append(std::move(q));
}

void Checker::warnUnreached(const QHash<qint16, RecordPair>& records, int end)
{
    std::map<int, int> unreached;  // line -> number
    for (auto it = records.constBegin(); it != records.constEnd(); ++it) {
        if (it.key() < 1 || it.key() > end)
            unreached.emplace(it->line, it.key());
    }
    for (const auto& [line, number] : unreached)
        warn(line, QStringLiteral("la domanda %1 non sarà mai raggiunta: il quiz finisce alla "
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

CheckReport checkQuizFile(const QString& path)
{
    CheckReport report;
    report.file = path;
    Checker(path, report).run();
    std::stable_sort(report.warnings.begin(), report.warnings.end(),
                     [](const CheckWarning& a, const CheckWarning& b) { return a.line < b.line; });
    return report;
}

int checkExitStatus(const QList<CheckReport>& reports)
{
    int status = 0;
    for (const CheckReport& report : reports) {
        if (!report.readable)
            return 2;
        if (!report.warnings.isEmpty())
            status = 1;
    }
    return status;
}

QJsonObject reportToJson(const CheckReport& report)
{
    QJsonArray questions;
    for (const CheckedQuestion& q : report.questions) {
        questions.append(QJsonObject{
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
        });
    }
    QJsonArray warnings;
    for (const CheckWarning& w : report.warnings)
        warnings.append(QJsonObject{{"line", w.line}, {"message", w.message}});
    QJsonObject json{{"file", report.file},
                     {"format", report.readable ? QJsonValue(report.format) : QJsonValue()},
                     {"questions", questions},
                     {"warnings", warnings}};
    if (!report.readable)
        json.insert("error", report.error);
    return json;
}

QString reportToText(const CheckReport& report)
{
    if (!report.readable)
        return QStringLiteral("%1: %2\n").arg(report.file, report.error);
    QString text = QStringLiteral("%1: quiz %2, %3 %4\n")
                       .arg(report.file, report.format == kRecordFormat ? QStringLiteral("a record")
                                                                        : QStringLiteral("a righe"))
                       .arg(report.questions.size())
                       .arg(report.questions.size() == 1 ? QStringLiteral("domanda")
                                                         : QStringLiteral("domande"));
    for (const CheckedQuestion& q : report.questions)
        text += QStringLiteral("  %1. (riga %2) %3 — %4 risposte, esatta: %5\n")
                    .arg(q.number)
                    .arg(q.line)
                    .arg(shorten(q.question))
                    .arg(q.answers.size())
                    .arg(q.correct);
    for (const CheckWarning& w : report.warnings)
        text += QStringLiteral("%1:%2: %3\n").arg(report.file).arg(w.line).arg(w.message);
    return text;
}
