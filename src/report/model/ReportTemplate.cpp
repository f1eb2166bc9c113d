/*
 * Builds the starting template: version 6.0 and one default page named Page1.
 */
#include "report/model/ReportTemplate.h"

ReportTemplate ReportTemplate::blank()
{
    ReportTemplate t;
    t.version = QStringLiteral("6.0");
    ReportPage page;
    page.name = QStringLiteral("Page1");
    t.pages.append(page);
    return t;
}
