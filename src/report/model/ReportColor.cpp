#include "report/model/ReportColor.h"

ReportColor ReportColor::fromQColor(const QColor &color)
{
    if (!color.isValid() || color.alpha() == 0)
        return none();
    return ReportColor(qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16));
}

QColor ReportColor::toQColor(const QColor &fallback) const
{
    if (m_value == noneValue)
        return QColor(Qt::transparent);
    if (m_value == defaultValue)
        return fallback;
    if (m_value < 0) {
        // System colours: the templates use them for window text and frames; print them as the
        // light Windows scheme would show them.
        switch (m_value & 0xFF) {
        case 4:  // menu
        case 15: // button face
            return QColor(0xF0, 0xF0, 0xF0);
        case 5:  // window background
        case 14: // highlighted text
        case 20: // button highlight
            return QColor(Qt::white);
        case 13: // highlight
            return QColor(0x00, 0x78, 0xD7);
        case 16: // button shadow
        case 17: // grey text
            return QColor(0xA0, 0xA0, 0xA0);
        default:
            return QColor(Qt::black);
        }
    }
    const quint32 v = quint32(m_value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}
