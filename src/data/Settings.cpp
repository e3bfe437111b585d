/*
 * Declares every setting once and reads and writes them. School settings go through ProgramStore
 * by school and key, with the fallback when unset. User settings use a new default QSettings on
 * each call, so they follow the organisation and application names set at that time.
 */
#include "Settings.h"

#include "ProgramStore.h"

#include <QSettings>
#include <QSize>

namespace data::settings {

// These three have an empty fallback and no range, so value() gives the empty text while they are
// unset.
const SchoolSetting term2Start{QStringLiteral("term2_start"), {}, {}, {}};
// The notice thresholds fall back to 3, 5, 10 and 3 days and accept 1 to 99.
const SchoolSetting noticeFirst{QStringLiteral("notice_first"), QStringLiteral("3"), 1, 99};
const SchoolSetting noticeSecond{QStringLiteral("notice_second"), QStringLiteral("5"), 1, 99};
const SchoolSetting noticePledge{QStringLiteral("notice_pledge"), QStringLiteral("10"), 1, 99};
const SchoolSetting noticeConsecutive{QStringLiteral("notice_consecutive"), QStringLiteral("3"), 1,
                                      99};
const SchoolSetting districtConnection{QStringLiteral("district.connection"), {}, {}, {}};
const SchoolSetting districtSslMode{QStringLiteral("district.sslmode"), {}, {}, {}};
// Only 0 or 1 is accepted; anything else reads as 0.
const SchoolSetting districtNames{QStringLiteral("district.names"), QStringLiteral("0"), 0, 1};

const UserSetting school{QStringLiteral("entry/school"), QString()};
const UserSetting schoolRoot{QStringLiteral("entry/schoolRoot"), QString()};
const UserSetting fileFolder{QStringLiteral("files/folder"), QString()};
// The zoom falls back to the number 0 and the size to an invalid QSize, which is how "none kept"
// is told.
const UserSetting previewZoom{QStringLiteral("preview/zoom"), 0};
const UserSetting previewSize{QStringLiteral("preview/size"), QSize()};
const UserSetting districtReport{QStringLiteral("district/reportConnection"), QString()};

QString value(const ProgramStore &store, const QString &school, const SchoolSetting &setting)
{
    return store.setting(school, setting.key, setting.fallback);
}

int number(const ProgramStore &store, const QString &school, const SchoolSetting &setting)
{
    bool ok = false;
    // For example, a stored "150" for noticeFirst is above 99 and gives 3, and "abc" fails toInt
    // and also gives 3. A setting without min or max accepts any whole number.
    const int n = value(store, school, setting).toInt(&ok);
    if (!ok || (setting.min && n < *setting.min) || (setting.max && n > *setting.max))
        return setting.fallback.toInt();
    return n;
}

void setValue(ProgramStore &store, const QString &school, const SchoolSetting &setting,
              const QString &value)
{
    store.setSetting(school, setting.key, value);
}

QVariant value(const UserSetting &setting)
{
    // A key that was never written gives the setting's fallback.
    return QSettings().value(setting.key, setting.fallback);
}

void setValue(const UserSetting &setting, const QVariant &value)
{
    QSettings().setValue(setting.key, value);
}

} // namespace data::settings
