/*
 * Runs the designer window as an application-modal dialog inside a local event loop, then returns
 * the window's saved path once it emits closed.
 */
#include "designer/TemplateDesigner.h"

#include "designer/DesignerWindow.h"

#include <QEventLoop>
#include <QMessageBox>

QString designTemplate(QWidget *parent, const DesignerSession &session)
{
    DesignerWindow window(session, parent);
    window.setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(&window, &DesignerWindow::closed, &loop, &QEventLoop::quit);
    window.show();
    if (!window.loadError().isEmpty()) {
        QMessageBox::warning(&window, window.windowTitle(),
                             window.loadError() +
                                 QStringLiteral("\n\nDer Designer zeigt eine leere Vorlage; die Datei bleibt "
                                                "unverändert, gespeichert wird unter einem neuen Namen."));
    }
    // Blocks until closed quits the loop; the window lives on this stack frame, so its saved path
    // must be read before returning.
    loop.exec();
    return window.savedPath();
}
