#pragma once

#include "quiz/QuizDocument.h"

#include <QHash>
#include <QVariant>
#include <QWidget>

class MediaField;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// The form of one question: every field of its format, each named by its visible label. A text
// field reports its text once, when the focus leaves it (or on Enter, or when the window asks
// for it before anything else), so that typing in one field is one change; its own undo keys reach
// the window.
class QuestionForm : public QWidget
{
    Q_OBJECT

public:
    explicit QuestionForm(QWidget* parent = nullptr);

    // Shows question `index` of the document; -1 for none.
    void load(const QuizDocument& document, int index);
    int question() const { return m_index; }
    // Reports a text that is typed but not yet reported.
    void commitPending();
    bool hasPending() const;
    // Marks a field whose value the document refused, with the reason.
    void markRefused(QuizField field, const QString& reason);
    // Shows the checker's warnings on their fields and under the form, in place of the last ones.
    void showWarnings(const QList<std::pair<QuizField, QString>>& warnings);
    QString warningOf(QuizField field) const { return m_warned.value(field); }

    QLineEdit* textField(QuizField field) const { return m_texts.value(field); }
    QCheckBox* shownBox(int answer) const { return m_shown[answer - 3]; }
    QSpinBox* rightField() const { return m_right; }
    QComboBox* modeField() const { return m_mode; }
    QCheckBox* judgedBox() const { return m_judged; }
    MediaField* pictureMedia() const { return m_pictureMedia; }
    MediaField* soundMedia() const { return m_soundMedia; }
    // Pictures and sounds are looked up relative to this quiz file; empty when not saved yet.
    void setQuizFile(const QString& quizPath);
    // Puts a chosen file name into the picture or sound field, as one change.
    void setFileName(QuizField field, const QString& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void edited(QuizField field, const QVariant& value);
    void shownEdited(int count);
    // A key was typed into a text field.
    void typing();
    // A question (or none) was shown.
    void loaded();
    // The teacher asks to choose the file of the picture or sound field.
    void chooseFile(QuizField field);
    // A word for the status bar about a picture or sound.
    void mediaStatus(const QString& text);

private:
    QLineEdit* addText(QuizField field, const QString& label, class QGridLayout* grid, int row);
    void textEdited(QuizField field);
    void updateCount(QuizField field);
    int widthOf(QuizField field) const;
    void clearMarks();

    QuizFormat m_format = QuizFormat::Line;
    int m_index = -1;
    bool m_loading = false;
    QHash<QuizField, QLineEdit*> m_texts;
    QHash<QuizField, QLabel*> m_counts;
    QHash<QuizField, QLabel*> m_labels;
    QHash<QuizField, QString> m_loaded; // the text each field was loaded with
    QCheckBox* m_shown[3] = {};
    QSpinBox* m_right = nullptr;
    QComboBox* m_mode = nullptr;
    QLabel* m_modeText = nullptr;
    QCheckBox* m_judged = nullptr;
    QCheckBox* m_pictureTimed = nullptr;
    QSpinBox* m_pictureSeconds = nullptr;
    QCheckBox* m_answerTimed = nullptr;
    QSpinBox* m_answerSeconds = nullptr;
    QList<QWidget*> m_recordOnly;
    QLabel* m_problem = nullptr;
    QLabel* m_warnings = nullptr;
    MediaField* m_pictureMedia = nullptr;
    MediaField* m_soundMedia = nullptr;
    QHash<QuizField, QString> m_warned; // the warnings shown on fields
    QWidget* fieldWidget(QuizField field) const;
};

// What a pupil sees after answering in judging mode "A", "Y" or "N".
QString judgeModeExplanation(const QString& mode);
// A typed text as the quiz files can hold it: a straight double quote becomes an opening or
// closing curly one, and in a file name a slash becomes a backslash.
QString writableText(QString text, bool fileName);
