#include "RecordKind.h"

namespace recording {

QStringList absenceReasonsWithoutEmpty()
{
    return {QStringLiteral("تكرر الغياب"), QStringLiteral("الغياب في الأسبوع الذي يسبق الإجازة"),
            QStringLiteral("الغياب في الأسبوع الذي يلي الإجازة"),
            QStringLiteral("الغياب في الأسبوع الذي يسبق الاختبارات"),
            QStringLiteral("تغيب عن حصة")};
}

const KindSettings &settingsFor(RecordKind kind)
{
    static const KindSettings absence{
        RecordKind::Absence,
        QStringLiteral("Form4"),
        QStringLiteral("تسجيل الغياب"),
        QStringLiteral("إضافة الغياب"),
        QStringList{QString()} + absenceReasonsWithoutEmpty(),
        QStringLiteral("تمت إضافة سجلات الغياب\nبعذر: %1\nبدون عذر: %2"),
        120,
        9255,
        9255};
    static const KindSettings lateness{
        RecordKind::Lateness,
        QStringLiteral("Form11"),
        QStringLiteral("تسجيل التأخير"),
        QStringLiteral("إضافة التأخير"),
        QStringList{QString(), QStringLiteral("تأخر عن التمارين الصباحية"),
                    QStringLiteral("تأخر عن الحصة الدراسية")},
        QStringLiteral("تمت إضافة سجلات التأخير\nبعذر: %1\nبدون عذر: %2"),
        240,
        9375,
        9360};
    return kind == RecordKind::Absence ? absence : lateness;
}

} // namespace recording
