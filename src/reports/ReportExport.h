#pragma once

#include <QString>

#include <optional>

namespace reports {

struct ReportContent;

// Spreadsheet forms of a filled report. Both follow the report's own column
// description (ReportLayoutModel.h): the same columns, in the same order,
// with the same captions and texts as the printed table.

// One right-to-left sheet: the school header lines and the titles above the
// table, the table's header rows with their spans (frozen, and repeated on
// every printed page), the rows, the lines under the table; A4 in the
// template's orientation, one page wide. Number columns hold numbers.
// Throws ReportError when the file cannot be written.
void writeXlsx(const ReportContent &content, const QString &path);

// The table alone: UTF-8 with a byte-order mark, comma separated, quoted as
// RFC 4180 asks, CRLF line ends; one header row of the column captions.
// Throws ReportError when the file cannot be written.
void writeCsv(const ReportContent &content, const QString &path);

// A CSV file when the name ends in ".csv", otherwise a workbook.
void writeSpreadsheet(const ReportContent &content, const QString &path);

// A column's caption on the export's one header row: its own caption, else
// the captions of the (filled) header cells above it, joined with " - ".
QString exportCaption(const ReportContent &content, int column);

// The number a Number column's text stands for; nothing for an empty text
// or one that is not a plain number.
std::optional<double> cellNumber(const QString &text);

} // namespace reports
