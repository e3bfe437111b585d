#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace data {

class ProgramStore;

// Every setting the program keeps, each declared once here with its default
// and, for a number, its range. A school's settings live in the program's
// own database (ProgramStore), one row per school and key; a user's in
// QSettings (the user's configuration). Nothing else reads or writes them.
namespace settings {

// A setting of one school, kept as text.
struct SchoolSetting
{
    QString key;
    QString fallback;            // when never set
    std::optional<int> min, max; // a whole number in this range, when given
};

// A setting of the user, kept between runs.
struct UserSetting
{
    QString key;
    QVariant fallback;
};

// Of a school.
extern const SchoolSetting term2Start;  // "D/M/Y", set in the roll-call window
extern const SchoolSetting noticeFirst; // days of absence at which each notice falls due
extern const SchoolSetting noticeSecond;
extern const SchoolSetting noticePledge;
extern const SchoolSetting noticeConsecutive;  // school days in a row
extern const SchoolSetting districtConnection; // service name or connection text, no password
extern const SchoolSetting districtSslMode;
extern const SchoolSetting districtNames; // "1": names are published too

// Of the user.
extern const UserSetting school;         // the school last entered
extern const UserSetting schoolRoot;     // the folder of the school registry last chosen
extern const UserSetting fileFolder;     // the folder of the last file saved
extern const UserSetting previewZoom;    // percent; 0 when none kept
extern const UserSetting previewSize;    // QSize; invalid when none kept
extern const UserSetting districtReport; // the district report's last connection

// A school's setting (`school` as the caller names it: ProgramStore::key
// turns a null code into the empty text). Throws DbError.
QString value(const ProgramStore &store, const QString &school, const SchoolSetting &setting);
// A number setting, its fallback when unset, not a whole number or out of its range.
int number(const ProgramStore &store, const QString &school, const SchoolSetting &setting);
void setValue(ProgramStore &store, const QString &school, const SchoolSetting &setting,
              const QString &value);

QVariant value(const UserSetting &setting);
void setValue(const UserSetting &setting, const QVariant &value);

} // namespace settings
} // namespace data
