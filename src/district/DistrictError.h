#pragma once

#include "data/AppError.h"

namespace district {

// A failure of the district database, told in one Arabic sentence with
// libpq's or the server's own words behind it. The kind lets a caller (and a
// test) tell the failures apart without reading the words.
class DistrictError : public data::UserError
{
public:
    enum class Kind {
        BadTarget,      // a connection text the program refuses (a password in it)
        Unreachable,    // no server answered
        LoginRefused,   // the server answered and refused the login
        NotPrepared,    // the database holds no district schema
        UnknownVersion, // the schema is of a version this program does not know
        WrongSchool,    // the login publishes for another school, or none
        NotPermitted,   // the server refused the statement (privileges, row security)
        ConnectionLost, // the connection broke before the work was committed
        Server,         // any other refusal of the server
    };

    DistrictError(Kind kind, const QString &sentence, QString details = {})
        : UserError(sentence, std::move(details)), m_kind(kind)
    {}

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

} // namespace district
