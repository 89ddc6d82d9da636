#pragma once

#include <QString>

// The sound playback control behind MMControl1. The program only sets its properties and
// never reads anything back; a command the control cannot carry out is silently ignored.
//   Command "Open": opens FileName with DeviceType ("WaveAudio", "Sequencer" or empty) and
//                   returns once the file is open;
//   Command "Play": starts playback and returns at once;
//   Command "close": stops what plays and releases the device; nothing open is fine.
class SoundControl
{
public:
    virtual ~SoundControl() = default;
    virtual void setNotify(bool notify) = 0;
    virtual void setWait(bool wait) = 0;
    virtual void setShareable(bool shareable) = 0;
    virtual void setDeviceType(const QString& deviceType) = 0;
    virtual void setFileName(const QString& fileName) = 0;
    virtual void setCommand(const QString& command) = 0;
    // Whether the sound that "Play" started still sounds. The player never asks; the editor's
    // "Ascolta" does, to give its button back. A control that plays nothing never sounds.
    virtual bool sounding() const { return false; }
};

// A control that plays nothing, for programs that run the player without sound.
class SilentSoundControl : public SoundControl
{
public:
    void setNotify(bool) override {}
    void setWait(bool) override {}
    void setShareable(bool) override {}
    void setDeviceType(const QString&) override {}
    void setFileName(const QString&) override {}
    void setCommand(const QString&) override {}
};
