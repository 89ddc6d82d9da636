// The record-format question cycle: record search, set-up, timed waits and judging.
#include "QuizPlayer.h"

#include "Int16.h"
#include "NumericValue.h"
#include "PathResolver.h"
#include "RecordFormat.h"

#include <QDir>
#include <QHash>

#include <optional>

namespace {

const QString kFortyBlanks(40, u' ');

// The records of an open quiz file by number, the first line with a number winning, read from
// the top only as far as the searches need: a run of searches reads the file once.
class RecordSearch
{
public:
    explicit RecordSearch(QuizChannel& channel)
        : m_channel(channel)
    {
    }

    std::optional<RecordPair> find(qint16 number)
    {
        if (const auto known = m_first.constFind(number); known != m_first.cend())
            return *known;
        while (!m_channel.atEnd()) {
            const RecordPair pair = readRecordPair(m_channel);
            // A number beyond the 16-bit range names no question.
            const auto read = roundToInt16(pair.number);
            if (!read || m_first.contains(*read))
                continue;
            m_first.insert(*read, pair);
            if (*read == number)
                return pair;
        }
        return std::nullopt;
    }

private:
    QuizChannel& m_channel;
    QHash<qint16, RecordPair> m_first;
};

QString withoutTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

} // namespace

// Looks for the next question that can be read, from the one after questionNumber, and parses
// it into the state. Records that cannot be read are skipped, with one message for each run of
// them. False at the end of the quiz: no record of the next number, or number 32767 reached.
bool QuizPlayer::nextReadableRecord()
{
    RecordSearch search(m_channel);
    struct Skipped
    {
        qint16 number;
        int line;
        QString problem;
    };
    std::optional<Skipped> first;
    std::optional<Skipped> last;
    bool found = false;
    while (!found && m_state.questionNumber < 32767) {
        m_state.questionNumber = addInt16(m_state.questionNumber, 1);
        const std::optional<RecordPair> pair = search.find(m_state.questionNumber);
        if (!pair)
            break;
        m_state.recordNumber = m_state.questionNumber;
        QString problem;
        if (!pair->haveText) {
            problem = QStringLiteral("manca il testo della domanda");
        } else {
            m_state.recordText = QuizValue::fromText(pair->text.toString());
            found = lettura(&problem);
        }
        if (!found) {
            last = Skipped{m_state.questionNumber, pair->line, problem};
            if (!first)
                first = last;
        }
    }
    m_channel.close();

    // Records that cannot be read whole are skipped, and the quiz goes on.
    if (first && first->number == last->number) {
        m_screen.messageBox(QStringLiteral("La domanda %1 (riga %2) non si può leggere: %3. "
                                           "La domanda viene saltata.")
                                .arg(first->number)
                                .arg(first->line)
                                .arg(first->problem),
                            MessageIcon::Warning);
    } else if (first) {
        m_screen.messageBox(QStringLiteral("Le domande da %1 a %2 (righe %3-%4) non si possono "
                                           "leggere e vengono saltate.")
                                .arg(first->number)
                                .arg(last->number)
                                .arg(first->line)
                                .arg(last->line),
                            MessageIcon::Warning);
    }
    return found;
}

bool QuizPlayer::lettura(QString* problem)
{
    return parseRecordText(m_state, problem);
}

void QuizPlayer::reset()
{
    m_state.questionNumber = 0;
    cl_opt();
}

void QuizPlayer::New_version()
{
    const quint64 run = m_run;
    bool ended = false;

    bool found = false;
    if (!m_channel.open(m_state.fileName)) {
        // The file was moved or deleted since the quiz was opened: the quiz ends here.
        m_screen.messageBox(QStringLiteral("Il file del quiz non si può più aprire: %1")
                                .arg(m_state.fileName),
                            MessageIcon::Warning);
    } else {
        found = nextReadableRecord();
    }
    if (m_run != run)
        return;
    if (!found) {
        m_screen.setCaption(Control::lblVelmo, summaryText());
        m_channel.close();
        ended = true;
        reset();
    }

    if (!ended) {
        m_channel.close();
        if (m_state.pictureTimed.is(QStringLiteral("Y")))
            m_screen.setTimerEnabled(true);
        clearQuestionArea();

        m_screen.setCaption(Control::lblVelmo, QStringLiteral("\r\n") + m_state.lines[1]);
        startSoundCue();

        // A picture that does not load skips the rest of the picture step, exposure included.
        if (m_state.lines[2] != kFortyBlanks
            && loadQuestionPicture(withoutTrailingBlanks(m_state.lines[2]))) {
            // A line-format question may have centred Picture1 anywhere in Frame4.
            m_screen.movePicture(m_screen.picturePlace());
            m_screen.setVisible(Control::Picture1, true);
            if (m_state.pictureTimed.is(QStringLiteral("Y"))) {
                m_screen.setTimerEnabled(true);
                m_state.elapsedSeconds = 0;
                counter();
                if (m_run != run)
                    return;
                m_screen.setVisible(Control::lblTime, false);
                m_screen.setVisible(Control::Picture1, false);
                m_screen.setTimerEnabled(false);
            }
        }

        for (int i = 1; i <= 5; ++i) {
            m_screen.setCaption(optionControl(i), m_state.lines[size_t(i + 2)]);
            m_screen.setEnabled(optionControl(i), true);
        }
    }

    if (m_state.choicePresent[3].is(QStringLiteral("N"))) {
        for (int i = 3; i <= 5; ++i)
            m_screen.setVisible(optionControl(i), false);
    }
    if (m_state.choicePresent[4].is(QStringLiteral("N"))) {
        m_screen.setVisible(Control::Option4, false);
        m_screen.setVisible(Control::Option5, false);
    }
    if (m_state.choicePresent[5].is(QStringLiteral("N")))
        m_screen.setVisible(Control::Option5, false);
    m_screen.setVisible(Control::cmdNewVelmo, false);

    if (!ended) {
        m_screen.setVisible(Control::cmdOK, true);
        m_screen.setEnabled(Control::cmdOK, true);
        m_screen.setFocus(Control::cmdOK);
        if (m_state.answerTimed == u"Y") {
            m_screen.setTimerEnabled(true);
            m_state.timeLimit = m_state.answerTime;
            m_state.elapsedSeconds = 0;
            m_state.autoConfirm = 1;
            counter();
            if (m_run != run)
                return;
            // Confirm may have judged the answer inside the wait already.
            if (!m_questionJudged && m_state.selectedChoice != 0)
                OK_NEW();
        }
    }
    m_state.selectedChoice = 0;
}

void QuizPlayer::counter()
{
    const quint64 run = m_run;
    m_state.elapsedSeconds = 0;
    m_screen.setCaption(Control::lblTime, QString::number(m_state.elapsedSeconds));
    m_screen.setVisible(Control::lblTime, true);
    m_state.selectedChoice = 0;
    const double length = m_state.timeLimit.toNumber() + 1;
    const double deadline = m_screen.now() + length;

    for (;;) {
        if (!(m_screen.now() < deadline)) {
            if (m_state.answerTimed == u"Y" && m_state.autoConfirm == 1) {
                m_state.selectedChoice = 7;
                m_state.autoConfirm = 0;
                m_screen.setTimerEnabled(false);
            }
            break;
        }
        m_screen.pumpEvents(deadline);
        // Another quiz was opened, or the program is ending: this wait has no one to report to.
        if (m_run != run)
            return;
        if (m_state.confirmed == 1 && m_state.selectedChoice != 0)
            break;
    }

    set_opt();
    m_screen.setEnabled(Control::cmdOK, true);
    m_screen.setEnabled(Control::cmdNewVelmo, true);
}

void QuizPlayer::Timer1_Timer()
{
    m_screen.setCaption(Control::lblTime,
                        formatNumber(m_state.timeLimit.toNumber() - m_state.elapsedSeconds));
    m_state.elapsedSeconds = addInt16(m_state.elapsedSeconds, 1);
}

void QuizPlayer::OK_NEW()
{
    m_questionJudged = true;
    m_screen.setTimerEnabled(false);
    m_screen.setCaption(Control::lblTime, QString());
    m_screen.setVisible(Control::lblTime, false);

    const bool modeAY =
        m_state.judgeMode.is(QStringLiteral("A")) || m_state.judgeMode.is(QStringLiteral("Y"));
    const bool right = m_state.selectedChoice == m_state.correctChoice;
    if (m_state.selectedChoice == 7) {
        m_screen.setCaption(Control::txtAnswer, QStringLiteral("\r\nIL TEMPO E' SCADUTO"));
        m_state.wrongCount = addInt16(m_state.wrongCount, 1);
    } else if (m_state.extraFlags[0].is(QStringLiteral("N"))) {
        // A question that is not judged: no text and no count.
    } else if (modeAY && right) {
        m_screen.setCaption(Control::txtAnswer, QStringLiteral("\r\nRISPOSTA ESATTA"));
        m_state.correctCount = addInt16(m_state.correctCount, 1);
    } else if (m_state.judgeMode.is(QStringLiteral("A"))) {
        // A right-answer number outside the answers can point outside the lines: no text.
        m_screen.setCaption(Control::txtAnswer, QStringLiteral("\r\n")
                                                    + m_state.lineOrEmpty(m_state.correctChoice + 2));
        m_state.wrongCount = addInt16(m_state.wrongCount, 1);
    } else if (m_state.judgeMode.is(QStringLiteral("Y"))) {
        m_screen.setCaption(Control::txtAnswer, QStringLiteral("\r\nRISPOSTA ERRATA!"));
        m_state.wrongCount = addInt16(m_state.wrongCount, 1);
    } else if (m_state.judgeMode.is(QStringLiteral("N"))) {
        if (right)
            m_state.correctCount = addInt16(m_state.correctCount, 1);
        else
            m_state.wrongCount = addInt16(m_state.wrongCount, 1);
    }

    m_screen.setVisible(Control::cmdNewVelmo, true);
    m_screen.setEnabled(Control::cmdNewVelmo, true);
    m_screen.setVisible(Control::cmdOK, false);
    m_screen.setFocus(Control::cmdNewVelmo);
    if (modeAY) {
        m_screen.setCaption(Control::Text1, QString::number(m_state.correctCount));
        m_screen.setCaption(Control::Text2, QString::number(m_state.wrongCount));
    }
    closeSoundCue();
}

void QuizPlayer::startSoundCue()
{
    const std::optional<QString> cue = soundCueName(m_state.soundFile);
    if (!cue)
        return;
    const QString& name = *cue;
    m_sound.setNotify(false);
    m_sound.setWait(true);
    m_sound.setShareable(false);
    if (name.endsWith(u"wav"))
        m_sound.setDeviceType(QStringLiteral("WaveAudio"));
    if (name.endsWith(u"mid"))
        m_sound.setDeviceType(QStringLiteral("Sequencer"));
    // Names come from Windows files: find the file as the quiz's pictures are found.
    const QString found = resolveQuizPath(name, m_state.fileName, QDir::currentPath());
    m_sound.setFileName(found.isEmpty() ? name : found);
    m_sound.setCommand(QStringLiteral("Open"));
    m_sound.setCommand(QStringLiteral("Play"));
}

void QuizPlayer::closeSoundCue()
{
    m_sound.setCommand(QStringLiteral("close"));
}
