#pragma once
// The table of rights and the two rights trees of the user editor (forbidden and
// allowed functions) as plain trees: built from the table, rights moved from one
// tree to the other with their groups, a user's flags read back from the allowed one.
#include "core/ZephraUser.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One row of the rights table: level 0 a group, 1 a right or a sub-group, 2 a
// right of a sub-group; the text key is a text id given as text; the image is an
// index into the editor's image list; the flag is 1 to 31 (index + 1 in the user
// record), 0 for a group.
struct LigneTableDroits {
    int Niveau;
    int Image;
    const char* CleTexte;
    int IdDroit;
    const char* Nom;
    int Drapeau;
};

inline constexpr int NbLignesTableDroits = 37;
extern const std::array<LigneTableDroits, NbLignesTableDroits> TableDroits;
// The rights in the order the editor moves the set ones to the allowed tree.
extern const std::array<int, NbDroitsUtilisateur> OrdreIdsDroits;

struct NoeudDroit {
    std::string Texte;
    int Image = 0;
    int Donnee = 0; // the right id
    NoeudDroit* Parent = nullptr;
    std::vector<std::unique_ptr<NoeudDroit>> Enfants;
    bool Deplie = false;
};

class TArbreDroits {
public:
    // The top-level nodes; every level kept sorted by right id.
    std::vector<std::unique_ptr<NoeudDroit>> Racines;
    // The selected nodes, in the order they were selected.
    std::vector<NoeudDroit*> Selection;

    // A new node under parent (top level when null), in its place by right id.
    NoeudDroit* Ajouter(NoeudDroit* parent, const std::string& texte, int image, int donnee);
    // Removes the node with its descendants (from the selection too).
    void Supprimer(NoeudDroit* noeud);
    void Vider();

    // The first node, depth first, with that right id or that text; null when none.
    NoeudDroit* Chercher(int donnee) const;
    NoeudDroit* ChercherTexte(const std::string& texte) const;
    // Every node, depth first.
    std::vector<NoeudDroit*> Noeuds() const;
    bool Vide() const { return Racines.empty(); }

    void Selectionner(NoeudDroit* noeud); // added at the end of the selection
    void SelectionnerSeul(NoeudDroit* noeud);
    // Every node collapsed but the top-level groups, which show their children no more either.
    void Replier();
};

// The translated text of a text key; the program's table unless told otherwise.
using TraductionDroit = std::function<std::string(const std::string& cle)>;

// Builds the tree from the whole table.
void ChargeDroits(TArbreDroits& arbre, const TraductionDroit& traduire = {});
// Moves the source's selection to the target with the groups they need; groups
// left empty in the source disappear.
void DeplacerDroits(TArbreDroits& source, TArbreDroits& cible);
// The node of the target under which a copy of noeud goes: its chain of
// ancestors found by text, or made, in the target; null for a top-level node.
NoeudDroit* TrouverParentCible(const NoeudDroit& noeud, TArbreDroits& cible);
// The copy of noeud under parent in the target (a group, or a right the target
// already holds, is reused).
NoeudDroit* CopierNoeudDroit(const NoeudDroit& noeud, NoeudDroit* parent, TArbreDroits& cible);
// Every descendant of noeud copied under copie, depth first.
void CopierEnfantsDroit(const NoeudDroit& noeud, NoeudDroit* copie, TArbreDroits& cible);
// The highest node that removing noeud leaves without children: noeud itself or
// an ancestor whose only descendant line leads to it.
NoeudDroit* RacineSupprimable(NoeudDroit* noeud);
// When the flag is set, the right's node is selected alone in the forbidden
// tree and moved to the allowed one.
void TraiteDroit(bool drapeau, int idDroit, TArbreDroits& dispo, TArbreDroits& user);
bool UserPossedeDroit(const TArbreDroits& user, int idDroit);

// The editor's two trees for a user: the administrator has everything allowed,
// another user his set flags; both collapsed to their groups.
void MontrerDroits(const TZephraUser& utilisateur, TArbreDroits& dispo, TArbreDroits& user,
                   const TraductionDroit& traduire = {});
// The 31 flags as the allowed tree holds them.
std::array<bool, NbDroitsUtilisateur> DroitsDepuisArbre(const TArbreDroits& user);
