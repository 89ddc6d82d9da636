#include "app/Form1.h"

#include "about/frmAbout.h"
#include "app/CaptionControls.h"
#include "app/WindowPlace.h"
#include "resources/VelmoResources.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyleHints>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const QString kWindowTitle = QStringLiteral("VELMO  2002 - gli autori di VELMO");

} // namespace

Form1::Form1(SoundControl& sound, QWidget* parent, Form1Use use)
    : QMainWindow(parent), m_use(use), m_screen(*this, layOutForm1(*this)),
      m_controls(m_screen.layout()), m_player(m_screen, sound)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kWindowTitle);
    setWindowIcon(velmoIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    buildMenu();
    resize(792, 554 + menuBar()->sizeHint().height());
    setAcceptDrops(m_use == Form1Use::Program);
    for (QPushButton* button : {m_controls.Command1, m_controls.cmdNewVelmo, m_controls.cmdOK})
        button->installEventFilter(this);
    for (int i = 1; i <= 5; ++i)
        m_controls.Option[i]->installEventFilter(this);
    connectHandlers();
    Form_Load();
    // A try-out plays the quiz it is given and never asks for a file.
    if (m_use == Form1Use::TryOut)
        m_screen.setVisible(Control::Command1, false);
}

Form1::~Form1() = default;

void Form1::buildMenu()
{
    auto* mnuFile = menuBar()->addMenu(QStringLiteral("&File"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    if (m_use == Form1Use::Program) {
        mnuApri = mnuFile->addAction(QStringLiteral("&Apri"));
        mnuApri->setObjectName(QStringLiteral("mnuApri"));
    }
    mnuEsci = mnuFile->addAction(QStringLiteral("&Esci"));
    mnuEsci->setObjectName(QStringLiteral("mnuEsci"));
    mnuInfo = menuBar()->addAction(QStringLiteral("&Info..."));
    mnuInfo->setObjectName(QStringLiteral("mnuInfo"));
}

void Form1::connectHandlers()
{
    QuizPlayer& p = m_player;
    connect(&m_screen.timer1(), &QTimer::timeout, this, [&p] { p.Timer1_Timer(); });
    connect(m_controls.options, &QButtonGroup::idClicked, this,
            [&p](int id) { p.Option_Click(id); });
    if (m_use == Form1Use::Program)
        connect(m_controls.Command1, &QPushButton::clicked, this, [&p] { p.Command1_Click(); });
    connect(m_controls.cmdNewVelmo, &QPushButton::clicked, this, [&p] { p.cmdNewVelmo_Click(); });
    connect(m_controls.cmdOK, &QPushButton::clicked, this, &Form1::confirmClicked);
    if (mnuApri)
        connect(mnuApri, &QAction::triggered, this, &Form1::mnuApri_Click);
    connect(mnuEsci, &QAction::triggered, this, &Form1::mnuEsci_Click);
    connect(mnuInfo, &QAction::triggered, this, &Form1::mnuInfo_Click);
}

void Form1::setTimeFactor(double factor)
{
    m_player.setTimeFactor(factor);
    if (factor == 1.0) {
        setWindowTitle(kWindowTitle);
        return;
    }
    // Written as the factor was given, with the decimal comma: "tempo ×1,5".
    const QString shown = QString::number(factor, 'g', 6).replace(u'.', u',');
    setWindowTitle(kWindowTitle + QStringLiteral(" (tempo ×%1)").arg(shown));
}

namespace {

// A press of a push button by mouse or key, as the button takes it.
bool pressesButton(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
    case QEvent::KeyPress: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        return !key->isAutoRepeat() && (key->key() == Qt::Key_Return ||
                                        key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space);
    }
    default:
        return false;
    }
}

} // namespace

void Form1::notePressOfConfirm(const QInputEvent& press)
{
    if (press.timestamp() != 0)
        m_confirmPressedAt = press.timestamp();
    else
        m_confirmPressedAt.reset();
}

bool Form1::isSecondPressOfConfirm(const QInputEvent& press) const
{
    if (!m_confirmPressedAt || press.timestamp() == 0 || press.timestamp() < *m_confirmPressedAt)
        return false;
    const quint64 interval = quint64(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    return press.timestamp() - *m_confirmPressedAt < interval;
}

void Form1::confirmClicked()
{
    m_player.cmdOK_Click();
    // Only a Confirm that judged the answer put "Nuova domanda" in its place.
    if (!m_controls.cmdNewVelmo->isVisible())
        m_confirmPressedAt.reset();
}

void Form1::Form_Load()
{
    // Centred horizontally, the top edge 225 twips below the top of the screen, on the part
    // of the screen that panels leave free and never beyond it.
    if (const QScreen* shownOn = screen())
        move(windowPlace(shownOn->availableGeometry(), frameGeometry().size(), qRound(225 / 15.0)));
    m_player.Form_Load();
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (pressesButton(event)) {
        const auto& press = *static_cast<const QInputEvent*>(event);
        if (watched == m_controls.cmdOK)
            notePressOfConfirm(press);
        else if (watched == m_controls.cmdNewVelmo && isSecondPressOfConfirm(press))
            return true;
        else if (watched == m_controls.cmdNewVelmo)
            m_confirmPressedAt.reset();
    }
    if (event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (watched == m_controls.cmdOK && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        stepToAnswer(m_controls.cmdOK, key->key() == Qt::Key_Up ? -1 : 1);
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
        if (m_controls.Option[i]->isVisibleTo(this) && m_controls.Option[i]->isEnabled())
            shown.push_back(m_controls.Option[i]);
    }
    std::sort(shown.begin(), shown.end(), [](const QWidget* a, const QWidget* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    qsizetype index = step > 0 ? 0 : qsizetype(shown.size()) - 1;
    if (from != m_controls.cmdOK) {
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

void Form1::mnuApri_Click()
{
    if (m_use == Form1Use::Program)
        m_player.mnuApri_Click();
}

void Form1::openAtStart(const QString& fileName)
{
    // From the event loop, so that the window is on screen behind any message and a timed
    // first question runs its wait as it does after File > Apri.
    QTimer::singleShot(0, this, [this, fileName] {
        if (!m_player.isEnding())
            m_player.openAtStart(fileName);
    });
}

void Form1::playAtStart(const QByteArray& bytes, const QString& fileName)
{
    // From the event loop, as a quiz given at start is opened.
    QTimer::singleShot(0, this, [this, bytes, fileName] {
        if (!m_player.isEnding())
            m_player.playQuizBytes(bytes, fileName);
    });
}

namespace {

// The local files among the dragged things, in their order.
QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    if (!data)
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

} // namespace

bool Form1::takesDrops() const
{
    return m_use == Form1Use::Program && !m_player.isEnding() && !QApplication::activeModalWidget();
}

void Form1::dragEnterEvent(QDragEnterEvent* event)
{
    if (takesDrops() && !localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void Form1::dragMoveEvent(QDragMoveEvent* event)
{
    if (takesDrops() && !localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void Form1::dropEvent(QDropEvent* event)
{
    const QStringList files = localFiles(event->mimeData());
    if (!takesDrops() || files.isEmpty())
        return;
    event->acceptProposedAction();
    // Opened once the drop is over: the program the files came from is not kept waiting
    // through the first question and its timed wait.
    QTimer::singleShot(0, this, [this, files] { openDropped(files); });
}

void Form1::openDropped(const QStringList& files)
{
    if (m_player.isEnding())
        return;
    if (files.size() > 1) {
        m_screen.messageBox(QStringLiteral("Si gioca un quiz alla volta: dei file trascinati si "
                                           "apre solo il primo, «%1».")
                                .arg(quizFileName(files.constFirst())),
                            MessageIcon::None);
    }
    m_player.openChosenFile(files.constFirst());
}

void Form1::mnuEsci_Click()
{
    if (m_use == Form1Use::TryOut) {
        close();
        return;
    }
    m_player.mnuEsci_Click();
    m_ended = true;
    m_screen.setTimerEnabled(false);
    emit ended();
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

void Form1::mnuInfo_Click()
{
    m_aboutBox.show(this);
}

void Form1::endWindow()
{
    m_player.windowClosed();
    m_ended = true;
    m_screen.setTimerEnabled(false);
    if (m_use == Form1Use::TryOut) {
        if (frmAbout* box = m_aboutBox.box())
            box->close();
    }
    emit ended();
}

void Form1::closeEvent(QCloseEvent* event)
{
    if (!m_ended) {
        // An open about box keeps the player program running until it is closed too.
        frmAbout* box = m_use == Form1Use::Program ? m_aboutBox.box() : nullptr;
        endWindow();
        if (box) {
            QApplication::setQuitOnLastWindowClosed(false);
            connect(box, &QObject::destroyed, qApp, &QCoreApplication::quit);
        }
    }
    event->accept();
}
