#pragma once

#include "data/AppError.h"
#include "data/OutputFile.h"

#include <QString>

namespace reports {

// A template that is missing or cannot be read or rendered, a report that
// cannot be written, or a report that cannot be built from what was chosen.
class ReportError : public data::AppError
{
public:
    explicit ReportError(const QString &userText, QString details = {})
        : AppError(userText.toStdString(), std::move(details)), m_userText(userText)
    {}
    QString userText() const override { return m_userText; }

private:
    QString m_userText;
};

// Runs `write`, a file that cannot be written told as a ReportError (a full
// disk named as such).
template <typename Write> void writingFile(Write &&write)
{
    try {
        write();
    } catch (const data::FileError &e) {
        throw ReportError(e.userText(), e.details());
    }
}

} // namespace reports
