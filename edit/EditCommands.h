#pragma once

#include <QByteArray>
#include <QUndoCommand>

#include <functional>

class QuizDocument;

// One change of the quiz document as an undo step. It keeps only the bytes the change replaced
// and the bytes it wrote, so undoing gives back the very bytes of before at any file size.
class DocumentChange : public QUndoCommand
{
public:
    // `show` is called with the question to show after each undo and redo.
    using Show = std::function<void(int question)>;

    // The change is already made: `before` are the document's bytes before it.
    DocumentChange(QuizDocument& document, const QByteArray& before, const QString& text,
                   int questionBefore, int questionAfter, Show show);

    void undo() override;
    void redo() override;

private:
    void put(const QByteArray& removed, const QByteArray& added, int question);

    QuizDocument& m_document;
    qsizetype m_at = 0;
    QByteArray m_old;
    QByteArray m_new;
    int m_questionBefore;
    int m_questionAfter;
    Show m_show;
    bool m_done = true; // the first redo finds the change made
};
