#pragma once

// What the window tests share: a fresh main window shown for each test function, its
// controls by name, its screen and dialogs, a drop onto it, and the small quizzes they open.

#include "app/Form1.h"
#include "tests/support/FakeScreen.h"
#include "tests/support/RecordQuiz.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QObject>
#include <QTest>
#include <QWidget>

// A test class derives from this and calls showWindow() in its init() and closeWindow() in
// its cleanup().
class WindowTest : public QObject
{
protected:
    void showWindow()
    {
        m_form = new Form1(m_sound);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form));
    }

    void closeWindow()
    {
        delete m_form;
        m_form = nullptr;
    }

    QWidget* child(const char* name) const
    {
        return m_form->findChild<QWidget*>(QLatin1String(name));
    }

    // Drags `data` onto the window's picture frame and drops it there, as the desktop does;
    // true when the window took the drop.
    bool drop(const QMimeData& data)
    {
        const QPoint at = child("Frame4")->mapTo(m_form, QPoint(100, 100));
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_form, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_form, &dropped);
        return dropped.isAccepted();
    }

    WidgetScreen& screen() const { return m_form->quizScreen(); }
    Dialogs& dialogs() const { return m_form->dialogs(); }

    FakeSound m_sound;
    Form1* m_form = nullptr;
};

// A line-format quiz of two questions, "Uno?" and "Due?", each answered right by "si".
inline const QByteArray kTwoQuestions =
    "Uno?\r\n\r\nsi\r\nno\r\n#1\r\nDue?\r\n\r\nsi\r\nno\r\n#2\r\n";

// A record-format quiz whose one question waits 30 seconds for its answer.
inline QByteArray timedRecordQuiz()
{
    RecordText record;
    record.answerTimed = "Y";
    record.answerTime = "  30";
    record.answers = QStringList{"Uno", "Due"};
    record.question = "Quanto fa 1+1?";
    record.rightAnswer = "2";
    return recordQuiz({{"1", record.text()}});
}
