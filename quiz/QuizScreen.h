#pragma once

#include <QPoint>
#include <QSize>
#include <QString>

#include <optional>

// The controls of the main window that the quiz logic changes, by their names in the window.
enum class Control {
    Frame1,
    lblVelmo,
    Option1,
    Option2,
    Option3,
    Option4,
    Option5,
    Command1,
    cmdNewVelmo,
    cmdOK,
    Frame2,
    txtAnswer,
    Frame3,
    Label1,
    Label2,
    Text1,
    Text2,
    lblTime,
    Frame4,
    Picture1,
};

// Option1..Option5 from 1..5.
inline Control optionControl(int number)
{
    return Control(int(Control::Option1) + number - 1);
}

enum class MessageIcon { None, Warning };

// What the quiz logic needs of the main window: captions and switches of its controls, the
// picture box, Timer1, the modal boxes, a monotonic clock and the event pump of timed waits.
// The window implements it with widgets; tests implement it in memory with a fake clock.
class QuizScreen
{
public:
    virtual ~QuizScreen() = default;

    // Captions keep the program's text as given ("&" marks an access key when shown).
    virtual void setCaption(Control control, const QString& text) = 0;
    virtual QString caption(Control control) const = 0;
    virtual void setVisible(Control control, bool visible) = 0;
    virtual void setEnabled(Control control, bool enabled) = 0;
    virtual void setChecked(Control control, bool checked) = 0;
    // Gives the keyboard focus to a shown, enabled control.
    virtual void setFocus(Control control) = 0;

    // Loads a picture file into Picture1, which takes the picture's size; an empty path
    // clears the picture and keeps the size. On failure Picture1 is left as it was.
    virtual bool loadPicture(const QString& path) = 0;
    // Inner size of Picture1 and of Frame4, in pixels.
    virtual QSize pictureSize() const = 0;
    virtual QSize frame4Size() const = 0;
    // Moves Picture1 within Frame4 (pixels from the frame's outer top-left corner).
    virtual void movePicture(QPoint topLeft) = 0;
    // Picture1's place in the window's layout, where it stands at start.
    virtual QPoint picturePlace() const = 0;

    // Timer1 (one tick a second). Switching it on, also when it runs, starts a new second: the
    // next tick comes one second later.
    virtual void setTimerEnabled(bool enabled) = 0;
    virtual bool timerEnabled() const = 0;

    // A modal message box titled "VELMO" with one OK button; returns when it is closed.
    virtual void messageBox(const QString& text, MessageIcon icon) = 0;
    // The file-open dialog: filter list ("description|pattern|..."), the 1-based filter
    // selected at first, and the name last chosen. Empty when the user cancels.
    virtual std::optional<QString> chooseFile(const QString& filters, int selectedFilter,
                                              const QString& lastFileName) = 0;

    // Seconds on a clock that only goes forward.
    virtual double now() const = 0;
    // Waits until a window event arrives or the clock reaches the deadline, then handles
    // every pending event, each handler to its end.
    virtual void pumpEvents(double deadline) = 0;
};
