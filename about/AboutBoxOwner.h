#pragma once

#include <QPointer>

class QWidget;
class RegistryApi;
class SysInfoHost;
class frmAbout;

// Keeps the program's one about box for the main window's Info command.
class AboutBoxOwner
{
public:
    // registry and host are handed to every box created; null means the system's own.
    explicit AboutBoxOwner(RegistryApi* registry = nullptr, SysInfoHost* host = nullptr)
        : m_registry(registry), m_host(host)
    {
    }

    // Shows the about box without blocking mainWindow: creates it (running its Form_Load) when
    // none is open, else brings the open one to the front. Closing the box destroys it.
    void show(QWidget* mainWindow);
    // The open about box, or nullptr when there is none.
    frmAbout* box() const;

private:
    RegistryApi* m_registry;
    SysInfoHost* m_host;
    QPointer<frmAbout> m_box;
};
