#include "quiz/QuizPlayer.h"

#include "quiz/Int16.h"
#include "quiz/QuizFile.h"
#include "quiz/QuizFileRules.h"

#include <cmath>

const QString QuizPlayer::kFilters =
    QStringLiteral("Tutti i file (*.*)|*.*|File di testo(*.txt)|*.txt|File VELMO (*.vlm)|*.vlm");
const QString QuizPlayer::kTitle = QStringLiteral("VELMO");

QuizPlayer::QuizPlayer(QuizScreen& screen, SoundControl& sound) : m_screen(screen), m_sound(sound)
{
}

void QuizPlayer::Form_Load()
{
    m_screen.setVisible(Control::lblTime, false);
    m_screen.setVisible(Control::cmdNewVelmo, false);
    m_screen.setTimerEnabled(true);
}

void QuizPlayer::Option_Click(int number)
{
    if (number >= 1 && number <= 5)
        m_state.selectedChoice = qint16(number);
}

void QuizPlayer::cl_opt()
{
    for (int i = 1; i <= 5; ++i) {
        const Control option = optionControl(i);
        m_screen.setChecked(option, false);
        m_screen.setEnabled(option, false);
        m_screen.setCaption(option, QString());
    }
}

void QuizPlayer::set_opt()
{
    for (int i = 5; i >= 1; --i)
        m_screen.setEnabled(optionControl(i), true);
}

void QuizPlayer::clearQuestionArea()
{
    m_screen.setCaption(Control::txtAnswer, QString());
    m_screen.setCaption(Control::lblVelmo, QString());
    for (int i = 1; i <= 5; ++i)
        m_screen.setCaption(optionControl(i), QString());
    for (int i = 3; i <= 5; ++i)
        m_screen.setVisible(optionControl(i), true);
    m_screen.setVisible(Control::Picture1, false);
    cl_opt();
    m_screen.setEnabled(Control::cmdOK, false);
    m_screen.setEnabled(Control::cmdNewVelmo, false);
}

void QuizPlayer::offerConfirm()
{
    m_screen.setVisible(Control::cmdOK, true);
    m_screen.setEnabled(Control::cmdOK, true);
    // The button that had the focus is gone: the keyboard goes on from the first answer, and a
    // screen reader reads the new answers from there. Option1 and Option2 are never hidden.
    m_screen.setFocus(optionControl(1));
}

void QuizPlayer::offerNextQuestion()
{
    m_screen.setVisible(Control::cmdNewVelmo, true);
    m_screen.setEnabled(Control::cmdNewVelmo, true);
    m_screen.setVisible(Control::cmdOK, false);
    // Enter or Space then goes on to the next question, wherever the focus was.
    m_screen.setFocus(Control::cmdNewVelmo);
}

void QuizPlayer::showSummary()
{
    m_screen.setCaption(Control::lblVelmo, summaryText());
    // Nothing is left to press, and the button that had the focus goes: the summary takes it
    // (out of the reach of Tab and clicks), so that a screen reader reads it.
    m_screen.setFocus(Control::lblVelmo);
}

void QuizPlayer::Command1_Click()
{
    mnuApri_Click();
}

void QuizPlayer::closeQuizFile()
{
    m_recordFile.reset();
    m_channel.close();
}

void QuizPlayer::mnuEsci_Click()
{
    closeQuizFile();
    closeSoundCue();
    m_ending = true;
    ++m_run;
}

void QuizPlayer::windowClosed()
{
    mnuEsci_Click();
}

void QuizPlayer::mnuApri_Click()
{
    endQuizInProgress();
    // A cancelled dialog reports the name chosen last, so that quiz starts again.
    if (const auto chosen = m_screen.chooseFile(kFilters, 3, m_dialogFileName))
        m_dialogFileName = *chosen;
    openQuiz(m_dialogFileName);
}

bool QuizPlayer::openChosenFile(const QString& fileName)
{
    endQuizInProgress();
    m_dialogFileName = fileName;
    return openQuiz(fileName);
}

bool QuizPlayer::openAtStart(const QString& fileName)
{
    // The name is remembered as a choice in the dialog is, also when the file cannot be opened:
    // the dialog then opens in its folder.
    m_dialogFileName = fileName;
    QuizFileRead read = readQuizFile(fileName);
    if (read.problem != QuizFileProblem::None) {
        // Nothing was changed yet: the start window stays, its button and picture included.
        m_screen.messageBox(quizFileProblemText(read, quizFileName(fileName)),
                            MessageIcon::Warning);
        return false;
    }
    endQuizInProgress();
    m_held.reset();
    m_channel.openText(std::move(read.text), read.encoding);
    startQuiz(fileName);
    return true;
}

bool QuizPlayer::playQuizBytes(const QByteArray& bytes, const QString& fileName)
{
    endQuizInProgress();
    m_held.reset();
    m_state.fileName = fileName;
    QuizFileRead read = readQuizBytes(bytes);
    if (read.problem != QuizFileProblem::None) {
        const QString name =
            fileName.isEmpty() ? QStringLiteral("senza nome") : quizFileName(fileName);
        openFailed(quizFileProblemText(read, name));
        return false;
    }
    m_held = HeldText{read.text, read.encoding};
    m_channel.openText(std::move(read.text), read.encoding);
    beginQuiz(fileName, QuizFileStamp{});
    return true;
}

void QuizPlayer::endQuizInProgress()
{
    m_screen.setVisible(Control::Command1, false);
    // A quiz in progress ends here: its channel, its sound and any wait it is in.
    closeQuizFile();
    closeSoundCue();
    ++m_run;
    // The countdown of an interrupted wait would otherwise stay on over the next quiz.
    m_screen.setCaption(Control::lblTime, QString());
    m_screen.setVisible(Control::lblTime, false);
    m_state.questionNumber = 0;
    m_state.recordNumber = 0;
}

bool QuizPlayer::openQuiz(const QString& fileName)
{
    m_state.fileName = fileName;
    m_held.reset();
    // Cancelled before any file was ever chosen: nothing was asked for, nothing changes.
    if (fileName.isEmpty())
        return false;
    m_recordFile.reset();
    // Taken before the read: a change made while the file is read shows at the next question.
    const QuizFileStamp stamp = quizFileStamp(fileName);
    const QuizFileRead read = m_channel.openQuizFile(fileName);
    if (read.problem != QuizFileProblem::None) {
        closeQuizFile();
        openFailed(quizFileProblemText(read, quizFileName(fileName)));
        return false;
    }
    beginQuiz(fileName, stamp);
    return true;
}

void QuizPlayer::startQuiz(const QString& fileName)
{
    m_held.reset();
    beginQuiz(fileName, quizFileStamp(fileName));
}

void QuizPlayer::beginQuiz(const QString& fileName, const QuizFileStamp& stamp)
{
    m_state.fileName = fileName;
    m_recordFile.reset();
    m_fileStamp = stamp;
    Velmo_version();
    cl_opt();
    m_screen.setVisible(Control::Picture1, false);
    m_screen.setVisible(Control::cmdNewVelmo, true);
    m_screen.setVisible(Control::cmdOK, false);
    m_state.correctCount = 0;
    m_state.wrongCount = 0;
    m_screen.setCaption(Control::Text1, QString());
    m_screen.setCaption(Control::Text2, QString());
    m_screen.setCaption(Control::lblVelmo, QString());
    // The first question is read from the text read here: the file is read once on opening.
    cmdNewVelmo_Click();
}

void QuizPlayer::openFailed(const QString& message)
{
    // No quiz is open any more: nothing of the one before may stay to be answered, judged or
    // summed up, also when the open interrupted a question half set up.
    m_state.fileFormat.clear();
    clearQuestionArea();
    m_screen.setVisible(Control::cmdOK, false);
    m_screen.setVisible(Control::cmdNewVelmo, false);
    m_state.correctCount = 0;
    m_state.wrongCount = 0;
    m_screen.setCaption(Control::Text1, QString());
    m_screen.setCaption(Control::Text2, QString());
    m_screen.messageBox(message, MessageIcon::Warning);
}

void QuizPlayer::Velmo_version()
{
    m_state.fileFormat = quizFormat(m_channel).toString();
}

void QuizPlayer::cmdNewVelmo_Click()
{
    m_state.confirmed = 0;
    m_questionJudged = false;
    if (m_state.fileFormat == kRecordFormat) {
        New_version();
        return;
    }
    lineCycle();
}

QString QuizPlayer::summaryText() const
{
    // The total is formed without a 16-bit limit, so huge tallies still give a true figure.
    const int total = int(m_state.correctCount) + int(m_state.wrongCount);
    double shown = 0;
    if (total > 0) {
        const double ratio = double(m_state.correctCount) / double(total);
        shown = std::floor(ratio * 100.0);
    }
    return QStringLiteral("\r\nLE DOMANDE DI QUESTO QUIZ SONO TERMINATE. \n\r"
                          "PERCENTUALE DI RISPOSTE ESATTE: ") +
           QString::number(qint64(shown)) + QStringLiteral("%.");
}
