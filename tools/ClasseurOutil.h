#pragma once
// What the commands that work on a workbook through the ration data module
// share: the console port that keeps the messages for the verdict, the
// numbers as they are printed, the tool's own folder, and a ration's rows.
#include "platform/ui/ConsoleUi.h"

#include <functional>
#include <string>
#include <vector>

namespace vx { class Dataset; }
class TDmRation;
class TCalculRation;

namespace vxtool {

// Messages go to the error stream and are kept: they make the verdict.
class RecordingUi : public vx::ui::ConsoleUi {
public:
    std::vector<std::string> texts;
    int message(const std::string& text, int icon, int buttons, const std::string& caption) override;
    void errorBox(const std::string& text) override;

private:
    void keep(const std::string& text);
};

// A number in the 15-digit general form with "."; empty when not finite.
std::string numberText(double v);

// The messages kept, one after the other, separated by " / ".
std::string verdict(const std::vector<std::string>& texts);

// The folder the tool lies in, with a trailing separator.
std::string toolFolder();

// The rows of a ration-table (a field ending in "_NORAT") that belong to
// ration No, whatever filter is on; printed as printTable does.
void printRationRows(const char* name, vx::Dataset& t, int no);

// Opens the workbook as the program does (the data folder beside the tool, the
// ration data module, the parameter sets, the engine), calls ParRation for each
// ration in table order with the kept messages and the permitted production
// emptied, then saves to Out when it is given. Returns the exit status.
using TraitementRation = std::function<void(TDmRation& Dm, TCalculRation& Moteur, int No)>;
int ParcourirClasseur(const std::string& Classeur, const std::string& Out, RecordingUi& Console,
                      const TraitementRation& ParRation);

} // namespace vxtool
