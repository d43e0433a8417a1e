#pragma once
// The nutrient gauge: where one value of a ration stands against its deficiency,
// normal and toxicity levels, as a bar or a half dial, on a standard or
// logarithmic scale; it also renders a 700 x 100 print image. The zones and
// placements come from GrapheMeterZones; this class only draws.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>

#include <memory>

struct ZonesJauge;
enum class CouleurJauge;

enum class TAlignementTitre { AuCentre, AGauche };
enum class TGrapheMeterAspect { Lineaire, Circulaire };
enum class TGrapheMeterScale { Standard, Logarithmique };
enum class TBevelStyle { Lowered, Raised };

// A colour written as the old platform writes it ($00BBGGRR).
QColor CouleurBGR(unsigned int bgr);

class TGrapheMeter : public QWidget {
    Q_OBJECT
public:
    explicit TGrapheMeter(QWidget* parent = nullptr);
    ~TGrapheMeter() override;

    // Every setter stores the new value and repaints only when it differs.
    const QFont& FontTitre() const { return m_fontTitre; }
    void SetFontTitre(const QFont& f);
    QColor CouleurTitre() const { return m_couleurTitre; }
    void SetCouleurTitre(const QColor& c);
    const QFont& FontGraduation() const { return m_fontGraduation; }
    void SetFontGraduation(const QFont& f);
    const QFont& FontValeur() const { return m_fontValeur; }
    void SetFontValeur(const QFont& f);
    QColor CouleurFond() const { return m_couleurFond; }
    void SetCouleurFond(const QColor& c);
    int GraduationHeight() const { return m_graduationHeight; }
    void SetGraduationHeight(int v);
    int EpaisseurIndicateur() const { return m_epaisseur; }
    void SetEpaisseurIndicateur(int v);
    int TailleFleche() const { return m_tailleFleche; }
    void SetTailleFleche(int v);

    const QString& Data_AxeMin() const { return m_axeMin; }
    void SetData_AxeMin(const QString& v);
    const QString& Data_Carence() const { return m_carence; }
    void SetData_Carence(const QString& v);
    const QString& Data_NormaleMin() const { return m_normaleMin; }
    void SetData_NormaleMin(const QString& v);
    const QString& Data_Recommandation() const { return m_recommandation; }
    void SetData_Recommandation(const QString& v);
    const QString& Data_NormaleMax() const { return m_normaleMax; }
    void SetData_NormaleMax(const QString& v);
    const QString& Data_Toxicite() const { return m_toxicite; }
    void SetData_Toxicite(const QString& v);
    const QString& Data_AxeMax() const { return m_axeMaxTexte; }
    void SetData_AxeMax(const QString& v);
    const QString& Data_Valeur() const { return m_valeur; }
    void SetData_Valeur(const QString& v);

    const QString& Titre() const { return m_titre; }
    void SetTitre(const QString& v);
    TAlignementTitre AlignementTitre() const { return m_alignementTitre; }
    void SetAlignementTitre(TAlignementTitre v);
    TGrapheMeterAspect Aspect() const { return m_aspect; }
    void SetAspect(TGrapheMeterAspect v);
    TBevelStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBevelStyle v);
    TGrapheMeterScale Echelle() const { return m_echelle; }
    void SetEchelle(TGrapheMeterScale v);
    const QString& FormatDonnees() const { return m_formatDonnees; }
    void SetFormatDonnees(const QString& v);
    bool YellowToGray() const { return m_yellowToGray; }
    void SetYellowToGray(bool v);
    // Print order among a window's gauges; 0: never printed.
    int Tag() const { return m_tag; }
    void SetTag(int v) { m_tag = v; }

    // Parses the numbers and builds the zones and the arrow colour; false when
    // nothing can be drawn.
    bool CalculerZones();
    const ZonesJauge& Zones() const { return *m_zones; }
    QColor CouleurFleche() const;
    // The screen colour of a gauge colour.
    QColor Couleur(CouleurJauge c) const;
    // Placement of a value on the bar as last laid out (control or image), and
    // on the dial.
    int PositionX(double v) const;
    double Angle(double v) const;
    // The value text drawn under the arrow or in the dial ("non renseigné" without
    // a value, empty when nothing can be drawn).
    QString TexteValeur();
    // The gauge as a 700 x 100 image in the linear layout, for print-outs; an
    // empty white image when nothing can be drawn.
    QImage CreerBitmap();

    QSize sizeHint() const override { return {400, 114}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Lineaire;
    void dessinerLineaire(QPainter& p, const Lineaire& l);
    void dessinerCirculaire(QPainter& p);
    void dessinerImpossible(QPainter& p);
    QString formater(double v) const;
    QString texteValeur() const;
    template <class T>
    void changer(T& membre, const T& valeur);

    QFont m_fontTitre, m_fontGraduation, m_fontValeur;
    QColor m_couleurTitre;
    QColor m_couleurFond;
    int m_graduationHeight = 5;
    int m_epaisseur = 8;
    int m_tailleFleche = 10;
    QString m_axeMin, m_carence, m_normaleMin, m_recommandation, m_normaleMax, m_toxicite, m_axeMaxTexte, m_valeur;
    QString m_titre;
    TAlignementTitre m_alignementTitre = TAlignementTitre::AuCentre;
    TGrapheMeterAspect m_aspect = TGrapheMeterAspect::Lineaire;
    TBevelStyle m_borderStyle = TBevelStyle::Lowered;
    TGrapheMeterScale m_echelle = TGrapheMeterScale::Standard;
    QString m_formatDonnees;
    bool m_yellowToGray = false;
    int m_tag = 0;
    std::unique_ptr<ZonesJauge> m_zones;
    int m_marge = 0;   // horizontal margin of the bar as last laid out
    int m_largeur = 0; // width the positions are taken over
};
