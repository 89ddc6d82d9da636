#pragma once

#include "check/WarningBook.h"

#include <QHash>
#include <QSize>
#include <QString>

#include <optional>

// What is wrong with a picture or sound a question names, as one warning.
struct MediaProblem
{
    Warn kind;
    QString message; // ends with the name as the quiz writes it
};

// The pictures and sounds of one quiz, looked up by the player's path rules relative to the
// quiz's file. Each name is looked up and judged once, however many questions name it.
class MediaLookup
{
public:
    explicit MediaLookup(QString quizPath) : m_quizPath(std::move(quizPath)) {}

    struct Picture
    {
        std::optional<MediaProblem> problem; // nothing when the player shows it whole
        QSize size;                          // as its header gives it, when it reads
    };
    // A picture as the quiz names it: found and decoded as the player does. Where the path
    // finds no file, what stands there (a folder, device or pipe) is named.
    const Picture& picture(const QString& written);
    // A sound as the quiz names it: found, and its header read as the player's sound control
    // reads it.
    const std::optional<MediaProblem>& sound(const QString& name);

private:
    Picture lookUpPicture(const QString& written) const;
    std::optional<MediaProblem> lookUpSound(const QString& name) const;

    QString m_quizPath;
    QHash<QString, Picture> m_pictures;
    QHash<QString, std::optional<MediaProblem>> m_sounds;
};
