#pragma once
// The engine's services as the ration data module asks for them: they go to the
// main window's engine (CalculRation) while it exists and do nothing, or give 0,
// without it, so the data module may outlive the engine.
class IServicesCalcul;

IServicesCalcul& ServicesCalculMoteur();
