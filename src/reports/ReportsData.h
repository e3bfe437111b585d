#pragma once

#include "data/StudyDays.h"

#include <QStringList>

namespace reports {

// The study days live with the school's other facts in the data layer.
using data::daysOutOfRangeMessage;
using data::noStudyDaysMessage;
using data::readStudyDays;
using data::saveStudyDays;
using data::StudyDays;

// What the reports window lists, from the working database.
QStringList gradeNames(const data::Database &working);
QStringList sectionNames(const data::Database &working, const QString &grade);

} // namespace reports
