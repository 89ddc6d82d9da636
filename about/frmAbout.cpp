#include "about/frmAbout.h"

#include "about/RegistryBackends.h"
#include "resources/VelmoResources.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStringList>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// Positions are kept in twips (1/1440 inch): 15 make one pixel at 96 dots per inch, and a
// fraction of a pixel is dropped.
constexpr int twips(int value)
{
    return value / 15;
}

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

// A push button whose caption wraps at word boundaries, as the captions of this box need.
class WrappingButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        const QString caption = option.text;
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);

        QRect textRect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        if (isDown()) {
            textRect.translate(
                style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
        }
        painter.drawItemText(textRect, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                             palette(), isEnabled(), caption, QPalette::ButtonText);
    }
};

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(geometry);
    return label;
}

void setBlackText(QLabel* label)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
}

// Runs of blanks line the values up in the dialog font. The program is the work of its authors
// together, free under its licence; the README tells the rest.
const QString kCredits = QStringLiteral("Realizzazione:    gli autori di VELMO\n"
                                        "Licenza:             GPL-3.0-or-later\n"
                                        "\n"
                                        "Software libero, senza alcuna garanzia:\n"
                                        "puoi ridistribuirlo e modificarlo\n"
                                        "secondo i termini della licenza.\n"
                                        "Per saperne di più: il file README.md");

} // namespace

frmAbout::frmAbout(QWidget* parent, RegistryApi* registry, SysInfoHost* host)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_registry(registry), m_host(host)
{
    if (!m_registry) {
        m_ownRegistry = makeSystemRegistry();
        m_registry = m_ownRegistry.get();
    }
    if (!m_host) {
        m_ownHost = std::make_unique<DesktopSysInfoHost>(this);
        m_host = m_ownHost.get();
    }

    setObjectName(QStringLiteral("frmAbout"));
    setWindowIcon(velmoIcon());
    setFixedSize(twips(5730), twips(3765));
    // The client area's top-left corner stands at a fixed place on the screen.
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QPoint screenOrigin = screen ? screen->geometry().topLeft() : QPoint();
    setGeometry(QRect(screenOrigin + QPoint(twips(2340), twips(1935)), size()));

    // The icon sits inside a 2-pixel sunken border: 32 + 2 + 2 pixels square.
    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    picIcon->setAlignment(Qt::AlignCenter);
    picIcon->setPixmap(QPixmap(QString::fromLatin1(kVelmoIconPath)));
    picIcon->setGeometry(twipsRect(240, 240, 540, 540));
    picIcon->setAccessibleName(QStringLiteral("Icona di VELMO"));

    lblTitle = makeLabel(this, "lblTitle", QString(), twipsRect(1050, 240, 3885, 480));
    setBlackText(lblTitle);
    lblVersion =
        makeLabel(this, "lblVersion", QStringLiteral("Versione"), twipsRect(1050, 780, 3885, 225));
    lblDescription = makeLabel(this, "lblDescription", kCredits, twipsRect(1050, 1125, 3930, 1575));
    setBlackText(lblDescription);
    // The runs of blanks only line the values up on screen; a screen reader gets one blank.
    QStringList creditLines = kCredits.split(u'\n');
    for (QString& line : creditLines)
        line = line.simplified();
    lblDescription->setAccessibleName(creditLines.join(u'\n'));

    m_Line1 = {{
        {QLine(twips(30), twips(2805), twips(5579), twips(2805)), QColor(255, 255, 255), 2},
        {QLine(twips(30), twips(2805), twips(5594), twips(2805)), QColor(128, 128, 128), 1},
    }};

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(840, 3000, 1260, 585));
    cmdOK->setDefault(true);

    cmdSysInfo = new WrappingButton(QStringLiteral("&Informazioni di sistema"), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setGeometry(twipsRect(3435, 3000, 1260, 585));

    setTabOrder(cmdOK, cmdSysInfo);
    cmdOK->setFocus();

    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);

    Form_Load();
}

frmAbout::~frmAbout() = default;

void frmAbout::Form_Load()
{
    setWindowTitle(QStringLiteral("Informazioni ") + kAppTitle);
    lblVersion->setText(QStringLiteral("Versione %1.%2.%3")
                            .arg(VELMO_VERSION_MAJOR)
                            .arg(VELMO_VERSION_MINOR)
                            .arg(VELMO_VERSION_PATCH));
    lblTitle->setText(kAppTitle);
}

void frmAbout::cmdOK_Click()
{
    close();
}

void frmAbout::cmdSysInfo_Click()
{
    StartSysInfo();
}

void frmAbout::StartSysInfo()
{
    ::StartSysInfo(*m_registry, *m_host);
}

void frmAbout::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // Each element covers `width` pixel rows from its line downwards, so the grey row lies on
    // the top white one and the rule looks etched into the dialog.
    QPainter painter(this);
    for (const LineElement& element : m_Line1) {
        const QLine& l = element.line;
        painter.fillRect(QRect(QPoint(l.x1(), l.y1()), QPoint(l.x2(), l.y1() + element.width - 1)),
                         element.colour);
    }
}

void frmAbout::keyPressEvent(QKeyEvent* event)
{
    // cmdOK is the cancel button too: Esc presses it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
