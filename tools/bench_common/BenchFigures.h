#pragma once

// How every benchmark prints a figure: velmo's median against its baseline's median, and the
// ratio (or difference) of the two taken pair by pair, with its median and spread. Rounds
// alternate velmo and its baseline, so a machine that slows down for a while slows both.

#include <QString>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace bench {

// How a figure is held against its goal: velmo / baseline at most the goal, or
// velmo - baseline at most the goal (in the figure's unit).
enum class Compare { Ratio, Difference };

inline double median(std::vector<double> values)
{
    if (values.empty())
        return std::nan("");
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline QString number(double value)
{
    const double size = std::fabs(value);
    const int decimals = size >= 100 ? 0 : size >= 10 ? 1 : size >= 1 ? 2 : size >= 0.1 ? 3 : 4;
    return QString::number(value, 'f', decimals);
}

struct Figure
{
    Figure() = default;
    Figure(QString what, QString velmoName, QString baselineName, QString unit)
        : what(std::move(what)), velmoName(std::move(velmoName)),
          baselineName(std::move(baselineName)), unit(std::move(unit))
    {
    }

    QString what;         // what is measured, e.g. "start-up offscreen, time to first paint"
    QString velmoName;    // e.g. "velmo"
    QString baselineName; // e.g. "bare window"
    QString unit;         // e.g. "ms", "MiB"
    std::vector<double> velmo, baseline; // one value each per round, in rounds
    Compare compare = Compare::Ratio;
    double goal = std::nan(""); // none when NaN
};

// Prints, e.g.:
//   start-up offscreen, time to first paint: velmo 226 ms / bare window 152 ms
//       ratio 1.47 (1.31-1.62 over 15 rounds); goal at most 1.15: missed
inline void print(const Figure& f)
{
    QTextStream out(stdout);
    const size_t rounds = std::min(f.velmo.size(), f.baseline.size());
    std::vector<double> pairs;
    for (size_t i = 0; i < rounds; ++i) {
        pairs.push_back(f.compare == Compare::Ratio ? f.velmo[i] / f.baseline[i]
                                                    : f.velmo[i] - f.baseline[i]);
    }
    out << f.what << ": " << f.velmoName << ' ' << number(median(f.velmo)) << ' ' << f.unit << " / "
        << f.baselineName << ' ' << number(median(f.baseline)) << ' ' << f.unit << '\n';
    if (pairs.empty()) {
        out << "    no rounds measured\n";
        return;
    }
    const auto [low, high] = std::minmax_element(pairs.begin(), pairs.end());
    const double mid = median(pairs);
    const bool ratio = f.compare == Compare::Ratio;
    const QString sign = ratio || mid < 0 ? QString() : QStringLiteral("+");
    out << "    " << (ratio ? "ratio " : "difference ") << sign << number(mid)
        << (ratio ? QString() : QLatin1Char(' ') + f.unit) << " (" << number(*low) << " to "
        << number(*high) << " over " << rounds << " rounds)";
    if (!std::isnan(f.goal)) {
        out << "; goal at most " << number(f.goal)
            << (ratio ? QString() : QLatin1Char(' ') + f.unit) << ": "
            << (mid <= f.goal ? "met" : "missed");
    }
    out << '\n';
}

// A goal against a fixed limit rather than a baseline: the median and the spread of velmo's
// values alone, the goal held against the median or, with `every`, against the largest value.
inline void printAgainstLimit(const QString& what, const QString& unit,
                              const std::vector<double>& values, double limit, bool every = false)
{
    QTextStream out(stdout);
    if (values.empty()) {
        out << what << ": no rounds measured\n";
        return;
    }
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const double mid = median(values);
    out << what << ": velmo " << number(mid) << ' ' << unit;
    if (values.size() > 1) {
        out << " (" << number(*low) << " to " << number(*high) << " over " << values.size()
            << " rounds)";
    }
    out << "; goal " << (every ? "every one at most " : "at most ") << number(limit) << ' ' << unit
        << ": " << ((every ? *high : mid) <= limit ? "met" : "missed") << '\n';
}

} // namespace bench
