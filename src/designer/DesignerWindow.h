#pragma once

#include "designer/TemplateDesigner.h"
#include "report/edit/ObjectRef.h"
#include "report/model/ReportBand.h"
#include "report/model/ReportObject.h"

#include <QMainWindow>

#include <memory>

class DesignCanvas;
class FieldTree;
class PreviewPane;
class PropertyPanel;
class QAction;
class QLabel;
class TemplateDocument;

// The template designer: the canvas in the middle, the data fields with their sample values on
// the left, the properties and the live preview on the right. Opened modally by designTemplate().
class DesignerWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit DesignerWindow(const DesignerSession &session, QWidget *parent = nullptr);
    ~DesignerWindow() override;

    TemplateDocument &document() { return *m_document; }
    DesignCanvas *canvas() const { return m_canvas; }
    PropertyPanel *propertyPanel() const { return m_properties; }
    FieldTree *fieldTree() const { return m_fields; }
    PreviewPane *preview() const { return m_preview; }
    // The file last saved, empty while nothing was saved.
    const QString &savedPath() const { return m_savedPath; }
    // Why the template could not be read, empty when it was read (or did not exist).
    const QString &loadError() const { return m_loadError; }

    // Saves to the template's path (asks for one when it has none); false when not saved.
    bool save();
    bool saveAs();
    // Inserts a text object with `text` (a literal or a field such as [Einzelartikel."X"]): into
    // the selected text object when exactly one is selected, else as a new object on the page.
    void insertText(const QString &text);
    // A new object of `kind` with its defaults (name free, size for a label), ready to place.
    ReportObject prototype(ReportObject::Kind kind, const QString &barType = QString()) const;
    // Prints the template as it is on screen, saved or not, with the sample data.
    ReportResult printTo(const QString &printer, int copies);
    // Adds a band of `kind` below the current page's bands (a data band runs over the enabled
    // data set's rows); returns its index.
    int insertBand(ReportBand::Kind kind);
    void copySelection();
    void cutSelection();
    void paste();

    // Asked before a modified template is closed: save, discard or keep editing. Replaceable for
    // tests; the default asks with a message box.
    enum class CloseAnswer
    {
        Save,
        Discard,
        Cancel
    };
    void setCloseQuestion(std::function<CloseAnswer()> question) { m_closeQuestion = std::move(question); }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildActions();
    void buildDocks();
    void updateTitle();
    void updateActions();
    void print();
    bool writeTo(const QString &path);
    QAction *action(const char *objectName, const QString &text, const QIcon &icon,
                    const QKeySequence &shortcut = QKeySequence());

    DesignerSession m_session;
    std::unique_ptr<TemplateDocument> m_document;
    DesignCanvas *m_canvas = nullptr;
    PropertyPanel *m_properties = nullptr;
    FieldTree *m_fields = nullptr;
    PreviewPane *m_preview = nullptr;
    QLabel *m_position = nullptr;
    QLabel *m_zoomLabel = nullptr;
    QAction *m_cut = nullptr;
    QAction *m_copy = nullptr;
    QAction *m_delete = nullptr;
    QAction *m_snap = nullptr;
    QString m_savedPath;
    QString m_loadError;
    int m_pasteCount = 0;
    std::function<CloseAnswer()> m_closeQuestion;
};
