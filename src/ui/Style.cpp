#include "Style.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace ui {

void installFontSubstitutes()
{
    // Naskh for the decorative faces: the Kufi face joins some names into one ligature.
    const QString screen = QStringLiteral("Noto Sans Arabic");
    const QString print = QStringLiteral("Noto Naskh Arabic");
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
    app.setApplicationName(QStringLiteral("Tavrin"));
    app.setApplicationDisplayName(QStringLiteral("Tavrin"));
    app.setLayoutDirection(Qt::RightToLeft);
    app.setFont(font(QStringLiteral("Tahoma"), 10));

    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Arabic, QLocale::SaudiArabia), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(translator);
    else
        delete translator;
}

} // namespace ui
