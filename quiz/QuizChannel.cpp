/*
 * Holds one quiz as decoded text and hands it out item by item from a single reading position.
 * Text enters through openText, which stores it and sets the reading state back to the first item.
 * readItem does the parsing, moves the position and line count and records the facts about the
 * item; readText and readNumber only convert its result. Items are views into the stored text, and
 * only openBytes adds the map that turns their places into byte positions.
 */
#include "quiz/QuizChannel.h"

#include "quiz/NumericValue.h"

#include <utility>

namespace {

// CR LF, a lone CR and a lone LF each end one line.
int lineBreaks(QStringView text)
{
    if (!text.contains(u'\n') && !text.contains(u'\r'))
        return 0;
    int breaks = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // "\n", "\r\n" and a lone "\r" each end one line.
        const bool crBeforeLf = c == u'\r' && i + 1 < n && text[i + 1] == u'\n';
        // A CR directly before an LF is passed over and the pair is counted at its LF, so a, CR
        // LF, b, CR, c makes two breaks.
        if ((c == u'\n' || c == u'\r') && !crBeforeLf)
            ++breaks;
    }
    return breaks;
}

} // namespace

QuizFileRead QuizChannel::openQuizFile(const QString& path)
{
    // Closing first means that a file that cannot be read leaves the channel closed, not still on
    // the quiz opened before.
    close();
    QuizFileRead read = readQuizFile(path);
    if (read.problem == QuizFileProblem::None || read.problem == QuizFileProblem::Empty)
        openText(std::exchange(read.text, QString()), read.encoding);
    return read;
}

bool QuizChannel::open(const QString& path)
{
    openQuizFile(path);
    return isOpen();
}

void QuizChannel::openBytes(const QByteArray& bytes)
{
    QuizTextEncoding encoding = QuizTextEncoding::Utf8;
    QString text = quizText(bytes, &encoding);
    openText(std::move(text), encoding);
    // Set after openText, which drops any map; the other way round the item bytes would stay
    // unknown.
    m_byteMap.emplace(bytes, encoding);
}

void QuizChannel::openText(QString text, QuizTextEncoding encoding)
{
    m_text = std::move(text);
    m_encoding = encoding;
    m_byteMap.reset();
    m_open = true;
    rewind();
}

void QuizChannel::rewind()
{
    m_pos = 0;
    m_line = 1;
    m_itemLine = 0;
    m_itemEndedLine = false;
    m_itemUnterminated = false;
    m_itemQuoted = false;
    m_itemCut = false;
    m_itemCount = 0;
    m_itemBytes = {-1, -1};
}

void QuizChannel::close()
{
    m_open = false;
    m_text.clear();
    m_byteMap.reset();
    m_pos = 0;
}

bool QuizChannel::atEnd() const
{
    return !m_open || m_pos >= m_text.size();
}

bool QuizChannel::atLineEnd() const
{
    return m_pos >= m_text.size() || m_text.at(m_pos) == u'\r' || m_text.at(m_pos) == u'\n';
}

void QuizChannel::skipLineEnd()
{
    if (m_pos >= m_text.size())
        return;
    if (m_text.at(m_pos) == u'\r') {
        ++m_pos;
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'\n')
            ++m_pos;
    } else if (m_text.at(m_pos) == u'\n') {
        ++m_pos;
    }
    ++m_line;
}

QString QuizChannel::readText(bool* ok)
{
    return readItem(ok).toString();
}

QStringView QuizChannel::readItem(bool* ok)
{
    if (atEnd()) {
        if (ok)
            *ok = false;
        return QStringView();
    }
    if (ok)
        *ok = true;
    m_itemUnterminated = false;
    const qsizetype itemBegin = m_pos;

    while (m_pos < m_text.size() && isItemBlank(m_text.at(m_pos)))
        ++m_pos;
    m_itemLine = m_line;

    QStringView item;
    m_itemQuoted = m_pos < m_text.size() && m_text.at(m_pos) == u'"';
    if (m_itemQuoted) {
        ++m_pos;
        const qsizetype close = m_text.indexOf(u'"', m_pos);
        const qsizetype end = close < 0 ? m_text.size() : close;
        item = QStringView(m_text).sliced(m_pos, end - m_pos);
        m_line += lineBreaks(item);
        m_pos = end;
        if (close < 0) {
            m_itemUnterminated = true;
        } else {
            ++m_pos;
            while (m_pos < m_text.size() && m_text.at(m_pos) != u',' && !atLineEnd())
                ++m_pos;
        }
    } else {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text.at(m_pos) != u',' && !atLineEnd())
            ++m_pos;
        qsizetype end = m_pos;
        while (end > start && isItemBlank(m_text.at(end - 1)))
            --end;
        item = QStringView(m_text).sliced(start, end - start);
    }
    // The position already stands past the whole item, so the cut shortens only what the caller
    // gets.
    m_itemCut = item.size() > kLongestItem;
    if (m_itemCut)
        item.truncate(kLongestItem);

    // A comma as the last character of the text moves the position to the end, so a text of a and
    // a comma gives one item, with no empty second one.
    if (m_pos < m_text.size() && m_text.at(m_pos) == u',') {
        ++m_pos;
        m_itemEndedLine = false;
    } else {
        m_itemEndedLine = true;
        skipLineEnd();
    }
    ++m_itemCount;
    noteItemBytes(itemBegin);
    if (m_observer)
        m_observer(item);
    return item;
}

void QuizChannel::noteItemBytes(qsizetype textBegin)
{
    if (!m_byteMap) {
        m_itemBytes = {-1, -1};
        return;
    }
    const qsizetype begin = m_byteMap->byteAt(textBegin);
    m_itemBytes = {begin, m_byteMap->byteAt(m_pos)};
}

double QuizChannel::readNumber(bool* ok)
{
    // At the end the view is empty, which gives 0; only ok tells this from a written 0.
    return numericValue(readItem(ok));
}
