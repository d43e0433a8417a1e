#include "ClasseurOutil.h"

#include "ToolCommand.h"

#include "calc/CalculRation.h"
#include "calc/ProgrammeSansFenetre.h"
#include "ration/DmRation.h"
#include "ration/ESFichierRation.h"

#include "platform/dataset/Dataset.h"
#include "platform/dataset/Field.h"
#include "platform/text/NumberFormat.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>

namespace vxtool {

int RecordingUi::message(const std::string& text, int icon, int buttons, const std::string& caption)
{
    keep(text);
    return vx::ui::ConsoleUi::message(text, icon, buttons, caption);
}

void RecordingUi::errorBox(const std::string& text)
{
    keep(text);
    vx::ui::ConsoleUi::errorBox(text);
}

void RecordingUi::keep(const std::string& text)
{
    std::string t = text;
    for (char& c : t)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    texts.push_back(t);
}

std::string numberText(double v)
{
    if (!std::isfinite(v))
        return {};
    std::string s = vx::floatToStr(v);
    for (char& c : s)
        if (c == vx::FormatSettings::decimalSeparator())
            c = '.';
    return s;
}

std::string verdict(const std::vector<std::string>& texts)
{
    std::string v;
    for (const std::string& t : texts) {
        if (t.empty())
            continue;
        if (!v.empty())
            v += " / ";
        v += t;
    }
    return v;
}

std::string toolFolder()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("./") : exe.parent_path().string() + "/";
}

void printRationRows(const char* name, vx::Dataset& t, int no)
{
    int champ = -1;
    for (int i = 0; i < t.fieldCount() && champ < 0; ++i) {
        const std::string& n = t.field(i).name();
        if (n.size() > 6 && n.compare(n.size() - 6, 6, "_NORAT") == 0)
            champ = i;
    }
    const bool filtre = t.filtered();
    if (filtre)
        t.setFiltered(false);
    printTable(name, t, [champ, no](const vx::Dataset& d) { return champ >= 0 && d.field(champ).asInteger() == no; });
    if (filtre)
        t.setFiltered(true);
    t.first();
}

int ParcourirClasseur(const std::string& Classeur, const std::string& Out, RecordingUi& Console,
                      const TraitementRation& ParRation)
{
    vx::ui::ScopedUi scoped(Console);
    loadTexts();
    TProgrammeSansFenetre programme;
    if (!programme.Demarrer(toolFolder())) {
        std::fprintf(stderr, "%s\n", programme.Erreur().c_str());
        return 1;
    }
    int status = 0;
    try {
        if (!programme.Ouvrir(Classeur)) {
            std::fprintf(stderr, "%s\n", programme.Erreur().c_str());
            status = 1;
        } else {
            TDmRation& dm = programme.Dm();
            TCalculRation& moteur = programme.Moteur();
            for (int no : programme.Numeros()) {
                Console.texts.clear();
                // Each ration starts from nothing of the one before.
                moteur.LaitPermis = moteur.LaitPermisUF = moteur.GMQPermis = 0;
                ParRation(dm, moteur, no);
            }
            if (!Out.empty()) {
                dm.FichierRation().NomFichier = Out;
                if (!dm.SauverClasseur()) {
                    std::fprintf(stderr, "%s: cannot be written\n", Out.c_str());
                    status = 1;
                }
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 1;
    }
    return status;
}

} // namespace vxtool
