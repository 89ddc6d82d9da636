// Pictures and sounds in the editor window, offscreen: a chosen file is named the way the player
// finds it again, or copied beside the quiz when its name cannot be written; a picture's
// thumbnail and how the player will show it; a sound heard and stopped, or a clear word when
// there is no audio output.
#include "edit/EditorWindow.h"
#include "edit/MediaField.h"
#include "edit/QuestionForm.h"
#include "media/SoundModuleControl.h"
#include "quiz/PathResolver.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

Q_DECLARE_METATYPE(QuizFormat)
Q_DECLARE_METATYPE(QuizField)

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below `folder`, as paths relative to it.
QStringList filesBelow(const QString& folder)
{
    QStringList files;
    const QDir dir(folder);
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.isDir()) {
            for (const QString& inner : filesBelow(entry.filePath()))
                files << entry.fileName() + u'/' + inner;
        } else {
            files << entry.fileName();
        }
    }
    files.sort();
    return files;
}

} // namespace

class TestEditorMedia : public QObject
{
    Q_OBJECT

    QTemporaryDir m_scratch;
    QString m_quizDir;     // the quiz and what lies beside it
    QString m_elsewhere;   // outside the quiz's folder
    QStringList m_asked;   // the copy questions asked
    QStringList m_reasons; // the reason given with each

    // A window on a new quiz of `format` with one question, saved as quiz.vlm in m_quizDir,
    // answering every question as told.
    void openNewQuiz(EditorWindow& window, QuizFormat format, bool copy = true)
    {
        window.dialogs().askUnsaved = [](const QString&) {
            return EditorDialogs::Unsaved::Discard;
        };
        window.dialogs().message = [](const QString& text) { QFAIL(qPrintable(text)); };
        window.dialogs().chooseSave = [this](const QString&) -> std::optional<QString> {
            return m_quizDir + QStringLiteral("/quiz.vlm");
        };
        window.mediaDialogs().askSaveFirst = [] { return true; };
        window.mediaDialogs().askCopy = [this, copy](const QString& problem, const QString& name) {
            m_asked << name;
            m_reasons << problem;
            return copy;
        };
        QVERIFY(window.newQuiz(format));
        window.findChild<QAction*>(QStringLiteral("actionAdd"))->trigger();
        QVERIFY(window.saveAs());
    }

    void choose(EditorWindow& window, QuizField field, const QString& file)
    {
        window.mediaDialogs().chooseFile = [file](MediaKind, const QString&) {
            return std::optional<QString>(file);
        };
        MediaField* media =
            field == QuizField::Picture ? window.form().pictureMedia() : window.form().soundMedia();
        QTest::mouseClick(media->chooseButton(), Qt::LeftButton);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_scratch.isValid());
        qputenv("XDG_CONFIG_HOME", m_scratch.filePath(QStringLiteral("config")).toLocal8Bit());
    }

    void init()
    {
        // A fresh quiz folder and outside folder for every case.
        static int run = 0;
        ++run;
        m_quizDir = m_scratch.filePath(QStringLiteral("quiz%1").arg(run));
        m_elsewhere = m_scratch.filePath(QStringLiteral("altrove%1").arg(run));
        QVERIFY(QDir().mkpath(m_quizDir + QStringLiteral("/Foto/Gite")));
        QVERIFY(QDir().mkpath(m_elsewhere));
        m_asked.clear();
        m_reasons.clear();
    }

    // Where a chosen file lands and what the field writes: the player's lookup finds the very
    // bytes chosen from the name written, and the choice is one undo step.
    void chosenFile_data()
    {
        QTest::addColumn<QuizFormat>("format");
        QTest::addColumn<QuizField>("field");
        QTest::addColumn<QString>("chosen");  // relative to the scratch folder's quiz or outside
        QTest::addColumn<QString>("written"); // what the field holds after the choice
        QTest::addColumn<QString>("copied");  // the copy made beside the quiz; empty for none
        const QString longName = QStringLiteral("una fotografia molto lunga della gita.png");
        // clang-format off
        QTest::newRow("beside, record")
            << QuizFormat::Record << QuizField::Picture << "Q/cane.png"
            << "cane.png" << QString();
        QTest::newRow("below, line")
            << QuizFormat::Line << QuizField::Picture << "Q/Foto/Gite/Lago.PNG"
            << "Foto\\Gite\\Lago.PNG" << QString();
        QTest::newRow("outside, line: copied under a plain name")
            << QuizFormat::Line << QuizField::Picture << "E/Città d'arte.png"
            << "Immagini\\Citta_d_arte.png" << "Immagini/Citta_d_arte.png";
        QTest::newRow("too long for the record field: cut to fit")
            << QuizFormat::Record << QuizField::Picture << "Q/" + longName
            << "Immagini\\una_fotografia_molto_lunga.png" << "Immagini/una_fotografia_molto_lunga.png";
        QTest::newRow("long is fine in a line quiz")
            << QuizFormat::Line << QuizField::Picture << "Q/" + longName
            << longName << QString();
        QTest::newRow("sound outside, record")
            << QuizFormat::Record << QuizField::Sound << "E/Campana.WAV"
            << "Suoni\\Campana.WAV" << "Suoni/Campana.WAV";
        // clang-format on
    }

    void chosenFile()
    {
        QFETCH(QuizFormat, format);
        QFETCH(QuizField, field);
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QFETCH(QString, copied);
        chosen.replace(QStringLiteral("Q/"), m_quizDir + u'/');
        chosen.replace(QStringLiteral("E/"), m_elsewhere + u'/');
        if (field == QuizField::Picture)
            writePicture(chosen, QSize(30, 20), Qt::darkGreen);
        else
            writeFile(chosen, fixture::toneWave(0.2));

        EditorWindow window;
        openNewQuiz(window, format);
        const QString quiz = window.fileName();
        const QStringList before = filesBelow(m_quizDir);
        const int steps = window.undoStack().count();
        choose(window, field, chosen);

        QVERIFY2(m_asked == (copied.isEmpty() ? QStringList() : QStringList{written}),
                 qPrintable(m_asked.join(u',') + QStringLiteral(": ") + m_reasons.join(u',')));
        QCOMPARE(window.form().textField(field)->text(), written);
        const QuizQuestion q = window.document().question(0);
        QCOMPARE(field == QuizField::Picture ? q.picture.value_or(QString())
                                             : q.sound.value_or(QString()),
                 written);
        QCOMPARE(window.undoStack().count(), steps + 1);
        if (!copied.isEmpty())
            QCOMPARE(window.statusBar()->currentMessage(),
                     QStringLiteral("Copiato accanto al quiz come «%1».").arg(written));
        QStringList expectedFiles = before;
        if (!copied.isEmpty())
            expectedFiles << copied;
        expectedFiles.sort();
        QCOMPARE(filesBelow(m_quizDir), expectedFiles);
        // The player's lookup (a sound's name in lower case, as the player forms it) finds the
        // chosen bytes.
        const QString lookedUp = field == QuizField::Sound ? written.toLower() : written;
        const QString found = resolveQuizPath(lookedUp, quiz, m_scratch.path());
        QVERIFY2(!found.isEmpty(), qPrintable(lookedUp));
        QCOMPARE(bytesOf(found), bytesOf(chosen));
        if (copied.isEmpty())
            QCOMPARE(QFileInfo(found).canonicalFilePath(), QFileInfo(chosen).canonicalFilePath());

        window.undoStack().undo();
        const QuizQuestion undone = window.document().question(0);
        QCOMPARE(field == QuizField::Picture ? undone.picture.value_or(QString())
                                             : undone.sound.value_or(QString()),
                 QString());
        QCOMPARE(window.form().textField(field)->text(), QString());
    }

    // A copy never replaces a file: the same bytes already there are used as they are, a
    // different file of the name (in any letter case) gets the next number.
    void copyNames_data()
    {
        QTest::addColumn<QByteArray>("there"); // what lies at Immagini/Foto.png already
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("asked");
        QTest::newRow("same bytes: used") << QByteArray("same") << "Immagini\\foto.PNG" << false;
        QTest::newRow("another file: numbered")
            << QByteArray("other") << "Immagini\\foto_2.png" << true;
    }

    void copyNames()
    {
        QFETCH(QByteArray, there);
        QFETCH(QString, written);
        QFETCH(bool, asked);
        const QString chosen =
            writePicture(m_elsewhere + QStringLiteral("/foto.png"), QSize(8, 8), Qt::red);
        QVERIFY(QDir().mkpath(m_quizDir + QStringLiteral("/Immagini")));
        const QString existing = m_quizDir + QStringLiteral("/Immagini/foto.PNG");
        if (there == "same")
            QVERIFY(QFile::copy(chosen, existing));
        else
            writePicture(existing, QSize(9, 9), Qt::blue);
        const QByteArray existingBytes = bytesOf(existing);

        EditorWindow window;
        openNewQuiz(window, QuizFormat::Record);
        choose(window, QuizField::Picture, chosen);
        QCOMPARE(window.form().textField(QuizField::Picture)->text(), written);
        QCOMPARE(!m_asked.isEmpty(), asked);
        if (!asked)
            QCOMPARE(window.statusBar()->currentMessage(),
                     QStringLiteral("Lo stesso file c'è già accanto al quiz: «%1».").arg(written));
        QCOMPARE(bytesOf(existing), existingBytes);
        const QString found = resolveQuizPath(written, window.fileName(), m_scratch.path());
        QCOMPARE(bytesOf(found), bytesOf(chosen));
    }

    // The player looks for a sound by its name in lower case: where a twin in lower case lies
    // beside the chosen sound, the chosen one is copied under a name that finds it.
    void soundWithALowerCaseTwin()
    {
        QVERIFY(QDir().mkpath(m_quizDir + QStringLiteral("/Suoni")));
        const QString chosen =
            writeFile(m_quizDir + QStringLiteral("/Suoni/Campana.WAV"), fixture::toneWave(0.2));
        writeFile(m_quizDir + QStringLiteral("/Suoni/campana.wav"), fixture::toneWave(0.1));
        EditorWindow window;
        openNewQuiz(window, QuizFormat::Record);
        choose(window, QuizField::Sound, chosen);
        const QString written = QStringLiteral("Suoni\\Campana_2.WAV");
        QCOMPARE(window.form().textField(QuizField::Sound)->text(), written);
        QCOMPARE(m_asked, QStringList{written});
        const QString found =
            resolveQuizPath(written.toLower(), window.fileName(), m_scratch.path());
        QCOMPARE(bytesOf(found), bytesOf(chosen));
    }

    // A copy declined changes nothing; a copy is kept with the saved quiz and taken away again
    // (with the folder made for it) when the changes are thrown away.
    void copyFate_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("declined") << false << false << QStringList{"Foto", "quiz.vlm"};
        QTest::newRow("saved") << true << true
                               << QStringList{"Foto", "Immagini", "Immagini/gufo.png", "quiz.vlm"};
        QTest::newRow("discarded") << true << false << QStringList{"Foto", "quiz.vlm"};
    }

    void copyFate()
    {
        QFETCH(bool, copy);
        QFETCH(bool, saved);
        QFETCH(QStringList, left);
        const QString chosen =
            writePicture(m_elsewhere + QStringLiteral("/gufo.png"), QSize(8, 8), Qt::red);
        {
            EditorWindow window;
            openNewQuiz(window, QuizFormat::Line, copy);
            const int steps = window.undoStack().count();
            choose(window, QuizField::Picture, chosen);
            QCOMPARE(window.undoStack().count(), steps + (copy ? 1 : 0));
            if (saved)
                QVERIFY(window.save());
            QVERIFY(window.newQuiz(QuizFormat::Line)); // changes thrown away when not saved
        }
        QStringList entries;
        for (const QFileInfo& entry :
             QDir(m_quizDir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
            entries << entry.fileName();
        for (const QString& inner :
             QDir(m_quizDir + QStringLiteral("/Immagini")).entryList(QDir::Files))
            entries << QStringLiteral("Immagini/") + inner;
        entries.sort();
        QCOMPARE(entries, left);
    }

    // Saved into another folder, the quiz no longer finds the pictures and sounds named from the
    // old one: they are offered to be copied under the same names, so that the player finds the
    // very same files from the new place; a name that leads out of the quiz's folder is named
    // but not copied, and one found in the new place already is not asked about.
    void saveAsElsewhere_data()
    {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<bool>("pictureThere"); // the new folder has the picture already
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QStringList>("left");
        const QStringList sounds{QStringLiteral("Suoni\\Campana.wav"),
                                 QStringLiteral("SUONI\\melodia.mid"),
                                 QStringLiteral("SUONI\\CAMPANA.WAV")};
        const QStringList all = QStringList{QStringLiteral("Foto\\Gite\\lago.png")} + sounds;
        const QStringList copied{"Foto/Gite/lago.png", "Suoni/Campana.wav", "Suoni/melodia.mid",
                                 "quiz.vlm"};
        QTest::newRow("copied") << true << false << all << copied;
        QTest::newRow("declined") << false << false << all << QStringList{"quiz.vlm"};
        QTest::newRow("picture already there") << true << true << sounds << copied;
    }

    void saveAsElsewhere()
    {
        QFETCH(bool, copy);
        QFETCH(bool, pictureThere);
        QFETCH(QStringList, asked);
        QFETCH(QStringList, left);
        const QString picture =
            writePicture(m_quizDir + QStringLiteral("/Foto/Gite/lago.png"), QSize(8, 8), Qt::blue);
        const QString sound =
            writeFile(m_quizDir + QStringLiteral("/Suoni/Campana.wav"), QByteArray("RIFF suono"));
        writeFile(m_quizDir + QStringLiteral("/Suoni/Melodia.MID"), QByteArray("MThd melodia"));
        writePicture(m_scratch.filePath(QStringLiteral("comune/fuori.png")), QSize(4, 4), Qt::red);
        const QString oldQuiz = m_quizDir + QStringLiteral("/quiz.vlm");
        {
            QuizDocument document(QuizFormat::Record);
            QuizQuestion first;
            first.question = QStringLiteral("Dove siamo?");
            first.answers = {QStringLiteral("Al lago"), QStringLiteral("Al mare")};
            first.right = 1;
            first.picture = QStringLiteral("Foto\\Gite\\lago.png");
            first.sound = QStringLiteral("Suoni\\Campana.wav");
            QuizQuestion second = first;
            second.picture = QStringLiteral("..\\comune\\fuori.png");
            // Another sound in the same folder, written in other letters: its copy goes into
            // the folder made for the first.
            second.sound = QStringLiteral("SUONI\\melodia.mid");
            // The first sound in other letters: the copy made for the first name serves it.
            QuizQuestion third = first;
            third.sound = QStringLiteral("SUONI\\CAMPANA.WAV");
            QString error;
            QVERIFY2(document.appendQuestion(first, &error), qPrintable(error));
            QVERIFY2(document.appendQuestion(second, &error), qPrintable(error));
            QVERIFY2(document.appendQuestion(third, &error), qPrintable(error));
            QVERIFY2(document.save(oldQuiz, &error), qPrintable(error));
        }
        const QString newFolder = m_elsewhere + QStringLiteral("/nuova");
        QVERIFY(QDir().mkpath(newFolder));
        if (pictureThere)
            writePicture(newFolder + QStringLiteral("/Foto/Gite/lago.png"), QSize(8, 8), Qt::blue);
        const QString newQuiz = newFolder + QStringLiteral("/quiz.vlm");

        EditorWindow window;
        window.dialogs().message = [](const QString& text) { QFAIL(qPrintable(text)); };
        window.dialogs().chooseSave = [&](const QString&) {
            return std::optional<QString>(newQuiz);
        };
        QStringList namesAsked;
        QStringList outsideAsked;
        window.mediaDialogs().askCarry = [&](const QStringList& names, const QStringList& outside) {
            namesAsked = names;
            outsideAsked = outside;
            return copy;
        };
        QVERIFY(window.openFile(oldQuiz));
        QVERIFY(window.saveAs());
        QCOMPARE(namesAsked, asked);
        QCOMPARE(outsideAsked, QStringList{QStringLiteral("..\\comune\\fuori.png")});
        QCOMPARE(filesBelow(newFolder), left);
        QCOMPARE(bytesOf(newQuiz), bytesOf(oldQuiz));
        if (copy) {
            QVERIFY(resolvesTo(QStringLiteral("Foto\\Gite\\lago.png"), newQuiz,
                               newFolder + QStringLiteral("/Foto/Gite/lago.png"),
                               MediaKind::Picture));
            QVERIFY(resolvesTo(QStringLiteral("Suoni\\Campana.wav"), newQuiz,
                               newFolder + QStringLiteral("/Suoni/Campana.wav"), MediaKind::Sound));
            QCOMPARE(bytesOf(newFolder + QStringLiteral("/Suoni/Campana.wav")), bytesOf(sound));
            QCOMPARE(bytesOf(newFolder + QStringLiteral("/Foto/Gite/lago.png")), bytesOf(picture));
        }
    }

    // A new quiz has no folder: the teacher is asked to save it first; declined, nothing is
    // chosen, saved, the file is named from the quiz's new place.
    void unsavedQuiz_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("declined") << false;
        QTest::newRow("saved first") << true;
    }

    void unsavedQuiz()
    {
        QFETCH(bool, save);
        const QString chosen =
            writePicture(m_quizDir + QStringLiteral("/Foto/ape.png"), QSize(8, 8), Qt::red);
        EditorWindow window;
        window.dialogs().askUnsaved = [](const QString&) {
            return EditorDialogs::Unsaved::Discard;
        };
        window.dialogs().chooseSave = [this](const QString&) -> std::optional<QString> {
            return m_quizDir + QStringLiteral("/nuovo.vlm");
        };
        QVERIFY(window.newQuiz(QuizFormat::Record));
        window.findChild<QAction*>(QStringLiteral("actionAdd"))->trigger();
        int asked = 0;
        window.mediaDialogs().askSaveFirst = [&] {
            ++asked;
            return save;
        };
        int chooserOpened = 0;
        window.mediaDialogs().chooseFile = [&](MediaKind, const QString& folder) {
            ++chooserOpened;
            if (folder != m_quizDir)
                return std::optional<QString>();
            return std::optional<QString>(chosen);
        };
        QTest::mouseClick(window.form().pictureMedia()->chooseButton(), Qt::LeftButton);
        QCOMPARE(asked, 1);
        QCOMPARE(chooserOpened, save ? 1 : 0);
        QCOMPARE(window.fileName(), save ? m_quizDir + QStringLiteral("/nuovo.vlm") : QString());
        QCOMPARE(window.document().question(0).picture,
                 save ? std::optional<QString>(QStringLiteral("Foto\\ape.png"))
                      : std::optional<QString>());
    }

    // The thumbnail, the picture's size and whether the player shows it whole: centred in the
    // whole frame (line format) or from the frame's corner (record format); a missing picture.
    void pictureInfo_data()
    {
        QTest::addColumn<QuizFormat>("format");
        QTest::addColumn<QSize>("size"); // empty: no file
        QTest::addColumn<QString>("info");
        // clang-format off
        QTest::newRow("line, fits exactly") << QuizFormat::Line << QSize(496, 381)
            << "496 x 381 pixel: il giocatore la mostra intera (riquadro 496 x 381, al centro).";
        QTest::newRow("line, one pixel too wide") << QuizFormat::Line << QSize(497, 100)
            << "497 x 100 pixel: il giocatore ne mostra solo la parte centrale (riquadro 496 x 381, al centro).";
        QTest::newRow("record, fits exactly") << QuizFormat::Record << QSize(483, 330)
            << "483 x 330 pixel: il giocatore la mostra intera (riquadro 483 x 330 dall'angolo in alto a sinistra).";
        QTest::newRow("record, whole in a line quiz, not here") << QuizFormat::Record << QSize(496, 381)
            << "496 x 381 pixel: il giocatore ne mostra solo la parte in alto a sinistra (riquadro 483 x 330 dall'angolo in alto a sinistra).";
        QTest::newRow("missing") << QuizFormat::Record << QSize()
            << "⚠ immagine non trovata: Foto\\manca.png";
        // clang-format on
    }

    void pictureInfo()
    {
        QFETCH(QuizFormat, format);
        QFETCH(QSize, size);
        QFETCH(QString, info);
        EditorWindow window;
        openNewQuiz(window, format);
        if (!size.isEmpty())
            choose(window, QuizField::Picture,
                   writePicture(m_quizDir + QStringLiteral("/Foto/quadro.png"), size, Qt::blue));
        else
            window.form().setFileName(QuizField::Picture, QStringLiteral("Foto\\manca.png"));
        MediaField* media = window.form().pictureMedia();
        QCOMPARE(media->info()->text(), info);
        const QPixmap thumbnail = media->thumbnail()->pixmap();
        QCOMPARE(thumbnail.isNull(), size.isEmpty());
        if (!size.isEmpty()) {
            QVERIFY(thumbnail.width() <= 160 && thumbnail.height() <= 120);
            QCOMPARE(thumbnail.toImage().pixelColor(thumbnail.rect().center()), QColor(Qt::blue));
        }
    }

    // Typing a name shows its picture once the name stops changing.
    void typedName()
    {
        writePicture(m_quizDir + QStringLiteral("/Foto/Gite/sole.png"), QSize(50, 40), Qt::yellow);
        EditorWindow window;
        openNewQuiz(window, QuizFormat::Line);
        QLineEdit* edit = window.form().textField(QuizField::Picture);
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("foto/gite/SOLE.png"));
        QCOMPARE(edit->text(), QStringLiteral("foto\\gite\\SOLE.png"));
        QTRY_COMPARE(window.form().pictureMedia()->info()->text(),
                     QStringLiteral("50 x 40 pixel: il giocatore la mostra intera (riquadro 496 x "
                                    "381, al centro)."));
    }

    // A name written before its file was copied beside the quiz finds the copy: nothing looked
    // up before the copy is kept.
    void copyOfANameNotFoundBefore()
    {
        EditorWindow window;
        openNewQuiz(window, QuizFormat::Record);
        window.form().setFileName(QuizField::Picture, QStringLiteral("Immagini\\gufo.png"));
        QTRY_VERIFY(window.form().warningOf(QuizField::Picture).contains(u"non trovata"));
        QVERIFY(window.form().pictureMedia()->info()->text().contains(u"non trovata"));
        choose(window, QuizField::Picture,
               writePicture(m_elsewhere + QStringLiteral("/gufo.png"), QSize(20, 10), Qt::red));
        QCOMPARE(window.form().textField(QuizField::Picture)->text(),
                 QStringLiteral("Immagini\\gufo.png"));
        QVERIFY(window.form().pictureMedia()->info()->text().startsWith(u"20 x 10 pixel"));
        QTRY_COMPARE(window.form().warningOf(QuizField::Picture), QString());
    }

    // With no audio output the sound cannot be heard, and the teacher is told so; a missing
    // sound is named. With an output, "Ascolta" plays, a second press or another question stops.
    void listen()
    {
        const QString tone =
            writeFile(m_quizDir + QStringLiteral("/Foto/Tono.WAV"), fixture::toneWave(5.0));
        EditorWindow window;
        openNewQuiz(window, QuizFormat::Record);
        window.findChild<QAction*>(QStringLiteral("actionAdd"))->trigger();
        window.selectQuestion(0);
        MediaField* sound = window.form().soundMedia();
        // The sound module where the build puts it, loaded at the first "Ascolta".
        sound->setSoundMaker([] {
            return std::make_unique<SoundModuleControl>(QStringLiteral(VELMO_SOUND_MODULE_FILE));
        });
        QPushButton* button = sound->listenButton();

        window.form().setFileName(QuizField::Sound, QStringLiteral("Foto\\manca.wav"));
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(
            window.statusBar()->currentMessage(),
            QStringLiteral("Il suono non si può ascoltare: suono non trovato: Foto\\manca.wav"));

        window.form().setFileName(QuizField::Sound, QStringLiteral("Foto\\Tono.WAV"));
        QCOMPARE(sound->info()->text(), QStringLiteral("Trovato: Foto/Tono.WAV"));
        // SDL's disk output into a folder that does not exist: no output can be opened.
        qputenv("SDL_AUDIODRIVER", "disk");
        qputenv("SDL_DISKAUDIOFILE",
                m_scratch.filePath(QStringLiteral("nessuna/uscita.raw")).toLocal8Bit());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(
            window.statusBar()->currentMessage().contains(QStringLiteral("nessuna uscita audio")));
        QVERIFY(!sound->soundPlaying());
        QCOMPARE(button->text(), QStringLiteral("&Ascolta"));

        // An output that opens: the sound plays until pressed again.
        qputenv("SDL_DISKAUDIOFILE",
                m_scratch.filePath(QStringLiteral("uscita.raw")).toLocal8Bit());
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY2(sound->soundPlaying(), qPrintable(window.statusBar()->currentMessage()));
        QCOMPARE(button->text(), QStringLiteral("Fe&rma"));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(!sound->soundPlaying());
        QCOMPARE(button->text(), QStringLiteral("&Ascolta"));

        // Leaving the question stops it.
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(sound->soundPlaying());
        window.selectQuestion(1);
        QVERIFY(!sound->soundPlaying());
        QCOMPARE(button->text(), QStringLiteral("&Ascolta"));

        // A sound that ends by itself gives the button back.
        writeFile(m_quizDir + QStringLiteral("/Foto/breve.wav"), fixture::toneWave(0.3));
        window.form().setFileName(QuizField::Sound, QStringLiteral("Foto\\breve.wav"));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(sound->soundPlaying());
        QTRY_VERIFY_WITH_TIMEOUT(!sound->soundPlaying(), 10000);
        QCOMPARE(button->text(), QStringLiteral("&Ascolta"));
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Fine del suono."));
        Q_UNUSED(tone);
    }
};

QTEST_MAIN(TestEditorMedia)
#include "tst_editor_media.moc"
