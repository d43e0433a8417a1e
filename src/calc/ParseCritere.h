#pragma once
// The formula front-end: replaces the names of a formula by numbers (nested
// parameter rows of the production's parameter table, functions kept, any other
// name asked of the engine as a variable) and evaluates the resulting text.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class TRatParametres;

// A formula the evaluator cannot read. The message is text 100081.
class EExpressionParserError : public std::runtime_error {
public:
    EExpressionParserError(const std::string& Message, int Position);
    int ErrorPosition; // 1-based, in the expanded text
};

class TParseCritere {
public:
    // Answers a variable; false when it cannot (the value is then 0).
    using VariableHandler = std::function<bool(const std::string& Nom, double& Valeur)>;

    TParseCritere();
    virtual ~TParseCritere();
    TParseCritere(const TParseCritere&) = delete;
    TParseCritere& operator=(const TParseCritere&) = delete;

    // The table nested parameters are sought in; not owned. A table freed while
    // it is set leaves the front-end without one (nullptr).
    TRatParametres* Parametres() const { return m_parametres; }
    void SetParametres(TRatParametres* Table);

    std::string Formule;
    VariableHandler OnVariable;
    bool Valide = true;

    // Value of a formula; false when a variable was not answered (counted 0).
    // An empty text gives 0 and leaves Valide as it was. Throws
    // EExpressionParserError, or EFloatingPointFault from a function.
    bool EvaluerFormule(std::string_view Texte, double& Valeur);
    // The formula of a parameter row, evaluated. A row that names itself, directly
    // or through others, is not answered (false, 0).
    bool EvaluerParametre(std::string_view Id, double& Valeur);
    // PAR_FORMULE of the row whose PAR_ID is exactly Id; empty when none.
    std::string LireFormule(std::string_view Id);
    // Stores the text with the user's decimal separator turned into ".".
    void SetFormule(std::string_view Texte);
    static bool EstNomFonction(std::string_view Symbole);
    virtual double ValeurVariable(const std::string& Nom);
    void DevelopperFormule(std::string& Developpee);
    double EvaluerTexte(const std::string& Developpee);

    // Nested values pass as text: 15 significant digits, a 4-digit exponent and a
    // leading blank when not negative (" 7.00000000000000E+0000").
    static std::string FormatParametre(double Valeur);

private:
    class Index;
    // The formula of a row, or nullptr when no row has that id.
    const std::string* Chercher(std::string_view Id);

    TRatParametres* m_parametres = nullptr;
    std::unique_ptr<Index> m_index;
    // Value of a nested parameter within the outermost evaluation: each one is
    // expanded once per state of Valide, so a row naming another several times,
    // level after level, costs no more than the rows it names.
    double ValeurImbriquee(std::string_view Id);
    struct Memo {
        std::string Id;
        bool ValideAvant;
        double Valeur;
        bool ValideApres;
    };
    std::vector<Memo> m_memo;
    std::vector<std::string> m_enCours; // parameters being evaluated, outermost first
    int m_niveau = 0;                   // depth of EvaluerFormule calls
    std::string m_trouvee;              // formula found through a filtered table
};
