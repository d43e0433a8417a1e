#pragma once
// What the main window asks of the analysis windows and of the environment
// window after each calculation and each change of current ration. Those
// windows implement these; the main window finds them open by their form name.
class IFenetreAnalyse {
public:
    virtual ~IFenetreAnalyse() = default;
    // The gauges every analysis window shares.
    virtual void ActualiserJauges() {}
    // The window's own contents.
    virtual void Actualiser() {}
};

class IFenetreEnvironnement {
public:
    virtual ~IFenetreEnvironnement() = default;
    virtual void ChargerEnvironnement() = 0;
};
