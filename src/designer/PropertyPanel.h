#pragma once

#include "report/edit/ObjectRef.h"
#include "report/model/ReportObject.h"
#include "report/model/ReportPage.h"

#include <QList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class TemplateDocument;

// The properties of the selected objects — or, with nothing selected, of the page — as editors.
// Every edit goes to the document as an undo step; consecutive edits in one field merge into one
// step. With several objects selected the first one's values are shown and an edit applies to all
// of them (the editors of properties not all of them have are hidden). Lengths in millimetres.
class PropertyPanel : public QWidget
{
    Q_OBJECT

public:
    explicit PropertyPanel(TemplateDocument &document, QWidget *parent = nullptr);

    void setSelection(int page, const QList<ObjectRef> &refs);
    // Reads the values again (after an undo, a move on the canvas, ...).
    void refresh();

private:
    void build();
    void showValues();
    // Applies `change` to every selected object as one undo step named `text`.
    void edit(const QString &text, int field, const std::function<void(ReportObject &)> &change);
    // Applies `change` to the shown page's settings as one undo step.
    void editPage(const std::function<void(ReportPage &)> &change);
    bool allSelected(const std::function<bool(const ReportObject &)> &predicate) const;
    void setRowVisible(QWidget *editor, bool visible);

    TemplateDocument &m_document;
    int m_page = 0;
    QList<ObjectRef> m_refs;
    bool m_loading = false;

    QFormLayout *m_form = nullptr;
    QLabel *m_heading = nullptr;
    QLineEdit *m_name = nullptr;
    QDoubleSpinBox *m_left = nullptr;
    QDoubleSpinBox *m_top = nullptr;
    QDoubleSpinBox *m_width = nullptr;
    QDoubleSpinBox *m_height = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QLineEdit *m_expression = nullptr;
    QFontComboBox *m_fontName = nullptr;
    QDoubleSpinBox *m_fontSize = nullptr;
    QCheckBox *m_bold = nullptr;
    QCheckBox *m_italic = nullptr;
    QCheckBox *m_underline = nullptr;
    QComboBox *m_hAlign = nullptr;
    QComboBox *m_vAlign = nullptr;
    QCheckBox *m_wordWrap = nullptr;
    QComboBox *m_rotation = nullptr;
    QCheckBox *m_frameLeft = nullptr;
    QCheckBox *m_frameTop = nullptr;
    QCheckBox *m_frameRight = nullptr;
    QCheckBox *m_frameBottom = nullptr;
    QDoubleSpinBox *m_frameWidth = nullptr;
    QComboBox *m_barType = nullptr;
    QCheckBox *m_showText = nullptr;
    QCheckBox *m_checksum = nullptr;
    QDoubleSpinBox *m_zoom = nullptr;
    QComboBox *m_errorLevel = nullptr;
    QSpinBox *m_quietZone = nullptr;
    QDoubleSpinBox *m_paperWidth = nullptr;
    QDoubleSpinBox *m_paperHeight = nullptr;
    QDoubleSpinBox *m_marginLeft = nullptr;
    QDoubleSpinBox *m_marginTop = nullptr;
    QDoubleSpinBox *m_marginRight = nullptr;
    QDoubleSpinBox *m_marginBottom = nullptr;
    QComboBox *m_orientation = nullptr;
    QList<QWidget *> m_objectEditors;
    QList<QWidget *> m_pageEditors;
};
