#pragma once

#include "about/AboutBoxOwner.h"
#include "app/WidgetScreen.h"
#include "quiz/QuizPlayer.h"

#include <QMainWindow>

#include <optional>

class QAction;
class QInputEvent;

// What a player window is for: the player program itself, which opens quiz files and whose end
// ends the program, or the try-out of a quiz handed to it in memory (velmo-edit's "Prova"),
// which opens no file (no File > Apri, no start button, no drops) and whose Esci and close box
// close that window alone.
enum class Form1Use { Program, TryOut };

// The main window: the menu, the fixed layout of the quiz player and its keyboard. What the
// player shows goes through the window's WidgetScreen; the handlers forward to the QuizPlayer
// the window owns.
class Form1 : public QMainWindow
{
    Q_OBJECT
public:
    explicit Form1(SoundControl& sound, QWidget* parent = nullptr,
                   Form1Use use = Form1Use::Program);
    ~Form1() override;

    QuizPlayer& player() { return m_player; }
    // The controls as the player sees them.
    WidgetScreen& quizScreen() { return m_screen; }
    // The message boxes and the file dialog, which tests answer in place of the user.
    Dialogs& dialogs() { return m_screen.dialogs(); }
    AboutBoxOwner& aboutBox() { return m_aboutBox; }

    // The factor of --tempo for every timed picture and answer of the run. Any factor but 1 is
    // shown in the window title, where pupil and teacher both see that the time is changed.
    void setTimeFactor(double factor);

    void mnuApri_Click();
    void mnuEsci_Click();
    void mnuInfo_Click();

    // Opens the quiz named on the command line as soon as the event loop runs, as if it had
    // been chosen in File > Apri; one that cannot be opened leaves the start window.
    void openAtStart(const QString& fileName);
    // Plays the quiz given as the bytes of its file as soon as the event loop runs; `fileName`
    // is where it would stand, for its pictures and sounds, and is never read.
    void playAtStart(const QByteArray& bytes, const QString& fileName);

signals:
    // The window was closed (by Esci or its close box) and its player has ended.
    void ended();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Quiz files dropped on the window: the first is opened as File > Apri opens a choice.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Enter on the push buttons, the arrow keys on the answers.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void connectHandlers();
    // Moves the focus from an answer to the shown answer `step` places below (above when
    // negative) in screen order and checks it; at the first or last shown answer nothing moves.
    // From Confirm, below the answers, Down reaches the first answer and Up the last.
    void stepToAnswer(QWidget* from, int step);
    void Form_Load();
    // Files can be dropped while the window is not blocked by a modal box or dialog and the
    // program is not ending.
    bool takesDrops() const;
    void openDropped(const QStringList& files);
    // The second press of a double press on Confirm. "Nuova domanda" appears where Confirm was
    // and takes the focus, so the second click of a double click, or a second Enter, would go
    // on before the pupil saw the correction. A press of "Nuova domanda" by mouse or key whose
    // time (the window system's, as for double clicks) is within the double-click interval of
    // the press of Confirm that showed it is ignored. Presses that come with no time (made by
    // a program) and a "Nuova domanda" shown by a time-out are taken as they come.
    void notePressOfConfirm(const QInputEvent& press);
    bool isSecondPressOfConfirm(const QInputEvent& press) const;
    void confirmClicked();

    // Ends the player and what belongs to this window alone: Timer1, the about box of a try-out.
    void endWindow();

    const Form1Use m_use;
    WidgetScreen m_screen;
    const Form1Layout& m_controls; // the screen's controls, for the keyboard and the handlers
    QuizPlayer m_player;
    AboutBoxOwner m_aboutBox;

    QAction* mnuApri = nullptr;
    QAction* mnuEsci = nullptr;
    QAction* mnuInfo = nullptr;

    bool m_ended = false;
    std::optional<quint64> m_confirmPressedAt; // the time of the press of Confirm shown last
};
