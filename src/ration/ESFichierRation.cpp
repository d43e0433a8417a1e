#include "ration/ESFichierRation.h"

#include "core/RatApplication.h"
#include "core/ResVersion.h"
#include "core/Routines.h"
#include "core/Traductor.h"
#include "platform/binary/RecordCodec.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/fs/Files.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/UiPort.h"
#include "platform/zip/Deflate.h"
#include "platform/zip/ZipArchive.h"
#include "ration/ESFichierRationTables.h"
#include "ration/RatFichierCumulRation.h"
#include "ration/RatFichierDetailRation.h"
#include "ration/RatFichierParamRation.h"
#include "ration/RatFichierRation.h"
#include "ration/RatFichierResultatRation.h"
#include "ration/WorkbookOldVersions.h"

#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>

namespace {

constexpr int kProgressMax = 10000;

void boiteErreur(const std::string& t) { vx::ui::ui().message(t, vx::ui::Error, vx::ui::ButtonOk); }

std::string dossierTemporaire()
{
    return RatApp ? DossierTemporaire() : vx::fs::systemTempDirectory();
}

std::string dateDuJour()
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return std::to_string(tm.tm_mday) + "/" + std::to_string(tm.tm_mon + 1) + "/" + std::to_string(tm.tm_year + 1900);
}

// Shows the progress window for a scope when asked and hides it however the scope ends.
class Progression {
public:
    Progression(TESFichierRation& f, bool afficher, const std::string& libelle) : m_f(f), m_afficher(afficher)
    {
        m_f.ProgressionAffichee = afficher;
        if (afficher)
            vx::ui::ui().progressShow(libelle);
    }
    ~Progression()
    {
        m_f.ProgressionAffichee = false;
        if (m_afficher)
            vx::ui::ui().progressHide();
    }
    Progression(const Progression&) = delete;
    Progression& operator=(const Progression&) = delete;

private:
    TESFichierRation& m_f;
    bool m_afficher;
};

std::string texteEntete(const TEnteteClasseur& e, std::size_t offset, std::size_t capacite)
{
    vx::bin::RecordReader r(e.Octets.data(), e.Octets.size());
    return vx::cp1252ToUtf8(r.shortString(offset, capacite));
}

bool lireRations32(TESFichierRation& f, TRatFichierRation& r, TRatFichierCumulRation* const*)
{
    return LireRations32(f, r);
}

WbTaillesEnregistrements tailles32() { return {2200, 2864, 896}; }

bool lireLignes32(TESFichierRation& f, TRatFichierDetailRation& l)
{
    return LireLignesRationCourant(f, l);
}

bool lireCumuls32(TESFichierRation& f, TRatFichierCumulRation& c, int n)
{
    return LireCumulsCourant(f, c, n);
}

const WbLecteursVersion kLecteurs32{&lireRations32, &lireLignes32, &lireCumuls32, true, &tailles32};

// Bytes each record of a "3.2" file takes, per count.
constexpr std::uint64_t kTailleResultat = 48, kTailleParametre = 112;

} // namespace

// ---------------------------------------------------------------------------
// Header

std::string TEnteteClasseur::Version() const { return texteEntete(*this, 0, 20); }
std::string TEnteteClasseur::VersionProduit() const { return texteEntete(*this, 21, 20); }
std::string TEnteteClasseur::Description() const { return texteEntete(*this, 42, 100); }
std::string TEnteteClasseur::Date() const { return texteEntete(*this, 143, 10); }

void TEnteteClasseur::Remplir(std::string_view Version, std::string_view VersionProduit,
                              std::string_view Description, std::string_view Date)
{
    Octets.fill(0);
    vx::bin::RecordWriter w(Octets.data(), Octets.size());
    w.shortString(0, 20, vx::utf8ToCp1252(Version));
    w.shortString(21, 20, vx::utf8ToCp1252(VersionProduit));
    w.shortString(42, 100, vx::utf8ToCp1252(Description));
    w.shortString(143, 10, vx::utf8ToCp1252(Date));
}

// ---------------------------------------------------------------------------
// Steps

TESFichierRation::TESFichierRation() = default;
TESFichierRation::~TESFichierRation() = default;

bool TESFichierRation::echec(std::string Raison)
{
    m_erreur = std::move(Raison);
    if (m_causeEcriture == vx::fs::WriteFailure::None)
        m_causeEcriture = vx::fs::WriteFailure::Other;
    return false;
}

bool TESFichierRation::OuvrirFichier()
{
    FermerFichier();
    NomFichierTemp = vx::fs::fileName(NomFichier);
    if (NomFichier.empty())
        return echec("no file name");
    auto octets = vx::fs::readFile(NomFichier);
    if (!octets)
        return echec("cannot read " + NomFichier);
    m_entree = std::move(*octets);
    if (!vx::zip::hasZipSignature(m_entree))
        return true;
    // The archive's entry is read in memory, piece by piece: nothing is
    // unpacked anywhere and the binary is never held whole.
    std::string nomEntree, raison;
    auto flux = std::make_unique<vx::zip::EntryReader>();
    if (!flux->open(m_entree, &nomEntree, &raison)) {
        FermerFichier();
        return echec(NomFichier + ": " + raison);
    }
    m_flux = std::move(flux);
    NomFichierTemp = vx::fs::joinPath(dossierTemporaire(), vx::zip::bareEntryName(nomEntree));
    return true;
}

std::size_t TESFichierRation::OctetsRestants() const
{
    if (m_flux)
        return std::size_t(m_flux->remaining());
    return m_entree.size() - m_position;
}

bool TESFichierRation::LireEnregistrement(std::size_t Taille, std::string_view& Enregistrement)
{
    if (Taille > OctetsRestants())
        return false;
    if (m_flux)
        return m_flux->read(Taille, Enregistrement);
    Enregistrement = std::string_view(m_entree).substr(m_position, Taille);
    m_position += Taille;
    return true;
}

bool TESFichierRation::LireEntete()
{
    std::string_view octets;
    if (!LireEnregistrement(TEnteteClasseur::Taille, octets))
        return echec(NomFichier + ": shorter than its header");
    std::copy(octets.begin(), octets.end(), EnteteClasseur.Octets.begin());
    if (vx::upperCase(EnteteClasseur.Description()).find("VELANTIX") == std::string::npos) {
        boiteErreur(Texte(100112));
        return echec(NomFichier + ": not a workbook of this program");
    }
    return true;
}

bool TESFichierRation::LireBlocReserve()
{
    std::string_view octets;
    if (!LireEnregistrement(TailleBlocReserve, octets))
        return echec(NomFichier + ": shorter than its reserved block");
    std::copy(octets.begin(), octets.end(), BlocReserve.begin());
    return true;
}

bool TESFichierRation::LireCompteurs()
{
    std::string_view octets;
    if (!LireEnregistrement(TailleCompteurs, octets))
        return echec(NomFichier + ": shorter than its counts");
    vx::bin::RecordReader r(octets);
    BlocCompteurs = {r.i32(0), r.i32(4), r.i32(8), r.i32(12), r.i32(16)};
    const TBlocCompteurs& c = BlocCompteurs;
    if (c.NbRations < 0 || c.NbLignes < 0 || c.NbCumuls < 0 || c.NbResultats < 0 || c.NbParametres < 0)
        return echec(NomFichier + ": negative count");
    return true;
}

bool TESFichierRation::FermerFichier()
{
    m_flux.reset(); // before the archive's bytes it reads from
    m_entree.clear();
    m_entree.shrink_to_fit();
    m_position = 0;
    return true;
}

bool TESFichierRation::CreerCopieTemporaire()
{
    NomFichierTemp = vx::fs::joinPath(dossierTemporaire(), vx::fs::fileName(NomFichier));
    m_sortie = std::make_unique<vx::zip::DeflateWriter>(9);
    return true;
}

bool TESFichierRation::EcrireOctets(std::string_view Octets)
{
    if (!m_sortie)
        return false;
    m_sortie->write(Octets);
    return true;
}

bool TESFichierRation::EcrireEntete()
{
    EnteteClasseur.Remplir(VersionCourante, TResVersion().ProductVersion, Texte(100214) + " Velantix",
                           dateDuJour());
    return EcrireOctets(std::string_view(reinterpret_cast<const char*>(EnteteClasseur.Octets.data()),
                                         EnteteClasseur.Octets.size()));
}

bool TESFichierRation::EcrireBlocReserve()
{
    BlocReserve.fill(0);
    vx::bin::RecordWriter w(BlocReserve.data(), BlocReserve.size());
    w.u16(0, 1024);
    return EcrireOctets(std::string_view(reinterpret_cast<const char*>(BlocReserve.data()), BlocReserve.size()));
}

bool TESFichierRation::EcrireCompteurs(const TBlocCompteurs& Compteurs)
{
    std::string octets(TailleCompteurs, '\0');
    vx::bin::RecordWriter w(octets);
    w.i32(0, Compteurs.NbRations);
    w.i32(4, Compteurs.NbLignes);
    w.i32(8, Compteurs.NbCumuls);
    w.i32(12, Compteurs.NbResultats);
    w.i32(16, Compteurs.NbParametres);
    BlocCompteurs = Compteurs;
    return EcrireOctets(octets);
}

bool TESFichierRation::CompresserFichier()
{
    if (!m_sortie)
        return echec("nothing written");
    // The binary copy never reaches the disk: it was deflated as it was
    // written, and the archive is built in memory. The workbook is replaced
    // only once it is whole, the previous file being kept as ".bak".
    const std::unique_ptr<vx::zip::DeflateWriter> sortie = std::move(m_sortie);
    std::string archive, raison;
    if (!vx::zip::buildSingleEntryArchive(sortie->finish(), vx::fs::fileName(NomFichier), archive, &raison))
        return echec(NomFichier + ": " + raison);
    if (!vx::fs::writeFileAtomically(NomFichier, archive, true, &raison, &m_causeEcriture))
        return echec(NomFichier + ": " + raison);
    return true;
}

// ---------------------------------------------------------------------------
// Drivers

const WbLecteursVersion* TESFichierRation::LecteursVersion(std::string_view Version)
{
    if (Version == VersionCourante)
        return &kLecteurs32;
    return LecteursVersionAncienne(Version);
}

bool TESFichierRation::ChargerClasseur(TRatFichierRation& RatFichierRation,
                                       TRatFichierDetailRation& RatFichierDetailRation,
                                       TRatFichierCumulRation& RatFichierCumulRation, TRatFichierCumulRation& RatRes,
                                       TRatFichierCumulRation& RatMin, TRatFichierCumulRation& RatMax,
                                       TRatFichierCumulRation& RatState, TRatFichierCumulRation& RatCout,
                                       TRatFichierResultatRation& RatFichierResultatRation,
                                       TRatFichierParamRation& RatFichierParamRation, bool AfficherProgression)
{
    return ChargerClasseur(TablesClasseur{&RatFichierRation, &RatFichierDetailRation, &RatFichierCumulRation,
                                          &RatRes, &RatMin, &RatMax, &RatState, &RatCout,
                                          &RatFichierResultatRation, &RatFichierParamRation},
                           AfficherProgression);
}

bool TESFichierRation::ChargerClasseur(const TablesClasseur& Tables, bool AfficherProgression)
{
    m_erreur.clear();
    vx::DetachedEvents detache{&Tables.Rations->MemBeforeScroll, &Tables.Rations->MemAfterScroll};
    if (RatApp) {
        RatApp->LibellesGroupes = {Texte(100134)};
        RatApp->GroupeCourant = 0;
    }
    Progression progression(*this, AfficherProgression, Texte(100077));
    struct Fermeture {
        TESFichierRation* f;
        ~Fermeture() { f->FermerFichier(); }
    } fermeture{this};

    if (!OuvrirFichier() || !LireEntete())
        return false;
    const std::string produit = EnteteClasseur.VersionProduit();
    if (produit == "1.0.0 (Build 7)" || produit == "1.0.0 (Build 8)") {
        boiteErreur(Texte(100078) + "\r" + produit);
        return echec(NomFichier + ": written by a refused build");
    }
    if (!LireBlocReserve() || !LireCompteurs())
        return false;
    const std::string version = EnteteClasseur.Version();
    const WbLecteursVersion* lecteurs = LecteursVersion(version);
    if (!lecteurs) {
        boiteErreur(Texte(100053) + " (v" + version + ")");
        return echec(NomFichier + ": unknown version " + version);
    }
    if (!lireTables(Tables, *lecteurs))
        return false;
    FermerFichier();
    for (auto* t : Tables.Toutes())
        t->MarkLoaded();
    return true;
}

bool TESFichierRation::lireTables(const TablesClasseur& Tables, const WbLecteursVersion& Lecteurs)
{
    const TBlocCompteurs& c = BlocCompteurs;
    // Every run is checked against the file before any row is added, so a cut
    // or lying file leaves the tables as they were, whatever its version.
    const WbTaillesEnregistrements t = Lecteurs.Tailles();
    const std::uint64_t optimisation = Lecteurs.OptimisationStockee ? 5 : 0;
    const std::uint64_t attendu = std::uint64_t(c.NbRations) * (t.Ration + optimisation * t.Cumul)
                                + std::uint64_t(c.NbLignes) * t.Ligne + std::uint64_t(c.NbCumuls) * t.Cumul
                                + std::uint64_t(c.NbResultats) * kTailleResultat
                                + std::uint64_t(c.NbParametres) * kTailleParametre;
    if (attendu > OctetsRestants())
        return echec(NomFichier + ": the counts promise more records than the file holds");
    auto optimisations = Tables.Optimisation();
    if (!Lecteurs.LireRations(*this, *Tables.Rations, Lecteurs.OptimisationStockee ? nullptr : optimisations.data()))
        return echec(NomFichier + ": bad ration header record");
    if (!Lecteurs.LireLignesRation(*this, *Tables.Lignes))
        return echec(NomFichier + ": bad ration line record");
    if (!Lecteurs.LireCumuls(*this, *Tables.Cumuls, c.NbCumuls))
        return echec(NomFichier + ": bad total row record");
    if (Lecteurs.OptimisationStockee)
        for (auto* o : optimisations)
            if (!Lecteurs.LireCumuls(*this, *o, c.NbRations))
                return echec(NomFichier + ": bad optimisation row record");
    if (!LireResultats(*this, *Tables.Resultats))
        return echec(NomFichier + ": bad result row record");
    if (!LireParametres(*this, *Tables.Parametres))
        return echec(NomFichier + ": parameter rows cut short");
    return true;
}

bool TESFichierRation::ChargerRations(TRatFichierRation& RatFichierRation)
{
    m_erreur.clear();
    struct Fermeture {
        TESFichierRation* f;
        ~Fermeture() { f->FermerFichier(); }
    } fermeture{this};
    try {
        if (!OuvrirFichier() || !LireEntete() || !LireBlocReserve() || !LireCompteurs())
            return false;
        const std::string version = EnteteClasseur.Version();
        const WbLecteursVersion* lecteurs = LecteursVersion(version);
        if (!lecteurs) {
            boiteErreur(Texte(100053) + " (v" + version + ")");
            return echec(NomFichier + ": unknown version " + version);
        }
        if (std::uint64_t(BlocCompteurs.NbRations) * lecteurs->Tailles().Ration > OctetsRestants())
            return echec(NomFichier + ": the counts promise more records than the file holds");
        if (!lecteurs->LireRations(*this, RatFichierRation, nullptr))
            return echec(NomFichier + ": bad ration header record");
        RatFichierRation.MarkLoaded();
        return true;
    } catch (const std::exception& e) {
        return echec(NomFichier + ": " + e.what());
    }
}

bool TESFichierRation::EnregistrerClasseur(TRatFichierRation& RatFichierRation,
                                           TRatFichierDetailRation& RatFichierDetailRation,
                                           TRatFichierCumulRation& RatFichierCumulRation,
                                           TRatFichierCumulRation& RatRes, TRatFichierCumulRation& RatMin,
                                           TRatFichierCumulRation& RatMax, TRatFichierCumulRation& RatState,
                                           TRatFichierCumulRation& RatCout,
                                           TRatFichierResultatRation& RatFichierResultatRation,
                                           TRatFichierParamRation& RatFichierParamRation, bool AfficherProgression)
{
    return EnregistrerClasseur(TablesClasseur{&RatFichierRation, &RatFichierDetailRation, &RatFichierCumulRation,
                                              &RatRes, &RatMin, &RatMax, &RatState, &RatCout,
                                              &RatFichierResultatRation, &RatFichierParamRation},
                               AfficherProgression);
}

bool TESFichierRation::EnregistrerClasseurConversion(const TablesClasseur& Tables, bool AfficherProgression)
{
    return EnregistrerClasseur(Tables, AfficherProgression);
}

bool TESFichierRation::EnregistrerClasseur(const TablesClasseur& Tables, bool AfficherProgression)
{
    m_erreur.clear();
    m_causeEcriture = vx::fs::WriteFailure::None;
    const auto tables = Tables.Toutes();
    bool ok = false;
    {
        vx::DetachedEvents detache{&Tables.Rations->MemBeforeScroll, &Tables.Rations->MemAfterScroll};
        try {
            for (auto* t : tables)
                if (!t->checkBrowseMode())
                    return echec("a pending row cannot be posted");
        } catch (const std::exception& e) {
            return echec(std::string("a pending row cannot be posted: ") + e.what());
        }
        for (auto* t : tables)
            t->disableControls();
        const vx::Bookmark signet = Tables.Rations->bookmark();
        {
            Progression progression(*this, AfficherProgression, Texte(100162));
            ok = ecrireTables(Tables);
            m_sortie.reset();
        }
        if (signet)
            Tables.Rations->gotoBookmark(signet);
        for (auto* t : tables)
            t->enableControls();
    }
    // A failed save keeps the modified flags, so the save question stays.
    if (ok)
        for (auto* t : tables)
            t->MarkLoaded();
    return ok;
}

bool TESFichierRation::ecrireTables(const TablesClasseur& Tables)
{
    try {
        if (!CreerCopieTemporaire() || !EcrireEntete() || !EcrireBlocReserve())
            return false;
        TBlocCompteurs c;
        auto compter = [](vx::Dataset& t) {
            const bool f = t.filtered();
            if (f)
                t.setFiltered(false);
            const int n = t.recordCount();
            if (f)
                t.setFiltered(true);
            return n;
        };
        c.NbRations = compter(*Tables.Rations);
        c.NbLignes = compter(*Tables.Lignes);
        c.NbCumuls = compter(*Tables.Cumuls);
        c.NbResultats = compter(*Tables.Resultats);
        c.NbParametres = compter(*Tables.Parametres);
        if (!EcrireCompteurs(c))
            return false;
        if (!EcrireRations(*this, *Tables.Rations) || !EcrireLignesRation(*this, *Tables.Lignes, ProgressionAffichee)
            || !EcrireCumuls(*this, *Tables.Cumuls))
            return echec("a table could not be written");
        for (auto* t : Tables.Optimisation())
            if (!EcrireCumulsOptimisation(*this, *t, *Tables.Rations))
                return echec("an optimisation table could not be written");
        if (!EcrireResultats(*this, *Tables.Resultats) || !EcrireParametres(*this, *Tables.Parametres))
            return echec("a table could not be written");
        return CompresserFichier();
    } catch (const std::exception& e) {
        return echec(e.what());
    }
}
