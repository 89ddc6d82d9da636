#pragma once

#include "quiz/QuizFile.h"
#include "quiz/TextByteMap.h"
#include "quiz/TextDecoding.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

// Channel 1: the one quiz file open for sequential input, read item by item the way
// comma-delimited data with optional double-quoted items is read.
//
// Item rules: items end at a comma or a line end (CR LF, a lone LF or a lone CR); blanks and
// tabs in front of an item are skipped; a blank line is one empty item; an item that begins
// with a double quote runs to the next double quote, across line ends, and what follows the
// closing quote up to the next separator is skipped; an unquoted item keeps quotes inside it
// and loses its trailing blanks and tabs; an unterminated quoted item runs to the end of the
// file. NUL characters are dropped and an end-of-file mark (Ctrl+Z) ends the file. An item
// longer than kLongestItem characters keeps only its first kLongestItem; the rest of it, up to
// its separator, is read past.
class QuizChannel
{
public:
    // More than any text area of the window shows at its smallest size, and few enough for any
    // text to be laid out at once: a 10 MB line would keep the window busy for seconds.
    static constexpr qsizetype kLongestItem = 4096;
    // The blanks skipped in front of an item and dropped from the end of an unquoted one.
    static bool isItemBlank(QChar c) { return c == u' ' || c == u'\t'; }

    // Opens a quiz file for input, read whole by readQuizFile, and says why it cannot be played
    // as a quiz (QuizFileProblem::None when it can; the text goes to the channel, not into the
    // result). An empty file opens at its end; a file that cannot be read as text leaves the
    // channel closed. The player and velmo-check open every quiz file through this call.
    QuizFileRead openQuizFile(const QString& path);
    // The same, true unless the file cannot be read as text (an empty file opens).
    bool open(const QString& path);
    // Opens the given file contents, as if read from a file.
    void openBytes(const QByteArray& bytes);
    // Opens text already decoded and cut at its end-of-file mark (quizText).
    void openText(QString text, QuizTextEncoding encoding);
    void close();
    bool isOpen() const { return m_open; }
    // Starts reading the open file again from its first item.
    void rewind();

    // The end-of-file test: true once no further item can be read (also when closed).
    bool atEnd() const;
    // Reads one item into a text target. Reading at the end fails: *ok false, empty text.
    QString readText(bool* ok = nullptr);
    // Reads one item without copying it: the view stays valid until the channel is closed or
    // opened again.
    QStringView readItem(bool* ok = nullptr);
    // Reads one item into a numeric target (the item's numeric value).
    double readNumber(bool* ok = nullptr);

    // 1-based line on which the item last read began.
    int itemLine() const { return m_itemLine; }
    // True when the item last read was the last one on its line.
    bool itemEndedLine() const { return m_itemEndedLine; }
    // How many items were read since the file was opened (1 after the first).
    int itemCount() const { return m_itemCount; }
    // True when the item last read began with a double quote.
    bool itemQuoted() const { return m_itemQuoted; }
    // True when the item last read was a quoted item without its closing quote.
    bool itemUnterminated() const { return m_itemUnterminated; }
    // True when the item last read was longer than kLongestItem and was cut.
    bool itemCut() const { return m_itemCut; }
    // Where the item last read stands in the file's bytes: from just after the separator before
    // it (its leading blanks included) to just after its own separator (a comma or a line end).
    // The items read one after another cover the text without gap. Known only for a channel
    // opened with openBytes; {-1, -1} otherwise.
    ByteSpan itemBytes() const { return m_itemBytes; }

    // Called after every item read, with its text, for tools that watch what a reader reads
    // (the item's line and ending are available through the accessors above).
    void setItemObserver(std::function<void(QStringView item)> observer)
    {
        m_observer = std::move(observer);
    }
    QuizTextEncoding encoding() const { return m_encoding; }
    // The decoded contents of the open file.
    const QString& text() const { return m_text; }

private:
    bool atLineEnd() const;
    void noteItemBytes(qsizetype textBegin);
    void skipLineEnd();

    QString m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
    int m_itemLine = 0;
    bool m_itemEndedLine = false;
    bool m_itemUnterminated = false;
    bool m_itemQuoted = false;
    bool m_itemCut = false;
    int m_itemCount = 0;
    std::function<void(QStringView)> m_observer;
    bool m_open = false;
    QuizTextEncoding m_encoding = QuizTextEncoding::Utf8;
    std::optional<TextByteMap> m_byteMap; // only when opened with openBytes
    ByteSpan m_itemBytes{-1, -1};
};
