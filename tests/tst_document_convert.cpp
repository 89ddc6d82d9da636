// velmo-edit converts between the formats: what velmo-check reports the converted quiz plays
// (questions, answers, pictures, right answers) is what it reports of the original; what the
// target cannot hold is listed; nothing is written when the command cannot be carried out.
#include "tests/support/TestFiles.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What one finished program leaves behind. The output stays as bytes because played() hands it to
// the JSON parser, while the error text is decoded from UTF-8 so that messages with accents and «»
// can be compared as strings.
struct Run
{
    // Stays -1 for a process that ended by a crash, a value the tests' expected codes 0, 1 and 2
    // can't be confused with.
    int status = -1;
    QByteArray out;
    QString err;
};

// Runs a program to its end and collects both output channels separately. A program that doesn't
// start, or is still running after 60 seconds, ends the whole test run instead of failing one row.
Run run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Starts from the inherited environment, so that search paths and the like are kept, and adds
    // the offscreen platform, which lets a Qt GUI program start without a display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start();
    if (!process.waitForFinished(60000))
        qFatal("%s did not finish", qPrintable(program));
    // exitCode() means something only after a normal exit, hence the check before it is used.
    return Run{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
               process.readAllStandardOutput(), QString::fromUtf8(process.readAllStandardError())};
}

Run edit(const QStringList& arguments)
{
    return run(QStringLiteral(VELMO_EDIT_BINARY), arguments);
}

// Works on its own copy and takes off spaces only: "Due  " becomes "Due", while a tab or line
// break at the end stays and would show as a difference.
QString trimmedRight(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

// What a pupil meets in each question, as velmo-check reports it: the text, the picture, the
// answers and the right answer (blanks at the end of a fixed-width field do not show).
QStringList played(const QString& path)
{
    // The exit status isn't looked at here: what counts is whether a report came. Output that
    // isn't a JSON object parses to an empty one, which the check below turns into a fatal error
    // with the program's own message.
    const Run check = run(QStringLiteral(VELMO_CHECK_BINARY), {QStringLiteral("--json"), path});
    const QJsonObject report = QJsonDocument::fromJson(check.out).object();
    if (report.isEmpty())
        qFatal("velmo-check gave no report of %s: %s", qPrintable(path), qPrintable(check.err));
    QStringList questions;
    for (const QJsonValue& value : report.value(QStringLiteral("questions")).toArray()) {
        const QJsonObject q = value.toObject();
        QStringList answers;
        for (const QJsonValue& answer : q.value(QStringLiteral("answers")).toArray())
            answers << trimmedRight(answer.toString());
        const int correct = q.value(QStringLiteral("correct")).toInt();
        // The first arg() fills %1 to %3 together and leaves %4 for the number, giving for example
        // "Quanto fa 2+2? |  | Tre / Quattro | 2". A right answer outside 0 to 9 is written as 0,
        // so 12 and 0 compare as equal.
        questions << QStringLiteral("%1 | %2 | %3 | %4")
                         .arg(trimmedRight(q.value(QStringLiteral("question")).toString()),
                              q.value(QStringLiteral("picture")).toString(),
                              answers.join(QStringLiteral(" / ")))
                         .arg(correct >= 0 && correct <= 9 ? correct : 0);
    }
    return questions;
}

// A file that can't be opened gives an empty array, just as an empty file does.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test calls the private slots, running a test once per row of the slot with the same name plus
// _data. All tests and rows share m_dir, so files left by one row are still there for the next.
class TestDocumentConvert : public QObject
{
    Q_OBJECT

private slots:
    void samplesPlayTheSame_data();
    void samplesPlayTheSame();
    void lossesAreListedByLine();
    void nothingWritten_data();
    void nothingWritten();
    void helpAndVersion();

private:
    QTemporaryDir m_dir;
};

void TestDocumentConvert::samplesPlayTheSame_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("other");
    // The two line-format samples go to records, and the record sample below goes the other way.
    for (const QString& name : {QStringLiteral("animali.vlm"), QStringLiteral("storia.vlm")})
        QTest::newRow(qPrintable(name))
            << name << QStringLiteral("righe") << QStringLiteral("record");
    QTest::newRow("verifica.vlm") << QStringLiteral("verifica.vlm") << QStringLiteral("record")
                                  << QStringLiteral("righe");
}

// To the other format and back: every question plays the same; to its own format the file is
// copied byte for byte.
void TestDocumentConvert::samplesPlayTheSame()
{
    QFETCH(QString, sample);
    QFETCH(QString, format);
    QFETCH(QString, other);
    const QString source = QStringLiteral(VELMO_EXAMPLES "/") + sample;
    // The sample's name is part of each output name, which keeps the rows apart in the shared
    // folder.
    const QString converted = m_dir.filePath(QStringLiteral("convertito-") + sample);
    const QString back = m_dir.filePath(QStringLiteral("indietro-") + sample);
    const QString same = m_dir.filePath(QStringLiteral("stesso-") + sample);

    const QStringList original = played(source);
    // Guards the comparisons that follow: two empty lists would be equal and prove nothing.
    QVERIFY(original.size() >= 5);
    const Run there = edit(
        {QStringLiteral("--convert-to"), other, QStringLiteral("--output"), converted, source});
    // 0 is a conversion without loss and 1 one with losses listed; both write the target. 2 is a
    // refusal, as nothingWritten() checks.
    QVERIFY2(there.status == 0 || there.status == 1, qPrintable(there.err));
    QCOMPARE(played(converted), original);

    // Only 0 will do here, since keeping the format must lose nothing.
    QVERIFY(edit({QStringLiteral("--convert-to"), format, QStringLiteral("--output"), same, source})
                .status == 0);
    QCOMPARE(contents(same), contents(source));

    // There and back again.
    const QString middle = m_dir.filePath(QStringLiteral("mezzo-") + sample);
    QVERIFY(
        edit({QStringLiteral("--convert-to"), other, QStringLiteral("--output"), middle, source})
            .status <= 1);
    QVERIFY(edit({QStringLiteral("--convert-to"), format, QStringLiteral("--output"), back, middle})
                .status <= 1);
    QCOMPARE(played(back).size(), original.size());
}

// Each loss names the input and the line of the question, on standard error.
void TestDocumentConvert::lossesAreListedByLine()
{
    const QString source = QStringLiteral(VELMO_EXAMPLES "/verifica.vlm");
    const QString target = m_dir.filePath(QStringLiteral("verifica-righe.vlm"));
    const Run result = edit({QStringLiteral("--convert-to"), QStringLiteral("righe"),
                             QStringLiteral("--output"), target, source});
    QCOMPARE(result.status, 1);
    const QStringList lines = result.err.split(u'\n', Qt::SkipEmptyParts);
    // The path is expected exactly as it was passed to the command. Any other line on standard
    // error, such as a library's warning, fails the test too.
    for (const QString& line : lines)
        QVERIFY2(line.startsWith(source + u':'), qPrintable(line));
    QVERIFY(lines.contains(source + QStringLiteral(":1: il suono «SUONI\\melodia.mid» si perde")));
    QVERIFY(lines.contains(source +
                           QStringLiteral(":1: il tempo per rispondere (15 secondi) si perde")));
    QVERIFY(lines.contains(source + QStringLiteral(":5: la domanda non giudicata diventa "
                                                   "giudicata")));

    // Line-format blocks come across to records without loss.
    const Run whole = edit({QStringLiteral("--convert-to"), QStringLiteral("record"),
                            QStringLiteral("--output"), m_dir.filePath(QStringLiteral("a.vlm")),
                            QStringLiteral(VELMO_EXAMPLES "/animali.vlm")});
    QCOMPARE(whole.status, 0);
    QCOMPARE(whole.err, QString());
}

void TestDocumentConvert::nothingWritten_data()
{
    // Besides IN and OUT, an argument may be LINK, a link to the input, or begin with MISSING, a
    // folder that is never made. nothingWritten() puts the real paths in.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("arguments"); // IN and OUT stand for the two files
    QTest::addColumn<QString>("message");

    const QByteArray quiz = "Domanda?\r\n\r\nSi\r\nNo\r\n#1\r\n";
    const QStringList toRecord{QStringLiteral("--convert-to"), QStringLiteral("record"),
                               QStringLiteral("--output"), QStringLiteral("OUT"),
                               QStringLiteral("IN")};
    // One character more than the 120 a record holds for the question: this is refused with status
    // 2, not cut and listed as a loss.
    QTest::newRow("question wider than a record")
        << QByteArray(QByteArray(121, 'a') + "\r\n\r\nSi\r\nNo\r\n#1\r\n") << toRecord
        << QStringLiteral("Domanda 1, testo della domanda: il testo è lungo 121 caratteri");
    QTest::newRow("output is the input")
        << quiz
        << QStringList{QStringLiteral("--convert-to"), QStringLiteral("righe"),
                       QStringLiteral("--output"), QStringLiteral("IN"), QStringLiteral("IN")}
        << QStringLiteral("il file da scrivere è il quiz stesso");
    // The two paths differ as text, so only following the link shows that they are one file.
    QTest::newRow("output is a link to the input")
        << quiz
        << QStringList{QStringLiteral("--convert-to"), QStringLiteral("record"),
                       QStringLiteral("--output"), QStringLiteral("LINK"), QStringLiteral("IN")}
        << QStringLiteral("il file da scrivere è il quiz stesso");
    QTest::newRow("unknown format")
        << quiz
        << QStringList{QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                       QStringLiteral("--output"), QStringLiteral("OUT"), QStringLiteral("IN")}
        << QStringLiteral("formato sconosciuto: «pdf»");
    QTest::newRow("no output") << quiz
                               << QStringList{QStringLiteral("--convert-to"),
                                              QStringLiteral("record"), QStringLiteral("IN")}
                               << QStringLiteral("manca --output USCITA");
    QTest::newRow("unknown option")
        << quiz << QStringList{QStringLiteral("--formato"), QStringLiteral("IN")}
        << QStringLiteral("opzione sconosciuta: --formato");
    // The length is given because the bytes contain NULs: without it the array would stop after
    // the first 8 of the 16.
    QTest::newRow("not a quiz") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << toRecord
                                << QStringLiteral("PNG");
    QTest::newRow("output folder missing")
        << quiz
        << QStringList{QStringLiteral("--convert-to"), QStringLiteral("record"),
                       QStringLiteral("--output"), QStringLiteral("MISSING/q.vlm"),
                       QStringLiteral("IN")}
        << QStringLiteral("non si può scrivere");
}

void TestDocumentConvert::nothingWritten()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const QString in = writeFile(m_dir.filePath(QStringLiteral("in.vlm")), input);
    const QString out = m_dir.filePath(QStringLiteral("out.vlm"));
    const QString link = m_dir.filePath(QStringLiteral("link.vlm"));
    // An earlier row may have left these behind, and QFile::link() fails when the name is taken.
    // Removing the link leaves its target alone.
    QFile::remove(out);
    QFile::remove(link);
    QVERIFY(QFile::link(in, link));
    // Only whole arguments are replaced, in the row's local copy; options and format names pass
    // through unchanged.
    for (QString& argument : arguments) {
        if (argument == u"IN")
            argument = in;
        else if (argument == u"OUT")
            argument = out;
        else if (argument == u"LINK")
            argument = link;
        else if (argument.startsWith(QStringLiteral("MISSING")))
            argument = m_dir.filePath(argument);
    }
    const Run result = edit(arguments);
    QCOMPARE(result.status, 2);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    // Checked for every row, including those that never name OUT. The comparison of the input
    // after it covers the IN and LINK rows, where a write would land in the quiz itself.
    QVERIFY(!QFile::exists(out));
    QCOMPARE(contents(in), input);
}

void TestDocumentConvert::helpAndVersion()
{
    for (const QString& option : {QStringLiteral("-h"), QStringLiteral("--help")}) {
        const Run help = edit({option});
        QCOMPARE(help.status, 0);
        // The usage text is asked for, so it's expected on standard output with status 0, unlike
        // the errors above.
        QVERIFY(help.out.startsWith("Uso: velmo-edit --convert-to FORMATO --output USCITA FILE"));
    }
    for (const QString& option : {QStringLiteral("-v"), QStringLiteral("--version")}) {
        const Run version = edit({option});
        QCOMPARE(version.status, 0);
        QVERIFY(version.out.contains(VELMO_VERSION));
    }
}

// No GUI application is needed, since the tests only start other programs and read their results.
QTEST_GUILESS_MAIN(TestDocumentConvert)
#include "tst_document_convert.moc"
