/*
 * Runs the quiz editor's main window: a searchable list of questions beside a form for the current
 * one, both over a single QuizDocument. Edits to questions pass through change(), which applies an
 * operation, puts the document back if it is refused, pushes a DocumentChange on the undo stack
 * and refreshes list and form through showQuestion(). newQuiz(), openFile(), importQuiz() and
 * reloadFromDisk() instead replace the whole document and clear the undo stack. Text still being
 * typed lives only in the form, so saving, copying, undoing and the question commands call
 * commitPending() first. Warnings about the saved file come from a background thread.
 */
#include "edit/EditorWindow.h"

#include "app/Translation.h"
#include "edit/EditCommands.h"
#include "edit/FileWatch.h"
#include "edit/InterchangeText.h"
#include "edit/MediaCopy.h"
#include "edit/QuestionForm.h"
#include "edit/QuestionList.h"
#include "edit/TryOut.h"
#include "quiz/QuizChannel.h"
#include "quiz/RecordFormat.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCommandLineParser>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMimeData>
#include <QSaveFile>
#include <QScrollArea>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// Clipboard format shared by copy() and paste(): its data is the bytes of a whole quiz document,
// not of a bare question. paste() accepts this format only, so plain text on the clipboard is
// turned down.
const QString kQuizMime = QStringLiteral("application/x-velmo-quiz");
constexpr int kRecentFiles = 8;

// Returned by value although QSettings cannot be copied: the object is built directly in the
// caller. addRecent() and fillRecent() both go through here, so they read and write the same
// user-level INI file.
QSettings editorSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("velmo"),
                     QStringLiteral("velmo-edit"));
}

// A new question starts with a text and two answers already filled in, and addQuestion() inserts
// it as it stands.
QuizQuestion newQuestion()
{
    QuizQuestion q;
    q.question = QStringLiteral("Nuova domanda");
    q.answers = {QStringLiteral("Prima risposta"), QStringLiteral("Seconda risposta")};
    q.right = 1;
    q.mode = QStringLiteral("A");
    return q;
}

} // namespace

// The order matters in two places: the list's selection model exists only after setModel(), and
// newQuiz() at the end uses the form, the watch, the warnings label and the undo stack, so all of
// them must be there by then.
EditorWindow::EditorWindow(QWidget* parent)
    : QMainWindow(parent), m_dialogs(*this), m_interchange(*this), m_mediaDialogs(*this),
      m_undo(new QUndoStack(this))
{
    setObjectName(QStringLiteral("EditorWindow"));
    setAcceptDrops(true);
    m_model = new QuestionListModel(m_document, this);
    // The list shows the filter, not the model, so a list row is not a question index while a
    // search is on. With questions 0, 3 and 7 matching, list row 1 is question 3; mapToSource()
    // and mapFromSource() translate between the two.
    m_filter = new QuestionFilter(this);
    m_filter->setSourceModel(m_model);

    auto* left = new QWidget;
    auto* column = new QVBoxLayout(left);
    auto* title = new QLabel(QStringLiteral("Doma&nde"));
    m_filterBox = new QLineEdit;
    m_filterBox->setPlaceholderText(QStringLiteral("Cerca nel testo delle domande"));
    m_filterBox->setAccessibleName(QStringLiteral("Cerca"));
    m_filterBox->setClearButtonEnabled(true);
    m_list = new QListView;
    m_list->setModel(m_filter);
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setAccessibleName(QStringLiteral("Domande"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    title->setBuddy(m_list);
    column->addWidget(title);
    column->addWidget(m_filterBox);
    column->addWidget(m_list);

    m_form = new QuestionForm;
    auto* scroll = new QScrollArea;
    scroll->setWidget(m_form);
    scroll->setWidgetResizable(true);
    auto* splitter = new QSplitter;
    splitter->addWidget(left);
    splitter->addWidget(scroll);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({300, 700});
    setCentralWidget(splitter);
    m_fileWarnings = new QLabel;
    m_fileWarnings->setObjectName(QStringLiteral("fileWarnings"));
    m_fileWarnings->setAccessibleName(QStringLiteral("Avvisi del file"));
    statusBar()->addPermanentWidget(m_fileWarnings);
    // The list gets its warnings through this callback, which reads m_live and m_document. The
    // destructor replaces it with an empty one because the model, a child of the window, is
    // destroyed after those members.
    m_model->setWarnings([this](int row) { return m_live.rowWarning(m_document, row); });
    m_mediaCheck = new QTimer(this);
    // Single shot, and started again by checkQuestion() while a media name is still unknown. Keys
    // typed at 0, 100 and 250 ms restart it each time, so the lookup runs once, at about 550 ms.
    m_mediaCheck->setSingleShot(true);
    m_mediaCheck->setInterval(300); // once the name is typed, not at every key
    connect(m_mediaCheck, &QTimer::timeout, this, [this] {
        m_live.lookUpMedia(*m_form);
        checkQuestion();
    });
    m_watch = new FileWatch(this);
    connect(m_watch, &FileWatch::changedOnDisk, this, &EditorWindow::changedOnDisk);

    connect(m_filterBox, &QLineEdit::textChanged, m_filter, &QuestionFilter::setText);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // showQuestion() sets m_showing while it reloads the model and moves the
                // selection, then loads the form itself. Without this test its selection changes
                // would commit and load here as well. The index is invalid when no row is current,
                // for example when the search matches nothing.
                if (m_showing || !current.isValid())
                    return;
                // Commits what was typed while the form still holds the question being left;
                // load() then replaces the form's contents.
                m_form->commitPending();
                m_form->load(m_document, m_filter->mapToSource(current).row());
            });
    connect(m_form, &QuestionForm::edited, this, &EditorWindow::fieldEdited);
    // No error pointer is passed to change() here, so a refused count is explained in the status
    // bar rather than beside a field.
    connect(m_form, &QuestionForm::shownEdited, this, [this](int count) {
        const int index = m_form->question();
        change(QStringLiteral("Risposte mostrate"), index,
               [index, count](QuizDocument& d, QString* e) {
                   return d.setShownAnswers(index, count, e);
               });
    });
    connect(m_form, &QuestionForm::typing, this, [this] {
        // Typed text is not on the undo stack until it is committed, so the stack may still be
        // clean; the window is marked modified directly.
        setWindowModified(true);
        checkQuestion();
    });
    connect(m_form, &QuestionForm::loaded, this, &EditorWindow::checkQuestion);
    connect(m_form, &QuestionForm::chooseFile, this, &EditorWindow::chooseMedia);
    connect(m_form, &QuestionForm::mediaStatus, this,
            [this](const QString& text) { statusBar()->showMessage(text); });
    connect(m_undo, &QUndoStack::cleanChanged, this, &EditorWindow::updateTitle);
    buildMenus();
    resize(1000, 640);
    // The window always has a document, even before a file is opened. The new undo stack is clean,
    // so the maybeSave() inside newQuiz() asks nothing.
    newQuiz(QuizFormat::Line);
}

EditorWindow::~EditorWindow()
{
    // The commands refer to the document: they go first.
    delete m_undo;
    // The window's later teardown would otherwise find a dangling pointer here.
    m_undo = nullptr;
    // The children outlive the members here: nothing of theirs may reach them any more.
    m_form->disconnect(this);
    // Both disconnects cut the signals to the window's slots and lambdas, which use m_document,
    // m_live and m_undo. Child widgets are deleted in the QWidget base destructor, when the
    // members of this class are already gone.
    m_watch->disconnect(this);
    m_mediaCheck->stop();
    m_model->setWarnings({});
    // Three cases: a thread whose zero timer has not fired yet is deleted, which also cancels the
    // timer since the thread is its context object; a running one is waited for, because its code
    // still uses this window to deliver its result; a null pointer is a thread already deleted
    // after finishing.
    for (const QPointer<QThread>& thread : std::as_const(m_checking)) {
        if (thread && !thread->isRunning() && !thread->isFinished())
            delete thread.data(); // not started: it never will be
        else if (thread)
            thread->wait();
    }
}

void EditorWindow::buildMenus()
{
    // Creates one menu entry and connects it to the window. The object name identifies the action
    // independently of its visible text, and an empty key list leaves it without a shortcut.
    const auto add = [this](QMenu* menu, const QString& text, const QString& name,
                            const QList<QKeySequence>& keys, auto slot) {
        QAction* action = menu->addAction(text);
        action->setObjectName(name);
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    add(file, QStringLiteral("&Nuovo quiz..."), QStringLiteral("actionNew"), {QKeySequence::New},
        [this] {
            // The question about unsaved changes comes before the format dialog, so cancelling it
            // ends the command at once. Cancelling the format dialog leaves the open quiz in
            // place.
            if (!maybeSave())
                return;
            if (const std::optional<QuizFormat> format = m_dialogs.chooseFormat()) {
                m_undo->setClean(); // already asked
                newQuiz(*format);
            }
        });
    add(file, QStringLiteral("&Apri..."), QStringLiteral("actionOpen"), {QKeySequence::Open},
        [this] {
            if (!maybeSave())
                return;
            if (const std::optional<QString> path = m_dialogs.chooseOpen()) {
                m_undo->setClean();
                openFile(*path);
            }
        });
    m_recent = file->addMenu(QStringLiteral("File &recenti"));
    m_recent->setObjectName(QStringLiteral("menuRecent"));
    fillRecent();
    add(file, QStringLiteral("&Salva"), QStringLiteral("actionSave"), {QKeySequence::Save},
        [this] { save(); });
    add(file, QStringLiteral("Salva &con nome..."), QStringLiteral("actionSaveAs"),
        {QKeySequence(QStringLiteral("Ctrl+Shift+S"))}, [this] { saveAs(); });
    file->addSeparator();
    add(file, QStringLiteral("&Importa..."), QStringLiteral("actionImport"), {},
        [this] { importQuiz(); });
    add(file, QStringLiteral("Es&porta..."), QStringLiteral("actionExport"), {},
        [this] { exportQuiz(); });
    file->addSeparator();
    add(file, QStringLiteral("&Esci"), QStringLiteral("actionQuit"), {QKeySequence::Quit},
        [this] { close(); });

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Modifica"));
    add(edit, QStringLiteral("&Annulla"), QStringLiteral("actionUndo"), {QKeySequence::Undo},
        [this] { undo(); });
    // Two shortcuts for the same action, so both habits for redo work.
    add(edit, QStringLiteral("&Ripeti"), QStringLiteral("actionRedo"),
        {QKeySequence(QStringLiteral("Ctrl+Shift+Z")), QKeySequence(QStringLiteral("Ctrl+Y"))},
        [this] { redo(); });
    edit->addSeparator();
    // Cut, copy and paste of a question carry no shortcut, so the usual keys keep acting on the
    // text inside the form's fields.
    add(edit, QStringLiteral("&Taglia domanda"), QStringLiteral("actionCut"), {},
        [this] { cut(); });
    add(edit, QStringLiteral("&Copia domanda"), QStringLiteral("actionCopy"), {},
        [this] { copy(); });
    add(edit, QStringLiteral("&Incolla domanda"), QStringLiteral("actionPaste"), {},
        [this] { paste(); });

    QMenu* question = menuBar()->addMenu(QStringLiteral("&Domanda"));
    add(question, QStringLiteral("&Aggiungi"), QStringLiteral("actionAdd"),
        {QKeySequence(QStringLiteral("Ctrl+Return"))}, [this] { addQuestion(); });
    add(question, QStringLiteral("&Duplica"), QStringLiteral("actionDuplicate"),
        {QKeySequence(QStringLiteral("Ctrl+D"))}, [this] { duplicateQuestion(); });
    QAction* remove = add(question, QStringLiteral("&Elimina"), QStringLiteral("actionDelete"), {},
                          [this] { deleteQuestion(); });
    // Delete removes the question only from the list; in a field it deletes a character.
    auto* listDelete = new QAction(m_list);
    listDelete->setShortcut(QKeySequence::Delete);
    listDelete->setShortcutContext(Qt::WidgetShortcut);
    // Triggers the menu action instead of calling deleteQuestion(), so the key and the menu entry
    // share one path.
    connect(listDelete, &QAction::triggered, remove, &QAction::trigger);
    m_list->addAction(listDelete);
    add(question, QStringLiteral("Sposta &su"), QStringLiteral("actionUp"),
        {QKeySequence(QStringLiteral("Alt+Up"))}, [this] { moveQuestion(-1); });
    add(question, QStringLiteral("Sposta &giù"), QStringLiteral("actionDown"),
        {QKeySequence(QStringLiteral("Alt+Down"))}, [this] { moveQuestion(+1); });
    question->addSeparator();
    add(question, QStringLiteral("&Prova la domanda"), QStringLiteral("actionTryQuestion"),
        {QKeySequence(Qt::Key_F5)}, [this] { tryOutQuestion(TryOutScope::Question); });
    add(question, QStringLiteral("Prova da &questa domanda"), QStringLiteral("actionTryFrom"),
        {QKeySequence(Qt::SHIFT | Qt::Key_F5)},
        [this] { tryOutQuestion(TryOutScope::FromQuestion); });
}

// The form, not the list selection, decides which question is current. The result is negative when
// no question is loaded, and callers test for that before using it as an index.
int EditorWindow::currentQuestion() const
{
    return m_form->question();
}

void EditorWindow::selectQuestion(int index)
{
    showQuestion(index);
}

// Brings list, form and title in line with the document after it has changed. The argument may lie
// outside the document, since it is clamped here; text pending in the form is not committed, so
// callers do that beforehand if it is to be kept.
void EditorWindow::showQuestion(int question)
{
    m_showing = true;
    m_live.forgetRows();
    m_model->reload();
    const int count = m_document.questionCount();
    // Deleting the last of five questions asks for index 4 with four left, and the clamp gives 3.
    // An empty document is handled apart, because std::clamp needs a lower bound no greater than
    // the upper one; it gives -1, no question.
    const int index = count == 0 ? -1 : std::clamp(question, 0, count - 1);
    QModelIndex row = index < 0 ? QModelIndex() : m_filter->mapFromSource(m_model->index(index));
    if (index >= 0 && !row.isValid()) {
        // Clearing the box emits textChanged, which reaches the filter before clear() returns, so
        // the mapping on the next line already finds the row.
        m_filterBox->clear(); // the question is hidden by the search: show all again
        row = m_filter->mapFromSource(m_model->index(index));
    }
    m_list->setCurrentIndex(row);
    if (row.isValid())
        m_list->scrollTo(row);
    m_form->load(m_document, index);
    // Lowered only after the form is loaded, so that selection changes made by the user load
    // questions again.
    m_showing = false;
    updateTitle();
}

// The single path for undoable edits. It returns false only when the operation is refused, with
// the document restored and the reason put in error, or in the status bar if error is null. An
// operation that changes nothing returns true but leaves no undo step. questionAfter is the
// question to show once the edit is done, and may be past the end after a deletion.
bool EditorWindow::change(const QString& text, int questionAfter,
                          const std::function<bool(QuizDocument&, QString*)>& operation,
                          QString* error)
{
    const QByteArray before = m_document.bytes();
    const int questionBefore = currentQuestion();
    // Notes present before the operation are skipped later: with two before and three after, only
    // the third is reported.
    const qsizetype notes = m_document.notes().size();
    // An operation of several steps (a paste of several questions) can be refused half-way:
    // the document goes back whole, as it was before the first.
    const QuizDocument kept = m_document;
    QString why;
    if (!operation(m_document, &why)) {
        m_document = kept;
        if (error)
            *error = why;
        else
            statusBar()->showMessage(why);
        return false;
    }
    // Comparing the bytes keeps edits without effect, such as a field set to the value it already
    // had, from adding an undo step and marking the quiz as modified.
    if (m_document.bytes() == before)
        return true;
    // Collected before the push, because QUndoStack::push() runs the command's redo() at once.
    const QStringList said = [&] {
        QStringList list;
        for (qsizetype i = notes; i < m_document.notes().size(); ++i)
            list << m_document.notes().at(i).message;
        return list;
    }();
    // The command receives the bytes from before the edit, the question to show on each side of
    // it, and showQuestion() as the way to bring the window back to that question.
    m_undo->push(new DocumentChange(m_document, before, text, questionBefore, questionAfter,
                                    [this](int q) { showQuestion(q); }));
    showQuestion(questionAfter);
    statusBar()->showMessage(said.isEmpty() ? text : said.join(QStringLiteral("; ")));
    return true;
}

// Turns a committed field of the form into an undoable edit. A refusal is marked at the field
// itself, which is why change() is given an error pointer and leaves the status bar alone.
void EditorWindow::fieldEdited(QuizField field, const QVariant& value)
{
    const int index = m_form->question();
    if (index < 0)
        return;
    const QuizQuestion q = m_document.question(index);
    QString error;
    // Questions are numbered from 1 for the user and from 0 in the document: index 2 reads as
    // \"domanda 3\".
    if (!change(
            QStringLiteral("Modifica della domanda %1").arg(index + 1), index,
            [&](QuizDocument& d, QString* e) { return d.setField(index, field, value, e); },
            &error)) {
        m_form->markRefused(field, error);
        updateTitle();
    }
}

// Picks a picture or sound for the current question and writes its name into the form. The file
// may need copying next to the quiz first, so the steps run in order: a saved quiz, a chosen file,
// a name that fits, the copy if agreed to, and the name last. Giving up at any dialog leaves the
// field as it was.
void EditorWindow::chooseMedia(QuizField field)
{
    if (m_form->question() < 0)
        return;
    m_form->commitPending();
    const MediaKind kind = field == QuizField::Picture ? MediaKind::Picture : MediaKind::Sound;
    // Names are written relative to the quiz's folder: a quiz on no disk has none yet.
    if (m_path.isEmpty() && (!m_mediaDialogs.askSaveFirst() || !saveAs()))
        return;
    const std::optional<QString> file =
        m_mediaDialogs.chooseFile(kind, QFileInfo(m_path).absolutePath());
    if (!file)
        return;
    const int index = m_form->question();
    // The limit depends on the format: a record quiz has a separate width for the picture and for
    // the sound, while the other format is bound by the longest item of QuizChannel.
    const int width = m_document.format() == QuizFormat::Record
                          ? (field == QuizField::Picture ? RecordFields::picture.width
                                                         : RecordFields::sound.width)
                          : int(QuizChannel::kLongestItem);
    // A name fits when the document takes it: tried on a copy, the length first.
    const auto fits = [&](const QString& name, QString* why) {
        QString error;
        if (name.size() > width) {
            error = QStringLiteral("è lungo %1 caratteri, il campo ne tiene %2")
                        .arg(name.size())
                        .arg(width);
        } else {
            QuizDocument trial = m_document;
            if (trial.setField(index, field, name, &error))
                return true;
        }
        if (why)
            *why = error;
        return false;
    };
    const MediaPlace place = placeMedia(*file, m_path, kind, fits);
    QString said;
    switch (place.need) {
    case MediaPlace::Need::Refused:
        m_dialogs.message(place.problem);
        return;
    case MediaPlace::Need::Nothing:
        break;
    case MediaPlace::Need::Existing:
        said = QStringLiteral("Lo stesso file c'è già accanto al quiz: «%1».").arg(place.written);
        break;
    case MediaPlace::Need::Copy: {
        // Declining the copy ends the method before the name reaches the form, so the quiz does
        // not point to a file that was not put there.
        if (!m_mediaDialogs.askCopy(place.problem, place.written))
            return;
        QString error;
        bool madeFolder = false;
        if (!copyMediaFile(*file, place.copyPath, &error, &madeFolder)) {
            m_dialogs.message(error);
            return;
        }
        // Remembers the copy, and whether its folder was made for it, until the quiz's fate is
        // known: save() calls keep(), while replacing the document or closing the window calls
        // discard().
        m_copies.add(place.copyPath, madeFolder);
        said = QStringLiteral("Copiato accanto al quiz come «%1».").arg(place.written);
        // A name looked up before the copy was there is looked up again.
        m_live.setFile(m_path);
        m_form->setQuizFile(m_path);
        break;
    }
    }
    m_form->setFileName(field, place.written);
    checkQuestion(); // also when the name was there already and the copy made it found
    if (!said.isEmpty())
        statusBar()->showMessage(said);
}

// The [*] in the title is Qt's placeholder for the modified mark, shown or hidden by
// setWindowModified(). A quiz counts as modified when the undo stack is not clean or when the form
// holds text not yet committed.
void EditorWindow::updateTitle()
{
    const QString name =
        m_path.isEmpty() ? QStringLiteral("Senza titolo") : QFileInfo(m_path).fileName();
    setWindowTitle(QStringLiteral("%1[*] — %2").arg(name, editorTitle()));
    setWindowModified(!m_undo->isClean() || m_form->hasPending());
}

// True means the caller may go on and replace or close the quiz: nothing was unsaved, it has been
// saved, or the user gave the changes up. A save that fails or is cancelled counts as a refusal.
bool EditorWindow::maybeSave()
{
    // Must come before the clean test: text committed here can push a command that makes the stack
    // unclean.
    m_form->commitPending();
    if (m_undo->isClean())
        return true;
    const QString name =
        m_path.isEmpty() ? QStringLiteral("Senza titolo") : QFileInfo(m_path).fileName();
    switch (m_dialogs.askUnsaved(name)) {
    case EditorDialogs::Unsaved::Save:
        return save();
    case EditorDialogs::Unsaved::Discard:
        return true;
    case EditorDialogs::Unsaved::Cancel:
        return false;
    }
    return false;
}

bool EditorWindow::newQuiz(QuizFormat format)
{
    if (!maybeSave())
        return false;
    // The commands hold changes to the old document, so the history must not outlive it. clear()
    // also leaves the stack clean.
    m_undo->clear();
    m_copies.discard();
    m_document = QuizDocument(format);
    m_path.clear();
    m_live.setFile(m_path);
    m_form->setQuizFile(m_path);
    m_watch->watch(m_path);
    ++m_fileChecks; // a check still running is of the file before
    m_fileWarnings->clear();
    showQuestion(-1);
    return true;
}

// Reads into a separate document first, so a file that cannot be read leaves the open quiz, its
// history and its path untouched.
bool EditorWindow::openFile(const QString& path)
{
    if (!maybeSave())
        return false;
    QuizDocument read;
    QString error;
    if (!read.read(path, &error)) {
        m_dialogs.message(error);
        return false;
    }
    m_undo->clear();
    m_copies.discard();
    m_document = std::move(read);
    // Kept absolute, so that the path holds whatever the working directory is, and the recent list
    // does not store one file under both a relative and an absolute name.
    m_path = QFileInfo(path).absoluteFilePath();
    m_live.setFile(m_path);
    m_form->setQuizFile(m_path);
    m_watch->watch(m_path);
    // Tells the watch which content the editor already has, so that it can tell a later change
    // from what was just read.
    m_watch->setKnown(m_document.bytes());
    addRecent(m_path);
    showQuestion(0);
    checkFile();
    return true;
}

// Writes to m_path, or goes through saveAs() when there is none. The undo stack is marked clean
// and the media copies are kept only after the write has succeeded.
bool EditorWindow::save()
{
    m_form->commitPending();
    if (m_path.isEmpty())
        return saveAs();
    QString error;
    // Known before it is written, so that the watch takes the editor's own save for no change.
    m_watch->setKnown(m_document.bytes());
    if (!m_document.save(m_path, &error)) {
        m_dialogs.message(error);
        return false;
    }
    // Set again after each save, because saveAs() may have brought a new path that was not watched
    // yet.
    m_watch->watch(m_path);
    m_undo->setClean();
    m_copies.keep();
    updateTitle();
    statusBar()->showMessage(QStringLiteral("Salvato: %1").arg(m_path));
    checkFile();
    return true;
}

// Sets m_path to the new place and lets save() do the writing. As the path is no longer empty
// then, save() does not come back here. If the write fails, the old path and its watch are
// restored.
bool EditorWindow::saveAs()
{
    m_form->commitPending();
    const std::optional<QString> path = m_dialogs.chooseSave(m_path);
    if (!path)
        return false;
    const QString previous = m_path;
    m_path = QFileInfo(*path).absoluteFilePath();
    if (!save()) {
        m_path = previous;
        m_watch->watch(m_path);
        updateTitle();
        return false;
    }
    // Saving over the same file changes no folder, so media need neither copying nor looking up
    // again. A quiz saved for the first time has no earlier place to carry them from.
    if (m_path != previous) {
        if (!previous.isEmpty())
            carryMedia(previous);
        m_live.setFile(m_path); // pictures and sounds are found relative to the new place
        m_form->setQuizFile(m_path);
        checkQuestion();
    }
    addRecent(m_path);
    return true;
}

// After saving to another place, offers to bring along the media files the quiz would no longer
// find there. previous is the quiz's earlier path; m_path must already be the new one.
void EditorWindow::carryMedia(const QString& previous)
{
    const QList<MediaLeftBehind> left = mediaLeftBehind(m_document, previous, m_path);
    QStringList names;
    QStringList outside;
    for (const MediaLeftBehind& file : left)
        (file.target.isEmpty() ? outside : names) << file.written;
    if (names.isEmpty()) {
        if (!outside.isEmpty())
            m_dialogs.message(QStringLiteral("Dalla nuova cartella il quiz non trova più:\n%1\n"
                                             "Il nome esce dalla cartella del quiz: va scelto "
                                             "di nuovo il file.")
                                  .arg(quotedNames(outside)));
        return;
    }
    if (!m_mediaDialogs.askCarry(names, outside))
        return;
    const QStringList failed = carryMediaFiles(left, m_path);
    if (!failed.isEmpty())
        m_dialogs.message(QStringLiteral("Non tutto è stato copiato accanto al quiz:\n%1")
                              .arg(failed.join(u'\n')));
    // save() started its check before these files were copied. This one counts as newer, so the
    // result of the earlier check is dropped.
    checkFile();
}

// Turns a file of another format into a new, unsaved quiz. The open document is replaced only once
// at least one question has been converted, so each earlier exit leaves it as it was.
bool EditorWindow::importQuiz()
{
    if (!maybeSave())
        return false;
    const std::optional<QString> path = m_interchange.chooseImportFile();
    if (!path)
        return false;
    QFile file(*path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_dialogs.message(
            QStringLiteral("%1: il file non si apre: %2.").arg(*path, file.errorString()));
        return false;
    }
    // Checked before readAll(), so that an oversized file is never loaded into memory.
    if (file.size() > QuizDocument::kLargestFile) {
        m_dialogs.message(QStringLiteral("%1: il file supera %2 MiB e non viene letto.")
                              .arg(*path)
                              .arg(QuizDocument::kLargestFileMiB));
        return false;
    }
    const QByteArray bytes = file.readAll();
    const std::optional<ImportSettings> how = m_interchange.configureImport(*path, bytes);
    if (!how)
        return false;
    ImportResult imported = how->format == InterchangeFormat::Csv
                                ? importCsv(readCsv(bytes), how->columns)
                                : importQuestions(how->format, bytes);
    // Begins with the notes from reading the file; documentFromQuestions() receives the same list
    // for its own, so the user sees a single report.
    QList<DocumentNote> report = imported.report;
    QuizDocument document = documentFromQuestions(imported.questions, how->target, &report);
    const QString name = QFileInfo(*path).fileName();
    const QStringList lines = interchangeReportLines(name, report);
    if (document.questionCount() == 0) {
        m_interchange.showReport(
            QStringLiteral("%1: nessuna domanda da importare. Il quiz aperto resta com'era.")
                .arg(name),
            lines);
        return false;
    }
    m_undo->clear();
    m_copies.discard();
    m_document = std::move(document);
    m_path.clear();
    m_live.setFile(m_path);
    m_form->setQuizFile(m_path);
    // clear() left the stack clean, which would let the imported quiz be closed without a
    // question. resetClean() removes the clean state, and undoing cannot bring it back; only a
    // save does.
    m_undo->resetClean(); // a new quiz that is on no disk yet
    showQuestion(0);
    const QString done =
        QStringLiteral("Domande importate da «%1»: %2.").arg(name).arg(m_document.questionCount());
    statusBar()->showMessage(done);
    if (!lines.isEmpty())
        m_interchange.showReport(done + QStringLiteral(" Non tutto è passato:"), lines);
    return true;
}

// Writes a copy in another format. Neither m_path nor the clean state changes, so a quiz with
// unsaved edits stays unsaved after an export.
bool EditorWindow::exportQuiz()
{
    m_form->commitPending();
    const std::optional<ExportTarget> target = m_interchange.chooseExport(m_path);
    if (!target)
        return false;
    const ExportResult exported =
        exportQuestions(target->format, questionsOfDocument(m_document), m_path);
    // QSaveFile writes to a temporary file and replaces the target only in commit(). If opening or
    // writing fails, the later steps are skipped and an existing target keeps its contents.
    QSaveFile file(target->path);
    if (!file.open(QIODevice::WriteOnly) || file.write(exported.bytes) != exported.bytes.size() ||
        !file.commit()) {
        m_dialogs.message(QStringLiteral("%1 non si scrive: %2. Non è stato scritto nulla.")
                              .arg(target->path, file.errorString()));
        return false;
    }
    const QString done = QStringLiteral("Esportato: %1").arg(target->path);
    statusBar()->showMessage(done);
    // The export has succeeded at this point; the report lists what the chosen format could not
    // hold.
    if (!exported.report.isEmpty()) {
        const QString name =
            m_path.isEmpty() ? QStringLiteral("Senza titolo") : QFileInfo(m_path).fileName();
        m_interchange.showReport(done + QStringLiteral(". Il formato non può tenere tutto:"),
                                 interchangeReportLines(name, exported.report));
    }
    return true;
}

// Puts the path first and drops its earlier entry: opening B with A, B, C in the list gives B, A,
// C. A ninth path pushes out the oldest.
void EditorWindow::addRecent(const QString& path)
{
    QSettings settings = editorSettings();
    QStringList files = settings.value(QStringLiteral("recenti")).toStringList();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kRecentFiles)
        files.removeLast();
    settings.setValue(QStringLiteral("recenti"), files);
    fillRecent();
}

// Rebuilds the submenu from the stored list, so it also shows files added by another editor window
// since the last rebuild.
void EditorWindow::fillRecent()
{
    m_recent->clear();
    const QStringList files = editorSettings().value(QStringLiteral("recenti")).toStringList();
    int n = 0;
    for (const QString& file : files) {
        // The & before the number makes it the entry's access key. Only the file name is shown;
        // the full path goes into the tooltip.
        QAction* action =
            m_recent->addAction(QStringLiteral("&%1 %2").arg(++n).arg(QFileInfo(file).fileName()));
        action->setToolTip(file);
        connect(action, &QAction::triggered, this, [this, file] { openFile(file); });
    }
    m_recent->setEnabled(!files.isEmpty());
}

void EditorWindow::addQuestion()
{
    m_form->commitPending();
    // Inserts after the current question. With no question loaded the index is -1, so the new one
    // lands at 0, which also covers an empty quiz.
    const int at = currentQuestion() + 1;
    change(QStringLiteral("Nuova domanda"), at,
           [at](QuizDocument& d, QString* e) { return d.insertQuestion(at, newQuestion(), e); });
}

void EditorWindow::duplicateQuestion()
{
    m_form->commitPending();
    const int index = currentQuestion();
    if (index < 0)
        return;
    change(QStringLiteral("Duplica la domanda %1").arg(index + 1), index + 1,
           [index](QuizDocument& d, QString* e) { return d.duplicateQuestion(index, e); });
}

void EditorWindow::deleteQuestion()
{
    m_form->commitPending();
    const int index = currentQuestion();
    if (index < 0)
        return;
    // The same index is shown afterwards, which is now the question that followed. After deleting
    // the last one, showQuestion() clamps to the new end.
    change(QStringLiteral("Elimina la domanda %1").arg(index + 1), index,
           [index](QuizDocument& d, QString* e) { return d.removeQuestion(index, e); });
}

void EditorWindow::moveQuestion(int by)
{
    m_form->commitPending();
    const int index = currentQuestion();
    const int to = index + by;
    // The first question cannot go up nor the last one down: from index 0 a step of -1 gives -1,
    // and the method returns without an undo step.
    if (index < 0 || to < 0 || to >= m_document.questionCount())
        return;
    change(QStringLiteral("Sposta la domanda %1").arg(index + 1), to,
           [index, to](QuizDocument& d, QString* e) { return d.moveQuestion(index, to, e); });
}

// Tries the document as it is in memory, unsaved edits included, which is why pending text is
// committed first.
void EditorWindow::tryOutQuestion(TryOutScope scope)
{
    m_form->commitPending();
    const int index = currentQuestion();
    if (index < 0) {
        statusBar()->showMessage(QStringLiteral("Non c'è una domanda da provare."));
        return;
    }
    QString error;
    if (!tryOut(this, m_document, m_path, index, scope, &error))
        m_dialogs.message(error);
}

// Puts the question on the clipboard twice: as a one-question quiz for paste(), and as a line of
// tab-separated text for other programs. If the one-question document refuses the question, only
// the text is offered.
void EditorWindow::copy()
{
    m_form->commitPending();
    const int index = currentQuestion();
    if (index < 0)
        return;
    const QuizQuestion q = m_document.question(index);
    auto* data = new QMimeData;
    QuizDocument one(m_document.format());
    QString error;
    if (one.appendQuestion(q, &error))
        data->setData(kQuizMime, one.bytes());
    // The cells run question, picture, answers, number of the right answer. A missing picture
    // leaves an empty cell, so the answers stay in the same columns.
    QStringList cells{q.question.trimmed(), q.picture.value_or(QString())};
    for (const QString& answer : q.answers)
        cells << answer.trimmed();
    cells << QString::number(q.right);
    data->setText(cells.join(u'\t') + u'\n');
    // The clipboard takes ownership of data, so it is not deleted here.
    QApplication::clipboard()->setMimeData(data);
}

void EditorWindow::cut()
{
    copy();
    deleteQuestion();
}

// Inserts the copied questions after the current one as a single undo step. Data from a quiz of
// the other format is converted first, and whatever that loses is reported once the paste has
// succeeded.
void EditorWindow::paste()
{
    m_form->commitPending();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(kQuizMime)) {
        statusBar()->showMessage(QStringLiteral("Negli appunti non c'è una domanda da incollare."));
        return;
    }
    QuizDocument pasted;
    pasted.setBytes(data->data(kQuizMime));
    QList<DocumentNote> losses;
    QString error;
    if (pasted.format() != m_document.format()) {
        const std::optional<QByteArray> bytes =
            pasted.converted(m_document.format(), &losses, &error);
        if (!bytes) {
            m_dialogs.message(error);
            return;
        }
        QuizDocument converted(m_document.format());
        converted.setBytes(*bytes);
        pasted = converted;
    }
    const int at = currentQuestion() + 1;
    if (!change(
            QStringLiteral("Incolla"), at,
            [&](QuizDocument& d, QString* e) {
                // With question 4 current, at is 5 and three pasted questions land at 5, 6 and 7.
                // If one is refused, change() takes back those already inserted; on success the
                // first pasted one is shown.
                for (int i = 0; i < pasted.questionCount(); ++i)
                    if (!d.insertQuestion(at + i, pasted.question(i), e))
                        return false;
                return true;
            },
            &error)) {
        m_dialogs.message(error);
        return;
    }
    if (!losses.isEmpty()) {
        QStringList lines;
        for (const DocumentNote& loss : losses)
            lines << loss.message;
        m_dialogs.message(QStringLiteral("Incollata nell'altro formato, con perdite:\n%1")
                              .arg(lines.join(u'\n')));
    }
}

void EditorWindow::undo()
{
    // Text still being typed becomes a command of its own first, so this undo takes back that text
    // and not the edit before it.
    m_form->commitPending();
    m_undo->undo();
    updateTitle();
}

void EditorWindow::redo()
{
    // If this commit pushes a command, QUndoStack drops the commands that were undone before, and
    // there is nothing left to redo.
    m_form->commitPending();
    m_undo->redo();
    updateTitle();
}

// Shows the warnings for the question in the form, typed but uncommitted text included. Media
// names whose state is not known yet are left to the timer, which looks them up and calls this
// method again.
void EditorWindow::checkQuestion()
{
    bool unknownMedia = false;
    QList<std::pair<QuizField, QString>> shown;
    for (const FieldWarning& w : m_live.formWarnings(m_document, *m_form, &unknownMedia))
        shown.append({w.field, w.message});
    m_form->showWarnings(shown);
    m_model->rowChanged(m_form->question());
    if (unknownMedia)
        m_mediaCheck->start();
}

// Checks the file at m_path, not the document in memory, so it runs after an open, a save or a
// reload, when the two agree. The thread gets its own copy of the path and does not touch
// m_document.
void EditorWindow::checkFile()
{
    // A large quiz takes seconds to check whole: the window stays in use meanwhile.
    const int check = ++m_fileChecks;
    const QString path = m_path;
    QThread* thread = QThread::create([this, path, check] {
        const FileWarnings found = checkFileWarnings(path);
        // Queued to the window's thread, because widgets may be used only there; m_fileChecks is
        // also read there, so it needs no lock.
        QMetaObject::invokeMethod(
            this,
            [this, found, check] {
                if (check != m_fileChecks)
                    return; // a later file or save is being checked
                QString text;
                if (found.count == 1)
                    text = QStringLiteral("⚠ 1 avviso nel file");
                else if (found.count > 1)
                    text = QStringLiteral("⚠ %1 avvisi nel file").arg(found.count);
                m_fileWarnings->setText(text);
                m_fileWarnings->setToolTip(found.text);
            },
            Qt::QueuedConnection);
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Finished threads delete themselves, which turns their QPointer null; these entries are
    // cleared so that the list does not grow with each save.
    m_checking.removeAll(nullptr);
    m_checking.append(thread);
    // Started once the window has shown the file: measuring the texts shares the fonts with
    // the painting.
    QTimer::singleShot(0, thread, [thread] { thread->start(QThread::LowPriority); });
}

// With nothing unsaved the new content is loaded without a question. Otherwise the user chooses,
// and on refusal the editor's version stays open and will overwrite the file at the next save.
void EditorWindow::changedOnDisk()
{
    if (m_path.isEmpty())
        return;
    if (!m_undo->isClean() || m_form->hasPending()) {
        if (!m_dialogs.askReload(QFileInfo(m_path).fileName())) {
            statusBar()->showMessage(
                QStringLiteral("Il file è stato cambiato da un altro programma: salvando, le sue "
                               "modifiche saranno sostituite."));
            return;
        }
    }
    reloadFromDisk();
}

// Reads into a separate document, so that a file which cannot be read leaves the open quiz in
// place. On success the undo history and any pending text are given up, which changedOnDisk() has
// asked about.
void EditorWindow::reloadFromDisk()
{
    QuizDocument read;
    QString error;
    if (!read.read(m_path, &error)) {
        statusBar()->showMessage(error);
        return;
    }
    const int current = currentQuestion();
    m_undo->clear();
    m_copies.discard();
    m_document = std::move(read);
    m_watch->setKnown(m_document.bytes());
    m_live.setFile(m_path); // pictures may have changed too
    m_form->setQuizFile(m_path);
    // Stays at the same position where possible: with question 9 current and only five left in the
    // file, showQuestion() clamps to 4. If none was current, the first is shown.
    showQuestion(std::max(current, 0));
    checkFile();
    statusBar()->showMessage(QStringLiteral("Ricaricato: %1").arg(m_path));
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    if (maybeSave()) {
        // After a save, keep() has already been called, so what is left to discard belongs to
        // changes the user gave up.
        m_copies.discard();
        m_form->soundMedia()->stopSound();
        event->accept();
    } else
        event->ignore();
}

void EditorWindow::dragEnterEvent(QDragEnterEvent* event)
{
    // Only the first URL counts, here and in dropEvent(): of several files dropped together, the
    // first is opened.
    if (event->mimeData()->hasUrls() && event->mimeData()->urls().constFirst().isLocalFile())
        event->acceptProposedAction();
}

void EditorWindow::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.constFirst().isLocalFile())
        return;
    event->acceptProposedAction();
    // openFile() asks about unsaved changes itself, so a drop can still be refused there.
    openFile(urls.constFirst().toLocalFile());
}

// argc is taken by reference because QApplication keeps a reference to it, which must stay valid
// as long as the application object lives.
int runEditor(int& argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velmo-edit"));
    QApplication::setApplicationDisplayName(editorTitle());
    // Qt's own dialogs and buttons in Italian, as in the player, whose window "Prova" shows.
    installItalianTranslation();
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("Il quiz da aprire (di solito .vlm)."));
    // Ends the program by itself when the command line holds an unknown option, so no window is
    // created in that case.
    parser.process(app);
    EditorWindow window;
    const QStringList files = parser.positionalArguments();
    // Only the first file is opened. If it cannot be read, the window keeps the empty quiz its
    // constructor made.
    if (!files.isEmpty())
        window.openFile(files.constFirst());
    window.show();
    return QApplication::exec();
}
