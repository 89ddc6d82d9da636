// velmo-edit: converts a quiz file between the two formats on the command line.
#include "edit/EditorWindow.h"
#include "quiz/QuizDocument.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <sys/stat.h>

namespace {

const QString kProgram = QStringLiteral("velmo-edit");
const QString kUsage = QStringLiteral("Uso: velmo-edit --convert-to FORMATO --output USCITA FILE");

// Exit statuses.
constexpr int kConverted = 0;
constexpr int kConvertedWithLosses = 1;
constexpr int kNothingWritten = 2;

QList<QCommandLineOption> programOptions()
{
    return {
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                           QStringLiteral("Mostra questo aiuto ed esce.")),
        QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                           QStringLiteral("Mostra la versione del programma ed esce.")),
        QCommandLineOption(QStringLiteral("convert-to"),
                           QStringLiteral("Scrive il quiz nel formato FORMATO: «righe» (blocchi "
                                          "di righe) o «record» (record numerati)."),
                           QStringLiteral("FORMATO")),
        QCommandLineOption(QStringLiteral("output"),
                           QStringLiteral("Il file da scrivere; non può essere FILE."),
                           QStringLiteral("USCITA")),
    };
}

QString helpText(const QList<QCommandLineOption>& options)
{
    QString text = kUsage + u'\n' +
                   QStringLiteral("Converte un quiz di VELMO da un formato all'altro. Ciò che il "
                                  "formato di arrivo non può tenere (immagini e risposte a "
                                  "tempo, suoni, modi di giudizio) è elencato, riga per riga.\n"
                                  "\nOpzioni:\n");
    for (const QCommandLineOption& option : options) {
        QStringList names;
        for (const QString& name : option.names())
            names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        QString shown = names.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            shown += QStringLiteral(" <%1>").arg(option.valueName());
        text += QStringLiteral("  %1\n      %2\n").arg(shown, option.description());
    }
    text += QStringLiteral(
        "\nArgomenti:\n  FILE\n      Il quiz da convertire (di solito .vlm).\n"
        "\nStato d'uscita: 0 convertito per intero, 1 convertito con perdite (elencate "
        "sull'errore standard come FILE:RIGA: messaggio), 2 non è stato scritto nulla.\n");
    return text;
}

int fail(QTextStream& err, const QString& message)
{
    err << kProgram << QStringLiteral(": ") << message << u'\n';
    return kNothingWritten;
}

int commandLineError(QTextStream& err, const QString& fault)
{
    err << kProgram << QStringLiteral(": ") << fault << u'\n' << kUsage << u'\n'
        << QStringLiteral("Le opzioni sono descritte da «velmo-edit --help».\n");
    return kNothingWritten;
}

// True when both paths name one file, also through links of either kind.
bool sameFile(const QString& a, const QString& b)
{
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
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-' && argv[i][1] != '\0')
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    if (!wantsCommandLine(argc, argv))
        return runEditor(argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(kProgram);
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMO_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);

    const QList<QCommandLineOption> options = programOptions();
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.addOptions(options);
    parser.addPositionalArgument(QStringLiteral("FILE"), QString());
    if (!parser.parse(QCoreApplication::arguments())) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty())
            return commandLineError(err, QStringLiteral("a un'opzione manca il suo valore."));
        const QString& name = unknown.constFirst();
        return commandLineError(
            err, QStringLiteral("opzione sconosciuta: %1%2.")
                     .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name));
    }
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
    QuizFormat target = QuizFormat::Line;
    if (format == u"record")
        target = QuizFormat::Record;
    else if (format != u"righe")
        return commandLineError(
            err, QStringLiteral("formato sconosciuto: «%1» (i formati sono righe e record).")
                     .arg(format));
    const QString& input = files.constFirst();
    const QString output = parser.value(QStringLiteral("output"));
    if (output.isEmpty())
        return commandLineError(err, QStringLiteral("--output non nomina un file."));
    if (sameFile(input, output) ||
        QFileInfo(input).absoluteFilePath() == QFileInfo(output).absoluteFilePath())
        return fail(err, QStringLiteral("il file da scrivere è il quiz stesso (%1): scegli un "
                                        "altro nome per --output.")
                             .arg(output));

    QuizDocument document;
    QString error;
    if (!document.read(input, &error))
        return fail(err, error);
    QList<DocumentNote> losses;
    const std::optional<QByteArray> bytes = document.converted(target, &losses, &error);
    if (!bytes)
        return fail(err, QStringLiteral("%1: %2 Non è stato scritto nulla.").arg(input, error));
    QuizDocument converted(target);
    converted.setBytes(*bytes);
    if (!converted.save(output, &error))
        return fail(err, error);
    for (const DocumentNote& loss : losses)
        err << input << u':' << loss.line << QStringLiteral(": ") << loss.message << u'\n';
    return losses.isEmpty() ? kConverted : kConvertedWithLosses;
}
