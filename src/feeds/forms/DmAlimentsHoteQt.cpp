#include "feeds/forms/DmAlimentsHoteQt.h"

#include "feeds/forms/FmMotDePasseFichAliment.h"

bool TDmAlimentsHoteQt::DemanderMotDePasse(int idLibelle, const std::string& motDePasseAttendu)
{
    return DemanderMotDePasseFichAliment(idLibelle, motDePasseAttendu, m_parent);
}
