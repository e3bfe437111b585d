/*
 * Turns the declared Options of a Command into QCommandLineParser options, then checks the parsed
 * result itself so that each wrong command line becomes a UsageError with an Arabic message. parse
 * is the only step that reads the arguments. usage and Command::usageLine describe the same
 * declaration, so the help text and the parser cannot drift apart. parseAndRun chains parse, then
 * prepare, then the returned Work, and it turns usage errors into exit status 2.
 */
#include "CommandLine.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace cli {

namespace {

QString written(const QString &name)
{
    // One-letter names take a single dash and others take two: "h" gives "-h", and "month" gives
    // "--month".
    return (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
}

QString written(const Option &option)
{
    QString text = written(option.name);
    if (!option.valueName.isEmpty())
        text += QLatin1Char(' ') + option.valueName;
    return text;
}

// The command's own options come first, then the common ones, and help comes last. Error checks
// below walk them in that order.
QList<Option> allOptions(const Command &command, const QList<Option> &common)
{
    QList<Option> all = command.options;
    all += common;
    all << helpOption();
    return all;
}

} // namespace

bool Arguments::isSet(const QString &name) const
{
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
    // Signs, spaces and text longer than nine characters all fail here. Nine digits at most is
    // 999999999, which is below the int limit, so toInt cannot overflow.
    bool digits = !text.isEmpty() && text.size() <= 9;
    for (const QChar c : text)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // Leading zeros are accepted: "007" gives 7. Because a sign is refused, a negative value can
    // never be given even when min is below zero.
    const int n = digits ? text.toInt() : -1;
    if (!digits || n < min || n > max)
        throw UsageError{QStringLiteral("قيمة %1 يجب أن تكون عدداً صحيحاً من %2 إلى %3، لا \"%4\"")
                             .arg(written(name))
                             .arg(min)
                             .arg(max)
                             .arg(text)};
    return n;
}

Option helpOption()
{
    return {QStringLiteral("help"), QString(), QStringLiteral("يعرض هذا الشرح")};
}

QString Command::usageLine() const
{
    QStringList parts{QStringLiteral("tavrin")};
    parts += words;
    for (const Option &o : options)
        parts << (o.required ? written(o) : QLatin1Char('[') + written(o) + QLatin1Char(']'));
    parts += arguments;
    return parts.join(QLatin1Char(' '));
}

Arguments parse(const Command &command, const QList<Option> &common, const QStringList &args)
{
    const QList<Option> all = allOptions(command, common);
    QCommandLineParser parser;
    // This mode lets "-month" be read as "--month", which is why the checks below also compare
    // against the single-dash form.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const Option &o : all) {
        // Only help has a second spelling, "h"; every other option has exactly its declared name.
        QCommandLineOption option(o.name == QStringLiteral("help")
                                      ? QStringList{QStringLiteral("h"), QStringLiteral("help")}
                                      : QStringList{o.name});
        if (!o.valueName.isEmpty())
            option.setValueName(o.valueName);
        parser.addOption(option);
    }

    if (!parser.parse(QStringList{QStringLiteral("tavrin")} + args)) {
        const QStringList unknown = parser.unknownOptionNames();
        // Only the first unknown option is reported.
        if (!unknown.isEmpty())
            throw UsageError{QStringLiteral("خيار غير معروف: %1").arg(written(unknown.first()))};
        // The other failures: a value missing after the last option, or a
        // switch given a value with "=". (Qt's own texts may be translated.)
        for (const Option &o : all) {
            const QString plain = written(o.name);
            // The value check looks only at the last argument, because a missing value can only be
            // detected by the parser at the end of the line.
            if (!o.valueName.isEmpty() && !args.isEmpty() &&
                (args.last() == plain || args.last() == QStringLiteral("-") + o.name))
                throw UsageError{QStringLiteral("الخيار %1 يحتاج إلى قيمة").arg(plain)};
            for (const QString &arg : args) {
                if (o.valueName.isEmpty() && (arg.startsWith(plain + QLatin1Char('='))))
                    throw UsageError{QStringLiteral("الخيار %1 لا يأخذ قيمة").arg(plain)};
            }
        }
        // Reached when none of the known cases match; the parser's own text, possibly translated,
        // is passed on.
        throw UsageError{parser.errorText()};
    }

    Arguments result;
    QStringList seen;
    // optionNames lists an option once for each time it was given. Mapping "h" to "help" means
    // that "-h --help" also counts as a repeat.
    for (QString name : parser.optionNames()) {
        if (name == QStringLiteral("h"))
            name = QStringLiteral("help");
        if (seen.contains(name))
            throw UsageError{QStringLiteral("الخيار %1 مذكور أكثر من مرة").arg(written(name))};
        seen << name;
    }
    for (const Option &o : all) {
        if (!parser.isSet(o.name))
            continue;
        if (o.valueName.isEmpty()) {
            // A switch is stored with an empty value, so isSet works for it and value() gives an
            // empty text.
            result.values.insert(o.name, QString());
            continue;
        }
        // "--month --pdf x.pdf": the month is missing, not "--pdf".
        const QString value = parser.value(o.name);
        for (const Option &other : all) {
            // For example, "--month --pdf x.pdf" makes the parser take "--pdf" as the month; that
            // case is refused here, naming --month.
            if (value == written(other.name) || value == QStringLiteral("-") + other.name)
                throw UsageError{QStringLiteral("الخيار %1 يحتاج إلى قيمة").arg(written(o.name))};
        }
        result.values.insert(o.name, value);
    }

    const QStringList words = parser.positionalArguments();
    // mid returns fewer words when fewer were given, so a line shorter than the command's own
    // words also fails this check.
    if (words.mid(0, command.words.size()) != command.words)
        throw UsageError{QStringLiteral("أمر غير معروف: %1").arg(words.join(QLatin1Char(' ')))};
    result.positional = words.mid(command.words.size());
    // Returns before the argument count and the required options are checked, so "--help" works on
    // an otherwise incomplete line.
    if (result.isSet(QStringLiteral("help")))
        return result;

    if (result.positional.size() > command.arguments.size())
        throw UsageError{
            // Names the first extra word.
            QStringLiteral("معامل زائد: %1").arg(result.positional.at(command.arguments.size()))};
    if (result.positional.size() < command.arguments.size())
        throw UsageError{
            // Names the first argument that is missing, by its declared name.
            QStringLiteral("ينقص المعامل %1").arg(command.arguments.at(result.positional.size()))};
    // Only the command's own options can be required; common options are never checked here.
    for (const Option &o : command.options) {
        if (o.required && !result.isSet(o.name))
            throw UsageError{QStringLiteral("الخيار %1 مطلوب").arg(written(o))};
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
            s << "  " << written(o).leftJustified(22) << ' ' << o.description << '\n';
    };
    list(QStringLiteral("الخيارات:"), command.options + QList<Option>{helpOption()});
    list(QStringLiteral("الخيارات العامة:"), common);
    return text;
}

int parseAndRun(const Command &command, const QStringList &args, const data::Locations &locations,
                QTextStream &out, QTextStream &err)
{
    Work work;
    try {
        // parse expects the command's words in front, so they are put back before the arguments.
        const Arguments parsed = parse(command, {}, command.words + args);
        if (parsed.isSet(QStringLiteral("help"))) {
            out << usage(command, {});
            return 0;
        }
        work = command.prepare(parsed);
    } catch (const UsageError &e) {
        err << e.message << "\n\n" << usage(command, {});
        return 2;
    }
    // Runs outside the try: anything the Work throws is not turned into usage output.
    return work(locations, out, err);
}

} // namespace cli
