#pragma once

#include <QStyledItemDelegate>

// Draws the job grid's cells with the row's status colour also on the selected row (the style
// would otherwise paint selected text in the highlight text colour).
class JobGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
