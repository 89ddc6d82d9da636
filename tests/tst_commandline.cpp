/*
 * Checks the command-line parser against tables: a row holds the arguments that follow the
 * program's name and the outcome expected, and the test function puts a program name in front,
 * since the parser takes the whole list with the name first. One parse gives one value, from which
 * the tests read the action, quiz path, text, time factor and exit status. Messages are compared
 * to the last character, so a reworded text has to change here too. The last test goes further and
 * follows a file name from raw argv bytes to the opened quiz.
 */
#include "app/CommandLine.h"
#include "quiz/QuizFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

// Lets the enum travel in a QVariant, which addColumn() and QFETCH need; it has to stand at global
// scope, before the first table that uses it.
Q_DECLARE_METATYPE(CommandLine::Action)

namespace {

// Builds the whole refusal from its one variable sentence, so a row gives only the fault with its
// full stop: "opzione sconosciuta: -x." gets "velmo: " in front and the two usage lines behind,
// the last one ended by a line feed.
QString usageError(const QString& fault)
{
    return QStringLiteral("velmo: ") + fault +
           QStringLiteral("\nUso: velmo [opzioni] [FILE]\n"
                          "Le opzioni sono descritte da «velmo --help».\n");
}

} // namespace

// Qt Test pairs a slot with the "_data" slot of the same name and runs it once per row; a renamed
// slot loses its table.
class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void helpText();
    void qtOptions_data();
    void qtOptions();
    void timeFactor_data();
    void timeFactor();
    void quizNamedByItsBytes();
};

void TestCommandLine::parse_data()
{
    using Action = CommandLine::Action;
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<CommandLine::Action>("action");
    QTest::addColumn<QString>("quizFile");
    QTest::addColumn<QString>("text"); // Version and Error: the whole text; Help: its first line
    QTest::addColumn<int>("exitStatus");
    // Relative names are expected back as absolute ones, so those rows are built from the folder
    // the test runs in. The ':' row joins its path by hand, because QDir counts a name beginning
    // with ':' as already absolute.
    const QDir here = QDir::current();

    QTest::newRow("nothing") << QStringList{} << Action::Play << QString() << QString() << 0;
    QTest::newRow("absolute_file") << QStringList{"/scuola/quiz/animali.vlm"} << Action::Play
                                   << "/scuola/quiz/animali.vlm" << QString() << 0;
    // A file whose name begins with ':' is a file, not one of the program's resources.
    QTest::newRow("colon_file") << QStringList{":quiz.vlm"} << Action::Play
                                << here.path() + "/:quiz.vlm" << QString() << 0;
    // The name is kept for the file dialog, which opens in the quiz's folder: it must be whole.
    QTest::newRow("relative_file") << QStringList{"quiz/animali.vlm"} << Action::Play
                                   << here.absoluteFilePath("quiz/animali.vlm") << QString() << 0;
    // absoluteFilePath() alone keeps the "..": from /a/b it gives /a/b/../storia.vlm, which
    // cleanPath() turns into /a/storia.vlm, the form expected from the parser.
    QTest::newRow("file_in_the_folder_above")
        << QStringList{"../storia.vlm"} << Action::Play
        << QDir::cleanPath(here.absoluteFilePath("../storia.vlm")) << QString() << 0;
    QTest::newRow("name_with_blanks_and_accents")
        << QStringList{"/scuola/verifica di città.vlm"} << Action::Play
        << "/scuola/verifica di città.vlm" << QString() << 0;
    QTest::newRow("dash_name_after_double_dash")
        << QStringList{"--", "-prova.vlm"} << Action::Play << here.absoluteFilePath("-prova.vlm")
        << QString() << 0;

    // The 2 in the message counts the files; the 2 in the last column is the exit status, which
    // the other refusals share.
    QTest::newRow("two_files") << QStringList{"a.vlm", "b.vlm"} << Action::Error << QString()
                               << usageError("si apre un solo quiz alla volta: i file dati sono 2.")
                               << 2;
    // An empty argument is refused, unlike no argument at all, which plays without a quiz.
    QTest::newRow("empty_name") << QStringList{""} << Action::Error << QString()
                                << usageError("il nome del file è vuoto.") << 2;
    // The unknown option decides the outcome even with a valid file after it, and no quiz path is
    // kept.
    QTest::newRow("unknown_long_option")
        << QStringList{"--colore", "a.vlm"} << Action::Error << QString()
        << usageError("opzione sconosciuta: --colore.") << 2;
    QTest::newRow("unknown_short_option") << QStringList{"-x"} << Action::Error << QString()
                                          << usageError("opzione sconosciuta: -x.") << 2;

    QTest::newRow("help") << QStringList{"--help"} << Action::Help << QString()
                          << "Uso: velmo [opzioni] [FILE]" << 0;
    QTest::newRow("help_short") << QStringList{"-h"} << Action::Help << QString()
                                << "Uso: velmo [opzioni] [FILE]" << 0;
    // Help wins over a file that comes before it, and the path stays empty.
    QTest::newRow("help_with_a_file") << QStringList{"a.vlm", "--help"} << Action::Help << QString()
                                      << "Uso: velmo [opzioni] [FILE]" << 0;
    // The version is joined to its neighbours as adjacent literals, so the macro must expand to a
    // string literal.
    QTest::newRow("version") << QStringList{"--version"} << Action::Version << QString()
                             << "VELMO " VELMO_EXPECTED_VERSION "\n"
                             << 0;
    QTest::newRow("version_short")
        << QStringList{"-v"} << Action::Version << QString() << "VELMO " VELMO_EXPECTED_VERSION "\n"
        << 0;
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(CommandLine::Action, action);
    QFETCH(QString, quizFile);
    QFETCH(QString, text);
    QFETCH(int, exitStatus);
    // Started by a path, as the desktop starts it: the texts still name the program "velmo".
    const CommandLine command = parseCommandLine(QStringList{"/usr/bin/velmo"} + arguments);
    QCOMPARE(command.action, action);
    QCOMPARE(command.quizFile, quizFile);
    // Only the first line of the help is compared here; helpText() holds the rest.
    QCOMPARE(action == CommandLine::Action::Help ? command.text.section(u'\n', 0, 0) : command.text,
             text);
    QCOMPARE(command.exitStatus(), exitStatus);
}

// Descriptions start after 21 characters: two blanks, the 17 of "--tempo <FATTORE>", two blanks. A
// wider option would move every line, FILE included.
void TestCommandLine::helpText()
{
    // Italian throughout, every option with its description in one column.
    QCOMPARE(
        parseCommandLine({"velmo", "--help"}).text,
        QStringLiteral("Uso: velmo [opzioni] [FILE]\n"
                       "Fa svolgere quiz a scelta multipla per l'autovalutazione a scuola.\n"
                       "Con FILE apre subito quel quiz, come se fosse scelto con File > Apri.\n"
                       "\n"
                       "Opzioni:\n"
                       "  -h, --help         Mostra questo aiuto ed esce.\n"
                       "  -v, --version      Mostra la versione del programma ed esce.\n"
                       "  --tempo <FATTORE>  Moltiplica per FATTORE (da 0,1 a 10) il tempo delle "
                       "immagini e delle risposte a tempo.\n"
                       "\n"
                       "Argomenti:\n"
                       "  FILE               Il file del quiz da aprire (di solito .vlm).\n"));
}

// In these rows a single dash followed by a whole word may be Qt's, while a dash with one letter,
// a double dash, and whatever follows "--" are not.
void TestCommandLine::qtOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("mayHold");
    QTest::newRow("none") << QStringList{"a.vlm", "b.vlm"} << false;
    QTest::newRow("platform") << QStringList{"-platform", "offscreen", "a.vlm"} << true;
    QTest::newRow("style_with_value") << QStringList{"-style=fusion"} << true;
    QTest::newRow("short_option") << QStringList{"-x", "a.vlm"} << false;
    QTest::newRow("long_option") << QStringList{"--help"} << false;
    QTest::newRow("after_double_dash") << QStringList{"--", "-reverse"} << false;
}

void TestCommandLine::qtOptions()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, mayHold);
    QCOMPARE(mayHoldQtOptions(QStringList{"velmo"} + arguments), mayHold);
}

// The expected action is not a column: timeFactor() derives it from whether the error is empty.
void TestCommandLine::timeFactor_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<double>("factor");         // 0 = refused
    QTest::addColumn<QString>("error");         // the refusal, empty when played
    const QString bad = QStringLiteral("il fattore di tempo «%1» non è valido: scrivi un numero "
                                       "maggiore di 0 e non oltre 10, per esempio 1,5 o 2.");
    QTest::newRow("absent") << QStringList{"quiz.vlm"} << 1.0 << "";
    QTest::newRow("before_the_file") << QStringList{"--tempo", "2", "quiz.vlm"} << 2.0 << "";
    // Decimal comma and decimal point are both read: "1,5" here and "1.5" in the next row give the
    // same factor.
    QTest::newRow("after_the_file") << QStringList{"quiz.vlm", "--tempo", "1,5"} << 1.5 << "";
    QTest::newRow("with_equals") << QStringList{"--tempo=1.5"} << 1.5 << "";
    // Two factors are refused even though each would be valid alone; neither the first nor the
    // last wins.
    QTest::newRow("given_twice") << QStringList{"--tempo", "2", "--tempo", "3"} << 0.0
                                 << usageError(
                                        "--tempo è dato 2 volte: scrivi un solo fattore di tempo.");
    QTest::newRow("smallest") << QStringList{"--tempo", "0,1"} << 0.1 << "";
    const QString tiny = QStringLiteral("il fattore di tempo «%1» è troppo piccolo: scrivi un "
                                        "numero da 0,1 a 10, per esempio 1,5 o 2.");
    QTest::newRow("below_the_smallest")
        << QStringList{"--tempo", "0,09"} << 0.0 << usageError(tiny.arg("0,09"));
    // A positive number this small must still be called too small, not invalid, and the message
    // repeats it as typed.
    QTest::newRow("vanishing") << QStringList{"--tempo=0.0000000000000000000000000000001"} << 0.0
                               << usageError(tiny.arg("0.0000000000000000000000000000001"));
    QTest::newRow("after_double_dash_is_a_file") << QStringList{"--", "--tempo"} << 1.0 << "";
    QTest::newRow("missing_factor")
        << QStringList{"quiz.vlm", "--tempo"} << 0.0
        << usageError("dopo --tempo manca il fattore di tempo, per esempio --tempo 1,5.");
    // Above 10 the general message is used; only values too near zero have one of their own.
    QTest::newRow("too_large") << QStringList{"--tempo", "20", "quiz.vlm"} << 0.0
                               << usageError(bad.arg("20"));
    // An empty value after "=" counts as a bad factor, quoted as «», whereas a missing word after
    // --tempo has its own message.
    QTest::newRow("empty_after_equals")
        << QStringList{"--tempo="} << 0.0 << usageError(bad.arg(""));
}

void TestCommandLine::timeFactor()
{
    QFETCH(QStringList, arguments);
    QFETCH(double, factor);
    QFETCH(QString, error);
    const CommandLine command = parseCommandLine(QStringList{"velmo"} + arguments);
    QCOMPARE(command.action,
             error.isEmpty() ? CommandLine::Action::Play : CommandLine::Action::Error);
    QCOMPARE(command.text, error);
    // The 0.0 of a refused row is never compared. QCOMPARE allows doubles a small relative
    // difference, so a parsed 0,1 need not match to the last bit.
    if (error.isEmpty())
        QCOMPARE(command.timeFactor, factor);
}

void TestCommandLine::quizNamedByItsBytes()
{
    // A quiz whose name was written by Windows in its code page: "domandè.vlm" in one byte.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The byte 0xE8 is "è" in Windows-1252 but not valid UTF-8 before a full stop, so the name is
    // kept as bytes and the file is made with fopen(), which passes them on unchanged.
    const QByteArray name = QFile::encodeName(folder.path()) + "/domand\xe8.vlm";
    std::FILE* file = std::fopen(name.constData(), "wb");
    QVERIFY(file);
    std::fputs("Quanto fa 2+2?\r\n\r\nTre\r\nQuattro\r\n#2\r\n", file);
    std::fclose(file);

    // The first argument of the call below must equal the number of entries here, 4, as the array
    // has no closing null.
    const char* const argv[] = {"velmo", "--tempo", "2", name.constData()};
    const CommandLine command = parseCommandLine(commandLineArguments(4, argv));
    QCOMPARE(command.action, CommandLine::Action::Play);
    // The QString form of the path must turn back into the very bytes given, or the file could not
    // be found again.
    QCOMPARE(fileNameBytes(command.quizFile), name);
    const QuizFileRead read = readQuizFile(command.quizFile);
    QCOMPARE(read.problem, QuizFileProblem::None);
    QVERIFY(read.text.startsWith(u"Quanto fa 2+2?"));
    QVERIFY(quizFileStamp(command.quizFile).exists);
    // Shown as Windows shows it.
    QCOMPARE(quizFileName(command.quizFile), QStringLiteral("domandè.vlm"));
    // Removed by the bytes it was made with, so that the temporary folder is empty when its turn
    // comes.
    QCOMPARE(std::remove(name.constData()), 0);
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
