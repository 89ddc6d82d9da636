#include "edit/TryOut.h"

#include "app/Form1.h"
#include "media/SoundModuleControl.h"
#include "quiz/QuizDocument.h"

#include <QEventLoop>
#include <QFileInfo>

bool tryOut(QWidget* parent, const QuizDocument& document, const QString& quizPath, int index,
            TryOutScope scope, QString* error)
{
    const int last = scope == TryOutScope::Question ? index : document.questionCount() - 1;
    // From the first question to the end, the quiz is the document as a save would write it.
    const std::optional<QByteArray> bytes = index == 0 && last == document.questionCount() - 1
                                                ? std::optional<QByteArray>(document.bytes())
                                                : document.questionsAlone(index, last, error);
    if (!bytes)
        return false;

    // The sound module is loaded at the first sound, as the player program loads it.
    SoundModuleControl sound;
    Form1 window(sound, parent, Form1Use::TryOut);
    const QString name =
        quizPath.isEmpty() ? QStringLiteral("Senza titolo") : QFileInfo(quizPath).fileName();
    window.setWindowTitle((scope == TryOutScope::Question
                               ? QStringLiteral("Prova della domanda %1")
                               : QStringLiteral("Prova dalla domanda %1"))
                              .arg(index + 1) +
                          QStringLiteral(" — ") + name);
    window.setWindowModality(Qt::ApplicationModal);
    // Until the window has ended: every handler of the player, a timed wait included, has then
    // returned, so the window can go with this function.
    QEventLoop loop;
    QObject::connect(&window, &Form1::ended, &loop, &QEventLoop::quit);
    window.show();
    window.playAtStart(*bytes, quizPath);
    loop.exec();
    return true;
}
