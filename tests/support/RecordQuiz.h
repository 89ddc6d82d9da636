#pragma once

// Builds record-format quiz texts and files for the tests, field by field with the record's
// fixed widths, independently of the parser under test.

#include "tests/support/TestFiles.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

struct RecordText
{
    QString choicePresent = QStringLiteral("YYYYY"); // positions 1-5
    QString extraFlags = QStringLiteral("YYYYYY");   // 6-11
    QString spareDigits = QStringLiteral("000");     // 12-14
    QString mode = QStringLiteral("Y");              // 15
    QString spareFlag = QStringLiteral("N");         // 16
    QString pictureTimed = QStringLiteral("N");      // 17
    QString answerTimed = QStringLiteral("N");       // 18
    QString timeLimit = QStringLiteral("   0");      // 19-22
    QString answerTime = QStringLiteral("   0");     // 23-26
    QString spareNumbers = QString(24, u' ');        // 27-50
    QString picture;                                 // 51-90, padded
    QString sound;                                   // 91-130, padded
    QStringList answers{QStringLiteral("Uno"), QStringLiteral("Due"), QStringLiteral("Tre"),
                        QStringLiteral("Quattro"), QStringLiteral("Cinque")}; // 131-370
    QString question = QStringLiteral("Domanda?");                            // 371-490, padded
    QString spareText;                                                        // 491-520, padded
    QString rightAnswer = QStringLiteral("1");                                // 521-end

    static QString pad(const QString& text, int width)
    {
        return text.leftJustified(width, u' ', true);
    }

    // The 520 characters of the fixed part.
    QString fixedPart() const
    {
        QString t = pad(choicePresent, 5) + pad(extraFlags, 6) + pad(spareDigits, 3) +
                    pad(mode, 1) + pad(spareFlag, 1) + pad(pictureTimed, 1) + pad(answerTimed, 1) +
                    pad(timeLimit, 4) + pad(answerTime, 4) + pad(spareNumbers, 24) +
                    pad(picture, 40) + pad(sound, 40);
        for (int i = 0; i < 5; ++i)
            t += pad(i < answers.size() ? answers.at(i) : QString(), 48);
        t += pad(question, 120) + pad(spareText, 30);
        return t;
    }

    QString text() const { return fixedPart() + rightAnswer; }
};

// A quiz file: one line per (number item, record text), each text in double quotes, CR LF.
inline QByteArray recordQuiz(const std::vector<std::pair<QString, QString>>& lines)
{
    QByteArray bytes;
    for (const auto& [number, text] : lines)
        bytes += (number + QStringLiteral(",\"") + text + QStringLiteral("\"\r\n")).toUtf8();
    return bytes;
}
