#pragma once
// One result of a calculated ration: a criterion name above its value (bold,
// dark blue), each label centred when its text is set.
#include <QFrame>

class QLabel;

class TMvrPanelResultat : public QFrame {
    Q_OBJECT
public:
    explicit TMvrPanelResultat(QWidget* parent = nullptr);
    ~TMvrPanelResultat() override;

    QString CritereResultat() const;
    void SetCritereResultat(const QString& texte);
    QString CritereValeur() const;
    void SetCritereValeur(const QString& texte);

    // The width that shows both texts whole, never below the design width.
    int LargeurVoulue() const;
    // Takes that width (panels of one window share the widest), labels centred again.
    void DonnerLargeur(int largeur);

    QLabel* LibelleCritere() const { return m_critere; }
    QLabel* LibelleValeur() const { return m_valeur; }

private:
    void placer(QLabel* libelle, const QString& texte);
    QLabel* m_critere;
    QLabel* m_valeur;
};
