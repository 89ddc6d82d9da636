#pragma once

#include <QAbstractListModel>
#include <QSortFilterProxyModel>

#include <functional>

class QuizDocument;

// The questions of a document for the list "Domande": number, the start of the text and marks
// for a timed part (⏱), a sound (♪) and a warning (⚠). Rows are read from the document when
// shown, so a quiz of any size opens at once.
class QuestionListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int kTextRole = Qt::UserRole + 1; // the whole question as shown

    explicit QuestionListModel(const QuizDocument& document, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // After every change of the document.
    void reload();
    // The checker's first warning about a row, shown when the row has no warning of its own.
    void setWarnings(std::function<QString(int row)> warnings) { m_warnings = std::move(warnings); }
    // The row's warning changed while its question is being typed.
    void rowChanged(int row);

private:
    QString warningOf(int row) const;

    const QuizDocument& m_document;
    std::function<QString(int)> m_warnings;
    int m_rows = 0;
};

// Why a question would puzzle a pupil; empty when nothing does.
QString questionWarning(const QuizDocument& document, int index);

// Finds questions by their text, case and accents as typed.
class QuestionFilter : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void setText(const QString& text);

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

private:
    QString m_text;
};
