#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

class QTextDocument;
class QWidget;

namespace reports {

// A template that is missing or cannot be read or rendered.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &userText)
        : std::runtime_error(userText.toStdString()), m_userText(userText)
    {
    }
    const QString &userText() const { return m_userText; }

private:
    QString m_userText;
};

// Renders a report template from the working database: the template names
// the read-only queries it needs and holds an HTML body with Mustache
// sections. Throws ReportError (template) or data::DbError (database).
class ReportEngine
{
public:
    explicit ReportEngine(QString workingDbPath);

    std::unique_ptr<QTextDocument> render(const QString &templatePath) const;
    void writePdf(const QString &templatePath, const QString &pdfPath) const;

    // The print preview window (modal): pages, "طباعة" and "حفظ PDF".
    void preview(const QString &templatePath, QWidget *parent) const;

private:
    QString m_workingDbPath;
};

// How a report builder hands its finished tables on: the window opens the
// preview, the command line writes a PDF, a test records the call. Takes the
// template's file name ("repot1.rpt").
using ReportRunner = std::function<void(const QString &templateName)>;

} // namespace reports
