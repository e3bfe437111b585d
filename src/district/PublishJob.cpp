/*
 * Reads and saves a school's publish settings in the program store, runs one publish, and turns
 * its outcome into a message. publishSchool checks the target and the school code before reading
 * anything. It then settles the study days and reads the names choice from the store. Next it
 * reads the whole school snapshot, and only after that makes the district connection and hands the
 * snapshot to publish. Progress is reported at 0 and 1 here, and publish reports from there on.
 */
#include "PublishJob.h"

#include "data/Database.h"
#include "data/ProgramStore.h"
#include "data/SchoolSession.h"
#include "data/Settings.h"
#include "data/WorkingSchema.h"

namespace district {

namespace settings = data::settings;

// Each setting is looked up under the store key made from the school code. sendNames is on only
// when the stored number is exactly 1; any other number leaves names off.
PublishSettings PublishSettings::read(const QString &workDir, const QString &schoolCode)
{
    const data::ProgramStore store(workDir);
    const QString school = data::ProgramStore::key(schoolCode);
    PublishSettings s;
    s.connection = settings::value(store, school, settings::districtConnection);
    s.sslmode = settings::value(store, school, settings::districtSslMode);
    s.sendNames = settings::number(store, school, settings::districtNames) == 1;
    return s;
}

void PublishSettings::save(const QString &workDir, const QString &schoolCode) const
{
    data::ProgramStore store(workDir);
    const QString school = data::ProgramStore::key(schoolCode);
    settings::setValue(store, school, settings::districtConnection, connection);
    settings::setValue(store, school, settings::districtSslMode, sslmode);
    // Names are written as "1" or "0", so that read's test for 1 gives back the same choice.
    settings::setValue(store, school, settings::districtNames,
                       sendNames ? QStringLiteral("1") : QStringLiteral("0"));
}

PublishOutcome publishSchool(const data::SchoolSession &session, const Target &target,
                             const std::optional<data::StudyDays> &days,
                             const PublishProgress &progress)
{
    const data::Locations &locations = session.locations();
    // A bad target or a blank registry code throws before anything is read or connected.
    target.check();
    // The district keys every row by the registry's code of the school.
    if (locations.schoolCode.trimmed().isEmpty())
        throw data::UserError(QStringLiteral("سجل المدارس لا يذكر رمزاً لهذه المدرسة، ورمزها هو "
                                             "ما تُعرف به في قاعدة بيانات المنطقة، فلم يُنشر "
                                             "شيء."));
    // Days given by the caller win. Otherwise the ones saved in the working database are used, and
    // when none are saved nothing is published.
    data::StudyDays studyDays;
    if (days) {
        studyDays = *days;
    } else {
        const std::optional<data::StudyDays> saved = data::readStudyDays(session.working());
        if (!saved)
            throw data::UserError(data::noStudyDaysMessage());
        studyDays = *saved;
    }
    // The names choice comes from the store, not from the caller, so settings must be saved before
    // this runs for a new choice to count.
    const bool names = PublishSettings::read(locations.workDir, locations.schoolCode).sendNames;

    if (progress)
        progress(QStringLiteral("قراءة ملف المدرسة"), 0);
    // The snapshot is read in full before connecting, so a failure on the school's side never
    // opens a district connection.
    const SchoolSnapshot snapshot = readSchool(session.school(), studyDays, names);

    if (progress)
        progress(QStringLiteral("الاتصال بقاعدة بيانات المنطقة"), 1);
    PgConnection db(target);
    PublishOutcome outcome;
    outcome.schoolName = snapshot.schoolName;
    outcome.schoolYear = snapshot.schoolYear;
    // Records left out come from the snapshot, since publish never sees them; the counts that were
    // sent come from publish's result.
    outcome.recordsLeftOut = snapshot.recordsLeftOut;
    outcome.namesIncluded = names;
    outcome.result = publish(db, locations.schoolCode, snapshot, progress);
    return outcome;
}

// For 120 students and 3400 records that replaced an earlier publish, the counts fill %4 and %5
// and the replaced clause ends the sentence. A sentence is added when names were not sent, and
// another giving the count when recordsLeftOut is above zero.
QString outcomeText(const PublishOutcome &outcome, const QString &schoolCode)
{
    QString text = QStringLiteral("نُشر غياب المدرسة \"%1\" (الرمز %2) للعام الدراسي %3: %4 طالباً "
                                  "و%5 سجلاً من سجلات الغياب والتأخر")
                       .arg(outcome.schoolName, schoolCode, outcome.schoolYear)
                       .arg(outcome.result.students)
                       .arg(outcome.result.records);
    text += outcome.result.replaced ? QStringLiteral("، مكان ما نُشر لهذا العام من قبل.")
                                    : QStringLiteral(".");
    if (!outcome.namesIncluded)
        text += QStringLiteral(" لم تُرسل أسماء الطلاب.");
    if (outcome.recordsLeftOut > 0)
        text += QStringLiteral(" لم يُرسل %1 سجلاً لطلاب لا يذكرهم ملف المدرسة.")
                    .arg(outcome.recordsLeftOut);
    return text;
}

} // namespace district
