#pragma once
// The translation table: every visible text of the program is looked up here by
// numeric id, in the language chosen at start-up. Texts are UTF-8 in memory;
// Language.csv is Windows-1252 on disk.
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Language codes.
enum CodeLangue { LangueFrancais = 0, LangueAnglais = 1, LangueEspagnol = 2, LangueItalien = 3, LangueIds = 100 };

// What a text the table lacks starts with; the id follows.
inline constexpr std::string_view TexteIndefini = "Undefined ID : ";

// Language.csv is missing or cannot be read.
class ErreurFichierLangue : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TTraductor {
public:
    // Capacities of the table's text fields, in characters.
    static constexpr std::size_t TailleControle = 100;
    static constexpr std::size_t TailleTexte = 250;

    // The texts are read from Language.csv in that folder (with a trailing separator).
    explicit TTraductor(std::string repertoireData);

    // (Re)fills the table from Language.csv for one language. Throws ErreurFichierLangue
    // when the file cannot be read and vx::ConversionError when an id is not an integer;
    // the table is then left empty.
    void ChargerLangue(int Langue);
    // The same from the file's bytes.
    void ChargerDepuisTexte(std::string_view octetsCp1252, int Langue);

    std::string Traduire(int Id) const;
    std::string TraduireTexte(const std::string& Id) const;
    // The French text, whatever the chosen language.
    std::string TraduireEnFrancais(const std::string& Id) const;

    // Id of the first row with exactly that Controle and French text.
    std::optional<int> ChercherIdParControleEtFrancais(std::string_view Controle, std::string_view French) const;

    // Cuts the next ";"-separated field off the line (the whole rest when there is no ";").
    static std::string ExtraireChamp(std::string& Ligne);

    std::size_t NombreTextes() const { return m_lignes.size(); }
    int Langue() const { return m_langue; }
    const std::string& RepertoireData() const { return m_repertoireData; }

private:
    struct LigneTraduction {
        int ID = 0;
        std::string Controle;
        std::string French;
        std::string Translated;
    };
    const LigneTraduction* Chercher(int id) const;
    std::string AppliquerRegles(const std::string& texte, std::string_view idDemande) const;

    std::string m_repertoireData;
    int m_langue = LangueFrancais;
    std::vector<LigneTraduction> m_lignes;
    std::unordered_map<int, std::size_t> m_index; // first row of each id
};

// The one translation table of the program, created and freed by the program body.
extern TTraductor* Traductor;
// Creates the table for that data folder, loads the language and installs it as
// Traductor (replacing and freeing any previous one). Failures of the load pass on
// and leave Traductor as it was.
TTraductor* CreerTraductor(const std::string& repertoireData, int Langue);
void LibererTraductor();

// The text of an id in the program's table; "Undefined ID : <id>" when there is no
// table yet, as Traduire gives for an id the table lacks.
std::string Texte(int id);

namespace vx::fs {
enum class WriteFailure;
}
// Why a file could not be written, in the program's language.
std::string TexteEchecEcriture(vx::fs::WriteFailure cause);
