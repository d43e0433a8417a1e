/*
 * Builds the user editor's two rights trees from a fixed table and moves rights between them.
 * ChargeDroits turns the table into nested NoeudDroit nodes, each owned through unique_ptr by its
 * parent's Enfants or by the tree's Racines, while Parent links and Selection hold raw pointers.
 * DeplacerDroits copies a selection into the other tree, reusing or recreating the groups above
 * it, then removes from the source the highest node the move leaves empty. MontrerDroits loads one
 * tree and moves the rights a user holds, and DroitsDepuisArbre reads the flags back from the
 * allowed tree in IdsArbreDroits order, the same indexing MontrerDroits reads them with.
 */
#include "settings/ArbreDroits.h"

#include "core/Traductor.h"

#include <algorithm>

// Rows run in increasing IdDroit, so each Ajouter during ChargeDroits lands at the end of its
// level; every level-2 row follows a level-1 group row, under which ChargeDroits hangs it.
const std::array<LigneTableDroits, NbLignesTableDroits> TableDroits = {{
    {0, 0, "20000", 10, "GroupeDroitsGeneral", 0},
    {1, 1, "20001", 20, "DroitOptions", 1},
    {1, 2, "20002", 30, "DroitGestionUtilisateurs", 2},
    {1, 5, "20003", 40, "DroitChangerMotDePasse", 3},
    {1, 13, "20004", 50, "DroitReserve", 4},
    {0, 0, "20005", 60, "GroupeDroitsAliments", 0},
    {1, 9, "20006", 70, "DroitExporterAliments", 24},
    {1, 8, "20007", 80, "DroitImporterAliments", 23},
    {1, 6, "20008", 90, "DroitConfigurerGrilleAliments", 25},
    {1, 0, "20009", 100, "GroupeDroitsFichierPrinc", 0},
    {2, 11, "20010", 110, "DroitNouveauFichierPrinc", 11},
    {2, 14, "20011", 120, "DroitOuvrirFichierPrinc", 12},
    {2, 12, "20012", 130, "DroitModifierAlimentsPrinc", 9},
    {2, 10, "20013", 140, "DroitSupprimerAlimentsPrinc", 10},
    {2, 5, "20014", 150, "DroitMotDePasseFichierPrinc", 15},
    {2, 4, "20015", 160, "DroitImprimerGeneralitesPrinc", 13},
    {2, 4, "20016", 170, "DroitImprimerDetailPrinc", 14},
    {1, 0, "20017", 180, "GroupeDroitsFichierSec", 0},
    {2, 11, "20018", 190, "DroitNouveauFichierSec", 18},
    {2, 14, "20019", 200, "DroitOuvrirFichierSec", 19},
    {2, 12, "20020", 210, "DroitModifierAlimentsSec", 16},
    {2, 10, "20021", 220, "DroitSupprimerAlimentsSec", 17},
    {2, 5, "20022", 230, "DroitMotDePasseFichierSec", 22},
    {2, 4, "20023", 240, "DroitImprimerGeneralitesSec", 20},
    {2, 4, "20024", 250, "DroitImprimerDetailSec", 21},
    {0, 0, "20025", 260, "GroupeDroitsRation", 0},
    {1, 7, "20026", 270, "DroitParametresCalcul", 6},
    {1, 15, "20027", 271, "DroitParametresEconomiques", 7},
    {1, 4, "20028", 280, "DroitImprimerRation", 5},
    {1, 6, "20029", 290, "DroitConfigurerGrillesRation", 8},
    {0, 0, "20030", 300, "GroupeDroitsModuleExpert", 0},
    {1, 15, "20031", 310, "DroitVoirMargesCarte", 26},
    {1, 10, "20032", 320, "DroitOptimisationCarte", 27},
    {1, 10, "20033", 330, "DroitDetailAdjuvant", 28},
    {1, 4, "20034", 340, "DroitEditionCarte1", 29},
    {1, 4, "20035", 350, "DroitEditionCarte2", 30},
    {1, 10, "20036", 360, "DroitFichiersExpert", 31},
}};

// The IdDroit of every row with a non-zero Drapeau, in table order: 31 rights and no groups.
const std::array<int, NbDroitsUtilisateur> OrdreIdsDroits = {20,  30,  40,  50,  70,  80,  90,  110, 120, 130, 140,
                                                             150, 160, 170, 190, 200, 210, 220, 230, 240, 250, 270,
                                                             271, 280, 290, 310, 320, 330, 340, 350, 360};

namespace {

std::vector<std::unique_ptr<NoeudDroit>>& freres(TArbreDroits& arbre, NoeudDroit* parent)
{
    return parent ? parent->Enfants : arbre.Racines;
}

// Preorder: a node comes before its children and a whole subtree before its next sibling, the
// order in which Chercher and ChercherTexte find their first match.
void parcourir(const std::vector<std::unique_ptr<NoeudDroit>>& niveau, std::vector<NoeudDroit*>& r)
{
    for (const auto& n : niveau) {
        r.push_back(n.get());
        parcourir(n->Enfants, r);
    }
}

// True when racine is n itself or one of its ancestors, found by climbing Parent links; it reads
// those links, so it must run before the subtree is destroyed.
bool dansSousArbre(const NoeudDroit* n, const NoeudDroit* racine)
{
    for (; n; n = n->Parent)
        if (n == racine)
            return true;
    return false;
}

void deplierTout(NoeudDroit* n)
{
    n->Deplie = true;
    for (auto& e : n->Enfants)
        deplierTout(e.get());
}

} // namespace

NoeudDroit* TArbreDroits::Ajouter(NoeudDroit* parent, const std::string& texte, int image, int donnee)
{
    auto n = std::make_unique<NoeudDroit>();
    n->Texte = texte;
    n->Image = image;
    n->Donnee = donnee;
    n->Parent = parent;
    auto& niveau = freres(*this, parent);
    // upper_bound puts the new node after any sibling with an equal id, so the level stays sorted
    // by Donnee; adding 100 to a level holding 10, 60, 260 places it between 60 and 260.
    const auto place = std::upper_bound(niveau.begin(), niveau.end(), donnee,
                                        [](int d, const std::unique_ptr<NoeudDroit>& e) { return d < e->Donnee; });
    // The node lives on the heap behind its unique_ptr, so the returned pointer and raw pointers
    // to other nodes stay valid when the vector reallocates, until Supprimer or Vider destroys the
    // node.
    return niveau.insert(place, std::move(n))->get();
}

void TArbreDroits::Supprimer(NoeudDroit* noeud)
{
    if (!noeud)
        return;
    // Selected nodes inside the subtree are dropped first: their pointers would dangle after the
    // erase below, and dansSousArbre still needs their Parent links.
    std::erase_if(Selection, [noeud](const NoeudDroit* s) { return dansSousArbre(s, noeud); });
    auto& niveau = freres(*this, noeud->Parent);
    // Erasing the owning unique_ptr destroys the node and, through Enfants, all its descendants.
    std::erase_if(niveau, [noeud](const std::unique_ptr<NoeudDroit>& e) { return e.get() == noeud; });
}

void TArbreDroits::Vider()
{
    // The selection goes before the nodes it points to are destroyed.
    Selection.clear();
    Racines.clear();
}

NoeudDroit* TArbreDroits::Chercher(int donnee) const
{
    // A linear walk over a freshly built preorder list; with equal ids the first in preorder wins.
    for (NoeudDroit* n : Noeuds())
        if (n->Donnee == donnee)
            return n;
    return nullptr;
}

NoeudDroit* TArbreDroits::ChercherTexte(const std::string& texte) const
{
    for (NoeudDroit* n : Noeuds())
        if (n->Texte == texte)
            return n;
    return nullptr;
}

std::vector<NoeudDroit*> TArbreDroits::Noeuds() const
{
    std::vector<NoeudDroit*> r;
    parcourir(Racines, r);
    return r;
}

void TArbreDroits::Selectionner(NoeudDroit* noeud)
{
    // A null or already selected node is ignored, so the selection never holds a node twice.
    if (noeud && std::find(Selection.begin(), Selection.end(), noeud) == Selection.end())
        Selection.push_back(noeud);
}

void TArbreDroits::SelectionnerSeul(NoeudDroit* noeud)
{
    Selection.clear();
    Selectionner(noeud);
}

void TArbreDroits::Replier()
{
    for (NoeudDroit* n : Noeuds())
        n->Deplie = false;
}

void ChargeDroits(TArbreDroits& arbre, const TraductionDroit& traduire)
{
    arbre.Vider();
    NoeudDroit* groupe = nullptr;
    NoeudDroit* sousGroupe = nullptr;
    for (const LigneTableDroits& l : TableDroits) {
        // With no translator the key is read as a number and passed to Texte; every key in the
        // table is digits.
        const std::string texte = traduire ? traduire(l.CleTexte) : Texte(std::stoi(l.CleTexte));
        // Level 0 starts a new top group and resets sousGroupe to it; every level-1 row, right or
        // group, becomes the sousGroupe under which following level-2 rows go.
        if (l.Niveau == 0)
            sousGroupe = groupe = arbre.Ajouter(nullptr, texte, l.Image, l.IdDroit);
        else if (l.Niveau == 1)
            sousGroupe = arbre.Ajouter(groupe, texte, l.Image, l.IdDroit);
        else
            arbre.Ajouter(sousGroupe, texte, l.Image, l.IdDroit);
    }
}

NoeudDroit* TrouverParentCible(const NoeudDroit& noeud, TArbreDroits& cible)
{
    std::vector<const NoeudDroit*> ancetres;
    for (const NoeudDroit* p = noeud.Parent; p; p = p->Parent)
        ancetres.insert(ancetres.begin(), p);
    NoeudDroit* dessus = nullptr;
    for (const NoeudDroit* a : ancetres) {
        // Looked up by text anywhere in the target, not only under dessus; a missing ancestor is
        // made under the last one found or made. Example: a right under group 100 under group 60,
        // with neither in the target, makes 60 at the top and then 100 under it.
        NoeudDroit* trouve = cible.ChercherTexte(a->Texte);
        dessus = trouve ? trouve : cible.Ajouter(dessus, a->Texte, a->Image, a->Donnee);
    }
    return dessus;
}

NoeudDroit* CopierNoeudDroit(const NoeudDroit& noeud, NoeudDroit* parent, TArbreDroits& cible)
{
    // Nodes with children are matched by text, leaves by right id; a match makes no new node and
    // the existing one receives the copies of the children.
    if (!noeud.Enfants.empty()) {
        if (NoeudDroit* groupe = cible.ChercherTexte(noeud.Texte))
            return groupe;
    } else if (NoeudDroit* deja = cible.Chercher(noeud.Donnee)) {
        // A right selected with its group has come with it already: one node per right.
        return deja;
    }
    return cible.Ajouter(parent, noeud.Texte, noeud.Image, noeud.Donnee);
}

void CopierEnfantsDroit(const NoeudDroit& noeud, NoeudDroit* copie, TArbreDroits& cible)
{
    for (const auto& enfant : noeud.Enfants) {
        NoeudDroit* c = CopierNoeudDroit(*enfant, copie, cible);
        // Each child's own children go under the copy just made or reused, so a group merges into
        // the one the target already holds.
        CopierEnfantsDroit(*enfant, c, cible);
    }
}

NoeudDroit* RacineSupprimable(NoeudDroit* noeud)
{
    // Climbs while the parent has this node as its only child; a right alone in its sub-group,
    // inside a group with other children, gives the sub-group.
    while (noeud->Parent && noeud->Parent->Enfants.size() == 1)
        noeud = noeud->Parent;
    return noeud;
}

void DeplacerDroits(TArbreDroits& source, TArbreDroits& cible)
{
    if (source.Selection.empty())
        return;
    for (const NoeudDroit* n : source.Selection) {
        NoeudDroit* parent = TrouverParentCible(*n, cible);
        NoeudDroit* copie = CopierNoeudDroit(*n, parent, cible);
        CopierEnfantsDroit(*n, copie, cible);
        // The copy's whole top-level branch is unfolded so the moved rights show in the target.
        NoeudDroit* haut = copie;
        while (haut->Parent)
            haut = haut->Parent;
        deplierTout(haut);
    }
    // From the last selected to the first; a node removed with an earlier one's
    // group leaves the selection with it.
    while (!source.Selection.empty()) {
        // Each node taken here is still alive: Supprimer has already removed from the selection
        // every node of a subtree destroyed earlier.
        NoeudDroit* n = source.Selection.back();
        source.Selection.pop_back();
        source.Supprimer(RacineSupprimable(n));
    }
}

void TraiteDroit(bool drapeau, int idDroit, TArbreDroits& dispo, TArbreDroits& user)
{
    // A cleared flag, or an id no longer in the forbidden tree, leaves both trees unchanged.
    if (!drapeau)
        return;
    NoeudDroit* n = dispo.Chercher(idDroit);
    if (!n)
        return;
    // The right becomes the whole selection so DeplacerDroits moves it alone, with the groups it
    // needs.
    dispo.SelectionnerSeul(n);
    DeplacerDroits(dispo, user);
}

bool UserPossedeDroit(const TArbreDroits& user, int idDroit)
{
    return user.Chercher(idDroit) != nullptr;
}

void MontrerDroits(const TZephraUser& utilisateur, TArbreDroits& dispo, TArbreDroits& user,
                   const TraductionDroit& traduire)
{
    dispo.Vider();
    user.Vider();
    // The administrator gets every right in the allowed tree and an empty forbidden one, whatever
    // his flags.
    if (utilisateur.UserName == NomAdministrateur) {
        ChargeDroits(user, traduire);
    } else {
        ChargeDroits(dispo, traduire);
        for (int id : OrdreIdsDroits) {
            const auto it = std::find(IdsArbreDroits.begin(), IdsArbreDroits.end(), id);
            // The flag is read at the id's position in IdsArbreDroits, the index DroitsDepuisArbre
            // writes back to.
            TraiteDroit(utilisateur.DroitsUtilisateur[std::size_t(it - IdsArbreDroits.begin())], id, dispo, user);
        }
    }
    // DeplacerDroits unfolded the branches it touched; both trees end up folded.
    dispo.Replier();
    user.Replier();
}

std::array<bool, NbDroitsUtilisateur> DroitsDepuisArbre(const TArbreDroits& user)
{
    std::array<bool, NbDroitsUtilisateur> d{};
    for (std::size_t i = 0; i < d.size(); ++i)
        d[i] = UserPossedeDroit(user, IdsArbreDroits[i]);
    return d;
}
