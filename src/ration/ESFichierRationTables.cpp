/*
 * Reads and writes the workbook's tables as fixed-size binary records through a TFluxClasseur.
 * Each reader appends one row per record, up to the count the file's BlocCompteurs gives or the
 * count its caller passes. It decodes the row with a WbRecordCodec bound to the table's layout and
 * rewrites the fields that files of the old format stored differently before it posts the row. Any
 * failed read, append, decode or post makes the reader return false. Writers walk a table from
 * first to last with its filter off, encode each row and stop at the first failed write, then go
 * back to the row that was current.
 */
#include "ration/ESFichierRationTables.h"

#include "core/FieldAccess.h"
#include "core/Routines.h"
#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "feeds/FeedValues.h"
#include "platform/binary/RecordCodec.h"
#include "platform/dataset/Field.h"
#include "platform/text/Cp1252.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/UiPort.h"
#include "ration/DmRation.h"
#include "ration/FluxClasseur.h"
#include "ration/ParamFileText.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/WorkbookLayout.h"
#include "ration/WorkbookLayoutCodec.h"

#include <exception>
#include <map>
#include <string_view>

namespace {

// Each record moves the bar by kProgressMax / n in integer steps. For example, 3000 rows give a
// step of 3 and reach 9000 before the final set to 10000. Past 10000 rows the step is 0 and only
// the final set happens.
constexpr int kProgressMax = 10000;

// Switches a table's filter off for a scope and back to what it was.
class FiltreSuspendu {
public:
    // The filter is turned off and on again only when it was on, so a table without a filter is
    // never switched.
    explicit FiltreSuspendu(vx::Dataset& t) : m_t(t), m_avant(t.filtered())
    {
        if (m_avant)
            m_t.setFiltered(false);
    }
    ~FiltreSuspendu()
    {
        if (m_avant)
            m_t.setFiltered(true);
    }
    FiltreSuspendu(const FiltreSuspendu&) = delete;
    FiltreSuspendu& operator=(const FiltreSuspendu&) = delete;

private:
    vx::Dataset& m_t;
    bool m_avant;
};

// A writer's bookkeeping: the current row is kept and found again, the filter
// is off for the run, a pending edit is posted first.
class PassageEcriture {
public:
    // The bookmark is taken before m_filtre turns the filter off. When the object is destroyed,
    // the destructor body runs before m_filtre's, so the row is found again while the filter is
    // still off, and only then does the filter come back.
    explicit PassageEcriture(vx::Dataset& t) : m_t(t), m_signet(t.bookmark()), m_filtre(t) {}
    ~PassageEcriture()
    {
        // A null bookmark, for example on an empty table, leaves the cursor where the walk ended.
        if (m_signet)
            m_t.gotoBookmark(m_signet);
    }
    PassageEcriture(const PassageEcriture&) = delete;
    PassageEcriture& operator=(const PassageEcriture&) = delete;

private:
    vx::Dataset& m_t;
    vx::Bookmark m_signet;
    FiltreSuspendu m_filtre;
};

bool ecrireTable(TFluxClasseur& fichier, vx::Dataset& t, const WbLayout& layout, bool progression)
{
    try {
        // When the table cannot return to browse mode, nothing is written.
        if (!t.checkBrowseMode())
            return false;
        const WbRecordCodec codec(layout, t);
        std::string record;
        bool ok = true;
        {
            PassageEcriture passage(t);
            const int n = t.recordCount();
            // There is no step when progress is hidden or the table is empty, which also avoids a
            // division by zero.
            const int pas = (progression && n > 0) ? kProgressMax / n : 0;
            int position = 0;
            for (t.first(); !t.eof(); t.next()) {
                codec.encode(record);
                if (!fichier.EcrireOctets(record)) {
                    ok = false;
                    break;
                }
                if (pas) {
                    position += pas;
                    vx::ui::ui().progressSet(position);
                }
            }
        }
        // The bar is filled only after a complete run. A failed write leaves it where it stopped.
        if (ok && progression)
            vx::ui::ui().progressSet(kProgressMax);
        return ok;
    } catch (const std::exception&) {
        return false;
    }
}

// Only null counts as empty, so a stored 0 is kept as a value.
bool estVide(const vx::Field& f) { return f.isNull(); }

} // namespace

// ---------------------------------------------------------------------------
// Conversions

std::string ConvertirLibelleResultat(std::string Libelle)
{
    // The comparison goes on with the replaced text, as the old readers did.
    for (int n = 1; n < 24; ++n)
        if (Libelle == AnciensLibellesResultat[n])
            Libelle = std::to_string(n);
    // Only indices 1 to 23 are compared. A text that matches none of them comes back unchanged.
    return Libelle;
}

std::string ConvertirLibelleCumul(std::string Libelle)
{
    // A match becomes its index as decimal text, so the entry at index 3 becomes "3".
    for (int n = 0; n < 8; ++n)
        if (Libelle == AnciensLibellesCumul[n])
            Libelle = std::to_string(n);
    return Libelle;
}

std::string ConvertirValeurParametre(const std::string& Id, std::string Valeur, int CodeType)
{
    // Only numbers take the machine's separator: labels and identifiers stay as stored.
    Valeur = vx::truncateToChars(paramtext::adaptDecimalSeparator(Valeur, vx::FormatSettings::decimalSeparator()), 50);
    // Codes other than 140 and 500 keep the adapted, truncated text. Under 140, an Id and value
    // with no match in Traductor, or no Traductor at all, also fall through to the text.
    if (CodeType == 140) {
        if (Traductor)
            if (auto id = Traductor->ChercherIdParControleEtFrancais(Id, Valeur))
                return std::to_string(*id);
    } else if (CodeType == 500) {
        if (Valeur == Texte(100129))
            return "100129";
        if (Valeur == Texte(100130))
            return "100130";
    }
    return Valeur;
}

// ---------------------------------------------------------------------------
// Readers

bool LireRations32(TFluxClasseur& Fichier, TRatFichierRation& Rations)
{
    const WbLayout& layout = wbRationLayout32();
    const WbField* groupe = layout.find("RAT_GROUPLIBELLE");
    try {
        const WbRecordCodec codec(layout, Rations);
        vx::Field& libelleGroupe = *codec.column("RAT_GROUPLIBELLE");
        const std::string groupeDefaut = vx::truncateToChars(Texte(100134), 30);
        std::string_view record;
        for (int i = 0; i < Fichier.BlocCompteurs.NbRations; ++i) {
            if (!Fichier.LireEnregistrement(std::size_t(layout.recordSize), record))
                return false;
            if (!Rations.append() || !codec.decode(record))
                return false;
            // The test reads the raw record rather than the decoded field. An empty group label
            // gets the default text, cut to 30 characters, before the post.
            if (wbReadText(record, *groupe).empty())
                EcrireChampTexte(libelleGroupe, groupeDefaut);
            if (!Rations.post())
                return false;
        }
        // The cursor is left on the first ration for the callers.
        Rations.first();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool LireLignesRationCourant(TFluxClasseur& Fichier, TRatFichierDetailRation& Lignes)
{
    const WbLayout& layout = wbLigneLayoutCourant();
    const WbField* autoUpdate = layout.find("DRA_AUTOUPDATE");
    const int n = Fichier.BlocCompteurs.NbLignes;
    try {
        const WbRecordCodec codec(layout, Lignes);
        vx::Field& type = *codec.column("DRA_TYPE");
        vx::Field& typSpe = *codec.column("DRA_TYPSPE");
        vx::Field& cout1 = *codec.column("DRA_COUT1");
        vx::Field& cout2 = *codec.column("DRA_COUT2");
        vx::Field& amidTot = *codec.column("DRA_AMIDTOT");
        vx::Field& noAli = *codec.column("DRA_NOALI");
        vx::Field& type1 = *codec.column("DRA_TYPE1LIGNE");
        vx::Field& type2 = *codec.column("DRA_TYPE2LIGNE");
        vx::Field& toUpdate = Lignes.fieldByName("DRA_TOUPDATE");
        FiltreSuspendu filtre(Lignes);
        // The step works the same way as in ecrireTable, but it uses the progress flag kept on the
        // stream.
        const int pas = (Fichier.ProgressionAffichee && n > 0) ? kProgressMax / n : 0;
        int position = 0;
        std::string_view record;
        for (int i = 0; i < n; ++i) {
            if (!Fichier.LireEnregistrement(std::size_t(layout.recordSize), record))
                return false;
            if (!Lignes.append() || !codec.decode(record))
                return false;
            // Codes stay codes; labels of files written by the old format become codes.
            if (const std::string t = LireChampTexte(type); !t.empty())
                EcrireChampTexte(type, vx::truncateToChars(CodeCategorieAliment(t), 20));
            if (const std::string t = LireChampTexte(typSpe); !t.empty())
                EcrireChampTexte(typSpe, CodeTypeAliment(t));
            // The second-currency cost follows the rate of the moment.
            if (estVide(cout1))
                cout2.clear();
            else
                cout2.setAsFloat(CoutMonnaie1VersMonnaie2(cout1.asFloat()));
            // The starch total is cleared when the feed number is empty, unless DRA_TYPE1LIGNE
            // holds 4. For example, with a null number and a type of 4 the total stays; with a
            // null number and a null type it is cleared.
            if (estVide(noAli) && !(!estVide(type1) && type1.asInteger() == 4))
                amidTot.clear();
            // The flag is read from the raw record. DRA_TOUPDATE becomes true when the line no
            // longer matches its feed, and it is set only when a feed table is attached to the
            // stream.
            if (wbReadBoolean(record, *autoUpdate) && Fichier.RatFichierAliment)
                EcrireChampBooleen(toUpdate, !TDmRation::LigneEgaleAliment(Lignes, *Fichier.RatFichierAliment));
            // An empty second type is stored as 0, so that later readers of the row find a number.
            if (estVide(type2))
                type2.setAsInteger(0);
            if (!Lignes.post())
                return false;
            if (pas) {
                position += pas;
                vx::ui::ui().progressSet(position);
            }
        }
        if (Fichier.ProgressionAffichee)
            vx::ui::ui().progressSet(kProgressMax);
    } catch (const std::exception&) {
        return false;
    }
    // The filter is restored at the end of the try block, so first() runs on the filtered view.
    Lignes.first();
    return true;
}

// N comes from the caller rather than from BlocCompteurs, so this one reader serves each cumul
// table with its own count.
bool LireCumulsCourant(TFluxClasseur& Fichier, TRatFichierCumulRation& Cumuls, int N)
{
    const WbLayout& layout = wbCumulLayoutCourant();
    try {
        const WbRecordCodec codec(layout, Cumuls);
        vx::Field& nom = *codec.column("CRA_NOMCUMUL");
        vx::Field& cout1 = *codec.column("CRA_COUT1");
        vx::Field& cout2 = *codec.column("CRA_COUT2");
        vx::Field& amidIntes = *codec.column("CRA_AMIDINTES");
        vx::Field& amidTot = *codec.column("CRA_AMIDTOT");
        // Without an application object the rate is 0. For example, a cost of 12.5 at a rate of
        // 0.8 gives 10.
        const double taux = RatApp ? RatApp->CoeffM1VersM2 : 0.0;
        std::string_view record;
        for (int i = 0; i < N; ++i) {
            if (!Fichier.LireEnregistrement(std::size_t(layout.recordSize), record))
                return false;
            if (!Cumuls.append() || !codec.decode(record))
                return false;
            EcrireChampTexte(nom, ConvertirLibelleCumul(LireChampTexte(nom)));
            // Set directly: a rate of 0 gives 0, not an empty cost.
            if (estVide(cout1))
                cout2.clear();
            else
                cout2.setAsFloat(cout1.asFloat() * taux);
            // The starch total is cleared whenever the CRA_AMIDINTES field is empty.
            if (estVide(amidIntes))
                amidTot.clear();
            if (!Cumuls.post())
                return false;
        }
        Cumuls.first();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool LireResultats(TFluxClasseur& Fichier, TRatFichierResultatRation& Resultats)
{
    const WbLayout& layout = wbResultatLayout();
    try {
        const WbRecordCodec codec(layout, Resultats);
        vx::Field& libelle = *codec.column("RES_LIBELLE");
        std::string_view record;
        for (int i = 0; i < Fichier.BlocCompteurs.NbResultats; ++i) {
            if (!Fichier.LireEnregistrement(std::size_t(layout.recordSize), record))
                return false;
            if (!Resultats.append() || !codec.decode(record))
                return false;
            // The converted label is cut to 30 characters before it is stored.
            EcrireChampTexte(libelle, vx::truncateToChars(ConvertirLibelleResultat(LireChampTexte(libelle)), 30));
            if (!Resultats.post())
                return false;
        }
        Resultats.first();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool LireParametres(TFluxClasseur& Fichier, TRatFichierParamRation& Parametres)
{
    const WbLayout& layout = wbParametreLayout();
    const WbField* id = layout.find("PAR_ID");
    const WbField* valeurStockee = layout.find("PAR_VALEUR");
    const WbField* code = layout.find("PAR_CODETYPE");
    try {
        const WbRecordCodec codec(layout, Parametres);
        vx::Field& valeur = *codec.column("PAR_VALEUR");
        std::string_view record;
        for (int i = 0; i < Fichier.BlocCompteurs.NbParametres; ++i) {
            // A parameter run cut short is a failed read: the rows before the
            // break would otherwise be saved back as the whole set.
            if (!Fichier.LireEnregistrement(std::size_t(layout.recordSize), record))
                return false;
            if (!Parametres.append() || !codec.decode(record))
                return false;
            // The conversion takes the id, value and type code from the raw record, not from the
            // decoded fields, and its result replaces the decoded value.
            EcrireChampTexte(valeur, ConvertirValeurParametre(wbReadText(record, *id), wbReadText(record, *valeurStockee),
                                                              wbReadInt32(record, *code)));
            if (!Parametres.post())
                return false;
        }
        Parametres.first();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// Writers

bool EcrireRations(TFluxClasseur& Fichier, TRatFichierRation& Rations)
{
    // No ration change while the rows are walked.
    vx::DatasetEvent apres = std::move(Rations.MemAfterScroll);
    // The handler is moved out and put back around the walk. ecrireTable catches its own
    // exceptions, so the handler is always restored.
    Rations.MemAfterScroll = nullptr;
    const bool ok = ecrireTable(Fichier, Rations, wbRationLayout32(), false);
    Rations.MemAfterScroll = std::move(apres);
    return ok;
}

bool EcrireLignesRation(TFluxClasseur& Fichier, TRatFichierDetailRation& Lignes, bool Progression)
{
    return ecrireTable(Fichier, Lignes, wbLigneLayoutCourant(), Progression);
}

bool EcrireCumuls(TFluxClasseur& Fichier, TRatFichierCumulRation& Cumuls)
{
    return ecrireTable(Fichier, Cumuls, wbCumulLayoutCourant(), false);
}

// Writes exactly one record per ration, in the order of the rations. For example, optimisation
// rows for rations 2, 2 and 5 and rations 1, 2 and 5 give an empty record numbered 1, the first
// row of 2, then the row of 5.
bool EcrireCumulsOptimisation(TFluxClasseur& Fichier, TRatFichierCumulRation& Optimisation,
                              TRatFichierRation& Rations)
{
    try {
        if (!Optimisation.checkBrowseMode() || !Rations.checkBrowseMode())
            return false;
        const WbRecordCodec codec(wbCumulLayoutCourant(), Optimisation);
        const WbField* noRat = wbCumulLayoutCourant().find("CRA_NORAT");
        std::map<std::int32_t, std::string> parRation;
        {
            PassageEcriture passage(Optimisation);
            vx::Field& no = Optimisation.fieldByName("CRA_NORAT");
            for (Optimisation.first(); !Optimisation.eof(); Optimisation.next()) {
                // Rows without a ration number are skipped, and so is any later row of a ration
                // number already seen; only the first row of each ration is kept.
                if (no.isNull() || parRation.count(no.asInteger()))
                    continue;
                codec.encode(parRation[no.asInteger()]);
            }
        }
        vx::DatasetEvent apres = std::move(Rations.MemAfterScroll);
        Rations.MemAfterScroll = nullptr;
        bool ok = true;
        {
            PassageEcriture passage(Rations);
            vx::Field& no = Rations.fieldByName("RAT_NORAT");
            std::string vide;
            // The walk stops at the first failed write through the ok test in the loop condition.
            for (Rations.first(); ok && !Rations.eof(); Rations.next()) {
                const std::int32_t n = LireChampEntier(no);
                auto it = parRation.find(n);
                if (it == parRation.end()) {
                    // The empty record is rebuilt for each missing ration, and then only its
                    // CRA_NORAT offset is set to the ration's number.
                    codec.encodeEmpty(vide);
                    vx::bin::RecordWriter w(vide);
                    w.i32(noRat->offset, n);
                    ok = Fichier.EcrireOctets(vide);
                } else {
                    ok = Fichier.EcrireOctets(it->second);
                }
            }
        }
        Rations.MemAfterScroll = std::move(apres);
        return ok;
    } catch (const std::exception&) {
        return false;
    }
}

// Results and parameters are written from their fields, so they carry the converted labels and
// values the readers stored, not the text the file held.
bool EcrireResultats(TFluxClasseur& Fichier, TRatFichierResultatRation& Resultats)
{
    return ecrireTable(Fichier, Resultats, wbResultatLayout(), false);
}

bool EcrireParametres(TFluxClasseur& Fichier, TRatFichierParamRation& Parametres)
{
    return ecrireTable(Fichier, Parametres, wbParametreLayout(), false);
}
