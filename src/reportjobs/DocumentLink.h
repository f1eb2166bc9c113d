#pragma once

#include <QString>

class SqlGateway;
class SqlQuery;

// Records a printed inspection slip in the article's document list (MARTBILD) under the next
// running number of that article.
namespace DocumentLink {

// Reads the article's highest running number on `qry1` (none or unreadable counts as 0), inserts
// the row with that number plus 1 on `qryInsert` and returns the number used. Gateway errors pass
// on as SilentAbort after they were shown.
int add(SqlGateway &gateway, SqlQuery &qry1, SqlQuery &qryInsert, const QString &articleNumber,
        const QString &fileName, int singleArticleNumber);

} // namespace DocumentLink
