#pragma once

#include <QString>

namespace varnolt::app {

// Every entry of this program lives under this application name and section.
inline constexpr const char* kSettingsApplication = "Pellamor";
inline constexpr const char* kSettingsSection = "Varnolt";

// The stored text of an entry, or the default when it is absent; reading creates nothing.
QString ReadSetting(const QString& application, const QString& section, const QString& key,
                    const QString& defaultText = {});

// Stores the text verbatim, replacing any earlier value. A store that cannot be written
// loses the value silently: the program goes on with what is on screen.
void WriteSetting(const QString& application, const QString& section, const QString& key, const QString& text);

}  // namespace varnolt::app
