/*
 * Checks the spelling with a pattern, then the range; failing either leaves the result empty and
 * fills in the message.
 */
#include "quiz/TimeFactor.h"

#include <QRegularExpression>

std::optional<double> parseTimeFactor(const QString& text, QString* problem)
{
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)(?:[.,](\\d+))?\\s*$"));
    const QRegularExpressionMatch match = number.match(text);
    std::optional<double> factor;
    if (match.hasMatch()) {
        const QString written = match.captured(1) + u'.' +
                                (match.hasCaptured(2) ? match.captured(2) : QStringLiteral("0"));
        bool ok = false;
        const double value = written.toDouble(&ok);
        if (ok && value > 0 && value <= kLargestTimeFactor)
            factor = value;
    }
    if (!factor && problem) {
        *problem = QStringLiteral("il fattore di tempo «%1» non è valido: scrivi un numero "
                                  "maggiore di 0 e non oltre 10, per esempio 1,5 o 2.")
                       .arg(text);
    }
    return factor;
}
