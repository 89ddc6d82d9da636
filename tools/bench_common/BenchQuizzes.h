#pragma once

#include "tests/support/RecordQuiz.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

// The bytes of a record-format quiz with text-only questions numbered 1..count, written by the
// tests' record-quiz writer: record 1 first (a one-digit first number makes it a record file),
// the others from the last to the second, so that the order of play differs from the order in
// the file throughout. With modeOnce, record 1 alone holds a judging letter and the others a
// blank, so that each takes over the letter of the one played before it.
inline QByteArray recordQuizBytes(int count, bool modeOnce = false)
{
    std::vector<std::pair<QString, QString>> lines;
    lines.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const int n = i == 0 ? 1 : count - i + 1;
        RecordText record;
        if (modeOnce && n != 1)
            record.mode = QStringLiteral(" ");
        record.answers.clear();
        for (int a = 1; a <= 5; ++a)
            record.answers << QStringLiteral("Risposta %1 della domanda %2").arg(a).arg(n);
        record.question = QStringLiteral("Domanda numero %1: quale risposta è giusta?").arg(n);
        record.rightAnswer = QString::number(1 + n % 5);
        lines.emplace_back(QString::number(n), record.text());
    }
    return recordQuiz(lines);
}
