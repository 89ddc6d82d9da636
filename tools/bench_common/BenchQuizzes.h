#pragma once

#include <QByteArray>
#include <QString>

// The bytes of a record-format quiz with text-only questions numbered 1..count: record 1 first
// (a one-digit first number makes it a record file), the others from the last to the second,
// so that the order of play differs from the order in the file throughout.
inline QByteArray recordQuizBytes(int count)
{
    const auto field = [](const QString& text, int width) {
        return text.leftJustified(width, u' ', true);
    };
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        const int n = i == 0 ? 1 : count - i + 1;
        QString text =
            QStringLiteral("YYYYYYYYYYY000YNNN   0   0") + QString(24, u' ') + QString(80, u' ');
        for (int a = 1; a <= 5; ++a)
            text += field(QStringLiteral("Risposta %1 della domanda %2").arg(a).arg(n), 48);
        text += field(QStringLiteral("Domanda numero %1: quale risposta è giusta?").arg(n), 120) +
                QString(30, u' ') + QString::number(1 + n % 5);
        bytes += QStringLiteral("%1,\"%2\"\r\n").arg(n).arg(text).toUtf8();
    }
    return bytes;
}
