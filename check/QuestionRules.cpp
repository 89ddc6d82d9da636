#include "check/QuestionRules.h"

#include "quiz/QuizFileRules.h"

QStringList QuestionValues::shownAnswers() const
{
    QStringList list;
    for (size_t i = 0; i < answers.size(); ++i) {
        if (shown[i])
            list << answers[i];
    }
    return list;
}

namespace {

void checkMode(const QuestionValues& q, QList<QuestionWarning>& found)
{
    if (q.format == QuestionFormat::Record && !isJudgeMode(q.modeWritten))
        found.append({QuestionField::Mode,
                      QStringLiteral("modo di correzione \"%1\" sconosciuto (A, N o Y): "
                                     "resta quello della domanda precedente")
                          .arg(q.modeWritten),
                      Warn::UnknownMode});
}

void checkRightAnswer(const QuestionValues& q, QList<QuestionWarning>& found)
{
    if (!q.marked) {
        found.append({QuestionField::Question,
                      QStringLiteral("nessuna riga con \"#\" e il numero della risposta esatta "
                                     "entro nove righe: resta la risposta esatta della domanda "
                                     "precedente (%1)")
                          .arg(q.correct),
                      Warn::NoMarker});
        return;
    }
    const qsizetype shown = q.shownAnswers().size();
    if (q.correct < 1 || q.correct > shown)
        found.append({QuestionField::RightAnswer,
                      QStringLiteral("la risposta esatta %1 non è tra le %2 risposte mostrate")
                          .arg(q.correct)
                          .arg(shown),
                      Warn::CorrectNotShown});
}

void checkTimes(const QuestionValues& q, QList<QuestionWarning>& found)
{
    if (q.pictureTimed && !q.picture)
        found.append({QuestionField::PictureTime,
                      QStringLiteral("immagine a tempo senza immagine: il tempo non viene "
                                     "applicato"),
                      Warn::TimedNoPicture});
}

} // namespace

QList<QuestionWarning> questionWarnings(const QuestionValues& q)
{
    QList<QuestionWarning> found;
    checkMode(q, found);
    checkRightAnswer(q, found);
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
    return line > 0 ? line : q.line;
}
