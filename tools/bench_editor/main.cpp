// The quiz editor with a 32,767-record file, offscreen unless told otherwise. Prints:
//   - opening the file until the list of questions is painted, against the player opening the
//     same file until its first question is painted (goal: at most twice);
//   - one keystroke in the question field until the form is painted again, in the large file
//     and in a 10-record file (goal: every one under 16 ms);
//   - for information, taking a typed text into the document when the focus leaves the field;
//   - "Prova da questa domanda" on the second question of the large file (from the first, the
//     file's own bytes are played), from the command until the try-out window has painted its
//     first question, against the player opening the file (goal: at most twice), and how much of
//     it is writing the 32,766 questions as a quiz of their own.
//
// Usage: velmo-bench-editor [rounds, 10 if not given]
#include "app/Form1.h"
#include "edit/EditorWindow.h"
#include "edit/QuestionForm.h"
#include "quiz/QuizDocument.h"
#include "quiz/SoundControl.h"
#include "tools/bench_common/BenchFigures.h"
#include "tools/bench_common/BenchQuizzes.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

bool writeQuiz(const QString& path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = recordQuizBytes(count);
    return file.write(bytes) == bytes.size();
}

double millis(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

void showExposed(QWidget& window)
{
    window.show();
    QElapsedTimer waited;
    waited.start();
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) &&
           waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// A keystroke into the field as the keyboard sends it, and the window painted again.
void keystroke(EditorWindow& window, QLineEdit* field)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(field, &press);
    QCoreApplication::sendEvent(field, &release);
    window.repaint();
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_CONFIG_HOME", QByteArray("/nonexistent-velmo-bench")); // no recent files kept
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 10;
    constexpr int kLarge = 32767;
    constexpr int kSmall = 10;
    QTemporaryDir dir;
    const QString large = dir.filePath(QStringLiteral("large.vlm"));
    const QString small = dir.filePath(QStringLiteral("small.vlm"));
    if (!dir.isValid() || !writeQuiz(large, kLarge) || !writeQuiz(small, kSmall)) {
        std::fprintf(stderr, "cannot write the quiz files\n");
        return 1;
    }
    std::printf("record file: %d records, %lld bytes\n", kLarge, QFile(large).size());

    bench::Figure open(QStringLiteral("opening a %1-record file, until painted").arg(kLarge),
                       QStringLiteral("velmo-edit (list shown)"),
                       QStringLiteral("velmo (first question shown)"), QStringLiteral("ms"));
    open.goal = 2.0;
    for (int i = 0; i < rounds; ++i) {
        EditorWindow editor;
        showExposed(editor);
        open.velmo.push_back(millis([&] {
            editor.openFile(large);
            editor.repaint();
        }));
        if (editor.document().questionCount() != kLarge ||
            editor.list().model()->rowCount() != kLarge) {
            std::fprintf(stderr, "the editor did not open the file as expected\n");
            return 1;
        }
        SilentSoundControl sound;
        Form1 player(sound);
        player.dialogs().setFileChooser(
            [&large](const QString&) { return std::optional<QString>(large); });
        player.dialogs().setMessageBoxHandler(
            [](const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); });
        showExposed(player);
        open.baseline.push_back(millis([&] {
            player.mnuApri_Click();
            player.repaint();
        }));
    }
    bench::print(open);
    std::vector<double> reading;
    for (int i = 0; i < rounds; ++i) {
        QuizDocument document;
        QString error;
        reading.push_back(millis([&] { document.read(large, &error); }));
    }
    std::printf("    of which reading the file into a document: %.0f ms (median)\n",
                bench::median(reading));

    bench::Figure tryOut(
        QStringLiteral("Prova da questa domanda at question 2 of %1, until painted").arg(kLarge),
        QStringLiteral("velmo-edit (try-out shown)"),
        QStringLiteral("velmo (first question shown)"), QStringLiteral("ms"));
    tryOut.goal = 2.0;
    tryOut.baseline = open.baseline;
    std::vector<double> writing;
    {
        EditorWindow editor;
        showExposed(editor);
        editor.openFile(large);
        editor.selectQuestion(1);
        auto* action = editor.findChild<QAction*>(QStringLiteral("actionTryFrom"));
        for (int i = 0; i < rounds; ++i) {
            QElapsedTimer timer;
            double shown = -1;
            // Polled from inside the try-out's own event loop, which the action runs.
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* form = qobject_cast<Form1*>(QApplication::activeModalWidget());
                if (!form || form->quizScreen().caption(Control::lblVelmo).isEmpty())
                    return;
                form->repaint();
                shown = double(timer.nsecsElapsed()) / 1e6;
                poll.stop();
                form->close();
            });
            poll.start(0);
            timer.start();
            action->trigger();
            if (shown < 0) {
                std::fprintf(stderr, "the try-out showed no question\n");
                return 1;
            }
            tryOut.velmo.push_back(shown);
            QString error;
            writing.push_back(millis([&] {
                if (!editor.document().questionsAlone(1, kLarge - 1, &error))
                    std::fprintf(stderr, "%s\n", qPrintable(error));
            }));
        }
    }
    bench::print(tryOut);
    std::printf("    of which writing the %d questions as a quiz of their own: %.0f ms (median)\n",
                kLarge - 1, bench::median(writing));

    for (const auto& [path, count] : {std::pair{large, kLarge}, std::pair{small, kSmall}}) {
        EditorWindow editor;
        showExposed(editor);
        editor.openFile(path);
        editor.selectQuestion(count / 2);
        QLineEdit* field = editor.form().textField(QuizField::Question);
        std::vector<double> keys;
        std::vector<double> commits;
        for (int i = 0; i < rounds; ++i) {
            field->setText(QString::number(i)); // a text of its own each round
            for (int k = 0; k < 20; ++k)
                keys.push_back(millis([&] { keystroke(editor, field); }));
            commits.push_back(millis([&] {
                editor.form().commitPending();
                editor.repaint();
            }));
        }
        if (!editor.document().question(count / 2).question.contains(QStringLiteral("aaaa"))) {
            std::fprintf(stderr, "the typing did not reach the document\n");
            return 1;
        }
        bench::printAgainstLimit(
            QStringLiteral("keystroke in the question field, %1-record file").arg(count),
            QStringLiteral("ms"), keys, 16.0, true);
        const auto [low, high] = std::minmax_element(commits.begin(), commits.end());
        std::printf("typed text taken into the document when the focus leaves, %d-record file: "
                    "%.1f ms (%.1f to %.1f over %zu rounds; no goal)\n",
                    count, bench::median(commits), *low, *high, commits.size());
        editor.undoStack().setClean();
    }
    return 0;
}
