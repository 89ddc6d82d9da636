/*
 * Keeps a copy of each property and passes it on to a control that a library creates on demand.
 * Setters store first and forward only once that control exists. The first "Open" runs load(),
 * which hands over the stored values, and the same "Open" then goes to the new control.
 */
#include "media/SoundModuleControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

SoundModuleControl::SoundModuleControl() : SoundModuleControl(defaultModulePath()) {}

SoundModuleControl::SoundModuleControl(const QString& modulePath) : m_modulePath(modulePath) {}

SoundModuleControl::~SoundModuleControl() = default;

QString SoundModuleControl::defaultModulePath()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/') +
                           QLatin1String(VELMO_SOUND_MODULE));
}

void SoundModuleControl::setNotify(bool notify)
{
    m_notify = notify;
    if (m_control)
        m_control->setNotify(notify);
}

void SoundModuleControl::setWait(bool wait)
{
    m_wait = wait;
    if (m_control)
        m_control->setWait(wait);
}

void SoundModuleControl::setShareable(bool shareable)
{
    m_shareable = shareable;
    if (m_control)
        m_control->setShareable(shareable);
}

void SoundModuleControl::setDeviceType(const QString& deviceType)
{
    m_deviceType = deviceType;
    if (m_control)
        m_control->setDeviceType(deviceType);
}

void SoundModuleControl::setFileName(const QString& fileName)
{
    m_fileName = fileName;
    if (m_control)
        m_control->setFileName(fileName);
}

void SoundModuleControl::setCommand(const QString& command)
{
    // "Play" and "close" with nothing opened do nothing: only "Open" needs the sound cue.
    if (!m_control && !m_tried && command.compare(u"Open", Qt::CaseInsensitive) == 0)
        load();
    if (m_control)
        m_control->setCommand(command);
    // Wait holds for one command only, in the sound cue as here.
    m_wait = false;
}

void SoundModuleControl::load()
{
    // Set before the attempt, so each early return below still counts as tried and a later "Open"
    // skips load().
    m_tried = true;
    // Never unloaded: the audio libraries keep threads and state for the whole process.
    QLibrary module(m_modulePath);
    using Create = SoundControl* (*)();
    // resolve() loads the library itself and gives null both for a library that fails to load and
    // for an absent symbol. QLibrary's destructor does not unload it, so the control's code
    // outlives `module`.
    const auto create = reinterpret_cast<Create>(module.resolve("velmo_sound_create_2"));
    if (!create)
        return;
    m_control.reset(create());
    if (!m_control)
        return;
    // m_wait still holds its value here, because setCommand() clears it only after forwarding the
    // command.
    m_control->setNotify(m_notify);
    m_control->setWait(m_wait);
    m_control->setShareable(m_shareable);
    m_control->setDeviceType(m_deviceType);
    m_control->setFileName(m_fileName);
}
