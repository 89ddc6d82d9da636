// Whether the texts of a question show whole in their places in the window.
#include "check/QuestionRules.h"

#include "display/CaptionText.h"
#include "display/Form1Places.h"
#include "display/TextFit.h"
#include "quiz/QuizFileRules.h"

namespace {

// A warning when a caption does not show whole at its normal size: the window draws it
// smaller, or cuts it. The counts leave out the empty line the window puts before some texts.
// `what` names the text; it is asked only for a warning.
template <typename What>
std::optional<QuestionWarning> fitWarning(const What& what, const QString& where,
                                          const QString& caption, bool bold, QuickFit* measure,
                                          QSize size, bool blankFirst)
{
    const QString text = shownCaption(caption).text;
    if (measure && measure->fitsWhole(text, size))
        return std::nullopt;
    const QFont font = measure ? measure->font() : windowFont(bold);
    const TextFit fit = fitText(text, font, size, true);
    if (fit.pointSize == font.pointSizeF() && !fit.cut)
        return std::nullopt;
    const QString outcome =
        fit.cut ? QStringLiteral("sarà tagliata") : QStringLiteral("sarà scritta più piccola");
    // The whole text at its normal size, however many lines it takes.
    const TextFit whole = fitText(text, font, {size.width(), 1 << 20}, true);
    if (whole.pointSize != font.pointSizeF())
        return QuestionWarning{
            QuestionField::Question,
            QStringLiteral("%1 non entra %2: una parola è più larga del riquadro (%3)")
                .arg(what(), where, outcome),
            Warn::WordTooWide};
    const int blank = blankFirst ? 1 : 0;
    return QuestionWarning{QuestionField::Question,
                           QStringLiteral("%1 non entra %2: %3 righe, ne stanno %4 (%5)")
                               .arg(what(), where)
                               .arg(whole.linesNeeded - blank)
                               .arg(qMax(1, size.height() / whole.lineHeight) - blank)
                               .arg(outcome),
                           Warn::TooManyLines};
}

void addTo(QList<QuestionWarning>& found, std::optional<QuestionWarning> w, QuestionField field,
           int answer = 0)
{
    if (!w)
        return;
    w->field = field;
    w->answer = answer;
    found.append(std::move(*w));
}

// The warnings of fitWarnings; with measures, a text that surely fits is not laid out.
QList<QuestionWarning> fitWarningsOf(const QuestionValues& q, WindowTextMeasures* measures)
{
    QList<QuestionWarning> found;
    const QString itsPlace = QStringLiteral("nel suo riquadro");
    // The window puts an empty line before the question and before the correction.
    addTo(found,
          fitWarning([&q] { return QStringLiteral("la domanda %1").arg(q.number); }, itsPlace,
                     QStringLiteral("\n") + q.question, true, measures ? &measures->bold : nullptr,
                     questionTextSize(), true),
          QuestionField::Question);
    const QStringList answers = q.shownAnswers();
    for (qsizetype i = 0; i < answers.size(); ++i)
        addTo(found,
              fitWarning(
                  [&q, i] {
                      return QStringLiteral("la risposta %1 della domanda %2")
                          .arg(i + 1)
                          .arg(q.number);
                  },
                  itsPlace, answers.at(i), false, measures ? &measures->regular : nullptr,
                  answerTextSize(), false),
              QuestionField::Answer, int(i + 1));
    // A wrong answer shows the right one in the correction (in the line format always).
    const bool showsRight =
        q.format == QuestionFormat::Line || (q.mode && *q.mode == kJudgeShowsRight);
    if (showsRight && q.correct >= 1 && q.correct <= answers.size())
        addTo(found,
              fitWarning(
                  [&q] {
                      return QStringLiteral("la risposta esatta della domanda %1").arg(q.number);
                  },
                  QStringLiteral("nel riquadro della correzione"),
                  QStringLiteral("\n") + answers.at(q.correct - 1), true,
                  measures ? &measures->bold : nullptr, correctionTextSize(), true),
              QuestionField::Answer, q.correct);
    return found;
}

} // namespace

WindowTextMeasures::WindowTextMeasures() : regular(windowFont(false)), bold(windowFont(true)) {}

QList<QuestionWarning> fitWarnings(const QuestionValues& q)
{
    return fitWarningsOf(q, nullptr);
}

QList<QuestionWarning> fitWarnings(const QuestionValues& q, WindowTextMeasures& measures)
{
    return fitWarningsOf(q, &measures);
}
