#include "feeds/ESFichierAliment.h"

#include "feeds/FeedFileCodec.h"
#include "feeds/FeedFileServices.h"
#include "feeds/FeedLayouts.h"
#include "feeds/FeedTableRows.h"
#include "feeds/RatFichierAliment.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/fs/Files.h"
#include "platform/ui/UiPort.h"
#include "platform/zip/Deflate.h"
#include "platform/zip/ZipArchive.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

constexpr int kProgressMax = 10000;

std::string bareName(const std::string& path) { return fs::path(path).filename().string(); }

bool readWholeFile(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff size = in.tellg();
    if (size < 0)
        return false;
    out.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(out.data(), size);
    return in.gcount() == size;
}

void errorMessage(const std::string& text) { vx::ui::ui().message(text, vx::ui::Error, vx::ui::ButtonOk); }

// Shows the progress window for a scope when asked and hides it however the scope ends.
class Progress {
public:
    Progress(bool show, const std::string& caption) : m_show(show)
    {
        if (m_show)
            vx::ui::ui().progressShow(caption);
    }
    ~Progress()
    {
        if (m_show)
            vx::ui::ui().progressHide();
    }
    void set(int position)
    {
        if (m_show)
            vx::ui::ui().progressSet(position);
    }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

private:
    bool m_show;
};

// Detaches MemBeforePost for a scope: rows appended by the reader escape the
// data module's post checks.
class BeforePostDetached {
public:
    explicit BeforePostDetached(TMvrRatMemTable& t) : m_t(t), m_saved(std::move(t.MemBeforePost))
    {
        m_t.MemBeforePost = nullptr;
    }
    ~BeforePostDetached() { m_t.MemBeforePost = std::move(m_saved); }
    BeforePostDetached(const BeforePostDetached&) = delete;
    BeforePostDetached& operator=(const BeforePostDetached&) = delete;

private:
    TMvrRatMemTable& m_t;
    vx::DatasetEvent m_saved;
};

// The conversions every reader applies on the way in.
void convertOnRead(FeedRow& row)
{
    using namespace feedfield;
    const FeedFileServices& s = feedFileServices();
    if (row.assigned.test(TYPE) && !row.isNull(TYPE) && !row.text(TYPE).empty())
        row.set(TYPE, s.codeCategorieAliment(row.text(TYPE)));
    if (row.assigned.test(TYPSPE) && !row.isNull(TYPSPE) && !row.text(TYPSPE).empty())
        row.set(TYPSPE, s.codeTypeAliment(row.text(TYPSPE)));
    if (row.isNull(COUT1))
        row.set(COUT2, {});
    else
        row.set(COUT2, s.coutMonnaie1VersMonnaie2(row.number(COUT1)));
}

// The French label of a category or type code; an empty code stays empty.
std::string frenchLabel(const std::string& code)
{
    if (code.empty())
        return {};
    int id = 0;
    for (char c : code) {
        if (c < '0' || c > '9' || id > 10000000)
            return code;
        id = id * 10 + (c - '0');
    }
    return feedFileServices().traduireEnFrancais(id);
}

} // namespace

// ---------------------------------------------------------------------------
// Reading

bool TESFichierAliment::ouvrirFichierAliment(const std::string& name, std::string& content)
{
    NomFichierTemp = bareName(name);
    std::string bytes;
    if (name.empty() || !readWholeFile(name, bytes)) {
        m_erreur = "cannot read " + name;
        return false;
    }
    if (!vx::zip::hasZipSignature(bytes)) {
        content = std::move(bytes);
        return true;
    }
    // An archive: its first entry alone is taken, decompressed straight into
    // memory, so nothing is written anywhere; NomFichierTemp still names where
    // the copy would lie in the temporary folder.
    std::string entry, why;
    if (!vx::zip::readFirstEntry(bytes, content, &entry, &why)) {
        m_erreur = name + ": " + why;
        return false;
    }
    NomFichierTemp = (fs::path(feedFileServices().dossierTemporaire()) / entry).string();
    return true;
}

bool TESFichierAliment::chargerFichier(TRatFichierAliment& table, const std::string& name, EnteteAliment& header,
                                       BlocAliment& block, std::string& password, int part, bool checkBuild,
                                       bool allowExpert, bool manufacturer)
{
    const FeedFileServices& s = feedFileServices();

    std::string content;
    if (!ouvrirFichierAliment(name, content))
        return false;

    EnteteAliment h;
    if (!readFeedHeader(content, h)) {
        m_erreur = name + ": shorter than its header";
        return false;
    }
    if (!h.namesProduct()) {
        m_erreur = name + ": not a feed file of this program";
        errorMessage(s.traduire(100112));
        return false;
    }
    if (checkBuild && (h.productVersion() == "1.0.0 (Build 7)" || h.productVersion() == "1.0.0 (Build 8)")) {
        m_erreur = name + ": written by a refused build";
        errorMessage(s.traduire(100079) + "\n" + h.productVersion());
        return false;
    }
    BlocAliment b;
    if (!readFeedBlock(content, b)) {
        m_erreur = name + ": shorter than its header and block";
        return false;
    }
    const FeedLayout* layout = findFeedLayout(h.version());
    if (!layout || (manufacturer && !layout->hasOptimisation)) {
        m_erreur = name + ": unknown version " + h.version();
        errorMessage(s.traduire(100054) + " (v" + h.version() + ")");
        return false;
    }

    std::vector<FeedRow> rows;
    switch (readFeedRecords(content, *layout, b.recordCount(), part, allowExpert, rows)) {
    case FeedReadStatus::Ok:
        break;
    case FeedReadStatus::ExpertFeed:
        m_erreur = name + ": holds expert feeds";
        errorMessage(s.traduire(100054) + " " + s.traduire(100030));
        return false;
    case FeedReadStatus::BadCount:
        m_erreur = name + ": negative record count";
        return false;
    default:
        m_erreur = name + ": fewer records than the block announces";
        return false;
    }

    {
        BeforePostDetached detached(table);
        const int step = rows.empty() ? 0 : kProgressMax / int(rows.size());
        int position = 0;
        for (FeedRow& row : rows) {
            convertOnRead(row);
            if (!appendFeedRow(table, row)) {
                m_erreur = name + ": the table refused a feed";
                return false;
            }
            position += step;
            vx::ui::ui().progressSet(position);
        }
        vx::ui::ui().progressSet(kProgressMax);
    }
    table.first();
    header = h;
    block = b;
    password = h.password();
    return true;
}

bool TESFichierAliment::ChargerFichiersAliment(TRatFichierAliment& table, int part, bool reopen,
                                               bool showProgress, bool checkBuild, bool allowExpert)
{
    m_erreur.clear();
    const FeedFileServices& s = feedFileServices();
    Progress progress(showProgress, s.traduire(100106));
    vx::ControlsDisabled disabled(table);
    if (reopen && table.active())
        table.close();
    if (!table.active())
        table.open();

    if (part == PartiePrinc || part == PartieLesDeux) {
        if (showProgress)
            vx::ui::ui().progressShow(s.traduire(100107));
        if (!chargerFichier(table, NomFichierPrinc, EntetePrinc, BlocPrinc, MotDePassePrinc, 0, checkBuild,
                            allowExpert, false))
            return false;
    }
    if ((part == PartieSec || part == PartieLesDeux) && !NomFichierSec.empty()) {
        std::error_code ec;
        if (fs::exists(NomFichierSec, ec)) {
            if (showProgress)
                vx::ui::ui().progressShow(s.traduire(100108));
            if (!chargerFichier(table, NomFichierSec, EnteteSec, BlocSec, MotDePasseSec, 1, false, allowExpert,
                                false))
                return false;
        }
    }
    table.MarkLoaded();
    table.first();
    return true;
}

bool TESFichierAliment::ChargerFichierAlimentUsine(TRatFichierAliment& table, const std::string& name)
{
    m_erreur.clear();
    Progress progress(false, {});
    if (table.active())
        table.close();
    table.open();
    return chargerFichier(table, name, EnteteUsine, BlocUsine, MotDePasseUsine, PartieUsine, false, true, true);
}

// ---------------------------------------------------------------------------
// Writing

bool TESFichierAliment::ecrireFichier(const std::string& name, EnteteAliment& header, BlocAliment& block,
                                      const std::string& password, const std::vector<const FeedRow*>& rows,
                                      bool format16)
{
    const FeedFileServices& s = feedFileServices();
    EnteteAliment h = header;
    h.setVersion(format16 ? "1.6" : "3.0");
    h.setProductVersion(s.versionProduit());
    if (format16 || h.description().empty())
        h.setDescription(s.traduire(100214) + " Velantix");
    h.setDate(s.dateDuJour());
    if (format16)
        h.setFreeText("Fichier d'aliments de Velantix, propriété de son éditeur");
    h.setPassword(password);

    std::string bytes;
    if (format16) {
        // The old format stores the French labels of the category and type codes.
        std::vector<FeedRow> labelled;
        labelled.reserve(rows.size());
        std::vector<const FeedRow*> refs;
        for (const FeedRow* r : rows) {
            FeedRow copy = *r;
            for (int f : {feedfield::TYPE, feedfield::TYPSPE})
                copy.set(f, frenchLabel(copy.text(f)));
            labelled.push_back(std::move(copy));
        }
        for (const FeedRow& r : labelled)
            refs.push_back(&r);
        bytes = buildFeedFile(h, block, oldFeedLayout(), refs);
    } else {
        bytes = buildFeedFile(h, block, currentFeedLayout(), rows);
    }

    // CreerFichierTemporaire: the new content is built in the temporary folder.
    NomFichierTemp = (fs::path(s.dossierTemporaire()) / bareName(name)).string();
    if (!vx::fs::writeFileAtomically(NomFichierTemp, bytes, false)) {
        m_erreur = "cannot write " + NomFichierTemp;
        return false;
    }
    // CompresserFichierAliment: the archive, built in memory from the bytes (reading
    // the copy back would only cost time), replaces the file once whole, the
    // previous file kept as ".bak".
    std::string archive, why;
    if (!vx::zip::buildSingleEntryArchive(vx::zip::deflateRaw(bytes, 9), bareName(name), archive, &why)
        || !vx::fs::writeFileAtomically(name, archive, true, &why)) {
        m_erreur = name + ": " + why;
        return false;
    }
    std::error_code ec;
    fs::remove(NomFichierTemp, ec);

    header = h;
    block.setRecordCount(std::int32_t(rows.size()));
    return true;
}

bool TESFichierAliment::enregistrer(TRatFichierAliment& table, int part, bool showProgress, bool format16)
{
    m_erreur.clear();
    if (format16 && part == PartieUsine)
        return true; // the old format has no manufacturer file
    Progress progress(showProgress, feedFileServices().traduire(100109));
    vx::ControlsDisabled disabled(table);
    if (!table.checkBrowseMode()) {
        m_erreur = "the pending edit could not be posted";
        return false;
    }
    const vx::Bookmark mark = table.bookmark();
    const bool wasFiltered = table.filtered();
    // Every feed is saved, whatever display filter the screens have set.
    if (wasFiltered)
        table.setFiltered(false);
    table.sortOn("ALI_NO");

    std::vector<FeedRow> all;
    all.reserve(std::size_t(table.recordCount()));
    table.first();
    while (!table.eof()) {
        all.push_back(feedRowFromTable(table));
        table.next();
    }
    std::vector<const FeedRow*> princ, sec, every;
    for (const FeedRow& r : all) {
        every.push_back(&r);
        // An empty number counts as 2147483647, as the typed readers give it.
        const std::int32_t no = r.isNull(feedfield::NO) ? 2147483647 : r.integer(feedfield::NO);
        (no < 1000 ? princ : sec).push_back(&r);
    }

    bool ok = true;
    bool princDone = false, secDone = false;
    if (ok && (part == PartiePrinc || part == PartieLesDeux) && !NomFichierPrinc.empty()) {
        ok = ecrireFichier(NomFichierPrinc, EntetePrinc, BlocPrinc, MotDePassePrinc, princ, format16);
        princDone = ok;
        progress.set(part == PartieLesDeux ? kProgressMax / 2 : kProgressMax);
    }
    if (ok && (part == PartieSec || part == PartieLesDeux) && !NomFichierSec.empty()) {
        ok = ecrireFichier(NomFichierSec, EnteteSec, BlocSec, MotDePasseSec, sec, format16);
        secDone = ok;
        progress.set(kProgressMax);
    }
    bool usineDone = false;
    if (ok && part == PartieUsine && !NomFichierUsine.empty()) {
        ok = ecrireFichier(NomFichierUsine, EnteteUsine, BlocUsine, MotDePasseUsine, every, false);
        usineDone = ok;
        progress.set(kProgressMax);
    }

    if (wasFiltered)
        table.setFiltered(true);
    if (mark)
        table.gotoBookmark(mark);
    // The modified state goes only when what was written holds every feed of the table.
    if (ok && (usineDone || ((princDone || princ.empty()) && (secDone || sec.empty()))))
        table.MarkLoaded();
    return ok;
}

bool TESFichierAliment::EnregistrerFichiersAliment(TRatFichierAliment& table, int part, bool showProgress)
{
    return enregistrer(table, part, showProgress, false);
}

bool TESFichierAliment::EnregistrerFichiersAliment16(TRatFichierAliment& table, int part, bool showProgress)
{
    return enregistrer(table, part, showProgress, true);
}
