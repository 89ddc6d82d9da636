// The record-format question cycle: finding the next question, showing it with its picture
// and sound, the timed waits and judging.
#include "quiz/QuizPlayer.h"

#include "quiz/Int16.h"
#include "quiz/NumericValue.h"
#include "quiz/PathResolver.h"
#include "quiz/QuizFile.h"
#include "quiz/QuizFileRules.h"
#include "quiz/RecordFormat.h"

#include <QDir>

#include <optional>

void QuizPlayer::New_version()
{
    const quint64 run = m_run;
    const bool found = findNextRecord();
    if (m_run != run)
        return;
    if (!found)
        endRecordQuiz();
    else if (!showRecordQuestion(run))
        return;
    // At the end too: the options the last record hid stay hidden.
    hideAbsentOptions();
    m_screen.setVisible(Control::cmdNewVelmo, false);
    if (found && !offerRecordAnswer(run))
        return;
    m_state.selectedChoice = 0;
}

// Makes the next question that can be read the current one, parsed into the state. False at
// the end of the quiz, or when the quiz file can no longer be read; the file is closed then.
bool QuizPlayer::findNextRecord()
{
    if (!indexRecordFile()) {
        // The file was moved, deleted or locked since the quiz was opened: the quiz ends here,
        // and the summary that follows counts the questions answered so far.
        const QString name = quizFileName(m_state.fileName);
        const QString why = quizFileStamp(m_state.fileName).exists
                                ? QStringLiteral("Il file del quiz «%1» non si può più leggere.")
                                : QStringLiteral("Il file del quiz «%1» non c'è più: è stato "
                                                 "spostato o cancellato.");
        m_screen.messageBox(why.arg(name) + QStringLiteral(" Il quiz finisce qui, prima "
                                                           "dell'ultima domanda."),
                            MessageIcon::Warning);
        return false;
    }
    const bool found = nextReadableRecord(m_recordFile->records);
    if (!found)
        closeQuizFile();
    return found;
}

// Makes m_recordFile the records of the quiz file as it is now. The text read when the quiz was
// opened is indexed for the first question and kept; before each later question one look at
// the file's size and modification time tells whether it changed, and only then is it read and
// indexed again. False when the file can no longer be read. A quiz given as bytes is played from
// its held text alone.
bool QuizPlayer::indexRecordFile()
{
    if (m_recordFile && (m_held || quizFileStamp(m_state.fileName) == m_recordFile->stamp))
        return true;
    m_recordFile.reset();
    if (!m_channel.isOpen() && m_held) {
        m_channel.openText(m_held->text, m_held->encoding);
    } else if (!m_channel.isOpen()) {
        m_fileStamp = quizFileStamp(m_state.fileName);
        if (!m_channel.open(m_state.fileName))
            return false;
    }
    // The text is shared, not copied, and then lives on only in m_recordFile.
    m_recordFile.emplace(m_channel, m_fileStamp);
    m_channel.close();
    m_recordFile->records.readAll();
    return true;
}

// Looks for the next question that can be read, from the one after questionNumber, and parses
// it into the state. Records that cannot be read are skipped, with one message for each run of
// them. False at the end of the quiz: no record of the next number, or the last number reached.
bool QuizPlayer::nextReadableRecord(RecordIndex& records)
{
    std::optional<SkippedRecord> first;
    std::optional<SkippedRecord> last;
    bool found = false;
    while (!found && m_state.questionNumber < kLastQuestionNumber) {
        m_state.questionNumber = addInt16(m_state.questionNumber, 1);
        const std::optional<RecordPair> pair = records.find(m_state.questionNumber);
        if (!pair)
            break;
        m_state.recordNumber = m_state.questionNumber;
        QString problem;
        found = readRecord(*pair, &problem);
        if (!found) {
            last = SkippedRecord{m_state.questionNumber, pair->line, problem};
            if (!first)
                first = last;
        }
    }
    // Records that cannot be read whole are skipped, and the quiz goes on.
    if (first)
        reportSkippedRecords(*first, *last);
    return found;
}

bool QuizPlayer::readRecord(const RecordPair& pair, QString* problem)
{
    if (!pair.haveText) {
        *problem = QStringLiteral("manca il testo della domanda");
        return false;
    }
    m_state.recordText = QuizValue::fromText(pair.text.toString());
    return lettura(problem);
}

bool QuizPlayer::lettura(QString* problem)
{
    return parseRecordText(m_state, problem);
}

void QuizPlayer::reportSkippedRecords(const SkippedRecord& first, const SkippedRecord& last)
{
    if (first.number == last.number) {
        m_screen.messageBox(QStringLiteral("La domanda %1 (riga %2) non si può leggere: %3. "
                                           "La domanda viene saltata.")
                                .arg(first.number)
                                .arg(first.line)
                                .arg(first.problem),
                            MessageIcon::Warning);
        return;
    }
    m_screen.messageBox(QStringLiteral("Le domande da %1 a %2 (righe %3-%4) non si possono "
                                       "leggere e vengono saltate.")
                            .arg(first.number)
                            .arg(last.number)
                            .arg(first.line)
                            .arg(last.line),
                        MessageIcon::Warning);
}

void QuizPlayer::endRecordQuiz()
{
    showSummary();
    reset();
}

void QuizPlayer::reset()
{
    m_state.questionNumber = 0;
    cl_opt();
}

// Shows the question found: its text, its sound, its picture with the timed exposure, its
// answers. False when the exposure ended because another quiz was opened or the program ends.
bool QuizPlayer::showRecordQuestion(quint64 run)
{
    if (m_state.pictureTimed.is(kYes))
        m_screen.setTimerEnabled(true);
    clearQuestionArea();

    m_screen.setCaption(Control::lblVelmo, QStringLiteral("\r\n") + m_state.lines[1]);
    startSoundCue();
    if (!showRecordPicture(run))
        return false;

    for (int i = 1; i <= 5; ++i) {
        m_screen.setCaption(optionControl(i), m_state.lines[size_t(i) + 2]);
        m_screen.setEnabled(optionControl(i), true);
    }
    return true;
}

bool QuizPlayer::showRecordPicture(quint64 run)
{
    // A picture that does not load skips the rest of the picture step, exposure included.
    const std::optional<QString> picture = recordFileField(m_state.lines[2]);
    if (!picture || !loadQuestionPicture(*picture))
        return true;
    // A line-format question may have centred Picture1 anywhere in Frame4.
    m_screen.movePicture(m_screen.picturePlace());
    m_screen.setVisible(Control::Picture1, true);
    if (!m_state.pictureTimed.is(kYes))
        return true;

    m_screen.setTimerEnabled(true);
    m_state.elapsedSeconds = 0;
    counter();
    if (m_run != run)
        return false;
    m_screen.setVisible(Control::lblTime, false);
    m_screen.setVisible(Control::Picture1, false);
    m_screen.setTimerEnabled(false);
    return true;
}

void QuizPlayer::hideAbsentOptions()
{
    for (int i = shownAnswerCount(m_state) + 1; i <= 5; ++i)
        m_screen.setVisible(optionControl(i), false);
}

// Offers Confirm and runs the timed answer. False when the wait ended because another quiz
// was opened or the program ends.
bool QuizPlayer::offerRecordAnswer(quint64 run)
{
    offerConfirm();
    if (m_state.answerTimed != kYes)
        return true;

    m_screen.setTimerEnabled(true);
    m_state.timeLimit = m_state.answerTime;
    m_state.elapsedSeconds = 0;
    m_state.autoConfirm = 1;
    counter();
    if (m_run != run)
        return false;
    // Confirm may have judged the answer inside the wait already.
    if (!m_questionJudged && m_state.selectedChoice != 0)
        OK_NEW();
    return true;
}

void QuizPlayer::counter()
{
    const quint64 run = m_run;
    m_state.elapsedSeconds = 0;
    m_screen.setCaption(Control::lblTime, QString::number(m_state.elapsedSeconds));
    m_screen.setVisible(Control::lblTime, true);
    m_state.selectedChoice = 0;
    const double length = waitTime() + 1;
    const double deadline = m_screen.now() + length;

    for (;;) {
        if (!(m_screen.now() < deadline)) {
            if (m_state.answerTimed == kYes && m_state.autoConfirm == 1) {
                m_state.selectedChoice = kTimedOutChoice;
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

double QuizPlayer::waitTime() const
{
    return m_state.timeLimit.toNumber() * m_timeFactor;
}

void QuizPlayer::Timer1_Timer()
{
    m_screen.setCaption(Control::lblTime, formatNumber(waitTime() - m_state.elapsedSeconds));
    m_state.elapsedSeconds = addInt16(m_state.elapsedSeconds, 1);
}

void QuizPlayer::OK_NEW()
{
    m_questionJudged = true;
    m_screen.setTimerEnabled(false);
    m_screen.setCaption(Control::lblTime, QString());
    m_screen.setVisible(Control::lblTime, false);

    const QuizValue& mode = m_state.judgeMode;
    const bool modeAY = mode.is(kJudgeShowsRight) || mode.is(kJudgeSaysWrong);
    const bool right = m_state.selectedChoice == m_state.correctChoice;
    if (m_state.selectedChoice == kTimedOutChoice) {
        m_screen.setCaption(Control::txtAnswer, QStringLiteral("\r\nIL TEMPO E' SCADUTO"));
        m_state.wrongCount = addInt16(m_state.wrongCount, 1);
    } else if (!isAnswerJudged(m_state)) {
        // A question that is not judged, or no mode yet: no text and no count.
    } else if (modeAY && right) {
        m_screen.setCaption(Control::txtAnswer, QStringLiteral("\r\nRISPOSTA ESATTA"));
        m_state.correctCount = addInt16(m_state.correctCount, 1);
    } else if (mode.is(kJudgeShowsRight)) {
        // A right-answer number outside the answers can point outside the lines: no text.
        m_screen.setCaption(Control::txtAnswer, QStringLiteral("\r\n") +
                                                    m_state.lineOrEmpty(m_state.correctChoice + 2));
        m_state.wrongCount = addInt16(m_state.wrongCount, 1);
    } else if (mode.is(kJudgeSaysWrong)) {
        m_screen.setCaption(Control::txtAnswer, QStringLiteral("\r\nRISPOSTA ERRATA!"));
        m_state.wrongCount = addInt16(m_state.wrongCount, 1);
    } else if (mode.is(kJudgeCountsOnly)) {
        if (right)
            m_state.correctCount = addInt16(m_state.correctCount, 1);
        else
            m_state.wrongCount = addInt16(m_state.wrongCount, 1);
    }

    offerNextQuestion();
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
