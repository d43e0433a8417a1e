#include "platform/report/Report.h"

#include "platform/dataset/Dataset.h"
#include "platform/text/NumberFormat.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace vx::report {

namespace {

constexpr double kEpsilon = 1e-6;

// Puts a table's position and display updates back however the layout ends.
class KeepPosition {
public:
    explicit KeepPosition(Dataset& t) : m_t(t), m_mark(t.bookmark()) { m_t.disableControls(); }
    ~KeepPosition()
    {
        if (m_mark)
            m_t.gotoBookmark(m_mark);
        m_t.enableControls();
    }
    KeepPosition(const KeepPosition&) = delete;
    KeepPosition& operator=(const KeepPosition&) = delete;

private:
    Dataset& m_t;
    Bookmark m_mark;
};

bool isData(const ReportComponent& c)
{
    return c.kind == ComponentKind::DataText || c.kind == ComponentKind::DataMemo ||
           c.kind == ComponentKind::DataImage || (c.kind == ComponentKind::CheckBox && !c.field.empty());
}

std::string fieldText(const ReportComponent& c, const Field& f)
{
    if (f.isNull())
        return {};
    if (f.isNumeric() && !c.displayFormat.empty())
        return formatFloat(c.displayFormat, f.asFloat());
    return f.displayText();
}

class Layout {
public:
    Layout(const Report& report, const PrintStamp& stamp, std::vector<LaidOutPage>& pages)
        : m_report(report), m_page(report.design.page), m_stamp(stamp), m_pages(pages)
    {
        for (const ReportBand& b : report.design.bands)
            if (b.visible && b.kind == BandKind::PageFooter)
                m_footerHeight += b.height;
    }

    void run()
    {
        m_pages.clear();
        newPage();
        m_start = Position{m_index, m_y}; // a region first in the list starts at the top
        for (const ReportBand& b : m_report.design.bands) {
            if (!b.visible || b.kind == BandKind::PageHeader || b.kind == BandKind::PageFooter)
                continue;
            if (b.kind == BandKind::SubReport && b.beside) {
                beside(b);
                continue;
            }
            m_markStart = true;
            body(b, std::string());
        }
        // Footers last: a region printed beside may have added pages.
        for (std::size_t i = 0; i < m_pages.size(); ++i) {
            m_index = i;
            double y = bottom();
            for (const ReportBand& b : m_report.design.bands)
                if (b.visible && b.kind == BandKind::PageFooter) {
                    place(b, std::string(), y, 0);
                    y += b.height;
                }
        }
        resolveVariables();
    }

private:
    struct Position {
        std::size_t page = 0;
        double y = 0;
        bool operator<(const Position& o) const { return page != o.page ? page < o.page : y < o.y - kEpsilon; }
    };

    double bottom() const { return m_page.height - m_page.marginBottom - m_footerHeight; }

    void newPage()
    {
        m_pages.emplace_back();
        m_index = m_pages.size() - 1;
        m_y = m_page.marginTop;
        for (const ReportBand& b : m_report.design.bands)
            if (b.visible && b.kind == BandKind::PageHeader) {
                place(b, std::string(), m_y, 0);
                m_y += b.height;
            }
        m_headerBottom = m_y;
        m_bodyOnPage = false;
    }

    // The next page: one already laid out by the content a region stands beside,
    // else a new one.
    void nextPage()
    {
        if (m_index + 1 < m_pages.size()) {
            ++m_index;
            m_y = m_headerBottom;
            m_bodyOnPage = false;
        } else {
            newPage();
        }
    }

    // A sub-report printed in its region beside the element before it.
    void beside(const ReportBand& b)
    {
        const Position after{m_index, m_y};
        m_index = m_start.page;
        m_y = m_start.y + b.top;
        m_bodyOnPage = true;
        m_x = b.left;
        body(b, std::string());
        m_x = 0;
        const Position end{m_index, m_y};
        const Position last = after < end ? end : after;
        m_index = last.page;
        m_y = last.y;
        m_bodyOnPage = true;
    }

    // A body band on the current page, or on the next one when it does not fit (a
    // band that fits no page prints alone, cut at the page's foot).
    void flow(const ReportBand& b, const std::string& table)
    {
        if (!b.visible)
            return;
        const double height = b.height + growth(b, table);
        if (m_bodyOnPage && m_y + height > bottom() + kEpsilon)
            nextPage();
        if (m_markStart) {
            m_start = Position{m_index, m_y};
            m_markStart = false;
        }
        place(b, table, m_y, m_x);
        m_y += height;
        m_bodyOnPage = true;
    }

    void body(const ReportBand& b, const std::string& outerTable)
    {
        if (!b.visible)
            return;
        const std::string table = b.table.empty() ? outerTable : b.table;
        switch (b.kind) {
        case BandKind::PageHeader:
        case BandKind::PageFooter:
            return;
        case BandKind::Title:
        case BandKind::Summary:
            flow(b, table);
            return;
        case BandKind::Detail: {
            Dataset* t = m_report.table(table);
            if (!t || !t->active())
                return;
            KeepPosition keep(*t);
            for (bool more = t->first(); more && !t->eof(); more = t->next()) {
                flow(b, table);
                if (t->eof())
                    break;
            }
            return;
        }
        case BandKind::SubReport:
            for (const ReportBand& inner : b.bands)
                body(inner, table);
            return;
        }
    }

    // The text a component prints, resolved against the current record.
    std::string textOf(const ReportComponent& c, const std::string& table, bool& checked) const
    {
        std::string text;
        checked = c.checked;
        if (c.kind == ComponentKind::Label || c.kind == ComponentKind::Memo || c.kind == ComponentKind::CheckBox)
            text = c.caption;
        if (isData(c)) {
            Dataset* t = m_report.table(c.table.empty() ? table : c.table);
            const Field* f = t && t->active() && !t->isEmpty() ? t->findField(c.field) : nullptr;
            if (f && c.kind == ComponentKind::CheckBox) {
                checked = f->asBoolean();
            } else if (f) {
                text = fieldText(c, *f);
                if (c.onGetText)
                    c.onGetText(c, text);
            }
        }
        return text;
    }

    // The bytes of a data picture's field on the current record; empty when none.
    std::string pictureOf(const ReportComponent& c, const std::string& table) const
    {
        Dataset* t = m_report.table(c.table.empty() ? table : c.table);
        const Field* f = t && t->active() && !t->isEmpty() ? t->findField(c.field) : nullptr;
        return f && f->type() == FieldType::Picture ? f->asString() : std::string();
    }

    // How much a band grows for its stretching memos (the most any of them needs).
    double growth(const ReportBand& b, const std::string& table) const
    {
        if (!m_report.measureText)
            return 0;
        double grow = 0;
        for (const ReportComponent& c : b.components) {
            if (!c.visible || !c.stretch)
                continue;
            bool checked = false;
            const double need = m_report.measureText(c, textOf(c, table, checked));
            if (std::isfinite(need) && need > c.height)
                grow = std::max(grow, need - c.height);
        }
        // A band cannot grow past the room of an empty page.
        return std::min(grow, std::max(0.0, bottom() - m_headerBottom - b.height));
    }

    void place(const ReportBand& b, const std::string& table, double y, double x)
    {
        const double grow = growth(b, table);
        // What lies wholly below the first stretching memo's box moves down.
        double stretchBottom = b.height + 1;
        for (const ReportComponent& c : b.components)
            if (c.visible && c.stretch)
                stretchBottom = std::min(stretchBottom, c.top + c.height);
        LaidOutPage& page = m_pages[m_index];
        for (const ReportComponent& c : b.components) {
            if (!c.visible)
                continue;
            PlacedItem item;
            item.component = &c;
            item.left = m_page.marginLeft + x + c.left;
            item.top = y + c.top;
            item.width = c.width;
            item.height = c.height;
            if (grow > 0 && c.stretch)
                item.height += grow;
            else if (grow > 0 && c.top >= stretchBottom - kEpsilon)
                item.top += grow;
            if (c.kind == ComponentKind::DataImage)
                item.picture = pictureOf(c, table);
            else
                item.text = textOf(c, table, item.checked);
            page.items.push_back(std::move(item));
        }
    }

    void resolveVariables()
    {
        const std::string count = std::to_string(m_pages.size());
        for (std::size_t i = 0; i < m_pages.size(); ++i)
            for (PlacedItem& item : m_pages[i].items) {
                if (item.component->kind != ComponentKind::SystemVariable)
                    continue;
                switch (item.component->variable) {
                case SystemVariableKind::PageNumber: item.text = std::to_string(i + 1); break;
                case SystemVariableKind::PageCount: item.text = count; break;
                case SystemVariableKind::PageNofM: item.text = std::to_string(i + 1) + "/" + count; break;
                case SystemVariableKind::PrintDate: item.text = m_stamp.date; break;
                case SystemVariableKind::PrintDateTime: item.text = m_stamp.dateTime; break;
                }
            }
    }

    const Report& m_report;
    const PageLayout& m_page;
    const PrintStamp& m_stamp;
    std::vector<LaidOutPage>& m_pages;
    double m_footerHeight = 0;
    double m_headerBottom = 0;
    std::size_t m_index = 0; // the page being filled
    double m_y = 0;
    double m_x = 0;          // left of the region being filled
    bool m_bodyOnPage = false;
    bool m_markStart = false;
    Position m_start;        // where the last body element began
};

bool checkBands(const Report& report, const std::vector<ReportBand>& bands, const std::string& outerTable,
                std::string& error)
{
    for (const ReportBand& b : bands) {
        const std::string table = b.table.empty() ? outerTable : b.table;
        if ((b.kind == BandKind::Detail || b.kind == BandKind::SubReport) && !report.table(table)) {
            error = "band \"" + b.name + "\": no table named \"" + table + "\"";
            return false;
        }
        for (const ReportComponent& c : b.components) {
            if (!isData(c))
                continue;
            const std::string name = c.table.empty() ? table : c.table;
            const Dataset* t = report.table(name);
            if (!t) {
                error = "component \"" + c.name + "\": no table named \"" + name + "\"";
                return false;
            }
            if (t->fieldIndex(c.field) < 0) {
                error = "component \"" + c.name + "\": no field \"" + c.field + "\" in \"" + name + "\"";
                return false;
            }
        }
        if (!checkBands(report, b.bands, table, error))
            return false;
    }
    return true;
}

} // namespace

void Report::bindTable(const std::string& name, Dataset* table)
{
    if (table)
        m_tables[name] = table;
    else
        m_tables.erase(name);
}

Dataset* Report::table(const std::string& name) const
{
    const auto it = m_tables.find(name);
    return it == m_tables.end() ? nullptr : it->second;
}

bool Report::checkBindings(std::string& error) const
{
    return checkBands(*this, design.bands, std::string(), error);
}

bool Report::loadTemplate(const std::string& path, std::string& error)
{
    ReportTemplate previous = std::move(design);
    if (loadTemplateFile(path, design, error) && checkBindings(error))
        return true;
    design = std::move(previous);
    return false;
}

bool Report::loadTemplateText(std::string_view text, std::string& error)
{
    ReportTemplate previous = std::move(design);
    if (parseTemplate(text, design, error) && checkBindings(error))
        return true;
    design = std::move(previous);
    return false;
}

bool Report::layOut(const PrintStamp& stamp, std::vector<LaidOutPage>& pages, std::string& error)
{
    if (!checkBindings(error))
        return false;
    Layout(*this, stamp, pages).run();
    return true;
}

void setLanguageFromProgram(ReportTemplate& design, int langue)
{
    static const char* const codes[] = {"fr", "en", "es", "it"};
    if (langue >= 0 && langue < 4)
        design.language = codes[langue];
}

} // namespace vx::report
