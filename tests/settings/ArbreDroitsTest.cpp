// The rights table and the two rights trees of the user editor: rights moved
// with their groups between the forbidden and the allowed tree, a user's flags
// shown and read back.
#include "settings/ArbreDroits.h"

#include "core/ZephraUser.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

// The text keys as texts: every node tells its row.
std::string cle(const std::string& c) { return c; }

// "id[child child[...]] id ..." depth first; a "+" after an opened node.
void rendu(const std::vector<std::unique_ptr<NoeudDroit>>& niveau, std::string& r, bool ouverts)
{
    for (const auto& n : niveau) {
        if (!r.empty() && r.back() != '[')
            r += ' ';
        r += std::to_string(n->Donnee);
        if (ouverts && n->Deplie)
            r += '+';
        if (!n->Enfants.empty()) {
            r += '[';
            rendu(n->Enfants, r, ouverts);
            r += ']';
        }
    }
}

std::string rendu(const TArbreDroits& a, bool ouverts = false)
{
    std::string r;
    rendu(a.Racines, r, ouverts);
    return r;
}

const std::string kTout = "10[20 30 40 50] 60[70 80 90 100[110 120 130 140 150 160 170] "
                          "180[190 200 210 220 230 240 250]] 260[270 271 280 290] 300[310 320 330 340 350 360]";

TEST(TableDroits, RowsAsTheUserScreensUseThem)
{
    // level image key id name flag, one row a line.
    const char* attendu = R"(0 0 20000 10 GroupeDroitsGeneral 0
1 1 20001 20 DroitOptions 1
1 2 20002 30 DroitGestionUtilisateurs 2
1 5 20003 40 DroitChangerMotDePasse 3
1 13 20004 50 DroitReserve 4
0 0 20005 60 GroupeDroitsAliments 0
1 9 20006 70 DroitExporterAliments 24
1 8 20007 80 DroitImporterAliments 23
1 6 20008 90 DroitConfigurerGrilleAliments 25
1 0 20009 100 GroupeDroitsFichierPrinc 0
2 11 20010 110 DroitNouveauFichierPrinc 11
2 14 20011 120 DroitOuvrirFichierPrinc 12
2 12 20012 130 DroitModifierAlimentsPrinc 9
2 10 20013 140 DroitSupprimerAlimentsPrinc 10
2 5 20014 150 DroitMotDePasseFichierPrinc 15
2 4 20015 160 DroitImprimerGeneralitesPrinc 13
2 4 20016 170 DroitImprimerDetailPrinc 14
1 0 20017 180 GroupeDroitsFichierSec 0
2 11 20018 190 DroitNouveauFichierSec 18
2 14 20019 200 DroitOuvrirFichierSec 19
2 12 20020 210 DroitModifierAlimentsSec 16
2 10 20021 220 DroitSupprimerAlimentsSec 17
2 5 20022 230 DroitMotDePasseFichierSec 22
2 4 20023 240 DroitImprimerGeneralitesSec 20
2 4 20024 250 DroitImprimerDetailSec 21
0 0 20025 260 GroupeDroitsRation 0
1 7 20026 270 DroitParametresCalcul 6
1 15 20027 271 DroitParametresEconomiques 7
1 4 20028 280 DroitImprimerRation 5
1 6 20029 290 DroitConfigurerGrillesRation 8
0 0 20030 300 GroupeDroitsModuleExpert 0
1 15 20031 310 DroitVoirMargesCarte 26
1 10 20032 320 DroitOptimisationCarte 27
1 10 20033 330 DroitDetailAdjuvant 28
1 4 20034 340 DroitEditionCarte1 29
1 4 20035 350 DroitEditionCarte2 30
1 10 20036 360 DroitFichiersExpert 31
)";
    std::ostringstream vu;
    for (const LigneTableDroits& l : TableDroits)
        vu << l.Niveau << ' ' << l.Image << ' ' << l.CleTexte << ' ' << l.IdDroit << ' ' << l.Nom << ' ' << l.Drapeau
           << '\n';
    EXPECT_EQ(vu.str(), attendu);

    // The record's order of flags and the tree agree: flag n is the record's
    // right n - 1 and carries that right's tree id; each flag once, 16 pictures.
    std::set<int> drapeaux, images, idsOrdre(OrdreIdsDroits.begin(), OrdreIdsDroits.end());
    for (const LigneTableDroits& l : TableDroits) {
        images.insert(l.Image);
        if (l.Drapeau == 0)
            continue;
        EXPECT_TRUE(drapeaux.insert(l.Drapeau).second) << l.Nom;
        EXPECT_EQ(IdsArbreDroits[l.Drapeau - 1], l.IdDroit) << l.Nom;
        EXPECT_EQ(idsOrdre.count(l.IdDroit), 1u) << l.Nom;
    }
    EXPECT_EQ(drapeaux.size(), std::size_t(NbDroitsUtilisateur));
    EXPECT_EQ(idsOrdre.size(), std::size_t(NbDroitsUtilisateur));
    EXPECT_EQ(*images.rbegin(), 15);
}

TEST(ArbreDroits, BuiltFromTheTableWithTextsImagesAndIds)
{
    TArbreDroits a;
    ChargeDroits(a, [](const std::string& c) { return "t" + c; });
    EXPECT_EQ(rendu(a), kTout);
    const NoeudDroit* sec = a.Chercher(180);
    ASSERT_NE(sec, nullptr);
    EXPECT_EQ(sec->Texte, "t20017");
    EXPECT_EQ(sec->Parent->Donnee, 60);
    EXPECT_EQ(a.Chercher(271)->Image, 15);
    EXPECT_EQ(a.Chercher(50)->Image, 13);
}

struct Deplacement {
    const char* vers;               // "user": forbidden -> allowed; "dispo": back
    std::vector<int> selection;     // in the order picked
};

struct CasDeplacement {
    const char* nom;
    std::vector<Deplacement> etapes; // from the full forbidden tree and an empty allowed one
    std::string dispo;
    std::string user;
};

TEST(ArbreDroits, MovesCarryTheirGroupsAndLeaveNoEmptyOne)
{
    const std::string sansSec = "10[20 30 40 50] 60[70 80 90 100[110 120 130 140 150 160 170]] "
                                "260[270 271 280 290] 300[310 320 330 340 350 360]";
    const CasDeplacement cas[] = {
        {"the secondary file's seven rights allowed: its sub-group goes, the feed group stays",
         {{"user", {190, 200, 210, 220, 230, 240, 250}}},
         sansSec,
         "60[180[190 200 210 220 230 240 250]]"},
        {"one of the seven back: the sub-group made again in the forbidden tree, kept in the allowed one",
         {{"user", {190, 200, 210, 220, 230, 240, 250}}, {"dispo", {210}}},
         "10[20 30 40 50] 60[70 80 90 100[110 120 130 140 150 160 170] 180[210]] "
         "260[270 271 280 290] 300[310 320 330 340 350 360]",
         "60[180[190 200 220 230 240 250]]"},
        {"picked in any order, each level sorted by right id",
         {{"user", {360, 250, 20, 271, 190, 270}}},
         "10[30 40 50] 60[70 80 90 100[110 120 130 140 150 160 170] 180[200 210 220 230 240]] "
         "260[280 290] 300[310 320 330 340 350]",
         "10[20] 60[180[190 250]] 260[270 271] 300[360]"},
        {"a whole group moves with its sub-groups",
         {{"user", {60}}},
         "10[20 30 40 50] 260[270 271 280 290] 300[310 320 330 340 350 360]",
         "60[70 80 90 100[110 120 130 140 150 160 170] 180[190 200 210 220 230 240 250]]"},
        {"a group picked with some of its rights, before or after them: each right once",
         {{"user", {220, 180, 190}}},
         sansSec,
         "60[180[190 200 210 220 230 240 250]]"},
        {"the last right of a group sent back takes its emptied groups away",
         {{"user", {190}}, {"dispo", {190}}},
         kTout,
         ""},
        {"everything, then everything back",
         {{"user", {10, 60, 260, 300}}, {"dispo", {300, 10, 260, 60}}},
         kTout,
         ""},
        {"nothing picked: nothing moves",
         {{"user", {}}},
         kTout,
         ""},
    };
    for (const CasDeplacement& c : cas) {
        SCOPED_TRACE(c.nom);
        TArbreDroits dispo, user;
        ChargeDroits(dispo, cle);
        for (const Deplacement& d : c.etapes) {
            const bool versUser = std::string(d.vers) == "user";
            TArbreDroits& source = versUser ? dispo : user;
            for (int id : d.selection) {
                ASSERT_NE(source.Chercher(id), nullptr) << id;
                source.Selectionner(source.Chercher(id));
            }
            DeplacerDroits(source, versUser ? user : dispo);
            EXPECT_TRUE(source.Selection.empty());
        }
        EXPECT_EQ(rendu(dispo), c.dispo);
        EXPECT_EQ(rendu(user), c.user);
    }
}

TEST(ArbreDroits, MovedRightsShowOpenedWithTheirGroups)
{
    TArbreDroits dispo, user;
    ChargeDroits(dispo, cle);
    dispo.Selectionner(dispo.Chercher(210));
    DeplacerDroits(dispo, user);
    EXPECT_EQ(rendu(user, true), "60+[180+[210+]]");
    // The source keeps its opened state: all closed as built.
    EXPECT_EQ(rendu(dispo, true).find('+'), std::string::npos);
}

TEST(ArbreDroits, RightsOfTheSameTextStayApart)
{
    // "New file" of the principal and of the secondary file read the same; the
    // groups are found by their text, each right by its id.
    auto traduire = [](const std::string& c) {
        return c == "20010" || c == "20018" ? std::string("Nouveau fichier") : c;
    };
    TArbreDroits dispo, user;
    ChargeDroits(dispo, traduire);
    for (int id : {110, 190}) {
        dispo.SelectionnerSeul(dispo.Chercher(id));
        DeplacerDroits(dispo, user);
    }
    EXPECT_EQ(rendu(user), "60[100[110] 180[190]]");
    user.SelectionnerSeul(user.Chercher(190));
    DeplacerDroits(user, dispo);
    EXPECT_EQ(rendu(user), "60[100[110]]");
}

TEST(ArbreDroits, HelpersOfAMove)
{
    TArbreDroits dispo, user;
    ChargeDroits(dispo, cle);
    // The chain of ancestors made in an empty target, then found there.
    NoeudDroit* parent = TrouverParentCible(*dispo.Chercher(230), user);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->Donnee, 180);
    EXPECT_EQ(rendu(user), "60[180]");
    EXPECT_EQ(TrouverParentCible(*dispo.Chercher(240), user), parent);
    EXPECT_EQ(TrouverParentCible(*dispo.Chercher(60), user), nullptr);
    // The node removed with a right: the right alone, or its whole line of only children.
    EXPECT_EQ(RacineSupprimable(dispo.Chercher(230))->Donnee, 230);
    EXPECT_EQ(RacineSupprimable(parent)->Donnee, 60);
    NoeudDroit* copie = CopierNoeudDroit(*dispo.Chercher(230), parent, user);
    EXPECT_EQ(RacineSupprimable(copie)->Donnee, 60);
    EXPECT_EQ(CopierNoeudDroit(*dispo.Chercher(180), nullptr, user), parent); // a group is reused
}

TEST(ArbreDroits, UserShownAndReadBack)
{
    auto avec = [](std::initializer_list<TDroitUtilisateur> refuses) {
        TZephraUser u;
        u.UserName = "PAUL";
        for (TDroitUtilisateur d : refuses)
            u.DroitsUtilisateur[d] = false;
        return u;
    };
    TZephraUser rien;
    rien.UserName = "RIEN";
    rien.DroitsUtilisateur.fill(false);
    TZephraUser admin;
    admin.UserName = NomAdministrateur;
    admin.DroitsUtilisateur.fill(false); // never read for him
    struct Cas {
        const char* nom;
        TZephraUser u;
        std::string dispo;
        std::string user;
        bool actifs; // the flags read back are the record's own
    };
    const Cas cas[] = {
        {"every right", avec({}), "", kTout, true},
        {"none", rien, kTout, "", true},
        {"printing and the secondary file's new file refused", avec({DroitImprimerRation, DroitNouveauFichierSec}),
         "60[180[190]] 260[280]",
         "10[20 30 40 50] 60[70 80 90 100[110 120 130 140 150 160 170] 180[200 210 220 230 240 250]] "
         "260[270 271 290] 300[310 320 330 340 350 360]",
         true},
        {"the administrator has every right whatever his record says", admin, "", kTout, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        TArbreDroits dispo, user;
        MontrerDroits(c.u, dispo, user, cle);
        EXPECT_EQ(rendu(dispo), c.dispo);
        EXPECT_EQ(rendu(user), c.user);
        // Collapsed to their groups.
        EXPECT_EQ(rendu(dispo, true).find('+'), std::string::npos);
        EXPECT_EQ(rendu(user, true).find('+'), std::string::npos);
        const auto lus = DroitsDepuisArbre(user);
        if (c.actifs)
            EXPECT_EQ(lus, c.u.DroitsUtilisateur);
        else
            EXPECT_EQ(lus, TZephraUser().DroitsUtilisateur);
        EXPECT_EQ(UserPossedeDroit(user, 280), lus[DroitImprimerRation]);
    }
}

} // namespace
