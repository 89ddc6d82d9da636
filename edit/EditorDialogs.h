#pragma once

#include "quiz/QuizDocument.h"

#include <QMessageBox>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The editor's name: the title of its window and of its messages.
QString editorTitle();

// The modal questions the editor asks. Each is a function the tests put an answer in place of,
// so that a window can be driven without anything blocking.
struct EditorDialogs
{
    enum class Unsaved { Save, Discard, Cancel };

    explicit EditorDialogs(QWidget& window);

    // "Salva / Non salvare / Annulla" before unsaved changes are thrown away.
    std::function<Unsaved(const QString& fileName)> askUnsaved;
    // A quiz file to open; nullopt when cancelled.
    std::function<std::optional<QString>()> chooseOpen;
    // The name to save as, starting from `current`; nullopt when cancelled.
    std::function<std::optional<QString>(const QString& current)> chooseSave;
    // The format of a new quiz; nullopt when cancelled.
    std::function<std::optional<QuizFormat>()> chooseFormat;
    // The quiz file changed on disk while there are unsaved changes: true to read it again and
    // throw the changes away.
    std::function<bool(const QString& fileName)> askReload;
    // A message the user reads and closes.
    std::function<void(const QString& text)> message;
};

// A question with two buttons in the editor's title: true when `yes` was pressed. `yes` is the
// default button unless `yesIsDefault` is false; Escape and the close box always answer no.
bool askTwoWays(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                const QString& informative, const QString& yes, const QString& no,
                bool yesIsDefault = true);
