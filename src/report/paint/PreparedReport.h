#pragma once

#include "report/paint/PreparedPage.h"
#include "report/model/ReportTemplate.h"

#include <QList>

#include <memory>

// The result of the first render phase: finished pages, ready for any device. Holds a copy of the
// template so that the items' style references stay valid whatever happens to the original.
class PreparedReport
{
public:
    std::shared_ptr<const ReportTemplate> source;
    QList<PreparedPage> pages;

    bool isEmpty() const { return pages.isEmpty(); }
};
