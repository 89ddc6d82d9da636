#include "FakeScreen.h"
#include "Form1.h"
#include "TestFiles.h"

#include <QBuffer>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

// Picture1 in the real window holds the pixels of only the part of its picture that Frame4
// shows; what is drawn must be what a whole decode of the picture draws.
class TestPicture : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void drawnAsAWholeDecode_data();
    void drawnAsAWholeDecode();
    void pixelsHeldOnlyWhileShown();
    void refusedAsAWholeDecode_data();
    void refusedAsAWholeDecode();

private:
    WidgetScreen& screen() const { return m_form->quizScreen(); }
    QLabel* picture() const { return m_form->findChild<QLabel*>("Picture1"); }
    QGroupBox* frame4() const { return m_form->findChild<QGroupBox*>("Frame4"); }
    QImage drawn() const { return frame4()->grab().toImage(); }
    // Frame4 as drawn when Picture1, where it stands, holds the whole decoded picture.
    QImage drawnFromWholeDecode(const QString& path) const;
    void centre();
    FakeSound m_sound;
    Form1* m_form = nullptr;
    QTemporaryDir m_dir;
};

void TestPicture::init()
{
    QVERIFY(m_dir.isValid());
    m_form = new Form1(m_sound);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form));
}

void TestPicture::cleanup()
{
    delete m_form;
    m_form = nullptr;
}

QImage TestPicture::drawnFromWholeDecode(const QString& path) const
{
    QImageReader reader(path);
    const QImage whole = reader.read();
    if (whole.isNull())
        qFatal("cannot decode %s", qPrintable(path));
    picture()->setContentsMargins(0, 0, 0, 0);
    picture()->setPixmap(QPixmap::fromImage(whole));
    return drawn();
}

// The line-format placing: centred in Frame4, in whole pixels.
void TestPicture::centre()
{
    const QSize frame = screen().frame4Size();
    const QSize size = screen().pictureSize();
    screen().movePicture(QPoint(qRound(float(frame.width() - size.width()) / 2.0f),
                                qRound(float(frame.height() - size.height()) / 2.0f)));
}

void TestPicture::drawnAsAWholeDecode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<bool>("centred"); // else at the record-format place
    // Sizes off the JPEG blocks of 8 and 16 pixels, so that the parts start inside a block.
    QTest::newRow("JPEG larger than the frame, centred")
        << "big.jpg" << QSize(1203, 901) << false << true;
    QTest::newRow("progressive JPEG larger than the frame, centred")
        << "big.jpg" << QSize(1001, 777) << true << true;
    QTest::newRow("JPEG larger than the frame, at the record place")
        << "big.jpg" << QSize(1203, 901) << false << false;
    QTest::newRow("JPEG inside the frame, at the record place")
        << "small.jpg" << QSize(401, 251) << false << false;
    QTest::newRow("JPEG wider than the frame, centred")
        << "wide.jpg" << QSize(999, 205) << false << true;
    QTest::newRow("PNG larger than the frame, centred")
        << "big.png" << QSize(1203, 901) << false << true;
    QTest::newRow("BMP taller than the frame, at the record place")
        << "tall.bmp" << QSize(301, 777) << false << false;
}

void TestPicture::drawnAsAWholeDecode()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(bool, progressive);
    QFETCH(bool, centred);
    const QString path = writePatternPicture(m_dir.filePath(name), size, progressive);

    screen().setVisible(Control::Picture1, false);
    QVERIFY(screen().loadPicture(path));
    QCOMPARE(screen().pictureSize(), size);
    if (centred)
        centre();
    else
        screen().movePicture(screen().picturePlace());
    screen().setVisible(Control::Picture1, true);

    // Only the part inside Frame4 is held.
    const QRect shown = frame4()->rect().intersected(picture()->geometry());
    QCOMPARE(picture()->pixmap().size(), shown.size());
    const QImage clipped = drawn();
    QCOMPARE(clipped, drawnFromWholeDecode(path));
}

void TestPicture::pixelsHeldOnlyWhileShown()
{
    // The start picture is let go when hidden and drawn again when shown.
    const QImage start = drawn();
    QVERIFY(!picture()->pixmap().isNull());
    screen().setVisible(Control::Picture1, false);
    QVERIFY(picture()->pixmap().isNull());
    screen().setVisible(Control::Picture1, true);
    QCOMPARE(drawn(), start);

    const QString path = writePatternPicture(m_dir.filePath("big.jpg"), QSize(1203, 901));
    screen().setVisible(Control::Picture1, false);
    QVERIFY(screen().loadPicture(path));
    centre();
    QVERIFY(picture()->pixmap().isNull());
    screen().setVisible(Control::Picture1, true);
    QCOMPARE(picture()->pixmap().size(), screen().frame4Size());
    screen().setVisible(Control::Picture1, false);
    QVERIFY(picture()->pixmap().isNull());

    // Moved while shown, the part follows the place.
    screen().setVisible(Control::Picture1, true);
    screen().movePicture(screen().picturePlace());
    const QImage moved = drawn();
    QCOMPARE(moved, drawnFromWholeDecode(path));

    // An empty path lets the pixels go and keeps the size.
    QVERIFY(screen().loadPicture(QString()));
    QVERIFY(picture()->pixmap().isNull());
    QCOMPARE(screen().pictureSize(), QSize(1203, 901));
}

namespace {

// A JPEG whose header gives another size than its data has.
QByteArray jpegSaying(QSize size, bool progressive)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    if (!writer.write(image))
        qFatal("cannot write a JPEG");
    QByteArray bytes = buffer.data();
    // Walk the markers to the frame header (SOF0 or SOF2): height, then width, after 5 bytes.
    for (qsizetype at = 2; at + 9 < bytes.size();) {
        const uchar marker = uchar(bytes.at(at + 1));
        if (marker == 0xC0 || marker == 0xC2) {
            bytes[at + 5] = char(size.height() >> 8);
            bytes[at + 6] = char(size.height() & 0xFF);
            bytes[at + 7] = char(size.width() >> 8);
            bytes[at + 8] = char(size.width() & 0xFF);
            return bytes;
        }
        at += 2 + ((uchar(bytes.at(at + 2)) << 8) | uchar(bytes.at(at + 3)));
    }
    qFatal("no frame header in the JPEG");
}

} // namespace

void TestPicture::refusedAsAWholeDecode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("not a picture") << "testo.jpg" << QByteArray("Domanda?\r\n");
    QTest::newRow("JPEG cut in its header")
        << "cut.jpg" << jpegSaying(QSize(64, 48), false).left(120);
    // Larger than Qt decodes whole (128 MB of pixels): a part would decode, but a
    // progressive one only through the whole picture's coefficients, a gigabyte.
    QTest::newRow("JPEG header of 20000 x 20000")
        << "huge.jpg" << jpegSaying(QSize(20000, 20000), false);
    QTest::newRow("progressive JPEG header of 20000 x 20000")
        << "huge.jpg" << jpegSaying(QSize(20000, 20000), true);
    QTest::newRow("missing") << QString() << QByteArray();
}

void TestPicture::refusedAsAWholeDecode()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path =
        name.isEmpty() ? m_dir.filePath("mancante.jpg") : writeFile(m_dir.filePath(name), bytes);
    QVERIFY2(QImageReader(path).read().isNull(), "a whole decode must fail for this file");

    // A picture on show stays as it was: size, place, pixels.
    const QString shownPath = writePatternPicture(m_dir.filePath("shown.png"), QSize(300, 200));
    QVERIFY(screen().loadPicture(shownPath));
    centre();
    screen().setVisible(Control::Picture1, true);
    const QImage before = drawn();
    const QRect geometry = picture()->geometry();

    QVERIFY(!screen().loadPicture(path));
    QCOMPARE(picture()->geometry(), geometry);
    QVERIFY(picture()->isVisible());
    QCOMPARE(drawn(), before);
}

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
