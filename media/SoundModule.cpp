// The entry of the sound module velmo_sound.so, which velmo loads at its first sound.
#include "media/SoundCue.h"

#include <QtGlobal>

// The number in the name changes whenever SoundControl does, so that a module left from another
// build is refused rather than called through a different interface.
extern "C" Q_DECL_EXPORT SoundControl* velmo_sound_create_2()
{
    return new SoundCue;
}
