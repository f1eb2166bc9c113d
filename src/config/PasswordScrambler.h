#pragma once

#include <QString>

// The reversible character shift that keeps the database password out of plain sight in the
// configuration file (key DPW). It hides, it does not protect: anyone with this program can undo it.
// Printable ASCII characters other than the blank (U+0021..U+007E) are shifted cyclically within
// that range by an amount that depends on the text's length and the character's position; all
// other characters are kept. Texts longer than kMaxScrambledLength are not scrambled.
constexpr int kMaxScrambledLength = 20;

// The password for a DPW value; empty for an empty value or one longer than kMaxScrambledLength.
QString unscramblePassword(const QString &scrambled);

// The DPW value for a password (the inverse); empty when the password is longer than kMaxScrambledLength.
QString scramblePassword(const QString &password);
