#pragma once
// What the nutrient gauge draws, worked out without a window: the zones of its
// axis, the colour of its arrow and where a value lies on a bar or a half dial.
#include <optional>
#include <string>
#include <vector>

// Colours of the gauge; the window turns them into screen colours.
enum class CouleurJauge { Rouge, Jaune, Vert, Gris, FondBouton };

struct ZoneJauge {
    double Debut = 0;
    double Fin = 0;
    CouleurJauge Couleur = CouleurJauge::Vert;
    friend bool operator==(const ZoneJauge&, const ZoneJauge&) = default;
};

// The eight numbers of a gauge as texts in the system's number format; empty
// means not given.
struct DonneesJauge {
    std::string AxeMin, Carence, NormaleMin, Recommandation, NormaleMax, Toxicite, AxeMax, Valeur;
};

// The numbers once parsed and checked, the zones and the arrow colour.
struct ZonesJauge {
    double AxeMin = 0, AxeMax = 0;
    double Carence = 0, NormaleMin = 0, Recommandation = 0, NormaleMax = 0, Toxicite = 0, Valeur = 0;
    bool CarenceUtilisee = false, NormaleMinUtilisee = false, RecommandationUtilisee = false;
    bool NormaleMaxUtilisee = false, ToxiciteUtilisee = false;
    bool ValeurPresente = false;
    CouleurJauge CouleurFleche = CouleurJauge::Gris;
    std::vector<ZoneJauge> Zones;
};

// Parses and checks the numbers and builds the zone list; false (zones empty)
// when the axis cannot be drawn. Thresholds out of place are ignored. The
// lower yellow zone (and an arrow in it) take the button-face colour when
// yellowToGray is set; every zone does when no value is given.
bool CalculerZones(const DonneesJauge& donnees, bool yellowToGray, ZonesJauge& zones);

// Fraction of the axis at which v lies, from 0 at the minimum to 1 at the
// maximum; the logarithmic scale spreads log10(v - min + 1). Not finite gives 0.
double FractionJauge(double v, double axeMin, double axeMax, bool logarithmique);
// v brought into [axeMin, axeMax] (the arrow and the value text stay on the axis).
double BornerJauge(double v, double axeMin, double axeMax);
// The value's text: the value itself in the mask, never the axis end it is
// drawn at; beyond the axis it carries the side it lies on ("188.5 »", "« -3.0").
std::string TexteValeurJauge(double v, double axeMin, double axeMax, const std::string& masque);
// Rounded to the nearest integer, ties to even.
int ArrondiPixel(double x);
// Horizontal pixel of v on a bar of the given width with a margin on each side.
int PositionXJauge(double v, double axeMin, double axeMax, bool logarithmique, int largeur, int marge);
// Angle of v on the half dial in degrees: 90 at the minimum, 180 in the middle,
// 270 at the maximum.
double AngleJauge(double v, double axeMin, double axeMax, bool logarithmique);
struct PointJauge {
    int x = 0, y = 0;
    friend bool operator==(const PointJauge&, const PointJauge&) = default;
};
// The point at radius rayon and angle (degrees) around (cx, cy): 90 degrees to
// the left, 180 above, 270 to the right.
PointJauge PointSurCadran(int cx, int cy, double rayon, double angleDegres);

// A formula gauge's formula text that is a plain number in the system's format
// gives that text for the gauge's number; empty, "%"-holding, letter-led and
// other texts are left to the caller to evaluate (nothing).
std::optional<std::string> ConstanteDeFormule(const std::string& formule);
