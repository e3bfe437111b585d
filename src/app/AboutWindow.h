#pragma once

#include "data/Locations.h"

#include <QDialog>

namespace app {

// "حول البرنامج": the program's name and version, where it keeps its files
// (data folder with the log, work folder, school folder) and its licence.
class AboutWindow : public QDialog
{
    Q_OBJECT
public:
    explicit AboutWindow(const data::Locations &locations, QWidget *parent = nullptr);

    // The version shown here and by --version.
    static QString version();
    static QString licence();
};

} // namespace app
