#pragma once

#include <QString>

class QWidget;
class QuizDocument;

// "Prova": a question of the quiz being written, played in the player's own window as a pupil
// will meet it, from the editor's memory.
enum class TryOutScope {
    Question,     // the question alone
    FromQuestion, // the question and every one after it, to the summary
};

// Plays question `index` of `document` (as TryOutScope says) in a player window, modal over
// `parent`, and returns once that window is closed. The quiz played is written from the
// document's questions with the values each plays with there, numbered from 1; `quizPath` is
// where the quiz's file is, to find its pictures and sounds by, and is neither read nor written.
// False with *error (Italian, for the teacher) when the questions cannot be written as a quiz.
bool tryOut(QWidget* parent, const QuizDocument& document, const QString& quizPath, int index,
            TryOutScope scope, QString* error);
