/*
 * Builds an empty template holding one page named Page1.
 */
#include "report/ReportTemplate.h"

ReportTemplate ReportTemplate::blank()
{
    ReportTemplate t;
    ReportPage page;
    page.name = QStringLiteral("Page1");
    t.pages.append(page);
    return t;
}
