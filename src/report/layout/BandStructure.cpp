/*
 * Derives the nesting of a page's data flow from the kinds of its bands and their vertical order.
 * blocks sorts the visible flow bands by top and walks them once. Headers and group headers wait
 * in pending lists until the next data band claims them. Each data band opens a block at master,
 * detail or subdetail level, and footers and group footers attach to the block opened last.
 * bandsOfKind and isFlowBand filter bands by kind.
 */
#include "report/layout/BandStructure.h"

#include <algorithm>

bool BandStructure::isFlowBand(ReportBand::Kind kind)
{
    switch (kind) {
    case ReportBand::Kind::Header:
    case ReportBand::Kind::Footer:
    case ReportBand::Kind::MasterData:
    case ReportBand::Kind::DetailData:
    case ReportBand::Kind::SubdetailData:
    case ReportBand::Kind::GroupHeader:
    case ReportBand::Kind::GroupFooter:
        return true;
    default:
        return false;
    }
}

QList<const ReportBand *> BandStructure::bandsOfKind(const ReportPage &page, ReportBand::Kind kind)
{
    QList<const ReportBand *> list;
    for (const ReportBand &band : page.bands)
        if (band.kind == kind && band.visible)
            list << &band;
    // stable_sort keeps page order among bands with equal top values.
    std::stable_sort(list.begin(), list.end(), [](auto a, auto b) { return a->top < b->top; });
    return list;
}

QList<BandStructure::Block> BandStructure::blocks(const ReportPage &page)
{
    QList<const ReportBand *> flow;
    for (const ReportBand &band : page.bands)
        if (isFlowBand(band.kind) && band.visible)
            flow << &band;
    std::stable_sort(flow.begin(), flow.end(), [](auto a, auto b) { return a->top < b->top; });

    QList<Block> blocks;
    QList<const ReportBand *> pendingHeaders, pendingGroups;
    // Path to the block that received the last data band: indexes into blocks / details.
    int master = -1, detail = -1, subdetail = -1;
    // Indexes are resolved anew on each call because appending to blocks or details can
    // reallocate, which would leave stored pointers dangling. Before the first data band this
    // returns null, so footers above every data band are dropped.
    auto current = [&]() -> Block * {
        if (master < 0)
            return nullptr;
        Block *b = &blocks[master];
        if (detail >= 0) {
            b = &b->details[detail];
            if (subdetail >= 0)
                b = &b->details[subdetail];
        }
        return b;
    };
    for (const ReportBand *band : flow) {
        switch (band->kind) {
        case ReportBand::Kind::Header:
            pendingHeaders << band;
            break;
        case ReportBand::Kind::GroupHeader:
            pendingGroups << band;
            break;
        case ReportBand::Kind::MasterData:
        case ReportBand::Kind::DetailData:
        case ReportBand::Kind::SubdetailData: {
            Block block;
            block.data = band;
            block.headers = pendingHeaders;
            block.groupHeaders = pendingGroups;
            pendingHeaders.clear();
            pendingGroups.clear();
            // A data band without the expected parent moves up a level. A DetailData before any
            // master starts a top-level block, and a SubdetailData with no detail yet becomes a
            // detail of the current master. For example, order MasterData, SubdetailData puts the
            // subdetail at details[0].
            if (band->kind == ReportBand::Kind::MasterData || master < 0) {
                blocks << block;
                master = int(blocks.size()) - 1;
                detail = subdetail = -1;
            } else if (band->kind == ReportBand::Kind::DetailData || detail < 0) {
                blocks[master].details << block;
                detail = int(blocks[master].details.size()) - 1;
                subdetail = -1;
            } else {
                Block &parent = blocks[master].details[detail];
                parent.details << block;
                subdetail = int(parent.details.size()) - 1;
            }
            break;
        }
        case ReportBand::Kind::GroupFooter:
            if (Block *b = current())
                b->groupFooters << band;
            break;
        case ReportBand::Kind::Footer:
            if (Block *b = current())
                b->footers << band;
            break;
        default:
            break;
        }
    }
    // Headers and group headers that come after the last data band were never claimed and appear
    // in no block.
    return blocks;
}
