#include "TimeFactor.h"

#include <QRegularExpression>

std::optional<double> parseTimeFactor(const QString& text, QString* problem)
{
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)(?:[.,](\\d+))?\\s*$"));
    const QRegularExpressionMatch match = number.match(text);
    std::optional<double> factor;
    if (match.hasMatch()) {
        const QString written = match.captured(1) + u'.'
            + (match.hasCaptured(2) ? match.captured(2) : QStringLiteral("0"));
        bool ok = false;
        const double value = written.toDouble(&ok);
        if (ok && value > 0 && value <= kLargestTimeFactor)
            factor = value;
    }
    if (!factor && problem) {
        *problem = QStringLiteral("Il fattore di tempo «%1» non è valido: scrivi un numero "
                                  "maggiore di 0 e non oltre 10, per esempio 1,5 o 2.")
                       .arg(text);
    }
    return factor;
}

std::optional<double> timeFactorFromArguments(const QStringList& arguments, QString* problem)
{
    static const QString option = QStringLiteral("--tempo");
    double factor = 1.0;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == u"--")
            break;
        QString written;
        if (argument == option) {
            if (i + 1 >= arguments.size()) {
                if (problem)
                    *problem = QStringLiteral("Dopo --tempo manca il fattore di tempo, per "
                                              "esempio --tempo 1,5.");
                return std::nullopt;
            }
            written = arguments.at(++i);
        } else if (argument.startsWith(option + u'=')) {
            written = argument.mid(option.size() + 1);
        } else {
            continue;
        }
        const std::optional<double> read = parseTimeFactor(written, problem);
        if (!read)
            return std::nullopt;
        factor = *read;
    }
    return factor;
}
