#include "about/AboutBoxOwner.h"

#include "about/frmAbout.h"

void AboutBoxOwner::show(QWidget* mainWindow)
{
    if (frmAbout* open = box()) {
        open->raise();
        open->activateWindow();
        return;
    }
    // A closed box waits for its deferred deletion; it is never shown again.
    m_box = new frmAbout(mainWindow, m_registry, m_host);
    m_box->setAttribute(Qt::WA_DeleteOnClose);
    m_box->show();
}

frmAbout* AboutBoxOwner::box() const
{
    return m_box && m_box->isVisible() ? m_box.data() : nullptr;
}
