#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// The engine's only view of data: a named cursor over rows. Templates refer to a data set by its
// name ("Einzelartikel") and to fields by name, both without regard to case. Hidden fields
// exist in the data but are not offered to templates: `value` does not give them out.
class ReportDataSet
{
public:
    virtual ~ReportDataSet() = default;

    const QString &name() const { return m_name; }

    // The fields templates may use, in display order.
    virtual QStringList fieldNames() const = 0;
    const QStringList &hiddenFields() const { return m_hiddenFields; }
    bool hasField(const QString &field) const;

    // A disabled data set is not offered in the designer; templates still find it by name.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // Positions on the first row; false (and eof) when there is none.
    virtual bool first() = 0;
    // Moves to the next row; false (and eof) after the last one.
    virtual bool next() = 0;
    virtual bool eof() const = 0;

    // The value of a visible field in the current row: an invalid QVariant for an unknown or
    // hidden field or when the cursor is at the end, a null one for an empty database value.
    QVariant value(const QString &field) const;

protected:
    ReportDataSet(QString name, QStringList hiddenFields);
    // The stored value of any field, hidden ones included, at the current row; an invalid
    // QVariant for a field the data set does not have.
    virtual QVariant fieldValue(const QString &field) const = 0;

private:
    QString m_name;
    QStringList m_hiddenFields;
    bool m_enabled = true;
};
