#pragma once

#include "quiz/QuizScreen.h"

#include <QString>

#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

// The modal dialogs of the main window: the message boxes and the file-open dialog. Tests put
// answers in place of each, so a window can be played without anything blocking.
class Dialogs
{
public:
    explicit Dialogs(QWidget& window) : m_window(window) {}

    // Answers the file dialog in its place: the chosen name, nullopt = cancel.
    using FileChooser = std::function<std::optional<QString>(const QString& lastFileName)>;
    void setFileChooser(FileChooser chooser) { m_fileChooser = std::move(chooser); }
    // Takes the text of each message box in its place.
    void setMessageBoxHandler(std::function<void(const QString&)> handler)
    {
        m_messageBoxHandler = std::move(handler);
    }

    // QuizScreen::messageBox and QuizScreen::chooseFile, over the window.
    void messageBox(const QString& text, MessageIcon icon);
    std::optional<QString> chooseFile(const QString& filters, int selectedFilter,
                                      const QString& lastFileName);

    // The file-open dialog as chooseFile shows it; the caller owns it.
    QFileDialog* makeFileDialog(const QString& filters, int selectedFilter,
                                const QString& lastFileName);

private:
    QWidget& m_window;
    FileChooser m_fileChooser;
    std::function<void(const QString&)> m_messageBoxHandler;
};
