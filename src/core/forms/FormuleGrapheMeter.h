#pragma once
// The nutrient gauge whose eight numbers are formula texts of one parameter row
// (code type 100) of the current production. The analysis windows fill the
// formulas and put the evaluated results into the Data_ texts; a formula that is
// a plain number needs no evaluation and goes straight to its Data_ text.
#include "core/forms/GrapheMeter.h"

class TFormuleGrapheMeter : public TGrapheMeter {
    Q_OBJECT
public:
    explicit TFormuleGrapheMeter(QWidget* parent = nullptr);
    ~TFormuleGrapheMeter() override;

    // PAR_ID of the parameter row that describes this gauge.
    const QString& Id_Recommandation() const { return m_idRecommandation; }
    void SetId_Recommandation(const QString& v) { m_idRecommandation = v; }

    const QString& Formule_AxeMin() const { return m_fAxeMin; }
    void SetFormule_AxeMin(const QString& v);
    const QString& Formule_Carence() const { return m_fCarence; }
    void SetFormule_Carence(const QString& v);
    const QString& Formule_NormaleMin() const { return m_fNormaleMin; }
    void SetFormule_NormaleMin(const QString& v);
    const QString& Formule_Recommandation() const { return m_fRecommandation; }
    void SetFormule_Recommandation(const QString& v);
    const QString& Formule_NormaleMax() const { return m_fNormaleMax; }
    void SetFormule_NormaleMax(const QString& v);
    const QString& Formule_Toxicite() const { return m_fToxicite; }
    void SetFormule_Toxicite(const QString& v);
    const QString& Formule_AxeMax() const { return m_fAxeMax; }
    void SetFormule_AxeMax(const QString& v);
    const QString& Formule_Valeur() const { return m_fValeur; }
    void SetFormule_Valeur(const QString& v);

private:
    void changerFormule(QString& formule, const QString& texte, void (TGrapheMeter::*setData)(const QString&));

    QString m_idRecommandation;
    QString m_fAxeMin, m_fCarence, m_fNormaleMin, m_fRecommandation, m_fNormaleMax, m_fToxicite, m_fAxeMax, m_fValeur;
};
