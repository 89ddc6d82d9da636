#include "app/Form1.h"
#include "tests/support/FakeScreen.h"
#include "tests/support/RecordQuiz.h"
#include "tests/support/TestFiles.h"

#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QLoggingCategory>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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
    void checkedAsTheWindowLoads_data();
    void checkedAsTheWindowLoads();
    void decoderMessagesKeptToTheirCategory();

private:
    WidgetScreen& screen() const { return m_form->quizScreen(); }
    QLabel* picture() const { return m_form->findChild<QLabel*>("Picture1"); }
    QGroupBox* frame4() const { return m_form->findChild<QGroupBox*>("Frame4"); }
    QImage drawn() const { return frame4()->grab().toImage(); }
    // Frame4 as drawn when Picture1, where it stands, holds the whole decoded picture.
    QImage drawnFromWholeDecode(const QString& path) const;
    // Opens a one-question quiz of the format given ("line" or "record") that shows the picture
    // at `path`, which the player places as that format does.
    void showThroughPlayer(const QString& format, const QString& path);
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

void TestPicture::showThroughPlayer(const QString& format, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    QByteArray quiz;
    if (format == u"line") {
        quiz = QStringLiteral("Domanda?\r\n#%1\r\nsi\r\nno\r\n#1\r\n").arg(name).toUtf8();
    } else {
        RecordText record;
        record.picture = name;
        quiz = recordQuiz({{"1", record.text()}});
    }
    QStringList messages;
    m_form->dialogs().setMessageBoxHandler([&messages](const QString& text) { messages << text; });
    QVERIFY(m_form->player().openQuiz(writeFile(m_dir.filePath("quiz.vlm"), quiz)));
    QCOMPARE(messages, QStringList());
    QVERIFY(screen().caption(Control::lblVelmo).contains(QStringLiteral("Domanda?")));
    QVERIFY(picture()->isVisible());
}

void TestPicture::drawnAsAWholeDecode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("progressive");
    QTest::addColumn<QString>("format"); // of the quiz that shows it: "line" centres it
    // Sizes off the JPEG blocks of 8 and 16 pixels, so that the parts start inside a block.
    // clang-format off
    QTest::newRow("JPEG larger than the frame, centred")
                                 << "big.jpg"   << QSize(1203, 901) << false << "line";
    QTest::newRow("progressive JPEG larger than the frame, centred")
                                 << "big.jpg"   << QSize(1001, 777) << true  << "line";
    QTest::newRow("JPEG larger than the frame, at the record place")
                                 << "big.jpg"   << QSize(1203, 901) << false << "record";
    QTest::newRow("JPEG inside the frame, at the record place")
                                 << "small.jpg" << QSize( 401, 251) << false << "record";
    QTest::newRow("JPEG wider than the frame, centred")
                                 << "wide.jpg"  << QSize( 999, 205) << false << "line";
    QTest::newRow("PNG larger than the frame, centred")
                                 << "big.png"   << QSize(1203, 901) << false << "line";
    QTest::newRow("BMP taller than the frame, at the record place")
                                 << "tall.bmp"  << QSize( 301, 777) << false << "record";
    // clang-format on
}

void TestPicture::drawnAsAWholeDecode()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(bool, progressive);
    QFETCH(QString, format);
    const QString path = writePatternPicture(m_dir.filePath(name), size, progressive);
    showThroughPlayer(format, path);
    QCOMPARE(screen().pictureSize(), size);

    // A line-format quiz centres the picture in Frame4: its margins differ by a pixel at most; a
    // record-format quiz puts it where the layout places Picture1.
    const QRect frame = frame4()->rect();
    const QRect placed = picture()->geometry();
    if (format == u"line") {
        const int left = placed.left() - frame.left();
        const int right = frame.right() - placed.right();
        const int top = placed.top() - frame.top();
        const int bottom = frame.bottom() - placed.bottom();
        QVERIFY2(qAbs(left - right) <= 1 && qAbs(top - bottom) <= 1,
                 qPrintable(QStringLiteral("margins: left %1, right %2, top %3, bottom %4")
                                .arg(left)
                                .arg(right)
                                .arg(top)
                                .arg(bottom)));
    } else {
        QCOMPARE(placed.topLeft(), screen().picturePlace());
    }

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
    screen().movePicture(QPoint(-300, -200)); // over the whole frame and beyond on every side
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
    screen().movePicture(QPoint(98, 90)); // inside the frame
    screen().setVisible(Control::Picture1, true);
    const QImage before = drawn();
    const QRect geometry = picture()->geometry();

    QVERIFY(!screen().loadPicture(path));
    QCOMPARE(picture()->geometry(), geometry);
    QVERIFY(picture()->isVisible());
    QCOMPARE(drawn(), before);
}

namespace {

// A file of the given picture's first bytes.
QString cutPicture(const QString& path, QSize size, bool progressive, double kept)
{
    writePatternPicture(path, size, progressive);
    return cutFile(path, qint64(double(QFileInfo(path).size()) * kept));
}

QString makeSocket(const QString& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (size_t(name.size()) >= sizeof address.sun_path)
        qFatal("socket path too long: %s", name.constData());
    std::copy(name.begin(), name.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        qFatal("cannot make a socket at %s", name.constData());
    ::close(fd); // the socket file stays
    return path;
}

} // namespace

// Every kind of file the window may be given, judged by checkPictureFile at both depths, and
// the window's loader agreeing with the deeper one: it shows what decodes, wholly or in part.
void TestPicture::checkedAsTheWindowLoads_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<PictureStatus>("header");
    QTest::addColumn<PictureStatus>("decoded");
    QTest::addColumn<bool>("partlyShown");
    using S = PictureStatus;
    const auto at = [this](const char* name) { return m_dir.filePath(QString::fromLatin1(name)); };
    const QSize size(301, 201);

    QTest::newRow("JPEG") << writePatternPicture(at("a.jpg"), size) << S::Shown << S::Shown
                          << false;
    QTest::newRow("progressive JPEG")
        << writePatternPicture(at("p.jpg"), size, true) << S::Shown << S::Shown << false;
    QTest::newRow("PNG") << writePatternPicture(at("a.png"), size) << S::Shown << S::Shown << false;
    QTest::newRow("BMP") << writePatternPicture(at("a.bmp"), size) << S::Shown << S::Shown << false;
    // What a JPEG's decoder finds missing it draws grey; a BMP's rows that are not there stay
    // black. A PNG's decoder gives up.
    QTest::newRow("JPEG cut to a third")
        << cutPicture(at("cut.jpg"), size, false, 1.0 / 3) << S::Shown << S::Damaged << true;
    QTest::newRow("progressive JPEG cut to a third")
        << cutPicture(at("cutp.jpg"), size, true, 1.0 / 3) << S::Shown << S::Damaged << true;
    QTest::newRow("JPEG cut in its header")
        << writeFile(at("head.jpg"), jpegSaying(QSize(64, 48)).left(120)) << S::Damaged
        << S::Damaged << false;
    QTest::newRow("PNG cut to a third")
        << cutPicture(at("cut.png"), size, false, 1.0 / 3) << S::Shown << S::Damaged << false;
    QTest::newRow("BMP cut in half")
        << cutPicture(at("cut.bmp"), size, false, 0.5) << S::Shown << S::Damaged << true;
    // Larger than Qt decodes at once: refused by the header alone.
    QTest::newRow("PNG of 20000 x 20000")
        << writeFile(at("huge.png"), pngSaying(QSize(20000, 20000))) << S::TooLarge << S::TooLarge
        << false;
    QTest::newRow("JPEG of 20000 x 20000")
        << writeFile(at("huge.jpg"), jpegSaying(QSize(20000, 20000))) << S::TooLarge << S::TooLarge
        << false;
    QTest::newRow("text named .jpg")
        << writeFile(at("testo.jpg"), "Domanda?\r\n") << S::NotAPicture << S::NotAPicture << false;
    QTest::newRow("empty file") << writeFile(at("vuoto.bmp"), QByteArray()) << S::NotAPicture
                                << S::NotAPicture << false;
    QTest::newRow("missing") << at("manca.jpg") << S::Missing << S::Missing << false;
    QVERIFY(QDir(m_dir.path()).mkdir("cartella.jpg"));
    QTest::newRow("folder") << at("cartella.jpg") << S::Folder << S::Folder << false;
    // Opening a pipe waits for a writer, and /dev/zero never ends: neither may be read.
    QCOMPARE(::mkfifo(QFile::encodeName(at("tubo.jpg")).constData(), 0600), 0);
    QTest::newRow("pipe") << at("tubo.jpg") << S::Pipe << S::Pipe << false;
    QTest::newRow("device") << QStringLiteral("/dev/zero") << S::Device << S::Device << false;
    QTest::newRow("socket") << makeSocket(at("presa.jpg")) << S::Socket << S::Socket << false;
    const QString closed = writePatternPicture(at("chiusa.jpg"), size);
    QVERIFY(QFile::setPermissions(closed, QFileDevice::Permissions()));
    QTest::newRow("no permission") << closed << S::NoPermission << S::NoPermission << false;
}

void TestPicture::checkedAsTheWindowLoads()
{
    QFETCH(QString, path);
    QFETCH(PictureStatus, header);
    QFETCH(PictureStatus, decoded);
    QFETCH(bool, partlyShown);
    if (header == PictureStatus::NoPermission && ::geteuid() == 0)
        QSKIP("root reads every file: permission cannot be denied");

    QCOMPARE(checkPictureFile(path, PictureDepth::Header).status, header);
    const PictureCheck check = checkPictureFile(path, PictureDepth::Decode);
    QCOMPARE(check.status, decoded);
    QCOMPARE(check.partlyShown, partlyShown);

    const bool shows = decoded == PictureStatus::Shown || partlyShown;
    screen().setVisible(Control::Picture1, false);
    QCOMPARE(screen().loadPicture(path), shows);
    if (shows) {
        QCOMPARE(screen().pictureSize(), check.size);
        screen().movePicture(screen().picturePlace());
        screen().setVisible(Control::Picture1, true);
        QVERIFY(!picture()->pixmap().isNull());
    }
}

namespace {

// The messages a handler was given, as "category: text".
QMutex heardLock;
QStringList heard;

void hear(QtMsgType, const QMessageLogContext& context, const QString& message)
{
    const QMutexLocker lock(&heardLock);
    heard << QString::fromLatin1(context.category) + QStringLiteral(": ") + message;
}

} // namespace

// What the decoders say about a picture (libpng's warnings, and why it gives up on one) goes
// to the category velmo.picture.decoder and nowhere else, also while pictures are read on
// several threads at once, as the editor reads them; the program's own messages still reach
// the handler that was there before.
void TestPicture::decoderMessagesKeptToTheirCategory()
{
    const QString warns =
        writeFile(m_dir.filePath("warns.png"),
                  pngWithChunk("tEXt", QByteArray("Title\0Oca", 9), "\xde\xad\xbe\xef"));
    const QString fails =
        writeFile(m_dir.filePath("fails.png"), pngWithChunk("I\xc2GI", {}, QByteArray(4, '\0')));
    heard.clear();
    QLoggingCategory::setFilterRules(QStringLiteral("velmo.picture.decoder.warning=true"));
    const QtMessageHandler before = qInstallMessageHandler(hear);

    std::atomic<int> wrong = 0;
    std::vector<std::unique_ptr<QThread>> readers;
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back(QThread::create([&] {
            for (int i = 0; i < 50; ++i) {
                if (checkPictureFile(warns, PictureDepth::Decode).status != PictureStatus::Shown)
                    ++wrong;
                if (checkPictureFile(fails, PictureDepth::Decode).status != PictureStatus::Damaged)
                    ++wrong;
            }
        }));
        readers.back()->start();
    }
    for (const auto& reader : readers)
        reader->wait();
    qWarning("nota del programma");

    const QtMessageHandler after = qInstallMessageHandler(before);
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(after == &hear);
    QCOMPARE(wrong.load(), 0);
    const QString decoder = QStringLiteral("velmo.picture.decoder: ");
    QVERIFY2(heard.contains(decoder + QStringLiteral("libpng warning: tEXt: CRC error")),
             qPrintable(heard.mid(0, 5).join(u'\n')));
    QVERIFY2(heard.contains(decoder + QStringLiteral("libpng error: I[C2]GI: invalid chunk type")),
             qPrintable(heard.mid(0, 5).join(u'\n')));
    QCOMPARE(heard.filter(decoder).size(), heard.size() - 1);
    QCOMPARE(heard.last(), QStringLiteral("default: nota del programma"));
}

QTEST_MAIN(TestPicture)
#include "tst_picture.moc"
