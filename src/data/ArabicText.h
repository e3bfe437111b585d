#pragma once

#include <QString>

namespace data {

// Every decimal digit as the ASCII digits 0-9: what the Arabic keyboard
// layouts type (Arabic-Indic ١٢, or the Persian forms ۱۲) counts as 12.
// Every other character is kept.
QString latinDigits(const QString &text);

// Left-to-right text (an option name, a file name) inside an Arabic
// sentence, wrapped in Unicode isolates (LRI … PDI) so it keeps its own order
// ("--school-root", never "school-root--").
QString leftToRight(const QString &text);

// A file or folder name as it stands inside an Arabic sentence: in native
// separators and wrapped in Unicode isolates (LRI … PDI), so it keeps its own
// left-to-right order ("/home/…/REP3.mdb", never "home/…/REP3.mdb/").
QString pathText(const QString &path);

} // namespace data
