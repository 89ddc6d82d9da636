// The editor window offscreen: every change is one undo step that gives back the very bytes of
// before, unsaved work is never lost without asking, and what a file cannot hold stays out.
#include "edit/EditorWindow.h"
#include "edit/QuestionForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

namespace {

// A file that cannot be opened reads as empty bytes, with no failure reported here; the callers
// notice it by comparing the result with the document's bytes or with an earlier reading.
QByteArray contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// A copy of a sample in a scratch folder, so that saving never touches the samples.
QString copyOf(const QTemporaryDir& dir, const QString& sample)
{
    // The copy keeps the sample's own name, which unsaved() later expects to be asked about. The
    // folder is shared by the whole test class, so a copy left by an earlier row may still be
    // there.
    const QString path = dir.filePath(sample);
    // QFile::copy does not overwrite, so without this a second row on the same sample would work
    // on the file as the earlier row left it.
    QFile::remove(path);
    QFile::copy(QStringLiteral(VELMO_EXAMPLES "/") + sample, path);
    // QFile::copy carries the permissions over too; a sample that is read-only in the source tree
    // would otherwise give a copy that save() cannot write.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// Actions are found by object name, so renaming one in the window breaks the tests here and not at
// compile time. A missing action is recorded as a failure and ends this helper before the null
// pointer is used, but the calling test function runs on.
void trigger(EditorWindow& window, const char* name)
{
    auto* action = window.findChild<QAction*>(QString::fromLatin1(name));
    QVERIFY2(action, name);
    action->trigger();
}

// Types into a field and moves the focus away, as a teacher does.
void typeInto(EditorWindow& window, QuizField field, const QString& text)
{
    QLineEdit* edit = window.form().textField(field);
    edit->setFocus();
    // With everything selected, the first character typed replaces the old text. An empty text
    // would send no key at all and leave the field as it was.
    edit->selectAll();
    // Each key event carries its character as text, with no key code, so letters that have no
    // plain key, such as "Ł" or the curly quotes, reach the field like the others.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    // Leaving the field is what hands the typing to the document as one undo step; while the focus
    // stays there the stack is still empty, as typingIsOneStep() shows.
    window.list().setFocus();
    QCoreApplication::processEvents();
}

// One value for each case of the switch in undoTable(). Mode, Judged and Shown are used with the
// record sample alone; the mode field, for one, is hidden for a line-format quiz.
enum class Edit { Text, Right, Mode, Judged, Shown, Add, Duplicate, Delete, Up, Down, Paste };

// The window on screen and active, so that the focus moves as it does for a teacher.
void showActive(EditorWindow& window)
{
    // Focus changes are delivered only in an active window, and typeInto() depends on them. The
    // wait comes last because activation arrives through the event loop.
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

} // namespace

// The macro has to stand at global scope, hence after the unnamed namespace is closed. It lets the
// test table keep an Edit in a QVariant for addColumn and QFETCH.
Q_DECLARE_METATYPE(Edit)

class TestEditor : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Runs once before the first test function, so the variable is set before any EditorWindow
    // exists and could read or write the settings of whoever runs the tests.
    void initTestCase()
    {
        // Recent files go to a scratch settings folder.
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toLocal8Bit());
    }

    // The question column is an index from 0, not the number shown in the list. The "up" rows need
    // an index above 0 and the "down" rows one below the last, or there would be no place to move
    // to.
    void undoTable_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<int>("question");
        QTest::addColumn<Edit>("edit");
        QTest::newRow("line text") << "storia.vlm" << 2 << Edit::Text;
        QTest::newRow("line right answer") << "storia.vlm" << 1 << Edit::Right;
        QTest::newRow("line add") << "storia.vlm" << 0 << Edit::Add;
        QTest::newRow("line duplicate") << "animali.vlm" << 3 << Edit::Duplicate;
        QTest::newRow("line delete") << "storia.vlm" << 0 << Edit::Delete;
        QTest::newRow("line up") << "storia.vlm" << 3 << Edit::Up;
        QTest::newRow("line down") << "animali.vlm" << 0 << Edit::Down;
        QTest::newRow("line paste") << "storia.vlm" << 1 << Edit::Paste;
        QTest::newRow("record text") << "verifica.vlm" << 0 << Edit::Text;
        QTest::newRow("record right answer") << "verifica.vlm" << 2 << Edit::Right;
        QTest::newRow("record mode") << "verifica.vlm" << 1 << Edit::Mode;
        QTest::newRow("record judged") << "verifica.vlm" << 3 << Edit::Judged;
        QTest::newRow("record shown answers") << "verifica.vlm" << 0 << Edit::Shown;
        QTest::newRow("record add") << "verifica.vlm" << 5 << Edit::Add;
        QTest::newRow("record duplicate") << "verifica.vlm" << 1 << Edit::Duplicate;
        QTest::newRow("record delete") << "verifica.vlm" << 0 << Edit::Delete;
        QTest::newRow("record up") << "verifica.vlm" << 4 << Edit::Up;
        QTest::newRow("record down") << "verifica.vlm" << 0 << Edit::Down;
        QTest::newRow("record paste") << "verifica.vlm" << 2 << Edit::Paste;
    }

    // Each edit is one step; undone, the document has the very bytes of the file again, and
    // redone the bytes of after the edit.
    void undoTable()
    {
        QFETCH(QString, sample);
        QFETCH(int, question);
        QFETCH(Edit, edit);
        // A new window for each row starts with an empty undo stack, which the count of exactly 1
        // after the edit relies on.
        EditorWindow window;
        showActive(window);
        const QString path = copyOf(m_dir, sample);
        QVERIFY(window.openFile(path));
        const QByteArray original = contents(path);
        // Opening alone must not change a byte; otherwise the comparison after undo would measure
        // the loading and not the edit.
        QCOMPARE(window.document().bytes(), original);
        window.selectQuestion(question);
        QCOMPARE(window.currentQuestion(), question);
        const int count = window.document().questionCount();
        QuestionForm& form = window.form();
        switch (edit) {
        case Edit::Text:
            // The comparison trims the question, so padding around the text in a fixed-width
            // record does not count as a difference.
            typeInto(window, QuizField::Question, QStringLiteral("Domanda cambiata?"));
            QCOMPARE(window.document().question(question).question.trimmed(),
                     QStringLiteral("Domanda cambiata?"));
            break;
        case Edit::Right:
            // The new number must differ from the present one, since a spin box set to its own
            // value signals nothing and no step would be made: 1 becomes 2, while 2 or 3 becomes
            // 1.
            form.rightField()->setValue(form.rightField()->value() == 1 ? 2 : 1);
            break;
        case Edit::Mode:
            // Takes the next of three modes and wraps around, so the choice differs whatever the
            // file holds: 0 gives 1, and 2 gives 0.
            form.modeField()->setCurrentIndex((form.modeField()->currentIndex() + 1) % 3);
            // A combo box emits activated() only when a person chooses an entry, not on
            // setCurrentIndex(), so the signal is sent by hand.
            emit form.modeField()->activated(form.modeField()->currentIndex());
            break;
        case Edit::Judged:
            form.judgedBox()->click();
            break;
        case Edit::Shown:
            // The expected three answers belong to the first question of verifica.vlm; changing
            // that sample or the row's question changes this number.
            form.shownBox(4)->click();
            QCOMPARE(window.document().question(question).answers.size(), 3);
            break;
        case Edit::Add:
            // The new question goes right after the current one and becomes the current one: added
            // from index 5 of the record sample, it is found at 6.
            trigger(window, "actionAdd");
            QCOMPARE(window.document().questionCount(), count + 1);
            QCOMPARE(window.currentQuestion(), question + 1);
            break;
        case Edit::Duplicate:
            trigger(window, "actionDuplicate");
            QCOMPARE(window.document().question(question + 1),
                     window.document().question(question));
            break;
        case Edit::Delete:
            trigger(window, "actionDelete");
            QCOMPARE(window.document().questionCount(), count - 1);
            break;
        case Edit::Up:
        case Edit::Down: {
            // Kept as a copy from before the move, because afterwards the same index holds the
            // neighbour it changed places with.
            const QuizQuestion moved = window.document().question(question);
            trigger(window, edit == Edit::Up ? "actionUp" : "actionDown");
            // Moving up from 3 the question is looked for at 2, moving down from 0 at 1; the
            // selection has to follow it there.
            const int to = question + (edit == Edit::Up ? -1 : 1);
            QCOMPARE(window.document().question(to), moved);
            QCOMPARE(window.currentQuestion(), to);
            break;
        }
        case Edit::Paste:
            trigger(window, "actionCopy");
            trigger(window, "actionPaste");
            QCOMPARE(window.document().questionCount(), count + 1);
            QCOMPARE(window.document().question(question + 1).question,
                     window.document().question(question).question);
            break;
        }
        // Whatever the edit, it must be a single step, so that one undo is enough to take all of
        // it back.
        QCOMPARE(window.undoStack().count(), 1);
        QVERIFY(window.isWindowModified());
        const QByteArray changed = window.document().bytes();
        // Guards the rest of the test: an edit that changed nothing would pass the undo check
        // below without proving anything.
        QVERIFY(changed != original);
        trigger(window, "actionUndo");
        QCOMPARE(window.document().bytes(), original);
        // Undoing returns the stack to its clean state, the one it had on opening, so the title
        // must lose its mark as well.
        QVERIFY(!window.isWindowModified());
        trigger(window, "actionRedo");
        QCOMPARE(window.document().bytes(), changed);
        window.undoStack().setClean(); // nothing to ask on closing
    }

    // Ctrl+Z typed in the field being edited undoes the typing as one step, with the window's
    // stack; the title marks the unsaved typing at once.
    void typingIsOneStep()
    {
        EditorWindow window;
        showActive(window);
        QVERIFY(window.openFile(copyOf(m_dir, QStringLiteral("storia.vlm"))));
        const QByteArray original = window.document().bytes();
        QLineEdit* edit = window.form().textField(QuizField::Answer2);
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral(" e dintorni"));
        // Typing still in the field already counts as unsaved work although the stack holds no
        // step yet, so the modified mark cannot come from the stack alone.
        QVERIFY(window.isWindowModified());
        QCOMPARE(window.undoStack().count(), 0);
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        // Ctrl+Z first takes the typing in as a step and then undoes it. The count is 1 and not 0
        // because an undone step stays on the stack to be redone.
        QCOMPARE(window.undoStack().count(), 1);
        QCOMPARE(window.document().bytes(), original);
        QCOMPARE(edit->text(), QStringLiteral("Firenze"));
        QVERIFY(!window.isWindowModified());
        QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(window.document().bytes().contains("Firenze e dintorni\r\n"));
        window.undoStack().setClean();
    }

    // Saving writes the document's bytes: only the changed question's line differs.
    void saveChangesOneLine()
    {
        EditorWindow window;
        showActive(window);
        const QString path = copyOf(m_dir, QStringLiteral("storia.vlm"));
        const QByteArray original = contents(path);
        QVERIFY(window.openFile(path));
        window.selectQuestion(2);
        typeInto(window, QuizField::Answer1, QStringLiteral("Marco Polo il veneziano"));
        QVERIFY(window.save());
        QVERIFY(!window.isWindowModified());
        // Splitting at the line feed leaves the carriage return at the end of each piece, which is
        // why the expected line below ends in "\r".
        const QList<QByteArray> before = original.split('\n');
        const QList<QByteArray> after = contents(path).split('\n');
        // Equal line counts are checked first, since the loop uses one index for both lists.
        QCOMPARE(after.size(), before.size());
        QList<int> differing;
        for (int i = 0; i < before.size(); ++i)
            if (before.at(i) != after.at(i))
                differing << i;
        QCOMPARE(differing.size(), 1);
        QCOMPARE(after.at(differing.constFirst()), QByteArray("Marco Polo il veneziano\r"));
        // Saving does not empty the undo stack: the change can still be undone after it, and a
        // second save gives the file its first bytes back.
        trigger(window, "actionUndo");
        QVERIFY(window.save());
        QCOMPARE(contents(path), original);
    }

    // Save closes and writes, Discard closes and leaves the file alone, Cancel does neither. The
    // choice travels as an int and is turned back into the enum in the handler.
    void unsaved_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<bool>("written");
        QTest::newRow("Salva") << int(EditorDialogs::Unsaved::Save) << true << true;
        QTest::newRow("Non salvare") << int(EditorDialogs::Unsaved::Discard) << true << false;
        QTest::newRow("Annulla") << int(EditorDialogs::Unsaved::Cancel) << false << false;
    }

    // Closing with unsaved changes asks, also for typing not yet taken in, and does as told.
    void unsaved()
    {
        QFETCH(int, choice);
        QFETCH(bool, closed);
        QFETCH(bool, written);
        EditorWindow window;
        showActive(window);
        const QString path = copyOf(m_dir, QStringLiteral("storia.vlm"));
        const QByteArray original = contents(path);
        QVERIFY(window.openFile(path));
        QStringList asked;
        // Takes the place of the dialog, which would wait for a person: it notes the file name it
        // is given and answers with the row's choice.
        window.dialogs().askUnsaved = [&](const QString& name) {
            asked << name;
            return EditorDialogs::Unsaved(choice);
        };
        QLineEdit* edit = window.form().textField(QuizField::Question);
        edit->setFocus();
        // The focus stays in the field on purpose, so that closing meets text which is not yet a
        // step on the undo stack.
        QTest::keyClicks(edit, QStringLiteral(" Davvero?"));
        QCOMPARE(window.close(), closed);
        // One question for one close, with the file's name without its folder.
        QCOMPARE(asked, QStringList{QStringLiteral("storia.vlm")});
        QCOMPARE(contents(path) != original, written);
        if (written)
            QVERIFY(contents(path).contains("Colosseo? Davvero?\r\n#Immagini"));
        // Opening another file asks in the same way.
        if (!closed) {
            // With Cancel the opening is refused before anything is replaced: the window keeps its
            // old file, and the second question brings the count to 2.
            QVERIFY(!window.openFile(copyOf(m_dir, QStringLiteral("animali.vlm"))));
            QCOMPARE(asked.size(), 2);
            QCOMPARE(window.fileName(), path);
            window.undoStack().setClean();
        }
    }

    void refusedOrConverted_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");      // what the field holds afterwards
        QTest::addColumn<QByteArray>("written"); // empty: refused, nothing changed
        // In Windows-1252 the curly quotes are the bytes 0x93 and 0x94. The literal is split after
        // \x93 because the letters "Deca" are hexadecimal digits too and would be read as part of
        // the escape.
        QTest::newRow("record quotes become curly")
            << "verifica.vlm" << int(QuizField::Question) << "Il \"Decameron\"?"
            << "Il “Decameron”?"
            << QByteArray("Il \x93"
                          "Decameron\x94?");
        QTest::newRow("line quotes become curly")
            << "storia.vlm" << int(QuizField::Answer1) << "\"Roma\""
            << "“Roma”" << QByteArray("\x93Roma\x94\r\n");
        QTest::newRow("picture path with backslashes")
            << "storia.vlm" << int(QuizField::Picture) << "Immagini/nuova.bmp"
            << "Immagini\\nuova.bmp" << QByteArray("#Immagini\\nuova.bmp\r\n");
        // Windows-1252 has "à" and "ó" but neither "Ł" nor "ź", so the text is refused as a whole
        // and no letter is replaced by a likeness.
        QTest::newRow("character outside Windows-1252")
            << "storia.vlm" << int(QuizField::Question) << "Città di Łódź?"
            << "Città di Łódź?" << QByteArray();
        QTest::newRow("record text too long")
            << "verifica.vlm" << int(QuizField::Answer2) << QString(49, u'x') << QString(49, u'x')
            << QByteArray();
    }

    // What a file cannot hold is marked on the field and kept out of the document.
    void refusedOrConverted()
    {
        QFETCH(QString, sample);
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QByteArray, written);
        EditorWindow window;
        showActive(window);
        QVERIFY(window.openFile(copyOf(m_dir, sample)));
        const QByteArray original = window.document().bytes();
        typeInto(window, QuizField(field), typed);
        QLineEdit* edit = window.form().textField(QuizField(field));
        // Refused text is left in the field as typed, so the teacher can correct it; only
        // converted text comes back changed.
        QCOMPARE(edit->text(), shown);
        if (written.isEmpty()) {
            QCOMPARE(window.document().bytes(), original);
            QCOMPARE(window.undoStack().count(), 0);
            QVERIFY(!edit->toolTip().isEmpty());
            // No question was selected after opening, so the first one is current and the message
            // names it, counting from 1.
            QVERIFY(edit->toolTip().startsWith(u"Domanda 1"));
        } else {
            // On a failure the first 300 bytes of the document are printed, to show what was
            // written in place of the expected bytes.
            QVERIFY2(window.document().bytes().contains(written),
                     window.document().bytes().left(300).constData());
            QCOMPARE(window.undoStack().count(), 1);
        }
        window.undoStack().setClean();
    }

    // A question copied from a record quiz and pasted into a line quiz comes across converted,
    // with the losses named; as one undo step.
    void pasteAcrossFormats()
    {
        EditorWindow window;
        showActive(window);
        QVERIFY(window.openFile(copyOf(m_dir, QStringLiteral("verifica.vlm"))));
        window.selectQuestion(0); // with a sound, which the line format cannot hold
        // Copied out now, because the same window opens another file below and its document no
        // longer holds this question.
        const QuizQuestion copied = window.document().question(0);
        trigger(window, "actionCopy");
        // Besides the quiz data the clipboard offers plain text for other programs, with the
        // question first and a tab after it.
        QVERIFY(QApplication::clipboard()->text().startsWith(u"Qual è la capitale d'Italia?\t"));
        QVERIFY(window.openFile(copyOf(m_dir, QStringLiteral("storia.vlm"))));
        const QByteArray original = window.document().bytes();
        QStringList messages;
        window.dialogs().message = [&](const QString& text) { messages << text; };
        // Index 5 is the last of the six questions, so the pasted one is appended at index 6 and
        // the count becomes 7.
        window.selectQuestion(5);
        trigger(window, "actionPaste");
        QCOMPARE(window.document().questionCount(), 7);
        const QuizQuestion pasted = window.document().question(6);
        QCOMPARE(pasted.question, copied.question.trimmed());
        QCOMPARE(pasted.answers.size(), copied.answers.size());
        QCOMPARE(pasted.right, copied.right);
        // The losses of one paste are told in one message, and the sound has to be among them.
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.constFirst().contains(u"suono"), qPrintable(messages.constFirst()));
        QCOMPARE(window.undoStack().count(), 1);
        trigger(window, "actionUndo");
        QCOMPARE(window.document().bytes(), original);
    }

    // Two questions pasted, the second one refused (a letter the file's encoding lacks): the
    // first does not stay behind, and nothing is left to undo.
    void pasteRefusedHalfWay()
    {
        EditorWindow window;
        showActive(window);
        QVERIFY(window.openFile(copyOf(m_dir, QStringLiteral("storia.vlm"))));
        const QByteArray original = window.document().bytes();
        auto* data = new QMimeData;
        // The data is line-format text in UTF-8, so it can carry letters that the open file's
        // encoding cannot. Two questions are given with the bad one last, so the first has been
        // accepted by the time the refusal comes.
        data->setData(QStringLiteral("application/x-velmo-quiz"),
                      QStringLiteral("Uno?\r\n\r\nA\r\nB\r\n#2\r\n"
                                     "Łódź?\r\n\r\nC\r\nD\r\n#1\r\n")
                          .toUtf8());
        // The clipboard takes ownership of the data, so the test does not delete it.
        QApplication::clipboard()->setMimeData(data);
        QStringList messages;
        window.dialogs().message = [&](const QString& text) { messages << text; };
        window.selectQuestion(2);
        trigger(window, "actionPaste");
        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.constFirst().contains(u"Ł"), qPrintable(messages.constFirst()));
        QCOMPARE(window.document().bytes(), original);
        // A step pushed and then undone would still be counted, so 0 means that there is nothing
        // to redo either.
        QCOMPARE(window.undoStack().count(), 0);
    }

    // The search box keeps the questions whose text holds what is typed.
    void filter()
    {
        EditorWindow window;
        showActive(window);
        QVERIFY(window.openFile(copyOf(m_dir, QStringLiteral("storia.vlm"))));
        QCOMPARE(window.list().model()->rowCount(), 6);
        window.filter().setText(QStringLiteral("italia"));
        QCOMPARE(window.list().model()->rowCount(), 2);
        // The filtered list keeps each question's number in the quiz: the first match is still
        // labelled 2, although it stands in row 0.
        QVERIFY(window.list().model()->index(0, 0).data().toString().startsWith(u"2. "));
        window.filter().setText(QStringLiteral("nessuna domanda così"));
        QCOMPARE(window.list().model()->rowCount(), 0);

        // A question is listed and found as the player shows it: "&&" is one "&", and the
        // "&" that marks an access key is not shown.
        window.filter().setText(QString());
        window.selectQuestion(0);
        typeInto(window, QuizField::Question, QStringLiteral("Tom && Jerry o &Topolino?"));
        QCOMPARE(window.list().model()->index(0, 0).data().toString(),
                 QStringLiteral("1. Tom & Jerry o Topolino?"));
        // Lower-case typing finds the mixed-case question, and a single "&" matches the "&&" of
        // the file, since the search runs on the text as shown.
        window.filter().setText(QStringLiteral("tom & jerry o topolino"));
        QCOMPARE(window.list().model()->rowCount(), 1);
        window.undoStack().setClean();
    }

    // Each field is named for screen readers by its visible label; the record-only fields are
    // hidden for a line-format quiz.
    void fieldNames()
    {
        EditorWindow window;
        // The window must be on screen, because a child of a hidden window never counts as
        // visible; the focus plays no part here, so it need not be active.
        window.show();
        QVERIFY(window.openFile(copyOf(m_dir, QStringLiteral("verifica.vlm"))));
        const QStringList names{"Domanda",         "Risposta 1", "Risposta 2",
                                "Risposta 3",      "Risposta 4", "Risposta 5",
                                "Risposta esatta", "Immagine",   "Suono"};
        for (const QString& name : names) {
            bool found = false;
            // Name, visibility and the ability to take the focus must meet in one widget, so a
            // label that merely shows the same words does not pass for the field.
            for (QWidget* w : window.form().findChildren<QWidget*>())
                found = found || (w->accessibleName() == name && w->isVisible() &&
                                  w->focusPolicy() != Qt::NoFocus);
            QVERIFY2(found, qPrintable(name));
        }
        QVERIFY(window.form().textField(QuizField::Sound)->isVisible());
        // The second file goes into the same window, so this also checks that fields already shown
        // for a record quiz are hidden again.
        QVERIFY(window.openFile(copyOf(m_dir, QStringLiteral("storia.vlm"))));
        QVERIFY(!window.form().textField(QuizField::Sound)->isVisible());
        QVERIFY(!window.form().modeField()->isVisible());
    }
};

// Makes the QApplication the windows need and runs the private slots, each one once per row of the
// slot that has its name with "_data" added.
QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
