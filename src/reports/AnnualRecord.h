#pragma once

#include "ReportRequest.h"

#include <QString>

#include <array>
#include <optional>

namespace data {
class Database;
}

namespace reports {

// What the user chose for the annual record: the term of the title and four
// month numbers in the order entered (a month may repeat).
struct AnnualChoice
{
    int term = 1;
    std::array<int, 4> months = {1, 1, 1, 1};
};

// Answers are judged by their numeric value ("05" is 5, blanks around the
// number do not matter); a text that is not a plain decimal number, or whose
// value is not a whole number in range, is refused.
std::optional<int> parseTermAnswer(const QString &answer);  // 1-2
std::optional<int> parseMonthAnswer(const QString &answer); // 1-12

// The Hijri month's name from Qt's Islamic civil calendar in Saudi Arabic,
// or the program's own name where the platform gives none.
QString calendarMonthName(int month);

// "سجل الغياب والتأخر السنوي للعام " ... " خلال الفصل الدراسي " and the term's word.
QString annualRecordTitle(int term, const QString &schoolYear, const QString &grade,
                          const QString &section);

// Empties GhyabSnh and shhoor, in that order, and fills them for one
// section, all in one transaction. Returns the title and the number of
// students written. Throws data::DbError.
BuiltReport buildAnnualRecord(data::Database &working, const AnnualChoice &choice,
                              const QString &grade, const QString &section);

// The record as the list of reports runs it: the request's term, months
// and section.
BuiltReport buildAnnual(const ReportSource &source, const ReportRequest &request);

} // namespace reports
