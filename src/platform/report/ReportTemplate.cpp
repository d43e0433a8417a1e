/*
 * Reads a report template from JSON text into a ReportTemplate, checking each value's type and
 * range as it goes, and searches the resulting tree of bands. parseTemplate parses the text, then
 * a fresh Reader walks it in order: page first, then each band, each sub-report's inner bands
 * recursively, then each component, so that every bound checked later rests on sizes already read.
 * Any failed check throws Bad, which parseTemplate catches and turns into the error text, so the
 * caller's template is replaced only on success. loadTemplateFile adds a size limit and records
 * the file's folder, and fitLogoBox resizes a picture box against its right edge.
 */
#include "platform/report/ReportTemplate.h"

#include "platform/report/Json.h"

#include <cctype>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

namespace vx::report {

namespace {

// Upper bound in millimetres for custom page sizes and for margins.
constexpr double kMaxMm = 2000;
// Counted over the whole document by Reader::m_components, so it limits the total rather than the
// count per band.
constexpr std::size_t kMaxComponents = 20000;
// 4 << 20 bytes is 4 MiB; loadTemplateFile refuses larger files before reading any of them.
constexpr std::uintmax_t kMaxFileBytes = 4u << 20;

// Thrown inside the reader only; parseTemplate turns it into its error text.
struct Bad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using json::Value;

// A required value: its absence throws with the context, giving messages such as `page: "width"
// missing`.
const Value& member(const Value& object, std::string_view key, const std::string& where)
{
    const Value* v = object.find(key);
    if (!v)
        throw Bad(where + ": \"" + std::string(key) + "\" missing");
    return *v;
}

// Missing gives the fallback unchecked; a present value must be a number within [min, max]. The
// negated test also rejects NaN, because every comparison with NaN is false.
double number(const Value& object, std::string_view key, const std::string& where, double fallback, double min,
              double max)
{
    const Value* v = object.find(key);
    if (!v)
        return fallback;
    if (!v->isNumber())
        throw Bad(where + ": \"" + std::string(key) + "\" must be a number");
    const double d = v->number();
    if (!(d >= min && d <= max))
        throw Bad(where + ": \"" + std::string(key) + "\" out of range");
    return d;
}

// Missing gives the fallback; a present value that is not a string throws.
std::string text(const Value& object, std::string_view key, const std::string& where, std::string fallback = {})
{
    const Value* v = object.find(key);
    if (!v)
        return fallback;
    if (!v->isString())
        throw Bad(where + ": \"" + std::string(key) + "\" must be a text");
    return v->string();
}

// Missing gives the fallback; only a JSON true or false is accepted.
bool flag(const Value& object, std::string_view key, const std::string& where, bool fallback)
{
    const Value* v = object.find(key);
    if (!v)
        return fallback;
    if (!v->isBoolean())
        throw Bad(where + ": \"" + std::string(key) + "\" must be true or false");
    return v->boolean();
}

// Maps a string to an enum through a name table; missing gives the fallback. A non-string or
// unknown name throws, listing the names in table order, for example "must be one of left, center,
// right".
template <typename E, std::size_t N>
E choice(const Value& object, std::string_view key, const std::string& where, E fallback,
         const std::pair<const char*, E> (&names)[N])
{
    const Value* v = object.find(key);
    if (!v)
        return fallback;
    if (v->isString())
        for (const auto& [name, e] : names)
            if (v->string() == name)
                return e;
    std::string allowed;
    for (const auto& [name, e] : names)
        allowed += (allowed.empty() ? "" : ", ") + std::string(name);
    throw Bad(where + ": \"" + std::string(key) + "\" must be one of " + allowed);
}

// The spellings accepted for a component's "kind"; matching is exact and case-sensitive.
constexpr std::pair<const char*, ComponentKind> kComponentKinds[] = {
    {"label", ComponentKind::Label},   {"dbText", ComponentKind::DataText},
    {"memo", ComponentKind::Memo},     {"dbMemo", ComponentKind::DataMemo},
    {"checkBox", ComponentKind::CheckBox}, {"systemVariable", ComponentKind::SystemVariable},
    {"image", ComponentKind::Image},   {"dbImage", ComponentKind::DataImage}, {"chart", ComponentKind::Chart},
    {"line", ComponentKind::Line},     {"frame", ComponentKind::Frame},
    {"shape", ComponentKind::Shape}};
constexpr std::pair<const char*, Align> kAligns[] = {
    {"left", Align::Left}, {"center", Align::Center}, {"right", Align::Right}};
constexpr std::pair<const char*, LineDirection> kDirections[] = {
    {"horizontal", LineDirection::Horizontal}, {"vertical", LineDirection::Vertical}};
constexpr std::pair<const char*, ShapeKind> kShapes[] = {
    {"rectangle", ShapeKind::Rectangle}, {"roundRect", ShapeKind::RoundRect}, {"ellipse", ShapeKind::Ellipse}};
constexpr std::pair<const char*, SystemVariableKind> kVariables[] = {
    {"pageNumber", SystemVariableKind::PageNumber}, {"pageCount", SystemVariableKind::PageCount},
    {"pageNofM", SystemVariableKind::PageNofM},     {"printDate", SystemVariableKind::PrintDate},
    {"printDateTime", SystemVariableKind::PrintDateTime}};
constexpr std::pair<const char*, BandKind> kBandKinds[] = {
    {"title", BandKind::Title},       {"pageHeader", BandKind::PageHeader}, {"detail", BandKind::Detail},
    {"subReport", BandKind::SubReport}, {"summary", BandKind::Summary},   {"pageFooter", BandKind::PageFooter}};
// Inside a sub-report only these three kinds are read, so sub-reports cannot nest and cannot hold
// page headers or footers.
constexpr std::pair<const char*, BandKind> kSubBandKinds[] = {
    {"title", BandKind::Title}, {"detail", BandKind::Detail}, {"summary", BandKind::Summary}};

// Accepts exactly '#' followed by six hex digits in either case, so "#abc" is rejected. The cast
// keeps isxdigit defined for bytes above 127.
bool isColor(const std::string& c)
{
    if (c.size() != 7 || c[0] != '#')
        return false;
    for (std::size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(c[i])))
            return false;
    return true;
}

// One Reader serves one parse. Its name set and component count build up across the whole
// document, so names must be unique over all bands and components together.
class Reader {
public:
    void read(const Value& root, ReportTemplate& t)
    {
        if (!root.isObject())
            throw Bad("the document must be an object");
        // A missing "format" reads as empty text and fails this test too.
        if (text(root, "format", "document") != "velantix-report")
            throw Bad("document: \"format\" must be \"velantix-report\"");
        // An absent version counts as 1; a present one must be exactly 1.
        if (number(root, "version", "document", 1, 1, 1) != 1)
            throw Bad("document: unknown \"version\"");
        t.name = text(root, "name", "document");
        t.language = text(root, "language", "document", "fr");
        // The page is read before the bands because band heights and positions are bounded by its
        // size and margins.
        readPage(member(root, "page", "document"), t.page);
        const Value& bands = member(root, "bands", "document");
        if (!bands.isArray())
            throw Bad("document: \"bands\" must be a list");
        // With A4 portrait and default margins: 297 - 10 - 10 = 277 mm.
        const double room = t.page.height - t.page.marginTop - t.page.marginBottom;
        double fixed = 0; // page header and footer take room on every page
        for (std::size_t i = 0; i < bands.array().size(); ++i) {
            ReportBand b = readBand(bands.array()[i], "band " + std::to_string(i + 1), false, t.page);
            // Only top-level headers and footers are summed. A 20 mm header and a 15 mm footer
            // give fixed 35, leaving 242 mm for each body band.
            if (b.kind == BandKind::PageHeader || b.kind == BandKind::PageFooter)
                fixed += b.height;
            t.bands.push_back(std::move(b));
        }
        // Uses >= so that the body keeps strictly positive room.
        if (fixed >= room)
            throw Bad("page header and footer leave no room on the page");
        // Runs after the loop because it needs the total from every header and footer.
        checkBodyBands(t.bands, room - fixed);
    }

private:
    void readPage(const Value& v, PageLayout& p)
    {
        const std::string where = "page";
        if (!v.isObject())
            throw Bad("page must be an object");
        // A known size sets both dimensions in portrait; "custom" takes them from the document
        // below.
        const std::string size = text(v, "size", where, "A4");
        if (size == "A4") {
            p.width = 210;
            p.height = 297;
        } else if (size == "A5") {
            p.width = 148;
            p.height = 210;
        } else if (size == "Letter") {
            p.width = 215.9;
            p.height = 279.4;
        } else if (size != "custom") {
            throw Bad(where + ": \"size\" must be one of A4, A5, Letter, custom");
        }
        if (size == "custom") {
            // These required look-ups come first because number's fallback of 0 is not
            // range-checked and would otherwise slip past the 20 mm minimum.
            member(v, "width", where);
            member(v, "height", where);
            p.width = number(v, "width", where, 0, 20, kMaxMm);
            p.height = number(v, "height", where, 0, 20, kMaxMm);
        }
        const std::string orientation = text(v, "orientation", where, "portrait");
        if (orientation == "landscape") {
            p.landscape = true;
            // Sizes are given in portrait and swapped here, so A4 landscape becomes 297 × 210.
            std::swap(p.width, p.height);
        } else if (orientation != "portrait") {
            throw Bad(where + ": \"orientation\" must be portrait or landscape");
        }
        if (const Value* m = v.find("margins")) {
            if (!m->isObject())
                throw Bad(where + ": \"margins\" must be an object");
            // Each margin is optional and keeps PageLayout's default of 10 mm when absent.
            p.marginLeft = number(*m, "left", "margins", p.marginLeft, 0, kMaxMm);
            p.marginTop = number(*m, "top", "margins", p.marginTop, 0, kMaxMm);
            p.marginRight = number(*m, "right", "margins", p.marginRight, 0, kMaxMm);
            p.marginBottom = number(*m, "bottom", "margins", p.marginBottom, 0, kMaxMm);
        }
        // At least 10 mm must remain between the margins in each direction. For example, width 210
        // with left and right margins of 100 each gives 200 >= 200, which is rejected.
        if (p.marginLeft + p.marginRight >= p.width - 10 || p.marginTop + p.marginBottom >= p.height - 10)
            throw Bad("margins leave no room on the page");
    }

    // Called for top-level bands and again for a sub-report's inner bands, with inSubReport set,
    // outerTable as the sub-report's table and regionWidth as its width.
    ReportBand readBand(const Value& v, const std::string& where, bool inSubReport, const PageLayout& page,
                        const std::string& outerTable = {}, double regionWidth = 0)
    {
        if (!v.isObject())
            throw Bad(where + " must be an object");
        ReportBand b;
        // The fallback is only a placeholder: the next check rejects a missing "kind", and an
        // unknown one already threw inside choice.
        b.kind = inSubReport ? choice(v, "kind", where, BandKind::Detail, kSubBandKinds)
                             : choice(v, "kind", where, BandKind::Detail, kBandKinds);
        if (!v.find("kind"))
            throw Bad(where + ": \"kind\" missing");
        b.name = text(v, "name", where);
        // Later messages carry this label, for example "band 2 (Totals)".
        const std::string named = b.name.empty() ? where : where + " (" + b.name + ")";
        claimName(b.name, named);
        b.visible = flag(v, "visible", named, true);
        b.table = text(v, "table", named);
        if (b.kind == BandKind::SubReport && b.table.empty())
            throw Bad(named + ": a sub-report needs a \"table\"");
        // A detail band inside a sub-report may omit its table and print the sub-report's.
        if (b.kind == BandKind::Detail && b.table.empty() && outerTable.empty())
            throw Bad(named + ": a detail band needs a \"table\"");
        // For A4 portrait with 10 mm margins: 210 - 10 - 10 = 190 mm.
        const double fullWidth = page.width - page.marginLeft - page.marginRight;
        if (b.kind == BandKind::SubReport) {
            b.beside = flag(v, "beside", named, false);
            if (inSubReport && b.beside)
                throw Bad(named + ": only a sub-report of the page may stand beside another");
            b.left = number(v, "left", named, 0, 0, fullWidth - 1);
            // Width defaults to the rest of the line: with left 40 of 190, width defaults to 150
            // and must lie in 1..150.
            b.width = number(v, "width", named, fullWidth - b.left, 1, fullWidth - b.left);
            b.top = number(v, "top", named, 0, 0, page.height - page.marginTop - page.marginBottom);
            // The keys are range-checked first, but any of them is refused on a sub-report not
            // printed beside another.
            if (!b.beside && (v.find("left") || v.find("width") || v.find("top")))
                throw Bad(named + ": \"left\", \"top\" and \"width\" belong to a sub-report printed beside");
            const Value& inner = member(v, "bands", named);
            if (!inner.isArray())
                throw Bad(named + ": \"bands\" must be a list");
            // Inner bands inherit the sub-report's table and width, so their components are
            // bounded by the region rather than by the page.
            for (std::size_t i = 0; i < inner.array().size(); ++i)
                b.bands.push_back(readBand(inner.array()[i], named + ", band " + std::to_string(i + 1), true, page,
                                           b.table, b.width));
            // A sub-report keeps height 0 and no components of its own; its inner bands carry
            // them.
            return b;
        }
        const double printable = page.height - page.marginTop - page.marginBottom;
        // Read before the components because their top and height are bounded by it.
        b.height = number(v, "height", named, 0, 0, printable);
        // regionWidth is positive only inside a sub-report, since a sub-report's width is at least
        // 1.
        const double bandWidth = regionWidth > 0 ? regionWidth : fullWidth;
        if (const Value* list = v.find("components")) {
            if (!list->isArray())
                throw Bad(named + ": \"components\" must be a list");
            // A component with no table of its own falls back to its band's table, or else to the
            // sub-report's.
            for (std::size_t i = 0; i < list->array().size(); ++i)
                b.components.push_back(
                    readComponent(list->array()[i], named + ", component " + std::to_string(i + 1), b,
                              b.table.empty() ? outerTable : b.table, bandWidth));
        }
        return b;
    }

    ReportComponent readComponent(const Value& v, const std::string& where, const ReportBand& band,
                                  const std::string& bandTable, double bandWidth)
    {
        if (!v.isObject())
            throw Bad(where + " must be an object");
        // Incremented before anything else is read, so objects that fail later still count toward
        // the limit.
        if (++m_components > kMaxComponents)
            throw Bad("too many components");
        ReportComponent c;
        if (!v.find("kind"))
            throw Bad(where + ": \"kind\" missing");
        c.kind = choice(v, "kind", where, ComponentKind::Label, kComponentKinds);
        c.name = text(v, "name", where);
        const std::string named = c.name.empty() ? where : where + " (" + c.name + ")";
        claimName(c.name, named);
        // Each bound rests on one read earlier: in a 20 mm band, top 15 allows a height of at most
        // 5. With band width 190, left 150 allows a width of at most 40.
        c.left = number(v, "left", named, 0, 0, bandWidth);
        c.top = number(v, "top", named, 0, 0, band.height);
        c.width = number(v, "width", named, 0, 0, bandWidth - c.left);
        c.height = number(v, "height", named, 0, 0, band.height - c.top);
        c.visible = flag(v, "visible", named, true);
        c.caption = text(v, "caption", named);
        c.table = text(v, "table", named);
        c.field = text(v, "field", named);
        c.displayFormat = text(v, "format", named);
        c.align = choice(v, "align", named, Align::Left, kAligns);
        // Wrapping defaults to on only for the two memo kinds.
        c.wordWrap = flag(v, "wrap", named, c.kind == ComponentKind::Memo || c.kind == ComponentKind::DataMemo);
        c.checked = flag(v, "checked", named, false);
        // These are read for every kind and take their defaults when absent.
        c.variable = choice(v, "variable", named, SystemVariableKind::PageNumber, kVariables);
        c.direction = choice(v, "direction", named, LineDirection::Horizontal, kDirections);
        c.shape = choice(v, "shape", named, ShapeKind::Rectangle, kShapes);
        c.penWidth = number(v, "penWidth", named, 0.2, 0, 10);
        c.color = text(v, "color", named, "#000000");
        c.fillColor = text(v, "fill", named);
        // The fill is optional; empty means unfilled and skips the format check.
        if (!isColor(c.color) || (!c.fillColor.empty() && !isColor(c.fillColor)))
            throw Bad(named + ": colours are written \"#rrggbb\"");
        c.pictureFile = text(v, "picture", named);
        c.keepAspect = flag(v, "keepAspect", named, true);
        c.stretch = flag(v, "stretch", named, false);
        // A stretch request on any other kind is an error, not ignored.
        if (c.stretch && c.kind != ComponentKind::Memo && c.kind != ComponentKind::DataMemo)
            throw Bad(named + ": only a memo may stretch");
        if (const Value* f = v.find("font")) {
            if (!f->isObject())
                throw Bad(named + ": \"font\" must be an object");
            // Missing font keys keep Font's own defaults for family and size; bold, italic and
            // underline default to false.
            c.font.family = text(*f, "family", named, c.font.family);
            c.font.size = number(*f, "size", named, c.font.size, 2, 72);
            c.font.bold = flag(*f, "bold", named, false);
            c.font.italic = flag(*f, "italic", named, false);
            c.font.underline = flag(*f, "underline", named, false);
        }
        // A check box counts as data only when it names a field; otherwise it prints its fixed
        // `checked`.
        const bool data = c.kind == ComponentKind::DataText || c.kind == ComponentKind::DataMemo ||
                          c.kind == ComponentKind::DataImage ||
                          (c.kind == ComponentKind::CheckBox && !c.field.empty());
        if (data && c.field.empty())
            throw Bad(named + ": a data component needs a \"field\"");
        // Inside a sub-report, bandTable may already be the sub-report's table.
        if (data && c.table.empty() && bandTable.empty())
            throw Bad(named + ": a data component needs a \"table\", its own or its band's");
        return c;
    }

    // Names are how the program finds components: two of the same name would
    // make every look-up ambiguous.
    void claimName(const std::string& name, const std::string& where)
    {
        // Empty names are never claimed, so unnamed items may repeat. Bands and components share
        // one set, so a band cannot share a name with a component.
        if (!name.empty() && !m_names.insert(name).second)
            throw Bad(where + ": the name \"" + name + "\" is used twice");
    }

    // Only the page header and footer repeat; every other band must fit on a page
    // with them, or no page break could ever place it.
    static void checkBodyBands(const std::vector<ReportBand>& bands, double room)
    {
        for (const ReportBand& b : bands) {
            if (b.kind == BandKind::SubReport) {
                // A sub-report has no height of its own, so its inner bands are checked against
                // the same room.
                checkBodyBands(b.bands, room);
            } else if (b.kind != BandKind::PageHeader && b.kind != BandKind::PageFooter && b.height > room) {
                throw Bad("band \"" + (b.name.empty() ? std::string("(unnamed)") : b.name) +
                          "\" is taller than the room a page leaves it");
            }
        }
    }

    std::set<std::string> m_names;
    std::size_t m_components = 0;
};

// One template serves const and non-const callers; the decltype yields a pointer with the matching
// constness and, being unevaluated, is fine for empty vectors. The search is depth-first, a band's
// own components before its inner bands, and the first match wins.
template <typename C>
auto findIn(C& bands, std::string_view name) -> decltype(&bands.front().components.front())
{
    for (auto& b : bands) {
        for (auto& c : b.components)
            if (c.name == name)
                return &c;
        if (auto* inner = findIn(b.bands, name))
            return inner;
    }
    return nullptr;
}

// Depth-first: a band is matched before its inner bands, and bands are searched in order.
ReportBand* findBandIn(std::vector<ReportBand>& bands, std::string_view name)
{
    for (ReportBand& b : bands) {
        if (b.name == name)
            return &b;
        if (ReportBand* inner = findBandIn(b.bands, name))
            return inner;
    }
    return nullptr;
}

// Pre-order: each band's components, then its inner bands' components, matching the order of
// findIn.
void collect(std::vector<ReportBand>& bands, std::vector<ReportComponent*>& out)
{
    for (ReportBand& b : bands) {
        for (ReportComponent& c : b.components)
            out.push_back(&c);
        collect(b.bands, out);
    }
}

} // namespace

ReportComponent* ReportTemplate::findComponent(std::string_view name)
{
    // An empty name returns null without searching, so unnamed components never match.
    return name.empty() ? nullptr : findIn(bands, name);
}

const ReportComponent* ReportTemplate::findComponent(std::string_view name) const
{
    return name.empty() ? nullptr : findIn(bands, name);
}

ReportBand* ReportTemplate::findBand(std::string_view name)
{
    return name.empty() ? nullptr : findBandIn(bands, name);
}

std::vector<ReportComponent*> ReportTemplate::components()
{
    std::vector<ReportComponent*> out;
    collect(bands, out);
    return out;
}

bool parseTemplate(std::string_view source, ReportTemplate& result, std::string& error)
{
    json::Value root;
    if (!json::parse(source, root, error))
        return false;
    try {
        // Reads into a fresh template, so a throw partway through leaves result unchanged.
        ReportTemplate t;
        Reader().read(root, t);
        // The text holds no folder, so the one already in result is carried over; loadTemplateFile
        // sets it before calling.
        t.folder = result.folder;
        result = std::move(t);
        return true;
    } catch (const Bad& e) {
        error = e.what();
        return false;
    }
}

bool loadTemplateFile(const std::string& path, ReportTemplate& result, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open the file";
        return false;
    }
    // The size is found by seeking to the end; a negative tellg below signals failure.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || std::uintmax_t(size) > kMaxFileBytes) {
        error = "the file is too large for a template";
        return false;
    }
    in.seekg(0);
    // The buffer is sized exactly, and a short read fails the read call.
    std::string content(static_cast<std::size_t>(size), '\0');
    if (!in.read(content.data(), size)) {
        error = "cannot read the file";
        return false;
    }
    ReportTemplate t;
    // Either separator counts; "a/b/t.json" gives "a/b/", and a bare file name gives an empty
    // folder.
    const std::size_t slash = path.find_last_of("/\\");
    t.folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    // Parsing into t rather than result keeps the caller's template and folder on failure.
    if (!parseTemplate(content, t, error))
        return false;
    result = std::move(t);
    return true;
}

void fitLogoBox(ReportComponent& box, double w, double h)
{
    // Zero, negative, NaN and infinite sizes leave the box untouched.
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return;
    const double right = box.left + box.width;
    // With a box at left 100, width 50 and height 20: a 30 × 10 picture gives width 30 and left
    // 120; a 60 × 40 picture (60 < 80) gives 20 / 40 × 60 = 30; a 100 × 10 picture is flat enough
    // to keep the box.
    if (w < box.width) {
        box.width = w;
    } else if (w < 2 * h) {
        // Only the width changes; the box keeps its height.
        box.width = box.height / h * w;
    } else {
        return;
    }
    // A box that would reach past the band's left edge keeps it.
    if (box.width > right)
        box.width = right;
    // The right edge is kept and the left edge moves to suit the new width.
    box.left = right - box.width;
}

} // namespace vx::report
