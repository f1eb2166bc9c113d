#pragma once

#include "designer/TemplateDesigner.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class Service;

// Opens the template designer from the form-settings page on the template chosen for a kind, with
// one real row of the database as sample data (see DesignerSampleData): kind 7 for labels (the
// QR-code templates share their folder), kind 6 for inspection slips.
//
// The designer is modal, and the polling timer goes on meanwhile. Jobs that print then use report
// objects and queries of their own and read the template from its file, so they print what was
// last saved, never the designer's unsaved state.
class DesignerLauncher
{
public:
    // Opens the designer and returns when it was closed (see designTemplate).
    using Opener = std::function<QString(QWidget *parent, const DesignerSession &session)>;

    struct Request
    {
        int kind = 0;
        // The text of the kind's template list, and whether it is one of the list's entries.
        QString formText;
        bool formIsEntry = false;
        // "Drucken…" in the designer: the system's printers, and the kind's printer on the page.
        std::function<QStringList()> printerSource;
        QString printer;
        QWidget *parent = nullptr;
    };

    explicit DesignerLauncher(Service &service);

    void setOpener(Opener opener) { m_opener = std::move(opener); }

    // Reads the sample data, then opens the designer on the request's template. Returns whether
    // the designer was opened; a failing statement has been shown by the gateway and passes on as
    // SilentAbort (the designer stays closed).
    bool open(const Request &request);

    // The template a request opens: for labels the kind folder and the list's text, typed or
    // chosen (no text: none, an empty report); for inspection slips only a chosen entry, else
    // the template the inspection-slip designer had open last in this run (none at first).
    QString templatePath(const Request &request) const;

    static QString noConnectionText();

private:
    Service &m_service;
    Opener m_opener;
    QString m_lastInspectionSlipTemplate;
};
