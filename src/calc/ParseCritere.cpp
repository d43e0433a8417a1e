#include "calc/ParseCritere.h"

#include "calc/ExpressionParser.h"
#include "core/Traductor.h"
#include "platform/dataset/DatasetObserver.h"
#include "platform/text/NumberFormat.h"
#include "ration/RatParametres.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <unordered_map>

namespace {

// Nested parameters deeper than this are taken for a cycle.
constexpr std::size_t MaxImbrication = 32;

bool estLettre(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool estChiffre(unsigned char c)
{
    return c >= '0' && c <= '9';
}

struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

} // namespace

EExpressionParserError::EExpressionParserError(const std::string& Message, int Position)
    : std::runtime_error(Message)
    , ErrorPosition(Position)
{
}

// PAR_ID -> PAR_FORMULE of an unfiltered parameter table, rebuilt after any change
// the table reports, so that a name costs one hash look-up instead of a table walk.
class TParseCritere::Index : public vx::DatasetObserver {
public:
    Index(TRatParametres& table, TRatParametres*& proprietaire)
        : m_table(table), m_proprietaire(proprietaire)
    {
        m_table.addObserver(this);
    }
    ~Index() override
    {
        if (m_vivante)
            m_table.removeObserver(this);
    }

    // A table freed before the front-end: the front-end is left without one.
    void datasetDestroyed(vx::Dataset&) override
    {
        m_vivante = false;
        m_proprietaire = nullptr;
    }

    void dataChanged(vx::Dataset&, vx::DataChange change, const vx::Field*) override
    {
        if (change != vx::DataChange::Scroll)
            m_valide = false;
    }

    const std::string* chercher(std::string_view id)
    {
        if (!m_valide)
            reconstruire();
        const auto it = m_formules.find(id);
        return it == m_formules.end() ? nullptr : &it->second;
    }

private:
    void reconstruire()
    {
        m_formules.clear();
        const int id = m_table.fieldIndex("PAR_ID");
        const int formule = m_table.fieldIndex("PAR_FORMULE");
        if (m_table.active() && id >= 0 && formule >= 0) {
            const int n = m_table.viewRowCount();
            for (int row = 0; row < n; ++row) {
                const vx::Variant cle = m_table.viewValue(row, id);
                if (!cle.isString())
                    continue;
                const vx::Variant f = m_table.viewValue(row, formule);
                // The first row of an id wins, as a search from the first row finds it.
                m_formules.try_emplace(cle.string(), f.isString() ? f.string() : std::string());
            }
        }
        m_valide = true;
    }

    TRatParametres& m_table;
    TRatParametres*& m_proprietaire;
    bool m_vivante = true;
    bool m_valide = false;
    std::unordered_map<std::string, std::string, Hash, std::equal_to<>> m_formules;
};

TParseCritere::TParseCritere() = default;

TParseCritere::~TParseCritere() = default;

void TParseCritere::SetParametres(TRatParametres* Table)
{
    if (Table == m_parametres)
        return;
    m_index.reset();
    m_parametres = Table;
    if (Table)
        m_index = std::make_unique<Index>(*Table, m_parametres);
}

const std::string* TParseCritere::Chercher(std::string_view Id)
{
    if (!m_parametres || !m_parametres->active() || Id.empty())
        return nullptr;
    // The index hears of changes only while the table reports them.
    if (!m_parametres->filtered() && !m_parametres->controlsDisabled())
        return m_index->chercher(Id);
    // Otherwise the table is searched in its current view, from the first row.
    m_parametres->first();
    if (!m_parametres->locate("PAR_ID", vx::Variant(std::string(Id))))
        return nullptr;
    m_trouvee = m_parametres->fieldByName("PAR_FORMULE").asString();
    return &m_trouvee;
}

std::string TParseCritere::LireFormule(std::string_view Id)
{
    const std::string* f = Chercher(Id);
    return f ? *f : std::string();
}

void TParseCritere::SetFormule(std::string_view Texte)
{
    Formule.assign(Texte);
    const char sep = vx::FormatSettings::decimalSeparator();
    if (sep != '.')
        std::replace(Formule.begin(), Formule.end(), sep, '.');
}

bool TParseCritere::EstNomFonction(std::string_view Symbole)
{
    static constexpr std::string_view noms[] = {"ABS", "SQRT", "SQR", "SIN", "COS",
                                                "ARCTAN", "LN", "LOG", "EXP", "FACT"};
    for (const auto nom : noms) {
        if (nom.size() == Symbole.size()
            && std::equal(nom.begin(), nom.end(), Symbole.begin(), [](char a, char b) {
                   return a == ((b >= 'a' && b <= 'z') ? char(b - 'a' + 'A') : b);
               }))
            return true;
    }
    return false;
}

double TParseCritere::ValeurVariable(const std::string& Nom)
{
    if (!OnVariable || !Valide)
        return 0;
    double valeur = 0;
    Valide = OnVariable(Nom, valeur);
    return valeur;
}

std::string TParseCritere::FormatParametre(double Valeur)
{
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, Valeur, std::chars_format::scientific, 14);
    std::string_view t(buf, std::size_t(r.ptr - buf));
    const auto e = t.find('e');
    std::string out;
    out.reserve(24);
    if (Valeur >= 0)
        out += ' ';
    out.append(t.substr(0, e));
    out += 'E';
    std::string_view exposant = t.substr(e + 1);
    out += exposant[0] == '-' ? '-' : '+';
    exposant.remove_prefix(exposant[0] == '-' || exposant[0] == '+' ? 1 : 0);
    out.append(exposant.size() < 4 ? 4 - exposant.size() : 0, '0');
    out.append(exposant);
    return out;
}

void TParseCritere::DevelopperFormule(std::string& Developpee)
{
    // Nested evaluations may replace Formule: work on a copy.
    const std::string f = Formule;
    Developpee.clear();
    Developpee.reserve(f.size() + 32);
    const std::size_t n = f.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = f[i];
        if (c <= ' ') {
            ++i;
        } else if (estLettre(c)) {
            std::size_t j = i + 1;
            while (j < n && (estLettre(f[j]) || estChiffre(f[j])))
                ++j;
            const std::string_view symbole(f.data() + i, j - i);
            if (EstNomFonction(symbole)) {
                Developpee.append(symbole);
            } else if (Chercher(symbole)) {
                Developpee += FormatParametre(ValeurImbriquee(symbole));
            } else {
                const double valeur = ValeurVariable(std::string(symbole));
                std::string texte = vx::floatToStr(valeur);
                const char sep = vx::FormatSettings::decimalSeparator();
                if (sep != '.')
                    std::replace(texte.begin(), texte.end(), sep, '.');
                Developpee += texte;
            }
            i = j;
        } else if (estChiffre(c) || c == '-') {
            std::size_t j = i + 1;
            while (j < n && (estChiffre(f[j]) || std::strchr(".eE+-", f[j]) != nullptr) && f[j] != '\0')
                ++j;
            if (j < n && f[j] != '\0' && std::strchr("cCdDsS", f[j]) != nullptr)
                ++j;
            Developpee.append(f, i, j - i);
            i = j;
        } else if (c == '\'') {
            const std::size_t fin = f.find_first_of("'\r\n", i + 1);
            if (fin == std::string::npos || f[fin] != '\'')
                throw EExpressionParserError(Texte(100081), int(i + 1));
            Developpee.append(f, i + 1, fin - i - 1);
            i = fin + 1;
        } else {
            if (c != '%')
                Developpee += char(c);
            ++i;
        }
    }
}

double TParseCritere::EvaluerTexte(const std::string& Developpee)
{
    // The evaluator reads "." whatever the user's separators, so nothing to switch.
    double valeur = 0;
    int position = 0;
    EvaluateExpression(Developpee, valeur, position);
    if (position != 0)
        throw EExpressionParserError(Texte(100081), position);
    return valeur;
}

bool TParseCritere::EvaluerFormule(std::string_view Texte, double& Valeur)
{
    Valeur = 0;
    if (Texte.empty())
        return Valide;
    struct Niveau {
        int& n;
        explicit Niveau(int& v) : n(v) { ++n; }
        ~Niveau() { --n; }
    } niveau(m_niveau);
    SetFormule(Texte);
    // A nested evaluation belongs to the outer one: only the outermost starts valid.
    if (m_niveau == 1) {
        Valide = true;
        m_memo.clear();
    }
    std::string developpee;
    DevelopperFormule(developpee);
    if (developpee.find_first_not_of(' ') != std::string::npos)
        Valeur = EvaluerTexte(developpee);
    return Valide;
}

bool TParseCritere::EvaluerParametre(std::string_view Id, double& Valeur)
{
    Valeur = 0;
    if (m_enCours.size() >= MaxImbrication
        || std::find(m_enCours.begin(), m_enCours.end(), Id) != m_enCours.end()) {
        Valide = false;
        return false;
    }
    const std::string formule = LireFormule(Id);
    m_enCours.emplace_back(Id);
    struct Pile {
        std::vector<std::string>& p;
        ~Pile() { p.pop_back(); }
    } pile{m_enCours};
    return EvaluerFormule(formule, Valeur);
}

double TParseCritere::ValeurImbriquee(std::string_view Id)
{
    double valeur = 0;
    // A row being evaluated is a cycle, which EvaluerParametre reports.
    if (std::find(m_enCours.begin(), m_enCours.end(), Id) == m_enCours.end()) {
        for (const Memo& m : m_memo) {
            if (m.ValideAvant == Valide && m.Id == Id) {
                Valide = m.ValideApres;
                return m.Valeur;
            }
        }
    }
    const bool avant = Valide;
    EvaluerParametre(Id, valeur);
    m_memo.push_back({std::string(Id), avant, valeur, Valide});
    return valeur;
}
