#pragma once

#include "sql/DatabaseFixture.h"

#include <QString>

// Small product data for the report-job tests: one article A-100 with two single articles (one of
// them in a set), inspection slips on them, an order with a vehicle and a package.
namespace ArticleData {

// The product tables these tests write, as MariaDB spells them.
QStringList tables();

// Empties those tables (MariaDB keeps rows between tests) and inserts the rows. False on an error.
bool load(DatabaseFixture &db);
// Empties the tables again on MariaDB, whose rows outlive the test (other tests load their own
// data into the same tables). Nothing to do on SQLite files.
void clear(DatabaseFixture &db);
// The same rows into a SQLite database that already holds the schema.
bool loadSqlite(QSqlDatabase db);

constexpr int kSlipId = 7;            // slip on A-100 / single article 1 (INV 4711.2)
constexpr int kSlipWithoutSingle = 8; // slip on A-100 without single article
constexpr int kOrderNumber = 5001;
constexpr int kVehicleId = 31;
constexpr int kPackageId = 41;

} // namespace ArticleData
