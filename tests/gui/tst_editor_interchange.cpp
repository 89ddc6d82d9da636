// File > Importa and File > Esporta offscreen: a file of another format becomes a new unsaved
// quiz through the import dialog's choices, an export writes what the converter writes, and
// what does not pass is listed by line.
#include "edit/EditorWindow.h"
#include "edit/Interchange.h"
#include "edit/InterchangeDialogs.h"
#include "edit/InterchangeText.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

namespace {

// An unopenable file and an empty one both give an empty array, so a match with expected bytes
// proves the file exists only when those bytes are not empty.
QByteArray contents(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Gives the full path of the written file, or a null string when opening fails or fewer bytes than
// given were written. A second call with the same name replaces the content, which the rows of
// importGift rely on.
QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Finds the action by object name. A failed QVERIFY2 marks the test as failed but returns from
// this helper only, so the calling test still runs on. The tests read the results straight after
// the call, without waiting.
void trigger(EditorWindow& window, const char* name)
{
    auto* action = window.findChild<QAction*>(QString::fromLatin1(name));
    QVERIFY2(action, name);
    action->trigger();
}

// Two questions and, on line 7, one with a single answer, which no quiz can take.
const QByteArray kGift = "::a:: Capitale d'Italia? {=Roma ~Milano ~Napoli}\n"
                         "\n"
                         "::b:: Quanto fa 2+2? {~3 =4}\n"
                         "\n"
                         "// una sola risposta\n"
                         "\n"
                         "::c:: Colore del cielo? {=Blu}\n";
const QByteArray kGiftNothing = "Colore del cielo? {=Blu}\n";

// What the window asked and reported during one test. `heading` and `lines` hold the latest report
// only, while `reports` counts them all and `messages` collects each text.
struct Seen
{
    int askedUnsaved = 0;
    QString heading;
    QStringList lines;
    int reports = 0;
    QStringList messages;
};

// Replaces the dialogs with callbacks that record and return at once. `seen` is captured by
// reference and must be alive whenever the window asks or reports; `unsaved` is copied, because
// the parameter is gone once this function returns.
void answerDialogs(EditorWindow& window, Seen& seen, EditorDialogs::Unsaved unsaved)
{
    window.dialogs().askUnsaved = [&seen, unsaved](const QString&) {
        ++seen.askedUnsaved;
        return unsaved;
    };
    window.dialogs().message = [&seen](const QString& text) { seen.messages << text; };
    window.interchangeDialogs().showReport = [&seen](const QString& heading,
                                                     const QStringList& lines) {
        ++seen.reports;
        seen.heading = heading;
        seen.lines = lines;
    };
}

} // namespace

// Each test builds its own window and sets the dialog answers before it triggers anything. The
// scratch folder is shared, so file names must differ between tests unless overwriting is meant.
class TestEditorInterchange : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    // Runs before the first test makes a window, so settings that follow this variable land in the
    // scratch folder and not in the home of whoever runs the tests.
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")).toLocal8Bit());
    }

    void importGift_data()
    {
        QTest::addColumn<QByteArray>("gift");
        QTest::addColumn<int>("unsaved");   // the answer about the unsaved change
        QTest::addColumn<int>("questions"); // in the window afterwards
        // Only the start of each line is fixed here; the test then checks that some explanation
        // follows it.
        QTest::addColumn<QStringList>("reportStarts");
        // Three questions less the skipped one leave 2. The other two rows expect 1, the question
        // added before the import.
        QTest::newRow("one skipped") << kGift << int(EditorDialogs::Unsaved::Discard) << 2
                                     << QStringList{QStringLiteral("domande.gift:7: ")};
        QTest::newRow("kept when cancelled")
            << kGift << int(EditorDialogs::Unsaved::Cancel) << 1 << QStringList();
        QTest::newRow("nothing to take") << kGiftNothing << int(EditorDialogs::Unsaved::Discard)
                                         << 1 << QStringList{QStringLiteral("domande.gift:1: ")};
    }

    // The import asks about unsaved work first, reads the file into a new, unsaved record quiz
    // and names each skipped question by its line; with nothing to take the quiz stays.
    void importGift()
    {
        QFETCH(QByteArray, gift);
        QFETCH(int, unsaved);
        QFETCH(int, questions);
        QFETCH(QStringList, reportStarts);
        const QString path = write(m_dir, QStringLiteral("domande.gift"), gift);
        EditorWindow window;
        Seen seen;
        answerDialogs(window, seen, static_cast<EditorDialogs::Unsaved>(unsaved));
        trigger(window, "actionAdd"); // an unsaved change to ask about
        QCOMPARE(window.document().questionCount(), 1);
        // Stays false if the window never gets as far as choosing a file, which is how the
        // cancelled row shows that the unsaved question comes first.
        bool chose = false;
        window.interchangeDialogs().chooseImportFile = [&] {
            chose = true;
            return std::optional<QString>(path);
        };
        QString defaultFormat;
        // Stands in for the modal dialog: a real ImportDialog is built and its widgets are set,
        // but it is never shown, and its settings go back as if accepted.
        window.interchangeDialogs().configureImport = [&](const QString& file,
                                                          const QByteArray& bytes) {
            ImportDialog dialog(file, bytes);
            // Read before any widget is touched, so it is the format the dialog picked by itself
            // from the file name and bytes.
            defaultFormat = dialog.formatBox().currentText();
            // Index 1 is the record format, as the check on the imported document confirms.
            dialog.targetBox().setCurrentIndex(1);
            return std::optional<ImportSettings>(dialog.settings());
        };
        trigger(window, "actionImport");
        QCOMPARE(seen.askedUnsaved, 1);
        QCOMPARE(chose, unsaved != int(EditorDialogs::Unsaved::Cancel));
        QCOMPARE(window.document().questionCount(), questions);
        // Comparing the sizes first ends the test on a mismatch, so the loop below cannot index
        // past either list.
        QCOMPARE(seen.lines.size(), reportStarts.size());
        for (int i = 0; i < reportStarts.size(); ++i) {
            QVERIFY2(seen.lines.at(i).startsWith(reportStarts.at(i)), qPrintable(seen.lines.at(i)));
            QVERIFY(seen.lines.at(i).size() > reportStarts.at(i).size());
        }
        // After a cancel the import dialog was never built, and `defaultFormat` is still empty.
        if (!chose)
            return;
        QCOMPARE(defaultFormat, QStringLiteral("GIFT"));
        if (questions == 2) {
            QCOMPARE(window.document().format(), QuizFormat::Record);
            QCOMPARE(window.fileName(), QString());
            QVERIFY(!window.undoStack().isClean());
            // A record pads its fields to their width.
            QCOMPARE(window.document().question(0).question.trimmed(),
                     QStringLiteral("Capitale d'Italia?"));
            // From `{~3 =4}`: answers are listed from index 0 but `right` counts from 1, so "4" is
            // at(1) and `right` is 2.
            QCOMPARE(window.document().question(1).answers.size(), 2);
            QCOMPARE(window.document().question(1).answers.at(1).trimmed(), QStringLiteral("4"));
            QCOMPARE(window.document().question(1).right, 2);
        } else {
            // The quiz from before the import is still there, in the line format of a fresh window
            // and with the text of a newly added question.
            QCOMPARE(window.document().format(), QuizFormat::Line);
            QCOMPARE(window.document().question(0).question, QStringLiteral("Nuova domanda"));
        }
    }

    // A CSV whose columns the guess gets wrong (the right answer first, a note last): the preview
    // shows the rows, and the columns chosen in the dialog are the ones imported.
    void importCsvWithChosenColumns()
    {
        const QString path = write(m_dir, QStringLiteral("tabella.csv"),
                                   "2;Capitale d'Italia?;Milano;Roma;Napoli;facile\n"
                                   "1;Quanto fa 2+2?;4;3;;media\n");
        EditorWindow window;
        Seen seen;
        answerDialogs(window, seen, EditorDialogs::Unsaved::Discard);
        window.interchangeDialogs().chooseImportFile = [&] { return std::optional<QString>(path); };
        window.interchangeDialogs().configureImport = [&](const QString& file,
                                                          const QByteArray& bytes) {
            ImportDialog dialog(file, bytes);
            // QCOMPARE and QVERIFY leave by a plain `return;`, which a lambda returning an
            // optional cannot contain. The inner lambda gives them a void function to leave; after
            // a failure the steps below it still run.
            [&] {
                QCOMPARE(dialog.formatBox().currentText(), QStringLiteral("CSV"));
                QCOMPARE(dialog.preview().rowCount(), 2);
                QCOMPARE(dialog.preview().columnCount(), 6);
                QCOMPARE(dialog.preview().item(1, 1)->text(), QStringLiteral("Quanto fa 2+2?"));
                QVERIFY(!dialog.headerBox().isChecked());
            }();
            // Entry 0 of each column box means no column, so column c is chosen with index c + 1.
            dialog.questionColumn().setCurrentIndex(2); // column 1
            // Answers 1 to 3 get indexes 3, 4 and 5, which are columns 2, 3 and 4. Answers 4 and 5
            // get none, which keeps the note in column 5 out of the quiz.
            for (int n = 1; n <= 5; ++n)
                dialog.answerColumn(n).setCurrentIndex(n <= 3 ? n + 2 : 0);
            dialog.rightColumn().setCurrentIndex(0); // none: cannot import yet
            auto* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            [&] { QVERIFY(!ok->isEnabled()); }();
            dialog.rightColumn().setCurrentIndex(1); // column 0
            [&] { QVERIFY(ok->isEnabled()); }();
            return std::optional<ImportSettings>(dialog.settings());
        };
        trigger(window, "actionImport");
        // The empty third answer of the second row is dropped without a report, leaving "4" and
        // "3".
        QCOMPARE(seen.reports, 0);
        QCOMPARE(window.document().questionCount(), 2);
        QCOMPARE(window.document().question(0).question, QStringLiteral("Capitale d'Italia?"));
        QCOMPARE(window.document().question(0).answers,
                 (QStringList{QStringLiteral("Milano"), QStringLiteral("Roma"),
                              QStringLiteral("Napoli")}));
        // The first cell of the row is 2 and counts from 1, so it means Roma.
        QCOMPARE(window.document().question(0).right, 2);
        QCOMPARE(window.document().question(1).answers,
                 (QStringList{QStringLiteral("4"), QStringLiteral("3")}));
        QCOMPARE(window.document().question(1).right, 1);
    }

    // A line of thousands of separators neither floods the preview nor the column choices.
    void wideCsvPreview()
    {
        // Makes a first line of 5001 cells, against 4 in the second.
        QByteArray wide = "Domanda";
        for (int i = 0; i < 5000; ++i)
            wide += ";x";
        ImportDialog dialog(QStringLiteral("largo.csv"), wide + "\nB;a;b;1\n");
        QCOMPARE(dialog.preview().columnCount(), ImportDialog::kPreviewColumns);
        QCOMPARE(dialog.preview().rowCount(), 2);
        // One more than the preview's columns, for the entry that means none.
        QCOMPARE(dialog.rightColumn().count(), ImportDialog::kPreviewColumns + 1);
    }

    void exportSample_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("gift") << int(InterchangeFormat::Gift);
        QTest::newRow("aiken") << int(InterchangeFormat::Aiken);
        QTest::newRow("moodle xml") << int(InterchangeFormat::MoodleXml);
        QTest::newRow("csv") << int(InterchangeFormat::Csv);
    }

    // The file holds exactly the converter's bytes, and what the format cannot carry is shown
    // line by line, as the command line lists it.
    void exportSample()
    {
        QFETCH(int, format);
        const auto target = static_cast<InterchangeFormat>(format);
        EditorWindow window;
        Seen seen;
        answerDialogs(window, seen, EditorDialogs::Unsaved::Discard);
        const QString sample = QStringLiteral(VELMO_EXAMPLES "/verifica.vlm");
        QVERIFY(window.openFile(sample));
        // The format number goes into the name, so no row can pass on a file left by another.
        const QString out = m_dir.filePath(QStringLiteral("uscita-%1").arg(format));
        window.interchangeDialogs().chooseExport = [&](const QString&) {
            return std::optional<ExportTarget>(ExportTarget{out, target});
        };
        QVERIFY(window.exportQuiz());
        // Computed by calling the converter directly on the same document. The test therefore
        // checks what the window passes on and writes, not whether the converter's output is
        // right.
        const ExportResult expected =
            exportQuestions(target, questionsOfDocument(window.document()), sample);
        QCOMPARE(contents(out), expected.bytes);
        QCOMPARE(seen.lines,
                 interchangeReportLines(QStringLiteral("verifica.vlm"), expected.report));
        // An empty report must not open a dialog at all; otherwise all lines come in a single one.
        QCOMPARE(seen.reports, expected.report.isEmpty() ? 0 : 1);
        if (target == InterchangeFormat::Aiken) {
            QVERIFY(!seen.lines.isEmpty()); // the sample's sounds and times do not pass
            QVERIFY(seen.lines.constFirst().startsWith(QStringLiteral("verifica.vlm:")));
        }
        QVERIFY(seen.messages.isEmpty());
        // An export leaves no unsaved change behind in the opened quiz.
        QVERIFY(window.undoStack().isClean());
    }

    // A file that cannot be written leaves nothing behind and says why.
    void exportUnwritable()
    {
        EditorWindow window;
        Seen seen;
        answerDialogs(window, seen, EditorDialogs::Unsaved::Discard);
        QVERIFY(window.openFile(QStringLiteral(VELMO_EXAMPLES "/storia.vlm")));
        // The folder `manca` is never created, so opening the file fails even for a user whom file
        // permissions do not stop.
        const QString out = m_dir.filePath(QStringLiteral("manca/uscita.gift"));
        window.interchangeDialogs().chooseExport = [&](const QString&) {
            return std::optional<ExportTarget>(ExportTarget{out, InterchangeFormat::Gift});
        };
        QVERIFY(!window.exportQuiz());
        QVERIFY(!QFile::exists(out));
        QCOMPARE(seen.messages.size(), 1);
        QVERIFY(seen.messages.constFirst().contains(QStringLiteral("Non è stato scritto nulla.")));
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestEditorInterchange)
#include "tst_editor_interchange.moc"
