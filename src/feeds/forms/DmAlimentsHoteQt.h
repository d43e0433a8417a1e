#pragma once
// The feed data module's window side: the password prompt as a Qt dialog. The
// main window derives from it to point at feed numbers, refresh the feed screen
// and hand over the filter selectors.
#include "feeds/DmAlimentsHote.h"

class QWidget;

class TDmAlimentsHoteQt : public TDmAlimentsHote {
public:
    explicit TDmAlimentsHoteQt(QWidget* parent = nullptr) : m_parent(parent) {}
    bool DemanderMotDePasse(int idLibelle, const std::string& motDePasseAttendu) override;
    // The open feed table screen refreshes its filter lists and position.
    void RafraichirListeAliments() override;
    // The selectors of the feed screen or picker in front.
    const TFiltreAliments* FiltreAliments() const override;

private:
    QWidget* m_parent;
};
