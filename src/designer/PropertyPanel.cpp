/*
 * Edits the selected objects of one template page, or the page itself when nothing is selected,
 * through a form whose rows are shown or hidden according to what the selection holds. build
 * creates every editor once and connects each one to edit or editPage. Those two copy the current
 * values, apply one change and pass the results to TemplateDocument together with an undo text.
 * showValues writes the model back into the editors while m_loading is set, so the editors' change
 * signals are not turned into edits. Signals for changed objects or structure call refresh, which
 * drops references that no longer resolve and shows the values again.
 */
#include "designer/PropertyPanel.h"

#include "report/barcode/BarcodeEncoder.h"
#include "report/edit/TemplateDocument.h"
#include "report/model/ReportUnits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSpinBox>

namespace {

using ReportUnits::mmToPixels;
using ReportUnits::pixelsToMm;

// Merge keys of the panel's fields: consecutive edits in one field are one undo step. Kept apart
// from the canvas's keys (below 100).
enum Field
{
    // The keys run from 100 to 108. The check boxes and combo boxes below pass 0 instead of one of
    // these keys.
    FieldName = 100,
    FieldLeft,
    FieldTop,
    FieldWidth,
    FieldHeight,
    FieldText,
    FieldExpression,
    FieldFont,
    FieldFontSize,
};

// Returns a spin box for a length in millimetres, with two decimals and 0.1 mm steps. With
// keyboard tracking off, valueChanged fires when typing ends (Enter or focus loss) rather than on
// each keystroke. So typing 12.5 makes one edit, not separate edits for 1, 12 and 12.5.
QDoubleSpinBox *millimetres(QWidget *parent, double minimum, double maximum)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setRange(minimum, maximum);
    box->setDecimals(2);
    box->setSingleStep(0.1);
    box->setSuffix(QStringLiteral(" mm"));
    box->setKeyboardTracking(false);
    box->setAccelerated(true);
    return box;
}

// Sets the editor's object name and its accessible name in one call.
void name(QWidget *widget, const char *objectName, const QString &accessibleName)
{
    widget->setObjectName(QLatin1String(objectName));
    widget->setAccessibleName(accessibleName);
}

bool isText(const ReportObject &o)
{
    return o.kind == ReportObject::Kind::Memo;
}

// Both 1D and 2D barcodes count here; showValues tells them apart with is2D() and Kind::Barcode.
bool isCode(const ReportObject &o)
{
    return o.kind == ReportObject::Kind::Barcode || o.kind == ReportObject::Kind::Barcode2D;
}

} // namespace

PropertyPanel::PropertyPanel(TemplateDocument &document, QWidget *parent)
    : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("propertyPanel"));
    setAccessibleName(QStringLiteral("Eigenschaften"));
    // build has to run first, because showValues reads every editor it creates.
    build();
    showValues();
}

void PropertyPanel::build()
{
    m_form = new QFormLayout(this);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("propertyHeading"));
    QFont bold = m_heading->font();
    bold.setBold(true);
    m_heading->setFont(bold);
    // The heading row is in neither editor list, so it stays visible both for objects and for the
    // page.
    m_form->addRow(m_heading);

    // Rows added this way are shown only while objects are selected; showValues may hide some of
    // them again according to the objects' kinds.
    auto addObjectRow = [this](const QString &label, QWidget *editor) {
        m_form->addRow(label, editor);
        m_objectEditors << editor;
    };
    // A check box for one yes/no property of the selected objects.
    auto addObjectFlag = [this, &addObjectRow](const QString &text, const char *objectName,
                                               const QString &undoText, bool ReportObject::*flag) {
        auto *box = new QCheckBox(text, this);
        name(box, objectName, QString(text).remove(QLatin1Char('&')));
        addObjectRow(QString(), box);
        connect(box, &QCheckBox::toggled, this, [this, undoText, flag](bool on) {
            // These toggles pass 0 as the field rather than a key from the Field enum.
            if (!m_loading)
                edit(undoText, 0, [&](ReportObject &o) { o.*flag = on; });
        });
        return box;
    };
    // Page rows are the reverse of object rows: they are shown only when the selection is empty.
    auto addPageRow = [this](const QString &label, QWidget *editor) {
        m_form->addRow(label, editor);
        m_pageEditors << editor;
    };

    m_name = new QLineEdit(this);
    name(m_name, "propName", QStringLiteral("Name"));
    addObjectRow(QStringLiteral("&Name:"), m_name);
    // editingFinished fires on Enter or when focus leaves the box. An empty name is ignored, and
    // so is a selection of more than one object, for which showValues hides this row.
    connect(m_name, &QLineEdit::editingFinished, this, [this] {
        const QString text = m_name->text().trimmed();
        if (text.isEmpty() || m_refs.size() != 1)
            return;
        // Names are unique within a template: a taken one is refused by showing the old one again.
        for (const ObjectRef &ref : m_document.allObjects()) {
            if (ref != m_refs.first() &&
                m_document.object(ref)->name.compare(text, Qt::CaseInsensitive) == 0) {
                showValues();
                return;
            }
        }
        edit(QStringLiteral("Name ändern"), FieldName, [&](ReportObject &o) { o.name = text; });
    });

    // The position boxes accept negative values while the size boxes start at zero; all of them
    // stop at 2000 mm. Values are converted to pixels for the model and back to millimetres for
    // display.
    m_left = millimetres(this, -2000, 2000);
    m_top = millimetres(this, -2000, 2000);
    m_width = millimetres(this, 0, 2000);
    m_height = millimetres(this, 0, 2000);
    name(m_left, "propLeft", QStringLiteral("Links in Millimetern"));
    name(m_top, "propTop", QStringLiteral("Oben in Millimetern"));
    name(m_width, "propWidth", QStringLiteral("Breite in Millimetern"));
    name(m_height, "propHeight", QStringLiteral("Höhe in Millimetern"));
    addObjectRow(QStringLiteral("&Links:"), m_left);
    addObjectRow(QStringLiteral("&Oben:"), m_top);
    addObjectRow(QStringLiteral("&Breite:"), m_width);
    addObjectRow(QStringLiteral("&Höhe:"), m_height);
    // setter is a QRectF member function applied to the geometry in pixels.
    const auto geometryEditor = [this](QDoubleSpinBox *box, int field, void (QRectF::*setter)(qreal),
                                       bool keepSize) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, field, setter, keepSize](double mm) {
            if (m_loading)
                return;
            edit(QStringLiteral("Position und Größe"), field, [&](ReportObject &o) {
                const QSizeF size = o.geometry.size();
                (o.geometry.*setter)(mmToPixels(mm));
                // setLeft and setTop move only one edge, so they change the size; restoring the
                // saved size turns them into moves. For example, a rect spanning 10..50 with left
                // set to 20 would become 20..50, width 30; restoring width 40 gives 20..60.
                // setWidth and setHeight keep the top-left corner, so they pass false.
                if (keepSize)
                    o.geometry.setSize(size);
            });
        });
    };
    geometryEditor(m_left, FieldLeft, &QRectF::setLeft, true);
    geometryEditor(m_top, FieldTop, &QRectF::setTop, true);
    geometryEditor(m_width, FieldWidth, &QRectF::setWidth, false);
    geometryEditor(m_height, FieldHeight, &QRectF::setHeight, false);

    m_text = new QPlainTextEdit(this);
    name(m_text, "propText", QStringLiteral("Text"));
    // With this setting Tab moves focus to the next editor instead of inserting a tab character.
    // The box is fixed at four lines of its font plus 12 px.
    m_text->setTabChangesFocus(true);
    m_text->setFixedHeight(m_text->fontMetrics().lineSpacing() * 4 + 12);
    m_text->setToolTip(QStringLiteral("Text; Datenfelder und Ausdrücke stehen in eckigen Klammern, "
                                      "z. B. [Einzelartikel.\"INVENTARNR\"]"));
    addObjectRow(QStringLiteral("&Text:"), m_text);
    // textChanged fires on every keystroke. The FieldText key is passed with each of these
    // consecutive edits. showValues does not overwrite this box while it has focus, so a refresh
    // during typing leaves the cursor alone.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        if (m_loading)
            return;
        const QString text = m_text->toPlainText();
        edit(QStringLiteral("Text ändern"), FieldText, [&](ReportObject &o) { o.text = text; });
    });

    m_expression = new QLineEdit(this);
    name(m_expression, "propExpression", QStringLiteral("Ausdruck"));
    m_expression->setToolTip(QStringLiteral("Ausdruck, der den Inhalt des Codes liefert, z. B. "
                                            "<Einzelartikel.\"INVENTARNR\">; leer: der Text"));
    addObjectRow(QStringLiteral("&Ausdruck:"), m_expression);
    // textEdited fires only for user input and not for setText, so filling the box in showValues
    // does not come back here as an edit.
    connect(m_expression, &QLineEdit::textEdited, this, [this](const QString &text) {
        edit(QStringLiteral("Ausdruck ändern"), FieldExpression,
             [&](ReportObject &o) { o.expression = text; });
    });

    m_fontName = new QFontComboBox(this);
    name(m_fontName, "propFontName", QStringLiteral("Schriftart"));
    addObjectRow(QStringLiteral("&Schrift:"), m_fontName);
    connect(m_fontName, &QFontComboBox::currentFontChanged, this, [this](const QFont &font) {
        if (m_loading)
            return;
        // Choosing a font clears parentFont, and so do the size and style edits below.
        edit(QStringLiteral("Schrift ändern"), FieldFont, [&](ReportObject &o) {
            o.font.name = font.family();
            o.parentFont = false;
        });
    });
    m_fontSize = new QDoubleSpinBox(this);
    name(m_fontSize, "propFontSize", QStringLiteral("Schriftgröße in Punkt"));
    m_fontSize->setRange(1, 500);
    m_fontSize->setDecimals(1);
    m_fontSize->setSuffix(QStringLiteral(" pt"));
    m_fontSize->setKeyboardTracking(false);
    addObjectRow(QStringLiteral("Schrift&größe:"), m_fontSize);
    connect(m_fontSize, &QDoubleSpinBox::valueChanged, this, [this](double points) {
        if (m_loading)
            return;
        edit(QStringLiteral("Schriftgröße ändern"), FieldFontSize, [&](ReportObject &o) {
            o.font.setPointSize(points);
            o.parentFont = false;
        });
    });
    auto *styles = new QWidget(this);
    auto *styleRow = new QHBoxLayout(styles);
    styleRow->setContentsMargins(0, 0, 0, 0);
    // box is a reference to the member pointer, so the helper both creates the check box and
    // stores it in m_bold, m_italic or m_underline.
    const auto styleBox = [this, styles, styleRow](QCheckBox *&box, const QString &text,
                                                   const char *objectName, int style) {
        box = new QCheckBox(text, styles);
        name(box, objectName, QString(text).remove(QLatin1Char('&')));
        styleRow->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this, style](bool on) {
            if (m_loading)
                return;
            edit(QStringLiteral("Schriftstil ändern"), 0, [&](ReportObject &o) {
                // style is one bit: ticking ORs it in and unticking masks it out, and the other
                // bits are kept. For example, with Bold|Italic set, unticking Italic leaves Bold.
                o.font.style = on ? (o.font.style | style) : (o.font.style & ~style);
                o.parentFont = false;
            });
        });
    };
    styleBox(m_bold, QStringLiteral("&Fett"), "propBold", ReportFont::Bold);
    styleBox(m_italic, QStringLiteral("&Kursiv"), "propItalic", ReportFont::Italic);
    styleBox(m_underline, QStringLiteral("&Unterstrichen"), "propUnderline", ReportFont::Underline);
    styleRow->addStretch();
    addObjectRow(QString(), styles);

    m_hAlign = new QComboBox(this);
    name(m_hAlign, "propHAlign", QStringLiteral("Horizontale Ausrichtung"));
    m_hAlign->addItem(QStringLiteral("Links"), int(ReportObject::HAlign::Left));
    m_hAlign->addItem(QStringLiteral("Zentriert"), int(ReportObject::HAlign::Center));
    m_hAlign->addItem(QStringLiteral("Rechts"), int(ReportObject::HAlign::Right));
    m_hAlign->addItem(QStringLiteral("Blocksatz"), int(ReportObject::HAlign::Block));
    addObjectRow(QStringLiteral("Ausrichtung &horizontal:"), m_hAlign);
    // activated fires only when the user makes a choice, so setCurrentIndex in showValues does not
    // trigger it. edit still refuses calls while loading.
    connect(m_hAlign, &QComboBox::activated, this, [this] {
        const auto value = ReportObject::HAlign(m_hAlign->currentData().toInt());
        edit(QStringLiteral("Ausrichtung ändern"), 0, [&](ReportObject &o) { o.hAlign = value; });
    });
    m_vAlign = new QComboBox(this);
    name(m_vAlign, "propVAlign", QStringLiteral("Vertikale Ausrichtung"));
    m_vAlign->addItem(QStringLiteral("Oben"), int(ReportObject::VAlign::Top));
    m_vAlign->addItem(QStringLiteral("Mitte"), int(ReportObject::VAlign::Center));
    m_vAlign->addItem(QStringLiteral("Unten"), int(ReportObject::VAlign::Bottom));
    addObjectRow(QStringLiteral("Ausrichtung &vertikal:"), m_vAlign);
    connect(m_vAlign, &QComboBox::activated, this, [this] {
        const auto value = ReportObject::VAlign(m_vAlign->currentData().toInt());
        edit(QStringLiteral("Ausrichtung ändern"), 0, [&](ReportObject &o) { o.vAlign = value; });
    });
    m_wordWrap = addObjectFlag(QStringLiteral("&Zeilenumbruch"), "propWordWrap",
                               QStringLiteral("Zeilenumbruch ändern"), &ReportObject::wordWrap);
    m_rotation = new QComboBox(this);
    name(m_rotation, "propRotation", QStringLiteral("Drehung"));
    // Each item's data holds its degrees. showValues finds the item with findData and falls back
    // to the first item (0°) for any other value.
    for (int degrees : {0, 90, 180, 270})
        m_rotation->addItem(QStringLiteral("%1°").arg(degrees), degrees);
    addObjectRow(QStringLiteral("D&rehung:"), m_rotation);
    connect(m_rotation, &QComboBox::activated, this, [this] {
        const int degrees = m_rotation->currentData().toInt();
        edit(QStringLiteral("Drehung ändern"), 0, [&](ReportObject &o) { o.rotation = degrees; });
    });

    auto *frame = new QWidget(this);
    auto *frameRow = new QHBoxLayout(frame);
    frameRow->setContentsMargins(0, 0, 0, 0);
    const auto sideBox = [this, frame, frameRow](QCheckBox *&box, const QString &text, const char *objectName,
                                                 const QString &accessible, int side) {
        box = new QCheckBox(text, frame);
        name(box, objectName, accessible);
        frameRow->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this, side](bool on) {
            if (m_loading)
                return;
            edit(QStringLiteral("Rahmen ändern"), 0, [&](ReportObject &o) {
                // Each side is one bit of frame.sides, and each box sets or clears only its own
                // bit.
                o.frame.sides = on ? (o.frame.sides | side) : (o.frame.sides & ~side);
            });
        });
    };
    sideBox(m_frameLeft, QStringLiteral("L"), "propFrameLeft", QStringLiteral("Rahmen links"),
            ReportFrame::Left);
    sideBox(m_frameTop, QStringLiteral("O"), "propFrameTop", QStringLiteral("Rahmen oben"), ReportFrame::Top);
    sideBox(m_frameRight, QStringLiteral("R"), "propFrameRight", QStringLiteral("Rahmen rechts"),
            ReportFrame::Right);
    sideBox(m_frameBottom, QStringLiteral("U"), "propFrameBottom", QStringLiteral("Rahmen unten"),
            ReportFrame::Bottom);
    frameRow->addStretch();
    addObjectRow(QStringLiteral("Rahmen:"), frame);
    m_frameWidth = new QDoubleSpinBox(this);
    name(m_frameWidth, "propFrameWidth", QStringLiteral("Rahmenbreite in Millimetern"));
    // The frame width is entered in millimetres and stored in pixels through mmToPixels.
    // showValues converts it back with pixelsToMm.
    m_frameWidth->setRange(0.05, 20);
    m_frameWidth->setDecimals(2);
    m_frameWidth->setSingleStep(0.05);
    m_frameWidth->setSuffix(QStringLiteral(" mm"));
    m_frameWidth->setKeyboardTracking(false);
    addObjectRow(QStringLiteral("Rahmen&breite:"), m_frameWidth);
    connect(m_frameWidth, &QDoubleSpinBox::valueChanged, this, [this](double mm) {
        if (!m_loading)
            edit(QStringLiteral("Rahmen ändern"), 0,
                 [&](ReportObject &o) { o.frame.width = mmToPixels(mm); });
    });

    m_barType = new QComboBox(this);
    name(m_barType, "propBarType", QStringLiteral("Barcodeart"));
    addObjectRow(QStringLiteral("&Codeart:"), m_barType);
    connect(m_barType, &QComboBox::activated, this, [this] {
        // The type is stored as the displayed text, and showValues also matches it by text.
        const QString type = m_barType->currentText();
        edit(QStringLiteral("Codeart ändern"), 0, [&](ReportObject &o) { o.barType = type; });
    });
    m_showText = addObjectFlag(QStringLiteral("Klartext an&zeigen"), "propShowText",
                               QStringLiteral("Klartext ändern"), &ReportObject::showText);
    m_checksum = addObjectFlag(QStringLiteral("&Prüfziffer berechnen"), "propChecksum",
                               QStringLiteral("Prüfziffer ändern"), &ReportObject::calcChecksum);
    m_zoom = new QDoubleSpinBox(this);
    name(m_zoom, "propZoom", QStringLiteral("Modulbreite"));
    m_zoom->setRange(0.1, 20);
    m_zoom->setDecimals(2);
    m_zoom->setSingleStep(0.1);
    m_zoom->setKeyboardTracking(false);
    m_zoom->setToolTip(QStringLiteral("Breite des schmalsten Strichs bzw. Vergrößerung des 2D-Codes"));
    addObjectRow(QStringLiteral("&Modulbreite:"), m_zoom);
    connect(m_zoom, &QDoubleSpinBox::valueChanged, this, [this](double zoom) {
        if (!m_loading)
            edit(QStringLiteral("Modulbreite ändern"), 0, [&](ReportObject &o) { o.zoom = zoom; });
    });
    m_errorLevel = new QComboBox(this);
    name(m_errorLevel, "propErrorLevel", QStringLiteral("Fehlerkorrektur"));
    m_errorLevel->addItem(QStringLiteral("L (7 %)"), QStringLiteral("ecL"));
    m_errorLevel->addItem(QStringLiteral("M (15 %)"), QStringLiteral("ecM"));
    m_errorLevel->addItem(QStringLiteral("Q (25 %)"), QStringLiteral("ecQ"));
    m_errorLevel->addItem(QStringLiteral("H (30 %)"), QStringLiteral("ecH"));
    addObjectRow(QStringLiteral("&Fehlerkorrektur:"), m_errorLevel);
    connect(m_errorLevel, &QComboBox::activated, this, [this] {
        // The item data, such as "ecM", is stored rather than the shown label. showValues looks it
        // up by data and selects the first entry when the stored value is not in the list.
        const QString level = m_errorLevel->currentData().toString();
        edit(QStringLiteral("Fehlerkorrektur ändern"), 0, [&](ReportObject &o) { o.errorLevel = level; });
    });
    m_quietZone = new QSpinBox(this);
    name(m_quietZone, "propQuietZone", QStringLiteral("Ruhezone in Modulen"));
    m_quietZone->setRange(0, 20);
    m_quietZone->setKeyboardTracking(false);
    addObjectRow(QStringLiteral("Ruhe&zone:"), m_quietZone);
    connect(m_quietZone, &QSpinBox::valueChanged, this, [this](int modules) {
        if (!m_loading)
            edit(QStringLiteral("Ruhezone ändern"), 0, [&](ReportObject &o) { o.quietZone = modules; });
    });

    // Page values are stored in millimetres exactly as entered, unlike object geometry, which is
    // converted to pixels.
    m_paperWidth = millimetres(this, 10, 2000);
    m_paperHeight = millimetres(this, 10, 5000);
    m_marginLeft = millimetres(this, 0, 500);
    m_marginTop = millimetres(this, 0, 500);
    m_marginRight = millimetres(this, 0, 500);
    m_marginBottom = millimetres(this, 0, 500);
    name(m_paperWidth, "propPaperWidth", QStringLiteral("Papierbreite in Millimetern"));
    name(m_paperHeight, "propPaperHeight", QStringLiteral("Papierhöhe in Millimetern"));
    name(m_marginLeft, "propMarginLeft", QStringLiteral("Rand links in Millimetern"));
    name(m_marginTop, "propMarginTop", QStringLiteral("Rand oben in Millimetern"));
    name(m_marginRight, "propMarginRight", QStringLiteral("Rand rechts in Millimetern"));
    name(m_marginBottom, "propMarginBottom", QStringLiteral("Rand unten in Millimetern"));
    addPageRow(QStringLiteral("Papier&breite:"), m_paperWidth);
    addPageRow(QStringLiteral("Papier&höhe:"), m_paperHeight);
    addPageRow(QStringLiteral("Rand &links:"), m_marginLeft);
    addPageRow(QStringLiteral("Rand &oben:"), m_marginTop);
    addPageRow(QStringLiteral("Rand &rechts:"), m_marginRight);
    addPageRow(QStringLiteral("Rand &unten:"), m_marginBottom);
    // member points to a double field of ReportPage. A width or height change also sets
    // paperSizeCode, while margin changes leave it as it is.
    const auto pageEditor = [this](QDoubleSpinBox *box, double ReportPage::*member) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, member](double mm) {
            if (m_loading)
                return;
            editPage([&](ReportPage &p) {
                p.*member = mm;
                if (member == &ReportPage::paperWidth || member == &ReportPage::paperHeight)
                    p.paperSizeCode = 256; // custom size
            });
        });
    };
    pageEditor(m_paperWidth, &ReportPage::paperWidth);
    pageEditor(m_paperHeight, &ReportPage::paperHeight);
    pageEditor(m_marginLeft, &ReportPage::leftMargin);
    pageEditor(m_marginTop, &ReportPage::topMargin);
    pageEditor(m_marginRight, &ReportPage::rightMargin);
    pageEditor(m_marginBottom, &ReportPage::bottomMargin);
    m_orientation = new QComboBox(this);
    name(m_orientation, "propOrientation", QStringLiteral("Ausrichtung der Seite"));
    m_orientation->addItem(QStringLiteral("Hochformat"), int(ReportPage::Orientation::Portrait));
    m_orientation->addItem(QStringLiteral("Querformat"), int(ReportPage::Orientation::Landscape));
    addPageRow(QStringLiteral("&Format:"), m_orientation);
    connect(m_orientation, &QComboBox::activated, this, [this] {
        const auto orientation = ReportPage::Orientation(m_orientation->currentData().toInt());
        editPage([&](ReportPage &p) {
            // Choosing the orientation that is already set leaves the page values as they are, so
            // the sides are not swapped. Otherwise a 210 × 297 mm page becomes 297 × 210 mm when
            // switched to Querformat.
            if (p.orientation == orientation)
                return;
            // The stored width is the printed one: turning the page swaps the sides.
            p.orientation = orientation;
            std::swap(p.paperWidth, p.paperHeight);
        });
    });

    connect(&m_document, &TemplateDocument::objectsChanged, this, [this] { refresh(); });
    connect(&m_document, &TemplateDocument::structureChanged, this, [this] { refresh(); });
}

void PropertyPanel::setSelection(int page, const QList<ObjectRef> &refs)
{
    // The page index is kept even while objects are selected, so an empty selection later falls
    // back to that page's settings.
    m_page = page;
    m_refs = refs;
    showValues();
}

void PropertyPanel::refresh()
{
    // References may have gone stale (undo of an insert): keep those that still address objects.
    QList<ObjectRef> valid;
    for (const ObjectRef &ref : m_refs) {
        if (m_document.object(ref))
            valid.append(ref);
    }
    // When no reference is left, showValues switches the form to the page rows.
    m_refs = valid;
    showValues();
}

void PropertyPanel::setRowVisible(QWidget *editor, bool visible)
{
    m_form->setRowVisible(editor, visible);
}

bool PropertyPanel::allSelected(const std::function<bool(const ReportObject &)> &predicate) const
{
    for (const ObjectRef &ref : m_refs) {
        const ReportObject *o = m_document.object(ref);
        if (!o || !predicate(*o))
            return false;
    }
    // An empty selection gives false, so no kind-specific row is shown for it. A reference that
    // does not resolve also makes the result false.
    return !m_refs.isEmpty();
}

void PropertyPanel::showValues()
{
    // m_loading stays true until every editor holds its value, and both return paths reset it.
    m_loading = true;
    const bool objects = !m_refs.isEmpty();
    for (QWidget *editor : std::as_const(m_objectEditors))
        setRowVisible(editor, objects);
    for (QWidget *editor : std::as_const(m_pageEditors))
        setRowVisible(editor, !objects);

    if (!objects) {
        const QList<ReportPage> &pages = m_document.reportTemplate().pages;
        // With the page index out of range, the heading and the page editors keep whatever they
        // showed before.
        if (m_page >= 0 && m_page < pages.size()) {
            const ReportPage &p = pages.at(m_page);
            m_heading->setText(QStringLiteral("Seite %1").arg(p.name));
            m_paperWidth->setValue(p.paperWidth);
            m_paperHeight->setValue(p.paperHeight);
            m_marginLeft->setValue(p.leftMargin);
            m_marginTop->setValue(p.topMargin);
            m_marginRight->setValue(p.rightMargin);
            m_marginBottom->setValue(p.bottomMargin);
            m_orientation->setCurrentIndex(m_orientation->findData(int(p.orientation)));
        }
        m_loading = false;
        return;
    }

    // A mixed selection shows the first object's values. A later edit writes only the changed
    // property into each object; each object keeps its other properties.
    const ReportObject &o = *m_document.object(m_refs.first());
    m_heading->setText(m_refs.size() == 1 ? o.name : QStringLiteral("%1 Objekte").arg(m_refs.size()));
    // The name row is hidden for more than one object, overriding the loop above that showed all
    // object rows.
    setRowVisible(m_name, m_refs.size() == 1);
    // An editor that has focus keeps what the user is typing instead of being overwritten by the
    // stored value.
    if (!m_name->hasFocus())
        m_name->setText(o.name);
    m_left->setValue(pixelsToMm(o.geometry.left()));
    m_top->setValue(pixelsToMm(o.geometry.top()));
    m_width->setValue(pixelsToMm(o.geometry.width()));
    m_height->setValue(pixelsToMm(o.geometry.height()));

    // Each of these flags is true only when every selected object matches. For example, a memo
    // plus a barcode makes texts and codes both false, so only geometry and the frame rows (both
    // objects are framed) stay visible.
    const bool texts = allSelected(isText);
    const bool codes = allSelected(isCode);
    const bool codes2D = allSelected([](const ReportObject &x) { return x.is2D(); });
    const bool codes1D =
        allSelected([](const ReportObject &x) { return x.kind == ReportObject::Kind::Barcode; });
    const bool framed = allSelected([](const ReportObject &x) {
        return x.kind != ReportObject::Kind::Line && x.kind != ReportObject::Kind::Unknown;
    });
    // Text is edited only for a single memo, because with several memos an edit would write one
    // text into all of them.
    setRowVisible(m_text, texts && m_refs.size() == 1);
    setRowVisible(m_expression, codes);
    setRowVisible(m_fontName, texts || codes1D);
    setRowVisible(m_fontSize, texts || codes1D);
    setRowVisible(m_bold->parentWidget(), texts);
    setRowVisible(m_hAlign, texts);
    setRowVisible(m_vAlign, texts);
    setRowVisible(m_wordWrap, texts);
    setRowVisible(m_rotation, texts || codes);
    setRowVisible(m_frameLeft->parentWidget(), framed);
    // Lines get the width row without the side check boxes.
    setRowVisible(m_frameWidth, framed || allSelected([](const ReportObject &x) {
                                    return x.kind == ReportObject::Kind::Line;
                                }));
    setRowVisible(m_barType, codes1D || codes2D);
    setRowVisible(m_showText, codes1D);
    setRowVisible(m_checksum, codes1D);
    setRowVisible(m_zoom, codes);
    setRowVisible(m_errorLevel, codes2D);
    setRowVisible(m_quietZone, codes2D);

    // Comparing first avoids resetting the text, and with it the cursor, when nothing has changed.
    if (!m_text->hasFocus() && m_text->toPlainText() != o.text)
        m_text->setPlainText(o.text);
    if (!m_expression->hasFocus())
        m_expression->setText(o.expression);
    m_fontName->setCurrentFont(QFont(o.font.name));
    m_fontSize->setValue(o.font.pointSize());
    m_bold->setChecked(o.font.style & ReportFont::Bold);
    m_italic->setChecked(o.font.style & ReportFont::Italic);
    m_underline->setChecked(o.font.style & ReportFont::Underline);
    m_hAlign->setCurrentIndex(m_hAlign->findData(int(o.hAlign)));
    m_vAlign->setCurrentIndex(m_vAlign->findData(int(o.vAlign)));
    m_wordWrap->setChecked(o.wordWrap);
    m_rotation->setCurrentIndex(std::max(0, m_rotation->findData(o.rotation)));
    m_frameLeft->setChecked(o.frame.sides & ReportFrame::Left);
    m_frameTop->setChecked(o.frame.sides & ReportFrame::Top);
    m_frameRight->setChecked(o.frame.sides & ReportFrame::Right);
    m_frameBottom->setChecked(o.frame.sides & ReportFrame::Bottom);
    m_frameWidth->setValue(pixelsToMm(o.frame.width));
    // The type list depends on whether the selection is 1D or 2D, so it is rebuilt only when all
    // selected objects are 1D or all are 2D. A mix of both hides the row and skips this block.
    if (codes1D || codes2D) {
        m_barType->clear();
        m_barType->addItems(BarcodeEncoder::knownTypes(codes2D));
        // A type the engine does not know stays shown (and saved) as read.
        if (m_barType->findText(o.barType) < 0)
            m_barType->addItem(o.barType);
        m_barType->setCurrentText(o.barType);
    }
    m_showText->setChecked(o.showText);
    m_checksum->setChecked(o.calcChecksum);
    m_zoom->setValue(o.zoom);
    m_errorLevel->setCurrentIndex(std::max(0, m_errorLevel->findData(o.errorLevel)));
    m_quietZone->setValue(o.quietZone);
    m_loading = false;
}

void PropertyPanel::edit(const QString &text, int field, const std::function<void(ReportObject &)> &change)
{
    // No edit is made while loading, so setValue calls from showValues never become edits, and
    // none is made when nothing is selected.
    if (m_loading || m_refs.isEmpty())
        return;
    QList<ReportObject> after;
    // Each object is copied and changed, and all of the results go to the document in one
    // changeObjects call, together with the undo text and merge key.
    for (const ObjectRef &ref : std::as_const(m_refs)) {
        ReportObject o = *m_document.object(ref);
        change(o);
        after.append(o);
    }
    m_document.changeObjects(m_refs, after, text, field);
}

void PropertyPanel::editPage(const std::function<void(ReportPage &)> &change)
{
    const QList<ReportPage> &pages = m_document.reportTemplate().pages;
    // An out-of-range page index, or a call made while loading, does nothing.
    if (m_loading || m_page < 0 || m_page >= pages.size())
        return;
    // The whole page is copied, changed and passed on, so one change may touch several fields, as
    // the orientation swap does.
    ReportPage page = pages.at(m_page);
    change(page);
    m_document.changePageSettings(m_page, page);
}
