// The record-format question cycle: record search, set-up, timed waits and judging.
#include "QuizPlayer.h"

#include "Int16.h"
#include "NumericValue.h"
#include "PathResolver.h"
#include "RecordFormat.h"

#include <QDir>
#include <QScopeGuard>

namespace {

const QString kFortyBlanks(40, u' ');

QString withoutTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

} // namespace

// Reads number/text pairs from the top until the pair numbered questionNumber. A pair whose
// text is missing at the end of the file is found but unreadable: *badLine gets its line.
bool QuizPlayer::searchRecord(int* badLine)
{
    *badLine = 0;
    while (!m_channel.atEnd()) {
        const RecordPair pair = readRecordPair(m_channel);
        // A number beyond the 16-bit range names no question.
        const auto number = roundToInt16(pair.number);
        if (!number)
            continue;
        m_state.recordNumber = *number;
        if (m_state.recordNumber != m_state.questionNumber)
            continue;
        if (!pair.haveText) {
            *badLine = pair.line;
            return true;
        }
        m_state.recordText = QuizValue::fromText(pair.text.toString());
        m_recordLine = pair.line;
        return true;
    }
    return false;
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

    for (;;) {
        bool found = false;
        const bool open = m_channel.open(m_state.fileName);
        if (!open) {
            // The file was moved or deleted since the quiz was opened: the quiz ends here.
            m_screen.messageBox(QStringLiteral("Il file del quiz non si può più aprire: %1")
                                    .arg(m_state.fileName),
                                MessageIcon::Warning);
            if (m_run != run)
                return;
        }
        if (open && m_state.questionNumber < 32767) {
            m_state.questionNumber = addInt16(m_state.questionNumber, 1);
            int badLine = 0;
            found = searchRecord(&badLine);
            QString problem;
            if (found && badLine > 0)
                problem = QStringLiteral("manca il testo della domanda");
            if (found && problem.isEmpty() && !lettura(&problem))
                badLine = m_recordLine;
            if (found && !problem.isEmpty()) {
                // A record that cannot be read whole is skipped, and the quiz goes on.
                m_channel.close();
                m_screen.messageBox(QStringLiteral("La domanda %1 (riga %2) non si può leggere: "
                                                   "%3. La domanda viene saltata.")
                                        .arg(m_state.questionNumber)
                                        .arg(badLine)
                                        .arg(problem),
                                    MessageIcon::Warning);
                if (m_run != run)
                    return;
                continue;
            }
        }
        if (!found) {
            m_screen.setCaption(Control::lblVelmo, summaryText());
            m_channel.close();
            ended = true;
            reset();
        }
        break;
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
    ++m_waits;
    const auto waitEnded = qScopeGuard([this] { --m_waits; });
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
