/*
 * Turns the page's millimetre size into a Qt page layout: a named standard paper with its
 * orientation when one matches within half a millimetre on both sides, otherwise a custom size.
 */
#include "report/paint/PreparedPage.h"

#include <QPageSize>

#include <cmath>

QPageLayout PreparedPage::pageLayout() const
{
    const bool landscape = widthMm > heightMm;
    // Matching uses the portrait form, so a 297 × 210 page finds the same paper id as 210 × 297
    // and then only differs in orientation.
    const QSizeF portrait(std::min(widthMm, heightMm), std::max(widthMm, heightMm));
    const QPageSize::PageSizeId id = QPageSize::id(portrait, QPageSize::Millimeter, QPageSize::FuzzyMatch);
    if (id != QPageSize::Custom) {
        const QSizeF standard = QPageSize::size(id, QPageSize::Millimeter);
        if (std::abs(standard.width() - portrait.width()) < 0.5 &&
            std::abs(standard.height() - portrait.height()) < 0.5)
            return QPageLayout(QPageSize(id), landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                               QMarginsF());
    }
    // A custom size keeps width and height as given and stays Portrait, so a wide page comes out
    // wide without any rotation.
    const QPageSize custom(QSizeF(widthMm, heightMm), QPageSize::Millimeter, QString(),
                           QPageSize::ExactMatch);
    return QPageLayout(custom, QPageLayout::Portrait, QMarginsF());
}
