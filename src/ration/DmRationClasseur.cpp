// The ration data module's workbook operations: open, new, add a ration,
// import model rations, choose a name, save, save as model, close.
#include "ration/DmRation.h"

#include "core/DialoguesFichiers.h"
#include "core/FieldAccess.h"
#include "core/RatApplication.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "platform/dataset/Field.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRationOutils.h"
#include "ration/ESFichierRation.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/WorkbookOldVersions.h"

#include <memory>
#include <vector>

using namespace dmration;

namespace {

// A private set of the ten tables and a file object, opened empty and without
// any handler, freed with the operation.
struct JeuPrive {
    TRatFichierRation rations;
    TRatFichierDetailRation lignes;
    TRatFichierCumulRation cumuls, res, min, max, state, cout;
    TRatFichierResultatRation resultats;
    TRatFichierParamRation parametres;
    TESFichierRation fichier;

    JeuPrive()
    {
        for (vx::Dataset* t : std::initializer_list<vx::Dataset*>{&rations, &lignes, &cumuls, &res, &min, &max,
                                                                   &state, &cout, &resultats, &parametres})
            t->open();
    }
    TablesClasseur tables()
    {
        return {&rations, &lignes, &cumuls, &res, &min, &max, &state, &cout, &resultats, &parametres};
    }
};

// Copies the fields of Source from index De to A (inclusive) onto the same
// names of Destination; calculated fields are left to their handler.
void copierPlage(vx::Dataset& Destination, vx::Dataset& Source, const char* De, const char* A)
{
    const int debut = Source.fieldIndex(De);
    const int fin = A ? Source.fieldIndex(A) : Source.fieldCount() - 1;
    for (int i = debut; i >= 0 && i <= fin; ++i) {
        const vx::Field& s = Source.field(i);
        if (s.kind() == vx::FieldKind::Calculated)
            continue;
        vx::Field* d = Destination.findField(s.name());
        if (d && d->kind() != vx::FieldKind::Calculated)
            CopierChamp(*d, s);
    }
}

int noRation() { return RatApp ? RatApp->NoRation : 0; }

} // namespace

std::string TDmRation::NomClasseurSansTitre()
{
    return Texte(100213) + ".rat";
}

TESFichierRation& TDmRation::FichierRation()
{
    if (!RatApp)
        throw std::logic_error("the workbook operations need the application object");
    if (!RatApp->FichierRation)
        RatApp->FichierRation = std::make_shared<TESFichierRation>();
    return *RatApp->FichierRation;
}

TablesClasseur TDmRation::TablesDuClasseur()
{
    return {RatFichierRation.get(), RatFichierDetailRation.get(), RatFichierCumulRation.get(), RatRes.get(),
            RatMin.get(), RatMax.get(), RatState.get(), RatCout.get(), RatFichierResultatRation.get(),
            RatFichierParamRation.get()};
}

void TDmRation::FermerTables()
{
    for (vx::Dataset* t : std::initializer_list<vx::Dataset*>{
             RatFichierRation.get(), RatFichierDetailRation.get(), RatFichierCumulRation.get(), RatRes.get(),
             RatMin.get(), RatMax.get(), RatState.get(), RatCout.get(), RatFichierResultatRation.get(),
             RatFichierParamRation.get()})
        if (t->active())
            t->close();
}

bool TDmRation::OuvrirClasseur()
{
    TESFichierRation& fichier = FichierRation();
    if (fichier.NomFichier.empty()) {
        AfficherMessage(Texte(100006), vx::ui::Plain, vx::ui::ButtonOk);
        return false;
    }
    bool lu = false;
    {
        Garde occupe(Occupe);
        RecalculEnAttente = false;
        // Loading numbers, stamps and validates nothing; everything taken off
        // here is put back however the load ends.
        auto& rat = *RatFichierRation;
        auto& dra = *RatFichierDetailRation;
        struct Detache {
            TMvrRatMemTable& rat;
            TMvrRatMemTable& dra;
            vx::DatasetEvent avantInsertion, nouvelle, calcul;
            std::vector<std::unique_ptr<DetacheValidation>> validations;
            ~Detache()
            {
                rat.MemBeforeInsert = std::move(avantInsertion);
                rat.MemOnNewRecord = std::move(nouvelle);
                dra.MemOnCalcFields = std::move(calcul);
            }
        } detache{rat, dra, std::move(rat.MemBeforeInsert), std::move(rat.MemOnNewRecord),
                  std::move(dra.MemOnCalcFields), {}};
        rat.MemBeforeInsert = nullptr;
        rat.MemOnNewRecord = nullptr;
        dra.MemOnCalcFields = nullptr;
        detache.validations.push_back(std::make_unique<DetacheValidation>(C(rat, "RAT_DUREE")));
        for (const char* n : {"DRA_NOALI", "DRA_KGMS", "DRA_KGMB", "DRA_PMS", "DRA_PERTES", "DRA_DENSITEMB",
                              "DRA_DENSITEMS"})
            detache.validations.push_back(std::make_unique<DetacheValidation>(C(dra, n)));

        std::vector<std::unique_ptr<Suspension>> affichages;
        for (vx::Dataset* t : std::initializer_list<vx::Dataset*>{
                 RatFichierDetailRation.get(), RatFichierCumulRation.get(), RatRes.get(), RatMin.get(),
                 RatMax.get(), RatState.get(), RatCout.get(), RatFichierResultatRation.get(), &rat})
            affichages.push_back(std::make_unique<Suspension>(*t, false));

        FermerTables();
        const TablesClasseur tables = TablesDuClasseur();
        for (vx::Dataset* t : std::initializer_list<vx::Dataset*>{
                 tables.Rations, tables.Lignes, tables.Cumuls, tables.RatRes, tables.RatMin, tables.RatMax,
                 tables.RatState, tables.RatCout, tables.Resultats, tables.Parametres})
            t->open();
        fichier.RatFichierAliment = RatFichierAliment;
        try {
            lu = fichier.ChargerClasseur(tables, true);
        } catch (const std::exception&) {
            lu = false;
        }
        fichier.RatFichierAliment = nullptr;
    }
    RecalculEnAttente = false;
    if (!lu) {
        // The module stays in working order: no table open, every handler back.
        FermerTables();
        return false;
    }
    RatFichierRation->first();
    return true;
}

bool TDmRation::ClasseurLisible(const std::string& Chemin)
{
    auto essai = std::make_unique<JeuPrive>();
    essai->fichier.NomFichier = Chemin;
    essai->fichier.RatFichierAliment = RatFichierAliment;
    try {
        return essai->fichier.ChargerClasseur(essai->tables(), false);
    } catch (const std::exception&) {
        return false;
    }
}

void TDmRation::NouveauClasseur()
{
    TESFichierRation& fichier = FichierRation();
    if (vx::upperCase(vx::fs::fileName(fichier.NomFichier)) != vx::upperCase(NomClasseurSansTitre())) {
        AfficherMessage(Texte(100006), vx::ui::Plain, vx::ui::ButtonOk);
        return;
    }
    {
        Garde occupe(Occupe);
        RecalculEnAttente = false;
        FermerTables();
        for (vx::Dataset* t : std::initializer_list<vx::Dataset*>{
                 RatFichierRation.get(), RatFichierDetailRation.get(), RatFichierCumulRation.get(), RatRes.get(),
                 RatMin.get(), RatMax.get(), RatState.get(), RatCout.get(), RatFichierResultatRation.get(),
                 RatFichierParamRation.get()})
            t->open();
        ChargerParametresEspece();
        if (RatApp->FichierModele.empty())
            AjouterRation();
        else
            ImporterRationsModele(RatApp->NoRationModele <= 0);
    }
    RecalculEnAttente = false;
    RatFichierDetailRation->first();
}

void TDmRation::AjouterRation()
{
    auto& rat = *RatFichierRation;
    auto& dra = *RatFichierDetailRation;
    if (!rat.append())
        return;
    bool aDesLignes = false;
    {
        Suspension s(dra);
        const bool filtre = dra.filtered();
        if (filtre)
            dra.setFiltered(false);
        for (dra.first(); !dra.eof() && !aDesLignes; dra.next())
            aDesLignes = dra.fieldByName("DRA_NORAT").asInteger() == noRation();
        if (filtre)
            dra.setFiltered(true);
    }
    if (!aDesLignes) {
        int n = 15;
        const std::string texteN = RatApp ? LireIni(RatApp->FichierIni(), "PARAMETRES", "NBLIGNESPARRATION") : "";
        if (!texteN.empty() && !vx::tryStrToInt(texteN, n))
            n = 15;
        for (int i = 1; i <= n; ++i) {
            if (!dra.append())
                break;
            C(dra, "DRA_ORDRE").setAsInteger(i * 10);
            if (!dra.post())
                break;
        }
    }
    CreerCumulsRation();
    CreerLignesOptimisation();
    CreerResultatsRation();
    if (rat.isEditing())
        rat.post();
}

void TDmRation::ImporterRationsModele(bool ToutesLesRations)
{
    auto modele = std::make_unique<JeuPrive>();
    modele->fichier.NomFichier = RatApp->FichierModele;
    bool lu = false;
    try {
        lu = modele->fichier.ChargerClasseur(modele->tables(), true);
    } catch (const std::exception&) {
        lu = false;
    }
    modele->rations.first();
    if (!lu || modele->rations.eof()) {
        // A model that cannot be read still gives the workbook a ration: an empty one.
        AfficherMessage(Texte(100040) + RatApp->FichierModele, vx::ui::Error, vx::ui::ButtonOk);
        AjouterRation();
        return;
    }

    auto importer = [&](int n) {
        auto& rat = *RatFichierRation;
        auto& mRat = modele->rations;
        if (!rat.append())
            return;
        copierPlage(rat, mRat, "RAT_LIBELLE", "RAT_LIBELLE");
        copierPlage(rat, mRat, "RAT_ESPECE", "RAT_TYPERAT");
        copierPlage(rat, mRat, "RAT_NBREANX", nullptr);
        if (!rat.post())
            return;
        const int no = noRation();
        auto& dra = *RatFichierDetailRation;
        for (auto& m = modele->lignes; !m.eof(); m.next()) {
            if (m.fieldByName("DRA_NORAT").asInteger() != n)
                continue;
            if (!dra.append())
                continue;
            CopierChamp(C(dra, "DRA_ORDRE"), m.fieldByName("DRA_ORDRE"));
            C(dra, "DRA_NORAT").setAsInteger(no);
            copierPlage(dra, m, "DRA_NOALI", nullptr);
            dra.post();
        }
        modele->lignes.first();
        std::pair<TRatFichierCumulRation*, TRatFichierCumulRation*> cumuls[] = {
            {RatFichierCumulRation.get(), &modele->cumuls}, {RatRes.get(), &modele->res},
            {RatMin.get(), &modele->min}, {RatMax.get(), &modele->max}, {RatState.get(), &modele->state},
            {RatCout.get(), &modele->cout}};
        for (auto& [cible, source] : cumuls) {
            for (source->first(); !source->eof(); source->next()) {
                if (source->fieldByName("CRA_NORAT").asInteger() != n || !cible->append())
                    continue;
                C(*cible, "CRA_NORAT").setAsInteger(no);
                CopierChamp(C(*cible, "CRA_ORDRE"), source->fieldByName("CRA_ORDRE"));
                CopierChamp(C(*cible, "CRA_NOMCUMUL"), source->fieldByName("CRA_NOMCUMUL"));
                cible->post();
            }
        }
        auto& par = *RatFichierParamRation;
        for (auto& m = modele->parametres; !m.eof(); m.next()) {
            if (m.fieldByName("PAR_NORAT").asInteger() != n || !par.append())
                continue;
            C(par, "PAR_NORAT").setAsInteger(no);
            for (const char* f : {"PAR_ID", "PAR_VALEUR", "PAR_CODETYPE"})
                CopierChamp(C(par, f), m.fieldByName(f));
            par.post();
        }
        modele->parametres.first();
    };

    if (ToutesLesRations) {
        std::vector<int> numeros;
        for (modele->rations.first(); !modele->rations.eof(); modele->rations.next())
            numeros.push_back(modele->rations.fieldByName("RAT_NORAT").asInteger());
        for (int n : numeros) {
            if (!modele->rations.locate("RAT_NORAT", vx::Variant(std::int32_t(n))))
                continue;
            RatApp->TypeRation = modele->rations.fieldByName("RAT_TYPERAT").asInteger();
            modele->lignes.first();
            modele->parametres.first();
            importer(n);
        }
    } else {
        const int n = RatApp->NoRationModele;
        // A model that cannot be read or lacks the ration still gives the
        // workbook a ration: an empty one.
        if (!modele->rations.locate("RAT_NORAT", vx::Variant(std::int32_t(n)))) {
            AjouterRation();
            return;
        }
        modele->lignes.first();
        modele->parametres.first();
        importer(n);
    }
}

bool TDmRation::ChoisirNomClasseur()
{
    TESFichierRation& fichier = FichierRation();
    if (fichier.NomFichier != NomClasseurSansTitre())
        m_nomDialogueClasseur = fichier.NomFichier;
    vx::ui::FileDialogRequest demande = DemandeDialogueFichier(DialogueFichier::SauverClasseur);
    if (RatApp)
        demande.initialDirectory = LireIni(RatApp->FichierIni(), "ALIMENT", "REPERTOIRE RATIONS DEFAUT");
    demande.fileName = m_nomDialogueClasseur;
    const auto choisi = vx::ui::ui().askSaveFile(demande);
    if (!choisi)
        return false;
    m_nomDialogueClasseur = *choisi;
    fichier.NomFichier = *choisi;
    return true;
}

bool TDmRation::SauverClasseur()
{
    TESFichierRation& fichier = FichierRation();
    if (SauverAncienFormat)
        return EnregistrerClasseurV16(fichier, TablesDuClasseur(), true);
    return fichier.EnregistrerClasseur(TablesDuClasseur(), true);
}

bool TDmRation::ChoisirNomModele()
{
    vx::ui::FileDialogRequest demande = DemandeDialogueFichier(DialogueFichier::SauverModele);
    if (RatApp)
        demande.initialDirectory = LireIni(RatApp->FichierIni(), "ALIMENT", "REPERTOIRE MODELE DEFAUT");
    const auto choisi = vx::ui::ui().askSaveFile(demande);
    if (!choisi)
        return false;
    RatApp->FichierModele = *choisi;
    return true;
}

bool TDmRation::SauverCommeModele()
{
    TESFichierRation& fichier = FichierRation();
    struct NomGarde {
        TESFichierRation& f;
        std::string nom;
        ~NomGarde() { f.NomFichier = nom; }
    } garde{fichier, fichier.NomFichier};
    // The model is another file: the workbook's own changes are still unsaved.
    std::vector<std::pair<TMvrRatMemTable*, bool>> modifies;
    for (TMvrRatMemTable* t : std::initializer_list<TMvrRatMemTable*>{
             RatFichierRation.get(), RatFichierDetailRation.get(), RatFichierCumulRation.get(), RatRes.get(),
             RatMin.get(), RatMax.get(), RatState.get(), RatCout.get(), RatFichierResultatRation.get(),
             RatFichierParamRation.get()})
        modifies.emplace_back(t, t->ModifiedSinceLastSave());
    struct DrapeauxGarde {
        std::vector<std::pair<TMvrRatMemTable*, bool>>& m;
        ~DrapeauxGarde()
        {
            for (auto& [t, modifie] : m)
                t->ModifiedFlag = t->ModifiedFlag || modifie;
        }
    } drapeaux{modifies};
    fichier.NomFichier = RatApp->FichierModele;
    return fichier.EnregistrerClasseur(TablesDuClasseur(), true);
}
