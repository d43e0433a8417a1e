#pragma once
// What the options dialog pushes into the running program when it closes, once
// the settings are written and the application object holds the new values. The
// main window implements it while the dialog is open; tests record the calls.
#include <string>

class IServicesOptions {
public:
    virtual ~IServicesOptions() = default;

    // The default feed files changed: the feed library is closed (its save
    // questions asked), then both files loaded, or the library left closed when
    // the principal one is missing or does not load.
    virtual void RechargerFichiersAliment(const std::string& Principal, const std::string& Secondaire) = 0;
    // The currencies changed: formats reapplied, the second-currency costs
    // recomputed when the rate or its basis changed, open screens retitled.
    virtual void AppliquerMonnaies(bool TauxChange, bool DecimalesChangees) = 0;
    // Only the second-currency display was switched.
    virtual void AppliquerAffichageM2() = 0;
    // The constraint-cost or interest-price display was switched.
    virtual void AppliquerColonnesOptimisation() = 0;
    // The user-value labels and units (always pushed).
    virtual void AppliquerLibellesValeurs() = 0;
    // The language changed: texts reloaded and the main window retitled.
    virtual void AppliquerLangue() = 0;
};

// The services the options dialog calls; none outside the main window's options command.
extern IServicesOptions* ServicesOptions;

// Installs services for a scope, putting back the previous ones after.
class ServicesOptionsInstalles {
public:
    explicit ServicesOptionsInstalles(IServicesOptions* Services) : m_avant(ServicesOptions)
    {
        ServicesOptions = Services;
    }
    ~ServicesOptionsInstalles() { ServicesOptions = m_avant; }
    ServicesOptionsInstalles(const ServicesOptionsInstalles&) = delete;
    ServicesOptionsInstalles& operator=(const ServicesOptionsInstalles&) = delete;

private:
    IServicesOptions* m_avant;
};
