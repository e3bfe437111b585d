#include "RecordKind.h"

namespace recording {

QStringList absenceReasonsWithoutEmpty()
{
    return data::recordTable(RecordKind::Absence).reasons.mid(1);
}

const KindSettings &settingsFor(RecordKind kind)
{
    static const KindSettings absence{
        RecordKind::Absence,
        QStringLiteral("Form4"),
        QStringLiteral("تسجيل الغياب"),
        QStringLiteral("إضافة الغياب"),
        data::recordTable(RecordKind::Absence).reasons,
        QStringLiteral("تمت إضافة سجلات الغياب\nبعذر: %1\nبدون عذر: %2"),
        120,
        9255,
        9255};
    static const KindSettings lateness{
        RecordKind::Lateness,
        QStringLiteral("Form11"),
        QStringLiteral("تسجيل التأخير"),
        QStringLiteral("إضافة التأخير"),
        data::recordTable(RecordKind::Lateness).reasons,
        QStringLiteral("تمت إضافة سجلات التأخير\nبعذر: %1\nبدون عذر: %2"),
        240,
        9375,
        9360};
    return kind == RecordKind::Absence ? absence : lateness;
}

} // namespace recording
