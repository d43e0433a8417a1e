#include "feeds/ReglesValeursAliment.h"

#include "core/SaisieBornee.h"
#include "core/ValeursVides.h"
#include "feeds/FeedValues.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetErrors.h"
#include "platform/dataset/DatasetScopes.h"
#include "platform/ui/UiPort.h"

#include <limits>
#include <string>

namespace regles {

namespace {

double val(const vx::Field& f) { return Vide(f) ? 0.0 : f.asFloat(); }

// The field of the same table and prefix ("ALI_", "DRA_") as f.
vx::Field& voisin(const vx::Field& f, const char* nom)
{
    return f.dataset().fieldByName(f.name().substr(0, 4) + nom);
}

// The element's other field: its name less the last three letters, then suffixe.
vx::Field& memeElement(const vx::Field& f, const char* suffixe)
{
    return f.dataset().fieldByName(f.name().substr(0, f.name().size() - 3) + suffixe);
}

} // namespace

bool Vide(const vx::Field& f) { return f.isNull() || f.asFloat() == double(ValeurVide); }

void MineralTotal(vx::Field& total)
{
    vx::Field& dig = memeElement(total, "DIG");
    vx::Field& car = memeElement(total, "CAR");
    if (!Vide(car))
        dig.setAsFloat(total.asFloat() * car.asFloat());
    else if (!Vide(dig) && total.asFloat() != 0)
        car.setAsFloat(dig.asFloat() / total.asFloat());
}

void MineralDigestible(vx::Field& dig)
{
    vx::Field& total = memeElement(dig, "TOT");
    vx::Field& car = memeElement(dig, "CAR");
    if (val(car) != 0)
        total.setAsFloat(dig.asFloat() / car.asFloat());
    else if (!Vide(total) && total.asFloat() != 0)
        car.setAsFloat(dig.asFloat() / total.asFloat());
}

void MineralCoefficient(vx::Field& car)
{
    vx::Field& total = memeElement(car, "TOT");
    vx::Field& dig = memeElement(car, "DIG");
    if (!Vide(total))
        dig.setAsFloat(total.asFloat() * car.asFloat());
    else if (!Vide(dig) && car.asFloat() != 0)
        total.setAsFloat(dig.asFloat() / car.asFloat());
}

void CoutAutreMonnaie(vx::Field& cout)
{
    const bool premiere = cout.name().back() == '1';
    vx::Field& autre = voisin(cout, premiere ? "COUT2" : "COUT1");
    vx::DetachedValidator sans(autre);
    if (Vide(cout))
        autre.clear();
    else
        autre.setAsFloat(premiere ? CoutMonnaie1VersMonnaie2(cout.asFloat()) : CoutMonnaie2VersMonnaie1(cout.asFloat()));
}

void RefuserPrixNegatif(const vx::Field& cout, const std::string& Nom)
{
    if (Vide(cout))
        return;
    const TPlageSaisie plage{Nom, 0, std::numeric_limits<double>::infinity()};
    if (DansPlage(cout.asFloat(), plage))
        return;
    vx::ui::ui().message(MessageHorsPlage(plage), vx::ui::Error, vx::ui::ButtonOk);
    throw vx::AbortOperation();
}

void AcidesGras(vx::Field& f)
{
    vx::Field& ag = voisin(f, "AG");
    vx::Field& mono = voisin(f, "AGMONO");
    vx::Field& sat = voisin(f, "AGSATURE");
    vx::Field& poly = voisin(f, "AGPOLY");
    if (&f != &ag) {
        ag.setAsFloat(val(mono) + val(sat) + val(poly));
    } else if (!Vide(ag)) {
        const double parts = val(mono) + val(poly);
        if (parts > ag.asFloat()) {
            sat.setAsFloat(ag.asFloat());
            mono.clear();
            poly.clear();
        } else {
            sat.setAsFloat(ag.asFloat() - parts);
        }
    }
}

void EnergieAcidesGras(vx::Dataset& t, const char* prefixe)
{
    auto champ = [&](const char* nom) -> vx::Field& { return t.fieldByName(std::string(prefixe) + nom); };
    const vx::Field& c182 = champ("C182");
    const vx::Field& c183 = champ("C183");
    const vx::Field& libre = champ("MATGRALIBRE");
    const vx::Field& ag = champ("AG");
    const vx::Field& mono = champ("AGMONO");
    const vx::Field& sat = champ("AGSATURE");
    if (Vide(c182) || Vide(c183) || Vide(libre) || !champ("CALCAUTOAGE").asBoolean() || Vide(ag) || Vide(mono)
        || Vide(sat) || ag.asFloat() == 0)
        return;
    vx::Field& age = champ("AGE");
    if (val(champ("UEL")) + val(champ("UEB")) + val(champ("UEM")) > 0)
        age.setAsFloat(0);
    else
        age.setAsFloat((sat.asFloat() * 0 + mono.asFloat() * 1.5 + (c182.asFloat() + c183.asFloat()) * 2.5 / 10)
                       * (libre.asFloat() / 10) * 0.85);
}

} // namespace regles
