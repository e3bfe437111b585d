#pragma once

#include "data/AppError.h"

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

} // namespace reports
