// The line-format question cycle and Confirm.
#include "QuizPlayer.h"

#include "Int16.h"
#include "PathResolver.h"

#include <QDir>

namespace {

bool startsWithHash(const QString& line)
{
    return !line.isEmpty() && line.at(0) == u'#';
}

// The right answer named by a marker line: its last character as a digit, else 0.
qint16 markerDigit(const QString& line)
{
    const QChar last = line.at(line.size() - 1);
    return last >= u'0' && last <= u'9' ? qint16(last.unicode() - u'0') : qint16(0);
}

} // namespace

bool QuizPlayer::loadQuestionPicture(const QString& written)
{
    if (written.isEmpty())
        return m_screen.loadPicture(QString());
    const QString found = resolveQuizPath(written, m_state.fileName, QDir::currentPath());
    return !found.isEmpty() && m_screen.loadPicture(found);
}

void QuizPlayer::lineCycle()
{
    m_screen.setTimerEnabled(false);
    for (int i = 1; i <= 9; ++i)
        m_state.lines[size_t(i)].clear();
    m_markerLine.clear();
    int position = 0;
    bool ended = false;

    clearQuestionArea();

    for (;;) {
        if (m_channel.atEnd()) {
            m_screen.setCaption(Control::lblVelmo, summaryText());
            m_channel.close();
            ended = true;
            break;
        }
        ++position;
        QString& line = m_state.lines[size_t(position)];
        line = m_channel.readText();
        if (position == 1)
            m_screen.setCaption(Control::lblVelmo, QStringLiteral("\r\n") + line);
        if (position == 2 && startsWithHash(line)) {
            line.remove(0, 1);
            if (loadQuestionPicture(line)) {
                const QSize frame = m_screen.frame4Size();
                const QSize picture = m_screen.pictureSize();
                m_screen.movePicture(
                    QPoint(qRound(float(frame.width() - picture.width()) / 2.0f),
                           qRound(float(frame.height() - picture.height()) / 2.0f)));
                m_screen.setVisible(Control::lblTime, false);
                m_screen.setVisible(Control::Picture1, true);
            }
        }
        if (position == 3) {
            m_screen.setCaption(Control::Option1, line);
            m_screen.setVisible(Control::Option1, true);
            m_screen.setEnabled(Control::Option1, true);
        }
        if (position > 4 && startsWithHash(line)) {
            m_state.correctChoice = markerDigit(line);
            m_markerLine = line;
            break;
        }
        if (position >= 4 && position <= 7) {
            const Control option = optionControl(position - 2);
            m_screen.setCaption(option, line);
            m_screen.setVisible(option, true);
            m_screen.setEnabled(option, true);
        }
        if (position >= 9)
            break;
    }

    // A marker at position 5, 6 or 7 leaves the options after the last answer unused.
    if (position >= 5 && position <= 7) {
        for (int i = position - 2; i <= 5; ++i)
            m_screen.setVisible(optionControl(i), false);
    }
    m_screen.setVisible(Control::cmdNewVelmo, false);
    if (!ended) {
        m_screen.setVisible(Control::cmdOK, true);
        m_screen.setEnabled(Control::cmdOK, true);
        // The button that had the focus is gone: the keyboard goes on from Confirm.
        m_screen.setFocus(Control::cmdOK);
    }
    m_state.selectedChoice = 0;
}

void QuizPlayer::cmdOK_Click()
{
    m_state.confirmed = 1;
    if (m_state.selectedChoice == 0) {
        m_screen.messageBox(QStringLiteral("Scegli una risposta!"), MessageIcon::Warning);
        return;
    }
    if (m_state.fileFormat == u"NEW") {
        if (!m_questionJudged)
            OK_NEW();
        return;
    }
    // Confirm is hidden once the answer is judged; a question is judged once whatever
    // reaches this handler afterwards.
    if (m_questionJudged)
        return;
    m_questionJudged = true;
    if (m_state.selectedChoice == m_state.correctChoice) {
        m_screen.setCaption(Control::txtAnswer, QStringLiteral("\r\nESATTO"));
        m_state.correctCount = addInt16(m_state.correctCount, 1);
    } else {
        // Answers 8 and 9 lie beyond the lines: the marker line shows what the block asked
        // for, as it does for a marker naming a hidden answer.
        const int rightLine = m_state.correctChoice + 2;
        const QString rightText =
            rightLine >= int(m_state.lines.size()) ? m_markerLine : m_state.lineOrEmpty(rightLine);
        m_screen.setCaption(Control::txtAnswer, QStringLiteral("\r\n") + rightText);
        m_state.wrongCount = addInt16(m_state.wrongCount, 1);
    }
    m_screen.setVisible(Control::cmdNewVelmo, true);
    m_screen.setEnabled(Control::cmdNewVelmo, true);
    m_screen.setVisible(Control::cmdOK, false);
    // Enter or Space then goes on to the next question, wherever the focus was.
    m_screen.setFocus(Control::cmdNewVelmo);
    m_screen.setCaption(Control::Text1, QString::number(m_state.correctCount));
    m_screen.setCaption(Control::Text2, QString::number(m_state.wrongCount));
}
