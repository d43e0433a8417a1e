#pragma once
// The heifer growth plan's dialog: proposed and retained weights, ages and
// gains, the values derived from them, the growth chart, the batch option, and
// the run that writes and calculates one ration per stage, its working panel
// in place of the inputs. Closes itself once the plan is made.
#include <QDialog>

#include <string>
#include <vector>

class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QProgressBar;
class QPushButton;
class QScatterSeries;
class QSpinBox;
class QStackedWidget;
class QValueAxis;
class TDmRation;
class IServicesFenetrePrincipale;
struct PanneauTravail;
struct TValeursGenisse;

class TfmCourbeCroissGenisse : public QDialog {
    Q_OBJECT
public:
    TfmCourbeCroissGenisse(QWidget* parent, TDmRation& Dm, IServicesFenetrePrincipale& Fenetre);
    ~TfmCourbeCroissGenisse() override;

    QStackedWidget* pnPages;
    QWidget* pnSaisies;
    QWidget* pnWorking;
    QLineEdit *edPoidsNaissProp, *edPoidsNaiss;
    QLineEdit *edPoids6MoisProp, *edPoids6Mois;
    QLineEdit* edGMQ0a6;
    QLineEdit *edPoidsAuVelageProp, *edPoidsAuVelage;
    QLineEdit *edAgeAuVelageProp, *edAgeAuVelage;
    QLineEdit* edAgeIA;
    QLineEdit *edGMQIAVelageProp, *edGMQIAVelage;
    QLineEdit* edPoidsaIA;
    QLineEdit* edGMQ6aIA;
    QLineEdit* edNbRat6aIA;
    QSpinBox* UpDown1;
    QLineEdit* edNbRatIAaVel;
    QSpinBox* UpDown2;
    QLabel* Libellecb;
    QComboBox* cbTypeRat;
    std::vector<std::string> CodesTypeRat;
    QChartView* Chart;
    QScatterSeries* Series1;
    QLineSeries* Series2;
    QValueAxis* AxeBas;
    QValueAxis* AxeGauche;
    QLabel* lbRation;
    QLabel* lbPoids;
    QLabel* lbGMQ;
    QLabel* pnStatus;
    QProgressBar* ProgressBar;
    QProgressBar* Animation;
    QPushButton* btOK;
    QPushButton* btGenererPlan;

    void CalculerGmq0a6();
    void CalculerAgeIA();
    void CalculerPoidsIA();
    void CalculerGmq6aIA();
    void ActualiserCourbeGenisse();
    void btOKClick();

private:
    void CreerControles();
    void CreerGraphe();
    PanneauTravail panneau();
    void RemplirTypesRation();
    // The retained values as whole numbers; false when one is not.
    bool LireValeurs(TValeursGenisse& v) const;

    TDmRation& m_dm;
    IServicesFenetrePrincipale& m_fenetre;
    bool m_initialisation = true;
};
