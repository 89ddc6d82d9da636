#pragma once

#include "about/Registry.h"
#include "about/SysInfo.h"

#include <QColor>
#include <QDialog>
#include <QLine>

#include <array>
#include <memory>

class QLabel;
class QPushButton;

// The about box: program icon, title, version, credits, and a button that starts the system's
// information tool. A fixed dialog of 382 x 251 pixels whose client area stands at 156,129 on
// the screen of its parent. It does not delete itself; AboutBoxOwner decides its lifetime.
class frmAbout : public QDialog
{
    Q_OBJECT

public:
    // One element of the etched rule Line1, in pixels of the client area.
    struct LineElement
    {
        QLine line;
        QColor colour;
        int width;
    };

    // registry and host are for tests; null means the system's own, owned by the box.
    explicit frmAbout(QWidget* parent = nullptr, RegistryApi* registry = nullptr,
                      SysInfoHost* host = nullptr);
    ~frmAbout() override;

    // Line1: element 0 white, 2 px; element 1 grey, 1 px, drawn over it.
    const std::array<LineElement, 2>& Line1() const { return m_Line1; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void cmdOK_Click();
    void cmdSysInfo_Click();
    void StartSysInfo();

    QLabel* picIcon;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;
    std::array<LineElement, 2> m_Line1;

    std::unique_ptr<RegistryApi> m_ownRegistry;
    std::unique_ptr<SysInfoHost> m_ownHost;
    RegistryApi* m_registry;
    SysInfoHost* m_host;
};
