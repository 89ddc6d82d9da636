/*
 * Judges one question from its values alone and words the warnings in Italian. questionWarnings
 * runs the checks one after another over the same QuestionValues; each appends to one shared list
 * and adds nothing when its rule does not apply, so no check depends on another's result. A
 * warning names a field, not a line: warningLine turns the field into a line of the file
 * afterwards, from the same values. Nothing is kept between calls.
 */
#include "check/QuestionRules.h"

#include "display/Form1Places.h"
#include "quiz/NumericValue.h"
#include "quiz/QuizFileRules.h"

#include <QLocale>

// Hidden options are skipped and leave no gap, so the list's size is the number of visible
// options; checkRightAnswer counts on that.
QStringList QuestionValues::shownAnswers() const
{
    QStringList list;
    for (size_t i = 0; i < answers.size(); ++i) {
        if (shown[i])
            list << answers[i];
    }
    return list;
}

QSize pictureRoom(QuestionFormat format)
{
    if (format == QuestionFormat::Line)
        return kPictureFramePlace.size();
    // A record's picture starts at the corner, so what lies left of it and above it is lost: a
    // corner at (10, 20) would leave a room 10 narrower and 20 lower than the frame.
    return kPictureFramePlace.size() - QSize(kRecordPictureCorner.x(), kRecordPictureCorner.y());
}

namespace {

void checkMode(const QuestionValues& q, QList<QuestionWarning>& found)
{
    if (q.format != QuestionFormat::Record || isJudgeMode(q.modeWritten))
        return;
    // Until a record sets a known mode there is none, and answers are not judged.
    const QString outcome = q.mode ? QStringLiteral("resta quello della domanda precedente")
                                   : QStringLiteral("nessuna domanda prima ne ha scelto uno, "
                                                    "così la risposta non sarà giudicata");
    found.append({QuestionField::Mode,
                  QStringLiteral("modo di correzione \"%1\" sconosciuto (A, N o Y): %2")
                      .arg(q.modeWritten, outcome),
                  Warn::UnknownMode});
}

void checkRightAnswer(const QuestionValues& q, QList<QuestionWarning>& found)
{
    if (!q.marked)
        return;
    const qsizetype shown = q.shownAnswers().size();
    // Numbers count from 1: with three options shown, 1 to 3 pass while 0 and 4 are warned about;
    // with none shown, every number is.
    if (q.correct < 1 || q.correct > shown)
        found.append({QuestionField::RightAnswer,
                      QStringLiteral("la risposta esatta %1 non è tra le %2 risposte mostrate")
                          .arg(q.correct)
                          .arg(shown),
                      Warn::CorrectNotShown});
}

// A picture larger than the part of Frame4 it can show in: a line-format picture is centred
// and shows its middle, a record's stands at a corner and shows its top-left part.
void checkPictureSize(const QuestionValues& q, QList<QuestionWarning>& found)
{
    // checkQuestion gives no size for a picture that has a problem, so such a picture is not
    // compared here.
    if (!q.picture || !q.pictureSize || q.pictureSize->isEmpty())
        return;
    const bool centred = q.format == QuestionFormat::Line;
    const QSize place = pictureRoom(q.format);
    const QSize size = *q.pictureSize;
    if (size.width() <= place.width() && size.height() <= place.height())
        return;
    // The picture's name goes in with the last arg call, so a % sign in it is not taken for a
    // place marker by a later one.
    found.append({QuestionField::Picture,
                  QStringLiteral("immagine più grande del suo riquadro (%1 x %2 pixel, il riquadro "
                                 "%3 x %4): se ne vedrà solo %5: %6")
                      .arg(size.width())
                      .arg(size.height())
                      .arg(place.width())
                      .arg(place.height())
                      .arg(centred ? QStringLiteral("la parte centrale")
                                   : QStringLiteral("la parte in alto a sinistra"),
                           *q.picture),
                  Warn::PictureTooLarge});
}

// The longest wait that can be meant in class.
constexpr double kLongestMeantWait = 3600;

// A timed wait the player will not keep as meant. It waits the time given and one second
// more: at once for -1 second or less, under two seconds for less than one.
std::optional<QString> oddTime(double seconds, bool picture)
{
    const QString given = formatNumber(seconds, QLocale::c());
    const QString what = picture
                             ? QStringLiteral("il tempo dell'immagine è %1 secondi").arg(given)
                             : QStringLiteral("il tempo per rispondere è %1 secondi").arg(given);
    // The tests run from the shortest wait up and the first that holds decides. For -1 the sum is
    // 0 and nothing is waited; -0.5 goes on to the next test, which gives 0.5 seconds.
    if (seconds + 1 <= 0)
        return what + (picture ? QStringLiteral(": l'immagine sparisce subito")
                               : QStringLiteral(": il tempo scade subito e la risposta è "
                                                "contata sbagliata"));
    if (seconds < 1) {
        // A time of 0 gives exactly 1 and takes the singular; 0.5 gives 1.5 seconds.
        const double wait = seconds + 1;
        const QString length =
            wait == 1 ? QStringLiteral("1 secondo")
                      : QStringLiteral("%1 secondi").arg(formatNumber(wait, QLocale::c()));
        return what + (picture ? QStringLiteral(": l'immagine resta solo %1").arg(length)
                               : QStringLiteral(": resta solo %1 per rispondere").arg(length));
    }
    // Exactly 3600 passes, so times from 1 to 3600 give no warning.
    if (seconds > kLongestMeantWait)
        return what + (picture ? QStringLiteral(", più di un'ora: le risposte compariranno solo "
                                                "dopo")
                               : QStringLiteral(", più di un'ora: in pratica non c'è limite"));
    return std::nullopt;
}

void checkTimes(const QuestionValues& q, QList<QuestionWarning>& found)
{
    // Without a picture its time has no effect, so the value is not judged as well: one warning
    // about the picture's time, not two.
    if (q.pictureTimed && !q.picture)
        found.append({QuestionField::PictureTime,
                      QStringLiteral("immagine a tempo senza immagine: il tempo non viene "
                                     "applicato"),
                      Warn::TimedNoPicture});
    else if (q.pictureTimed)
        if (std::optional<QString> odd = oddTime(q.pictureSeconds, true))
            found.append({QuestionField::PictureTime, *odd, Warn::OddTime});
    if (q.answerTimed)
        if (std::optional<QString> odd = oddTime(q.answerSeconds, false))
            found.append({QuestionField::AnswerTime, *odd, Warn::OddTime});
}

} // namespace

QList<QuestionWarning> questionWarnings(const QuestionValues& q)
{
    QList<QuestionWarning> found;
    checkMode(q, found);
    checkRightAnswer(q, found);
    checkPictureSize(q, found);
    checkTimes(q, found);
    return found;
}

int warningLine(const QuestionValues& q, const QuestionWarning& w)
{
    int line = 0;
    switch (w.field) {
    case QuestionField::Picture:
        line = q.pictureLine;
        break;
    case QuestionField::Answer:
        // Answers are numbered from 1 and the array from 0: answer 3 reads answerLines[2]. The
        // range is tested first because w.answer is 0 unless it was set.
        if (w.answer >= 1 && w.answer <= int(q.answerLines.size()))
            line = q.answerLines[size_t(w.answer - 1)];
        break;
    case QuestionField::RightAnswer:
        line = q.markerLine;
        break;
    case QuestionField::Question:
    case QuestionField::Sound:
    case QuestionField::Mode:
    case QuestionField::PictureTime:
    case QuestionField::AnswerTime:
        break;
    }
    // Lines count from 1, so 0 means that no line is known for the field and the question's own
    // line stands in, as for a record's picture, whose pictureLine stays 0.
    return line > 0 ? line : q.line;
}
