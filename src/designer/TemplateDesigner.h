#pragma once

#include "report/model/ReportResult.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class ReportDataSet;

// What the designer is opened on: one template file and the sample data shown while editing.
struct DesignerSession
{
    // The template to open and save; a path whose file does not exist (or an empty one) opens an
    // empty report, saved there (or asked for) on the first save.
    QString templatePath;
    // Folder offered by "Speichern unter…" when the template has no path yet.
    QString templateFolder;
    // Sample data, owned by the caller and alive while the designer is open. All of them feed the
    // preview; only enabled ones are offered in the field tree.
    QList<ReportDataSet *> dataSets;
    // Printers offered by "Drucken…" (the system's list) and the one chosen first.
    std::function<QStringList()> printerSource;
    QString defaultPrinter;
    ReportProtocolSink protocol;
    // Opens the designer's help page (F1); without it the designer offers no help.
    std::function<void()> openHelp;
};

// Opens the designer as a modal window on `session` and returns when the operator closes it.
// The result is the path the template was last saved to, empty when it was not saved.
QString designTemplate(QWidget *parent, const DesignerSession &session);
