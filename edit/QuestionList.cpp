/*
 * Feeds a list view with one line of text per question of a quiz document, and narrows that list
 * by typed text. The model stores only the row count and reads texts and warnings from the
 * document on each data() call, so the document must outlive it. The stored count limits which
 * rows are read, so reload() has to follow a change in the number of questions. The filter
 * searches the whole caption through kTextRole, so it also finds words that the shortened display
 * text cuts off.
 */
#include "edit/QuestionList.h"

#include "display/CaptionText.h"
#include "quiz/QuizDocument.h"

QuestionListModel::QuestionListModel(const QuizDocument& document, QObject* parent)
    : QAbstractListModel(parent), m_document(document), m_rows(document.questionCount())
{
}

int QuestionListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QString questionWarning(const QuizDocument& document, int index)
{
    const QuizQuestion q = document.question(index);
    if (q.question.trimmed().isEmpty())
        return QStringLiteral("La domanda non ha testo.");
    // The right answer is counted from 1: with 4 answers, 1 to 4 pass, while 0 and 5 give the
    // warning.
    if (q.right < 1 || q.right > q.answers.size())
        return QStringLiteral("La risposta esatta (%1) non è tra le %2 risposte mostrate.")
            .arg(q.right)
            .arg(q.answers.size());
    return QString();
}

QVariant QuestionListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return QVariant();
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole: {
        const QuizQuestion q = m_document.question(row);
        QString text = shownCaption(q.question).text.simplified();
        // The ellipsis counts towards the limit: 61 characters become 59 plus the ellipsis, 60 in
        // all.
        if (text.size() > 60)
            text = text.left(59) + u'…';
        QString marks;
        // A clock face the DejaVu fonts hold (the stopwatch sign is in none of them).
        if (q.pictureTimed || q.answerTimed)
            marks += QStringLiteral(" ◷");
        if (q.sound)
            marks += QStringLiteral(" ♪");
        if (!warningOf(row).isEmpty())
            marks += QStringLiteral(" ⚠");
        // The marks before the text, which the list cuts at its width.
        return QStringLiteral("%1.%2 %3").arg(row + 1).arg(marks, text);
    }
    case Qt::ToolTipRole: {
        const QString warning = warningOf(row);
        return warning.isEmpty() ? QVariant() : QVariant(warning);
    }
    case kTextRole:
        return shownCaption(m_document.question(row).question).text;
    default:
        return QVariant();
    }
}

QString QuestionListModel::warningOf(int row) const
{
    // The question's own warning wins. The callback is tested first because calling an empty
    // std::function throws.
    const QString own = questionWarning(m_document, row);
    return own.isEmpty() && m_warnings ? m_warnings(row) : own;
}

void QuestionListModel::rowChanged(int row)
{
    if (row >= 0 && row < m_rows)
        emit dataChanged(index(row), index(row), {Qt::DisplayRole, Qt::ToolTipRole});
}

void QuestionListModel::reload()
{
    // Views drop their indexes and ask for the rows again, so the count may change only between
    // these two calls.
    beginResetModel();
    m_rows = m_document.questionCount();
    endResetModel();
}

void QuestionFilter::setText(const QString& text)
{
    m_text = text.trimmed();
    invalidateFilter();
}

bool QuestionFilter::filterAcceptsRow(int row, const QModelIndex& parent) const
{
    if (m_text.isEmpty())
        return true;
    return sourceModel()
        ->index(row, 0, parent)
        .data(QuestionListModel::kTextRole)
        .toString()
        .contains(m_text, Qt::CaseInsensitive);
}
