#pragma once

// The editor's side of the other quiz formats: the dialog that says how a file is imported
// (its format, the new quiz's format and, for CSV, which column is what, over a preview of the
// first rows), and the questions File > Importa and File > Esporta ask, as replaceable
// functions so that tests can answer them.

#include "edit/Interchange.h"
#include "quiz/QuizDocument.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QTableWidget;
class QWidget;

// How a file is read into a new quiz.
struct ImportSettings
{
    InterchangeFormat format = InterchangeFormat::Gift;
    QuizFormat target = QuizFormat::Line;
    CsvColumns columns; // only for CSV
};

// A file and the format it is written in.
struct ExportTarget
{
    QString path;
    InterchangeFormat format = InterchangeFormat::Gift;
};

// What the user imports with: the format (from the file's extension, else Aiken), the new
// quiz's format, and for CSV the preview and a column choice that starts from the guess.
class ImportDialog : public QDialog
{
    Q_OBJECT

public:
    // The largest number of rows the preview shows.
    static constexpr int kPreviewRows = 8;
    // The largest number of columns shown and offered: a question needs eight, and a file with
    // thousands of separators on a line must not fill the choices with thousands of items.
    static constexpr int kPreviewColumns = 30;

    ImportDialog(const QString& path, const QByteArray& bytes, QWidget* parent = nullptr);

    ImportSettings settings() const;

    QComboBox& formatBox() { return *m_format; }
    QComboBox& targetBox() { return *m_target; }
    QTableWidget& preview() { return *m_preview; }
    QCheckBox& headerBox() { return *m_header; }
    // The column choices: question, picture, answers 1-5, right answer. Item 0 is "nessuna";
    // item c+1 is column c.
    QComboBox& questionColumn() { return *m_columns.at(0); }
    QComboBox& pictureColumn() { return *m_columns.at(1); }
    QComboBox& answerColumn(int n) { return *m_columns.at(1 + n); } // n from 1 to 5
    QComboBox& rightColumn() { return *m_columns.at(7); }

private:
    void showColumns(const CsvColumns& columns);
    void formatChanged();
    void updateAccept();

    CsvTable m_table;
    QComboBox* m_format = nullptr;
    QComboBox* m_target = nullptr;
    QGroupBox* m_csv = nullptr;
    QTableWidget* m_preview = nullptr;
    QCheckBox* m_header = nullptr;
    QList<QComboBox*> m_columns;
    QPushButton* m_ok = nullptr;
};

struct InterchangeDialogs
{
    explicit InterchangeDialogs(QWidget& window);

    // The file to import; nullopt when cancelled.
    std::function<std::optional<QString>()> chooseImportFile;
    // How to import the file (the import dialog); nullopt when cancelled.
    std::function<std::optional<ImportSettings>(const QString& path, const QByteArray& bytes)>
        configureImport;
    // The file and format to export to, starting from the quiz's name; nullopt when cancelled.
    std::function<std::optional<ExportTarget>(const QString& quizPath)> chooseExport;
    // A report the user reads and closes: a heading and one line a note.
    std::function<void(const QString& heading, const QStringList& lines)> showReport;
};
