/*
 * Records one edit of the quiz as the single span of bytes in which the document before and after
 * it differ. The constructor finds that span; undo() and redo() swap its two sides through put(),
 * each relying on the document holding the other side.
 */
#include "edit/EditCommands.h"

#include "quiz/QuizDocument.h"

#include <algorithm>

DocumentChange::DocumentChange(QuizDocument& document, const QByteArray& before,
                               const QString& text, int questionBefore, int questionAfter,
                               Show show)
    : QUndoCommand(text), m_document(document), m_questionBefore(questionBefore),
      m_questionAfter(questionAfter), m_show(std::move(show))
{
    // From "abXc" to "abYYc" the head is 2 and the tail 1, so m_at is 2, m_old "X" and m_new "YY".
    const QByteArray& after = document.bytes();
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before.at(head) == after.at(head))
        ++head;
    qsizetype tail = 0;
    // The tail stops at the head, so no byte counts twice: "aa" to "aaa" gives head 2, tail 0.
    while (tail < shorter - head &&
           before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
        ++tail;
    m_at = head;
    m_old = before.mid(head, before.size() - head - tail);
    m_new = after.mid(head, after.size() - head - tail);
}

void DocumentChange::put(const QByteArray& removed, const QByteArray& added, int question)
{
    QByteArray bytes = m_document.bytes();
    bytes.replace(m_at, removed.size(), added);
    m_document.setBytes(std::move(bytes));
    if (m_show)
        m_show(question);
}

void DocumentChange::undo()
{
    put(m_new, m_old, m_questionBefore);
}

void DocumentChange::redo()
{
    if (m_done) {
        m_done = false;
        return;
    }
    put(m_old, m_new, m_questionAfter);
}
