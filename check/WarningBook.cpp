/*
 * Groups warnings by kind, keeps a bounded number of each, and merges them into one list sorted by
 * line. add() counts each warning but stores only those on the lowest lines; shown() reads the
 * groups without changing them, so it may be called between additions. The running total also
 * serves as the order number that settles ties on a line.
 */
#include "check/WarningBook.h"

#include <algorithm>
#include <tuple>
#include <utility>

void WarningBook::add(Warn kind, int line, const QString& message)
{
    Kind& k = m_kinds[size_t(kind)];
    ++k.count;
    const qsizetype order = m_count++;
    // An equal line goes after those already there, keeping warnings of a line in the order found.
    const auto at = std::upper_bound(k.lowest.begin(), k.lowest.end(), line,
                                     [](int l, const Found& f) { return l < f.line; });
    const size_t kept = kShownWarningsOfAKind + 1;
    if (k.lowest.size() == kept && at == k.lowest.end())
        return;
    k.lowest.insert(at, {line, order, message});
    if (k.lowest.size() > kept)
        k.lowest.pop_back();
}

QList<CheckWarning> WarningBook::shown() const
{
    // By line; on one line the warnings of a kind together, the kinds in the order found.
    struct Entry
    {
        qsizetype kindOnLine; // when the kind was first found on the line
        qsizetype order;
        int after; // 1 for the count that follows the last warning shown of its kind
        CheckWarning warning;
    };
    std::vector<Entry> entries;
    for (const Kind& k : m_kinds) {
        // With exactly one warning beyond the limit, all stored ones are shown; the count appears
        // only from two beyond, so it is at least 2.
        const bool collapsed = k.count > qsizetype(k.lowest.size());
        const size_t shown = collapsed ? kShownWarningsOfAKind : k.lowest.size();
        qsizetype kindOnLine = 0;
        for (size_t i = 0; i < shown; ++i) {
            const Found& f = k.lowest[i];
            if (i == 0 || f.line != k.lowest[i - 1].line)
                kindOnLine = f.order;
            entries.push_back({kindOnLine, f.order, 0, {f.line, f.message}});
        }
        if (collapsed) {
            const Found& last = k.lowest[shown - 1];
            const qsizetype more = k.count - qsizetype(shown);
            // Sharing the last shown warning's line and order, with after at 1, places the count
            // directly behind it.
            entries.push_back({kindOnLine,
                               last.order,
                               1,
                               {last.line, QStringLiteral("... e altri %1 casi").arg(more), more}});
        }
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return std::tie(a.warning.line, a.kindOnLine, a.order, a.after) <
               std::tie(b.warning.line, b.kindOnLine, b.order, b.after);
    });
    QList<CheckWarning> warnings;
    warnings.reserve(qsizetype(entries.size()));
    for (Entry& e : entries)
        warnings.append(std::move(e.warning));
    return warnings;
}
