/*
 * Runs the checker's rules on one question, taken from the form or from the document, and ties
 * each finding to a form field. Both sources become a QuestionValues and go through warnings(),
 * which uses only media already looked up. lookUpMedia does the slow reading separately, so a
 * caller told of unknown media calls it and then asks again. The first warning of each question is
 * remembered by index for the list, so those entries must be forgotten when the document changes.
 * The check of a whole file uses none of this state.
 */
#include "edit/LiveChecks.h"

#include "check/QuizCheck.h"
#include "edit/QuestionForm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

QuestionValues questionValues(QuizFormat format, int index, const QuizQuestion& q,
                              const QStringList& answers, int shown)
{
    QuestionValues v;
    v.format = format == QuizFormat::Record ? QuestionFormat::Record : QuestionFormat::Line;
    v.number = index + 1;
    v.question = q.question;
    // An empty name counts as no picture at all; the same holds for the sound, which only the
    // record format passes on.
    if (q.picture && !q.picture->isEmpty())
        v.picture = q.picture;
    if (format == QuizFormat::Record && q.sound && !q.sound->isEmpty())
        v.sound = q.sound;
    for (int i = 0; i < 5; ++i) {
        // value() gives an empty text past the end of the list, so fewer than five answers are
        // fine.
        v.answers[size_t(i)] = answers.value(i);
        v.shown[size_t(i)] = i < shown;
    }
    v.correct = q.right;
    // The letter is kept as written, while v.mode keeps its own default when the letter is empty.
    v.modeWritten = q.mode;
    if (!q.mode.isEmpty())
        v.mode = q.mode;
    v.judged = q.judged;
    v.pictureTimed = q.pictureTimed;
    v.pictureSeconds = q.pictureSeconds;
    v.answerTimed = q.answerTimed;
    v.answerSeconds = q.answerSeconds;
    return v;
}

QuizField warningField(const QuestionWarning& w)
{
    switch (w.field) {
    case QuestionField::Question:
        break;
    case QuestionField::Picture:
        return QuizField::Picture;
    case QuestionField::Sound:
        return QuizField::Sound;
    case QuestionField::Answer:
        // Counts on the five answer fields being consecutive in QuizField: answer 3 is Answer1 +
        // 2. The clamp keeps a number outside 1 to 5 from landing on another field.
        return QuizField(int(QuizField::Answer1) + std::clamp(w.answer, 1, 5) - 1);
    case QuestionField::RightAnswer:
        return QuizField::Right;
    case QuestionField::Mode:
        return QuizField::Mode;
    case QuestionField::PictureTime:
        return QuizField::PictureSeconds;
    case QuestionField::AnswerTime:
        return QuizField::AnswerSeconds;
    }
    return QuizField::Question;
}

namespace {

std::optional<QString> nameIn(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The question as the form shows it: the document's values with the typed texts in place.
QuestionValues formValues(const QuizDocument& document, const QuestionForm& form)
{
    // The caller must have checked that this index is in the document, as formWarnings does.
    const int index = form.question();
    QuizQuestion q = document.question(index);
    const auto text = [&form](QuizField field) { return form.textField(field)->text(); };
    q.question = text(QuizField::Question);
    q.picture = nameIn(text(QuizField::Picture));
    q.sound = nameIn(text(QuizField::Sound));
    q.right = qint16(form.rightField()->value());
    QStringList answers;
    int shown = int(q.answers.size());
    for (int i = 0; i < 5; ++i) {
        answers << text(QuizField(int(QuizField::Answer1) + i));
        // Typing in a later field shows the ones before it too: with two answers stored and text
        // in the fourth field, shown becomes 4 and an empty third answer is checked as shown.
        if (document.format() == QuizFormat::Line && !answers.constLast().isEmpty())
            shown = std::max(shown, i + 1);
    }
    if (document.format() == QuizFormat::Record) {
        // The first two answers are always shown, and counting stops at the first unticked box:
        // with 3 unticked and 4 ticked, shown stays 2.
        shown = 2;
        while (shown < 5 && form.shownBox(shown + 1)->isChecked())
            ++shown;
    }
    return questionValues(document.format(), index, q, answers, shown);
}

} // namespace

void LiveChecks::setFile(const QString& quizPath)
{
    if (quizPath.isEmpty())
        m_media.reset(); // a quiz not saved yet names its pictures relative to nothing
    else
        m_media.emplace(quizPath);
    // These sets say which names m_media has already looked up, so they must be emptied whenever
    // it is replaced.
    m_pictures.clear();
    m_sounds.clear();
    m_rows.clear();
}

// The order of the findings matters, because callers take the first as the row's warning: rules,
// then picture and sound problems, then texts that do not fit.
QList<FieldWarning> LiveChecks::warnings(QuestionValues v, bool* unknownMedia)
{
    QList<FieldWarning> found;
    bool unknown = false;
    const MediaLookup::Picture* picture = nullptr;
    if (v.picture && m_media) {
        // A name not in the set is only reported as unknown, since looking it up here would read
        // files while the user types.
        if (m_pictures.contains(*v.picture))
            picture = &m_media->picture(*v.picture);
        else
            unknown = true;
    }
    // Set before the rules run, as they receive v. A picture with a problem has no size passed on
    // and gets its own warning below.
    if (picture && !picture->problem)
        v.pictureSize = picture->size;
    for (const QuestionWarning& w : questionWarnings(v))
        found.append({warningField(w), w.message});
    if (picture && picture->problem)
        found.append({QuizField::Picture, picture->problem->message});
    if (v.sound && m_media) {
        if (!m_sounds.contains(*v.sound))
            unknown = true;
        else if (const std::optional<MediaProblem>& problem = m_media->sound(*v.sound))
            found.append({QuizField::Sound, problem->message});
    }
    for (const QuestionWarning& w : fitWarnings(v))
        found.append({warningField(w), w.message});
    if (unknownMedia)
        *unknownMedia = unknown;
    return found;
}

QList<FieldWarning> LiveChecks::formWarnings(const QuizDocument& document, const QuestionForm& form,
                                             bool* unknownMedia)
{
    // Covers a form with no question and an index past the document's end; the row warnings are
    // left as they are.
    if (form.question() < 0 || form.question() >= document.questionCount()) {
        if (unknownMedia)
            *unknownMedia = false;
        return {};
    }
    QList<FieldWarning> found = warnings(formValues(document, form), unknownMedia);
    // Keeps the list in step with the typing. An empty text is stored too, replacing an older
    // warning.
    setRow(form.question(), found.isEmpty() ? QString() : found.constFirst().message);
    return found;
}

void LiveChecks::lookUpMedia(const QuestionForm& form)
{
    if (!m_media)
        return;
    const QString picture = form.textField(QuizField::Picture)->text();
    if (!picture.isEmpty() && !m_pictures.contains(picture)) {
        m_media->picture(picture);
        // Recorded even when the lookup found a problem, so warnings() can report it and the file
        // is not tried again.
        m_pictures.insert(picture);
    }
    const QString sound = form.textField(QuizField::Sound)->text();
    // isVisibleTo asks whether the field would show if the form did, so this also works before the
    // form is on screen.
    if (!sound.isEmpty() && form.textField(QuizField::Sound)->isVisibleTo(&form) &&
        !m_sounds.contains(sound)) {
        m_media->sound(sound);
        m_sounds.insert(sound);
    }
}

QString LiveChecks::rowWarning(const QuizDocument& document, int index)
{
    // An empty text found here is a remembered answer as well, meaning no warning, and spares
    // running the rules again.
    if (const auto it = m_rows.constFind(index); it != m_rows.constEnd())
        return *it;
    const QuizQuestion q = document.question(index);
    const bool record = document.format() == QuizFormat::Record;
    // For a record quiz the texts come from recordAnswers, while the number shown is still the
    // size of q.answers.
    const QStringList answers = record ? document.recordAnswers(index) : q.answers;
    const QList<FieldWarning> found = warnings(
        questionValues(document.format(), index, q, answers, int(q.answers.size())), nullptr);
    QString warning = found.isEmpty() ? QString() : found.constFirst().message;
    m_rows.insert(index, warning);
    return warning;
}

FileWarnings checkFileWarnings(const QString& path)
{
    // The callback for each question does nothing because only the finished report is used.
    const CheckReport report =
        checkQuizFile(path, [](const CheckReport&, const CheckedQuestion&) {});
    if (!report.readable || report.warningCount == 0)
        return {};
    return {reportToText(report, TextReport::WarningsOnly).trimmed(), report.warningCount};
}
