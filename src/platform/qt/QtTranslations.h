#pragma once
// Qt's own texts (standard buttons, file dialogs) in the program's language.
#include <QString>

namespace vx::qt {

// Installs Qt's translation for a language code ("fr", "es", ...) in place of
// the one installed before; "en" or an empty code leaves Qt's own English.
// False when the translation file is not on this machine.
bool installQtTranslations(const QString& language);

} // namespace vx::qt
