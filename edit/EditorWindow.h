#pragma once

#include "edit/EditorDialogs.h"
#include "edit/InterchangeDialogs.h"
#include "edit/LiveChecks.h"
#include "edit/MediaCopy.h"
#include "edit/MediaField.h"
#include "edit/TryOut.h"
#include "quiz/QuizDocument.h"

#include <QMainWindow>
#include <QPointer>
#include <QThread>

#include <functional>

class FileWatch;
class QAction;
class QLabel;
class QTimer;
class QLineEdit;
class QListView;
class QMenu;
class QUndoStack;
class QuestionFilter;
class QuestionForm;
class QuestionListModel;

// The teachers' quiz editor: the list "Domande" beside the form of the selected question. Every
// change is one step on the undo stack; unsaved work is never thrown away without asking.
class EditorWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit EditorWindow(QWidget* parent = nullptr);
    ~EditorWindow() override;

    // Opens a quiz file (after asking about unsaved changes); false when nothing was opened.
    bool openFile(const QString& path);
    // Starts a new, empty quiz of the given format (after asking about unsaved changes).
    bool newQuiz(QuizFormat format);
    // Saves to the current file, or asks for a name; false when nothing was written.
    bool save();
    bool saveAs();
    // File > Importa: a file of another format read into a new, unsaved quiz (after asking
    // about unsaved changes); false when nothing was imported.
    bool importQuiz();
    // File > Esporta: the quiz written in another format; false when nothing was written.
    bool exportQuiz();

    const QuizDocument& document() const { return m_document; }
    QString fileName() const { return m_path; }
    QUndoStack& undoStack() { return *m_undo; }
    QuestionForm& form() { return *m_form; }
    EditorDialogs& dialogs() { return m_dialogs; }
    InterchangeDialogs& interchangeDialogs() { return m_interchange; }
    MediaDialogs& mediaDialogs() { return m_mediaDialogs; }
    QListView& list() { return *m_list; }
    QLineEdit& filter() { return *m_filterBox; }
    // The whole file's warnings after open and save, in velmo-check's words.
    QLabel& fileWarnings() { return *m_fileWarnings; }
    // The question shown in the form; -1 for none.
    int currentQuestion() const;
    void selectQuestion(int index);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenus();
    // Runs one change of the document as one undo step; false with the reason shown otherwise.
    bool change(const QString& text, int questionAfter,
                const std::function<bool(QuizDocument&, QString*)>& operation,
                QString* error = nullptr);
    void fieldEdited(QuizField field, const QVariant& value);
    void showQuestion(int question);
    // Asks about unsaved changes; true when the caller may go on.
    bool maybeSave();
    void updateTitle();
    void addRecent(const QString& path);
    void fillRecent();
    void addQuestion();
    void duplicateQuestion();
    void deleteQuestion();
    void moveQuestion(int by);
    // "Prova": the question in the form, alone or to the end of the quiz, in the player's window.
    void tryOutQuestion(TryOutScope scope);
    void copy();
    void cut();
    void paste();
    void undo();
    void redo();
    // The checker's rules on the question in the form, and on the whole file after open and save.
    void checkQuestion();
    void checkFile();
    // After a save into another folder: offers to copy beside the quiz the pictures and sounds
    // it no longer finds from there.
    void carryMedia(const QString& previous);
    // Another program changed the open file.
    void changedOnDisk();
    void reloadFromDisk();
    // The teacher chooses the file of the picture or sound field.
    void chooseMedia(QuizField field);

    QuizDocument m_document;
    QString m_path;
    EditorDialogs m_dialogs;
    InterchangeDialogs m_interchange;
    MediaDialogs m_mediaDialogs;
    MediaCopies m_copies; // files copied beside the quiz since it was last saved
    QUndoStack* m_undo = nullptr;
    QuestionListModel* m_model = nullptr;
    QuestionFilter* m_filter = nullptr;
    QListView* m_list = nullptr;
    QLineEdit* m_filterBox = nullptr;
    QuestionForm* m_form = nullptr;
    QMenu* m_recent = nullptr;
    bool m_showing = false;
    LiveChecks m_live;
    QTimer* m_mediaCheck = nullptr;
    QLabel* m_fileWarnings = nullptr;
    FileWatch* m_watch = nullptr;
    int m_fileChecks = 0;                // whole-file checks started; only the last one is shown
    QList<QPointer<QThread>> m_checking; // the threads running them
};

// The program's window part: shows the editor, with `file` opened when not empty.
int runEditor(int& argc, char** argv);
