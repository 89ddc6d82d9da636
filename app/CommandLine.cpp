#include "app/CommandLine.h"

#include "quiz/QuizFile.h"
#include "quiz/TimeFactor.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QDir>

#include <cstdio>

namespace {

// The program's name in the texts, whatever path it was started by.
const QString kProgram = QStringLiteral("velmo");
const QString kUsage = QStringLiteral("Uso: velmo [opzioni] [FILE]");

// The smallest time factor taken: a tenth of the time is already a timed answer of a second
// for one of ten; a smaller factor (1e-31) is a typing slip, not an accommodation.
constexpr double kSmallestTimeFactor = 0.1;

// Every option the program takes, in the order the help lists them. An option added here is
// parsed and listed; parseCommandLine reads its value.
QList<QCommandLineOption> programOptions()
{
    return {
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                           QStringLiteral("Mostra questo aiuto ed esce.")),
        QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                           QStringLiteral("Mostra la versione del programma ed esce.")),
        QCommandLineOption(QStringLiteral("tempo"),
                           QStringLiteral("Moltiplica per FATTORE (da 0,1 a 10) il tempo delle "
                                          "immagini e delle risposte a tempo."),
                           QStringLiteral("FATTORE")),
    };
}

// One line of the help: the names (and the value) at left, the description in a column.
QString helpLine(const QString& names, const QString& description, int column)
{
    return QStringLiteral("  ") + names.leftJustified(column) + QStringLiteral("  ") + description +
           u'\n';
}

QString helpText(const QList<QCommandLineOption>& options)
{
    QStringList names;
    for (const QCommandLineOption& option : options) {
        QStringList spelled;
        for (const QString& name : option.names())
            spelled << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        QString shown = spelled.join(QStringLiteral(", "));
        if (!option.valueName().isEmpty())
            shown += QStringLiteral(" <%1>").arg(option.valueName());
        names << shown;
    }
    const QString file = QStringLiteral("FILE");
    int column = int(file.size());
    for (const QString& shown : names)
        column = qMax(column, int(shown.size()));

    QString text =
        kUsage + u'\n' +
        QStringLiteral("Fa svolgere quiz a scelta multipla per l'autovalutazione a scuola.\n"
                       "Con FILE apre subito quel quiz, come se fosse scelto con File > Apri.\n"
                       "\nOpzioni:\n");
    for (qsizetype i = 0; i < options.size(); ++i)
        text += helpLine(names.at(i), options.at(i).description(), column);
    text += QStringLiteral("\nArgomenti:\n") +
            helpLine(file, QStringLiteral("Il file del quiz da aprire (di solito .vlm)."), column);
    return text;
}

CommandLine error(const QString& fault)
{
    CommandLine command;
    command.action = CommandLine::Action::Error;
    command.text = kProgram + QStringLiteral(": ") + fault + u'\n' + kUsage + u'\n' +
                   QStringLiteral("Le opzioni sono descritte da «velmo --help».\n");
    return command;
}

// True when "--tempo" is the last argument before any "--", so its factor is missing.
bool timeFactorMissing(const QStringList& arguments)
{
    const qsizetype end = arguments.contains(QStringLiteral("--"))
                              ? arguments.indexOf(QStringLiteral("--"))
                              : arguments.size();
    return end > 1 && arguments.at(end - 1) == u"--tempo";
}

} // namespace

QStringList commandLineArguments(int argc, const char* const* argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << fileNameFromBytes(QByteArray(argv[i]));
    return arguments;
}

CommandLine parseCommandLine(const QStringList& arguments)
{
    const QList<QCommandLineOption> options = programOptions();
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.addOptions(options);
    parser.addPositionalArgument(QStringLiteral("FILE"), QString(), QStringLiteral("[FILE]"));

    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (unknown.isEmpty() && timeFactorMissing(arguments))
            return error(QStringLiteral("dopo --tempo manca il fattore di tempo, per esempio "
                                        "--tempo 1,5."));
        if (unknown.isEmpty())
            return error(parser.errorText());
        const QString& first = unknown.constFirst();
        return error(
            QStringLiteral("opzione sconosciuta: %1%2.")
                .arg(first.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), first));
    }

    CommandLine command;
    if (parser.isSet(QStringLiteral("help"))) {
        command.action = CommandLine::Action::Help;
        command.text = helpText(options);
        return command;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        command.action = CommandLine::Action::Version;
        command.text = QStringLiteral("VELMO %1\n").arg(QStringLiteral(VELMO_VERSION));
        return command;
    }

    if (parser.isSet(QStringLiteral("tempo"))) {
        // Two factors are a slip (which one was meant?), not a later one that overrides.
        const QStringList given = parser.values(QStringLiteral("tempo"));
        if (given.size() > 1)
            return error(QStringLiteral("--tempo è dato %1 volte: scrivi un solo fattore di "
                                        "tempo.")
                             .arg(given.size()));
        QString problem;
        const std::optional<double> factor = parseTimeFactor(given.constFirst(), &problem);
        if (!factor)
            return error(problem);
        if (*factor < kSmallestTimeFactor)
            return error(QStringLiteral("il fattore di tempo «%1» è troppo piccolo: scrivi un "
                                        "numero da 0,1 a 10, per esempio 1,5 o 2.")
                             .arg(given.constFirst()));
        command.timeFactor = *factor;
    }

    const QStringList files = parser.positionalArguments();
    if (files.size() > 1)
        return error(QStringLiteral("si apre un solo quiz alla volta: i file dati sono %1.")
                         .arg(files.size()));
    if (files.size() == 1) {
        if (files.constFirst().isEmpty())
            return error(QStringLiteral("il nome del file è vuoto."));
        // Taken against the current folder by its text alone: QFileInfo would take a name that
        // begins with ':' for one of the program's own resources.
        const QString& given = files.constFirst();
        command.quizFile =
            QDir::cleanPath(given.startsWith(u'/') ? given : QDir::currentPath() + u'/' + given);
    }
    return command;
}

bool mayHoldQtOptions(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == u"--")
            return false;
        if (argument.size() > 2 && argument.startsWith(u'-') && argument.at(1) != u'-')
            return true;
    }
    return false;
}

int printCommandLineAnswer(const CommandLine& command)
{
    if (command.action != CommandLine::Action::Play) {
        std::FILE* out = command.action == CommandLine::Action::Error ? stderr : stdout;
        std::fputs(command.text.toLocal8Bit().constData(), out);
        std::fflush(out);
    }
    return command.exitStatus();
}
