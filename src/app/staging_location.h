#pragma once

#include <QString>

namespace varnolt::app {

// Where the staging file temp.mdb lives. An installed program (in the bin/ folder of an
// install, which holds share/applications/varnolt.desktop beside it: /usr/bin,
// ~/.local/bin) keeps it in the user's own data folder, Varnolt/ under $XDG_DATA_HOME
// (~/.local/share), whoever runs it, root too: a system folder or a folder of programs
// is no place for data. A program run from its build or a copied folder keeps it beside
// itself, unless the user may not write there. The data folder is created when missing.
QString StagingFilePath(const QString& programFolder);

}  // namespace varnolt::app
