#pragma once

#include <QString>

// Turns a caption as the program holds it into rich text for display: "&" underlines the next
// character and is not shown, "&&" shows one "&", any line end (CR LF, LF CR, CR, LF) starts a
// new line, and blanks are kept as they are.
QString captionToHtml(const QString& caption);
