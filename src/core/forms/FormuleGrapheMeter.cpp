#include "core/forms/FormuleGrapheMeter.h"

#include "core/GrapheMeterZones.h"

TFormuleGrapheMeter::TFormuleGrapheMeter(QWidget* parent) : TGrapheMeter(parent) {}

TFormuleGrapheMeter::~TFormuleGrapheMeter() = default;

void TFormuleGrapheMeter::changerFormule(QString& formule, const QString& texte,
                                         void (TGrapheMeter::*setData)(const QString&))
{
    if (formule == texte)
        return;
    formule = texte;
    if (const auto constante = ConstanteDeFormule(texte.toStdString()))
        (this->*setData)(QString::fromStdString(*constante));
}

void TFormuleGrapheMeter::SetFormule_AxeMin(const QString& v) { changerFormule(m_fAxeMin, v, &TGrapheMeter::SetData_AxeMin); }
void TFormuleGrapheMeter::SetFormule_Carence(const QString& v) { changerFormule(m_fCarence, v, &TGrapheMeter::SetData_Carence); }
void TFormuleGrapheMeter::SetFormule_NormaleMin(const QString& v)
{
    changerFormule(m_fNormaleMin, v, &TGrapheMeter::SetData_NormaleMin);
}
void TFormuleGrapheMeter::SetFormule_Recommandation(const QString& v)
{
    changerFormule(m_fRecommandation, v, &TGrapheMeter::SetData_Recommandation);
}
void TFormuleGrapheMeter::SetFormule_NormaleMax(const QString& v)
{
    changerFormule(m_fNormaleMax, v, &TGrapheMeter::SetData_NormaleMax);
}
void TFormuleGrapheMeter::SetFormule_Toxicite(const QString& v) { changerFormule(m_fToxicite, v, &TGrapheMeter::SetData_Toxicite); }
void TFormuleGrapheMeter::SetFormule_AxeMax(const QString& v) { changerFormule(m_fAxeMax, v, &TGrapheMeter::SetData_AxeMax); }
void TFormuleGrapheMeter::SetFormule_Valeur(const QString& v) { changerFormule(m_fValeur, v, &TGrapheMeter::SetData_Valeur); }
