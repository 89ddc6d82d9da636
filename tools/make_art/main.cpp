// Draws VELMO's artwork with QPainter and writes it as PNG files:
//   velmo-icon.png  32 x 32, only the 16 colours of the classic VGA palette (plus transparency),
//                   a question mark on a school blackboard;
//   start.png       472 x 292, the colour title picture shown before the first quiz is opened;
//   velmo-N.png     the icon at the sizes of the desktop's icon theme, written only when an
//                   icon folder is given: 16 to 64 pixel art in the same 16 colours, 128 and
//                   256 drawn smoothly at their size in those colours.
// Usage: velmo-make-art OUTPUT_FOLDER [ICON_FOLDER]   (run with QT_QPA_PLATFORM=offscreen)

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cstdio>
#include <cstring>

namespace {

// The sixteen colours of the classic VGA palette, in their usual order.
const std::array<QRgb, 16> kVgaPalette = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

// The sizes of the icon theme's folders (hicolor/NxN/apps); packaging/CMakeLists.txt installs
// the same list.
const std::array<int, 8> kThemeIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

enum Vga {
    Black = 0,
    Maroon = 1,
    Green = 2,
    Olive = 3,
    Silver = 7,
    Grey = 8,
    Yellow = 11,
    White = 15,
};

QColor vga(Vga index)
{
    return QColor::fromRgb(kVgaPalette[index]);
}

// Paints a pattern of '#' cells, one pixel each, with its top-left corner at origin.
void paintPattern(QPainter& p, QPoint origin, const std::initializer_list<const char*>& rows,
                  const QColor& colour)
{
    int y = origin.y();
    for (const char* row : rows) {
        for (int x = 0; row[x] != '\0'; ++x) {
            if (row[x] == '#')
                p.fillRect(origin.x() + x, y, 1, 1, colour);
        }
        ++y;
    }
}

// Maps every pixel onto the palette; returns an empty image if a colour outside it was drawn,
// so a slip in the drawing (anti-aliasing left on, a stray colour) cannot go unnoticed.
QImage toPaletteImage(const QImage& drawn)
{
    QList<QRgb> table(kVgaPalette.begin(), kVgaPalette.end());
    const int transparent = int(table.size());
    table.append(qRgba(0, 0, 0, 0));

    QImage out(drawn.size(), QImage::Format_Indexed8);
    out.setColorTable(table);
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb pixel = drawn.pixel(x, y);
            int index = -1;
            if (qAlpha(pixel) == 0) {
                index = transparent;
            } else if (qAlpha(pixel) == 255) {
                for (int i = 0; i < transparent; ++i) {
                    if (table[i] == pixel)
                        index = i;
                }
            }
            if (index < 0)
                return {};
            out.setPixel(x, y, uint(index));
        }
    }
    return out;
}

QImage drawIcon()
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);

    // Easel legs behind the board.
    p.fillRect(6, 26, 2, 6, vga(Maroon));
    p.fillRect(24, 26, 2, 6, vga(Maroon));

    // Wooden frame with a light upper-left edge and a dark lower-right edge.
    p.fillRect(1, 2, 30, 23, vga(Black));
    p.fillRect(2, 3, 28, 21, vga(Olive));
    p.fillRect(2, 3, 28, 1, vga(Yellow));
    p.fillRect(2, 3, 1, 21, vga(Yellow));

    // The board itself.
    p.fillRect(4, 5, 24, 17, vga(Black));
    p.fillRect(5, 6, 22, 15, vga(Green));

    // Chalk tray with a stick of chalk.
    p.fillRect(2, 25, 28, 2, vga(Maroon));
    p.fillRect(2, 27, 28, 1, vga(Black));
    p.fillRect(19, 24, 4, 1, vga(White));
    p.fillRect(22, 24, 1, 1, vga(Silver));

    // A chalk question mark with a grey shadow, centred on the board.
    const auto mark = {
        "..######..", //
        ".########.", //
        "###....###", //
        "##......##", //
        "........##", //
        ".......###", //
        ".....####.", //
        "....###...", //
        "....##....", //
        "..........", //
        "....##....", //
        "....##....", //
    };
    paintPattern(p, QPoint(12, 8), mark, vga(Grey));
    paintPattern(p, QPoint(11, 7), mark, vga(White));
    p.end();
    return toPaletteImage(img);
}

// The letters of the hand-drawn icons; -1 for '.' (transparent) and for any other letter.
int vgaOfLetter(char letter)
{
    switch (letter) {
    case 'k':
        return Black;
    case 'm':
        return Maroon;
    case 'g':
        return Green;
    case 'o':
        return Olive;
    case 's':
        return Silver;
    case 'd':
        return Grey;
    case 'y':
        return Yellow;
    case 'w':
        return White;
    default:
        return -1;
    }
}

// A square icon drawn as rows of letters; empty if a row has the wrong length or an unknown
// letter, so a slip in a drawing cannot go unnoticed.
QImage iconFromRows(const std::initializer_list<const char*>& rows)
{
    const int size = int(rows.size());
    QImage img(size, size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    int y = 0;
    for (const char* row : rows) {
        if (int(std::strlen(row)) != size)
            return {};
        for (int x = 0; x < size; ++x) {
            const int index = vgaOfLetter(row[x]);
            if (index >= 0)
                img.setPixel(x, y, kVgaPalette[std::size_t(index)]);
            else if (row[x] != '.')
                return {};
        }
        ++y;
    }
    return toPaletteImage(img);
}

// Below 32 pixels the board is redrawn by hand, so the question mark stays readable; the
// question mark of 16 pixels has no room for its shadow.
QImage drawSmallIcon(int size)
{
    switch (size) {
    case 16:
        return iconFromRows({
            "kkkkkkkkkkkkkkkk", //
            "kyyyyyyyyyyyyyyk", //
            "kyggggggggggggok", //
            "kygggggwwwggggok", //
            "kyggggwgggwgggok", //
            "kygggggggwggggok", //
            "kyggggggwgggggok", //
            "kyggggggggggggok", //
            "kyggggggwgggggok", //
            "kyggggggggggggok", //
            "kyoooooooooooook", //
            "kkkkkkkkkwwskkkk", //
            ".mmmmmmmmmmmmmm.", //
            ".kkkkkkkkkkkkkk.", //
            "...m........m...", //
            "...m........m...", //
        });
    case 22:
        return iconFromRows({
            "kkkkkkkkkkkkkkkkkkkkkk", //
            "kyyyyyyyyyyyyyyyyyyyyk", //
            "kyoooooooooooooooooook", //
            "kyokkkkkkkkkkkkkkkkook", //
            "kyokgggwwwwwwgggggkook", //
            "kyokggwwddddwwggggkook", //
            "kyokgggddgggwwdgggkook", //
            "kyokggggggwwwddgggkook", //
            "kyokgggggwwdddggggkook", //
            "kyokgggggwwdggggggkook", //
            "kyokggggggddggggggkook", //
            "kyokgggggwwgggggggkook", //
            "kyokggggggddggggggkook", //
            "kyokkkkkkkkkkkkkkkkook", //
            "kyoooooooooooooooooook", //
            "kyoooooooooooooooooook", //
            "kkkkkkkkkkkkwwskkkkkkk", //
            ".mmmmmmmmmmmmmmmmmmmm.", //
            ".mmmmmmmmmmmmmmmmmmmm.", //
            ".kkkkkkkkkkkkkkkkkkkk.", //
            "....mm..........mm....", //
            "....mm..........mm....", //
        });
    case 24:
        return iconFromRows({
            "........................", //
            "kkkkkkkkkkkkkkkkkkkkkkkk", //
            "kyyyyyyyyyyyyyyyyyyyyyyk", //
            "kyoooooooooooooooooooook", //
            "kyokkkkkkkkkkkkkkkkkkook", //
            "kyokggggwwwwwwggggggkook", //
            "kyokgggwwddddwwgggggkook", //
            "kyokggggddgggwwdggggkook", //
            "kyokgggggggwwwddggggkook", //
            "kyokggggggwwdddgggggkook", //
            "kyokggggggwwdgggggggkook", //
            "kyokgggggggddgggggggkook", //
            "kyokggggggwwggggggggkook", //
            "kyokgggggggddgggggggkook", //
            "kyokkkkkkkkkkkkkkkkkkook", //
            "kyoooooooooooooooooooook", //
            "kyoooooooooooooooooooook", //
            "kkkkkkkkkkkkkkwwskkkkkkk", //
            ".mmmmmmmmmmmmmmmmmmmmmm.", //
            ".mmmmmmmmmmmmmmmmmmmmmm.", //
            ".kkkkkkkkkkkkkkkkkkkkkk.", //
            "....mm............mm....", //
            "....mm............mm....", //
            "....mm............mm....", //
        });
    default:
        return {};
    }
}

// The program's icon drawn smoothly at a large size: the same blackboard on its easel, with its
// frame, chalk tray and chalk question mark, in the same colours, but drawn in the icon's
// 32-unit grid scaled to the size with anti-aliased edges, a chalk-dust shading on the board
// and a round question mark, so that nothing shows as enlarged pixels.
QImage drawLargeIcon(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / 32.0, size / 32.0);
    const qreal hair = 0.35; // the width of a dark outline, in units of the 32-unit grid

    // Easel legs behind the board, slanting outwards.
    p.setPen(QPen(vga(Black), hair));
    p.setBrush(vga(Maroon));
    p.drawPolygon(QPolygonF({{6.2, 24.0}, {8.2, 24.0}, {7.4, 31.6}, {5.2, 31.6}}));
    p.drawPolygon(QPolygonF({{23.8, 24.0}, {25.8, 24.0}, {26.8, 31.6}, {24.6, 31.6}}));

    // Wooden frame, lit from the upper left.
    const QRectF frame(1.2, 2.2, 29.6, 22.6);
    QLinearGradient wood(frame.topLeft(), frame.bottomRight());
    wood.setColorAt(0, vga(Yellow));
    wood.setColorAt(0.12, vga(Olive));
    wood.setColorAt(1, vga(Olive).darker(140));
    p.setPen(QPen(vga(Black), hair));
    p.setBrush(wood);
    p.drawRoundedRect(frame, 1.3, 1.3);

    // The board: green, a little lighter where the chalk was wiped.
    const QRectF board(4.3, 5.3, 23.4, 16.4);
    QRadialGradient dust(QPointF(13.0, 10.0), 17.0);
    dust.setColorAt(0, vga(Green).lighter(125));
    dust.setColorAt(1, vga(Green).darker(125));
    p.setPen(QPen(vga(Black), hair * 2));
    p.setBrush(dust);
    p.drawRect(board);
    // Traces of wiped-off chalk.
    p.setPen(QPen(QColor(255, 255, 255, 40), 0.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6.0, 19.5), QPointF(11.5, 18.6));
    p.drawLine(QPointF(20.5, 7.2), QPointF(25.8, 6.8));
    p.drawLine(QPointF(21.0, 19.8), QPointF(25.5, 19.2));

    // Chalk tray with a stick of chalk on it.
    p.setPen(QPen(vga(Black), hair));
    p.setBrush(vga(Maroon));
    p.drawRoundedRect(QRectF(1.6, 24.9, 28.8, 2.2), 0.6, 0.6);
    p.setBrush(vga(White));
    p.drawRoundedRect(QRectF(18.6, 23.7, 4.6, 1.3), 0.5, 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(vga(Silver));
    p.drawEllipse(QRectF(22.2, 23.75, 1.0, 1.2));

    // The chalk question mark with its grey shadow: a hook and a dot, centred on the board.
    QPainterPath hook;
    hook.moveTo(12.3, 10.6);
    hook.cubicTo(12.3, 6.4, 19.8, 6.2, 19.8, 10.4);
    hook.cubicTo(19.8, 12.9, 16.0, 13.2, 16.0, 16.0);
    const auto drawMark = [&](QPointF offset, const QColor& colour) {
        p.save();
        p.translate(offset);
        p.setPen(QPen(colour, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(hook);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(QPointF(16.0, 19.0), 1.3, 1.3);
        p.restore();
    };
    drawMark(QPointF(0.6, 0.6), vga(Grey));
    drawMark(QPointF(0, 0), vga(White));
    p.end();
    return img;
}

// The icon at a size of the desktop's icon theme: 16, 22 and 24 hand-drawn, 32 the program's
// own icon, 48 and 64 whole-number enlargements of 24 and 32 (every pixel a sharp square of
// two), and 128 and 256, where enlarged pixels would show as blocks, drawn at their size.
QImage drawThemeIcon(int size)
{
    if (size < 32)
        return drawSmallIcon(size);
    if (size >= 128)
        return drawLargeIcon(size);
    const QImage base = size % 32 == 0 ? drawIcon() : drawSmallIcon(24);
    if (base.isNull() || size % base.width() != 0)
        return {};
    const QImage argb = base.convertToFormat(QImage::Format_ARGB32);
    return toPaletteImage(argb.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

QFont dejaVu(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void drawChalkTick(QPainter& p, QPointF at, qreal size, const QColor& colour)
{
    QPainterPath tick;
    tick.moveTo(at + QPointF(-size * 0.5, 0));
    tick.lineTo(at + QPointF(-size * 0.15, size * 0.4));
    tick.lineTo(at + QPointF(size * 0.6, -size * 0.55));
    p.setPen(QPen(colour, size * 0.22, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(tick);
}

void drawBubble(QPainter& p, QPointF centre, qreal radius, const QColor& fill, const QString& text)
{
    p.setPen(QPen(fill.darker(130), 2));
    p.setBrush(fill);
    p.drawEllipse(centre, radius, radius);
    p.setPen(Qt::white);
    p.setFont(dejaVu(int(radius * 1.3), true));
    p.drawText(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius),
               Qt::AlignCenter, text);
}

void drawBook(QPainter& p, const QRectF& r, const QColor& cover)
{
    p.setPen(QPen(cover.darker(150), 1.5));
    p.setBrush(cover);
    p.drawRoundedRect(r, 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 246, 232));
    p.drawRect(QRectF(r.left() + 6, r.top() + 3, r.width() - 9, r.height() - 6));
    p.setBrush(cover.lighter(130));
    p.drawRect(QRectF(r.left() + 14, r.top() + 1, 4, r.height() - 2));
}

QImage drawStartPicture()
{
    QImage img(472, 292, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    // Classroom wall and desk top.
    QLinearGradient wall(0, 0, 0, 240);
    wall.setColorAt(0, QColor(226, 242, 255));
    wall.setColorAt(1, QColor(190, 224, 246));
    p.fillRect(0, 0, 472, 240, wall);
    QLinearGradient desk(0, 240, 0, 292);
    desk.setColorAt(0, QColor(214, 154, 92));
    desk.setColorAt(1, QColor(170, 110, 58));
    p.fillRect(0, 240, 472, 52, desk);
    p.fillRect(0, 240, 472, 4, QColor(236, 186, 128));
    p.setPen(QPen(QColor(150, 96, 50, 120), 1));
    for (int y : {258, 274})
        p.drawLine(0, y, 472, y);

    // Blackboard in its wooden frame.
    const QRectF frame(18, 16, 304, 196);
    p.setPen(QPen(QColor(92, 56, 24), 2));
    p.setBrush(QColor(139, 90, 43));
    p.drawRoundedRect(frame, 8, 8);
    const QRectF board = frame.adjusted(11, 11, -11, -11);
    QRadialGradient slate(board.center(), board.width() * 0.7);
    slate.setColorAt(0, QColor(58, 110, 72));
    slate.setColorAt(1, QColor(36, 78, 50));
    p.setPen(QPen(QColor(30, 50, 32), 1.5));
    p.setBrush(slate);
    p.drawRect(board);

    // Chalk tray with chalk and a felt eraser.
    p.setPen(QPen(QColor(92, 56, 24), 1.5));
    p.setBrush(QColor(122, 76, 36));
    p.drawRoundedRect(QRectF(28, 210, 284, 11), 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 245));
    p.drawRoundedRect(QRectF(70, 205, 24, 6), 3, 3);
    p.setBrush(QColor(255, 236, 130));
    p.drawRoundedRect(QRectF(100, 206, 18, 5), 2.5, 2.5);
    p.setBrush(QColor(90, 90, 98));
    p.drawRoundedRect(QRectF(238, 200, 40, 11), 2, 2);
    p.setBrush(QColor(196, 160, 110));
    p.drawRoundedRect(QRectF(238, 196, 40, 6), 2, 2);

    // The title in chalk, underlined.
    const QColor chalk(248, 248, 240);
    const QColor yellowChalk(255, 240, 150);
    QFont title = dejaVu(60, true);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    p.setFont(title);
    p.setPen(QColor(0, 0, 0, 60));
    p.drawText(QRectF(board.left() + 2, 36 + 3, board.width(), 80), Qt::AlignCenter,
               QStringLiteral("VELMO"));
    p.setPen(chalk);
    p.drawText(QRectF(board.left(), 36, board.width(), 80), Qt::AlignCenter,
               QStringLiteral("VELMO"));
    QPainterPath underline;
    underline.moveTo(72, 118);
    underline.cubicTo(130, 112, 210, 124, 268, 115);
    p.setPen(QPen(yellowChalk, 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(underline);

    p.setFont(dejaVu(17, false));
    p.setPen(yellowChalk);
    p.drawText(QRectF(board.left(), 124, board.width(), 24), Qt::AlignCenter,
               QStringLiteral("quiz di autovalutazione"));

    // Three chalk answer circles, the middle one chosen and ticked.
    const std::array<QString, 3> letters = {QStringLiteral("A"), QStringLiteral("B"),
                                            QStringLiteral("C")};
    p.setFont(dejaVu(15, true));
    for (int i = 0; i < 3; ++i) {
        const QPointF c(120 + i * 50, 172);
        p.setPen(QPen(chalk, 2));
        p.setBrush(i == 1 ? QBrush(QColor(255, 240, 150, 90)) : QBrush(Qt::NoBrush));
        p.drawEllipse(c, 14, 14);
        p.setPen(chalk);
        p.drawText(QRectF(c.x() - 14, c.y() - 14, 28, 28), Qt::AlignCenter, letters[i]);
    }
    drawChalkTick(p, QPointF(268, 168), 26, QColor(150, 240, 150));

    // An answer sheet pinned to the wall, slightly turned.
    p.save();
    p.translate(398, 116);
    p.rotate(5);
    const QRectF sheet(-52, -74, 104, 148);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRect(sheet.translated(3, 3));
    p.setPen(QPen(QColor(180, 180, 190), 1));
    p.setBrush(Qt::white);
    p.drawRect(sheet);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 130, 200));
    p.drawRect(QRectF(sheet.left(), sheet.top(), sheet.width(), 18));
    p.setPen(Qt::white);
    p.setFont(dejaVu(11, true));
    p.drawText(QRectF(sheet.left(), sheet.top(), sheet.width(), 18), Qt::AlignCenter,
               QStringLiteral("VERIFICA"));
    for (int row = 0; row < 4; ++row) {
        const qreal y = sheet.top() + 36 + row * 28;
        p.setPen(QPen(QColor(90, 90, 110), 1.5));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(sheet.left() + 10, y - 7, 14, 14));
        p.setPen(QPen(QColor(200, 200, 210), 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(sheet.left() + 32, y - 3), QPointF(sheet.right() - 10, y - 3));
        p.drawLine(QPointF(sheet.left() + 32, y + 4), QPointF(sheet.right() - 26, y + 4));
        if (row != 2)
            drawChalkTick(p, QPointF(sheet.left() + 18, y - 1), 16, QColor(40, 160, 70));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 60, 60));
    p.drawEllipse(QPointF(0, sheet.top() + 2), 4, 4);
    p.restore();

    // Floating question marks.
    drawBubble(p, QPointF(338, 22), 11, QColor(255, 150, 60), QStringLiteral("?"));
    drawBubble(p, QPointF(452, 200), 13, QColor(230, 90, 140), QStringLiteral("?"));
    drawBubble(p, QPointF(345, 206), 10, QColor(80, 170, 220), QStringLiteral("?"));

    // On the desk: a pile of books, an apple and a pencil.
    drawBook(p, QRectF(330, 272, 120, 16), QColor(200, 60, 50));
    drawBook(p, QRectF(336, 257, 108, 15), QColor(60, 110, 190));
    drawBook(p, QRectF(328, 243, 114, 14), QColor(70, 160, 90));

    p.setPen(QPen(QColor(140, 20, 20), 1.5));
    p.setBrush(QColor(214, 40, 40));
    p.drawEllipse(QPointF(60, 268), 15, 14);
    p.setBrush(QColor(240, 120, 110));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(54, 262), 4, 3);
    p.setPen(QPen(QColor(100, 60, 20), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(61, 255), QPointF(64, 248));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 170, 60));
    p.drawEllipse(QPointF(70, 250), 6, 3);

    p.save();
    p.translate(190, 270);
    p.rotate(-8);
    p.setPen(QPen(QColor(160, 120, 20), 1));
    p.setBrush(QColor(250, 200, 40));
    p.drawRect(QRectF(-70, -5, 120, 10));
    p.setBrush(QColor(240, 150, 160));
    p.drawRoundedRect(QRectF(-84, -5, 12, 10), 2, 2);
    p.setBrush(QColor(190, 190, 190));
    p.drawRect(QRectF(-72, -5, 4, 10));
    QPainterPath tip;
    tip.moveTo(50, -5);
    tip.lineTo(70, 0);
    tip.lineTo(50, 5);
    tip.closeSubpath();
    p.setBrush(QColor(240, 215, 170));
    p.drawPath(tip);
    p.setBrush(QColor(50, 50, 50));
    QPainterPath lead;
    lead.moveTo(64, -1.5);
    lead.lineTo(70, 0);
    lead.lineTo(64, 1.5);
    lead.closeSubpath();
    p.drawPath(lead);
    p.restore();

    p.end();
    return img;
}

bool save(const QImage& image, const QString& path)
{
    if (image.isNull() || !image.save(path, "PNG")) {
        std::fprintf(stderr, "velmo-make-art: could not write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s %dx%d\n", qPrintable(path), image.width(), image.height());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: velmo-make-art OUTPUT_FOLDER [ICON_FOLDER]\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = save(drawIcon(), out.filePath(QStringLiteral("velmo-icon.png"))) &&
              save(drawStartPicture(), out.filePath(QStringLiteral("start.png")));
    if (ok && argc == 3) {
        const QDir icons(QString::fromLocal8Bit(argv[2]));
        for (int size : kThemeIconSizes) {
            ok = ok && save(drawThemeIcon(size),
                            icons.filePath(QStringLiteral("velmo-%1.png").arg(size)));
        }
    }
    return ok ? 0 : 1;
}
