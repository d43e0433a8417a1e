#pragma once
// Translated texts as the quantities screen's grids show them.
#include "core/Traductor.h"

#include <QString>
#include <string>

namespace quantite {

inline std::string texte(int id)
{
    return Traductor ? Traductor->Traduire(id) : "Undefined ID : " + std::to_string(id);
}

// A translated text as a grid title: the table's line breaks become the title's;
// an empty text stays blank rather than showing the field's name.
inline QString titre(int id)
{
    QString t = QString::fromStdString(texte(id));
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.isEmpty() ? QStringLiteral(" ") : t;
}

// The title on one line, as a hint.
inline QString hint(int id)
{
    QString t = titre(id);
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

} // namespace quantite
