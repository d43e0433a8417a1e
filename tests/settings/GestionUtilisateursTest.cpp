// What the user screens do with the user store: a user saved from the editor,
// one's own password changed, a user deleted; a store that cannot be read is
// never written over.
#include "settings/GestionUtilisateurs.h"

#include "core/ZephraUser.h"
#include "core/ZephraUsers.h"
#include "platform/fs/Files.h"
#include "platform/ui/ScriptedUi.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TZephraUser utilisateur(const std::string& nom, const std::string& motDePasse = {},
                        std::initializer_list<TDroitUtilisateur> refuses = {})
{
    TZephraUser u;
    u.UserName = nom;
    u.Password = motDePasse;
    for (TDroitUtilisateur d : refuses)
        u.DroitsUtilisateur[d] = false;
    return u;
}

std::string droits(const TZephraUser& u)
{
    std::string r;
    for (bool d : u.DroitsUtilisateur)
        r += d ? '1' : '0';
    return r;
}

class GestionUtilisateurs : public ::testing::Test {
protected:
    // The store file holding these users, in this order.
    void stocker(const std::vector<TZephraUser>& users)
    {
        TZephraUsers s;
        for (const TZephraUser& u : users)
            s.AddUser(u);
        ASSERT_TRUE(s.SaveToFile(m_fichier));
        std::filesystem::remove(m_fichier + ".bak");
    }
    // The store's lines as read back, one "name password rights" each.
    std::vector<std::string> lignes()
    {
        TZephraUsers s;
        EXPECT_TRUE(s.LoadFromFile(m_fichier));
        std::vector<std::string> r;
        for (const std::string& nom : s.UserNames()) {
            // The administrator's flags as the file holds them, not as a read gives them.
            const std::string& ligne = s.Lignes[std::size_t(s.IndexOfUser(nom))];
            const auto u = s.GetUser(nom);
            r.push_back(nom + " " + u->Password + " " + ligne.substr(ligne.size() - NbDroitsUtilisateur));
        }
        return r;
    }
    TempDir m_tmp{TempDir::Empty};
    const std::string m_fichier = m_tmp.path() + "Velantix.use";
    vx::ui::ScriptedUi m_ui;
    vx::ui::ScopedUi m_installed{m_ui};
};

const std::string kTous(31, '1');

TEST_F(GestionUtilisateurs, EditorSaves)
{
    const std::string sansImpression = [] {
        std::string d(31, '1');
        d[DroitImprimerRation] = '0';
        return d;
    }();
    struct Cas {
        const char* nom;
        std::vector<TZephraUser> avant;
        TZephraUser record;
        TZephraUser courant;
        std::vector<std::string> apres;
        std::string motDePasseCourant; // the current user's after the save
        std::string droitsCourant;
    };
    const Cas cas[] = {
        {"a new user keeps every right, his name in upper case",
         {utilisateur(NomAdministrateur, "123")},
         utilisateur("paul", "pw"),
         utilisateur(NomAdministrateur, "123"),
         {"ADMINISTRATEUR 123 " + kTous, "PAUL pw " + kTous},
         "123",
         kTous},
        {"the same name in another case replaces him, at the end",
         {utilisateur("PAUL", "old"), utilisateur(NomAdministrateur, "123")},
         utilisateur("Paul", "new", {DroitImprimerRation}),
         utilisateur(NomAdministrateur, "123"),
         {"ADMINISTRATEUR 123 " + kTous, "PAUL new " + sansImpression},
         "123",
         kTous},
        {"the administrator is saved with every flag",
         {utilisateur(NomAdministrateur, "123")},
         utilisateur(NomAdministrateur, "neuf", {DroitOptions, DroitFichiersExpert}),
         utilisateur(NomAdministrateur, "123"),
         {"ADMINISTRATEUR neuf " + kTous},
         "neuf",
         kTous},
        {"the current user takes his stored copy",
         {utilisateur(NomAdministrateur, "123"), utilisateur("PAUL", "pw")},
         utilisateur("PAUL", "pw2", {DroitImprimerRation}),
         utilisateur("PAUL", "pw"),
         {"ADMINISTRATEUR 123 " + kTous, "PAUL pw2 " + sansImpression},
         "pw2",
         sansImpression},
        {"a current user the store does not hold stays as he is",
         {utilisateur(NomAdministrateur, "123")},
         utilisateur("ANNE", "a"),
         utilisateur("PAUL", "pw", {DroitImprimerRation}),
         {"ADMINISTRATEUR 123 " + kTous, "ANNE a " + kTous},
         "pw",
         sansImpression},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        stocker(c.avant);
        TZephraUser record = c.record;
        TZephraUser courant = c.courant;
        ASSERT_TRUE(EnregistrerUtilisateur(record, courant, m_fichier));
        EXPECT_EQ(lignes(), c.apres);
        EXPECT_EQ(courant.UserName, c.courant.UserName);
        EXPECT_EQ(courant.Password, c.motDePasseCourant);
        EXPECT_EQ(droits(courant), c.droitsCourant);
        EXPECT_TRUE(m_ui.messages().empty());
    }
}

TEST_F(GestionUtilisateurs, MissingStoreStartsWithTheAdministratorAndNamelessCurrentUserSavesNothing)
{
    TZephraUser sansNom;
    TZephraUser record = utilisateur("PAUL");
    ASSERT_TRUE(EnregistrerUtilisateur(record, sansNom, m_fichier));
    EXPECT_FALSE(std::filesystem::exists(m_fichier));

    TZephraUser admin = utilisateur(NomAdministrateur);
    ASSERT_TRUE(EnregistrerUtilisateur(record, admin, m_fichier));
    const auto l = lignes();
    ASSERT_EQ(l.size(), 2u);
    // A new store: the administrator with a six-digit password, now also the current user's.
    EXPECT_EQ(l[0].substr(0, 15), "ADMINISTRATEUR ");
    EXPECT_EQ(admin.Password.size(), 6u);
    EXPECT_EQ(l[0], "ADMINISTRATEUR " + admin.Password + " " + kTous);
    EXPECT_EQ(l[1], "PAUL  " + kTous);
    EXPECT_TRUE(m_ui.messages().empty());
}

TEST_F(GestionUtilisateurs, OwnPasswordChange)
{
    struct Cas {
        const char* nom;
        TZephraUser courant;
        std::string nouveau;
        std::vector<std::string> apres;
    };
    const std::string sansOptions = std::string("0") + std::string(30, '1');
    const Cas cas[] = {
        {"an empty current password", utilisateur("PAUL", "", {DroitOptions}), "neuf",
         {"ADMINISTRATEUR 123 " + kTous, "PAUL neuf " + sansOptions}},
        // His flags as held in memory go with it.
        {"a user the store lacks is added", utilisateur("ANNE", "x", {DroitOptions}), "",
         {"ADMINISTRATEUR 123 " + kTous, "PAUL old " + kTous, "ANNE  " + sansOptions}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        stocker({utilisateur(NomAdministrateur, "123"), utilisateur("PAUL", "old")});
        TZephraUser courant = c.courant;
        ASSERT_TRUE(ChangerMotDePasseUtilisateur(courant, c.nouveau, m_fichier));
        EXPECT_EQ(courant.Password, c.nouveau);
        EXPECT_EQ(lignes(), c.apres);
    }
}

TEST_F(GestionUtilisateurs, DamagedStoreIsNeverWrittenOver)
{
    const std::string abime = "0123456789ABCDEF not a store\r\n";
    std::ofstream(m_fichier, std::ios::binary) << abime;
    auto inchange = [&] { EXPECT_EQ(*vx::fs::readFile(m_fichier), abime); };

    TZephraUser record = utilisateur("PAUL", "pw");
    TZephraUser courant = utilisateur("ANNE", "a", {DroitOptions});
    EXPECT_FALSE(EnregistrerUtilisateur(record, courant, m_fichier));
    inchange();
    EXPECT_EQ(courant.Password, "a");
    EXPECT_FALSE(courant.DroitsUtilisateur[DroitOptions]);

    EXPECT_FALSE(ChangerMotDePasseUtilisateur(courant, "b", m_fichier));
    inchange();
    EXPECT_EQ(courant.Password, "a");

    TZephraUsers store;
    EXPECT_FALSE(store.LoadFromFile(m_fichier));
    EXPECT_TRUE(store.FichierIllisible());
    const auto avant = store.Lignes;
    EXPECT_FALSE(SupprimerUtilisateur(store, NomAdministrateur, m_fichier));
    EXPECT_EQ(store.Lignes, avant);
    inchange();
    // Each read said the file is unreadable, each save that it is kept.
    ASSERT_EQ(m_ui.messages().size(), 6u);
    for (const auto& m : m_ui.messages())
        EXPECT_EQ(m.type, vx::ui::Error);
}

TEST_F(GestionUtilisateurs, DeletingAUser)
{
    stocker({utilisateur(NomAdministrateur, "1"), utilisateur("PAUL"), utilisateur("ANNE")});
    TZephraUsers store;
    ASSERT_TRUE(store.LoadFromFile(m_fichier));
    ASSERT_TRUE(SupprimerUtilisateur(store, "paul", m_fichier));
    EXPECT_EQ(lignes(), (std::vector<std::string>{"ADMINISTRATEUR 1 " + kTous, "ANNE  " + kTous}));

    struct Cas { const char* nom; const char* courant; bool permis; };
    const Cas cas[] = {
        {"PAUL", "ADMINISTRATEUR", true},
        {"ADMINISTRATEUR", "PAUL", false},
        {"PAUL", "PAUL", false},
        {"PAUL", "Paul", true}, // the names compare exactly
        {"administrateur", "PAUL", true},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(SuppressionPermise(c.nom, c.courant), c.permis) << c.nom << " / " << c.courant;
}

TEST(TexteUtilisateur, WhatTheStoreCanKeep)
{
    struct Cas { std::string texte; bool valide; };
    const Cas cas[] = {
        {"", true},
        {"Ren\xC3\xA9 \xE2\x82\xAC", true},           // Windows-1252 letters and the euro sign
        {"a\xC2\xA4" "b", false},                      // the store's separator character
        {"\xC2\xA4\xC2\xA4\xC2\xA4", false},
        {"\xE4\xB8\xAD", false},                       // outside the code page: would come back as "?"
    };
    for (const Cas& c : cas)
        EXPECT_EQ(TexteUtilisateurValide(c.texte), c.valide) << c.texte;
}

} // namespace
