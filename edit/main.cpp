// velmo-edit: the teachers' quiz editor; with options, converts a quiz file between the two
// formats, and to and from GIFT, Aiken, Moodle XML and CSV, on the command line.
#include "edit/EditorWindow.h"
#include "edit/Interchange.h"
#include "edit/InterchangeText.h"
#include "quiz/QuizDocument.h"

#include <QSaveFile>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <sys/stat.h>

namespace {

const QString kProgram = QStringLiteral("velmo-edit");
// Shown by both helpText and commandLineError. The first form, without --from, lets the extension
// of FILE decide how it is read.
const QString kUsage =
    QStringLiteral("Uso: velmo-edit --convert-to FORMATO --output USCITA FILE\n"
                   "     velmo-edit --from ORIGINE --convert-to FORMATO --output USCITA FILE");

// Exit statuses.
constexpr int kConverted = 0;
// Returned when the output was written but the report has at least one entry, whether the note
// came from reading, converting or exporting.
constexpr int kConvertedWithLosses = 1;
// Shared by a mistaken command line and by a failed read, conversion or write: fail and
// commandLineError both return it.
constexpr int kNothingWritten = 2;

// The same list goes to the parser and to helpText, so an option added here is both accepted and
// described. An option with a value name, such as FORMATO, requires a value; --help and --version
// have none and are plain switches.
QList<QCommandLineOption> programOptions()
{
    return {
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                           QStringLiteral("Mostra questo aiuto ed esce.")),
        QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                           QStringLiteral("Mostra la versione del programma ed esce.")),
        QCommandLineOption(QStringLiteral("convert-to"),
                           QStringLiteral("Scrive il quiz nel formato FORMATO: «righe» (blocchi "
                                          "di righe), «record» (record numerati), «gift», "
                                          "«aiken», «moodle-xml» o «csv»."),
                           QStringLiteral("FORMATO")),
        QCommandLineOption(QStringLiteral("from"),
                           QStringLiteral("Legge FILE come ORIGINE: «gift», «aiken», «moodle-xml», "
                                          "«csv» o «velmo» (un quiz di VELMO). Senza --from "
                                          "decide l'estensione: .gift, .xml, .csv; ogni altra è "
                                          "un quiz di VELMO."),
                           QStringLiteral("ORIGINE")),
        QCommandLineOption(QStringLiteral("output"),
                           QStringLiteral("Il file da scrivere; non può essere FILE."),
                           QStringLiteral("USCITA")),
    };
}

QString helpText(const QList<QCommandLineOption>& options)
{
    QString text = kUsage + u'\n' +
                   QStringLiteral("Converte un quiz di VELMO da un formato all'altro, o da e verso "
                                  "GIFT, Aiken, Moodle XML e CSV. Ciò che il formato di arrivo "
                                  "non può tenere (immagini e risposte a tempo, suoni, modi di "
                                  "giudizio) e le domande che non possono passare sono "
                                  "elencati, riga per riga.\n"
                                  "\nOpzioni:\n");
    for (const QCommandLineOption& option : options) {
        QStringList names;
        // One letter gets one dash and a longer name two, so the names h and help are shown as
        // "-h, --help".
        for (const QString& name : option.names())
            names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        QString shown = names.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            shown += QStringLiteral(" <%1>").arg(option.valueName());
        text += QStringLiteral("  %1\n      %2\n").arg(shown, option.description());
    }
    text += QStringLiteral(
        "\nArgomenti:\n  FILE\n      Il quiz da convertire (.vlm, .txt, .gift, .xml, .csv).\n"
        "\nStato d'uscita: 0 convertito per intero, 1 convertito con perdite (elencate "
        "sull'errore standard come FILE:RIGA: messaggio), 2 non è stato scritto nulla.\n");
    return text;
}

// Writes one line and returns the exit status, so a caller in main can report and stop in a single
// return statement.
int fail(QTextStream& err, const QString& message)
{
    err << kProgram << QStringLiteral(": ") << message << u'\n';
    return kNothingWritten;
}

// Adds the usage and a pointer to --help to what fail would print, for a command that has to be
// typed differently.
int commandLineError(QTextStream& err, const QString& fault)
{
    err << kProgram << QStringLiteral(": ") << fault << u'\n' << kUsage << u'\n'
        << QStringLiteral("Le opzioni sono descritte da «velmo-edit --help».\n");
    return kNothingWritten;
}

// True when both paths name one file, also through links of either kind.
bool sameFile(const QString& a, const QString& b)
{
    // stat() follows symbolic links, and hard links share one inode, so equal device and inode
    // numbers mean one file under two names. A path that cannot be examined, such as an output not
    // yet created, gives false; main compares the absolute paths as well.
    struct stat sa = {};
    struct stat sb = {};
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// True when the command line holds an option (--convert-to and its companions, --help,
// --version, or a mistaken one): the command-line part answers it, without a window system.
// Only files alone open the window.
bool wantsCommandLine(int argc, char* argv[])
{
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        // A lone "-" does not count as an option, but a file name that begins with a dash does.
        if (argv[i][0] == '-' && argv[i][1] != '\0')
            return true;
    }
    return false;
}

} // namespace

// Either opens the editor or runs one conversion: check the command line, read FILE, convert it in
// memory, write the output, then print the report. The output is not touched until the bytes to
// write are complete, so the earlier failures can truly say that nothing was written.
int main(int argc, char* argv[])
{
    // Decided from the raw arguments, before an application object exists: Qt allows only one per
    // process, and the conversion needs just QCoreApplication, which works without a display.
    if (!wantsCommandLine(argc, argv))
        return runEditor(argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(kProgram);
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMO_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);

    const QList<QCommandLineOption> options = programOptions();
    QCommandLineParser parser;
    // A single dash starts a run of one-letter options: -hv means -h and -v, and -output is not
    // taken for --output.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.addOptions(options);
    parser.addPositionalArgument(QStringLiteral("FILE"), QString());
    // parse() only reports failure, where process() would print its own message and exit,
    // bypassing the Italian texts and the exit statuses used here.
    if (!parser.parse(QCoreApplication::arguments())) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty())
            return commandLineError(err, QStringLiteral("a un'opzione manca il suo valore."));
        const QString& name = unknown.constFirst();
        return commandLineError(
            err, QStringLiteral("opzione sconosciuta: %1%2.")
                     .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
    }
    // Answered before the required options are checked, so --help alone succeeds with status 0.
    // When both are given, help comes before version.
    if (parser.isSet(QStringLiteral("help"))) {
        out << helpText(options);
        return kConverted;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        out << QStringLiteral("velmo-edit (VELMO) %1\n").arg(QStringLiteral(VELMO_VERSION));
        return kConverted;
    }

    const QStringList files = parser.positionalArguments();
    if (!parser.isSet(QStringLiteral("convert-to")))
        return commandLineError(err, QStringLiteral("manca --convert-to FORMATO."));
    if (!parser.isSet(QStringLiteral("output")))
        return commandLineError(err, QStringLiteral("manca --output USCITA."));
    if (files.size() != 1)
        return commandLineError(err, files.isEmpty()
                                         ? QStringLiteral("manca il FILE da convertire.")
                                         : QStringLiteral("si converte un FILE alla volta."));
    const QString format = parser.value(QStringLiteral("convert-to"));
    std::optional<QuizFormat> target;
    // Two variables hold the kind of output: target for a VELMO quiz, exportTo for an interchange
    // format. A name that sets neither is refused below, so later code can rely on one of them
    // being set.
    std::optional<InterchangeFormat> exportTo = interchangeFormatNamed(format);
    if (format == u"record")
        target = QuizFormat::Record;
    else if (format == u"righe")
        target = QuizFormat::Line;
    else if (!exportTo)
        return commandLineError(err, QStringLiteral("formato sconosciuto: «%1» (i formati sono "
                                                    "righe, record, gift, aiken, moodle-xml e "
                                                    "csv).")
                                         .arg(format));
    const QString& input = files.constFirst();
    // The extension is only the default; --from replaces it. An empty importFrom means that FILE
    // is read as a VELMO quiz.
    std::optional<InterchangeFormat> importFrom = interchangeFormatOfPath(input);
    if (parser.isSet(QStringLiteral("from"))) {
        const QString from = parser.value(QStringLiteral("from"));
        importFrom = interchangeFormatNamed(from);
        // The name velmo passes with importFrom empty, which selects the QuizDocument reader even
        // for a file called quiz.csv.
        if (!importFrom && from != u"velmo")
            return commandLineError(err, QStringLiteral("origine sconosciuta: «%1» (le origini "
                                                        "sono gift, aiken, moodle-xml, csv e "
                                                        "velmo).")
                                             .arg(from));
    }
    const QString output = parser.value(QStringLiteral("output"));
    // An option can be set and still have an empty value, as in "--output=", so the isSet test
    // above is not enough.
    if (output.isEmpty())
        return commandLineError(err, QStringLiteral("--output non nomina un file."));
    // Tested before anything is read or written, because the output would replace the source.
    // sameFile sees through links but needs both files to exist; the comparison of absolute paths
    // also works for names that do not exist.
    if (sameFile(input, output) ||
        QFileInfo(input).absoluteFilePath() == QFileInfo(output).absoluteFilePath())
        return fail(err, QStringLiteral("il file da scrivere è il quiz stesso (%1): scegli un "
                                        "altro nome per --output.")
                             .arg(output));

    QString error;
    QList<DocumentNote> report;
    QList<SourcedQuestion> questions;
    std::optional<QByteArray> bytes;
    // Captures by reference, so each call prints the report as it stands then, including notes
    // added after this point.
    const auto printReport = [&]() {
        for (const QString& line : interchangeReportLines(input, report))
            err << line << u'\n';
    };
    // Reading and writing give four routes. VELMO to VELMO goes through converted(); VELMO to GIFT
    // takes the questions out of the document and exports them; GIFT to VELMO builds a document
    // from the imported questions; GIFT to CSV passes the questions straight to the export. A
    // VELMO target fills bytes inside this block, while an export leaves only questions for the
    // step after it.
    if (!importFrom) {
        QuizDocument document;
        if (!document.read(input, &error))
            return fail(err, error);
        if (target) {
            bytes = document.converted(*target, &report, &error);
            if (!bytes)
                return fail(err,
                            QStringLiteral("%1: %2 Non è stato scritto nulla.").arg(input, error));
        } else {
            questions = questionsOfDocument(document);
        }
    } else {
        QFile file(input);
        if (!file.open(QIODevice::ReadOnly))
            return fail(
                err, QStringLiteral("%1: il file non si apre: %2.").arg(input, file.errorString()));
        // The size is tested before readAll, so an oversized file is refused without being loaded.
        // A file of exactly kLargestFile bytes still passes.
        if (file.size() > QuizDocument::kLargestFile)
            return fail(err, QStringLiteral("%1: il file supera %2 MiB e non viene letto.")
                                 .arg(input)
                                 .arg(QuizDocument::kLargestFileMiB));
        const QByteArray in = file.readAll();
        ImportResult imported = importQuestions(*importFrom, in);
        report = imported.report;
        questions = imported.questions;
        if (target) {
            const QuizDocument document = documentFromQuestions(questions, *target, &report);
            // An import may yield no usable question. The report is printed before the failure,
            // since its notes can tell the teacher why, and no empty quiz is written.
            if (document.questionCount() == 0) {
                printReport();
                return fail(err, QStringLiteral("%1: nessuna domanda da scrivere. Non è stato "
                                                "scritto nulla.")
                                     .arg(input));
            }
            bytes = document.bytes();
        } else if (questions.isEmpty()) {
            printReport();
            return fail(err, QStringLiteral("%1: nessuna domanda da scrivere. Non è stato "
                                            "scritto nulla.")
                                 .arg(input));
        }
    }
    // The export notes are appended, so losses already noted during the import stay in the report
    // and count towards the exit status.
    if (exportTo) {
        const ExportResult exported = exportQuestions(*exportTo, questions, input);
        report += exported.report;
        bytes = exported.bytes;
    }
    if (target) {
        // The bytes go back into a document of the target format so that the quiz is written by
        // QuizDocument's own save; interchange bytes are written directly below.
        QuizDocument converted(*target);
        converted.setBytes(*bytes);
        if (!converted.save(output, &error))
            return fail(err, error);
    } else {
        // QSaveFile writes to a temporary file and replaces the output only at commit(). Returning
        // early discards the temporary file, so an existing output keeps its old content. The size
        // comparison also catches a partial write.
        QSaveFile file(output);
        if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() ||
            !file.commit())
            return fail(err, QStringLiteral("%1 non si scrive: %2. Non è stato scritto nulla.")
                                 .arg(output, file.errorString()));
    }
    // Reached only after a successful write; the notes go to standard error and standard output
    // stays empty.
    printReport();
    return report.isEmpty() ? kConverted : kConvertedWithLosses;
}
