#pragma once

#include <QWidget>

class QGraphicsView;

// A ruler in millimetres along the top or left edge of the design canvas. Zero is the printable
// area's corner (where object positions start); the paper outside the margins is shaded. The
// ruler reads the view's transform when painting, so it follows scroll and zoom.
class CanvasRuler : public QWidget
{
    Q_OBJECT

public:
    CanvasRuler(Qt::Orientation orientation, QGraphicsView *view);

    // The paper and the printable area along this ruler, in millimetres from the printable
    // area's corner, and the scene position (template pixels) of that corner.
    void setPage(double paperStartMm, double paperEndMm, double printableEndMm, double originScene);
    // The mouse position along the ruler, in millimetres; NaN hides the mark.
    void setCursorMm(double mm);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
    QGraphicsView *m_view;
    double m_paperStart = 0.0;
    double m_paperEnd = 0.0;
    double m_printableEnd = 0.0;
    double m_originScene = 0.0;
    double m_cursor;
};
