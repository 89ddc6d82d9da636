#include "Form1.h"

#include "Controls.h"
#include "VelmoResources.h"
#include "WindowPlace.h"
#include "frmAbout.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The layout is given in twips; at 96 dpi 15 twips make one pixel.
QRect twips(int left, int top, int width, int height)
{
    return QRect(qRound(left / 15.0), qRound(top / 15.0), qRound(width / 15.0),
                 qRound(height / 15.0));
}

// Picture1's place and size in the layout; a question's picture changes its size only.
const QRect kPicture1Geometry = twips(195, 765, 7080, 4380);

const QColor kLightYellow(255, 255, 192);
const QColor kLightCyan(128, 255, 255);
const QColor kLightGreen(128, 255, 128);
const QColor kLightRed(255, 128, 128);

QFont verdana12(bool bold = false)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(12);
    font.setBold(bold);
    return font;
}

void paintBackground(QWidget* w, const QColor& colour, QPalette::ColorRole role)
{
    QPalette palette = w->palette();
    palette.setColor(role, colour);
    w->setPalette(palette);
    if (role == QPalette::Window)
        w->setAutoFillBackground(true);
}

QGroupBox* makeFrame(QWidget* parent, const char* name, const QString& title, QRect geometry)
{
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFont(verdana12());
    frame->setGeometry(geometry);
    return frame;
}

CaptionLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry,
                        bool bold, bool border, const QColor& background = QColor())
{
    auto* label = new CaptionLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(verdana12(bold));
    label->setGeometry(geometry);
    label->setCaption(text);
    if (border) {
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(1);
    }
    if (background.isValid())
        paintBackground(label, background, QPalette::Window);
    return label;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, QRect geometry,
                        const QColor& background)
{
    auto* button = new CaptionButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFont(verdana12());
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    paintBackground(button, background, QPalette::Button);
    return button;
}

// "desc|pattern|desc|pattern" to the dialog's filters. The details are hidden, so each filter
// shows its own description, and "*.*" also lists files without a dot in their name.
QStringList dialogFilters(const QString& filters)
{
    const QStringList parts = filters.split(u'|');
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts.at(i + 1);
        if (pattern == u"*.*") {
            pattern = QStringLiteral("*");
        } else if (pattern.startsWith(QStringLiteral("*."))) {
            // Files from Windows may carry their extension in capitals.
            QString any = QStringLiteral("*.");
            for (QChar c : pattern.mid(2))
                any += c.isLetter() ? QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper())
                                    : QString(c);
            pattern = any;
        }
        result << parts.at(i) + QStringLiteral(" (") + pattern + QStringLiteral(")");
    }
    return result;
}

} // namespace

bool installItalianTranslation()
{
    auto* translator = new QTranslator(qApp);
    if (!translator->load(QLocale(QLocale::Italian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

Form1::Form1(SoundControl& sound, QWidget* parent)
    : QMainWindow(parent)
    , m_player(*this, sound)
    , m_timer1(this)
{
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
    m_clock.start();
    setObjectName(QStringLiteral("Form1"));
    m_timer1.setObjectName(QStringLiteral("Timer1"));
    setWindowTitle(QStringLiteral("VELMO  2002 - gli autori di VELMO"));
    setWindowIcon(velmoIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    buildLayout();

    connect(&m_timer1, &QTimer::timeout, this, [this] { m_player.Timer1_Timer(); });
    connect(m_options, &QButtonGroup::idClicked, this, [this](int id) { m_player.Option_Click(id); });
    connect(Command1, &QPushButton::clicked, this, [this] { m_player.Command1_Click(); });
    connect(cmdNewVelmo, &QPushButton::clicked, this, [this] { m_player.cmdNewVelmo_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { m_player.cmdOK_Click(); });
    connect(mnuApri, &QAction::triggered, this, &Form1::mnuApri_Click);
    connect(mnuEsci, &QAction::triggered, this, &Form1::mnuEsci_Click);
    connect(mnuInfo, &QAction::triggered, this, &Form1::mnuInfo_Click);

    Form_Load();
}

Form1::~Form1() = default;

void Form1::buildLayout()
{
    auto* mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    mnuApri = mnuFile->addAction(QStringLiteral("&Apri"));
    mnuApri->setObjectName(QStringLiteral("mnuApri"));
    mnuEsci = mnuFile->addAction(QStringLiteral("&Esci"));
    mnuEsci->setObjectName(QStringLiteral("mnuEsci"));
    mnuInfo = menuBar()->addAction(QStringLiteral("&Info..."));
    mnuInfo->setObjectName(QStringLiteral("mnuInfo"));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setMinimumSize(0, 0);
    setCentralWidget(client);

    Frame1 = makeFrame(client, "Frame1", QStringLiteral("Domanda:"), twips(15, 15, 4410, 7890));
    lblVelmo = makeLabel(Frame1, "lblVelmo", QString(), twips(150, 300, 4080, 1890), true, true,
                         kLightYellow);
    const QRect optionPlaces[5] = {twips(420, 2460, 3500, 735), twips(420, 3255, 3500, 735),
                                   twips(435, 4050, 3500, 735), twips(420, 4845, 3500, 735),
                                   twips(420, 5640, 3500, 735)};
    m_options = new QButtonGroup(this);
    for (int i = 1; i <= 5; ++i) {
        auto* option = new OptionButton(Frame1);
        option->setObjectName(QStringLiteral("Option%1").arg(i));
        option->setFont(verdana12());
        option->captionLabel()->setFont(verdana12());
        option->setGeometry(optionPlaces[i - 1]);
        option->setCaption(i == 5 ? QString() : QStringLiteral(" "));
        m_options->addButton(option, i);
        Option[i] = option;
    }
    Command1 = makeButton(Frame1, "Command1", QStringLiteral("&Apri un nuovo quiz"),
                          twips(1080, 7080, 2300, 600), kLightCyan);
    cmdNewVelmo = makeButton(Frame1, "cmdNewVelmo", QStringLiteral("&Nuova domanda"),
                             twips(1065, 7080, 2300, 600), kLightYellow);
    cmdOK = makeButton(Frame1, "cmdOK", QStringLiteral("C&onferma la risposta"),
                       twips(1080, 7080, 2300, 600), kLightCyan);
    cmdOK->hide();

    Frame2 = makeFrame(client, "Frame2", QStringLiteral("Correzione:"), twips(4440, 15, 4635, 1635));
    txtAnswer = makeLabel(Frame2, "txtAnswer", QString(), twips(165, 300, 4335, 1200), true, true,
                          kLightCyan);

    Frame3 = makeFrame(client, "Frame3", QString(), twips(9090, 15, 2790, 1635));
    Label1 = makeLabel(Frame3, "Label1", QStringLiteral("Risposte esatte :"),
                       twips(150, 315, 1110, 615), false, false);
    Label2 = makeLabel(Frame3, "Label2", QStringLiteral("Risposte errate :"),
                       twips(1515, 300, 1110, 615), false, false);
    Text1 = makeLabel(Frame3, "Text1", QString(), twips(300, 1125, 825, 330), true, true,
                      kLightGreen);
    Text2 = makeLabel(Frame3, "Text2", QString(), twips(1680, 1125, 825, 330), true, true,
                      kLightRed);

    lblTime = makeLabel(client, "lblTime", QString(), twips(4620, 1755, 4230, 330), false, false);
    lblTime->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Frame4 = makeFrame(client, "Frame4", QStringLiteral("Immagini:"), twips(4440, 2190, 7440, 5715));
    Picture1 = new QLabel(Frame4);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(kPicture1Geometry);
    Picture1->setPixmap(QPixmap(QString::fromLatin1(kVelmoStartPicturePath)));
    Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    for (QWidget* w : {static_cast<QWidget*>(Command1), static_cast<QWidget*>(cmdNewVelmo),
                       static_cast<QWidget*>(cmdOK)})
        w->installEventFilter(this);
    for (int i = 1; i <= 5; ++i)
        Option[i]->installEventFilter(this);

    // Keyboard order of the controls that take the focus.
    setTabOrder(Command1, cmdOK);
    setTabOrder(cmdOK, cmdNewVelmo);
    setTabOrder(cmdNewVelmo, Option[2]);
    setTabOrder(Option[2], Option[3]);
    setTabOrder(Option[3], Option[1]);
    setTabOrder(Option[1], Option[5]);
    setTabOrder(Option[5], Option[4]);

    resize(792, 554 + menuBar()->sizeHint().height());
    Command1->setFocus();
}

void Form1::Form_Load()
{
    // Centred horizontally, the top edge 225 twips below the top of the screen, on the part
    // of the screen that panels leave free and never beyond it.
    if (const QScreen* shownOn = screen())
        move(windowPlace(shownOn->availableGeometry(), frameGeometry().size(), qRound(225 / 15.0)));
    m_timer1.setInterval(1000);
    m_player.Form_Load();
}

QWidget* Form1::widget(Control control) const
{
    switch (control) {
    case Control::Frame1: return Frame1;
    case Control::lblVelmo: return lblVelmo;
    case Control::Option1: return Option[1];
    case Control::Option2: return Option[2];
    case Control::Option3: return Option[3];
    case Control::Option4: return Option[4];
    case Control::Option5: return Option[5];
    case Control::Command1: return Command1;
    case Control::cmdNewVelmo: return cmdNewVelmo;
    case Control::cmdOK: return cmdOK;
    case Control::Frame2: return Frame2;
    case Control::txtAnswer: return txtAnswer;
    case Control::Frame3: return Frame3;
    case Control::Label1: return Label1;
    case Control::Label2: return Label2;
    case Control::Text1: return Text1;
    case Control::Text2: return Text2;
    case Control::lblTime: return lblTime;
    case Control::Frame4: return Frame4;
    case Control::Picture1: return Picture1;
    }
    return nullptr;
}

void Form1::setCaption(Control control, const QString& text)
{
    QWidget* w = widget(control);
    if (auto* label = qobject_cast<CaptionLabel*>(w))
        label->setCaption(text);
    else if (auto* option = qobject_cast<OptionButton*>(w))
        option->setCaption(text);
    else if (auto* button = qobject_cast<QPushButton*>(w))
        button->setText(text);
    else if (auto* frame = qobject_cast<QGroupBox*>(w))
        frame->setTitle(text);
}

QString Form1::caption(Control control) const
{
    QWidget* w = widget(control);
    if (auto* label = qobject_cast<CaptionLabel*>(w))
        return label->caption();
    if (auto* option = qobject_cast<OptionButton*>(w))
        return option->caption();
    if (auto* button = qobject_cast<QPushButton*>(w))
        return button->text();
    if (auto* frame = qobject_cast<QGroupBox*>(w))
        return frame->title();
    return QString();
}

void Form1::setVisible(Control control, bool visible)
{
    widget(control)->setVisible(visible);
}

void Form1::setEnabled(Control control, bool enabled)
{
    widget(control)->setEnabled(enabled);
}

void Form1::setChecked(Control control, bool checked)
{
    auto* option = qobject_cast<OptionButton*>(widget(control));
    if (!option)
        return;
    // Unchecking one option of an exclusive group needs the group opened for a moment.
    m_options->setExclusive(false);
    option->setChecked(checked);
    m_options->setExclusive(true);
}

void Form1::setFocus(Control control)
{
    widget(control)->setFocus(Qt::OtherFocusReason);
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (watched == cmdOK && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        stepToAnswer(cmdOK, key->key() == Qt::Key_Up ? -1 : 1);
        return true;
    }
    if (auto* button = qobject_cast<QPushButton*>(watched)) {
        // Enter presses the focused button, as Space does; holding it down presses it once.
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return false;
        if (!key->isAutoRepeat())
            button->click();
        return true;
    }
    if (auto* option = qobject_cast<OptionButton*>(watched)) {
        // Left and Right act as Up and Down: Option3 stands a pixel to the right of the other
        // answers, and Qt's own moves by place would jump over or back to it.
        switch (key->key()) {
        case Qt::Key_Up:
        case Qt::Key_Left:
            stepToAnswer(option, -1);
            return true;
        case Qt::Key_Down:
        case Qt::Key_Right:
            stepToAnswer(option, 1);
            return true;
        default:
            break;
        }
    }
    return false;
}

void Form1::stepToAnswer(QWidget* from, int step)
{
    std::vector<OptionButton*> shown;
    for (int i = 1; i <= 5; ++i) {
        if (Option[i]->isVisibleTo(this) && Option[i]->isEnabled())
            shown.push_back(Option[i]);
    }
    std::sort(shown.begin(), shown.end(), [](const QWidget* a, const QWidget* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    qsizetype index = step > 0 ? 0 : qsizetype(shown.size()) - 1;
    if (from != cmdOK) {
        const auto at = std::find(shown.begin(), shown.end(), from);
        if (at == shown.end())
            return;
        index = (at - shown.begin()) + step;
    }
    if (index < 0 || index >= qsizetype(shown.size()))
        return;
    OptionButton* target = shown[size_t(index)];
    target->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    target->click();
}

bool Form1::loadPicture(const QString& path)
{
    if (path.isEmpty()) {
        Picture1->setPixmap(QPixmap());
        return true;
    }
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    Picture1->setPixmap(QPixmap::fromImage(image));
    Picture1->resize(image.size());
    return true;
}

QSize Form1::pictureSize() const
{
    return Picture1->size();
}

QSize Form1::frame4Size() const
{
    return Frame4->size();
}

void Form1::movePicture(QPoint topLeft)
{
    Picture1->move(topLeft);
}

void Form1::setTimerEnabled(bool enabled)
{
    // Starting a running timer restarts its interval, so a wait's first tick is a second away.
    if (enabled)
        m_timer1.start();
    else
        m_timer1.stop();
}

QPoint Form1::picturePlace() const
{
    return kPicture1Geometry.topLeft();
}

bool Form1::timerEnabled() const
{
    return m_timer1.isActive();
}

void Form1::messageBox(const QString& text, MessageIcon icon)
{
    if (m_messageBoxHandler) {
        m_messageBoxHandler(text);
        return;
    }
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                    QuizPlayer::kTitle, text, QMessageBox::Ok, this);
    box.exec();
    // Without a window manager nobody gives the focus back; access keys need it.
    activateWindow();
}

std::optional<QString> Form1::chooseFile(const QString& filters, int selectedFilter,
                                         const QString& lastFileName)
{
    if (m_fileChooser)
        return m_fileChooser(lastFileName);
    std::unique_ptr<QFileDialog> dialog(makeFileDialog(filters, selectedFilter, lastFileName));
    const bool accepted = dialog->exec() == QDialog::Accepted;
    activateWindow();
    if (!accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
}

QFileDialog* Form1::makeFileDialog(const QString& filters, int selectedFilter,
                                   const QString& lastFileName)
{
    auto* dialog = new QFileDialog(this);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList names = dialogFilters(filters);
    dialog->setNameFilters(names);
    if (selectedFilter >= 1 && selectedFilter <= names.size())
        dialog->selectNameFilter(names.at(selectedFilter - 1));
    if (!lastFileName.isEmpty())
        dialog->selectFile(lastFileName);
    return dialog;
}

double Form1::now() const
{
    return double(m_clock.nsecsElapsed()) / 1e9;
}

void Form1::pumpEvents(double deadline)
{
    const double remaining = deadline - now();
    if (remaining > 0) {
        // Sleep until an event arrives; the wake-up timer bounds the sleep by the deadline.
        QTimer wake;
        wake.setSingleShot(true);
        wake.setTimerType(Qt::PreciseTimer);
        if (std::isfinite(remaining))
            wake.start(int(std::min(std::ceil(remaining * 1000.0), 86400000.0)));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Form1::mnuApri_Click()
{
    m_player.mnuApri_Click();
}

void Form1::mnuEsci_Click()
{
    m_player.mnuEsci_Click();
    m_ended = true;
    m_timer1.stop();
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

void Form1::mnuInfo_Click()
{
    m_aboutBox.show(this);
}

void Form1::closeEvent(QCloseEvent* event)
{
    if (!m_ended) {
        m_player.windowClosed();
        m_timer1.stop();
        // An open about box keeps the program running until it is closed too.
        if (frmAbout* box = m_aboutBox.box()) {
            QApplication::setQuitOnLastWindowClosed(false);
            connect(box, &QObject::destroyed, qApp, &QCoreApplication::quit);
        }
    }
    event->accept();
}
