// The checker's rules in the editor window, offscreen: warnings on the fields as the teacher
// types, in velmo-check's own words, gone when mended; and a quiz file changed by another
// program, read again or asked about.
#include "edit/EditorWindow.h"
#include "edit/LiveChecks.h"
#include "edit/QuestionForm.h"
#include "edit/QuestionList.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

namespace {

enum class Timing { None, AnswerAtOnce, PictureWithoutPicture };

// Types into a field and leaves the focus there: the text is not in the document yet.
void typeOnly(EditorWindow& window, QuizField field, const QString& text)
{
    QLineEdit* edit = window.form().textField(field);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Writes `bytes` to a new file beside `path` and renames it over, as many editors save.
bool replaceFile(const QString& path, const QByteArray& bytes)
{
    const QString temporary = path + QStringLiteral(".new");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return std::rename(QFile::encodeName(temporary).constData(),
                       QFile::encodeName(path).constData()) == 0;
}

// A window that asks nothing: a test that stops half-way closes it without a dialog.
void quiet(EditorWindow& window)
{
    window.dialogs().askUnsaved = [](const QString&) { return EditorDialogs::Unsaved::Discard; };
    window.dialogs().askReload = [](const QString&) { return false; };
    window.dialogs().message = [](const QString& text) { QFAIL(qPrintable(text)); };
}

QString listTip(EditorWindow& window, int row)
{
    return window.list().model()->index(row, 0).data(Qt::ToolTipRole).toString();
}

} // namespace

Q_DECLARE_METATYPE(Timing)
Q_DECLARE_METATYPE(QuizField)

class TestEditorChecks : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A record-format quiz of one question, saved in the scratch folder under `name`.
    void newRecordQuiz(EditorWindow& window, const QString& name)
    {
        quiet(window);
        window.dialogs().chooseSave = [&](const QString&) -> std::optional<QString> {
            return m_dir.filePath(name);
        };
        QVERIFY(window.newQuiz(QuizFormat::Record));
        window.findChild<QAction*>(QStringLiteral("actionAdd"))->trigger();
        QVERIFY(window.saveAs());
    }

private slots:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toLocal8Bit());
    }

    // Edited values and the warning they bring on a field: the same words velmo-check writes
    // for the file once it is saved, and a mark in the list.
    void fieldWarnings_data()
    {
        QTest::addColumn<QuizField>("typedField");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("right");
        QTest::addColumn<Timing>("timing");
        QTest::addColumn<QuizField>("field");
        QTest::addColumn<QString>("words");
        const QString wide(40, u'M');
        QTest::newRow("nothing wrong") << QuizField::Answer1 << "Roma" << 1 << Timing::None
                                       << QuizField::Question << QString();
        QTest::newRow("right answer not shown")
            << QuizField::Answer1 << "Roma" << 4 << Timing::None << QuizField::Right
            << "la risposta esatta 4 non è tra le 2 risposte mostrate";
        QTest::newRow("word wider than its place")
            << QuizField::Answer2 << wide << 1 << Timing::None << QuizField::Answer2
            << "la risposta 2 della domanda 1 non entra nel suo riquadro: una parola è più "
               "larga del riquadro";
        QTest::newRow("right answer too long for the correction")
            << QuizField::Answer1 << wide << 1 << Timing::None << QuizField::Answer1
            << "la risposta 1 della domanda 1 non entra nel suo riquadro";
        QTest::newRow("answer time the player cuts")
            << QuizField::Answer1 << "Roma" << 1 << Timing::AnswerAtOnce << QuizField::AnswerSeconds
            << "il tempo per rispondere è 0 secondi: resta solo 1 secondo per rispondere";
        QTest::newRow("timed picture without a picture")
            << QuizField::Answer1 << "Roma" << 1 << Timing::PictureWithoutPicture
            << QuizField::PictureSeconds
            << "immagine a tempo senza immagine: il tempo non viene applicato";
        // Looked up off the keystroke path, once the name is typed.
        QTest::newRow("picture not there") << QuizField::Picture << "manca.bmp" << 1 << Timing::None
                                           << QuizField::Picture << "manca.bmp";
    }

    void fieldWarnings()
    {
        QFETCH(QuizField, typedField);
        QFETCH(QString, typed);
        QFETCH(int, right);
        QFETCH(Timing, timing);
        QFETCH(QuizField, field);
        QFETCH(QString, words);
        EditorWindow window;
        window.show();
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
        newRecordQuiz(window, name + QStringLiteral(".vlm"));
        QuestionForm& form = window.form();
        form.rightField()->setValue(right);
        const QString box = timing == Timing::AnswerAtOnce ? QStringLiteral("Risposta a tempo")
                            : timing == Timing::PictureWithoutPicture
                                ? QStringLiteral("Immagine a tempo")
                                : QString();
        for (QCheckBox* check : form.findChildren<QCheckBox*>())
            if (!box.isEmpty() && check->accessibleName() == box)
                check->click();
        typeOnly(window, typedField, typed);
        if (words.isEmpty()) {
            QVERIFY(form.findChild<QLabel*>(QStringLiteral("warnings"))->text().isEmpty());
            QVERIFY(listTip(window, 0).isEmpty());
            return;
        }
        QTRY_VERIFY2(form.warningOf(field).contains(words), qPrintable(form.warningOf(field)));
        QVERIFY(!listTip(window, 0).isEmpty());
        // The mark comes before the text, which the list cuts at its width.
        const QString row = window.list().model()->index(0, 0).data().toString();
        QVERIFY2(row.startsWith(timing == Timing::None ? u"1. ⚠" : u"1. ◷ ⚠"), qPrintable(row));
        // Saved, the file gets the same words from the checker.
        QVERIFY(window.save());
        const FileWarnings found = checkFileWarnings(window.fileName());
        for (const QString& line : form.warningOf(field).split(u'\n'))
            QVERIFY2(found.text.contains(line), qPrintable(line));
        // The status bar counts them, in the singular for one.
        QTRY_COMPARE(window.fileWarnings().text(),
                     found.count == 1 ? QStringLiteral("⚠ 1 avviso nel file")
                                      : QStringLiteral("⚠ %1 avvisi nel file").arg(found.count));
    }

    // A warning shows on its field as it is typed and goes when the text is mended.
    void warningGoesWhenMended()
    {
        EditorWindow window;
        window.show();
        newRecordQuiz(window, QStringLiteral("mended.vlm"));
        QLineEdit* answer = window.form().textField(QuizField::Answer2);
        typeOnly(window, QuizField::Answer2, QString(40, u'W'));
        QVERIFY(!answer->toolTip().isEmpty());
        QVERIFY(!answer->styleSheet().isEmpty());
        QVERIFY(window.list().model()->index(0, 0).data().toString().contains(u'⚠'));
        typeOnly(window, QuizField::Answer2, QStringLiteral("Parigi"));
        QVERIFY(answer->toolTip().isEmpty());
        QVERIFY(answer->styleSheet().isEmpty());
        QVERIFY(window.form().findChild<QLabel*>(QStringLiteral("warnings"))->text().isEmpty());
        QVERIFY(!window.list().model()->index(0, 0).data().toString().contains(u'⚠'));
    }

    // Another program replaces the file: read again at once without unsaved changes, asked
    // about with them; the editor's own save is no change, and a replaced file is watched again.
    void changedOnDisk_data()
    {
        QTest::addColumn<bool>("unsaved");
        QTest::addColumn<bool>("reload");
        QTest::addColumn<bool>("reloaded");
        QTest::newRow("no changes: read again") << false << false << true;
        QTest::newRow("changes, read again") << true << true << true;
        QTest::newRow("changes kept") << true << false << false;
    }

    void changedOnDisk()
    {
        QFETCH(bool, unsaved);
        QFETCH(bool, reload);
        QFETCH(bool, reloaded);
        EditorWindow window;
        quiet(window);
        window.show();
        const QString name = QString::fromLatin1(QTest::currentDataTag()).left(10);
        const QString path = m_dir.filePath(name.simplified().replace(u' ', u'_') + ".vlm");
        QFile::remove(path);
        QVERIFY(QFile::copy(QStringLiteral(VELMO_EXAMPLES "/storia.vlm"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(window.openFile(path));
        int asked = 0;
        window.dialogs().askReload = [&](const QString&) {
            ++asked;
            return reload;
        };
        if (unsaved)
            typeOnly(window, QuizField::Answer1, QStringLiteral("Giulio Cesare"));
        QByteArray theirs = window.document().bytes();
        theirs.replace("Firenze", "Venezia");
        QVERIFY(replaceFile(path, theirs));
        if (unsaved)
            QTRY_COMPARE(asked, 1);
        QTRY_COMPARE(window.document().bytes() == theirs, reloaded);
        QCOMPARE(asked, unsaved ? 1 : 0);
        QCOMPARE(window.isWindowModified(), !reloaded);
        if (!reloaded) {
            // Kept: saving writes the teacher's work over theirs, without asking again.
            QVERIFY(window.save());
            QTest::qWait(500);
            QCOMPARE(asked, 1);
            QCOMPARE(window.undoStack().count(), 1); // not read again
            QVERIFY(!window.isWindowModified());
            return;
        }
        QCOMPARE(window.form().textField(QuizField::Answer1)->text().isEmpty(), false);
        // The file renamed over the first is watched too.
        theirs.replace("Venezia", "Milano");
        QVERIFY(replaceFile(path, theirs));
        QTRY_COMPARE(window.document().bytes(), theirs);
        QCOMPARE(asked, unsaved ? 1 : 0);
    }
};

QTEST_MAIN(TestEditorChecks)
#include "tst_editor_checks.moc"
