#include "check/QuizCheck.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QTextStream>

namespace {

const QString kHelpHint = QStringLiteral("Usa --help per vedere le opzioni.\n");

// The help text, in Italian: QCommandLineParser's own is in English.
QString helpText(const QList<QCommandLineOption>& options)
{
    QString text = QStringLiteral(
        "Uso: velmo-check [OPZIONI] FILE...\n"
        "Controlla i file di quiz di VELMO prima di darli alla classe: dice che cosa il "
        "programma mostrerà e che cosa sembra sbagliato (testi che non entrano nel loro "
        "riquadro, blocchi spostati, immagini e suoni mancanti, ...).\n\nOpzioni:\n");
    for (const QCommandLineOption& option : options) {
        QStringList names;
        for (const QString& name : option.names())
            names << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        text += QStringLiteral("  %1\n      %2\n")
                    .arg(names.join(QStringLiteral(", ")), option.description());
    }
    text += QStringLiteral(
        "\nStato d'uscita: 0 nessun avviso, 1 ci sono avvisi, 2 un file non è un quiz o non si "
        "può leggere, oppure la riga di comando è sbagliata.\n");
    return text;
}

// What is wrong with a command line the parser refused, as one line.
QString commandLineFault(const QCommandLineParser& parser)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (unknown.isEmpty())
        return QStringLiteral("velmo-check: riga di comando sbagliata\n");
    const QString& name = unknown.first();
    return QStringLiteral("velmo-check: opzione sconosciuta: %1%2\n")
        .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), visibleText(name));
}

// Qt's own notes (in English, about the platform, not about the files) are not for teachers.
void dropQtNotes(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg)
        QTextStream(stderr) << message << '\n';
}

} // namespace

// Exit status: 0 every file plays without warnings, 1 warnings, 2 a file cannot be read or the
// command line is wrong.
int main(int argc, char* argv[])
{
    // Texts are measured as the window draws them at 96 dots per inch, with no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_FONT_DPI", "96");
    qInstallMessageHandler(dropQtNotes);
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("velmo-check"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMO_VERSION));

    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("mostra questo aiuto ed esce"));
    // -v as velmo has it; -V, which velmo-check had first, still works.
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("mostra la versione ed esce"));
    QCommandLineOption oldVersion(QStringLiteral("V"));
    oldVersion.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption json(
        QStringLiteral("json"), QStringLiteral("scrive il resoconto in JSON: un oggetto per file, "
                                               "in un array se i file sono più di uno"));
    const QCommandLineOption quiet({QStringLiteral("q"), QStringLiteral("quiet")},
                                   QStringLiteral("scrive solo gli avvisi e i file che non si "
                                                  "possono aprire"));
    QCommandLineParser parser;
    const QList<QCommandLineOption> options{help, version, json, quiet};
    parser.addOptions(options);
    parser.addOption(oldVersion);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("i file da controllare"));

    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!parser.parse(QCoreApplication::arguments())) {
        err << commandLineFault(parser) << kHelpHint;
        return 2;
    }
    if (parser.isSet(help)) {
        out << helpText(options);
        return 0;
    }
    if (parser.isSet(version) || parser.isSet(oldVersion)) {
        out << QStringLiteral("velmo-check %1\n").arg(QCoreApplication::applicationVersion());
        return 0;
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty()) {
        err << QStringLiteral("velmo-check: nessun file da controllare\n") << kHelpHint;
        return 2;
    }
    const TextReport kind = parser.isSet(quiet) ? TextReport::WarningsOnly : TextReport::Summary;
    return writeCheckReports(files, out, parser.isSet(json), kind);
}
