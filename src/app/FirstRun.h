#pragma once

#include "data/Locations.h"

namespace ui {
class Dialogs;
}

namespace app {

// The demo school the first-run box opens: written once into the work
// folder, and used from there afterwards.
QString demoSchoolRoot(const data::Locations &locations);

// Whether the school folder is the demo school of the first-run box.
bool isDemoSchool(const data::Locations &locations);

// The program's name as the window titles end: "Tavrin", and while the demo
// school is open "Tavrin — مدرسة العرض", so no one takes it for the school's data.
QString programTitle(const data::Locations &locations);

// When the school folder has no school registry (a first run, a folder
// moved, a drive not plugged in): the registry's message, and in the same
// box the ways on: another school folder (checked for a registry, then
// remembered), the demo school (remembered too, so the next start opens it
// without asking), or leaving. True with locations.schoolRoot
// set to a folder that has a registry; false when the clerk leaves.
bool findSchoolFolder(data::Locations &locations, ui::Dialogs &dialogs);

} // namespace app
