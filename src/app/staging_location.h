#pragma once

#include <QString>

namespace varnolt::app {

// Where the staging file temp.mdb lives: in the program's folder when the user may
// write there, as a copied or self-built program has it; otherwise (an installed
// program in /usr/bin) in the user's own data folder, Varnolt/ under
// $XDG_DATA_HOME (~/.local/share), which is created when missing.
QString StagingFilePath(const QString& programFolder);

}  // namespace varnolt::app
