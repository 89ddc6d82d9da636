/*
 * Feeds raw bytes to QuizChannel and to the text decoding functions, and compares the items, line
 * numbers, cuts and encodings that come back. The item tests load bytes with openBytes(), read
 * until atEnd(), and ask itemLine(), itemEndedLine() or itemCut() straight after each read, since
 * the answers concern the item just read. The tests of reading in pieces take quizText() on the
 * whole bytes as their reference: readQuizText() and readQuizFile() must give the same text and
 * encoding while holding few bytes at a time.
 */
#include "quiz/QuizChannel.h"
#include "quiz/QuizFile.h"
#include "quiz/TextDecoding.h"
#include "tests/support/TestFiles.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

class TestItemReader : public QObject
{
    Q_OBJECT
private slots:
    void items_data();
    void items();
    void itemLines();
    void readingPastTheEndFails();
    void longItemsAreCut_data();
    void longItemsAreCut();
    void encoding_data();
    void encoding();
    void plainText_data();
    void plainText();
    void readInPieces_data();
    void readInPieces();
    void largeFileNeverHeldWhole_data();
    void largeFileNeverHeldWhole();
};

void TestItemReader::items_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");

    // A comma and a line end both close an item. A line end closes the last item without opening
    // another, so this text gives three items and not four.
    QTest::newRow("comma_splits_a_line")
        << QByteArray("a,b\r\nc\r\n") << QStringList{"a", "b", "c"};
    QTest::newRow("leading_blanks_and_tabs")
        << QByteArray("   a\r\n\t b\r\n") << QStringList{"a", "b"};
    QTest::newRow("trailing_blanks_dropped") << QByteArray("a b  \t\r\n") << QStringList{"a b"};
    // Inside quotes, blanks and commas belong to the item; outside them, blanks around it are
    // dropped.
    QTest::newRow("quoted_keeps_commas_and_blanks")
        << QByteArray("\" a, b \"\r\nc\r\n") << QStringList{" a, b ", "c"};
    QTest::newRow("blank_line_is_one_empty_item")
        << QByteArray("a\r\n\r\nb\r\n") << QStringList{"a", "", "b"};
    QTest::newRow("line_of_blanks_is_empty") << QByteArray("  \r\nb\r\n") << QStringList{"", "b"};
    QTest::newRow("quote_inside_unquoted_item")
        << QByteArray("say \"hi\" now\r\n") << QStringList{"say \"hi\" now"};
    QTest::newRow("quoted_item_runs_across_lines")
        << QByteArray("\"a\r\nb\",c\r\nd\r\n") << QStringList{"a\r\nb", "c", "d"};
    // Without a closing quote the item runs to the end of the text and keeps its line ends,
    // including the last.
    QTest::newRow("unterminated_quote_reads_to_end")
        << QByteArray("\"abc\r\ndef\r\n") << QStringList{"abc\r\ndef\r\n"};
    // After the closing quote, cd is passed over up to the comma, which still separates e as the
    // next item.
    QTest::newRow("text_after_closing_quote_skipped")
        << QByteArray("\"ab\"cd,e\r\nf\r\n") << QStringList{"ab", "e", "f"};
    QTest::newRow("lone_lf_line_ends") << QByteArray("a\nb\n\nc") << QStringList{"a", "b", "", "c"};
    QTest::newRow("lone_cr_line_ends") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("last_line_without_line_end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    // The length is given because the constructor would otherwise stop at the zero byte. The five
    // bytes are a, zero, b, CR and LF.
    QTest::newRow("nul_bytes_dropped") << QByteArray("a\0b\r\n", 5) << QStringList{"ab"};
    // Byte 0x1A ends the text: what follows it is not read, even though more bytes are there.
    QTest::newRow("end_of_file_mark") << QByteArray("a\r\n\x1arest\r\n") << QStringList{"a"};
    // The comma promises another item, so the line end right after it yields an empty one.
    QTest::newRow("comma_before_line_end")
        << QByteArray("a,\r\nb\r\n") << QStringList{"a", "", "b"};
    QTest::newRow("empty_file") << QByteArray() << QStringList{};
    QTest::newRow("record_line") << QByteArray("1,\"  YN, x \"\r\n2,\"z\"")
                                 << QStringList{"1", "  YN, x ", "2", "z"};
}

void TestItemReader::items()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QuizChannel channel;
    channel.openBytes(bytes);
    QStringList items;
    // The limit of 100 lies far above what any row holds and stops the loop if a read should fail
    // to move forward.
    while (!channel.atEnd() && items.size() < 100)
        items << channel.readText();
    QCOMPARE(items, expected);
}

void TestItemReader::itemLines()
{
    QuizChannel channel;
    channel.openBytes("one\r\n\"two\r\nstill two\",three\r\n\nfour\r\n");
    QList<int> lines;
    QList<bool> endsLine;
    while (!channel.atEnd()) {
        channel.readText();
        lines << channel.itemLine();
        endsLine << channel.itemEndedLine();
    }
    // An item has the line where it starts: the quoted one starts on 2 and ends on 3, so "three"
    // is on 3. The blank line is an item of its own on 4.
    QCOMPARE(lines, (QList<int>{1, 2, 3, 4, 5}));
    // False for the quoted item alone, since a comma and not a line end follows it. The line end
    // inside its quotes does not count.
    QCOMPARE(endsLine, (QList<bool>{true, false, true, true, true}));
}

void TestItemReader::readingPastTheEndFails()
{
    QuizChannel channel;
    channel.openBytes("7\r\n");
    bool ok = false;
    QCOMPARE(channel.readNumber(&ok), 7.0);
    QVERIFY(ok);
    QVERIFY(channel.atEnd());
    // Reading past the end gives an empty text and sets ok to false. An empty item looks the same,
    // so ok is what tells the two apart.
    QCOMPARE(channel.readText(&ok), QString());
    QVERIFY(!ok);

    channel.close();
    // A closed channel counts as at its end, so a reading loop on it stops at once. A failed open
    // below must leave it closed.
    QVERIFY(channel.atEnd());
    QVERIFY(!channel.open(QStringLiteral("/nonexistent/quiz.vlm")));
    QVERIFY(!channel.isOpen());
}

void TestItemReader::longItemsAreCut_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<qsizetype>>("sizes"); // characters of each item read
    QTest::addColumn<QList<bool>>("cut");
    QTest::addColumn<QList<int>>("lines");

    // Taken from the class so that the rows follow if the limit changes. Items are measured in
    // characters, and these rows use ASCII, where one byte is one character.
    const qsizetype limit = QuizChannel::kLongestItem;
    const QByteArray tenMegabytes(10 * 1024 * 1024, 'a');
    QTest::newRow("exactly_the_limit")
        << QByteArray(limit, 'a') + ",b" << QList<qsizetype>{limit, 1} << QList<bool>{false, false}
        << QList<int>{1, 1};
    // The one character too many is thrown away, not turned into an item of its own: the next read
    // gives b.
    QTest::newRow("one_over_the_limit")
        << QByteArray(limit + 1, 'a') + ",b" << QList<qsizetype>{limit, 1}
        << QList<bool>{true, false} << QList<int>{1, 1};
    QTest::newRow("10_mb_line_without_end")
        << tenMegabytes << QList<qsizetype>{limit} << QList<bool>{true} << QList<int>{1};
    QTest::newRow("10_mb_line_then_an_item") << tenMegabytes + "\r\nb" << QList<qsizetype>{limit, 1}
                                             << QList<bool>{true, false} << QList<int>{1, 2};
    QTest::newRow("10_mb_unterminated_quote")
        << "\"" + tenMegabytes << QList<qsizetype>{limit} << QList<bool>{true} << QList<int>{1};
    // The line ends inside the part read past still count.
    QTest::newRow("quoted_across_a_million_lines")
        << "\"" + QByteArray("x\r\n").repeated(1000000) + "\",b\r\nc"
        << QList<qsizetype>{limit, 1, 1} << QList<bool>{true, false, false}
        << QList<int>{1, 1000001, 1000002};
}

void TestItemReader::longItemsAreCut()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<qsizetype>, sizes);
    QFETCH(QList<bool>, cut);
    QFETCH(QList<int>, lines);
    QuizChannel channel;
    channel.openBytes(bytes);
    QList<qsizetype> readSizes;
    QList<bool> readCut;
    QList<int> readLines;
    while (!channel.atEnd() && readSizes.size() < 10) {
        // itemCut() and itemLine() come after readItem() in the same round because each describes
        // that item.
        readSizes << channel.readItem().size();
        readCut << channel.itemCut();
        readLines << channel.itemLine();
    }
    QCOMPARE(readSizes, sizes);
    QCOMPARE(readCut, cut);
    QCOMPARE(readLines, lines);
}

void TestItemReader::encoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("encoding");

    // \x92 and \x80 are the apostrophe and the euro sign in Windows-1252 but control codes in
    // Latin-1, so this row tells the two apart.
    QTest::newRow("windows_1252") << QByteArray("\xe8 \xe0 \x92 \x80 \xc8")
                                  << QStringLiteral("è à ’ € È")
                                  << int(QuizTextEncoding::Windows1252);
    QTest::newRow("utf8") << QByteArray("\xc3\xa8 \xe2\x82\xac") << QStringLiteral("è €")
                          << int(QuizTextEncoding::Utf8);
    QTest::newRow("utf8_with_bom")
        << QByteArray("\xef\xbb\xbf\xc3\xa0") << QStringLiteral("à") << int(QuizTextEncoding::Utf8);
    // ASCII bytes are the same in both encodings, and such a text is reported as UTF-8.
    QTest::newRow("plain_ascii") << QByteArray("abc") << QStringLiteral("abc")
                                 << int(QuizTextEncoding::Utf8);
    // A single byte that breaks UTF-8 changes the reading of the whole text, so the valid pair
    // \xc3\xa8 before it comes out as two characters.
    QTest::newRow("mostly_utf8_with_one_stray_byte")
        << QByteArray("\xc3\xa8 \xe8") << QStringLiteral("Ã¨ è")
        << int(QuizTextEncoding::Windows1252);
    // Notepad's "Unicode": UTF-16 with a byte-order mark, in either byte order.
    QTest::newRow("utf16_le_with_bom")
        << QByteArray("\xff\xfe\xe8\x00 \x00\xac\x20\r\x00\n\x00x\x00", 14) << QStringLiteral("è €")
        << int(QuizTextEncoding::Utf16LE);
    // The length of 14 is needed because of the zero bytes. The x after the line end is a second
    // item, so the first read must stop before it.
    QTest::newRow("utf16_be_with_bom")
        << QByteArray("\xfe\xff\x00\xe8\x00 \x20\xac\x00\r\x00\n\x00x", 14) << QStringLiteral("è €")
        << int(QuizTextEncoding::Utf16BE);
}

void TestItemReader::encoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QFETCH(int, encoding);
    QuizChannel channel;
    channel.openBytes(bytes);
    QCOMPARE(channel.readText(), expected);
    QCOMPARE(int(channel.encoding()), encoding);
}

void TestItemReader::plainText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    // A line of 0 means nothing unusual was found. Tabs, line ends and a closing 0x1A are accepted
    // as ordinary.
    QTest::newRow("windows_1252") << QByteArray("Perch\xe9?\r\n\tok\r\n\x1a") << 0;
    QTest::newRow("utf8") << QByteArray("Perch\xc3\xa9?\r\n") << 0;
    QTest::newRow("unassigned_byte") << QByteArray("a\r\nb\nc\rd\x81z") << 4;
    QTest::newRow("control_character") << QByteArray("a\x07z") << 1;
}

void TestItemReader::plainText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QCOMPARE(firstUnusualLine(decodeQuizText(bytes)), line);
}

void TestItemReader::readInPieces_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Holds sequences of one, two, three and four bytes, 13 bytes in all. Five copies make 65, so
    // even a piece of 64 does not take in the whole text.
    const QByteArray everyLength("a\xc3\xa8 \xe2\x82\xac \xf0\x9d\x84\x9e|");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("ascii") << QByteArray("Domanda?\r\n\r\nUno\r\nDue\r\n#1\r\n");
    QTest::newRow("utf8_sequences_of_every_length") << everyLength.repeated(5);
    // The deciding byte is the last of 66, after the first 64-byte piece has already passed as
    // plain ASCII.
    QTest::newRow("windows_1252_found_late")
        << QByteArray("Domanda?\r\n").repeated(6) + "Perch\xe9";
    QTest::newRow("utf8_cut_by_the_end") << everyLength + "\xe2\x82";
    // Five continuation bytes with no lead byte are more than the three that can end a real
    // sequence, so they cannot be held back as an unfinished one.
    QTest::newRow("five_continuation_bytes") << QByteArray("a\x80\x80\x80\x80\x80z");
    QTest::newRow("bom_keeps_utf8_with_a_stray_byte")
        << QByteArray("\xef\xbb\xbf") + everyLength + "\xe8" + everyLength;
    QTest::newRow("bom_twice") << QByteArray("\xef\xbb\xbf\xef\xbb\xbf") + everyLength;
    // U+FEFF inside the text is a character, wherever a piece begins.
    QTest::newRow("byte_order_mark_inside") << QByteArray("abcdefg\xef\xbb\xbfhij").repeated(3);
    QTest::newRow("nul_and_end_of_file_mark")
        << QByteArray("Uno\0Due\r\n\x1a", 10) + "dopo la fine \xe8";
    QTest::newRow("utf16_le") << QByteArray("\xff\xfe\xe8\x00 \x00\xac\x20\r\x00\n\x00x\x00", 14);
}

void TestItemReader::readInPieces()
{
    // Read a piece at a time, of any size, a text is the one the whole bytes give.
    QFETCH(QByteArray, bytes);
    QuizTextEncoding expectedEncoding = QuizTextEncoding::Utf8;
    const QString expected = quizText(bytes, &expectedEncoding);
    for (const qsizetype piece : {1, 2, 3, 4, 5, 7, 64}) {
        // A new buffer for each size starts again at the first byte.
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        // At most three bytes of a four-byte sequence can wait for the rest, so a piece of 5 may
        // lead to 8 bytes held at once.
        const QuizTextRead read = readQuizText(buffer, piece);
        QVERIFY(read.ok);
        QCOMPARE(read.text, expected);
        QCOMPARE(read.encoding, expectedEncoding);
        // A piece and the bytes of a sequence that the piece's end cut.
        if (expectedEncoding != QuizTextEncoding::Utf16LE)
            QVERIFY2(read.mostBytesHeld <= qMax<qsizetype>(piece + 3, 3),
                     qPrintable(QString::number(read.mostBytesHeld)));
    }
}

void TestItemReader::largeFileNeverHeldWhole_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    const QByteArray block("Perch\xc3\xa9 il cielo \xc3\xa8 blu?\r\n\r\nS\xc3\xac\r\nNo\r\n#1\r\n");
    // The block is 41 bytes long, so the file has about 1.6 million. In the second row the one
    // byte that rules out UTF-8 comes at the very end, when all the text before it has been read
    // as UTF-8.
    QTest::newRow("utf8") << block.repeated(40000) << int(QuizTextEncoding::Utf8);
    QTest::newRow("windows_1252") << block.repeated(40000) + "\xe8"
                                  << int(QuizTextEncoding::Windows1252);
}

void TestItemReader::largeFileNeverHeldWhole()
{
    // A quiz file's text takes two bytes a character: its bytes are read a piece at a time, so
    // that they are never held whole beside the text.
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    // The directory is removed when this object goes, so it must live until the file has been
    // read.
    QTemporaryDir dir;
    const QuizFileRead read = readQuizFile(writeFile(dir.filePath("grande.vlm"), bytes));
    QCOMPARE(read.problem, QuizFileProblem::None);
    QCOMPARE(int(read.encoding), encoding);
    QCOMPARE(read.text, quizText(bytes));
    // Guards the meaning of the next check: if the piece size grew close to the file size, holding
    // few bytes would prove nothing.
    QVERIFY(bytes.size() > 10 * kQuizTextPiece);
    QVERIFY2(read.mostBytesHeld <= kQuizTextPiece + 3,
             qPrintable(QString::number(read.mostBytesHeld)));
}

QTEST_GUILESS_MAIN(TestItemReader)
#include "tst_itemreader.moc"
