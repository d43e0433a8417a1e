#pragma once
// The fattening plan's dialog: the plan's inputs with their up-downs, the
// preview of the scaled growth curve (shown with the edition switch only, but
// always fed), and the run that writes and calculates the rations, its working
// panel in place of the inputs. Closes itself once the plan is made.
#include "analyses/GenerationRations.h"
#include "core/forms/FmModale.h"

#include <QSpinBox>
#include <QString>

#include <functional>
#include <map>

class QCheckBox;
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QLineSeries;
class QProgressBar;
class QPushButton;
class QScatterSeries;
class QStackedWidget;
class QValueAxis;
class TDmRation;
class IServicesFenetrePrincipale;
struct PanneauTravail;

// An up-down tied to its edit box: its arrows step the number in the box
// within its range, each new value first offered to its guard.
class TUpDown : public QSpinBox {
    Q_OBJECT
public:
    TUpDown(QWidget* parent, QLineEdit* Associe, int Min, int Max, int Pas);
    QLineEdit* Associe;
    // The number in the box, clamped to the range; the last one set when the
    // box holds no whole number.
    int Position() const;
    void SetPosition(int v);
    void SetBornes(int Min, int Max);
    int Min() const { return minimum(); }
    int Max() const { return maximum(); }
    // Refuses a new value by returning false.
    std::function<bool(int)> Changing;
    // An arrow's step: the new value offered to the guard first.
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

class TFmGenererRations : public TFmModale {
    Q_OBJECT
public:
    TFmGenererRations(QWidget* parent, TDmRation& Dm, IServicesFenetrePrincipale& Fenetre);
    ~TFmGenererRations() override;

    QStackedWidget* pnPages;
    QWidget* pnSaisies;
    QWidget* pnWorking;
    QWidget* pnChart;
    QLabel* lbRatRef;
    QLabel* lbMasterRation;
    QDateEdit* dtpDateDebutRation;
    QLineEdit* EditNBAnx;
    TUpDown* udNbAnx;
    QLineEdit* EditPD;
    TUpDown* udPD;
    QLineEdit* EditPF;
    TUpDown* udPF;
    QLineEdit* EditGMQ;
    TUpDown* udGMQ;
    QLabel* lbDuree;
    QLineEdit* EditNBR;
    TUpDown* udNBR;
    QComboBox* cbType;
    QLabel* lbPas;
    QCheckBox* cbPreEng;
    QLabel* lbPreEng;
    QLineEdit* edGMQPreEng;
    TUpDown* udGMQPreEng;
    QLineEdit* edDureePreEng;
    TUpDown* udDureePreEng;
    QChartView* Chart;
    QScatterSeries* Series1;
    QLineSeries* Series2;
    QValueAxis* AxeBas;
    QValueAxis* AxeGauche;
    QLabel* lbPasDeCourbe;
    QLabel* lbRation;
    QLabel* lbPoids;
    QLabel* lbGMQ;
    QLabel* pnStatus;
    QProgressBar* ProgressBar;
    QProgressBar* Animation;
    QPushButton* btValider;
    QPushButton* btAnnuler;
    QPushButton* btPrint;

    const QString& VarianteCourbe() const { return m_variante; }
    bool SaisiesValides = true;
    // The value of the numeric field that last received the focus.
    int ValeurPrecedente = 0;
    // What a refused field gets back: the last value in its range that it held
    // on entering (its value at creation when never entered).
    int ValeurPrecedenteDe(const QLineEdit* Edit) const;

    void ActualiserCourbe();
    bool udPDChangingEx(int v);
    bool udPFChangingEx(int v);
    bool udNBRChangingEx(int n);
    void EditEnter(QLineEdit* Edit);
    bool ValiderPoidsDebut();
    bool ValiderPoidsFin();
    bool ValiderNbRations();
    bool ValiderGmq();
    bool ValiderNbAnimaux();
    void BtValiderClick();
    // The plan's print, to the preview or, when given, to that PDF file; false when nothing printed.
    bool btPrintClick(const QString& FichierPdf = {});
    // The inputs as the run reads them.
    TEntreesPlan Entrees() const;

protected:
    bool eventFilter(QObject* Objet, QEvent* Evenement) override;

private:
    void CreerControles();
    void CreerGraphe();
    PanneauTravail panneau();
    bool Valider(QLineEdit* Edit, TUpDown* Ud, const std::function<bool(int)>& Regle);
    void RefuserSaisie(QLineEdit* Edit, TUpDown* Ud, const std::function<bool(int)>& Regle, bool Focus);

    TDmRation& m_dm;
    IServicesFenetrePrincipale& m_fenetre;
    TCourbeCroissance m_courbe;
    QString m_variante;
    int m_borneInf = 0;
    int m_borneSup = 0;
    std::map<const QLineEdit*, int> m_precedentes;
};
