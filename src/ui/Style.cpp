/*
 * Sets up the application as a whole: font substitutes, names, right-to-left direction, the
 * default font and translations of Qt's own dialogs. The substitutes are installed before the
 * default font is set, so that font resolves through them. Qt's Arabic translation is loaded from
 * Qt's translations folder when present. A small translator then adds file-dialog words that the
 * loaded translation lacks.
 */
#include "Style.h"

#include <QApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

namespace {

// Words of Qt's own dialogs that its Arabic translation lacks (the file
// dialog's kinds of entry, named in a context newer than that translation).
class MissingQtWords : public QTranslator
{
public:
    using QTranslator::QTranslator;

    // It loads no file yet has words to give, so it reports itself as not empty.
    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        // A null string for any other context lets the other installed translators answer.
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        static const QHash<QByteArray, QString> words{
            {"Folder", QStringLiteral("مجلد")},     {"Directory", QStringLiteral("مجلد")},
            {"Drive", QStringLiteral("قرص")},       {"Alias", QStringLiteral("اختصار")},
            {"Shortcut", QStringLiteral("اختصار")}, {"Unknown", QStringLiteral("غير معروف")},
        };
        // An unknown word gives a null string, which leaves the text to the other translators.
        return words.value(QByteArray(sourceText));
    }
};

} // namespace

void installFontSubstitutes()
{
    // Naskh for the decorative faces: the Kufi face joins some names into one ligature.
    const QString screen = QStringLiteral("Noto Sans Arabic");
    const QString print = QStringLiteral("Noto Naskh Arabic");
    // Each substitution maps a family name that may be missing to the listed families, used in
    // order when the first is absent.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {screen, QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("Arial"), {screen, QStringLiteral("DejaVu Sans")});
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {screen});
    QFont::insertSubstitutions(QStringLiteral("Andalus"), {print, screen});
    QFont::insertSubstitutions(QStringLiteral("Monotype Koufi"), {print, screen});
    QFont::insertSubstitutions(QStringLiteral("Traditional Arabic"), {print, screen});
    QFont::insertSubstitutions(QStringLiteral("Simplified Arabic"), {print, screen});
}

QFont font(const QString &family, int pointSize, bool bold)
{
    QFont f(family, pointSize);
    f.setBold(bold);
    return f;
}

void setUpApplication(QApplication &app)
{
    installFontSubstitutes();
    app.setOrganizationName(QStringLiteral("Tavrin"));
    app.setApplicationName(QStringLiteral("Tavrin"));
    app.setApplicationDisplayName(QStringLiteral("Tavrin"));
    app.setLayoutDirection(Qt::RightToLeft);
    // Set after the substitutions, so this family name resolves through them.
    app.setFont(font(QStringLiteral("Tahoma"), 10));

    auto *translator = new QTranslator(&app);
    // If Qt's translation is missing, the translator is deleted and only the fallback words below
    // are used.
    if (translator->load(QLocale(QLocale::Arabic, QLocale::SaudiArabia), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    else
        delete translator;
    // Translators are searched in the reverse order of installation, so this one is asked first
    // and defers on everything it does not hold.
    app.installTranslator(new MissingQtWords(&app));
}

} // namespace ui
