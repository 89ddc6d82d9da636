#pragma once

#include "quiz/QuizPlayer.h"
#include "quiz/QuizScreen.h"
#include "quiz/SoundControl.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// An in-memory main window with a fake clock. Time moves only inside pumpEvents (and
// advance()), which fires Timer1 ticks and the actions a test scheduled, in time order.
class FakeScreen : public QuizScreen
{
public:
    struct State
    {
        QString caption;
        bool visible = true;
        bool enabled = true;
        bool checked = false;
    };

    FakeScreen();

    // The player to tick and to hand the scheduled actions to.
    QuizPlayer* player = nullptr;

    std::map<Control, State> controls;
    std::optional<Control> focus; // the control last given the focus
    QString loadedPicture;        // last path given to loadPicture
    QSize picture{472, 292};      // Picture1's size
    QPoint picturePos{13, 51};    // Picture1's place in Frame4
    QStringList messages;         // texts of the message boxes shown, in order
    std::vector<MessageIcon> messageIcons;
    // Runs while a message box is open (the box is modal: the test may advance the clock).
    std::function<void(const QString&)> onMessageBox;

    // Answers of the file dialog, one per use; nullopt = cancel. Empty queue = cancel.
    std::deque<std::optional<QString>> fileAnswers;
    QString lastFilters;
    int lastSelectedFilter = 0;
    QString lastDialogName;
    int dialogUses = 0;

    double clock = 1000.0;
    int pumps = 0;

    // Schedules an action at an absolute time on the fake clock.
    void at(double time, std::function<void()> action);
    // Schedules an action after a delay from now.
    void after(double delay, std::function<void()> action) { at(clock + delay, std::move(action)); }
    // Moves the clock forward, firing ticks and scheduled actions that fall due.
    void advance(double seconds);

    // Convenience for the user's clicks: checks the option and runs its click handler.
    void clickOption(int number);

    const State& operator[](Control c) const { return controls.at(c); }

    // QuizScreen
    void setCaption(Control control, const QString& text) override;
    QString caption(Control control) const override;
    void setVisible(Control control, bool visible) override;
    void setEnabled(Control control, bool enabled) override;
    void setChecked(Control control, bool checked) override;
    void setFocus(Control control) override { focus = control; }
    bool loadPicture(const QString& path) override;
    QSize pictureSize() const override { return picture; }
    QSize frame4Size() const override { return {496, 381}; }
    void movePicture(QPoint topLeft) override { picturePos = topLeft; }
    QPoint picturePlace() const override { return {13, 51}; }
    void setTimerEnabled(bool enabled) override;
    bool timerEnabled() const override { return m_timerOn; }
    void messageBox(const QString& text, MessageIcon icon) override;
    std::optional<QString> chooseFile(const QString& filters, int selectedFilter,
                                      const QString& lastFileName) override;
    double now() const override { return clock; }
    void pumpEvents(double deadline) override;

private:
    struct Action
    {
        double time;
        int order;
        std::function<void()> run;
    };
    // Runs the next due thing (a tick or an action) not later than limit; false if none.
    bool runNextUntil(double limit);

    bool m_timerOn = true;
    double m_nextTick = 1001.0;
    std::vector<Action> m_actions;
    int m_order = 0;
};

// Records every property set and command given to the sound control.
class FakeSound : public SoundControl
{
public:
    QStringList calls;
    QString deviceType;
    QString fileName;
    void setNotify(bool v) override { calls << QStringLiteral("Notify=%1").arg(v); }
    void setWait(bool v) override { calls << QStringLiteral("Wait=%1").arg(v); }
    void setShareable(bool v) override { calls << QStringLiteral("Shareable=%1").arg(v); }
    void setDeviceType(const QString& v) override
    {
        deviceType = v;
        calls << QStringLiteral("DeviceType=") + v;
    }
    void setFileName(const QString& v) override
    {
        fileName = v;
        calls << QStringLiteral("FileName=") + v;
    }
    void setCommand(const QString& v) override { calls << QStringLiteral("Command=") + v; }
    int count(const QString& call) const { return int(calls.count(call)); }
};

// A player on a fake screen (FakeScreen or a test's own kind of it) and a fake sound control,
// ready to use.
template <class Screen> struct BasicPlayerFixture
{
    Screen screen;
    FakeSound sound;
    QuizPlayer player{screen, sound};

    BasicPlayerFixture()
    {
        screen.player = &player;
        player.Form_Load();
    }
    // Opens the file through the menu, answering the dialog with it.
    void open(const QString& fileName)
    {
        screen.fileAnswers.push_back(fileName);
        player.mnuApri_Click();
    }
    QString caption(Control c) const { return screen.caption(c); }
    bool visible(Control c) const { return screen[c].visible; }
    bool enabled(Control c) const { return screen[c].enabled; }
};

using PlayerFixture = BasicPlayerFixture<FakeScreen>;
