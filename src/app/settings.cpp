/*
 * Reads and writes single text entries in the user's native settings store, each under the key
 * formed as section, a slash, then key.
 */
#include "app/settings.h"

#include <QSettings>

namespace varnolt::app {

QString ReadSetting(const QString& application, const QString& section, const QString& key,
                    const QString& defaultText) {
  const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, application);
  return settings.value(section + "/" + key, defaultText).toString();
}

void WriteSetting(const QString& application, const QString& section, const QString& key, const QString& text) {
  QSettings settings(QSettings::NativeFormat, QSettings::UserScope, application);
  settings.setValue(section + "/" + key, text);
  // Pushes the change to the store before returning.
  settings.sync();
}

}  // namespace varnolt::app
