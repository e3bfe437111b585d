#pragma once

#include "data/SchoolFacts.h"

#include <QString>
#include <QStringList>

namespace recording {

using data::RecordKind;

// What differs between the absence window and the lateness window.
struct KindSettings
{
    RecordKind kind;
    QString formName;    // object name of the window
    QString caption;     // window title
    QString saveCaption; // caption of the save button
    QStringList reasons; // reason list of a displayed row; entry 0 is the empty text
    QString savedText;   // message after a save: %1 excused, %2 unexcused records
    // The frame round the buttons, twips from the window's left edge.
    int frameLeft;
    int frameRight;
    int frameRightEdge;
};

const KindSettings &settingsFor(RecordKind kind);

// The reasons of unexcused absence without the empty entry: what row 0 of
// either window lists before its first display.
QStringList absenceReasonsWithoutEmpty();

} // namespace recording
