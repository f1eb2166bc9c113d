/*
 * Shows the first page of the document's template, prepared by the report engine with the sample
 * data sets. Each templateChanged restarts a single-shot timer, so a burst of edits leads to one
 * render kRenderDelayMs after the last edit. The timer is also started once at construction, which
 * produces the first picture. renderNow builds a fresh Report, keeps the full-resolution image and
 * the error text, and showImage scales that image to the pane after every render and every resize.
 */
#include "designer/PreviewPane.h"

#include "report/Report.h"
#include "report/edit/TemplateDocument.h"

#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Pause after the last edit before the page is prepared again, in milliseconds.
constexpr int kRenderDelayMs = 250;
// Resolution of the preview image; scaled down to the pane's width for display.
constexpr double kPreviewDpi = 200.0;

} // namespace

PreviewPane::PreviewPane(TemplateDocument &document, QList<ReportDataSet *> dataSets, QWidget *parent)
    : QWidget(parent), m_document(document), m_dataSets(std::move(dataSets))
{
    setObjectName(QStringLiteral("previewPane"));
    setAccessibleName(QStringLiteral("Vorschau mit Beispieldaten"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("previewMessage"));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_message->setVisible(false);
    layout->addWidget(m_message);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("previewScroll"));
    m_scroll->setAccessibleName(QStringLiteral("Vorschau"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_picture = new QLabel(m_scroll);
    m_picture->setObjectName(QStringLiteral("previewImage"));
    m_picture->setAlignment(Qt::AlignCenter);
    m_scroll->setWidget(m_picture);
    layout->addWidget(m_scroll, 1);

    m_delay.setSingleShot(true);
    m_delay.setInterval(kRenderDelayMs);
    connect(&m_delay, &QTimer::timeout, this, &PreviewPane::renderNow);
    // qOverload picks the argument-less start(), which restarts the timer with its set interval.
    // Every change therefore postpones the pending render again.
    connect(&m_document, &TemplateDocument::templateChanged, &m_delay, qOverload<>(&QTimer::start));
    m_delay.start();
}

QImage PreviewPane::renderPage(const ReportTemplate &reportTemplate, const QList<ReportDataSet *> &dataSets,
                               double dpi, QString *error)
{
    Report report;
    report.setTemplate(reportTemplate);
    report.setDataSets(dataSets);
    // A failed prepare passes on the engine's message. A prepare that succeeds but yields no page
    // gets a message of its own, so every null image comes with a reason.
    if (const ReportResult result = report.prepare(); !result) {
        if (error)
            *error = result.message();
        return QImage();
    }
    if (report.pageCount() == 0) {
        if (error)
            *error = QStringLiteral("Die Vorlage ergibt mit den Beispieldaten keine Seite.");
        return QImage();
    }
    // The error is cleared on success, so a message from an earlier failed render is not shown
    // next to the new image.
    if (error)
        error->clear();
    return report.pageImage(0, dpi);
}

void PreviewPane::renderNow()
{
    // Stopping the timer means a direct call is not followed by a second render of the same
    // template when a start was still pending.
    m_delay.stop();
    m_image = renderPage(m_document.reportTemplate(), m_dataSets, kPreviewDpi, &m_error);
    m_message->setText(m_error);
    m_message->setVisible(!m_error.isEmpty());
    showImage();
    emit rendered();
}

void PreviewPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    showImage();
}

void PreviewPane::showImage()
{
    if (m_image.isNull()) {
        m_picture->setPixmap(QPixmap());
        return;
    }
    // Fit the page into the pane's width, in device pixels so it stays sharp on high-DPI screens.
    const qreal ratio = devicePixelRatioF();
    // The viewport width minus 16 px leaves a margin around the page. The floor of 50 keeps a very
    // narrow pane from asking for a zero or negative width.
    const int width = std::max(50, m_scroll->viewport()->width() - 16);
    QPixmap pixmap = QPixmap::fromImage(
        m_image.scaledToWidth(std::min<int>(int(width * ratio), m_image.width()), Qt::SmoothTransformation));
    // With the ratio set on the pixmap, the 768-pixel image is shown 384 logical pixels wide.
    pixmap.setDevicePixelRatio(ratio);
    m_picture->setPixmap(pixmap);
}
