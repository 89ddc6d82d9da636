#include "QuizCheck.h"

#include "NumericValue.h"
#include "PathResolver.h"
#include "QuizPlayer.h"
#include "RecordFormat.h"
#include "TextDecoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QJsonArray>

#include <map>
#include <utility>

namespace {

const QString kFortyBlanks(40, u' ');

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

    void warn(int line, const QString& message) { m_report.warnings.append({line, message}); }

    // A picture named by a question: found by the player's path rules and decodable.
    void checkPicture(int line, const QString& written)
    {
        if (written.isEmpty())
            return;
        const QString found = resolveQuizPath(written, m_path, QDir::currentPath());
        if (found.isEmpty())
            warn(line, QStringLiteral("immagine non trovata: %1").arg(written));
        else if (!QImageReader(found).canRead())
            warn(line, QStringLiteral("immagine non leggibile: %1").arg(written));
    }

    void checkSound(int line, const QString& name)
    {
        const QString found = resolveQuizPath(name, m_path, QDir::currentPath());
        if (found.isEmpty()) {
            warn(line, QStringLiteral("suono non trovato: %1").arg(name));
            return;
        }
        QFile file(found);
        const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(12) : QByteArray();
        const bool wave = head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
        const bool midi = head.startsWith("MThd");
        if (!wave && !midi)
            warn(line, QStringLiteral("suono non leggibile (né WAV né MIDI): %1").arg(name));
    }

    void checkLineFormat();
    void checkRecordFormat(QuizChannel& channel);

private:
    QString m_path;
    CheckReport& m_report;
};

void Checker::checkLineFormat()
{
    RecordingScreen screen;
    SilentSoundControl sound;
    QuizPlayer player(screen, sound);
    QList<Item> items;
    QuizChannel& channel = player.channel();
    channel.setItemObserver([&](QStringView text) {
        // The format detection reads the first item once more before play begins.
        if (channel.itemCount() == 1)
            items.clear();
        items.append({text.toString(), channel.itemLine(), channel.itemUnterminated(),
                      channel.itemEndedLine()});
    });

    // Play the quiz through the player itself, one block per cycle.
    player.openQuiz(m_path);
    for (;;) {
        const QList<Item> block = items;
        items.clear();
        const bool offered = screen.visible(Control::cmdOK);
        const QuizState& s = player.state();

        for (const Item& item : block) {
            if (item.unterminated)
                warn(item.line, kUnterminated);
            else if (hasLineEnd(item.text))
                warn(item.line, kAcrossLines);
            if (!item.endedLine)
                warn(item.line, QStringLiteral("una virgola fuori dalle virgolette divide la "
                                               "riga dopo \"%1\": il resto è letto come la riga "
                                               "seguente (scrivere la riga fra virgolette)")
                                    .arg(shorten(item.text)));
        }
        const bool hasPicture = block.size() >= 2 && block.at(1).text.startsWith(u'#');
        const int start = block.isEmpty() ? 0 : block.first().line;

        if (offered) {
            CheckedQuestion q;
            q.number = int(m_report.questions.size()) + 1;
            q.line = start;
            q.question = s.lines[1];
            if (hasPicture)
                q.picture = s.lines[2];
            for (int i = 1; i <= 5; ++i) {
                if (screen.visible(optionControl(i)))
                    q.answers << screen.caption(optionControl(i));
            }
            q.correct = s.correctChoice;
            const bool marker = block.size() >= 5 && block.last().text.startsWith(u'#');
            if (!marker)
                warn(start, QStringLiteral("nessuna riga con \"#\" e il numero della risposta "
                                           "esatta entro nove righe: resta la risposta esatta "
                                           "della domanda precedente (%1)")
                                .arg(q.correct));
            else if (q.correct < 1 || q.correct > q.answers.size())
                warn(block.last().line,
                     QStringLiteral("la risposta esatta %1 non è tra le %2 risposte mostrate")
                         .arg(q.correct)
                         .arg(q.answers.size()));
            if (hasPicture)
                checkPicture(block.at(1).line, s.lines[2]);
            m_report.questions.append(q);
            if (block.isEmpty())
                break;
            // Confirm hides its button before the next question is asked for.
            screen.setVisible(Control::cmdOK, false);
            player.cmdNewVelmo_Click();
            continue;
        }

        // The summary is on screen: the file is exhausted.
        const bool onlyBlank = std::all_of(block.begin(), block.end(),
                                           [](const Item& i) { return i.text.trimmed().isEmpty(); });
        if (!block.isEmpty() && onlyBlank)
            warn(start, QStringLiteral("righe vuote dopo l'ultima domanda: il giocatore le legge "
                                       "come una domanda in più"));
        else if (!block.isEmpty())
            warn(start, QStringLiteral("il file finisce a metà di una domanda: \"%1\" non sarà "
                                       "mai proposta")
                            .arg(shorten(block.first().text)));
        break;
    }
}

void Checker::checkRecordFormat(QuizChannel& channel)
{
    channel.rewind();

    struct Entry
    {
        int line;
        bool haveText;
        QStringView text;  // into the channel's text, which stays open until all are parsed
    };
    QHash<int, Entry> first;
    while (!channel.atEnd()) {
        const RecordPair pair = readRecordPair(channel);
        if (pair.haveText && channel.itemUnterminated())
            warn(pair.textLine, kUnterminated);
        else if (pair.haveText && hasLineEnd(pair.text))
            warn(pair.textLine, kAcrossLines);
        if (pair.numberEndedLine)
            warn(pair.line, QStringLiteral("la riga ha un solo elemento: manca la virgola e il "
                                           "testo fra virgolette, le righe seguenti si spostano"));
        else if (pair.haveText && !pair.textEndedLine)
            warn(pair.textLine, QStringLiteral("la riga ha più di due elementi (una virgola dopo il "
                                               "testo?): le righe seguenti si spostano"));
        const auto number = roundToInt16(pair.number);
        if (!number) {
            warn(pair.line, QStringLiteral("il numero %1 è fuori dall'intervallo -32768..32767")
                                .arg(formatNumber(pair.number)));
            continue;
        }
        if (!pair.haveText)
            warn(pair.line, QStringLiteral("l'ultima riga non ha il testo della domanda"));
        const auto existing = first.constFind(*number);
        if (existing != first.constEnd()) {
            warn(pair.line, QStringLiteral("il numero %1 è già usato alla riga %2: questa riga "
                                           "non sarà mai usata")
                                .arg(*number)
                                .arg(existing->line));
            continue;
        }
        first.insert(*number, Entry{pair.line, pair.haveText, pair.text});
    }

    // Play the questions in the player's order, parsing each record into one state that
    // carries over from question to question as the player's does.
    QuizState s;
    m_report.questions.reserve(first.size());
    int n = 1;
    for (; n <= 32767 && first.contains(n); ++n) {
        const Entry& e = *first.constFind(n);
        if (!e.haveText)
            continue;
        const QString text = e.text.toString();
        s.recordText = QuizValue::fromText(text);
        QString problem;
        if (!parseRecordText(s, &problem)) {
            warn(e.line, QStringLiteral("la domanda %1 non si può leggere: %2; il giocatore la "
                                        "salta")
                             .arg(n)
                             .arg(problem));
            continue;
        }
        if (text.size() >= 15 && !QStringLiteral("ANY").contains(text.at(14)))
            warn(e.line, QStringLiteral("modo di correzione \"%1\" sconosciuto (A, N o Y): resta "
                                        "quello della domanda precedente")
                             .arg(text.at(14)));

        CheckedQuestion q;
        q.number = int(m_report.questions.size()) + 1;
        q.line = e.line;
        q.question = s.lines[1];
        const bool noPicture = s.lines[2] == kFortyBlanks;
        if (!noPicture) {
            QString path = s.lines[2];
            while (path.endsWith(u' '))
                path.chop(1);
            q.picture = path;
        }
        q.sound = soundCueName(s.soundFile);
        int shown = 5;
        if (s.choicePresent[5].is(QStringLiteral("N")))
            shown = 4;
        if (s.choicePresent[4].is(QStringLiteral("N")))
            shown = 3;
        if (s.choicePresent[3].is(QStringLiteral("N")))
            shown = 2;
        for (int i = 1; i <= shown; ++i)
            q.answers << s.lines[size_t(i + 2)];
        q.correct = s.correctChoice;
        if (!s.judgeMode.isUnset())
            q.mode = s.judgeMode.toText();
        q.judged = s.extraFlags[0].is(QStringLiteral("Y"));
        if (s.pictureTimed.is(QStringLiteral("Y")))
            q.pictureSeconds = s.timeLimit.toNumber();
        if (s.answerTimed == u"Y")
            q.answerSeconds = s.answerTime.toNumber();

        if (q.correct < 1 || q.correct > shown)
            warn(e.line, QStringLiteral("la risposta esatta %1 non è tra le %2 risposte mostrate")
                             .arg(q.correct)
                             .arg(shown));
        if (q.picture)
            checkPicture(e.line, *q.picture);
        if (s.pictureTimed.is(QStringLiteral("Y")) && !q.picture)
            warn(e.line, QStringLiteral("immagine a tempo senza immagine: il tempo non viene "
                                        "applicato"));
        if (q.sound)
            checkSound(e.line, *q.sound);
        m_report.questions.append(std::move(q));
    }

    std::map<int, int> unreached;  // line -> number
    for (auto it = first.constBegin(); it != first.constEnd(); ++it) {
        if (it.key() < 1 || it.key() > n)
            unreached.emplace(it->line, it.key());
    }
    for (const auto& [line, number] : unreached)
        warn(line, QStringLiteral("la domanda %1 non sarà mai raggiunta: il quiz finisce alla "
                                  "domanda %2, che manca")
                       .arg(number)
                       .arg(n));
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
    const QFileInfo info(path);
    QFile file(path);
    if (info.isDir()) {
        report.error = QStringLiteral("è una cartella");
        return report;
    }
    // A pipe would block and a device never ends: only regular files are read.
    if (info.exists() && !info.isFile()) {
        report.error = QStringLiteral("non è un file normale");
        return report;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        report.error = file.errorString();
        return report;
    }
    QuizChannel probe;
    probe.openBytes(file.readAll());
    file.close();
    if (probe.atEnd()) {
        report.error = QStringLiteral("il file è vuoto");
        return report;
    }
    report.readable = true;
    report.format = probe.readText().size() == 1 ? QStringLiteral("NEW") : QStringLiteral("OLD");

    Checker checker(path, report);
    if (const int odd = firstUnusualLine(probe.text()))
        checker.warn(odd, QStringLiteral("il testo non è né UTF-8 valido né "
                                                         "testo Windows-1252 semplice"));
    if (report.format == u"NEW")
        checker.checkRecordFormat(probe);
    else
        checker.checkLineFormat();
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
        return QStringLiteral("%1: impossibile leggere il file: %2\n").arg(report.file, report.error);
    QString text = QStringLiteral("%1: quiz %2, %3 %4\n")
                       .arg(report.file,
                            report.format == u"NEW" ? QStringLiteral("a record")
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
