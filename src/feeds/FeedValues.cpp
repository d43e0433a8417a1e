#include "feeds/FeedValues.h"

#include "core/ConstantTables.h"
#include "core/RatApplication.h"
#include "platform/dataset/Dataset.h"

#include <charconv>
#include <string_view>

namespace {

constexpr double kVide = 2147483647.0;

double divisionSure(double a, double b) { return b == 0 ? 0 : a / b; }

// Coefficients of the table are written with "." whatever the machine uses.
double decimalPoint(std::string_view s)
{
    double v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

int entier(std::string_view s)
{
    int v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// Reads composition values; the first empty one marks the record incomplete and
// every later read gives 0 without looking.
class Composition {
public:
    Composition(vx::Dataset& t, std::string prefix) : m_t(t), m_prefix(std::move(prefix)) {}

    double operator()(const char* name)
    {
        if (!m_complete)
            return 0;
        const vx::Field* f = m_t.findField(m_prefix + name);
        if (!f || f->isNull() || f->asFloat() == kVide) {
            m_complete = false;
            return 0;
        }
        return f->asFloat();
    }
    bool complete() const { return m_complete; }

private:
    vx::Dataset& m_t;
    std::string m_prefix;
    bool m_complete = true;
};

double valeurOuZero(vx::Dataset& t, const std::string& name)
{
    const vx::Field* f = t.findField(name);
    if (!f || f->isNull() || f->asFloat() == kVide)
        return 0;
    return f->asFloat();
}

} // namespace

std::string CategorieAlimentSelonValeurs(SommeUE UE, SommeUF UF)
{
    if (UE.Valeur != 0)
        return std::string(CodesCategorieAliment[0]);
    if (UF.Valeur != 0)
        return std::string(CodesCategorieAliment[1]);
    return std::string(CodesCategorieAliment[2]);
}

std::string CategorieAlimentSelonValeurs(SommeUF UF, SommeUE UE) { return CategorieAlimentSelonValeurs(UE, UF); }

double BilanCationAnion(double Na, double K, double Cl, double S)
{
    return Na * 1000.0 / 23.0 + K * 1000.0 / 39.0 - Cl * 1000.0 / 35.5 - S * 1000.0 / 16.0;
}

double CoutMonnaie1VersMonnaie2(double Prix, const TRatMonnaie& M1, const TRatMonnaie& M2, double Coeff)
{
    if (Coeff == 0)
        return 0;
    return divisionSure(Prix, M1.NbKgPourPrix) * Coeff * M2.NbKgPourPrix;
}

double CoutMonnaie2VersMonnaie1(double Prix, const TRatMonnaie& M1, const TRatMonnaie& M2, double Coeff)
{
    return divisionSure(Prix, double(M2.NbKgPourPrix) * Coeff) * M1.NbKgPourPrix;
}

double CoutMonnaie1VersMonnaie2(double Prix)
{
    if (!RatApp)
        return 0;
    return CoutMonnaie1VersMonnaie2(Prix, RatApp->Monnaie1, RatApp->Monnaie2, RatApp->CoeffM1VersM2);
}

double CoutMonnaie2VersMonnaie1(double Prix)
{
    if (!RatApp)
        return 0;
    return CoutMonnaie2VersMonnaie1(Prix, RatApp->Monnaie1, RatApp->Monnaie2, RatApp->CoeffM1VersM2);
}

void CalculAutoPA(vx::Dataset& Table)
{
    if (Table.fieldCount() == 0)
        return;
    const std::string prefix = Table.field(0).name().substr(0, 4);
    const vx::Field* autoPA = Table.findField(prefix + "CALCAUTOPA");
    if (!autoPA || !autoPA->asBoolean())
        return;

    const vx::Field* fType = Table.findField(prefix + "TYPE");
    const vx::Field* fTypSpe = Table.findField(prefix + "TYPSPE");
    const std::string type = fType ? fType->asString() : std::string();
    const std::string typSpe = fTypSpe ? fTypSpe->asString() : std::string();

    int a = 0, b = 0, kind = 0, f = 0;
    double d = 0, e = 0;
    if (!typSpe.empty()) {
        for (const LigneTypeAliment& row : TableTypesAliment) {
            if (row[0] == type && row[1] == typSpe) {
                a = entier(row[2]);
                b = entier(row[4]);
                kind = entier(row[6]);
                if (kind == 2) {
                    d = decimalPoint(row[7]);
                    e = decimalPoint(row[8]);
                    f = entier(row[9]);
                }
                break;
            }
        }
    }

    Composition v(Table, prefix);
    const double ndf = v("NDF"), lc = v("LC"), pectines = v("PECTINES"), catot = v("CATOT"), bioph = v("BIOPH");
    const double ph = 6.72 - (ndf - lc) * 0.063 - pectines * 0.041 - a * 0.831 + catot * 0.0266 - b * 0.492 +
                      bioph * 0.000797;
    // Fill values only choose the correction; an empty one counts as 0.
    const bool fourrage = valeurOuZero(Table, prefix + "UEL") != 0 || valeurOuZero(Table, prefix + "UEB") != 0 ||
                          valeurOuZero(Table, prefix + "UEM") != 0;
    const double correction = fourrage ? -2.5 : -1.0;

    double pa = 0;
    if (kind == 1) {
        const double lignine = v("LIGNINE"), ifib = v("IFIB"), ag = v("AG"), amid = v("AMIDSOLUBLE"),
                     sucre = v("SUCRE");
        pa = 40.08 - (ndf - lignine) * 0.067 - ifib * 0.09 - ag * 0.631 + amid * 0.771 + sucre * 0.704 +
             bioph * 0.021 - (ph - 6.18) / 0.0049 / 100 + correction;
    } else if (kind == 2) {
        const double ufl = v("UFL"), mm = v("MM"), sucre = v("SUCRE");
        // A mineral content of 100 % or a zero coefficient would divide by 0: the
        // engine's convention gives 0 for such a quotient.
        pa = 58.3 - ndf * 0.8 + divisionSure((divisionSure(ufl * 100, 100 - mm) + e) * 0.34, d) + sucre * 0.25 +
             f * 1.8 - (ph - 6.18) / 0.0049 / 100 + correction;
    }

    const double mm = v("MM"), mat = v("MAT"), ag = v("AG"), agv = v("AGV");
    const double pt =
        (mm * 151.8 + 9.69 + mat * 7.06 + ag * 33.4 + lc * 0.688 - (ndf - lc) * 17.6 - pectines * 12.38 - agv * 61.5 +
         bioph * 0.666) /
        160;
    if (!v.complete())
        return;
    if (Table.state() == vx::DatasetState::Browse && !Table.edit())
        return;
    Table.fieldByName(prefix + "PA").setAsFloat(pa);
    Table.fieldByName(prefix + "PT").setAsFloat(pt);
}
