#pragma once
// Opens an analysis window by its class: the open one is brought to the front,
// otherwise a new one is created and shown. One window per class.
#include "core/forms/Fenetres.h"

template <class T>
T* OuvrirFenetreAnalyse()
{
    T* fiche = nullptr;
    OuvrirFenetre(fiche);
    if (fiche && !fiche->isVisible())
        fiche->show();
    return fiche;
}
