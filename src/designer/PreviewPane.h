#pragma once

#include "report/model/ReportTemplate.h"

#include <QImage>
#include <QList>
#include <QTimer>
#include <QWidget>

class QLabel;
class QScrollArea;
class ReportDataSet;
class TemplateDocument;

// The page as it prints: the document's template prepared with the sample data and painted by
// the engine, like a print job or a PDF. Follows the edits a moment after they stop, so typing
// stays fluent; a template the engine refuses shows the engine's message instead.
class PreviewPane : public QWidget
{
    Q_OBJECT

public:
    PreviewPane(TemplateDocument &document, QList<ReportDataSet *> dataSets, QWidget *parent = nullptr);

    // Renders at once (instead of after the pause).
    void renderNow();
    const QImage &image() const { return m_image; }
    // The engine's message when the last render failed, else empty.
    const QString &error() const { return m_error; }

    // The first page of `reportTemplate` prepared with `dataSets`, at `dpi`; a null image and
    // `error` set when preparation fails or yields no page.
    static QImage renderPage(const ReportTemplate &reportTemplate, const QList<ReportDataSet *> &dataSets,
                             double dpi, QString *error);

signals:
    void rendered();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showImage();

    TemplateDocument &m_document;
    QList<ReportDataSet *> m_dataSets;
    QTimer m_delay;
    QLabel *m_picture = nullptr;
    QLabel *m_message = nullptr;
    QScrollArea *m_scroll = nullptr;
    QImage m_image;
    QString m_error;
};
