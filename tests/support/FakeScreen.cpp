/*
 * Keeps the state of the controls in a map that the player writes and tests read back, and drives
 * the player on simulated time. Both advance() and pumpEvents() go through runNextUntil(), which
 * takes the earlier of the next tick and the next scheduled action and moves the clock to it.
 * Handlers and callbacks may call back into this object, so its state is updated before they run.
 */
#include "tests/support/FakeScreen.h"

#include "display/PictureFile.h"

#include <algorithm>
#include <limits>

FakeScreen::FakeScreen()
{
    // The window as it is created, before its load step.
    const std::pair<Control, QString> captions[] = {
        {Control::Frame1, QStringLiteral("Domanda:")},
        {Control::Option1, QStringLiteral(" ")},
        {Control::Option2, QStringLiteral(" ")},
        {Control::Option3, QStringLiteral(" ")},
        {Control::Option4, QStringLiteral(" ")},
        {Control::Option5, QString()},
        {Control::Command1, QStringLiteral("&Apri un nuovo quiz")},
        {Control::cmdNewVelmo, QStringLiteral("&Nuova domanda")},
        {Control::cmdOK, QStringLiteral("C&onferma la risposta")},
        {Control::Frame2, QStringLiteral("Correzione:")},
        {Control::Label1, QStringLiteral("Risposte esatte :")},
        {Control::Label2, QStringLiteral("Risposte errate :")},
        {Control::Frame4, QStringLiteral("Immagini:")},
    };
    // Entries are made up front because caption() and the const operator[] read with map::at,
    // which throws for a missing key.
    for (Control c : {Control::Frame1,      Control::lblVelmo, Control::Option1, Control::Option2,
                      Control::Option3,     Control::Option4,  Control::Option5, Control::Command1,
                      Control::cmdNewVelmo, Control::cmdOK,    Control::Frame2,  Control::txtAnswer,
                      Control::Frame3,      Control::Label1,   Control::Label2,  Control::Text1,
                      Control::Text2,       Control::lblTime,  Control::Frame4,  Control::Picture1})
        controls[c] = State{};
    for (const auto& [c, text] : captions)
        controls[c].caption = text;
    controls[Control::cmdOK].visible = false;
}

void FakeScreen::at(double time, std::function<void()> action)
{
    m_actions.push_back(Action{time, m_order++, std::move(action)});
}

void FakeScreen::clickOption(int number)
{
    const Control option = optionControl(number);
    // A disabled or hidden option ignores the click, and the player hears nothing.
    if (!controls[option].enabled || !controls[option].visible)
        return;
    // Checking one option clears the other four, before the handler runs, so the player sees the
    // new choice.
    for (int i = 1; i <= 5; ++i)
        controls[optionControl(i)].checked = i == number;
    player->Option_Click(number);
}

void FakeScreen::setCaption(Control control, const QString& text)
{
    controls[control].caption = text;
}

QString FakeScreen::caption(Control control) const
{
    return controls.at(control).caption;
}

void FakeScreen::setVisible(Control control, bool visible)
{
    controls[control].visible = visible;
}

void FakeScreen::setEnabled(Control control, bool enabled)
{
    controls[control].enabled = enabled;
}

void FakeScreen::setChecked(Control control, bool checked)
{
    controls[control].checked = checked;
}

bool FakeScreen::loadPicture(const QString& path)
{
    // Recorded even when the load then fails; an empty path succeeds and leaves the picture size
    // as it was.
    loadedPicture = path;
    if (path.isEmpty())
        return true;
    // Accepted and refused as the window's loader does.
    PictureFile file;
    if (!file.open(path))
        return false;
    picture = file.size();
    return true;
}

void FakeScreen::setTimerEnabled(bool enabled)
{
    // Enabling starts a full second afresh, even if the timer was already on: at 1000.4 the next
    // tick falls at 1001.4.
    if (enabled)
        m_nextTick = clock + 1.0;
    m_timerOn = enabled;
}

void FakeScreen::messageBox(const QString& text, MessageIcon icon)
{
    messages << text;
    messageIcons.push_back(icon);
    if (onMessageBox)
        onMessageBox(text);
}

std::optional<QString> FakeScreen::chooseFile(const QString& filters, int selectedFilter,
                                              const QString& lastFileName)
{
    ++dialogUses;
    lastFilters = filters;
    lastSelectedFilter = selectedFilter;
    lastDialogName = lastFileName;
    if (fileAnswers.empty())
        return std::nullopt;
    // A queued nullopt is a cancel, while a queued empty string is returned as a name. Both are
    // read before the pop removes them.
    const bool cancelled = !fileAnswers.front().has_value();
    const QString name = fileAnswers.front().value_or(QString());
    fileAnswers.pop_front();
    if (cancelled)
        return std::nullopt;
    return name;
}

bool FakeScreen::runNextUntil(double limit)
{
    // The actions are stored as scheduled, not sorted by time; among equal times the one scheduled
    // first runs first.
    auto next =
        std::min_element(m_actions.begin(), m_actions.end(), [](const Action& a, const Action& b) {
            return a.time < b.time || (a.time == b.time && a.order < b.order);
        });
    const double actionTime =
        next == m_actions.end() ? std::numeric_limits<double>::infinity() : next->time;
    const double tickTime = m_timerOn ? m_nextTick : std::numeric_limits<double>::infinity();
    // On a tie the tick goes before the action.
    if (tickTime <= actionTime && tickTime <= limit) {
        clock = std::max(clock, tickTime);
        // Counted from the tick's due time, not the clock, so a late clock still gets each missed
        // tick in turn. Set before the handler, which may restart the timer.
        m_nextTick = tickTime + 1.0;
        if (player)
            player->Timer1_Timer();
        return true;
    }
    if (actionTime <= limit) {
        clock = std::max(clock, actionTime);
        // Taken out and erased before it runs: the action may schedule others, which can
        // invalidate the iterator, or advance the clock, which would run it again.
        auto run = std::move(next->run);
        m_actions.erase(next);
        run();
        return true;
    }
    return false;
}

void FakeScreen::advance(double seconds)
{
    const double target = clock + seconds;
    while (runNextUntil(target)) {
    }
    // From 1000, advance(2.5) fires ticks at 1001 and 1002 and ends at 1002.5; the max keeps a
    // clock that a callback moved further.
    clock = std::max(clock, target);
}

// Handles at most one event per call: with ticks at 1001 and 1002 and a deadline of 1005, it
// returns at 1001.
void FakeScreen::pumpEvents(double deadline)
{
    ++pumps;
    // Like the real pump: sleep until the first event or the deadline, then handle it.
    if (!runNextUntil(deadline))
        clock = std::max(clock, deadline);
}
