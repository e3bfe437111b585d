#include "Commands.h"

#include "data/ArabicText.h"
#include "data/DemoSchool.h"

#include <QDir>
#include <QFileInfo>

namespace cli {

namespace {

void writeDemo(const QString &dir, Output &output)
{
    const QFileInfo info(dir);
    // A demo school is written into a new (or empty) folder only, so no
    // school's files are ever mixed with or mistaken for demo files.
    if (info.exists() &&
        (!info.isDir() ||
         !QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)))
        throw Refusal(QStringLiteral("المجلد %1 موجود وليس فارغاً، فلم يُكتب فيه شيء. اختر "
                                     "مجلداً جديداً لمدرسة العرض.")
                          .arg(data::pathText(dir)));
    data::writeDemoFolder(dir);
    output.done(QStringLiteral("كُتبت مدرسة العرض في %1").arg(data::pathText(dir)));
}

} // namespace

Command demoCommand()
{
    Command c;
    c.words = QStringList{QStringLiteral("demo")};
    c.arguments = QStringList{QStringLiteral("DIR")};
    c.summary = QStringLiteral("يكتب مدرسة للعرض (سجل المدارس ومدرستين) في مجلد جديد DIR.");
    c.prepare = [](const Arguments &args) -> Work {
        const QString dir = args.positional.first();
        return [dir](const data::SchoolSession &, Output &output) { writeDemo(dir, output); };
    };
    return c;
}

} // namespace cli
