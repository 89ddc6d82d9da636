#pragma once

#include <QString>

#include <optional>

// The largest time factor accepted: ten times the time is already far beyond any exam's
// accommodation, and a larger number is most likely a typing slip.
inline constexpr double kLargestTimeFactor = 10.0;

// The factor written after --tempo: digits with an optional fraction after "." or ",", greater
// than 0 and at most kLargestTimeFactor ("1.5", "1,5", "2"). Empty for anything else, and then
// *problem (when given) holds the message that tells the user why.
std::optional<double> parseTimeFactor(const QString& text, QString* problem = nullptr);
