// What the ration parameter editor and the default values editor compute: row
// colours and arrows, the inline editor's label and test, amounts in the second
// currency (a rate of 0 included), the reset, and the rows written back.
#include "settings/SaisieParametres.h"

#include "core/Edition.h"
#include "core/SaisieBornee.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "platform/fs/Files.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatParametres.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <map>
#include <tuple>

namespace {

const std::string Euro = "\xE2\x82\xAC";

LigneSaisie ligne(const std::string& type, const std::string& valeur, const std::string& recom = {},
                  const std::string& min = {}, const std::string& max = {})
{
    LigneSaisie l;
    l[ColType] = type;
    l[ColValeur] = valeur;
    l[ColRecom] = recom;
    l[ColMin] = min;
    l[ColMax] = max;
    return l;
}

class SaisieParametresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vx::FormatSettings::setDecimalSeparator('.');
        std::filesystem::copy_file(std::string(VELANTIX_DATA_DIR) + "/Data/Language.csv",
                                   m_dossier.path() + "Data/Language.csv");
        CreerRatApp(m_dossier.path());
        CreerTraductor(RatApp->RepertoireData, LangueFrancais);
        RatApp->Monnaie1 = TRatMonnaie{"Euros", 2, Euro, 1000};
        RatApp->Monnaie2 = TRatMonnaie{"Francs", 2, "F", 1000};
        RatApp->AfficherM2 = false;
        RatApp->CoeffM1VersM2 = 0;
        for (auto* t : {static_cast<vx::Dataset*>(&m_courants), static_cast<vx::Dataset*>(&m_famille),
                        static_cast<vx::Dataset*>(&m_ration)})
            ASSERT_TRUE(t->open());
        m_famille.TypeRation = 10;
        m_ration.NoRation = 1;
    }
    void TearDown() override
    {
        LibererTraductor();
        LibererRatApp();
        vx::FormatSettings::setDecimalSeparator('.');
    }

    // One parameter row: id, number, type, origin (0 user, 1 system), default and
    // bounds (inf, sup, min, max, recom), unit.
    static void parametre(TRatParametres& p, const std::string& id, int num, int code, int fichier,
                          const std::string& type, const std::string& formule,
                          std::array<std::string, 5> bornes = {}, const std::string& unite = {},
                          const std::string& nom = "316001")
    {
        ASSERT_TRUE(p.append());
        p.fieldByName("PAR_ID").setAsString(id);
        p.fieldByName("PAR_NUM").setAsInteger(num);
        p.fieldByName("PAR_CODETYPE").setAsInteger(code);
        p.fieldByName("PAR_FILE").setAsInteger(fichier);
        p.fieldByName("PAR_TYPE").setAsString(type);
        p.fieldByName("PAR_FORMULE").setAsString(formule);
        p.fieldByName("PAR_NOMLONG").setAsString(nom);
        const char* champs[] = {"PAR_BORNEINF", "PAR_BORNESUP", "PAR_MIN", "PAR_MAX", "PAR_RECOM"};
        for (int i = 0; i < 5; ++i)
            p.fieldByName(champs[i]).setAsString(bornes[std::size_t(i)]);
        p.fieldByName("PAR_CAR").setAsString(unite);
        ASSERT_TRUE(p.post());
    }
    // Ration 1's rows of a code type, id -> value; ration 2's are never touched.
    std::map<std::string, std::string> valeurs(int code, int ration = 1)
    {
        std::map<std::string, std::string> m;
        const bool filtre = m_ration.filtered();
        m_ration.setFiltered(false);
        for (m_ration.first(); !m_ration.eof(); m_ration.next())
            if (m_ration.fieldByName("PAR_NORAT").asInteger() == ration
                && m_ration.fieldByName("PAR_CODETYPE").asInteger() == code)
                m[m_ration.fieldByName("PAR_ID").asString()] = m_ration.fieldByName("PAR_VALEUR").asString();
        m_ration.setFiltered(filtre);
        return m;
    }
    void valeurRation(int ration, const std::string& id, const std::string& valeur, int code)
    {
        m_ration.NoRation = ration;
        m_ration.SetParamValue(id, valeur, code);
        m_ration.NoRation = 1;
    }
    // The user rows of a set as (id, num, formule, file empty) in table order.
    static std::vector<std::tuple<std::string, int, std::string, bool>> lignesUtilisateur(TRatParametres& p,
                                                                                          int code)
    {
        std::vector<std::tuple<std::string, int, std::string, bool>> v;
        p.SetParamFilter(false, true, code, "PAR_NUM");
        for (p.first(); !p.eof(); p.next())
            v.emplace_back(p.fieldByName("PAR_ID").asString(), p.fieldByName("PAR_NUM").asInteger(),
                           p.fieldByName("PAR_FORMULE").asString(), p.fieldByName("PAR_FILE").isNull());
        p.ResetParamFilter();
        return v;
    }
    // The calculation parameters of the tests: a real, an integer, a yes/no, an amount.
    void parametresCalcul()
    {
        parametre(m_courants, "REEL", 10, 110, 1, "2", "1.5", {"0", "10", "1", "3", "2"});
        parametre(m_courants, "ENTIER", 20, 110, 1, "1", "4", {"1", "", "", "", ""});
        parametre(m_courants, "OUINON", 30, 110, 1, "3", "100129");
        parametre(m_courants, "PRIX", 40, 110, 2, "5", "10", {"", "", "", "", ""}, Euro + "/t");
        parametre(m_courants, "FORMULE", 50, 110, 1, "", "A+B");
        parametre(m_courants, "ENTIER", 20, 110, 0, "1", "6"); // the user's own default
        parametre(m_courants, "AUTRE", 5, 140, 1, "2", "9");
    }

    TempDir m_dossier;
    TRatParametres m_courants;
    TRatParametres m_famille;
    TRatFichierParamRation m_ration;
};

TEST_F(SaisieParametresTest, ColourAndArrowOfARow)
{
    struct Cas {
        const char* nom;
        LigneSaisie ligne;
        AspectSaisie attendu;
    } cas[] = {
        {"equal to the recommendation", ligne("2", "5", "5", "1", "9"), {CouleurFenetreSaisie, FlecheVide}},
        {"below it", ligne("2", "4", "5", "1", "9"), {CouleurSousRecommandation, FlecheBas}},
        {"above it", ligne("1", "6", "5", "1", "9"), {CouleurSurRecommandation, FlecheHaut}},
        {"above it and above the maximum", ligne("2", "12.5", "5", "1", "9"), {CouleurHorsLimites, FlecheHaut}},
        {"below the minimum without recommendation", ligne("2", "0.5", "", "1", ""), {CouleurHorsLimites, FlecheVide}},
        {"recommendation is a formula", ligne("2", "5", "A*2", "1", "9"), {CouleurErreurSaisie, FlecheVide}},
        {"value is no number", ligne("1", "abc", "5"), {CouleurErreurSaisie, FlecheVide}},
        {"maximum is no number, arrow kept", ligne("2", "6", "5", "", "x"), {CouleurErreurSaisie, FlecheHaut}},
        {"empty value", ligne("2", "", "5", "1", "9"), {CouleurFenetreSaisie, FlecheVide}},
        {"money never coloured", ligne("5", "1", "5", "2", "9"), {CouleurFenetreSaisie, FlecheVide}},
        {"yes/no never coloured", ligne("3", "Oui", "5"), {CouleurFenetreSaisie, FlecheVide}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(AspectLigneSaisie(c.ligne), c.attendu) << c.nom;

    // The default values editor: yellow where the text differs from the installation value.
    LigneSaisie d = ligne("2", "1.50");
    d[ColInstallation] = "1.5";
    EXPECT_EQ(CouleurLigneDefaut(d), CouleurDifferente);
    d[ColValeur] = "1.5";
    EXPECT_EQ(CouleurLigneDefaut(d), CouleurFenetreSaisie);
    d[ColValeur] = "";
    EXPECT_EQ(CouleurLigneDefaut(d), CouleurFenetreSaisie);
}

TEST_F(SaisieParametresTest, InlineLabelAndTypedValues)
{
    // "Recommandation" 100119, "Valeur" 100118.
    EXPECT_EQ(LibelleValeur(ligne("2", "", "5", "1", "9")), "Recommandation = 5   (1 <= Valeur <= 9)");
    EXPECT_EQ(LibelleValeur(ligne("2", "", "", "", "9")), "(Valeur <= 9)");
    EXPECT_EQ(LibelleValeur(ligne("1", "", "", "1", "")), "(1 <= Valeur)");
    EXPECT_EQ(LibelleValeur(ligne("3", "", "5")), "");
    EXPECT_EQ(LibelleValeur(ligne("5", "", "5")), "Recommandation = 5 ");

    LigneSaisie borne = ligne("2", "", "", "3", "4"); // minimum and maximum never refuse
    borne[ColBorneInf] = "1";
    borne[ColBorneSup] = "10";
    LigneSaisie entier = borne;
    entier[ColType] = "1";
    LigneSaisie montant = ligne("5", "");
    struct Cas {
        const LigneSaisie* ligne;
        const char* tape;
        std::optional<std::string> attendu;
    } cas[] = {
        {&entier, "7", "7"},          {&entier, "abc", std::nullopt}, {&entier, "2.5", std::nullopt},
        {&borne, "2.5", "2.5"},       {&borne, "0.5", std::nullopt},  {&borne, "10.5", std::nullopt},
        {&borne, "10", "10"},         {&borne, "9", "9"},             {&montant, "12", "12.00"},
        {&montant, "1,2", std::nullopt},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(ConfirmerSaisie(*c.ligne, c.tape), c.attendu) << c.tape;
    EXPECT_EQ(ConfirmerSaisie(ligne("3", ""), "Oui"), std::nullopt);
    EXPECT_EQ(ConfirmerSaisie(ligne("", ""), "1"), std::nullopt);

    // On a "," locale the typed "," is the decimal separator.
    vx::FormatSettings::setDecimalSeparator(',');
    EXPECT_EQ(ConfirmerSaisie(borne, "2,5"), "2,5");
    EXPECT_EQ(ConfirmerSaisie(montant, "3,456"), "3,46");
}

TEST_F(SaisieParametresTest, AmountsInTheSecondCurrency)
{
    struct Cas {
        const char* nom;
        bool afficherM2;
        double taux;
        const char* affiche;
        const char* unite;
        const char* tape;     // typed over the shown amount
        const char* stocke;   // what the typed amount is stored as
    } cas[] = {
        {"rate 2", true, 2, "20.00", "F/t", "30", "15"},
        {"rate 0 means no conversion", true, 0, "10.00", "\xE2\x82\xAC/t", "30", "30.00"},
        {"first currency shown", false, 2, "10.00", "\xE2\x82\xAC/t", "30", "30.00"},
    };
    ASSERT_NO_FATAL_FAILURE(parametresCalcul());
    valeurRation(1, "PRIX", "10", 110);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        RatApp->AfficherM2 = c.afficherM2;
        RatApp->CoeffM1VersM2 = c.taux;
        GrilleSaisie g = ChargerSaisieRation(&m_courants, &m_famille, m_ration, 110);
        ASSERT_EQ(g.Table, &m_courants);
        LigneSaisie& prix = g.Lignes.at(std::size_t(g.Ligne("PRIX")));
        EXPECT_EQ(prix[ColValeur], c.affiche);
        EXPECT_EQ(prix[ColUnite], c.unite);
        // Untouched, it writes back what it was read from.
        EXPECT_EQ(ValeurStockee(prix), "10");
        prix[ColValeur] = *ConfirmerSaisie(prix, c.tape);
        EXPECT_EQ(ValeurStockee(prix), c.stocke);
    }

    // The drift an untouched amount must not suffer: 10 at 6.55957 shows 65.60.
    RatApp->AfficherM2 = true;
    RatApp->CoeffM1VersM2 = 6.55957;
    GrilleSaisie g = ChargerSaisieRation(&m_courants, &m_famille, m_ration, 110);
    const LigneSaisie& prix = g.Lignes.at(std::size_t(g.Ligne("PRIX")));
    EXPECT_EQ(prix[ColValeur], "65.60");
    ASSERT_EQ(EnregistrerSaisieRation(g, m_ration, 110), std::nullopt);
    EXPECT_EQ(valeurs(110).at("PRIX"), "10");
    // A stored amount that is no number is shown and written back as it is.
    EXPECT_EQ(MontantAffiche("n/a"), "n/a");
}

TEST_F(SaisieParametresTest, RationRowsResetAndWritten)
{
    ASSERT_NO_FATAL_FAILURE(parametresCalcul());
    valeurRation(1, "REEL", "2.5", 110);
    valeurRation(1, "OUINON", "100130", 110);
    valeurRation(2, "REEL", "7", 110);
    m_ration.CodeTypeFiltre = 500;
    m_ration.setFiltered(true);

    GrilleSaisie g = ChargerSaisieRation(&m_courants, &m_famille, m_ration, 110);
    EXPECT_FALSE(g.Famille);
    std::vector<std::string> ids, affiches;
    for (const LigneSaisie& l : g.Lignes) {
        ids.push_back(l[ColId]);
        affiches.push_back(l[ColValeur]);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"REEL", "ENTIER", "OUINON", "PRIX", "FORMULE"}));
    EXPECT_EQ(affiches, (std::vector<std::string>{"2.5", "", "Non", "", ""}));
    const LigneSaisie& reel = g.Lignes[0];
    EXPECT_EQ(reel[ColNom], "Prix du lait (par 1000 l)");
    EXPECT_EQ((std::vector<std::string>(reel.Cellules.begin() + ColType, reel.Cellules.begin() + ColUnite + 1)),
              (std::vector<std::string>{"2", "0", "10", "1", "3", "2", ""}));
    EXPECT_EQ(g.Lignes[3].NomAffiche(), "Prix du lait (par 1000 l) (" + Euro + "/t)");
    EXPECT_FALSE(g.Lignes[4].Modifiable());
    // The per-ration table's filter is as it was.
    EXPECT_TRUE(m_ration.filtered());
    EXPECT_EQ(m_ration.CodeTypeFiltre, 500);

    // Reset: system values, then the user's own; yes/no shown translated.
    RecopierValeursDefaut(g, 110);
    affiches.clear();
    for (const LigneSaisie& l : g.Lignes)
        affiches.push_back(l[ColValeur]);
    EXPECT_EQ(affiches, (std::vector<std::string>{"1.5", "6", "Oui", "10.00", "A+B"}));
    ASSERT_EQ(EnregistrerSaisieRation(g, m_ration, 110), std::nullopt);
    EXPECT_EQ(valeurs(110), (std::map<std::string, std::string>{
                                {"REEL", "1.5"}, {"ENTIER", "6"}, {"OUINON", "100129"}, {"PRIX", "10"},
                                {"FORMULE", "A+B"}}));
    EXPECT_EQ(valeurs(110, 2), (std::map<std::string, std::string>{{"REEL", "7"}}));
    EXPECT_TRUE(m_ration.filtered());
    EXPECT_EQ(m_ration.CodeTypeFiltre, 500);

    // A row that cannot be written stops the writing there, with its message.
    RatApp->AfficherM2 = true;
    RatApp->CoeffM1VersM2 = 2;
    g.Lignes[0][ColValeur] = "3";
    g.Lignes[3][ColValeur] = "beaucoup";
    g.Lignes[4][ColValeur] = "B";
    EXPECT_EQ(EnregistrerSaisieRation(g, m_ration, 110),
              "\"beaucoup\" n'est pas une valeur accept\xC3\xA9"
              "e pour le param\xC3\xA8tre Prix du lait (par 1000 l)");
    EXPECT_EQ(valeurs(110).at("REEL"), "3");
    EXPECT_EQ(valeurs(110).at("FORMULE"), "A+B");
}

TEST_F(SaisieParametresTest, FamilySetWhenTheProductionHasNone)
{
    // Economic parameters only in the family's set; their units are text ids.
    parametre(m_courants, "REEL", 10, 110, 1, "2", "1");
    parametre(m_famille, "ECOPRIXLAIT", 30, 500, 1, "5", "400", {}, "316001");
    parametre(m_famille, "ECOCALCPALIER", 50, 500, 1, "3", "100129", {}, "316001");
    for (auto charger : {+[](TRatParametres* c, TRatParametres* f, TRatFichierParamRation& r) {
                             return ChargerSaisieRation(c, f, r, 500);
                         },
                         +[](TRatParametres* c, TRatParametres* f, TRatFichierParamRation&) {
                             return ChargerSaisieDefaut(c, f, 500);
                         }}) {
        const GrilleSaisie g = charger(&m_courants, &m_famille, m_ration);
        EXPECT_EQ(g.Table, &m_famille);
        EXPECT_TRUE(g.Famille);
        ASSERT_EQ(g.Lignes.size(), 2u);
    }
    const GrilleSaisie r = ChargerSaisieRation(&m_courants, &m_famille, m_ration, 500);
    EXPECT_EQ(r.Lignes[0][ColUnite], "Prix du lait (par 1000 l)");
    EXPECT_EQ(r.Lignes[1][ColUnite], "");
    // The default values editor keeps the unit as stored.
    EXPECT_EQ(ChargerSaisieDefaut(&m_courants, &m_famille, 500).Lignes[0][ColUnite], "316001");
    // Neither set has any: no row, and no table when there is no family set either.
    EXPECT_TRUE(ChargerSaisieRation(&m_courants, &m_famille, m_ration, 400).Lignes.empty());
    EXPECT_EQ(ChargerSaisieRation(&m_courants, nullptr, m_ration, 400).Table, nullptr);
}

TEST_F(SaisieParametresTest, DefaultRowsStoredOnlyWhereTheyDiffer)
{
    ASSERT_NO_FATAL_FAILURE(parametresCalcul());
    parametre(m_courants, "OUINON", 30, 110, 0, "3", "100129"); // a user row equal to the installation value
    RatApp->AfficherM2 = true;
    RatApp->CoeffM1VersM2 = 2;

    GrilleSaisie g = ChargerSaisieDefaut(&m_courants, &m_famille, 110);
    ASSERT_EQ(g.Lignes.size(), 5u);
    std::vector<std::pair<std::string, std::string>> vu;
    for (const LigneSaisie& l : g.Lignes)
        vu.emplace_back(l[ColValeur], l[ColInstallation]);
    EXPECT_EQ(vu, (std::vector<std::pair<std::string, std::string>>{
                      {"1.5", "1.5"}, {"6", "4"}, {"Oui", "Oui"}, {"20.00", "20.00"}, {"A+B", "A+B"}}));
    EXPECT_EQ(g.Lignes[1][ColNum], "20");
    EXPECT_EQ(CouleurLigneDefaut(g.Lignes[1]), CouleurDifferente);

    // Typed: the real back to its installation value, the amount 30.00 (15 in currency 1).
    g.Lignes[3][ColValeur] = *ConfirmerSaisie(g.Lignes[3], "30");
    g.Lignes[0][ColValeur] = "1.5";
    EnregistrerSaisieDefaut(g, 110);
    using Ligne = std::tuple<std::string, int, std::string, bool>;
    EXPECT_EQ(lignesUtilisateur(m_courants, 110), (std::vector<Ligne>{{"ENTIER", 20, "6", true}, {"PRIX", 40, "15", true}}));
    // Only those four fields are set.
    m_courants.SetParamFilter(false, true, 110, "PAR_NUM");
    for (const char* vide : {"PAR_NOMLONG", "PAR_TYPE", "PAR_RECOM", "PAR_CAR"})
        EXPECT_EQ(m_courants.fieldByName(vide).asString(), "") << vide;
    m_courants.ResetParamFilter();

    // A typed amount of 20.00 at rate 2 is stored as 10, the installation value: no row.
    g = ChargerSaisieDefaut(&m_courants, &m_famille, 110);
    EXPECT_EQ(g.Lignes[3][ColValeur], "30.00");
    g.Lignes[3][ColValeur] = *ConfirmerSaisie(g.Lignes[3], "20");
    EXPECT_TRUE(ReinitialiserSaisieDefaut(g));
    EXPECT_FALSE(ReinitialiserSaisieDefaut(g));
    EnregistrerSaisieDefaut(g, 110);
    EXPECT_TRUE(lignesUtilisateur(m_courants, 110).empty());
    // Other code types' user rows stay.
    parametre(m_courants, "AUTRE", 5, 140, 0, "2", "8");
    EnregistrerSaisieDefaut(g, 110);
    EXPECT_EQ(lignesUtilisateur(m_courants, 140).size(), 1u);
}

TEST_F(SaisieParametresTest, LabelOfTheCurrentProduction)
{
    Traductor->ChargerDepuisTexte("ID;Controle;French\r\n"
                                  "210010;Species;Vaches -- ration\r\n"
                                  "230099;Species;Ch\xE8vres saanen - Lait -- ration\r\n",
                                  LangueFrancais);
    struct Cas {
        int type;
        bool alternative;
        const char* attendu;
    } cas[] = {
        {10010, false, "Vaches - ration"},
        {30099, false, "Ch\xC3\xA8vres  Lait - ration"},
        {30099, true, "Ch\xC3\xA8vres saanen - Lait - ration"},
    };
    for (const Cas& c : cas) {
        EditionAlternativeForcee edition(c.alternative);
        RatApp->TypeRation = c.type;
        EXPECT_EQ(LibelleEspeceCourante(), c.attendu) << c.type;
    }
}

} // namespace

namespace {

// Every requirement coverage of the shipped parameter files has the bounds the
// editor refuses beyond, and the refusal names the parameter and its bounds.
TEST_F(SaisieParametresTest, ShippedCoveragesBoundedAndRefusalNamed)
{
    int couvertures = 0;
    for (const char* fichier : {"RA20470.syr"}) {
        const auto contenu = vx::fs::readFile(std::string(VELANTIX_DATA_DIR) + "/Data/" + fichier);
        ASSERT_TRUE(contenu) << fichier;
        const std::string texte = ParamFileToText(*contenu);
        for (std::size_t debut = 0, fin; (fin = texte.find('\n', debut)) != std::string::npos; debut = fin + 1) {
            const std::string ligne = texte.substr(debut, fin - debut);
            if (ligne.rfind("COUVBES", 0) != 0)
                continue;
            std::vector<std::string> champs;
            for (std::size_t a = 0, b; ; a = b + 1) {
                b = ligne.find('\t', a);
                champs.push_back(ligne.substr(a, b == std::string::npos ? std::string::npos : b - a));
                if (b == std::string::npos)
                    break;
            }
            ASSERT_GT(champs.size(), 8u) << ligne;
            EXPECT_EQ(champs[7], "50") << ligne;  // PAR_BORNEINF
            EXPECT_EQ(champs[8], "150") << ligne; // PAR_BORNESUP
            ++couvertures;
        }
    }
    EXPECT_EQ(couvertures, 4);

    LigneSaisie l;
    l[ColNom] = "Couverture (%)";
    l[ColType] = "1";
    l[ColBorneInf] = "50";
    l[ColBorneSup] = "150";
    EXPECT_EQ(ConfirmerSaisie(l, "1000"), std::nullopt);
    EXPECT_EQ(MessageRefusSaisie(l), MessageHorsPlage({"Couverture (%)", 50, 150, false, true}));
    l[ColBorneSup].clear();
    EXPECT_EQ(MessageRefusSaisie(l), MessageHorsPlage({"Couverture (%)", 50, std::numeric_limits<double>::infinity()}));
    l[ColBorneInf].clear();
    EXPECT_EQ(MessageRefusSaisie(l), Texte(100117)) << "no bound: the message of the editor";
}

} // namespace
