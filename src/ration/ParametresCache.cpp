#include "ration/ParametresCache.h"

#include "core/RatApplication.h"
#include "core/Traductor.h"
#include "platform/text/Cp1252.h"
#include "platform/ui/UiPort.h"
#include "ration/RatParametres.h"

#include <charconv>
#include <filesystem>

namespace {
// "Production %s: its rations cannot be calculated without this file."
constexpr int kIdProductionSansParametres = 109931;
// "Production %s (unknown)".
constexpr int kIdProductionInconnue = 109932;
} // namespace

TParametresCache::TParametresCache(std::string RepertoireData, Ouvreur ouvreur)
    : m_repertoire(std::move(RepertoireData)), m_ouvreur(std::move(ouvreur))
{
}

TParametresCache::~TParametresCache() = default;

TRatParametres* TParametresCache::TrouverParametresTypeRation(int TypeRation) const
{
    for (const auto& t : m_tables)
        if (t->TypeRation == TypeRation)
            return t.get();
    return nullptr;
}

std::unique_ptr<TRatParametres> TParametresCache::OuvrirParametresTypeRation(int TypeRation) const
{
    if (m_ouvreur)
        return m_ouvreur(TypeRation);
    auto table = std::make_unique<TRatParametres>();
    table->RepertoireSource = m_repertoire;
    table->TypeRation = TypeRation;
    table->Signaleur = [this, TypeRation](int id, const std::string& fichier) {
        SignalerFichier(id, fichier, TypeRation);
    };
    try {
        table->open();
        const bool charge = table->LoadParametres();
        table->Signaleur = {};
        if (!charge)
            return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    return table;
}

bool TParametresCache::Choisir(int TypeRation, TRatParametres*& Courants, int& TypeCalcul)
{
    TRatParametres* table = TrouverParametresTypeRation(TypeRation);
    if (!table) {
        if (auto ouverte = OuvrirParametresTypeRation(TypeRation)) {
            table = ouverte.get();
            m_tables.push_back(std::move(ouverte));
        } else if (m_tables.empty()) {
            m_echecSansProduction = !AutreProductionPresente(TypeRation);
        }
    }
    Courants = table;
    const std::string objectifs = GetParamField(table, "Objectifs", "PAR_FORMULE");
    int type = 0;
    const auto [p, ec] = std::from_chars(objectifs.data(), objectifs.data() + objectifs.size(), type);
    if (objectifs.empty() || ec != std::errc() || p != objectifs.data() + objectifs.size())
        return false;
    TypeCalcul = type;
    return true;
}

void TParametresCache::SignalerFichier(int TexteId, const std::string& Fichier, int Production) const
{
    if (!m_signales.insert(std::to_string(TexteId) + '|' + Fichier).second)
        return;
    std::string texte = Texte(TexteId) + Fichier;
    if (Production != 0) {
        // The production by its number, and by its name when the texts know it.
        std::string qui = std::to_string(Production);
        const std::string nom = Texte(200000 + Production);
        if (nom.rfind(TexteIndefini, 0) != 0) {
            std::string libelle = nom;
            if (const auto tirets = libelle.find("--"); tirets != std::string::npos)
                libelle.replace(tirets, 2, "-");
            qui += " (" + libelle + ")";
        }
        std::string suite = Texte(kIdProductionSansParametres);
        if (const auto p = suite.find("%s"); p != std::string::npos)
            suite.replace(p, 2, qui);
        texte += "\n\n" + suite;
    }
    vx::ui::ui().message(texte, vx::ui::Error, vx::ui::ButtonOk, Texte(100006));
}

void TParametresCache::Retirer(int i)
{
    m_tables.erase(m_tables.begin() + i);
}

bool TParametresCache::SauverTout(std::vector<int>* Echecs)
{
    bool ok = true;
    for (const auto& t : m_tables) {
        t->ResetParamFilter();
        if (t->recordCount() == 0)
            continue;
        if (!t->SaveParametres()) {
            ok = false;
            if (Echecs)
                Echecs->push_back(t->TypeRation);
        }
    }
    return ok;
}

bool TParametresCache::AutreProductionPresente(int Sauf) const
{
    // A production is "RA" + its number (four digits or more; 99999 is the
    // application's own) with both its user and its system file.
    std::error_code ec;
    for (const auto& entree : std::filesystem::directory_iterator(m_repertoire, ec)) {
        const std::string nom = entree.path().filename().string();
        if (nom.size() < 10 || (nom[0] != 'R' && nom[0] != 'r') || (nom[1] != 'A' && nom[1] != 'a'))
            continue;
        const std::string extension = vx::upperCase(entree.path().extension().string());
        if (extension != ".SYR")
            continue;
        const std::string chiffres = entree.path().stem().string().substr(2);
        int numero = 0;
        const auto [p, erreur] = std::from_chars(chiffres.data(), chiffres.data() + chiffres.size(), numero);
        if (erreur != std::errc() || p != chiffres.data() + chiffres.size() || chiffres.size() < 4 ||
            numero == Sauf || numero == 99999)
            continue;
        const std::filesystem::path par = entree.path().parent_path() / (entree.path().stem().string() + ".par");
        if (std::filesystem::exists(par, ec) ||
            std::filesystem::exists(entree.path().parent_path() / (entree.path().stem().string() + ".PAR"), ec))
            return true;
    }
    return false;
}

TParametresCache* ParametresCache = nullptr;

bool ChoisirParametresTypeRation(int TypeRation)
{
    if (!RatApp)
        return false;
    if (!ParametresCache) {
        RatApp->ParametresCourants = nullptr;
        return false;
    }
    return ParametresCache->Choisir(TypeRation, RatApp->ParametresCourants, RatApp->TypeCalcul);
}

std::string NomProduction(int TypeRation)
{
    std::string nom = Texte(200000 + TypeRation);
    if (nom.rfind(TexteIndefini, 0) != 0)
        return nom;
    nom = Texte(kIdProductionInconnue);
    if (const auto p = nom.find("%s"); p != std::string::npos)
        nom.replace(p, 2, std::to_string(TypeRation));
    return nom;
}
