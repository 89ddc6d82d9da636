#pragma once

// The whole program speaks Italian, Qt's own dialogs included, whatever the user's locale:
// installs Qt's Italian translation in the application. False when it is not installed.
bool installItalianTranslation();
