// The line-format question cycle and Confirm.
#include "quiz/QuizPlayer.h"

#include "quiz/Int16.h"
#include "quiz/LineBlock.h"
#include "quiz/PathResolver.h"
#include "quiz/QuizFileRules.h"

#include <QDir>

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
    m_markerLine.clear();
    LineBlock block = readLineBlock(m_channel);
    for (int i = 1; i <= kLongestBlock; ++i)
        m_state.lines[size_t(i)] = std::move(block.lines[size_t(i)]);

    clearQuestionArea();

    for (int position = 1; position <= block.size; ++position)
        placeBlockLine(position, m_state.lines[size_t(position)]);
    const bool ended = !block.complete;
    if (ended) {
        showSummary();
        m_channel.close();
    }

    // A marker at position 5, 6 or 7 leaves the options after the last answer unused.
    const int position = block.size;
    if (position >= kFirstMarkerLine && position <= kLastAnswerLine) {
        for (int i = position - kFirstAnswerLine + 1; i <= 5; ++i)
            m_screen.setVisible(optionControl(i), false);
    }
    m_screen.setVisible(Control::cmdNewVelmo, false);
    if (!ended)
        offerConfirm();
    m_state.selectedChoice = 0;
}

// Shows line `position` of a block where it belongs; true when the block ends with it.
bool QuizPlayer::placeBlockLine(int position, QString& line)
{
    if (position == 1)
        m_screen.setCaption(Control::lblVelmo, QStringLiteral("\r\n") + line);
    if (namesPicture(position, line)) {
        line.remove(0, 1);
        showBlockPicture(line);
    }
    if (endsBlock(position, line)) {
        m_state.correctChoice = markerDigit(line);
        m_markerLine = line;
        return true;
    }
    if (position >= kFirstAnswerLine && position <= kLastAnswerLine) {
        const Control option = optionControl(position - kFirstAnswerLine + 1);
        m_screen.setCaption(option, line);
        m_screen.setVisible(option, true);
        m_screen.setEnabled(option, true);
    }
    return position >= kLongestBlock;
}

// A block's picture is centred in Frame4.
void QuizPlayer::showBlockPicture(const QString& written)
{
    if (!loadQuestionPicture(written))
        return;
    const QSize frame = m_screen.frame4Size();
    const QSize picture = m_screen.pictureSize();
    m_screen.movePicture(QPoint(qRound(float(frame.width() - picture.width()) / 2.0f),
                                qRound(float(frame.height() - picture.height()) / 2.0f)));
    m_screen.setVisible(Control::lblTime, false);
    m_screen.setVisible(Control::Picture1, true);
}

void QuizPlayer::cmdOK_Click()
{
    m_state.confirmed = 1;
    if (m_state.selectedChoice == 0) {
        m_screen.messageBox(QStringLiteral("Scegli una risposta!"), MessageIcon::Warning);
        return;
    }
    if (m_state.fileFormat == kRecordFormat) {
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
    offerNextQuestion();
    m_screen.setCaption(Control::Text1, QString::number(m_state.correctCount));
    m_screen.setCaption(Control::Text2, QString::number(m_state.wrongCount));
}
