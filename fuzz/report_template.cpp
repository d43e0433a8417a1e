// Report template reader: arbitrary bytes must give a template or a reason, and a
// template that reads must lay out over bound tables without failing.
// seeds: tests/data/reports/ok tests/data/reports/broken data/Data
#include "platform/dataset/Dataset.h"
#include "platform/report/Report.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vx::report::ReportTemplate t;
    std::string error;
    if (!vx::report::parseTemplate(text, t, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    for (vx::report::ReportComponent* c : t.components())
        if (!c->name.empty() && t.findComponent(c->name) != c)
            std::abort();
    // Every table the template names, bound to a small table holding every field it asks for.
    std::vector<std::string> names;
    std::vector<std::string> fields;
    for (vx::report::ReportComponent* c : t.components())
        if (!c->field.empty())
            fields.push_back(c->field);
    std::vector<vx::FieldDef> defs;
    for (const std::string& f : fields)
        defs.push_back({f.c_str(), vx::FieldType::String, 20});
    vx::Dataset table;
    try {
        table.setFieldDefs(defs);
    } catch (const std::exception&) {
        return 0; // repeated field names
    }
    table.open();
    for (int i = 0; i < 3; ++i) {
        table.append();
        table.post();
    }
    vx::report::Report report;
    report.design = t;
    std::vector<const std::vector<vx::report::ReportBand>*> pending{&report.design.bands};
    while (!pending.empty()) {
        const auto* bands = pending.back();
        pending.pop_back();
        for (const vx::report::ReportBand& b : *bands) {
            if (!b.table.empty())
                report.bindTable(b.table, &table);
            for (const vx::report::ReportComponent& c : b.components)
                if (!c.table.empty())
                    report.bindTable(c.table, &table);
            pending.push_back(&b.bands);
        }
    }
    std::vector<vx::report::LaidOutPage> pages;
    if (!report.layOut({"01/01/2026", "01/01/2026 00:00"}, pages, error))
        std::abort();
    if (pages.empty())
        std::abort();
    return 0;
}
