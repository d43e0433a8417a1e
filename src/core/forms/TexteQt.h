#pragma once
// Translated texts as the windows show them.
#include "core/Traductor.h"

#include <QString>

// The text of an id in the program's table, with Texte's fallback.
inline QString TexteQt(int id) { return QString::fromStdString(Texte(id)); }

// The same without the '&' that marks a menu shortcut, for captions that have none.
inline QString TexteSansRaccourci(int id) { return TexteQt(id).remove(QLatin1Char('&')); }
