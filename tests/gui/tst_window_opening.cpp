#include "app/Translation.h"
#include "tests/gui/WindowTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>

#include <memory>
#include <optional>

// Opening a quiz in the window: the start button, the file dialog and its filters, the file
// given on the command line, and the message when it cannot be opened.
class TestWindowOpening : public WindowTest
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void spaceOnStartOpensTheDialog();
    void fileDialog();
    void fileDialogShowsNamesWhole();
    void qtDialogsSpeakItalian();
    void fileGivenAtStart();
    void fileGivenAtStartCannotBeOpened_data();
    void fileGivenAtStartCannotBeOpened();
};

void TestWindowOpening::init()
{
    showWindow();
}

void TestWindowOpening::cleanup()
{
    closeWindow();
}

void TestWindowOpening::initTestCase()
{
    // Qt's file dialogs keep their columns and folders in settings of their own: the tests
    // keep them apart from the user's and start from none.
    QStandardPaths::setTestModeEnabled(true);
    QSettings(QSettings::UserScope, QStringLiteral("QtProject"))
        .remove(QStringLiteral("FileDialog"));
}

void TestWindowOpening::spaceOnStartOpensTheDialog()
{
    int uses = 0;
    dialogs().setFileChooser([&uses](const QString&) -> std::optional<QString> {
        ++uses;
        return std::nullopt;
    });
    QApplication::setActiveWindow(m_form);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_COMPARE(uses, 1);
    QVERIFY(!child("Command1")->isVisible());
}

void TestWindowOpening::fileDialog()
{
    QTemporaryDir dir;
    for (const char* name : {"LEGGIMI", "quiz.vlm", "VECCHIO.VLM", "note.txt"})
        writeFile(dir.filePath(name), QByteArray());
    std::unique_ptr<QFileDialog> dialog(
        dialogs().makeFileDialog(QuizPlayer::kFilters, 3, dir.filePath("quiz.vlm")));
    auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
    QVERIFY(types);
    QStringList shown;
    for (int i = 0; i < types->count(); ++i)
        shown << types->itemText(i);
    QCOMPARE(shown,
             (QStringList{"Tutti i file (*.*)", "File di testo(*.txt)", "File VELMO (*.vlm)"}));
    QCOMPARE(types->currentIndex(), 2);

    // What each filter lists: "*.*" takes names without a dot too, and Windows capitals count.
    const QStringList filters = dialog->nameFilters();
    auto listed = [&](int index) {
        const QString inner = filters.at(index).section(u'(', -1).chopped(1);
        return QDir(dir.path())
            .entryList(inner.split(u' '), QDir::Files | QDir::CaseSensitive, QDir::Name);
    };
    QCOMPARE(listed(0), (QStringList{"LEGGIMI", "VECCHIO.VLM", "note.txt", "quiz.vlm"}));
    QCOMPARE(listed(1), (QStringList{"note.txt"}));
    QCOMPARE(listed(2), (QStringList{"VECCHIO.VLM", "quiz.vlm"}));
}

void TestWindowOpening::fileDialogShowsNamesWhole()
{
    QTemporaryDir dir;
    const QString longName = QStringLiteral("Verifica di storia - il Risorgimento, classe 3B.vlm");
    writeFile(dir.filePath(longName), QByteArray(2500, 'x'));
    const QString last = writeFile(dir.filePath("quiz.vlm"), QByteArray(100, 'x'));
    QVERIFY(QDir(dir.path()).mkpath("Immagini"));
    std::unique_ptr<QFileDialog> dialog(dialogs().makeFileDialog(QuizPlayer::kFilters, 3, last));

    // In the folder of the quiz chosen last, with its name ready.
    QCOMPARE(dialog->directory().absolutePath(), QDir(dir.path()).absolutePath());
    QCOMPARE(dialog->findChild<QLineEdit*>("fileNameEdit")->text(), QStringLiteral("quiz.vlm"));

    // Names, sizes and dates are as wide as what they show; the type is hidden.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    auto* files = dialog->findChild<QTreeView*>("treeView");
    QVERIFY(files);
    const QModelIndex folder = files->rootIndex();
    QTRY_COMPARE(files->model()->rowCount(folder), 3);
    QTRY_VERIFY(!files->model()->index(2, 3, folder).data().toString().isEmpty());
    QHeaderView* header = files->header();
    // What a column's contents need, as the view measures them.
    auto needs = [](const QAbstractItemView* view, int column) {
        return view->sizeHintForColumn(column);
    };
    for (int column : {0, 1, 3}) {
        const QString name = files->model()->headerData(column, Qt::Horizontal).toString();
        QVERIFY2(!header->isSectionHidden(column), qPrintable(name));
        QTRY_VERIFY2(header->sectionSize(column) >= needs(files, column),
                     qPrintable(QStringLiteral("%1: %2 < %3")
                                    .arg(name)
                                    .arg(header->sectionSize(column))
                                    .arg(needs(files, column))));
    }
    QVERIFY(header->isSectionHidden(2));
    QVERIFY(header->sectionPosition(3) + header->sectionSize(3) <= files->viewport()->width());
    // The places at the left are whole too, and the dialog fits on the screen.
    auto* places = dialog->findChild<QListView*>("sidebar");
    QVERIFY(places->viewport()->width() >= needs(places, 0));
    QVERIFY(dialog->screen()->availableGeometry().size().boundedTo(dialog->size()) ==
            dialog->size());

    // Other programs' Qt dialogs read the columns this one leaves in Qt's shared settings:
    // those are as a Qt dialog has them.
    dialog.reset();
    QFileDialog plain;
    plain.setOption(QFileDialog::DontUseNativeDialog);
    QHeaderView* columns = plain.findChild<QTreeView*>("treeView")->header();
    QVERIFY(!columns->isSectionHidden(2));
    for (int column = 0; column < 4; ++column)
        QCOMPARE(columns->sectionResizeMode(column), QHeaderView::Interactive);

    // A folder that is gone: the dialog opens where it can.
    std::unique_ptr<QFileDialog> elsewhere(
        dialogs().makeFileDialog(QuizPlayer::kFilters, 3, dir.filePath("sparita/quiz.vlm")));
    QVERIFY(elsewhere->directory().exists());
}

void TestWindowOpening::qtDialogsSpeakItalian()
{
    QVERIFY(installItalianTranslation());
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'),
             QStringLiteral("Annulla"));
    QCOMPARE(buttons.button(QDialogButtonBox::Open)->text().remove(u'&'), QStringLiteral("Apri"));
}

void TestWindowOpening::fileGivenAtStart()
{
    // As the program starts with a file: the window is shown, then given the file.
    QTemporaryDir dir;
    const QString quiz = writeFile(dir.filePath("quiz.vlm"), kTwoQuestions);
    QStringList messages;
    dialogs().setMessageBoxHandler([&messages](const QString& text) { messages << text; });
    m_form->openAtStart(quiz);

    // The first question, as after File > Apri: the start button and picture are gone.
    QTRY_COMPARE(screen().caption(Control::lblVelmo), QStringLiteral("\r\nUno?"));
    QVERIFY(!child("Command1")->isVisible());
    QVERIFY(!child("Picture1")->isVisible());
    QVERIFY(child("cmdOK")->isVisible());
    QVERIFY(messages.isEmpty());

    // It is the name last chosen: the dialog starts from it, and Cancel plays it again.
    m_form->findChild<QRadioButton*>("Option1")->click();
    m_form->findChild<QPushButton*>("cmdOK")->click();
    QCOMPARE(screen().caption(Control::Text1), QStringLiteral("1"));
    QString offered;
    dialogs().setFileChooser([&offered](const QString& last) -> std::optional<QString> {
        offered = last;
        return std::nullopt;
    });
    m_form->mnuApri_Click();
    QCOMPARE(offered, quiz);
    QCOMPARE(screen().caption(Control::lblVelmo), QStringLiteral("\r\nUno?"));
    QCOMPARE(screen().caption(Control::Text1), QString());
}

void TestWindowOpening::fileGivenAtStartCannotBeOpened_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // clang-format off
    QTest::newRow("missing")  << "manca.vlm" << "Il file «manca.vlm» non esiste.";
    QTest::newRow("folder")   << "cartella"  << "«cartella» è una cartella, non un quiz.";
    QTest::newRow("picture")  << "cane.jpg"  << "Il file «cane.jpg» non è un quiz: è un'immagine "
                                                "JPEG. Un'immagine si mostra scrivendo il suo nome in "
                                                "una domanda del quiz: apri il file del quiz, non "
                                                "l'immagine.";
    // clang-format on
}

void TestWindowOpening::fileGivenAtStartCannotBeOpened()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("cartella"));
    writeFile(dir.filePath("cane.jpg"), QByteArray("\xff\xd8\xff\xe0\x00\x10JFIF\x00", 11));
    QStringList messages;
    dialogs().setMessageBoxHandler([&messages](const QString& text) { messages << text; });
    m_form->openAtStart(dir.filePath(name));
    QTRY_COMPARE(messages, QStringList{message});

    // The window stays as at start-up, so the pupil can choose another quiz.
    for (const char* shown : {"Command1", "Picture1", "Option1", "Option5"}) {
        QVERIFY2(child(shown)->isVisible(), shown);
        QVERIFY2(child(shown)->isEnabled(), shown);
    }
    QCOMPARE(m_form->findChild<QLabel*>("Picture1")->pixmap().size(), QSize(472, 292));
    QCOMPARE(screen().caption(Control::Option1), QStringLiteral(" "));
    QVERIFY(!child("cmdOK")->isVisible());
    QVERIFY(!child("cmdNewVelmo")->isVisible());
    QCOMPARE(QApplication::focusWidget(), child("Command1"));

    // The start button offers the dialog in the folder of the file given.
    const QString other = writeFile(dir.filePath("altro.vlm"), kTwoQuestions);
    QString offered;
    dialogs().setFileChooser([&](const QString& last) -> std::optional<QString> {
        offered = last;
        return other;
    });
    m_form->findChild<QPushButton*>("Command1")->click();
    QCOMPARE(offered, dir.filePath(name));
    QCOMPARE(screen().caption(Control::lblVelmo), QStringLiteral("\r\nUno?"));
    QCOMPARE(messages.size(), 1);
}

QTEST_MAIN(TestWindowOpening)
#include "tst_window_opening.moc"
