/*
 * Copies each cell's foreground brush from the model into both the normal and highlighted text
 * colours, so a selected row keeps its status colour.
 */
#include "ui/JobGridDelegate.h"

#include <QBrush>

void JobGridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant foreground = index.data(Qt::ForegroundRole);
    if (foreground.canConvert<QBrush>()) {
        const QBrush brush = foreground.value<QBrush>();
        option->palette.setBrush(QPalette::HighlightedText, brush);
        option->palette.setBrush(QPalette::Text, brush);
    }
}
