/*
 * Parses one command line against its Command declaration and writes that declaration's usage, so
 * each option's name, value name and description are declared once. parse walks the arguments a
 * single time, separating words from options. Each option is looked up among the command's
 * options, the common options and --help, and its value is stored in Arguments::values. The
 * leading words are then matched against the command's words, and positional counts, paths and
 * required options are checked. Every wrong input throws UsageError. Output sends done lines to
 * stdout unless quiet, and notices to stderr.
 */
#include "CommandLine.h"

#include "data/ArabicText.h"

#include <QFileInfo>
#include <QTextStream>

namespace cli {

namespace {

// For example "--term 1|2|both" for a valued option, or just "--clear" for a switch.
QString withValue(const Option &option)
{
    QString text = written(option.name);
    if (!option.valueName.isEmpty())
        text += QLatin1Char(' ') + option.valueName;
    return text;
}

// The command's own options come first, so find returns one of them before a common option of the
// same name.
QList<Option> allOptions(const Command &command, const QList<Option> &common)
{
    QList<Option> all = command.options;
    all += common;
    all << helpOption();
    return all;
}

// "--name", "-name" or "-h": the option's name without dashes; nothing for a
// word (or for "-" alone, which names standard input in many programs).
std::optional<QString> optionName(const QString &arg)
{
    // "--" passes this test and yields an empty name, which parse recognises before any lookup.
    if (arg.size() < 2 || !arg.startsWith(QLatin1Char('-')))
        return std::nullopt;
    QString name = arg.mid(arg.startsWith(QStringLiteral("--")) ? 2 : 1);
    // Both "-h" and "--h" become help, so a repeat of either counts as a duplicate of "--help".
    if (name == QStringLiteral("h"))
        name = QStringLiteral("help");
    return name;
}

// Linear search that returns the first match in the list's order, or null when no option has that
// name.
const Option *find(const QList<Option> &options, const QString &name)
{
    for (const Option &o : options) {
        if (o.name == name)
            return &o;
    }
    return nullptr;
}

} // namespace

QString written(const QString &name)
{
    // A one-letter name takes a single dash ("h" gives "-h"); longer names take two ("term" gives
    // "--term").
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

bool Arguments::isSet(const QString &name) const
{
    // A switch is stored with an empty value, so being set means present in the map, not
    // non-empty.
    return values.contains(name);
}

QString Arguments::value(const QString &name) const
{
    return values.value(name);
}

std::optional<int> Arguments::number(const QString &name, int min, int max) const
{
    if (!isSet(name))
        return std::nullopt;
    const QString text = value(name);
    // At most nine digits keeps toInt within int: 999999999 is below 2^31. An empty text, a sign
    // or a space fails the digit test.
    bool digits = !text.isEmpty() && text.size() <= 9;
    for (const QChar c : text)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // The -1 only fills n on the failing path; the message shows the text as written. For example,
    // "12" with [0, 200] returns 12, and "300" throws.
    const int n = digits ? text.toInt() : -1;
    if (!digits || n < min || n > max)
        throw UsageError{QStringLiteral("قيمة %1 يجب أن تكون عدداً صحيحاً من %2 إلى %3، لا \"%4\"")
                             .arg(written(name))
                             .arg(min)
                             .arg(max)
                             .arg(text)};
    return n;
}

Output::Output(QTextStream &out, QTextStream &err, bool quiet)
    : m_out(out), m_err(err), m_quiet(quiet)
{}

void Output::done(const QString &line)
{
    // Quiet drops only done lines; notice always writes.
    if (!m_quiet)
        m_out << line << '\n';
}

void Output::wrote(const QString &kind, const QString &path)
{
    done(QStringLiteral("كُتب ملف %1: %2").arg(kind, data::pathText(path)));
}

void Output::notice(const QString &line)
{
    m_err << line << '\n';
}

Option helpOption()
{
    return {QStringLiteral("help"), QString(), QStringLiteral("يعرض هذا الشرح")};
}

QString Command::usageLine() const
{
    // Required options appear bare and others in brackets, and the argument names come after all
    // options: "… [--term 1|2|both] …".
    QStringList parts{QStringLiteral("tavrin")};
    parts += words;
    for (const Option &o : options)
        parts << (o.required ? withValue(o) : QLatin1Char('[') + withValue(o) + QLatin1Char(']'));
    parts += arguments;
    return parts.join(QLatin1Char(' '));
}

namespace {

// A FILE or DIR is never an empty text (which would mean the current folder),
// and a FILE to write is never a folder.
void checkPath(const QString &what, const QString &kind, const QString &value)
{
    // The option's value name doubles as its kind; any kind other than FILE or DIR is not checked
    // here.
    const bool file = kind == QStringLiteral("FILE");
    if (!file && kind != QStringLiteral("DIR"))
        return;
    if (value.trimmed().isEmpty())
        throw UsageError{QStringLiteral("قيمة %1 فارغة: اكتب اسم %2")
                             .arg(what, file ? QStringLiteral("ملف") : QStringLiteral("مجلد"))};
    // Only an existing folder is refused; a path that does not exist yet passes.
    if (file && QFileInfo(value).isDir())
        throw UsageError{
            QStringLiteral("قيمة %1 مجلد، والمطلوب اسم ملف: %2").arg(what, data::pathText(value))};
}

} // namespace

Arguments parse(const Command &command, const QList<Option> &common, const QStringList &args)
{
    const QList<Option> all = allOptions(command, common);
    Arguments result;
    QStringList words;
    // After "--", every later argument is a word, even one starting with a dash.
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const std::optional<QString> given = optionsEnded ? std::nullopt : optionName(arg);
        if (!given) {
            words << arg;
            continue;
        }
        // Checked before the name is looked up, since optionName turns "--" into an empty name.
        if (arg == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        // --name=VALUE
        const qsizetype equals = given->indexOf(QLatin1Char('='));
        // "--term=1" gives name "term" and, below, value "1"; without '=', the whole name is used.
        const QString name = equals < 0 ? *given : given->left(equals);
        const Option *option = find(all, name);
        if (!option)
            throw UsageError{QStringLiteral("خيار غير معروف: %1").arg(written(name))};
        // Duplicates are caught by the name after dashes, so "-term x --term y" is refused too.
        if (result.isSet(name))
            throw UsageError{QStringLiteral("الخيار %1 مذكور أكثر من مرة").arg(written(name))};
        if (option->valueName.isEmpty()) {
            if (equals >= 0)
                throw UsageError{QStringLiteral("الخيار %1 لا يأخذ قيمة").arg(written(name))};
            // A switch is stored with an empty value.
            result.values.insert(name, QString());
            continue;
        }
        QString value;
        if (equals >= 0) {
            value = given->mid(equals + 1);
        } else {
            // "--month --pdf x.pdf": the month is missing, not "--pdf".
            const std::optional<QString> next =
                i + 1 < args.size() ? optionName(args.at(i + 1)) : std::nullopt;
            // The next argument is a value unless it names a known option, so "--to --clear"
            // throws while "--from -5" takes "-5" (an unknown name) as its value. section drops an
            // "=value" from the next argument before the lookup.
            if (i + 1 >= args.size() || (next && find(all, next->section(QLatin1Char('='), 0, 0))))
                throw UsageError{QStringLiteral("الخيار %1 يحتاج إلى قيمة").arg(written(name))};
            // Consumes the value so the loop does not read it again as a word.
            value = args.at(++i);
        }
        checkPath(written(name), option->valueName, value);
        // An empty grade would widen a command to the whole school, an empty
        // code or number would mean nothing: only a list may be empty.
        if (value.trimmed().isEmpty() && !option->mayBeEmpty)
            throw UsageError{QStringLiteral("قيمة %1 فارغة").arg(written(name))};
        result.values.insert(name, value);
    }

    // A prefix comparison: for words {"report", "ratio"} the line must start with those two words,
    // and any words after them become positional.
    if (words.mid(0, command.words.size()) != command.words)
        throw UsageError{QStringLiteral("أمر غير معروف: %1").arg(words.join(QLatin1Char(' ')))};
    result.positional = words.mid(command.words.size());
    // With --help the positional, path and required checks are skipped, so help can be asked
    // without a full command line.
    if (result.isSet(QStringLiteral("help")))
        return result;

    // The message names the first extra word.
    if (result.positional.size() > command.arguments.size())
        throw UsageError{
            QStringLiteral("معامل زائد: %1").arg(result.positional.at(command.arguments.size()))};
    // The message names the first missing argument.
    if (result.positional.size() < command.arguments.size())
        throw UsageError{
            QStringLiteral("ينقص المعامل %1").arg(command.arguments.at(result.positional.size()))};
    for (qsizetype i = 0; i < result.positional.size(); ++i)
        checkPath(command.arguments.at(i), command.arguments.at(i), result.positional.at(i));
    // Only the command's own options can be required; common options are never demanded.
    for (const Option &o : command.options) {
        if (o.required && !result.isSet(o.name))
            throw UsageError{QStringLiteral("الخيار %1 مطلوب").arg(withValue(o))};
    }
    return result;
}

QString usage(const Command &command, const QList<Option> &common)
{
    QString text;
    QTextStream s(&text);
    s << QStringLiteral("الاستعمال: ") << command.usageLine() << '\n' << command.summary << '\n';
    const auto list = [&](const QString &title, const QList<Option> &options) {
        if (options.isEmpty())
            return;
        s << '\n' << title << '\n';
        for (const Option &o : options)
            s << "  " << withValue(o).leftJustified(22) << ' ' << o.description << '\n';
    };
    // --help is listed with the command's options, and the common options come in their own
    // section; an empty list prints no heading.
    list(QStringLiteral("الخيارات:"), command.options + QList<Option>{helpOption()});
    list(QStringLiteral("الخيارات العامة:"), common);
    // QTextStream buffers its writes, so text is read only after this flush.
    s.flush();
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    return text;
}

} // namespace cli
