/*
 * Holds the two fixed settings sets, one per record kind. Each is built on the first call to
 * settingsFor and returned by reference for the rest of the program's run. Both reason lists come
 * from data::recordReasons.
 */
#include "RecordKind.h"

#include "data/RecordStore.h"

namespace recording {

QStringList absenceReasonsWithoutEmpty()
{
    // mid(1) drops entry 0, the empty text, and keeps the order of the rest.
    return data::recordReasons(RecordKind::Absence).mid(1);
}

const KindSettings &settingsFor(RecordKind kind)
{
    static const KindSettings absence{
        RecordKind::Absence,
        QStringLiteral("Form4"),
        QStringLiteral("تسجيل الغياب"),
        QStringLiteral("إضافة الغياب"),
        data::recordReasons(RecordKind::Absence),
        QStringLiteral("تمت إضافة سجلات الغياب\nبعذر: %1\nبدون عذر: %2"),
        120,
        9255,
        9255};
    static const KindSettings lateness{
        RecordKind::Lateness,
        QStringLiteral("Form11"),
        QStringLiteral("تسجيل التأخير"),
        QStringLiteral("إضافة التأخير"),
        data::recordReasons(RecordKind::Lateness),
        QStringLiteral("تمت إضافة سجلات التأخير\nبعذر: %1\nبدون عذر: %2"),
        240,
        9375,
        9360};
    // Any kind other than Absence gets the lateness settings.
    return kind == RecordKind::Absence ? absence : lateness;
}

} // namespace recording
