/*
 * Lays a report template out into prepared pages. ReportLayout::run resets the result, drives an
 * Engine over the template and settings, and empties the result again if the run fails. The Engine
 * walks each visible template page: startPage draws the frame, overlays, loose objects and the
 * title or page and column headers; data blocks then place their headers, group bands, data rows,
 * details and footers; summaries follow, and finishPage adds the footers. Each band's objects
 * become PreparedItems in band coordinates, shifted to the cursor, and a band that would overflow
 * moves to the next column or page. The Engine is also the expression scope for fields and
 * variables, and any limit it reaches becomes the run's error.
 */
#include "report/layout/ReportLayout.h"

#include "report/layout/BandStructure.h"
#include "report/layout/ObjectItem.h"
#include "report/barcode/BarcodeEncoder.h"
#include "report/expression/ExpressionScope.h"
#include "report/paint/FontWidths.h"
#include "report/expression/MemoText.h"
#include "report/model/PictureData.h"
#include "report/data/ReportDataSet.h"
#include "report/model/ReportUnits.h"
#include "report/paint/TextLayout.h"
#include "report/expression/ValueFormatter.h"

#include <QDeadlineTimer>
#include <QSet>

#include <algorithm>
#include <limits>

namespace {

// Stands in for the total page count until all pages exist.
const QString totalPagesMarker = QStringLiteral("\x01TotalPages\x01");

// The items of one rendered band, with rects relative to the band's top-left corner;
// appendRendered moves them to page coordinates.
struct RenderedBand
{
    QList<PreparedItem> items;
    // The band's final height: the lowest object bottom, or the declared height, as renderBand
    // decides.
    double height = 0.0;
};

} // namespace

// All state of one run: the layout cursor and columns, page and line numbers, the row counter that
// keeps variable values valid, the limits counted so far, and caches keyed by template objects and
// texts.
class ReportLayout::Engine : public ExpressionScope
{
public:
    Engine(const Settings &settings, const ReportTemplate &source, PreparedReport &result)
        : m_settings(settings), m_source(source), m_result(result), m_budget(settings.limits.evaluation)
    {
        // Every variable is parsed once; its value is computed at most once per row.
        m_variables.resize(m_source.variables.size());
        // Each variable is parsed here, once per run; a parse error is stored and reported only
        // when the variable is first used.
        for (qsizetype i = 0; i < m_source.variables.size(); ++i) {
            const ReportVariable &v = m_source.variables.at(i);
            if (!v.value.trimmed().isEmpty())
                m_variables[i].expression = ReportExpression::parse(v.value, &m_variables[i].parseError);
        }
        // Of equal names the first wins, as a search from the top would find it.
        for (qsizetype i = m_source.variables.size() - 1; i >= 0; --i)
            m_variableIndex.insert(m_source.variables.at(i).name.toLower(), i);
    }

    // Starts the report clock, moves every data set to its first row so that title bands see data,
    // and lays out the visible pages in order. Once all pages exist, the marker is replaced by the
    // final count; for 12 pages every marker becomes "12".
    ReportResult run()
    {
        m_totalDeadline = QDeadlineTimer(m_settings.limits.total);
        for (ReportDataSet *ds : m_settings.dataSets)
            if (ds)
                ds->first();
        // The cursors have just moved, so values cached for an earlier row counter must not be
        // reused.
        rowChanged();
        for (const ReportPage &page : m_source.pages) {
            if (!page.visible)
                continue;
            runPage(page);
            // Checked after each page; on failure the partial pages are discarded by
            // ReportLayout::run.
            if (stopped())
                return ReportResult::failure(m_error);
        }
        const QString total = QString::number(m_result.pages.size());
        // The QChar(1) test is a cheap pre-filter, since the marker starts with that character.
        for (PreparedPage &page : m_result.pages)
            for (PreparedItem &item : page.items)
                if (item.type == PreparedItem::Type::Text && item.text.contains(QChar(1)))
                    item.text.replace(totalPagesMarker, total);
        return ReportResult::success();
    }

    // --- ExpressionScope ----------------------------------------------------------------------

    QVariant field(const QString &dataSet, const QString &fieldName, bool &found) const override
    {
        // Data sets are found by name, case-insensitively; an unknown name counts as not found.
        ReportDataSet *ds = findDataSet(dataSet);
        if (!ds) {
            found = false;
            return QVariant();
        }
        // While group or block footers are printed, the last printed row's copy takes precedence
        // over the live cursor. Its keys are lowercased field names, so a name missing from the
        // copy counts as not found.
        if (const auto snapshot = m_rowSnapshots.constFind(ds); snapshot != m_rowSnapshots.cend()) {
            const auto value = snapshot->constFind(fieldName.toLower());
            found = value != snapshot->cend();
            return found ? *value : QVariant();
        }
        // At the end of the data the cursor has no row: a known field is found but yields a null
        // value.
        if (ds->eof()) {
            found = ds->hasField(fieldName);
            return QVariant();
        }
        const QVariant v = ds->value(fieldName);
        // A null value of an existing field still counts as found, so it is not reported as
        // missing.
        found = v.isValid() || ds->hasField(fieldName);
        return v;
    }

    QVariant variable(const QString &name, bool &found) const override
    {
        // Names are resolved in order: built-ins (case-insensitive, "page", "totalpages" and
        // "line" also with '#'), then the settings' variables, then template variables. A template
        // variable named "Page" is therefore never reached.
        found = true;
        const QString key = name.toLower();
        if (key == QLatin1String("page") || key == QLatin1String("page#"))
            return m_pageNumber;
        // Returns the marker text, not a number: run replaces it in texts only after the last page
        // exists.
        if (key == QLatin1String("totalpages") || key == QLatin1String("totalpages#"))
            return totalPagesMarker;
        if (key == QLatin1String("line") || key == QLatin1String("line#"))
            return m_lineNumber;
        // m_settings.now is fixed for the run, so every page shows the same date and time.
        if (key == QLatin1String("date"))
            return m_settings.now.date();
        if (key == QLatin1String("time"))
            return m_settings.now.time();
        if (key == QLatin1String("now"))
            return m_settings.now;
        for (auto it = m_settings.variables.cbegin(); it != m_settings.variables.cend(); ++it)
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        // Template variables are evaluated lazily, at most once per row counter.
        if (const auto index = m_variableIndex.constFind(key); index != m_variableIndex.cend())
            return variableValue(*index);
        found = false;
        return QVariant();
    }

    // The same budget is charged by every expression; it is mutable so that const scope methods
    // can charge it.
    EvaluationBudget *budget() const override { return &m_budget; }

private:
    // The per-run cache and evaluation state of one template variable, indexed like
    // m_source.variables.
    struct VariableState
    {
        ReportExpression expression;
        QString parseError;
        QVariant value;
        // m_row starts at 1 and only grows, so a fresh state with 0 never matches and is evaluated
        // on first use.
        quint64 row = 0; // the row `value` belongs to; 0 for none
        // Set while its expression runs, so that a chain leading back to this variable is
        // detected.
        bool evaluating = false;
    };

    // The value of template variable `index` for the current row, computed on first use.
    QVariant variableValue(qsizetype index) const
    {
        const ReportVariable &variable = m_source.variables.at(index);
        VariableState &state = m_variables[index];
        // Cache hit: already computed under the current row counter.
        if (state.row == m_row)
            return state.value;
        // m_variablePath lists the variables being evaluated, outermost first. When A uses B and B
        // asks for A again, the path is [A, B], from is 0, and the message shows "A → B → A". The
        // budget failure ends the run through stopped(); nothing is cached.
        if (state.evaluating) {
            const qsizetype from = m_variablePath.indexOf(variable.name);
            const QStringList cycle = m_variablePath.mid(from < 0 ? 0 : from) << variable.name;
            m_budget.fail(QStringLiteral("Die Variable \"%1\" bezieht sich auf sich selbst (%2).")
                              .arg(variable.name, cycle.join(QStringLiteral(" → "))));
            return QVariant();
        }
        QVariant value;
        // A variable that failed to parse is noted once (note drops repeats) and gives a null
        // value for the row.
        if (!state.expression.isValid()) {
            if (!state.parseError.isEmpty())
                note(QStringLiteral("Variable %1").arg(variable.name),
                     QStringLiteral("%1: %2").arg(variable.value, state.parseError));
        } else {
            // Flag and path are set only for the duration of the evaluation and cleared in reverse
            // order.
            state.evaluating = true;
            m_variablePath.append(variable.name);
            QString error;
            value = state.expression.evaluate(*this, &error);
            m_variablePath.removeLast();
            state.evaluating = false;
            // Once the budget has failed, that failure becomes the run's error, so evaluation
            // errors are no longer noted.
            if (!error.isEmpty() && !m_budget.failed())
                note(QStringLiteral("Variable %1").arg(variable.name),
                     QStringLiteral("%1: %2").arg(variable.value, error));
        }
        // Null or failing results are cached too, so a broken variable is evaluated once per row,
        // not once per use.
        state.value = value;
        state.row = m_row;
        return value;
    }

    // Data cursors, line or page moved: variables are computed afresh when next used.
    void rowChanged() { ++m_row; }

    // True once the run must end; a limit the evaluations reached becomes the run's error.
    bool stopped()
    {
        // Only the first failure is kept; an error the layout set itself (a page or band limit)
        // takes precedence.
        if (m_error.isEmpty() && m_budget.failed())
            m_error = m_budget.failure();
        return !m_error.isEmpty();
    }

    // The same, with a look at the clock: between bands and objects no expression may run that
    // would notice a passed deadline.
    bool stoppedOrLate()
    {
        // The result of inTime is not used here; stopped() then reads the budget's failure state.
        m_budget.inTime();
        return stopped();
    }

    // The deadline of the page being laid out: the page's own time, or what is left of the
    // report's.
    void startPageClock()
    {
        // Times are in milliseconds, as the division by 1000 in the messages shows. With a
        // per-page limit of 10 s and 4 s left of the report, the report deadline applies with its
        // message; with 30 s left the page gets its own 10 s. A remaining time of -1 (no total
        // deadline) gives the per-page branch.
        const qint64 perPage = m_settings.limits.perPage.count();
        const qint64 left = m_totalDeadline.remainingTime();
        if (left >= 0 && left < perPage) {
            m_budget.setDeadline(
                m_totalDeadline,
                QStringLiteral("Die Vorlage ist zu aufwendig: Der Bericht braucht mehr als %1 s.")
                    .arg(double(m_settings.limits.total.count()) / 1000.0));
        } else {
            m_budget.setDeadline(
                QDeadlineTimer(perPage),
                QStringLiteral("Die Vorlage ist zu aufwendig: Seite %1 braucht mehr als %2 s.")
                    .arg(m_pageNumber)
                    .arg(double(perPage) / 1000.0));
        }
    }

    ReportDataSet *findDataSet(const QString &alias) const
    {
        // Null entries are skipped; the first case-insensitive match wins.
        for (ReportDataSet *ds : m_settings.dataSets)
            if (ds && ds->name().compare(alias, Qt::CaseInsensitive) == 0)
                return ds;
        return nullptr;
    }

    // Sends a problem to the protocol once per distinct line. Texts over 200 characters keep their
    // first 100 and last 60, so 500 characters become 163. Without a protocol callback nothing is
    // recorded.
    void note(const QString &objectName, const QString &problem) const
    {
        // Long expressions are shortened: the line names the problem, not the whole text.
        const QString shown =
            problem.size() > 200 ? problem.left(100) + QStringLiteral(" … ") + problem.right(60) : problem;
        const QString line = QStringLiteral("Bericht: \"%1\": %2").arg(objectName, shown);
        if (m_noted.contains(line) || !m_settings.protocol)
            return;
        m_noted.insert(line);
        m_settings.protocol(line);
    }

    // --- pages ----------------------------------------------------------------------------------

    void runPage(const ReportPage &page)
    {
        // Each template page starts afresh with titles not yet placed; startPage may place them
        // itself.
        m_page = &page;
        m_firstPageOfTemplatePage = true;
        m_titlesPlaced = false;
        startPage();
        // Without titleBeforeHeader the titles go below the headers, as body bands that may break
        // the page.
        if (!m_titlesPlaced)
            for (const ReportBand *band : BandStructure::bandsOfKind(page, ReportBand::Kind::ReportTitle))
                placeBand(*band, false);
        for (const BandStructure::Block &block : BandStructure::blocks(page))
            runBlock(block);
        for (const ReportBand *band : BandStructure::bandsOfKind(page, ReportBand::Kind::ReportSummary))
            placeBand(*band, false);
        // true: page footers that do not print on the last page are skipped here.
        finishPage(true);
    }

    double printableHeight() const
    {
        // Endless pages use a huge but finite height, so that limit arithmetic stays finite.
        return m_page->endlessHeight ? std::numeric_limits<double>::max() / 4
                                     : m_page->printableHeightPixels();
    }

    double footerHeight() const
    {
        // Reserves the declared heights of every page and column footer, including footers that
        // are left out on the last page.
        double h = 0.0;
        for (const ReportBand *band : BandStructure::bandsOfKind(*m_page, ReportBand::Kind::PageFooter))
            h += band->height;
        for (const ReportBand *band : BandStructure::bandsOfKind(*m_page, ReportBand::Kind::ColumnFooter))
            h += band->height;
        return h;
    }

    void startPage()
    {
        // The page is still appended; the run ends at its next check of m_error.
        if (m_result.pages.size() >= maxPages && m_error.isEmpty())
            m_error = QStringLiteral("Der Bericht wird zu groß (mehr als %1 Seiten) und wird abgebrochen.")
                          .arg(maxPages);
        PreparedPage prepared;
        prepared.widthMm = m_page->paperWidth;
        prepared.heightMm = m_page->paperHeight;
        prepared.paperSizeCode = m_page->paperSizeCode;
        m_result.pages.append(prepared);
        // Page numbers run on across template pages; m_pageNumber is never reset.
        ++m_pageNumber;
        // Expressions that read Page must be evaluated afresh on the new page.
        rowChanged();
        startPageClock();
        // m_y is measured from the printable origin, inside the margins.
        m_y = 0.0;
        m_column = 0;
        m_columnMaxY = 0.0;
        m_bodyPlaced = false;
        m_originX = ReportUnits::mmToPixels(m_page->leftMargin);
        m_originY = ReportUnits::mmToPixels(m_page->topMargin);

        // An endless page has no known height yet, so its frame box gets zero height.
        const QRectF printable(m_originX, m_originY, m_page->printableWidthPixels(),
                               m_page->endlessHeight ? 0.0 : m_page->printableHeightPixels());
        if (m_page->frame.sides != 0) {
            PreparedItem box;
            box.type = PreparedItem::Type::Box;
            box.rect = printable;
            box.frame = m_page->frame;
            currentPage().items.append(box);
        }
        // Overlays are placed at their own top and do not move the cursor; loose page objects do
        // not either.
        for (const ReportBand *band : BandStructure::bandsOfKind(*m_page, ReportBand::Kind::Overlay))
            appendRendered(renderBand(*band), m_originX, m_originY + band->top);
        if (!m_page->objects.isEmpty()) {
            RenderedBand loose = renderObjects(m_page->objects, nullptr, m_page->printableWidthPixels());
            appendRendered(loose, m_originX, m_originY);
        }
        const bool first = m_firstPageOfTemplatePage;
        m_firstPageOfTemplatePage = false;
        // The title goes above the headers only on the first page produced from this template
        // page.
        if (first && m_page->titleBeforeHeader) {
            for (const ReportBand *band : BandStructure::bandsOfKind(*m_page, ReportBand::Kind::ReportTitle))
                placeFixed(*band);
            m_titlesPlaced = true;
        }
        for (const ReportBand *band : BandStructure::bandsOfKind(*m_page, ReportBand::Kind::PageHeader))
            if (!first || band->printOnFirstPage)
                placeFixed(*band);
        for (const ReportBand *band : BandStructure::bandsOfKind(*m_page, ReportBand::Kind::ColumnHeader))
            placeFixed(*band);
        // Each new column restarts at this height, below the headers.
        m_columnTop = m_y;
    }

    void finishPage(bool last)
    {
        // Footers go below the lowest column.
        m_y = std::max(m_y, m_columnMaxY);
        // On a fixed page the footers fill the bottom: printable height 1000 px, a column footer
        // of 20 and a page footer of 40 put them at 940 and 960. On an endless page they follow
        // the content.
        double footerY = m_page->endlessHeight ? m_y : printableHeight() - footerHeight();
        for (const ReportBand *band : BandStructure::bandsOfKind(*m_page, ReportBand::Kind::ColumnFooter)) {
            const RenderedBand r = renderBand(*band);
            appendRendered(r, m_originX, m_originY + footerY);
            footerY += r.height;
        }
        for (const ReportBand *band : BandStructure::bandsOfKind(*m_page, ReportBand::Kind::PageFooter)) {
            if (last && !band->printOnLastPage)
                continue;
            const RenderedBand r = renderBand(*band);
            appendRendered(r, m_originX, m_originY + footerY);
            footerY += r.height;
        }
        // An endless page ends where its footers end, margins included.
        if (m_page->endlessHeight)
            currentPage().heightMm =
                m_page->topMargin + ReportUnits::pixelsToMm(footerY) + m_page->bottomMargin;
    }

    // Valid only after startPage has appended a page.
    PreparedPage &currentPage() { return m_result.pages.last(); }

    void appendRendered(const RenderedBand &rendered, double x, double y)
    {
        // Items are counted before they are added; past the limit the run fails and this band's
        // items are dropped.
        m_itemCount += rendered.items.size();
        if (m_itemCount > m_settings.limits.items && m_error.isEmpty()) {
            m_error = QStringLiteral("Der Bericht wird zu groß (mehr als %1 Objekte) und wird abgebrochen.")
                          .arg(m_settings.limits.items);
            return;
        }
        PreparedPage &page = currentPage();
        // Each item is copied, so the rendered band stays in band coordinates.
        for (PreparedItem item : rendered.items) {
            item.rect.translate(x, y);
            page.items.append(std::move(item));
        }
    }

    // Page headers and column headers: placed where the cursor stands, no page break.
    void placeFixed(const ReportBand &band, int childDepth = 0)
    {
        if (!band.visible)
            return;
        const RenderedBand r = renderBand(band);
        appendRendered(r, m_originX, m_originY + m_y);
        m_y += r.height;
        // The depth limit ends a chain of children that loops (A to B to A); a band naming itself
        // is skipped at once.
        if (!band.childName.isEmpty() && childDepth < 16)
            if (const ReportBand *child = m_page->findBand(band.childName); child && child != &band)
                placeFixed(*child, childDepth + 1);
    }

    bool usesColumns() const { return m_page->columns > 1; }

    // Explicit column positions (in mm) win; otherwise columns are equally wide. Paper 210 mm with
    // 10 mm margins and 2 columns gives 95 mm, so column 1 starts at 95 mm. std::max guards
    // against a column count of 0.
    double columnX(int column) const
    {
        if (column < m_page->columnPositions.size())
            return ReportUnits::mmToPixels(m_page->columnPositions.at(column));
        const double width = m_page->columnWidth > 0
                                 ? m_page->columnWidth
                                 : (m_page->paperWidth - m_page->leftMargin - m_page->rightMargin) /
                                       std::max(1, m_page->columns);
        return ReportUnits::mmToPixels(width * column);
    }

    void placeBand(const ReportBand &band, bool dataBand, int childDepth = 0)
    {
        // The clock is checked here, before any of the band's expressions run.
        if (!band.visible || stoppedOrLate())
            return;
        // A runaway template (a huge row count, endless data) stops with an error instead of
        // filling the memory.
        if (++m_bandsPlaced > maxBands) {
            m_error = QStringLiteral("Der Bericht wird zu groß (mehr als %1 Bänder) und wird abgebrochen.")
                          .arg(maxBands);
            return;
        }
        // Only data bands flow in columns; any other band on a column page first moves below all
        // columns and back to column 0.
        const bool columns = dataBand && usesColumns();
        if (!columns && usesColumns()) {
            m_y = std::max(m_y, m_columnMaxY);
            m_column = 0;
        }
        // A new page only if this page already holds body bands, so the first band does not leave
        // an empty page behind.
        if (band.startNewPage && m_bodyPlaced && !m_page->endlessHeight) {
            finishPage(false);
            startPage();
        }
        const double limit = printableHeight() - footerHeight();
        // The 0.01 px tolerance absorbs rounding. A band never overflows before body content
        // exists on the page, so a band taller than the page is placed rather than breaking pages
        // forever.
        const auto overflows = [&](double height) {
            return !m_page->endlessHeight && m_y + height > limit + 0.01 && m_bodyPlaced;
        };
        // Fills the next column from the column top, or else finishes the page and starts another.
        const auto moveOn = [&] {
            if (columns && m_column + 1 < m_page->columns) {
                m_columnMaxY = std::max(m_columnMaxY, m_y);
                ++m_column;
                m_y = m_columnTop;
            } else {
                finishPage(false);
                startPage();
            }
        };
        RenderedBand r;
        if (!band.stretched) {
            // The height is known beforehand: move on first, so that the band is rendered once,
            // with the page it lands on (labels fill one page each: every row would else be
            // rendered twice).
            if (overflows(band.height))
                moveOn();
            r = renderBand(band);
        } else {
            // A stretched band's height is known only after rendering; after moving on it is
            // rendered again, so that page-dependent values fit its new place.
            r = renderBand(band);
            if (overflows(r.height)) {
                moveOn();
                r = renderBand(band);
            }
        }
        const double x = columns ? columnX(m_column) : 0.0;
        appendRendered(r, m_originX + x, m_originY + m_y);
        m_y += r.height;
        if (columns)
            m_columnMaxY = std::max(m_columnMaxY, m_y);
        m_bodyPlaced = true;
        // A child follows its band with the same data-band role, up to 16 levels.
        if (!band.childName.isEmpty() && childDepth < 16) {
            if (const ReportBand *child = m_page->findBand(band.childName); child && child != &band)
                placeBand(*child, dataBand, childDepth + 1);
        }
    }

    // --- data -----------------------------------------------------------------------------------

    static QString conditionText(const QString &condition)
    {
        // A condition may be written as "[x > 1]"; the brackets are removed before parsing, giving
        // "x > 1".
        QString c = condition.trimmed();
        if (c.startsWith(QLatin1Char('[')) && c.endsWith(QLatin1Char(']')))
            c = c.mid(1, c.size() - 2);
        return c;
    }

    // Each distinct text is parsed once per run and cached by its raw form; errors are noted under
    // the owner's name.
    QVariant evaluate(const QString &text, const QString &owner)
    {
        auto it = m_expressions.find(text);
        if (it == m_expressions.end())
            it = m_expressions.insert(text, ReportExpression::parse(conditionText(text)));
        QString error;
        const QVariant v = it->evaluate(*this, &error);
        if (!error.isEmpty() && !m_budget.failed())
            note(owner, QStringLiteral("%1: %2").arg(text, error));
        return v;
    }

    // Prints one data band over its rows, with headers before the first printed row, group headers
    // and footers where group values change, detail blocks after each row and footers at the end.
    // A block with no printed row prints neither headers nor footers.
    void runBlock(const BandStructure::Block &block)
    {
        if (stopped())
            return;
        const ReportBand &band = *block.data;
        ReportDataSet *ds = band.dataSetName.isEmpty() ? nullptr : findDataSet(band.dataSetName);
        // Missing data is reported only when there is no row count to fall back on.
        if (!band.dataSetName.isEmpty() && !ds && band.rowCount <= 0)
            note(band.name, QStringLiteral("Datenmenge \"%1\" ist nicht vorhanden").arg(band.dataSetName));

        // Nested detail blocks number their own lines; the outer line number is restored at the
        // end.
        const int savedLine = m_lineNumber;
        int printed = 0;
        QList<QVariant> groupValues;
        // Footers show the values of the last row printed, though the cursor has moved on.
        const bool keepRow = ds && (!block.groupFooters.isEmpty() || !block.footers.isEmpty());
        QHash<QString, QVariant> lastRow;
        // Installs the last printed row for the footers. The row counter moves before and after,
        // so variables computed from that copy never leak into live rows.
        auto withLastRow = [&](auto print) {
            if (keepRow)
                m_rowSnapshots.insert(ds, lastRow);
            rowChanged();
            print();
            m_rowSnapshots.remove(ds);
            rowChanged();
        };
        auto oneRow = [&](int line) {
            m_lineNumber = line;
            rowChanged();
            // A filtered-out row prints nothing but still uses up a line number, since the caller
            // counts lines.
            if (!band.filter.trimmed().isEmpty() &&
                !ReportExpression::isTrue(evaluate(band.filter, band.name)))
                return;
            if (printed == 0)
                for (const ReportBand *header : block.headers)
                    placeBand(*header, true);
            // Groups: the outermost group whose value changed restarts itself and all inner ones.
            QList<QVariant> values;
            for (const ReportBand *group : block.groupHeaders)
                values << evaluate(group->condition, group->name);
            // The first printed row opens all groups (index 0); later rows look for the outermost
            // group whose displayed value changed. With groups country and city, moving from (DE,
            // Berlin) to (DE, Munich) gives 1: only the city footer closes and the city header
            // reopens.
            qsizetype changed = printed == 0 ? 0 : -1;
            for (qsizetype i = 0; changed < 0 && i < values.size(); ++i)
                if (ValueFormatter::display(values.at(i)) != ValueFormatter::display(groupValues.value(i)))
                    changed = i;
            if (changed >= 0 && !block.groupHeaders.isEmpty()) {
                // Footers of the closing groups show the values of the row that ended them.
                if (printed > 0)
                    withLastRow([&] { closeGroups(block, changed); });
                for (qsizetype i = changed; i < block.groupHeaders.size(); ++i)
                    placeBand(*block.groupHeaders.at(i), true);
            }
            // groupValues.value(i) gives a null value past the end, so the first comparison needs
            // no special case.
            groupValues = values;
            placeBand(band, true);
            ++printed;
            // The copy is taken before the details run, while the cursor is still on this row;
            // keys are lowercased to match field().
            if (keepRow) {
                lastRow.clear();
                for (const QString &name : ds->fieldNames())
                    lastRow.insert(name.toLower(), ds->value(name));
            }
            for (const BandStructure::Block &detail : block.details)
                runBlock(detail);
        };

        if (ds) {
            int line = 0;
            // Stops at the end of the data, when first/next fail, or when the run must end.
            for (bool ok = ds->first(); ok && !ds->eof() && !stopped(); ok = ds->next())
                oneRow(++line);
        } else {
            // The error makes stopped() true, so the loop below does not run.
            if (band.rowCount > maxBands)
                m_error =
                    QStringLiteral("Der Bericht wird zu groß (mehr als %1 Bänder) und wird abgebrochen.")
                        .arg(maxBands);
            for (int line = 1; line <= band.rowCount && !stopped(); ++line)
                oneRow(line);
        }
        rowChanged();
        // All groups close and the block footers print, with the last row's values.
        if (printed > 0) {
            withLastRow([&] {
                closeGroups(block, 0);
                for (const ReportBand *footer : block.footers)
                    placeBand(*footer, true);
            });
        }
        m_lineNumber = savedLine;
        rowChanged();
    }

    // Prints the footers of the groups from the innermost down to `outermost`.
    void closeGroups(const BandStructure::Block &block, qsizetype outermost)
    {
        // Group footers are stored innermost first. With 3 groups and outermost 1, levels 2 and 1
        // map to footers 0 and 1; a missing footer is skipped.
        const qsizetype groups = block.groupHeaders.size();
        for (qsizetype level = groups - 1; level >= outermost; --level) {
            const qsizetype footerIndex = groups - 1 - level;
            if (footerIndex < block.groupFooters.size())
                placeBand(*block.groupFooters.at(footerIndex), true);
        }
    }

    // --- objects --------------------------------------------------------------------------------

    const ReportFont *bandFont(const ReportBand *band) const
    {
        // Loose page objects (no band) and bands that take their parent's font use the page font.
        if (band && !band->parentFont)
            return &band->font;
        return &m_page->font;
    }

    RenderedBand renderBand(const ReportBand &band)
    {
        RenderedBand r = renderObjects(band.objects, &band, m_page->printableWidthPixels());
        // A stretched band grows to its lowest object but never shrinks below its declared height;
        // any other band keeps exactly its declared height, even if objects reach past it.
        r.height = std::max(r.height, band.height);
        if (!band.stretched)
            r.height = band.height;
        // The background box is put first, so it is drawn below the band's objects.
        if (band.frame.sides != 0 || !band.fillColor.isNone()) {
            PreparedItem box;
            box.type = PreparedItem::Type::Box;
            box.rect = QRectF(0, 0, band.width > 0 ? band.width : m_page->printableWidthPixels(), r.height);
            box.frame = band.frame;
            box.fill = band.fillColor;
            r.items.prepend(box);
        }
        return r;
    }

    RenderedBand renderObjects(const QList<ReportObject> &objects, const ReportBand *band, double width)
    {
        Q_UNUSED(width);
        RenderedBand r;
        const ReportFont *inherited = bandFont(band);
        for (const ReportObject &object : objects) {
            // Once the run must end, the remaining objects are skipped.
            if (!object.visible || stoppedOrLate())
                continue;
            PreparedItem item;
            // Items point into the template; ReportLayout::run keeps it alive through
            // result.source.
            item.object = &object;
            item.rect = object.geometry;
            item.font = object.parentFont ? inherited : &object.font;
            // Font metrics are measured once per font object and reused.
            const FontWidths &widths = widthsFor(item.font);
            item.qfont = widths.font();
            switch (object.kind) {
            case ReportObject::Kind::Memo: {
                item.type = PreparedItem::Type::Text;
                item.text = memoText(object);
                if (!acceptText(item.text))
                    continue;
                // In a stretched band a memo grows to fit its text; ActualHeight uses exactly the
                // needed height, even below the box. A 20 px box needing 35 becomes 35; with
                // ActualHeight, a need of 12 gives 12.
                if (band && band->stretched && object.stretchMode != ReportObject::StretchMode::DontStretch) {
                    const double needed = TextLayout::requiredHeight(object, *item.font, item.text);
                    if (needed > item.rect.height() ||
                        object.stretchMode == ReportObject::StretchMode::ActualHeight)
                        item.rect.setHeight(
                            std::max(needed, object.stretchMode == ReportObject::StretchMode::ActualHeight
                                                 ? 0.0
                                                 : item.rect.height()));
                }
                // Text that does not fit its box is clipped when painted.
                item.clip = TextLayout::overflows(object, widths, item.rect, item.text);
                break;
            }
            case ReportObject::Kind::Barcode:
            case ReportObject::Kind::Barcode2D:
                item.type = PreparedItem::Type::Barcode;
                // An empty value skips the object silently; an encoding or fitting failure sets
                // the run's error.
                if (!encodeBarcode(object, band, item))
                    continue;
                break;
            case ReportObject::Kind::Picture:
                item.type = PreparedItem::Type::Picture;
                item.image = pictureFor(object, band);
                break;
            case ReportObject::Kind::Line:
                item.type = PreparedItem::Type::Line;
                break;
            case ReportObject::Kind::Shape:
                item.type = PreparedItem::Type::Shape;
                break;
            case ReportObject::Kind::Unknown:
                continue;
            }
            // The band's content height is the lowest object bottom.
            r.height = std::max(r.height, item.rect.bottom());
            r.items.append(std::move(item));
        }
        return r;
    }

    // A printed text within the limits of one text and of all texts of the report.
    bool acceptText(const QString &text)
    {
        // A text over the per-text limit drops only that object; the report-wide total ends the
        // run.
        if (!m_budget.acceptTextLength(text.size()))
            return false;
        m_textCharacters += text.size();
        if (m_textCharacters > m_settings.limits.textCharacters && m_error.isEmpty())
            m_error =
                QStringLiteral("Der Bericht wird zu groß (mehr als %1 Zeichen Text) und wird abgebrochen.")
                    .arg(m_settings.limits.textCharacters);
        return m_error.isEmpty();
    }

    const FontWidths &widthsFor(const ReportFont *font)
    {
        // Keyed by font pointer; the fonts live in the template or its pages, which outlive the
        // run.
        auto it = m_fonts.find(font);
        if (it == m_fonts.end())
            it = m_fonts.insert(font, std::make_shared<FontWidths>(font->toQFont()));
        return **it;
    }

    QString memoText(const ReportObject &object)
    {
        // Compiled once per object; picture objects share this cache for their file links, and an
        // object has only one kind.
        auto it = m_memos.find(&object);
        if (it == m_memos.end())
            it = m_memos.insert(&object, MemoText::compile(object.text));
        QString text;
        // A text without expressions is used as it stands.
        if (it->isLiteral()) {
            text = object.text;
        } else {
            MemoText::Format format;
            switch (object.formatKind) {
            case ReportObject::FormatKind::Numeric:
                format.kind = QLatin1Char('n');
                break;
            case ReportObject::FormatKind::DateTime:
                format.kind = QLatin1Char('d');
                break;
            case ReportObject::FormatKind::Boolean:
                format.kind = QLatin1Char('b');
                break;
            case ReportObject::FormatKind::Text:
                break;
            }
            format.format = object.formatString;
            format.decimalSeparator = object.formatDecimalSeparator;
            QStringList problems;
            text = it->evaluate(*this, format, &problems);
            // Problems are noted only while the budget holds; otherwise its failure is the run's
            // error.
            if (!m_budget.failed())
                for (const QString &p : problems)
                    note(object.name, p);
        }
        if (object.allowHtmlTags)
            text = TextLayout::stripHtml(text);
        return text;
    }

    // The value of the object's data field: its own data set, else its band's. A field the data
    // set does not have gives a null value and one protocol note.
    QVariant objectField(const ReportObject &object, const ReportBand *band)
    {
        // A field without its own data set is read from the band's: in a band on "Orders", field
        // "Name" reads Orders.Name.
        const QString dataSet = !object.dataSetName.isEmpty() ? object.dataSetName
                                : band                        ? band->dataSetName
                                                              : QString();
        bool found = false;
        const QVariant v = field(dataSet, object.dataField, found);
        if (!found)
            note(object.name, QStringLiteral("Feld %1.\"%2\" ist nicht vorhanden").arg(dataSet, object.dataField));
        return v;
    }

    QString barcodeValue(const ReportObject &object, const ReportBand *band)
    {
        // The value comes from the expression first, then the data field, then the memo text.
        if (!object.expression.trimmed().isEmpty())
            return ValueFormatter::display(evaluate(object.expression, object.name));
        if (!object.dataField.isEmpty()) {
            return ValueFormatter::display(objectField(object, band));
        }
        return memoText(object);
    }

    bool encodeBarcode(const ReportObject &object, const ReportBand *band, PreparedItem &item)
    {
        const QString value = barcodeValue(object, band);
        if (value.isEmpty())
            return false;
        const BarcodeEncoder::Options options = ObjectItem::barcodeOptions(object);
        // The QChar(0) separators keep type and value apart, so different pairs cannot build the
        // same key.
        const QString key = object.barType + QChar(0) + value + QChar(0) + QString::number(options.showText) +
                            QString::number(options.checksum) + options.errorLevel +
                            QString::number(options.quietZone) + options.encoding;
        auto it = m_barcodes.find(key);
        if (it == m_barcodes.end()) {
            const BarcodeEncoder::Result encoded = BarcodeEncoder::encode(object.barType, value, options);
            // A value the symbology rejects is fatal to the whole run.
            if (!encoded.graphic) {
                m_error = QStringLiteral("Barcode \"%1\": %2").arg(object.name, encoded.error);
                return false;
            }
            // Beyond 256 entries the whole cache is cleared rather than trimmed.
            if (m_barcodes.size() > 256)
                m_barcodes.clear();
            it = m_barcodes.insert(key, encoded.graphic);
        }
        item.barcode = *it;
        item.text = value;
        // Fitting reports a code too small for its box through m_error.
        return ObjectItem::fitBarcode(object, item, &m_error);
    }

    QImage pictureFor(const ReportObject &object, const ReportBand *band)
    {
        // A picture comes from the data field first, then the evaluated file link, else the stored
        // image decoded once per object.
        if (!object.dataField.isEmpty()) {
            return PictureData::fromValue(objectField(object, band));
        }
        if (!object.fileLink.trimmed().isEmpty()) {
            auto it = m_memos.find(&object);
            if (it == m_memos.end())
                it = m_memos.insert(&object, MemoText::compile(object.fileLink));
            QStringList problems;
            const QString path = it->evaluate(*this, MemoText::Format(), &problems);
            for (const QString &p : problems)
                note(object.name, p);
            return PictureData::fromValue(path);
        }
        auto it = m_pictures.find(&object);
        if (it == m_pictures.end())
            it = m_pictures.insert(&object, PictureData::decode(object.pictureData));
        return *it;
    }

    const Settings &m_settings;
    const ReportTemplate &m_source;
    PreparedReport &m_result;
    QString m_error;

    const ReportPage *m_page = nullptr;
    bool m_firstPageOfTemplatePage = true;
    bool m_titlesPlaced = false;
    qint64 m_bandsPlaced = 0;
    // Caps on placed bands and pages, so runaway data ends with an error.
    static constexpr qint64 maxBands = 2000000;
    static constexpr qsizetype maxPages = 100000;
    int m_pageNumber = 0;
    int m_lineNumber = 0;
    qsizetype m_itemCount = 0;
    qint64 m_textCharacters = 0;
    // Mutable because the const ExpressionScope methods charge it.
    mutable EvaluationBudget m_budget;
    QDeadlineTimer m_totalDeadline;
    mutable QList<VariableState> m_variables;
    QHash<QString, qsizetype> m_variableIndex;
    mutable QStringList m_variablePath;
    // Starts at 1 so that a VariableState row of 0 means "never computed".
    quint64 m_row = 1;
    double m_originX = 0.0, m_originY = 0.0;
    // The layout cursor, measured from the printable origin.
    double m_y = 0.0;
    // Where columns restart, and the lowest point any column has reached on this page.
    double m_columnTop = 0.0, m_columnMaxY = 0.0;
    int m_column = 0;
    // True once a body band sits on the page; until then no overflow or forced page break happens.
    bool m_bodyPlaced = false;

    QHash<const ReportObject *, MemoText> m_memos;
    QHash<QString, ReportExpression> m_expressions;
    QHash<QString, std::shared_ptr<const BarcodeGraphic>> m_barcodes;
    QHash<const ReportObject *, QImage> m_pictures;
    QHash<const ReportFont *, std::shared_ptr<FontWidths>> m_fonts;
    mutable QSet<QString> m_noted;
    // Copies of the last printed row per data set, present only while footers print.
    QHash<const ReportDataSet *, QHash<QString, QVariant>> m_rowSnapshots;
};

ReportLayout::ReportLayout(Settings settings) : m_settings(std::move(settings)) {}

ReportLayout::~ReportLayout() = default;

ReportResult ReportLayout::run(std::shared_ptr<const ReportTemplate> source, PreparedReport &result)
{
    // The result is reset first, so a failed call leaves it empty.
    result = PreparedReport();
    if (!source || source->pages.isEmpty())
        return ReportResult::failure(QStringLiteral("Die Vorlage enthält keine Seite."));
    // Holding the template keeps alive the objects and fonts the items point to.
    result.source = source;
    Engine engine(m_settings, *source, result);
    const ReportResult outcome = engine.run();
    // On failure, no partial pages are kept.
    if (!outcome.ok())
        result = PreparedReport();
    return outcome;
}
