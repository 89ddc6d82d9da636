// The item reader (channel 1) over any bytes: decoding, whole and a piece at a time as files
// are read, every item to the end, items cut at their longest, the line and count bookkeeping
// that the checker's messages rely on, and the look at the first bytes that tells a picture or
// a document from a quiz.

#include "tests/fuzz/FuzzSupport.h"

#include "quiz/QuizChannel.h"
#include "quiz/QuizFile.h"
#include "quiz/TextDecoding.h"

#include <QBuffer>
#include <QList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    nonTextFileKind(bytes); // any bytes, for the sanitizers

    QuizChannel channel;
    channel.openBytes(bytes);
    const QString& text = channel.text();
    const int unusual = firstUnusualLine(text);
    FUZZ_EXPECT(unusual >= 0);
    const int lines = fuzzLineCount(text);

    // Read from a device a piece at a time, the text is the one decoded whole, and no more than
    // a piece and a character cut at its end is held at once (UTF-16 text is read whole).
    for (const qsizetype piece : {1, 2, 3, 5, 4096}) {
        QBuffer buffer;
        buffer.setData(bytes);
        FUZZ_EXPECT(buffer.open(QIODevice::ReadOnly));
        const QuizTextRead read = readQuizText(buffer, piece);
        FUZZ_EXPECT(read.ok && read.text == text && read.encoding == channel.encoding());
        if (read.encoding != QuizTextEncoding::Utf16LE &&
            read.encoding != QuizTextEncoding::Utf16BE)
            FUZZ_EXPECT(read.mostBytesHeld <= piece + 3);
    }
    FUZZ_EXPECT(unusual <= lines);

    // Each item takes at least one character, except the last, so the reader always ends.
    const qsizetype limit = text.size() + 1;
    QList<QString> items;
    int lastLine = 1;
    while (!channel.atEnd()) {
        bool ok = false;
        const QStringView item = channel.readItem(&ok);
        FUZZ_EXPECT(ok);
        FUZZ_EXPECT(item.isEmpty() ||
                    (item.data() >= text.constData() &&
                     item.data() + item.size() <= text.constData() + text.size()));
        FUZZ_EXPECT(item.size() <= QuizChannel::kLongestItem);
        FUZZ_EXPECT(!channel.itemCut() || item.size() == QuizChannel::kLongestItem);
        FUZZ_EXPECT(channel.itemLine() >= lastLine && channel.itemLine() <= lines);
        lastLine = channel.itemLine();
        FUZZ_EXPECT(channel.itemCount() == items.size() + 1);
        FUZZ_EXPECT(!channel.itemUnterminated() || channel.itemQuoted());
        items.append(item.toString());
        FUZZ_EXPECT(items.size() <= limit);
    }
    bool ok = true;
    FUZZ_EXPECT(channel.readText(&ok).isEmpty() && !ok);

    // Read again from the start, the way format detection and play read a file twice, by
    // text and by number: the same items come back.
    channel.rewind();
    for (qsizetype i = 0; i < items.size(); ++i) {
        FUZZ_EXPECT(!channel.atEnd());
        if (i % 2 == 0)
            FUZZ_EXPECT(channel.readText() == items.at(i));
        else
            channel.readNumber();
    }
    FUZZ_EXPECT(channel.atEnd());
    return 0;
}
