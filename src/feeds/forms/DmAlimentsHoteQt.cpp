#include "feeds/forms/DmAlimentsHoteQt.h"

#include "core/forms/Fenetres.h"
#include "feeds/forms/FmListeAliments.h"
#include "feeds/forms/GrilleAliments.h"

#include "feeds/forms/FmMotDePasseFichAliment.h"

bool TDmAlimentsHoteQt::DemanderMotDePasse(int idLibelle, const std::string& motDePasseAttendu)
{
    return DemanderMotDePasseFichAliment(idLibelle, motDePasseAttendu, m_parent);
}

void TDmAlimentsHoteQt::RafraichirListeAliments()
{
    if (TFmListeAliments* liste = TrouverFenetre<TFmListeAliments>())
        liste->Rafraichir();
}

const TFiltreAliments* TDmAlimentsHoteQt::FiltreAliments() const
{
    return FiltreAlimentsActif;
}
