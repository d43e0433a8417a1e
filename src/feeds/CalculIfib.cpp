#include "feeds/CalculIfib.h"

#include "core/ConstantTables.h"

#include <cmath>

int PremierIdChoixIfib(int Classe)
{
    return 26004 + 3 * (Classe < 0 || Classe > 3 ? 0 : Classe);
}

int ClasseIfib(std::string_view TypeSpe)
{
    return ClasseFibrositeTypeAliment(TypeSpe);
}

ResultatIfib CalculerIfib(int Classe, int Choix, std::optional<double> Lc, std::optional<double> Uel)
{
    ResultatIfib r;
    if (!Lc) {
        r.IdValeurManquante = 24017;
        return r;
    }
    if (!Uel) {
        r.IdValeurManquante = 24006;
        return r;
    }
    const double x = *Lc;
    const double u = *Uel;
    static const double facteurs[4][3] = {{0.8, 1.0, 1.1}, {0.9, 1.1, 1.25}, {0.8, 1.0, 1.1}, {0.9, 1.0, 1.2}};
    if (Classe < 0 || Classe > 3)
        Classe = 0;
    double b = 0;
    switch (Classe) {
    case 1: b = x * 2.7272727272727273; break;
    case 3: b = x * 0.75 / 1.1; break;
    default: b = x * 2.25 / 1.1; break;
    }
    const double f = Choix >= 0 && Choix <= 2 ? facteurs[Classe][Choix] : 1.0;
    // Integer part plus one, even for a whole number.
    if (b != 0)
        b = std::trunc(b) + 1;
    const double cap = u * 72.857142857142857;
    if (b > cap)
        b = cap;
    r.Calcule = true;
    r.Valeur = f * b;
    return r;
}
