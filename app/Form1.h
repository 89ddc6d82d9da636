#pragma once

#include "AboutBoxOwner.h"
#include "QuizPlayer.h"
#include "QuizScreen.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTimer>

#include <functional>
#include <map>
#include <optional>

class QAction;
class QButtonGroup;
class QFileDialog;
class QGroupBox;
class QLabel;
class QPushButton;
class CaptionLabel;
class OptionButton;

// The whole program speaks Italian, Qt's own dialogs included, whatever the user's locale:
// installs Qt's Italian translation in the application. False when it is not installed.
bool installItalianTranslation();

// The main window: the fixed layout of the quiz player, shown through QuizScreen. Its
// handlers forward to the QuizPlayer it owns.
class Form1 : public QMainWindow, public QuizScreen
{
    Q_OBJECT
public:
    explicit Form1(SoundControl& sound, QWidget* parent = nullptr);
    ~Form1() override;

    QuizPlayer& player() { return m_player; }

    // Test seams: replacements for the file dialog (returns the chosen name, nullopt = cancel)
    // and for modal message boxes, so widget tests can play without blocking.
    using FileChooser = std::function<std::optional<QString>(const QString& lastFileName)>;
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
    void setMessageBoxHandler(std::function<void(const QString&)> handler)
    {
        m_messageBoxHandler = std::move(handler);
    }
    AboutBoxOwner& aboutBox() { return m_aboutBox; }

    // QuizScreen
    void setCaption(Control control, const QString& text) override;
    QString caption(Control control) const override;
    void setVisible(Control control, bool visible) override;
    void setEnabled(Control control, bool enabled) override;
    void setChecked(Control control, bool checked) override;
    void setFocus(Control control) override;
    bool loadPicture(const QString& path) override;
    QSize pictureSize() const override;
    QSize frame4Size() const override;
    void movePicture(QPoint topLeft) override;
    QPoint picturePlace() const override;
    void setTimerEnabled(bool enabled) override;
    bool timerEnabled() const override;
    void messageBox(const QString& text, MessageIcon icon) override;
    std::optional<QString> chooseFile(const QString& filters, int selectedFilter,
                                      const QString& lastFileName) override;
    double now() const override;
    void pumpEvents(double deadline) override;

    using QMainWindow::setEnabled;
    using QMainWindow::setFocus;
    using QMainWindow::setVisible;

    // The file-open dialog as chooseFile shows it.
    QFileDialog* makeFileDialog(const QString& filters, int selectedFilter,
                                const QString& lastFileName);

    void mnuApri_Click();
    void mnuEsci_Click();
    void mnuInfo_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Enter on the push buttons, the arrow keys on the answers.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    // Moves the focus from an answer to the shown answer `step` places below (above when
    // negative) in screen order and checks it; at the first or last shown answer nothing moves.
    // From Confirm, below the answers, Down reaches the first answer and Up the last.
    void stepToAnswer(QWidget* from, int step);
    void Form_Load();
    QWidget* widget(Control control) const;

    QuizPlayer m_player;
    AboutBoxOwner m_aboutBox;
    QElapsedTimer m_clock;
    QTimer m_timer1;

    QGroupBox* Frame1 = nullptr;
    CaptionLabel* lblVelmo = nullptr;
    OptionButton* Option[6] = {};
    QPushButton* Command1 = nullptr;
    QPushButton* cmdNewVelmo = nullptr;
    QPushButton* cmdOK = nullptr;
    QGroupBox* Frame2 = nullptr;
    CaptionLabel* txtAnswer = nullptr;
    QGroupBox* Frame3 = nullptr;
    CaptionLabel* Label1 = nullptr;
    CaptionLabel* Label2 = nullptr;
    CaptionLabel* Text1 = nullptr;
    CaptionLabel* Text2 = nullptr;
    CaptionLabel* lblTime = nullptr;
    QGroupBox* Frame4 = nullptr;
    QLabel* Picture1 = nullptr;
    QButtonGroup* m_options = nullptr;
    QAction* mnuApri = nullptr;
    QAction* mnuEsci = nullptr;
    QAction* mnuInfo = nullptr;

    FileChooser m_fileChooser;
    std::function<void(const QString&)> m_messageBoxHandler;
    bool m_ended = false;
};
