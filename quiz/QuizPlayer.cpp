#include "QuizPlayer.h"

#include "Int16.h"

#include <cmath>

const QString QuizPlayer::kFilters = QStringLiteral(
    "Tutti i file (*.*)|*.*|File di testo(*.txt)|*.txt|File VELMO (*.vlm)|*.vlm");
const QString QuizPlayer::kTitle = QStringLiteral("VELMO");

QuizPlayer::QuizPlayer(QuizScreen& screen, SoundControl& sound)
    : m_screen(screen)
    , m_sound(sound)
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

void QuizPlayer::Command1_Click()
{
    mnuApri_Click();
}

void QuizPlayer::mnuEsci_Click()
{
    m_channel.close();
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
    m_screen.setVisible(Control::Command1, false);
    const bool interruptsWait = m_waits > 0;
    // A quiz in progress ends here: its channel, its sound and any wait it is in.
    m_channel.close();
    closeSoundCue();
    ++m_run;
    // The countdown of an interrupted wait would otherwise stay on over the next quiz.
    m_screen.setCaption(Control::lblTime, QString());
    m_screen.setVisible(Control::lblTime, false);
    m_state.questionNumber = 0;
    m_state.recordNumber = 0;

    if (const auto chosen = m_screen.chooseFile(kFilters, 3, m_dialogFileName))
        m_dialogFileName = *chosen;
    m_state.fileName = m_dialogFileName;
    if (!openQuiz(m_state.fileName) && interruptsWait) {
        // The question that was being set up stops half-way: leave an empty quiz area
        // rather than a question that can no longer go on.
        clearQuestionArea();
        m_screen.setVisible(Control::cmdOK, false);
        m_screen.setVisible(Control::cmdNewVelmo, false);
    }
}

bool QuizPlayer::openQuiz(const QString& fileName)
{
    m_state.fileName = fileName;
    // No name, a file that cannot be read or one without a first item: nothing is opened
    // and the window stays as it is.
    if (!Velmo_version())
        return false;
    if (!m_channel.open(m_state.fileName))
        return false;
    cl_opt();
    m_screen.setVisible(Control::Picture1, false);
    m_screen.setVisible(Control::cmdNewVelmo, true);
    m_screen.setVisible(Control::cmdOK, false);
    m_state.correctCount = 0;
    m_state.wrongCount = 0;
    m_screen.setCaption(Control::Text1, QString());
    m_screen.setCaption(Control::Text2, QString());
    m_screen.setCaption(Control::lblVelmo, QString());
    cmdNewVelmo_Click();
    return true;
}

bool QuizPlayer::Velmo_version()
{
    m_channel.close();
    if (!m_channel.open(m_state.fileName))
        return false;
    bool ok = false;
    const QString first = m_channel.readText(&ok);
    m_channel.close();
    if (!ok)
        return false;
    m_state.fileFormat = first.size() == 1 ? QStringLiteral("NEW") : QStringLiteral("OLD");
    return true;
}

void QuizPlayer::cmdNewVelmo_Click()
{
    m_state.confirmed = 0;
    m_questionJudged = false;
    if (m_state.fileFormat == u"NEW") {
        m_channel.close();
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
                          "PERCENTUALE DI RISPOSTE ESATTE: ")
        + QString::number(qint64(shown)) + QStringLiteral("%.");
}
