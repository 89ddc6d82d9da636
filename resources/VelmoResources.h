#pragma once

#include <QIcon>

// Resource paths of the artwork compiled into velmo_resources; they load in any program that
// links the library.
inline constexpr char kVelmoIconPath[] = ":/velmo/velmo-icon.png";    // 32 x 32, 16 colours
inline constexpr char kVelmoStartPicturePath[] = ":/velmo/start.png"; // 472 x 292

// The program icon, shared by the main window and the about box.
QIcon velmoIcon();
