#pragma once
// A report: a template, the record tables its bands and data components are
// bound to (by name), and the pages laid out from them. Laying out is plain
// arithmetic in millimetres; drawing the pages is the Qt renderer's.
#include "platform/report/ReportTemplate.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vx { class Dataset; }

namespace vx::report {

// One component placed on a page, its text resolved.
struct PlacedItem {
    const ReportComponent* component = nullptr;
    double left = 0, top = 0, width = 0, height = 0; // millimetres from the page's corner
    std::string text;
    bool checked = false;
    std::string picture; // a data picture's encoded bytes
};

struct LaidOutPage {
    std::vector<PlacedItem> items;
};

// The texts of the print-date variables.
struct PrintStamp {
    std::string date;     // "dd/mm/yyyy"
    std::string dateTime; // "dd/mm/yyyy hh:nn"
};

class Report {
public:
    ReportTemplate design;
    bool allowPrintToFile = false;
    // The name the save dialog proposes for the PDF, without extension; empty:
    // the template's name.
    std::string fileName;
    // The height in millimetres a text needs, wrapped in the component's width
    // and font; the renderer sets it. Without it stretching memos keep their size.
    std::function<double(const ReportComponent&, const std::string& text)> measureText;

    // Binds a record table to a name the template's bands and components use.
    // Bind before loading: the loader checks every name against the bound tables.
    void bindTable(const std::string& name, Dataset* table);
    Dataset* table(const std::string& name) const;

    // Reads the template and checks that every table and field it names is bound.
    // On failure returns false with a reason and keeps the previous template.
    bool loadTemplate(const std::string& path, std::string& error);
    bool loadTemplateText(std::string_view text, std::string& error);
    // The same check on the template as it stands (after the program rebinds a field).
    bool checkBindings(std::string& error) const;

    ReportComponent* component(std::string_view name) { return design.findComponent(name); }

    // Lays the report out over the bound tables' records; each table's position
    // is put back afterwards. False with a reason when a binding is broken.
    bool layOut(const PrintStamp& stamp, std::vector<LaidOutPage>& pages, std::string& error);

private:
    std::map<std::string, Dataset*> m_tables;
};

// The preview language of the program's language: 0 French, 1 English,
// 2 Spanish, 3 Italian; any other code keeps the template's.
void setLanguageFromProgram(ReportTemplate& design, int langue);

} // namespace vx::report
