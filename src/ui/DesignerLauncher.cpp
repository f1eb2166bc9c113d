/*
 * Prepares a DesignerSession for a template kind and hands it to a replaceable opener, by default
 * designTemplate. open reads one row of sample data, picks the template through templatePath and
 * wires help and protocol callbacks to the service; after the designer closes it clears the
 * template cache and, for inspection slips, remembers the template for the next opening.
 */
#include "ui/DesignerLauncher.h"

#include "jobs/JobKind.h"
#include "reportjobs/DesignerSampleData.h"
#include "reportjobs/FormFolders.h"
#include "reportjobs/TemplateCache.h"
#include "service/Service.h"
#include "sql/SqlGateway.h"
#include "update/HelpPages.h"

#include <QCoreApplication>

namespace {

// The default opener; setOpener replaces it with any function of the same signature.
QString openDesigner(QWidget *parent, const DesignerSession &session)
{
    return designTemplate(parent, session);
}

} // namespace

DesignerLauncher::DesignerLauncher(Service &service) : m_service(service), m_opener(openDesigner) {}

QString DesignerLauncher::noConnectionText()
{
    return QStringLiteral("Der Designer braucht die Verbindung zur Datenbank; sie besteht noch nicht.");
}

QString DesignerLauncher::templatePath(const Request &request) const
{
    const QString &formPath = m_service.config().formPath;
    if (request.kind == JobKind::InspectionSlip) {
        if (request.formIsEntry && !request.formText.isEmpty())
            return FormFolders::templatePath(formPath, request.kind, request.formText);
        // An inspection slip with a typed name or no text falls back to the template remembered
        // from the last opening, none before the first.
        return m_lastInspectionSlipTemplate;
    }
    // A typed name that is not in the folder opens an empty report, saved under that name.
    if (request.formText.isEmpty())
        return QString();
    return FormFolders::templatePath(formPath, request.kind, request.formText);
}

bool DesignerLauncher::open(const Request &request)
{
    SqlGateway *gateway = m_service.gateway();
    // Without a gateway the operator gets a warning, and nothing is read or opened.
    if (!gateway) {
        m_service.dialogs().notice(MessageKind::Warning, noConnectionText());
        return false;
    }
    const DesignerSampleData sample =
        DesignerSampleData::read(*gateway, request.kind, m_service.operatorSettings().topGroupColumn());

    DesignerSession session;
    session.templatePath = templatePath(request);
    session.templateFolder = FormFolders::folder(m_service.config().formPath, request.kind);
    session.dataSets = sample.dataSets();
    session.printerSource = request.printerSource;
    session.defaultPrinter = request.printer;
    Service &service = m_service;
    session.openHelp = [&service] {
        HelpPages::open(HelpPages::address(HelpPages::configuredBase(service.config().iniPath),
                                           HelpPages::shippedFolder(QCoreApplication::applicationDirPath()),
                                           HelpPages::title(HelpPages::Page::Designer)));
    };
    session.protocol = [&service](const QString &line) {
        if (service.operatorSettings().protocolEnabled)
            service.protocol().addLine(line);
    };

    // With no opener set, the call counts as opened with nothing saved.
    const QString saved = m_opener ? m_opener(request.parent, session) : QString();
    // Jobs know a template by its file's size and modification time; a save of the same size
    // within the time stamp's resolution (seconds on some network shares) would go unnoticed.
    TemplateCache::clear();
    if (request.kind == JobKind::InspectionSlip)
        m_lastInspectionSlipTemplate = saved.isEmpty() ? session.templatePath : saved;
    return true;
}
