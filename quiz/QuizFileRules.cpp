/*
 * Small tests on the items and lines of a quiz file that keep no state; only quizFormat touches a
 * channel, which it rewinds after reading one item.
 */
#include "quiz/QuizFileRules.h"

#include "quiz/QuizChannel.h"

QStringView quizFormat(QuizChannel& channel)
{
    const QStringView first = channel.readItem();
    const bool record = first.size() == 1;
    channel.rewind();
    return record ? kRecordFormat : kLineFormat;
}

bool isJudgeMode(QStringView letter)
{
    return letter == kJudgeShowsRight || letter == kJudgeSaysWrong || letter == kJudgeCountsOnly;
}

namespace {

bool isMarked(QStringView line)
{
    return line.startsWith(kLineMark);
}

} // namespace

bool namesPicture(int position, QStringView line)
{
    return position == kPictureLine && isMarked(line);
}

bool endsBlock(int position, QStringView line)
{
    return position >= kFirstMarkerLine && isMarked(line);
}

qint16 markerDigit(QStringView line)
{
    const QChar last = line.isEmpty() ? QChar() : line.back();
    // An empty line gives a null character, which fails the range test: "#3" gives 3, "#x" and ""
    // give 0.
    return last >= u'0' && last <= u'9' ? qint16(last.unicode() - u'0') : qint16(0);
}

QString withoutTrailingBlanks(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}
